#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Packages already installed are skipped; nothing is fetched from elsewhere.
set -euo pipefail

packages=(
    # toolchain
    g++ clang clang-format libclang-rt-14-dev cmake ninja-build pkg-config dpkg-dev file
    # libraries
    libicu-dev libdragonbox-dev libcli11-dev libgmp-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev
    # tests, benchmarks and their peers
    libgtest-dev libgmock-dev libmpfr-dev libbenchmark-dev libgsl-dev libeigen3-dev hyperfine python3-numpy
    # the Python module, and what its tests and examples use
    pybind11-dev python3-dev python3-pytest python3-pandas python3-dask python3-distributed python3-matplotlib
    # a display for the window's tests, and fonts with Cyrillic letters
    xvfb xauth x11-utils fonts-dejavu-core
    # manual pages, and the checks Debian runs on packages
    help2man man-db lintian desktop-file-utils appstream
)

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
