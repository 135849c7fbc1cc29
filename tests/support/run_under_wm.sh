#!/bin/sh
# run_under_wm.sh PROGRAM [ARGS...]
#
# Runs a test program on an X server of its own under a real window manager
# (openbox), as users have one: there a window's frame, its place, the focus
# and the work area follow the manager's rules, not those of a bare server.
# The server is the program's alone, so the tests beside it on the shared
# server of the run see no manager appear. The program's status is the
# script's; QX7K_TEST_WM names the manager to the program.
set -u
[ $# -ge 1 ] || {
    echo "usage: $0 PROGRAM [ARGS...]" >&2
    exit 2
}
. "$(dirname "$0")/x_server.sh"
x_server_start

# Openbox names itself on the root window early in its start, before it
# manages windows: a window mapped in that gap is never shown. It runs the
# --startup command once it is running, so the program starts after that.
openbox --sm-disable --startup "touch $x_work/manager.ready" >"$x_work/manager.log" 2>&1 &
manager=$!
x_pids=$manager
manager_ready() {
    kill -0 "$manager" 2>/dev/null || return 2
    [ -e "$x_work/manager.ready" ]
}
if ! x_wait_for manager_ready; then
    echo "run_under_wm: the window manager did not start" >&2
    cat "$x_work/manager.log" >&2
    exit 1
fi

QX7K_TEST_WM=openbox
export QX7K_TEST_WM
x_run_program "$@"
