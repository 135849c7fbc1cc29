# x_server.sh: sourced by the scripts that run a test program on an X server
# of its own (run_on_own_server.sh, run_under_wm.sh).
#
# x_server_start starts Xvfb with the screen that test.sh gives the shared
# server, on a display number it picks free itself, and exports DISPLAY.
# x_run_program runs the program and ends the script with its status. The
# program, every process named in x_pids and the server end with the script,
# however it ends.
x_work=$(mktemp -d) || exit 1
x_server=""
x_pids=""
x_program=""
x_stop() {
    for pid in $x_program $x_pids $x_server; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$x_work"
}
trap x_stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# For what a started process makes ready without telling: a generous deadline
# that only ends a hang.
x_wait_for() {
    x_tries=0
    until "$@"; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -ge 600 ]; then
            return 1
        fi
        sleep 0.1
    done
}

# The server writes its display number to the pipe once it takes clients and
# closes it when it ends: the read returns as soon as either happens.
x_server_start() {
    mkfifo "$x_work/display" || exit 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$x_work/display" \
        2>"$x_work/server.log" &
    x_server=$!
    x_display=""
    read -r x_display <"$x_work/display"
    case "$x_display" in
    '' | *[!0-9]*)
        echo "$0: the X server did not start" >&2
        cat "$x_work/server.log" >&2
        exit 1
        ;;
    esac
    DISPLAY=":$x_display"
    export DISPLAY
}

x_run_program() {
    "$@" &
    x_program=$!
    wait "$x_program"
    x_status=$?
    x_program=""
    exit "$x_status"
}
