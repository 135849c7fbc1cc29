#!/bin/sh
# run_on_own_server.sh PROGRAM [ARGS...]
#
# Runs a test program on a bare X server of its own, for tests that press
# keys or buttons through the server, move the pointer or the keyboard focus,
# grab, change the screen's mode, read the screen, or depend on the focus or
# the pointer: on the shared server of the run they could reach, or be reached
# by, any test beside them. The program's status is the script's.
#
# Listing a program's tests (--gtest_list_tests, as CTest does at build time)
# needs no server: the program runs at once, without a display.
set -u
[ $# -ge 1 ] || {
    echo "usage: $0 PROGRAM [ARGS...]" >&2
    exit 2
}
for arg in "$@"; do
    if [ "$arg" = --gtest_list_tests ]; then
        unset DISPLAY
        exec "$@"
    fi
done
. "$(dirname "$0")/x_server.sh"
x_server_start
x_run_program "$@"
