#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
set -eu
packages="g++ cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
 qt6-base-dev libgl-dev libglu1-mesa-dev libopenal-dev libsndfile1-dev libxrandr-dev libxtst-dev
 xvfb xauth libgl1-mesa-dri binutils locales clang libclang-rt-14-dev fonts-dejavu-core"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
