#!/bin/sh
# Runs a test program of the sanitizer build: leak_check_rerun.sh PROGRAM [ARGS...]
#
# At exit LeakSanitizer stops every thread to look for leaks. With the GL
# driver's and Qt's threads about, its tracer now and then crashes ("Tracer
# caught signal 11", "LeakSanitizer has encountered a fatal error") after every
# test has passed. That crash is the checker's, not the program's: the program
# runs again, at most twice more, and the last run decides. A failed test, a
# leak found or any other error ends it at once with the program's status.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
runs=0
while :; do
    "$@" >"$out" 2>&1
    status=$?
    cat "$out"
    runs=$((runs + 1))
    if [ "$status" -eq 0 ] || [ "$runs" -ge 3 ]; then
        exit "$status"
    fi
    if ! grep -q "Tracer caught signal" "$out" ||
        ! grep -q "LeakSanitizer has encountered a fatal error" "$out" ||
        ! grep -q '^\[  PASSED  \]' "$out" ||
        grep -q '^\[  FAILED  \]' "$out"; then
        exit "$status"
    fi
    echo "The leak checker crashed after the tests passed (run $runs); running them again."
done
