#!/bin/bash
# Runs bench/run_cli.sh on files of several sizes, side by side with a peer,
# and prints one table: per size and job, the medians of the program's and
# the peer's wall times, their ratio and both peak memories. Run by hand on a
# quiet machine; see bench/README.md.
#
# Usage: PEER="command" bench/peer_table.sh GENERATOR [BUILD_DIR] [WORK_DIR]
#   GENERATOR  a command run as: GENERATOR ROWS OUT.csv (writes the test file)
#   BUILD_DIR  defaults to build/ beside bench/, WORK_DIR to /tmp/dartfold_peer_table
# Environment:
#   PEER                   the peer, run as: command JOB CSV OUT.csv JOIN_CSV (required)
#   SIZES="1000 1000000 10000000"   rows of the files
#   JOIN_ROWS=1000000      rows of the join's second file at most (a smaller file joins one of its own size)
#   RUNS=5                 alternating runs of each side (the medians are shown)
#   JOBS="copy sort filter dedupe join"
set -euo pipefail

if [ $# -lt 1 ] || [ -z "${PEER:-}" ]; then
    sed -n '2,17p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
generator=$1
build=$(cd "${2:-$here/../build}" && pwd)
work=${3:-/tmp/dartfold_peer_table}
sizes=${SIZES:-1000 1000000 10000000}
join_rows=${JOIN_ROWS:-1000000}
export RUNS=${RUNS:-5}
mkdir -p "$work/data"

data_of() {
    local file="$work/data/$1.csv"
    # shellcheck disable=SC2086
    [ -s "$file" ] || $generator "$1" "$file" >/dev/null
    echo "$file"
}

printf '%-9s %-7s %9s %9s %7s %10s %10s\n' rows job "prog (s)" "peer (s)" ratio "prog (MB)" "peer (MB)"
for size in $sizes; do
    csv=$(data_of "$size")
    join_csv=$(data_of $((size < join_rows ? size : join_rows)))
    "$here/run_cli.sh" "$csv" "$join_csv" "$build" "$work/run_$size" | tail -n +2 |
        awk -v rows="$size" '{ printf "%-9s %-7s %9s %9s %7s %10s %10s\n", rows, $1, $3, $4, $5, $6, $7 }'
done
