#!/bin/sh
# The shared object defines no dynamic symbol outside the exported families.
set -eu
so="$1"
symbols=$(nm -D --defined-only "$so" | awk '{print $3}')
[ -n "$symbols" ] || { echo "no exported symbols in $so"; exit 1; }
others=$(printf '%s\n' "$symbols" | grep -v -E '^(CSD_|CP_|MD_|G_)' || true)
if [ -n "$others" ]; then
    echo "symbols outside CSD_/CP_/MD_/G_:"
    printf '%s\n' "$others"
    exit 1
fi
echo "$(printf '%s\n' "$symbols" | wc -l) exports, all in the families"
