#!/bin/bash
# Times two "-cli" appends of two rows into files of each text format in
# UTF-8 (about 10 MB; two ASCII files of 6 MB with one value beyond ASCII at
# their end), with this build and a reference build taking turns on fresh
# copies of the same file, and prints the median of each (wall seconds and
# processor seconds, user and system) with the ratio to the reference. Run
# by hand; see bench/README.md.
#
# Usage: bench/append_scan.sh REFERENCE_BUILD_DIR [BUILD_DIR] [WORK_DIR]
# Environment: RUNS=5 (runs of each case and build), SIZE=10 (MB),
#   FILES="big.csv big.txt big.json big.xml big.yaml big.vcf big.md ascii.json ascii.yaml"
set -euo pipefail

if [ $# -lt 1 ]; then
    sed -n '2,12p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
reference=$(cd "$1" && pwd)/bin/dartfold
build=$(cd "${2:-$here/../build}" && pwd)/bin/dartfold
work=${3:-/tmp/dartfold_append_scan_bench}
runs=${RUNS:-5}
files=${FILES:-big.csv big.txt big.json big.xml big.yaml big.vcf big.md ascii.json ascii.yaml}
for program in "$reference" "$build"; do
    [ -x "$program" ] || { echo "missing: $program" >&2; exit 1; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
/usr/bin/python3 "$here/make_append_scan_files.py" "$work" "${SIZE:-10}"
# Settings of the runs stay inside the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

# Two appends to a fresh copy of the file: "wall processor" seconds.
two_appends() {
    local program=$1 name=$2
    local kind=${name##*.}
    cp "$work/$name" "$work/target.$kind"
    sync
    local wall=0 cpu=0
    for _ in 1 2; do
        local start end
        start=$(date +%s.%N)
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%U %S' -o "$work/time.txt" \
            "$program" "$work/append-$name.transform" -cli >/dev/null 2>&1 \
            || { echo "run failed: $program $name" >&2; exit 1; }
        end=$(date +%s.%N)
        wall=$(echo "$wall + $end - $start" | bc)
        cpu=$(awk -v c="$cpu" '{ print c + $1 + $2 }' "$work/time.txt")
    done
    # The rows must have gone in, twice.
    [ "$(grep -c 'Bob' "$work/target.$kind")" -ge 2 ] || { echo "nothing appended: $program $name" >&2; exit 1; }
    echo "$wall $cpu"
}

median() {
    sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

printf '%-11s %9s %9s %6s   %9s %9s %6s\n' file 'ref wall' 'wall' ratio 'ref cpu' 'cpu' ratio
for name in $files; do
    : >"$work/ref.txt"
    : >"$work/this.txt"
    for _ in $(seq "$runs"); do
        two_appends "$reference" "$name" >>"$work/ref.txt"
        two_appends "$build" "$name" >>"$work/this.txt"
    done
    ref_wall=$(cut -d' ' -f1 "$work/ref.txt" | median)
    this_wall=$(cut -d' ' -f1 "$work/this.txt" | median)
    ref_cpu=$(cut -d' ' -f2 "$work/ref.txt" | median)
    this_cpu=$(cut -d' ' -f2 "$work/this.txt" | median)
    printf '%-11s %9.3f %9.3f %6.2f   %9.3f %9.3f %6.2f\n' "$name" "$ref_wall" "$this_wall" \
        "$(echo "$this_wall / $ref_wall" | bc -l)" "$ref_cpu" "$this_cpu" "$(echo "$this_cpu / $ref_cpu" | bc -l)"
done
