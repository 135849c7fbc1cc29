#!/bin/sh
# Runs clang-tidy's naming check (.clang-tidy at the root) over the sources of
# the given folders, in parallel, and fails on any finding. Usage:
#   tools/check_naming.sh BUILD_DIR [FOLDER...]
# BUILD_DIR holds the compile_commands.json of a configured build; the folders
# default to every folder of our sources.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=$1
shift
[ $# -gt 0 ] || set -- library platform konfig tools game editor app tests bench
pattern=$(printf '%s|' "$@")
folders="(${pattern%|})"
pattern="^$root/$folders/"
# Modules include each other's headers through links under BUILD/include/<target>/.
headers="^($root|$(cd "$build" && pwd)/include/[^/]+)/$folders/"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 -c '
import json, re, sys
pattern = re.compile(sys.argv[2])
for entry in json.load(open(sys.argv[1])):
    if pattern.match(entry["file"]):
        print(entry["file"])
' "$build/compile_commands.json" "$pattern" |
    xargs -r -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --header-filter="$headers" >"$out" 2>/dev/null || true
# A header included by several sources, or through a module's link, is reported
# once per source and path: name it by its place in the source tree.
findings=$(grep -E '^/.*: (warning|error):' "$out" | sed -E "s#^$(cd "$build" && pwd)/include/[^/]+/#$root/#" | sort -u || true)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    echo "check_naming: $(printf '%s\n' "$findings" | wc -l) naming findings in: $*" >&2
    exit 1
fi
