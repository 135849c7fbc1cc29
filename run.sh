#!/bin/sh
# Installs what is missing, builds the game and starts it from its run folder
# (running the configuration program first when there is no configuration file).
set -eu
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
cd build/run
if [ ! -f QX7K.kfg ]; then
    [ -x ./Konfig ] && ./Konfig
fi
exec ./QX7K
