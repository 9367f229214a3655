#!/bin/bash
# Times "-cli" runs of the real program on whole documents, the way a
# scheduler would run them, and optionally a peer tool doing the same jobs
# side by side: copy (read CSV, write CSV), sort (Sort on a number column,
# descending), filter (Filter keeping one value of a column), dedupe (Dedupe
# on a key column) and join (Join with a second CSV on a key column). Each
# run is timed with its peak memory; the program and the peer take turns.
# The peer runs on the threads PEER gives it; the program's run engine is
# single-threaded, though its CSV reader and writer and the Sort, Filter,
# Dedupe and Join transforms split large inputs over several threads.
# Run by hand; see bench/README.md.
#
# Usage: bench/run_cli.sh CSV JOIN_CSV [BUILD_DIR] [WORK_DIR]
#   CSV        the data, with a header line naming the columns below
#   JOIN_CSV   the second input of the join, with the same key column
#   BUILD_DIR  defaults to build/ beside bench/, WORK_DIR to /tmp/dartfold_cli_bench
# Environment:
#   RUNS=3                 runs of each job and tool (the medians are shown)
#   CORE=0                 pins every run to this core (taskset); unset, runs are not pinned
#   JOBS="copy sort filter dedupe join"
#   SORT=amount FILTER=country:DE DEDUPE=id JOIN_KEY=id   the columns of the jobs
#   PEER="command"         the peer, run as: command JOB CSV OUT.csv JOIN_CSV
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,20p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
csv=$(realpath "$1")
join_csv=$(realpath "$2")
build=$(cd "${3:-$here/../build}" && pwd)
work=${4:-/tmp/dartfold_cli_bench}
runs=${RUNS:-3}
core=${CORE:-}
jobs=${JOBS:-copy sort filter dedupe join}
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

QT_QPA_PLATFORM=offscreen "$build/bin/make_documents" "$csv" "$work" "sort=${SORT:-amount}" \
    "filter=${FILTER:-country:DE}" "dedupe=${DEDUPE:-id}" "join=${JOIN_KEY:-id}:$join_csv" >/dev/null

# Runs one command (pinned to the core when one is given); prints "seconds megabytes cpu-seconds
# exit-code". On a busy machine the processor time (user and system) moves
# far less than the wall time.
timed() {
    local report="$work/last.time" status=0
    local pin=()
    [ -z "$core" ] || pin=(taskset -c "$core")
    /usr/bin/time -v -o "$report" "${pin[@]}" "$@" >/dev/null 2>&1 || status=$?
    # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:03.21"
    awk -F': ' -v status="$status" '
        /Elapsed \(wall clock\)/ { n = split($2, part, ":"); s = 0
                                   for (i = 1; i <= n; ++i) s = s * 60 + part[i] }
        /User time \(seconds\)|System time \(seconds\)/ { cpu += $2 }
        /Maximum resident set size/ { mb = $2 / 1024 }
        END { printf "%.2f %.0f %.2f %s\n", s, mb, cpu, status }' "$report"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rows=$(($(wc -l <"$csv") - 1))
printf '%-7s %10s %9s %9s %7s %10s %10s %9s %9s %7s\n' job rows "prog (s)" "peer (s)" ratio "prog (MB)" "peer (MB)" \
    "prog cpu" "peer cpu" "cpu ratio"
for job in $jobs; do
    : >"$work/$job.prog"
    : >"$work/$job.peer"
    for ((run = 1; run <= runs; ++run)); do
        rm -f "$work/${job}_out.csv"
        # Each run starts with the disk idle: what the run before left in
        # memory to write (the peer syncs nothing) is written first, untimed.
        sync
        result=$(timed "$build/bin/dartfold" "$work/$job.transform" -cli)
        [ "${result##* }" = 0 ] || echo "$job: the program ended with code ${result##* }" >&2
        echo "$result" >>"$work/$job.prog"
        if [ -n "${PEER:-}" ]; then
            rm -f "$work/${job}_peer.csv"
            sync
            # shellcheck disable=SC2086
            timed $PEER "$job" "$csv" "$work/${job}_peer.csv" "$join_csv" >>"$work/$job.peer"
        fi
    done
    prog=$(cut -d' ' -f1 "$work/$job.prog" | median)
    prog_mb=$(cut -d' ' -f2 "$work/$job.prog" | median)
    prog_cpu=$(cut -d' ' -f3 "$work/$job.prog" | median)
    peer="-" peer_mb="-" ratio="-" peer_cpu="-" cpu_ratio="-"
    if [ -s "$work/$job.peer" ]; then
        peer=$(cut -d' ' -f1 "$work/$job.peer" | median)
        peer_mb=$(cut -d' ' -f2 "$work/$job.peer" | median)
        peer_cpu=$(cut -d' ' -f3 "$work/$job.peer" | median)
        ratio=$(awk -v a="$prog" -v b="$peer" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
        cpu_ratio=$(awk -v a="$prog_cpu" -v b="$peer_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
        # Copy, filter and dedupe keep the rows' order: the files must be the same.
        if [ "$job" = copy ] || [ "$job" = filter ] || [ "$job" = dedupe ]; then
            cmp -s "$work/${job}_out.csv" "$work/${job}_peer.csv" || echo "$job: outputs differ" >&2
        fi
    fi
    printf '%-7s %10s %9s %9s %7s %10s %10s %9s %9s %7s\n' "$job" "$rows" "$prog" "$peer" "$ratio" "$prog_mb" \
        "$peer_mb" "$prog_cpu" "$peer_cpu" "$cpu_ratio"
done
