#!/bin/bash
# Appends of two rows under a low memory ceiling into files that hold one
# long value: an XML element, a YAML scalar and a Markdown paragraph of
# 60 MB, an HTML table whose first row's cell holds 60 MB or whose header
# cell holds 100 MB, a CSV header of 6 million columns (53 MB), and a
# workbook (.xlsx) of 525,000 rows. Each "-cli" run, on a fresh copy of its
# file, prints the peak resident memory (/usr/bin/time -v) against the
# ceiling, the exit code, whether the ceiling's message came, and whether
# the file was left as it was or took the rows. Run by hand; see
# bench/README.md.
#
# Usage: bench/append_ceiling.sh [BUILD_DIR] [WORK_DIR]
# Environment: CASES="xml60 yaml60 md60 html60 html100 csv6m xlsx"
#   CEILING=0.15 (GB)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_append_ceiling}
cases=${CASES:-xml60 yaml60 md60 html60 html100 csv6m xlsx}
ceiling=${CEILING:-0.15}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2086
/usr/bin/python3 "$here/make_append_ceiling_files.py" "$work" $cases
printf '[General]\nmax_memory_usage=%s\n' "$ceiling" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"

printf '%-8s %9s %8s %5s %8s %s\n' case 'peak MB' 'of ceil' exit message file
limit_mb=$(echo "$ceiling * 1024" | bc -l)
for name in $cases; do
    source_file=$(ls "$work/$name".* | grep -v '\.transform$' | head -1)
    extension=${source_file##*.}
    target="$work/target-$name.$extension"
    cp "$source_file" "$target"
    code=0
    /usr/bin/time -v -o "$work/time.txt" "$build/bin/dartfold" "$work/$name.transform" -cli \
        >"$work/out.txt" 2>&1 || code=$?
    peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    peak_mb=$(echo "$peak_kb / 1024" | bc -l)
    message=no
    grep -q "Maximum memory exceeded" "$work/out.txt" && message=yes
    if cmp -s "$source_file" "$target"; then
        file=unchanged
    else
        file=changed
    fi
    printf '%-8s %9.0f %7.0f%% %5s %8s %s\n' "$name" "$peak_mb" "$(echo "100 * $peak_mb / $limit_mb" | bc -l)" \
        "$code" "$message" "$file"
    rm -f "$target"
done
