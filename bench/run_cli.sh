#!/bin/bash
# Times "-cli" runs of the real program over a 1,000,000-row x 10-column CSV:
# copy (read CSV, write CSV), sort (Sort on a number column, descending) and
# filter (Filter keeping one column equal to a value). Prints wall time and
# peak memory of each run. Run by hand; see bench/README.md.
#
# Usage: bench/run_cli.sh [BUILD_DIR] [WORK_DIR]
#   BUILD_DIR defaults to build/ beside bench/, WORK_DIR to /tmp/dartfold_cli_bench.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_cli_bench}
mkdir -p "$work"
work=$(cd "$work" && pwd)

for program in "$build/bin/dartfold" "$build/bin/make_documents"; do
    if [ ! -x "$program" ]; then
        echo "Missing $program: cmake --build $build --target dartfold make_documents" >&2
        exit 2
    fi
done

# Settings, data and temporary files of the runs stay inside the work folder.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

csv="$work/bench_1m.csv"
if [ ! -s "$csv" ]; then
    echo "Writing $csv ..."
    /usr/bin/python3 "$here/make_csv.py" "$csv" 1000000
fi
QT_QPA_PLATFORM=offscreen "$build/bin/make_documents" "$csv" "$work" >/dev/null

printf '%-8s %10s %12s %6s\n' "job" "wall (s)" "peak (MB)" "exit"
for job in copy sort filter; do
    rm -f "$work/${job}_out.csv"
    report="$work/$job.time"
    status=0
    /usr/bin/time -v -o "$report" "$build/bin/dartfold" "$work/$job.transform" -cli || status=$?
    # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:03.21"
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
               n = split($2, part, ":"); s = 0
               for (i = 1; i <= n; ++i) s = s * 60 + part[i]
               printf "%.2f", s }' "$report")
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$report")
    printf '%-8s %10s %12s %6s\n' "$job" "$wall" "$peak" "$status"
done
echo "Targets: copy under 4 s and 1 GB; sort under 5 s; filter under 4 s; sort and filter under 1.2 GB."
