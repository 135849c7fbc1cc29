#!/bin/sh
# Installs what is missing, builds everything twice (plain, and with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test of both builds.
set -eu
cd "$(dirname "$0")"
tools/install_deps.sh
jobs=$(nproc)
run_tests() {
    build=$1
    shift
    cmake -S . -B "$build" -G Ninja "$@"
    cmake --build "$build" -j "$jobs"
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" -j "$jobs" --output-on-failure
}
run_tests build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_tests build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQX7K_SANITIZE=ON -DQX7K_BENCH=OFF
