#!/usr/bin/env bash
# Starts the real window program twice: under Xvfb, where its window must map
# with the Russian caption and stay up, and with no display at all, where it
# must say so in one line and exit 1 instead of aborting.
set -u
app=$1

# No display: one clear line, exit code 1.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" 2>&1)
rc=$?
if [ $rc -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != *rodtemp-cli* ]]; then
    echo "without a display: exit $rc, output:"; printf '%s\n' "$out"; exit 1
fi

# Under Xvfb: the window maps with its caption and the process stays alive.
# xwininfo prints the UTF-8 caption only in a UTF-8 locale.
export LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" &
    pid=$!
    for _ in $(seq 50); do
        xwininfo -root -tree 2>/dev/null | grep -q "Расчёт температуры в центре стержня" && break
        sleep 0.1
    done
    xwininfo -root -tree | grep -q "Расчёт температуры в центре стержня" || { echo "window not mapped"; exit 1; }
    kill -0 $pid || { echo "program ended early"; exit 1; }
    kill $pid; wait $pid 2>/dev/null
    exit 0' _ "$app"
