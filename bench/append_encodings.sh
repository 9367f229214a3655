#!/bin/bash
# Times (in processor seconds) a "-cli" append of two rows into large CSV and plain-text files in
# UTF-8, windows-1252 and Shift_JIS, with this build and a reference build
# taking turns on fresh copies of the same file, and prints each median
# with the ratio to the reference, and each single-byte file's ratio to the
# UTF-8 one of its size and kind. Run by hand; see bench/README.md.
#
# Usage: bench/append_encodings.sh REFERENCE_BUILD_DIR [BUILD_DIR] [WORK_DIR]
# Environment: RUNS=3 (runs of each case and build), SIZES="10 100" (MB)
set -euo pipefail

if [ $# -lt 1 ]; then
    sed -n '2,10p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
reference=$(cd "$1" && pwd)/bin/dartfold
build=$(cd "${2:-$here/../build}" && pwd)/bin/dartfold
work=${3:-/tmp/dartfold_append_bench}
runs=${RUNS:-3}
sizes=${SIZES:-10 100}
for program in "$reference" "$build"; do
    [ -x "$program" ] || { echo "missing: $program" >&2; exit 1; }
done
# shellcheck disable=SC2086
/usr/bin/python3 "$here/make_append_files.py" "$work" $sizes

# The processor seconds of one run (user and system: a busy machine's
# waits are not the program's), on a fresh copy of the file.
run_once() {
    local program=$1 size=$2 encoding=$3 kind=$4
    cp "$work/big-$size-$encoding.$kind" "$work/target.$kind"
    sync
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%U %S' -o "$work/time.txt" \
        "$program" "$work/append-$size-$encoding.$kind.transform" -cli >/dev/null 2>&1 \
        || { echo "run failed: $program $size $encoding $kind" >&2; exit 1; }
    # The two rows must have gone in.
    [ "$(stat -c %s "$work/target.$kind")" -gt "$(stat -c %s "$work/big-$size-$encoding.$kind")" ] \
        || { echo "nothing appended: $program $size $encoding $kind" >&2; exit 1; }
    awk '{ print $1 + $2 }' "$work/time.txt"
}

median() {
    sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

declare -A mine
printf '%-6s %-13s %-4s %10s %10s %7s %12s\n' size encoding kind reference this ratio "vs UTF-8"
for size in $sizes; do
    for kind in csv txt; do
        for encoding in UTF-8 windows-1252 Shift_JIS; do
            ref_times=() times=()
            for _ in $(seq "$runs"); do
                ref_times+=("$(run_once "$reference" "$size" "$encoding" "$kind")")
                times+=("$(run_once "$build" "$size" "$encoding" "$kind")")
            done
            ref=$(printf '%s\n' "${ref_times[@]}" | median)
            this=$(printf '%s\n' "${times[@]}" | median)
            mine[$size-$encoding-$kind]=$this
            utf8=${mine[$size-UTF-8-$kind]}
            printf '%-6s %-13s %-4s %10.3f %10.3f %7.2f %12.2f\n' "$size" "$encoding" "$kind" "$ref" "$this" \
                "$(echo "$this / $ref" | bc -l)" "$(echo "$this / $utf8" | bc -l)"
        done
    done
done
