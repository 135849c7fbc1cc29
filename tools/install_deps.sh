#!/bin/sh
# Installs the Debian packages the build, the tests, the benchmarks and the
# fuzz build need, when any is missing; `--list` only prints their names.
# Recommends stay off, so each package used is named here: qt6-base-dev only
# recommends libqt6opengl6-dev, which holds Qt's OpenGL CMake files.
# tools/check_deps.py checks the list against what a build used.
set -eu
packages="g++ cmake ninja-build pkg-config python3 libgtest-dev libbenchmark-dev
 qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev libopenal-dev libsndfile1-dev libxrandr-dev
 libxtst-dev xvfb xauth openbox x11-utils libgl1-mesa-dri binutils locales clang clang-tidy libclang-rt-14-dev fonts-dejavu-core"
if [ "${1:-}" = "--list" ]; then
    printf '%s\n' $packages
    exit 0
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
