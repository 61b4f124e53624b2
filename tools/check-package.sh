#!/usr/bin/env bash
# Builds the .debs from a build folder, checks them as Debian would (lintian,
# desktop-file-validate, appstreamcli), installs them with apt as a user would,
# and checks that the installed programs and Python module answer. Needs root.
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

# The packages' files as they would lie on a system, whatever dpkg is told to
# leave out here.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$tree"; done
for entry in "$tree"/usr/share/applications/*.desktop; do
    # It exits 0 on warnings and hints; a clean entry prints nothing.
    out=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$out" ] || { printf '%s\n' "$out"; exit 1; }
done
# Validates every metainfo file as `appstreamcli validate` does, and also
# checks that the desktop entry each launches is in the packages.
appstreamcli validate-tree --no-net "$tree" || exit 1

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "${debs[@]}" >/dev/null

answer=$(/usr/bin/rodtemp-cli 1e8 0.005 300)
[ "$answer" = "404.6734495437784" ] || { echo "installed rodtemp-cli answered '$answer'"; exit 1; }
/usr/bin/rodtemp-cli --profile 5 --plot "$(mktemp -d)/p.png" 4e8 0.0041 400 >/dev/null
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
import sys

import rodtemp

cli, version = float(sys.argv[1]), sys.argv[2]
assert rodtemp.__file__.startswith("/usr/lib/python3/dist-packages/rodtemp/"), rodtemp.__file__
assert rodtemp.__version__ == version, (rodtemp.__version__, version)
Tc = rodtemp.center_temperature(1e8, 0.005, 300)
assert Tc.hex() == cli.hex(), f"installed module answered {Tc!r}, rodtemp-cli {cli!r}"
PYTHON
fi
echo "$(basename -a "${debs[@]}" | paste -sd ' '): clean, installed and answering"
