#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Packages already
# installed are skipped; nothing is fetched from elsewhere.
#   install-deps.sh program   what building and running the program needs
#   install-deps.sh web       what building the page (WebAssembly) needs
#   install-deps.sh           all of that, and what the tests, benchmarks
#                             and package checks need besides
set -euo pipefail

program=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # libraries
    libicu-dev libdragonbox-dev libcli11-dev libgmp-dev libmpfr-dev libhwy-dev
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev
    # the manual pages are written at build time
    help2man
    # fonts with Cyrillic letters for the window
    fonts-dejavu-core
)
web=(
    # toolchain: emscripten and node; GMP comes from Debian's source package,
    # fetched with apt-get source (dpkg-dev) and built by tools/wasm-gmp.sh
    cmake ninja-build pkg-config emscripten nodejs dpkg-dev
    # header-only libraries compiled into the module, and the page's chart
    libdragonbox-dev libfast-float-dev libjs-chart.js
    # the server of tools/web.sh
    python3
)
development=(
    # toolchain for the format check, sanitizers and fuzzers
    clang clang-format libclang-rt-14-dev dpkg-dev file
    # the format check of the Python and the JavaScript
    black eslint
    # tests, benchmarks and their peers
    libgtest-dev libgmock-dev nlohmann-json3-dev libbenchmark-dev libgsl-dev libeigen3-dev hyperfine python3-numpy
    # llvm-mca-14, the throughput model the vector kernels are shaped with (docs/performance.md)
    llvm-14
    # the Python module, and what its tests and examples use
    pybind11-dev python3-dev python3-pytest python3-pandas python3-dask python3-distributed python3-matplotlib
    python3-pint python3-xarray
    # the example notebook, run headless by the test command
    jupyter-nbconvert python3-ipykernel
    # a display for the window's tests
    xvfb xauth x11-utils
    # manual pages, the checks Debian runs on packages, and a minimal Debian
    # to install them into without what they only recommend
    man-db lintian desktop-file-utils appstream debootstrap
    # the page in each browser engine: Chromium, WebKitGTK's MiniBrowser (on
    # Xvfb, driven by WebKitWebDriver) and Firefox ESR (through Marionette);
    # locales holds what localedef makes the locale WebKit's language comes from
    chromium chromium-driver python3-selenium webkit2gtk-driver firefox-esr locales
    # the printed note read back from its PDF
    poppler-utils
)

case "${1:-}" in
    program) packages=("${program[@]}") ;;
    web) packages=("${web[@]}") ;;
    *) packages=("${program[@]}" "${web[@]}" "${development[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
