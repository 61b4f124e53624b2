#!/usr/bin/env bash
# Installs what the program needs and is missing, builds the window alone
# (no tests, no Python module) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh program
cmake --preset app >/dev/null
cmake --build --preset app --target rodtemp
exec ./build/app/app/rodtemp "$@"
