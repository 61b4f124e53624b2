#!/usr/bin/env bash
# Builds the .debs from a build folder, checks them as Debian would (lintian,
# desktop-file-validate, appstreamcli), installs them with apt as a user would,
# checks that the installed programs and Python module answer and that a purge
# takes every file and folder of theirs away again, then installs them without
# recommended packages into a minimal Debian, where the window must start and
# a plot be drawn with what their dependencies bring. Needs root.
#   RODTEMP_CHROOT_CACHE=DIR   where the minimal Debian and its downloads are
#                              kept between runs (default /var/cache/rodtemp-check)
set -euo pipefail
build=${1:-build/release}

(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=()
for deb in "$build"/*.deb; do debs+=("$(realpath "$deb")"); done
[ ${#debs[@]} -gt 0 ] || { echo "cpack made no package"; exit 1; }

# Pedantic and info tags are shown as advice; errors and warnings fail.
lintian --allow-root --display-info --pedantic --fail-on error,warning "${debs[@]}" ||
    { echo "lintian: errors or warnings above"; exit 1; }

packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
# Our packages purged where installed (by hand, or by an older check), so that
# the install starts from none of their files.
purge_ours() {
    local installed=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -qv 'not-installed$' && installed+=("$package")
    done
    [ ${#installed[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${installed[@]}" >/dev/null
}
# The minimal Debian's working copy, once made; its mounts live and end with
# the mount namespace of its check, and a folder still mounted is not deleted.
minimal=""
cleanup() {
    rm -rf "$tree"
    purge_ours
    if [ -n "$minimal" ] && ! grep -q " $minimal/" /proc/mounts; then rm -rf "$minimal"; fi
}
# The packages' files as they would lie on a system, whatever dpkg is told to
# leave out here.
tree=$(mktemp -d)
trap cleanup EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$tree"; done
for entry in "$tree"/usr/share/applications/*.desktop; do
    # It exits 0 on warnings and hints; a clean entry prints nothing.
    out=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$out" ] || { printf '%s\n' "$out"; exit 1; }
done
# Validates every metainfo file as `appstreamcli validate` does, and also
# checks that the desktop entry each launches is in the packages.
appstreamcli validate-tree --no-net "$tree" || exit 1

purge_ours
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" >/dev/null

answer=$(/usr/bin/rodtemp-cli 1e8 0.005 300)
[ "$answer" = "404.6734495437784" ] || { echo "installed rodtemp-cli answered '$answer'"; exit 1; }
/usr/bin/rodtemp-cli --profile 5 --plot "$tree/p.png" 4e8 0.0041 400 >/dev/null
inCulture=$(/usr/bin/rodtemp-cli --locale ru_RU 1e8 0,005 300)
[ "$inCulture" = "404,673449543778" ] || { echo "installed rodtemp-cli --locale answered '$inCulture'"; exit 1; }
[ -x /usr/bin/rodtemp ] && [ -f /usr/share/applications/rodtemp.desktop ] &&
    [ -f /usr/share/icons/hicolor/scalable/apps/rodtemp.svg ] || { echo "package contents missing"; exit 1; }
bash tests/app_smoke.sh /usr/bin/rodtemp
# The window's package must not bring Python along.
depends=$(dpkg-deb -f "$build"/rodtemp_*.deb Depends)
if grep -q python <<<"$depends"; then echo "rodtemp depends on Python: $depends"; exit 1; fi
if grep -q '^RODTEMP_BUILD_PYTHON:BOOL=ON$' "$build/CMakeCache.txt"; then
    # -I: the installed module only, whatever PYTHONPATH and the current folder hold.
    /usr/bin/python3 -I - "$answer" "$(/usr/bin/rodtemp-cli --version)" <<'PYTHON'
import importlib.util
import os
import sys

import rodtemp

cli, version = float(sys.argv[1]), sys.argv[2]
assert rodtemp.__file__.startswith("/usr/lib/python3/dist-packages/rodtemp/"), rodtemp.__file__
# An import as root finds the module's bytecode or writes it: the purge below
# must take it away.
assert os.path.exists(importlib.util.cache_from_source(rodtemp.__file__)), "no bytecode after an import as root"
assert rodtemp.__version__ == version, (rodtemp.__version__, version)
Tc = rodtemp.center_temperature(1e8, 0.005, 300)
assert Tc.hex() == cli.hex(), f"installed module answered {Tc!r}, rodtemp-cli {cli!r}"
PYTHON
fi

# The purge leaves nothing of the packages'. dpkg removes each of their
# folders that no other package owns (/usr, /usr/share/doc, ...) unless it is
# not empty: bytecode written after install, say.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null
mapfile -t left < <(for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done |
    sed -e 's|^\.||' -e 's|/$||' | grep . | sort -u | while read -r path; do
        if { [ -e "$path" ] || [ -L "$path" ]; } && ! dpkg-query -S "$path" >/dev/null 2>&1; then echo "$path"; fi
    done)
[ ${#left[@]} -eq 0 ] || { echo "the purge left:"; find "${left[@]}"; exit 1; }

# ---- Without recommended packages ---------------------------------------------
# This machine has all that the build needs, so an install here cannot show a
# dependency the packages leave out. A minimal Debian of its release
# (debootstrap's minbase: the essential packages and apt) is made once and
# kept; each run installs the packages into a copy of it without recommended
# packages, so that what is there is what their Depends bring, and starts the
# window, draws a plot in both formats, and asks the other front ends there.
cache=${RODTEMP_CHROOT_CACHE:-/var/cache/rodtemp-check}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$cache/archives-$release/partial"
# One run at a time makes, copies and downloads into the cache.
exec {lock}>"$cache/lock"
flock "$lock"
if [ ! -d "$cache/$release" ]; then
    rm -rf "$cache/$release.new"
    debootstrap --variant=minbase "$release" "$cache/$release.new" >"$tree/debootstrap.log" 2>&1 ||
        { tail -n 20 "$tree/debootstrap.log"; echo "debootstrap failed"; exit 1; }
    mv "$cache/$release.new" "$cache/$release"
fi
minimal=$(mktemp -d)
cp -a "$cache/$release/." "$minimal/"
mkdir "$minimal/tmp/debs"
cp "${debs[@]}" "$minimal/tmp/debs/"
cat >"$minimal/tmp/check.sh" <<'CHECK'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/tmp/apt.log 2>&1 &&
    apt-get install -y -qq --no-install-recommends /tmp/debs/*.deb >>/tmp/apt.log 2>&1 ||
    { tail -n 30 /tmp/apt.log; echo "install without recommended packages failed"; exit 1; }
# Downloads that no longer match the archive leave the cache.
apt-get autoclean -qq >/dev/null
# Nothing of the caller's session: no display, no Qt or Python settings.
mkdir -m 700 /tmp/runtime
run() { env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime "$@"; }
# The window's Russian needs a font with Cyrillic letters.
[ -n "$(run fc-list :lang=ru)" ] || { echo "no font with Cyrillic letters"; exit 1; }
# The window still runs, without a word, when timeout stops it (124).
rc=0
out=$(run QT_QPA_PLATFORM=offscreen timeout -k 5 3 rodtemp 2>&1) || rc=$?
[ $rc -eq 124 ] && [ -z "$out" ] || { echo "the window offscreen: exit $rc, output: $out"; exit 1; }
run rodtemp-cli --profile 5 --plot /tmp/p.png 4e8 0.0041 400 >/dev/null
run rodtemp-cli --profile 5 --plot /tmp/p.svg 4e8 0.0041 400 >/dev/null
[ "$(head -c 4 /tmp/p.png | tail -c 3)" = PNG ] && grep -q '<svg' /tmp/p.svg ||
    { echo "--plot wrote no PNG or no SVG"; exit 1; }
[ "$(run rodtemp-cli --locale ru_RU 1e8 0,005 300)" = "404,673449543778" ] || { echo "--locale failed"; exit 1; }
if [ -n "$(ls /tmp/debs/python3-*.deb 2>/dev/null)" ]; then
    run python3 -c 'import rodtemp; assert rodtemp.center_temperature(1e8, 0.005, 300) == 404.6734495437784'
fi
CHECK
# Private mounts: proc, and the downloads kept in the cache.
unshare --mount --pid --fork --mount-proc="$minimal/proc" \
    bash -c 'mount --bind "$2" "$1/var/cache/apt/archives" && chroot "$1" /bin/bash /tmp/check.sh' \
    _ "$minimal" "$cache/archives-$release" </dev/null ||
    { echo "in a minimal $release without recommended packages: failed"; exit 1; }

echo "$(basename -a "${debs[@]}" | paste -sd ' '): clean, installed, answering, purged without a trace, and complete without recommended packages"
