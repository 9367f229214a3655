#!/bin/bash
# The memory ceiling within a tenth, measured on large files: .xls workbooks
# of 25 to 80 MB, JSON and XML of 2 million rows, vCard files of 23 and 47 MB,
# plain text of 4 million lines, joins of 4 to 16 million
# rows, Spread, Split Rows and Stack, each read or built under ceilings from
# 0.15 to 0.5 GB. Run by hand; see bench/README.md.
#
# "-cli" runs: the peak resident memory of the program (/usr/bin/time), and
# how the run ended: written whole, or stopped with the ceiling's message.
# Each case runs once at 4 GB too, for what it needs whole; a stop of a case
# that fits under the ceiling is a refusal of a result that fits.
# Window runs (bench_memoryquestion, the main window on the program's
# allocator): along the three ways a run starts, the memory in use when the
# question comes, what its label says the result would need, the ceiling it
# offers, the questions asked (one when the offered ceiling holds) and the
# peak; for a result sized before it is built, the error of that size
# against what the process took for it (the memory in use once the item has
# ended, less that when asked).
#
# Usage: bench/memory_ceiling.sh [BUILD_DIR] [WORK_DIR]
# Environment:
#   CASES="xls25 xls49 xls80 json xml join4m join8m join12m join15m join16m spread split stack
#          reshape sequence sortrank spread80k spread200k spread300k vcard23 vcard46 text4m"
#   WINDOW=1     0 leaves the window runs out
#   STARTS="opened changed runall"
# At most two large runs at a time are wise on a shared machine: this script
# runs one at a time. The work folder holds about 1.5 GB of files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_memory_ceiling}
cases=${CASES:-xls25 xls49 xls80 json xml join4m join8m join12m join15m join16m spread split stack vcard23 vcard46 text4m}
window=${WINDOW:-1}
starts=${STARTS:-opened changed runall}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold make_ceiling_document bench_memoryquestion
export QT_QPA_PLATFORM=offscreen
files="$here/make_ceiling_files.py"

# name: file kind and its arguments | transform (- for none) | inputs | options | ceilings (GB)
describe() {
    case $1 in
    xls25) echo "xls 65535 19|-|1||0.15 0.2" ;;
    xls49) echo "xls 65535 37|-|1||0.2 0.3" ;;
    xls80) echo "xls 65535 61|-|1||0.3 0.5" ;;
    json) echo "json 2000000|-|1||0.2 0.25 0.5" ;;
    xml) echo "xml 2000000|-|1||0.2 0.5" ;;
    join4m) echo "keyed 20000 100|Join|2|Column_1=1 Column_2=1|0.15 0.5" ;;
    join8m) echo "keyed 28284 100|Join|2|Column_1=1 Column_2=1|0.25 0.5" ;;
    join12m) echo "keyed 34786 100|Join|2|Column_1=1 Column_2=1|0.4 0.5" ;;
    join15m) echo "keyed 38730 100|Join|2|Column_1=1 Column_2=1|0.5" ;;
    join16m) echo "keyed 40000 100|Join|2|Column_1=1 Column_2=1|0.5" ;;
    spread) echo "spread 100000 1000|Spread|1|Key_Column=2 Value_Column=3 Max_New_Cols=1000000|0.25 0.45 0.6" ;;
    split) echo "wide 1000000 10|Split_Rows|1|Split_Rows=every:2|0.25 0.3 0.5" ;;
    stack) echo "wide 1000000 10|Stack|2||0.3 0.5" ;;
    reshape) echo "wide 1200000 8|Reshape|1|New_Size=1|0.25 0.3 0.42 0.47" ;;
    sequence) echo "ends 10000000|Sequence|1|Col_Name=1|0.5 1.0" ;;
    sortrank) echo "wide 4000000 2|Sort|1|Columns=1 Rank_Add=true|0.25 0.26" ;;
    spread80k) echo "spread 80000 1000|Spread|1|Key_Column=2 Value_Column=3 Max_New_Cols=1000000|0.25 0.35" ;;
    spread200k) echo "spread 200000 1000|Spread|1|Key_Column=2 Value_Column=3 Max_New_Cols=1000000|0.5 1.0" ;;
    spread300k) echo "spread 300000 1000|Spread|1|Key_Column=2 Value_Column=3 Max_New_Cols=1000000|1.0" ;;
    vcard23) echo "vcard 150000|-|1||0.1 0.15" ;;
    vcard46) echo "vcard 300000|-|1||0.1 0.15 0.2 0.3" ;;
    text4m) echo "lines 4000000|-|1||0.1 0.15 0.2 0.3" ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
    esac
}

extension() {
    case $1 in
    xls) echo xls ;; json) echo json ;; xml) echo xml ;; vcard) echo vcf ;; lines) echo txt ;; *) echo csv ;;
    esac
}

# Makes <case>_big.EXT and <case>_small.EXT (once), and the documents
# <case>_auto.transform (auto run) and <case>_manual.transform, whose first
# input reads <case>.EXT, left as a copy of the large file.
prepare() {
    local name=$1 spec kind args ext small
    IFS='|' read -r spec transform inputs options ceilings <<<"$(describe "$name")"
    kind=${spec%% *}
    args=${spec#* }
    ext=$(extension "$kind")
    if [ ! -f "$work/${name}_big.$ext" ]; then
        # shellcheck disable=SC2086
        /usr/bin/python3 "$files" "$kind" "$work/${name}_big.$ext" $args
        small=$(echo "$args" | awk '{ $1 = 4; print }')
        # shellcheck disable=SC2086
        /usr/bin/python3 "$files" "$kind" "$work/${name}_small.$ext" $small
    fi
    cp "$work/${name}_small.$ext" "$work/$name.$ext"
    # A second input reads the large file as it stands: on the same file as
    # the first it would read a change in a run of its own.
    local list="$work/$name.$ext"
    [ "$inputs" = 2 ] && list="$list,$work/${name}_big.$ext"
    for auto in 1 0; do
        local document="$work/${name}_manual.transform"
        [ "$auto" = 1 ] && document="$work/${name}_auto.transform"
        # shellcheck disable=SC2086
        "$build/bin/make_ceiling_document" "$document" "$auto" "$transform" "$list" $options >/dev/null 2>&1
    done
    cp "$work/${name}_big.$ext" "$work/$name.$ext"
}

set_ceiling() {
    printf '[General]\nmax_memory_usage=%s\nopen_auto_run=0\n' "$1" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"
}

# Prints: peak MB, exit code, and the ceiling's message seen: "sized" (a
# result refused by its size before it was built), "passed" (the item
# stopped as it passed the ceiling) or "none".
run_cli() {
    local document=$1 ceiling=$2 status=0
    set_ceiling "$ceiling"
    rm -f "${document%.transform}_out.csv"
    /usr/bin/time -f '%M' -o "$work/last.time" "$build/bin/dartfold" "$document" -cli >"$work/last.out" 2>&1 \
        || status=$?
    local kb
    kb=$(tail -n 1 "$work/last.time")
    local message=none
    grep -q "Maximum memory exceeded: the item needed more than" "$work/last.out" && message=passed
    grep -q "Maximum memory exceeded: a result of" "$work/last.out" && message=sized
    echo "$((kb / 1024)) $status $message"
}

echo '"-cli" runs'
printf '%-8s %7s %9s %7s %5s %9s  %s\n' case ceiling "peak (MB)" "past" exit "whole (MB)" verdict
for name in $cases; do
    prepare "$name"
    IFS='|' read -r spec transform inputs options ceilings <<<"$(describe "$name")"
    document="$work/${name}_manual.transform"
    read -r whole _ _ < <(run_cli "$document" 4)
    rm -f "${document%.transform}_out.csv"
    for ceiling in $ceilings; do
        read -r peak status message < <(run_cli "$document" "$ceiling")
        rm -f "${document%.transform}_out.csv"
        limit=$(awk -v c="$ceiling" 'BEGIN { printf "%.0f", c * 1024 }')
        past=$(awk -v p="$peak" -v l="$limit" 'BEGIN { printf "%+.0f%%", (p / l - 1) * 100 }')
        if [ "$status" = 0 ]; then
            verdict="written whole"
        elif [ "$message" = passed ]; then
            verdict="stopped at the ceiling"
        elif [ "$message" = sized ]; then
            verdict="refused by its size"
            [ "$whole" -le "$limit" ] && verdict="$verdict, REFUSED A RESULT THAT FITS"
        else
            verdict="exit $status without the ceiling's message"
        fi
        [ "$peak" -le $((limit * 11 / 10)) ] || verdict="$verdict, PAST A TENTH"
        printf '%-8s %7s %9s %7s %5s %9s  %s\n' "$name" "$ceiling" "$peak" "$past" "$status" "$whole" "$verdict"
    done
done

[ "$window" = 1 ] || exit 0
echo
echo 'Window runs (each question answered with the ceiling it offers)'
for name in $cases; do
    IFS='|' read -r spec transform inputs options ceilings <<<"$(describe "$name")"
    ext=$(extension "${spec%% *}")
    ceiling=${ceilings%% *}
    for start in $starts; do
        document="$work/${name}_auto.transform"
        [ "$start" = runall ] && document="$work/${name}_manual.transform"
        rm -f "${document%.transform}_out.csv"
        /usr/bin/time -f '%M' -o "$work/last.time" env DARTFOLD_BENCH_DOCUMENT="$document" \
            DARTFOLD_BENCH_START="$start" DARTFOLD_BENCH_CEILING="$ceiling" \
            DARTFOLD_BENCH_FILE="$work/$name.$ext" DARTFOLD_BENCH_SMALL="$work/${name}_small.$ext" \
            DARTFOLD_BENCH_BIG="$work/${name}_big.$ext" "$build/bin/bench_memoryquestion" >"$work/last.out" \
            2>/dev/null || true
        rm -f "${document%.transform}_out.csv"
        printf '%-8s %-8s %s\n' "$name" "$start" "$(tail -n 1 "$work/last.out")"
    done
    cp "$work/${name}_big.$ext" "$work/$name.$ext"
done
