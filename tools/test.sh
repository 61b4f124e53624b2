#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; as root it also builds
# the .deb, installs it and checks the installed programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
if [ "$(id -u)" -eq 0 ]; then
    bash tools/check-package.sh build/release
else
    echo "package check skipped: installing the .deb needs root"
fi
