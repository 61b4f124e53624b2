#!/usr/bin/env bash
# Builds the .deb from a build folder, installs it with apt as a user would,
# and checks that the installed programs answer. Needs root.
set -euo pipefail
build=${1:-build/release}

(cd "$build" && rm -f rodtemp_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/rodtemp_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$(realpath "$deb")" >/dev/null

answer=$(/usr/bin/rodtemp-cli 1e8 0.005 300)
[ "$answer" = "404.6734495437784" ] || { echo "installed rodtemp-cli answered '$answer'"; exit 1; }
/usr/bin/rodtemp-cli --profile 5 --plot "$(mktemp -d)/p.png" 4e8 0.0041 400 >/dev/null
[ -x /usr/bin/rodtemp ] && [ -f /usr/share/applications/rodtemp.desktop ] &&
    [ -f /usr/share/icons/hicolor/scalable/apps/rodtemp.svg ] || { echo "package contents missing"; exit 1; }
bash tests/app_smoke.sh /usr/bin/rodtemp
echo "package $(basename "$deb"): installed and answering"
