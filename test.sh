#!/bin/sh
# Installs what is missing, builds everything twice (plain, and with AddressSanitizer
# and UndefinedBehaviorSanitizer), runs every test of both builds, and fuzzes the
# cave-set readers for a minute.
set -eu
cd "$(dirname "$0")"
tools/install_deps.sh
jobs=$(nproc)
build() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}
# No test decides on the machine's speed; the timeout only ends a hang. Xvfb
# must not reset when its last client leaves: a test connecting at that moment
# would find no server.
run_tests() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$1" -j "$jobs" --timeout 1200 --output-on-failure
}
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Every system file that build used comes from a package the install script names.
tools/check_deps.py build
# Names follow .clang-tidy in every folder of our sources.
tools/check_naming.sh build
run_tests build
# The cave-set readers under libFuzzer for a minute, from our fixtures.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQX7K_FUZZ=ON -DQX7K_TESTS=OFF -DQX7K_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j "$jobs"
corpus=$(mktemp -d)
build-fuzz/tests/fuzz/import_fuzzer -max_total_time=60 -max_len=8192 -timeout=10 -artifact_prefix="$PWD/build-fuzz/" \
    "$corpus" "$PWD/tests/fuzz/corpus"
rm -rf "$corpus"
build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQX7K_SANITIZE=ON -DQX7K_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize
