#!/usr/bin/env bash
# Installs what is missing, then checks the format and builds and runs every
# test: the suite with warnings as errors, the page (its WebAssembly module
# against that native build, and the page in Chromium, WebKit and Firefox), the package
# check (as root), the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the mutation proof of the proof constants, and
# each fuzzer for a bounded time.
#   FUZZ_SECONDS=N   time for each fuzzer (default 60; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== format"
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: no drift"
git ls-files -z '*.py' '*.pyi' | xargs -0 black --check --diff --quiet
echo "black: no drift"
# Debian's eslint finds its modules only on NODE_PATH under a node that is not
# Debian's; its unix format needs none of the packages it only recommends (the
# default needs chalk). The service worker is linted as the build writes it,
# one file standing for the list of the page's files that the build fills in.
eslint=(env NODE_PATH=/usr/share/nodejs eslint --format unix --max-warnings 0 --report-unused-disable-directives)
git ls-files -z 'web/*.js' 'tests/web/*.mjs' | xargs -0 "${eslint[@]}"
sed 's/@RODTEMP_SITE_FILES@/"index.html"/' web/service-worker.js.in |
    "${eslint[@]}" --stdin --stdin-filename web/service-worker.js
echo "eslint: no findings"
python3 tools/words_once.py

echo "== build with warnings as errors, and tests"
cmake --workflow --preset ci | tee -a "$log"

echo "== pip install . into a fresh virtual environment, on the ci build's compiled objects"
bash tools/check-pip-install.sh build/ci

echo "== page: the core in WebAssembly against the native build, the page in Chromium, WebKit and Firefox"
bash tools/wasm-gmp.sh
# The page's test tools from the npm registry (axe-core), as the lockfile
# pins them; nothing of them is shipped.
command -v npm >/dev/null || { echo "npm is needed to install the page's test tools"; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund --silent)
cmake --workflow --preset wasm | tee -a "$log"

echo "== package"
if [ "$(id -u)" -eq 0 ]; then
    bash tools/check-package.sh build/ci
else
    echo "skipped: installing the .deb needs root"
fi

echo "== sanitizers (ASan + UBSan)"
cmake --workflow --preset sanitizers | tee -a "$log"

echo "== mutations of the proof constants"
bash tools/mutate.sh

echo "== fuzzing"
seconds=${FUZZ_SECONDS:-60}
if [ "$seconds" -gt 0 ]; then
    bash tools/fuzz.sh "$seconds"
else
    echo "skipped: FUZZ_SECONDS=0"
fi

# One closing line for both suites: ctest stops the script on any failure.
passed=$(grep -Eo 'tests passed, 0 tests failed out of [0-9]+' "$log" | awk '{s += $NF} END {print s + 0}')
echo "$passed passed, 0 failed"
