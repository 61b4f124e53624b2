#!/usr/bin/env bash
# Builds GMP, with its C++ classes, for WebAssembly from Debian's own source
# package (Debian has no wasm32 binary of it) into a prefix that the `wasm`
# preset finds through pkg-config. Nothing is fetched but from Debian: the
# script adds a deb-src entry for the Debian suite when apt has none.
#   wasm-gmp.sh [PREFIX]   default build/wasm-gmp; built once per GMP and
#                          emscripten version, then only checked
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-build/wasm-gmp}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The version to build is the one the native build links, so that both
# builds run the same GMP.
version=$(dpkg-query -W -f='${Version}' libgmp-dev)
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
# How it is configured: small code, and no FFT multiplication, whose
# thresholds (tens of thousands of bits) the core's numbers never reach. The
# page's window links GMP, and this keeps it 17 KB (gzip) lighter.
configuration="-Os, no FFT"
stamp="$prefix/built-from"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "gmp $version, emscripten $emscripten, $configuration" ]; then
    exit 0
fi

if ! apt-cache showsrc gmp 2>/dev/null | grep -q '^Package: gmp'; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding Debian's source packages for $codename to apt"
    $sudo tee /etc/apt/sources.list.d/rodtemp-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt fetches as its own user, which must be able to write here.
chmod 755 "$work"
(cd "$work" && apt-get source -qq "gmp=${version}" >/dev/null)
source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'gmp-*' | head -n 1)

echo "Building GMP $version for WebAssembly (a few minutes)"
rm -rf "$prefix"
cd "$source_dir"
# Debian's source leaves the manual out and regenerates the build files
# without it; these are the generated files as released, so drop it here.
sed -i 's# doc/Makefile##' configure
sed -i 's#^\(SUBDIRS = .*\) doc$#\1#' Makefile.in
# emcc runs its optimiser under node, with Debian's JavaScript modules.
export NODE_PATH=/usr/share/nodejs
# --host=none: portable C limbs (32 bits on wasm32), no assembly. The
# generators that write tables at build time run on the build machine.
# Each operation rounded on its own, as everywhere in the project.
flags="-Os -ffp-contract=off"
emconfigure ./configure --host=none --disable-assembly --disable-fft --enable-cxx --enable-static --disable-shared \
    --prefix="$prefix" CC_FOR_BUILD=gcc CFLAGS="$flags" CXXFLAGS="$flags" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" config.log 2>/dev/null; exit 1; }
emmake make -j2 >"$work/make.log" 2>&1 || { tail -n 40 "$work/make.log"; exit 1; }
emmake make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; exit 1; }
echo "gmp $version, emscripten $emscripten, $configuration" >"$stamp"
echo "GMP for WebAssembly in $prefix"
