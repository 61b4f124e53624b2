#!/usr/bin/env bash
# Builds the page (the wasm preset: the core in WebAssembly, through Debian's
# emscripten) and serves its folder on 127.0.0.1 with Python's http.server,
# printing the address. After the first visit the page works offline.
#   web.sh [PORT]   default 8080
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
bash tools/install-deps.sh web
bash tools/wasm-gmp.sh
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j2 --target rodtemp_site
echo "The page: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build/wasm/site
