#!/bin/bash
# Peak memory of "-cli" joins under a 0.5 GB memory ceiling: a CSV of ROWS
# rows whose key takes KEYS values, joined to itself on the key, for each
# size and key count. A join whose result is larger than the ceiling must
# end with exit code 1 and the ceiling's message, one that fits is written
# whole; either way its peak stays within a tenth past the ceiling. Run by
# hand; see bench/README.md.
#
# Usage: bench/join_ceiling.sh [BUILD_DIR] [WORK_DIR]
# Environment:
#   SIZES="10000 20000 40000 60000 100000 200000"   rows a side
#   KEYS="2 3 5 10"                                  values of the key
#   CEILING=0.5                                      GB
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_join_ceiling}
sizes=${SIZES:-10000 20000 40000 60000 100000 200000}
keys=${KEYS:-2 3 5 10}
ceiling=${CEILING:-0.5}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold make_documents
printf '[General]\nmax_memory_usage=%s\n' "$ceiling" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"
message="Maximum memory exceeded: the item needed more than the $ceiling GB allowed in 'Preferences'."
limit_mb=$(awk -v c="$ceiling" 'BEGIN { printf "%.0f", c * 1024 * 1.1 }')

printf '%8s %5s %9s %5s %8s %s\n' rows keys "peak (MB)" exit seconds verdict
for rows in $sizes; do
    for key in $keys; do
        csv="$work/join_${rows}_${key}.csv"
        awk -v n="$rows" -v k="$key" 'BEGIN { print "k,v"; for (i = 0; i < n; ++i) printf "k%d,value%d\n", i % k, i }' >"$csv"
        QT_QPA_PLATFORM=offscreen "$build/bin/make_documents" "$csv" "$work" "join=k:$csv" >/dev/null 2>&1
        rm -f "$work/join_out.csv"
        status=0
        /usr/bin/time -f '%M %e' -o "$work/last.time" "$build/bin/dartfold" "$work/join.transform" -cli \
            >"$work/last.out" 2>&1 || status=$?
        # The last line: time puts "Command exited with non-zero status" first.
        read -r kb seconds < <(tail -n 1 "$work/last.time")
        mb=$((kb / 1024))
        verdict=ok
        if [ "$status" = 0 ]; then
            verdict="fits, written whole"
        else
            [ "$status" = 1 ] || verdict="exit $status"
            grep -qF "$message" "$work/last.out" || verdict="$verdict, no ceiling message"
        fi
        [ "$mb" -le "$limit_mb" ] || verdict="$verdict, peak past a tenth"
        printf '%8s %5s %9s %5s %8s %s\n' "$rows" "$key" "$mb" "$status" "$seconds" "$verdict"
    done
done
