#!/bin/sh
# Checks leak_check_rerun.sh with a stand-in program that prints what a test
# program would and counts its runs: leak_check_rerun_test.sh WRAPPER
set -u
wrapper=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fails=0

# The stand-in: its first $2 runs print the lines of $1, the later ones pass.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
count_file=$3
runs=$(($(cat "$count_file" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$count_file"
if [ "$runs" -le "$2" ]; then
    printf '%b' "$1"
    exit 1
fi
printf '[  PASSED  ] 1 test.\n'
PROGRAM
chmod +x "$work/program"

tracer='[  PASSED  ] 1 test.\nTracer caught signal 11: addr=0x1020\n==1==LeakSanitizer has encountered a fatal error.\n'
leak='[  PASSED  ] 1 test.\n==1==ERROR: LeakSanitizer: detected memory leaks\n'
failed='[  FAILED  ] 1 test.\nTracer caught signal 11: addr=0x1020\n==1==LeakSanitizer has encountered a fatal error.\n'
crash='Segmentation fault\n'

# case: what the program prints, how many runs print it, status expected, runs expected
check() {
    name=$1 lines=$2 bad_runs=$3 want_status=$4 want_runs=$5
    rm -f "$work/count"
    "$wrapper" "$work/program" "$lines" "$bad_runs" "$work/count" >"$work/out" 2>&1
    status=$?
    runs=$(cat "$work/count")
    if [ "$status" -ne "$want_status" ] || [ "$runs" -ne "$want_runs" ]; then
        echo "FAIL $name: status $status (want $want_status), runs $runs (want $want_runs)"
        cat "$work/out"
        fails=$((fails + 1))
    else
        echo "ok   $name"
    fi
}

check "a pass runs once"                       "$tracer" 0 0 1
check "a tracer crash after a pass reruns"     "$tracer" 1 0 2
check "two tracer crashes, then a pass"        "$tracer" 2 0 3
check "three tracer crashes fail"              "$tracer" 3 1 3
check "a leak found fails at once"             "$leak"   1 1 1
check "a failed test fails at once"            "$failed" 1 1 1
check "another crash fails at once"            "$crash"  1 1 1

# The output of every run is shown.
rm -f "$work/count"
"$wrapper" "$work/program" "$tracer" 1 "$work/count" >"$work/out" 2>&1
if [ "$(grep -c 'PASSED' "$work/out")" -ne 2 ] || ! grep -q "Tracer caught signal" "$work/out"; then
    echo "FAIL the output of both runs is shown"
    cat "$work/out"
    fails=$((fails + 1))
fi

[ "$fails" -eq 0 ]
