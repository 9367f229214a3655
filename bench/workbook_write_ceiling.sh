#!/bin/bash
# Workbook writes held to the memory ceiling within a tenth: two rows
# appended to, or written over the sheet of, .xlsx workbooks of 10 and 18 MB
# and .xls workbooks of 25, 35 and 80 MB (60,000 rows, so that the rows
# appended fit), each under ceilings from 0.15 to 0.5 GB. Run by hand; see
# bench/README.md.
#
# "-cli" runs: the peak resident memory of the program (/usr/bin/time), how
# far past the ceiling, and how the run ended: written whole (the workbook
# read back holds the rows), or stopped with the ceiling's message (the
# workbook left as it was). Each case runs once at 4 GB too, for what it
# needs whole. Window runs (bench_memoryquestion, Run All in the main window)
# at each case's lowest ceiling: the questions asked, the memory in use at the
# first against the ceiling, the peak and the output's state.
#
# Usage: bench/workbook_write_ceiling.sh [BUILD_DIR] [WORK_DIR]
# Environment:
#   CASES="xlsx10 xlsx18 xls25 xls35 xls80"
#   CEILINGS="0.15 0.2 0.3 0.5"
#   MODES="append overwrite"
#   WINDOW=1     0 leaves the window runs out
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_workbook_write_ceiling}
cases=${CASES:-xlsx10 xlsx18 xls25 xls35 xls80}
ceilings=${CEILINGS:-0.15 0.2 0.3 0.5}
modes=${MODES:-append overwrite}
window=${WINDOW:-1}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold bench_memoryquestion
export QT_QPA_PLATFORM=offscreen
make_book="$here/../tests/io/data/make_large_book.py"
judge="$here/../tests/io/data/judge_large_book.py"

# name: extension rows columns
describe() {
    case $1 in
    xlsx10) echo "xlsx 240000 10" ;;
    xlsx18) echo "xlsx 400000 14" ;;
    xls25) echo "xls 60000 19" ;;
    xls35) echo "xls 60000 27" ;;
    xls80) echo "xls 60000 62" ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
    esac
}

encoded() {
    /usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"
}

# The document: two.csv into the sheet "Data" of the target, auto run as
# given; write mode 2 appends, 1 writes over the sheet.
write_document() {
    local document=$1 target=$2 type=$3 mode=$4 auto=$5
    cat >"$document" <<XML
<!DOCTYPE Dartfold>
<root>
<meta><version value="81"/><auto_run_on value="$auto"/></meta>
<inputs><input medium="0" id="0" name="in" header="1" path="$(encoded "$work/two.csv")" file_type="0" alias="in" pos="0^0"/></inputs>
<transforms></transforms>
<outputs><output id="10" name="out" pos="480^0" path="$(encoded "$target")" worksheet="Data" file_type="$type" alias="out" excel_output="0" enable_output="$mode" overwrite_sheet="1" write_header="1"/></outputs>
<connections><connection start_id="0" end_id="10"/></connections>
</root>
XML
}

# The document of a case and mode (append or overwrite) into work/target.EXT.
case_document() {
    local document=$1 name=$2 mode=$3 auto=$4 ext type=1 number=2
    read -r ext _ _ <<<"$(describe "$name")"
    [ "$ext" = xls ] && type=2
    [ "$mode" = overwrite ] && number=1
    write_document "$document" "$work/target.$ext" "$type" "$number" "$auto"
}

set_ceiling() {
    printf '[General]\nmax_memory_usage=%s\nopen_auto_run=0\n' "$1" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"
}

# Prints: peak MB, exit code, whether the ceiling's message was seen, and
# the rows the sheet holds afterwards.
run_cli() {
    local document=$1 ceiling=$2 target=$3 status=0
    set_ceiling "$ceiling"
    /usr/bin/time -f '%M' -o "$work/last.time" "$build/bin/dartfold" "$document" -cli >"$work/last.out" 2>&1 \
        || status=$?
    local kb message=no rows
    kb=$(tail -n 1 "$work/last.time")
    grep -q "Maximum memory exceeded" "$work/last.out" && message=yes
    rows=$(/usr/bin/python3 "$judge" "$target" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["rows"])')
    echo "$((kb / 1024)) $status $message $rows"
}

printf 'two\n1\n2\n' >"$work/two.csv"
for name in $cases; do
    read -r ext rows columns <<<"$(describe "$name")"
    [ -f "$work/$name.$ext" ] || /usr/bin/python3 "$make_book" "$work/$name.$ext" "$rows" "$columns"
done

echo '"-cli" runs'
printf '%-7s %-9s %7s %9s %6s %5s %10s  %s\n' case mode ceiling "peak (MB)" past exit "whole (MB)" verdict
for name in $cases; do
    read -r ext rows columns <<<"$(describe "$name")"
    for mode in $modes; do
        expected=$((rows + 3))
        [ "$mode" = overwrite ] && expected=3
        target="$work/target.$ext"
        document="$work/${name}_$mode.transform"
        case_document "$document" "$name" "$mode" 1
        cp "$work/$name.$ext" "$target"
        read -r whole _ _ _ < <(run_cli "$document" 4 "$target")
        for ceiling in $ceilings; do
            cp "$work/$name.$ext" "$target"
            read -r peak status message found < <(run_cli "$document" "$ceiling" "$target")
            limit=$(awk -v c="$ceiling" 'BEGIN { printf "%.0f", c * 1024 }')
            past=$(awk -v p="$peak" -v l="$limit" 'BEGIN { printf "%+.0f%%", (p / l - 1) * 100 }')
            if [ "$status" = 0 ] && [ "$found" = "$expected" ]; then
                verdict="written whole"
            elif [ "$status" = 1 ] && [ "$message" = yes ] && cmp -s "$work/$name.$ext" "$target"; then
                verdict="stopped at the ceiling, workbook as it was"
            else
                verdict="exit $status, $found rows (expected $expected), ceiling's message: $message"
            fi
            [ "$peak" -le $((limit * 11 / 10)) ] || verdict="$verdict, PAST A TENTH"
            printf '%-7s %-9s %7s %9s %6s %5s %10s  %s\n' "$name" "$mode" "$ceiling" "$peak" "$past" "$status" "$whole" \
                "$verdict"
        done
    done
done

[ "$window" = 1 ] || exit 0
echo
echo 'Window runs (Run All, each question answered with the ceiling it offers)'
ceiling=${ceilings%% *}
for name in $cases; do
    read -r ext rows columns <<<"$(describe "$name")"
    for mode in $modes; do
        target="$work/target.$ext"
        document="$work/${name}_${mode}_window.transform"
        case_document "$document" "$name" "$mode" 0
        cp "$work/$name.$ext" "$target"
        /usr/bin/time -f '%M' -o "$work/last.time" env DARTFOLD_BENCH_DOCUMENT="$document" \
            DARTFOLD_BENCH_START=runall DARTFOLD_BENCH_CEILING="$ceiling" "$build/bin/bench_memoryquestion" \
            >"$work/last.out" 2>/dev/null || true
        printf '%-7s %-9s %s GB: %s\n' "$name" "$mode" "$ceiling" "$(tail -n 1 "$work/last.out")"
    done
done
