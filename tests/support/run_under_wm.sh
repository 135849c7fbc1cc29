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
work=$(mktemp -d) || exit 1
server=""
manager=""
program=""
stop() {
    for pid in $program $manager $server; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The deadline only ends a hang; a loaded machine may take long to start either.
wait_for() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -ge 600 ]; then
            return 1
        fi
        sleep 0.1
    done
}

# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/server.log" &
server=$!
if ! wait_for grep -q '[0-9]' "$work/display"; then
    echo "run_under_wm: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

openbox --sm-disable >"$work/manager.log" 2>&1 &
manager=$!
manager_ready() {
    kill -0 "$manager" 2>/dev/null || return 2
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if ! wait_for manager_ready; then
    echo "run_under_wm: the window manager did not start" >&2
    cat "$work/manager.log" >&2
    exit 1
fi

QX7K_TEST_WM=openbox
export QX7K_TEST_WM
"$@" &
program=$!
wait "$program"
status=$?
program=""
exit "$status"
