#!/bin/bash
# One long value under the memory ceiling: every reader that gathers a
# value (a plain-text and a fixed-width line, a CSV and a TSV cell, a CSV
# header name, a quoted cell with line breaks, a vCard NOTE and PHOTO on one
# line and folded, an .xlsx shared and inline string, an .xls cell of the
# longest text it holds, 32,767 characters, whatever the size) and the vCard writer,
# with values of 20, 60 and 200 MB, read and written by "-cli" runs under a
# ceiling of 0.15 GB. Run by hand; see bench/README.md.
#
# Each line: the peak resident memory (/usr/bin/time), how far past the
# ceiling, the exit code and how the run ended: written whole, stopped with
# the ceiling's message (or a workbook part's own "too big to read"), or
# neither. A peak more than a tenth past the ceiling, and a run that ends
# with exit code 0 past it, are called out. Each case runs once at 4 GB too:
# its peak there, and whether the value was written back whole (judged by
# Python's csv, or vobject for the vCard written).
#
# Usage: bench/long_value_ceiling.sh [BUILD_DIR] [WORK_DIR]
# Environment:
#   CASES="line fixed csv tsv header quoted vcard_note vcard_photo vcard_note_folded vcard_photo_folded
#          xlsx_shared xlsx_inline xls vcard_writer"
#   SIZES="20 60 200"   megabytes of the value
#   CEILINGS="0.15"
# The work folder holds one file of each case at a time (up to about 0.2 GB).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_long_value_ceiling}
cases=${CASES:-line fixed csv tsv header quoted vcard_note vcard_photo vcard_note_folded vcard_photo_folded xlsx_shared xlsx_inline xls vcard_writer}
sizes=${SIZES:-20 60 200}
ceilings=${CEILINGS:-0.15}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold make_ceiling_document
export QT_QPA_PLATFORM=offscreen
values="$here/../tests/app/data/long_values.py"

# The kind of file long_values.py makes for a case, and its extension.
kind_of() {
    case $1 in
    fixed) echo line ;; vcard_writer) echo csv ;; *) echo "$1" ;;
    esac
}
extension() {
    case $1 in
    line | fixed) echo txt ;; vcard_*) [ "$1" = vcard_writer ] && echo csv || echo vcf ;;
    xlsx_*) echo xlsx ;; xls) echo xls ;; *) echo csv ;;
    esac
}

# <case>.transform: an input reading <case>.EXT, written as CSV to
# <case>_out.csv (make_ceiling_document's document, ".txt" read as plain
# text); a fixed-width input, or a vCard output (<case>_out.vcf), where the
# case asks for one.
prepare_document() {
    local name=$1 ext
    ext=$(extension "$name")
    "$build/bin/make_ceiling_document" "$work/$name.transform" 0 - "$work/$name.$ext" >/dev/null 2>&1
    case $name in
    fixed) sed -i 's/file_type="10"/file_type="3"/' "$work/$name.transform" ;;
    vcard_writer)
        sed -i 's/file_type="0" alias="out"/file_type="6" alias="out"/; s/vcard_writer_out\.csv/vcard_writer_out.vcf/g' \
            "$work/$name.transform"
        ;;
    esac
}

output_of() {
    [ "$1" = vcard_writer ] && echo "$work/${1}_out.vcf" || echo "$work/${1}_out.csv"
}

set_ceiling() {
    printf '[General]\nmax_memory_usage=%s\nopen_auto_run=0\n' "$1" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"
}

# Prints: peak MB, exit code, and the message seen: "ceiling", "part" (a
# workbook part too big to read) or "none".
run_cli() {
    local name=$1 ceiling=$2 status=0
    set_ceiling "$ceiling"
    rm -f "$(output_of "$name")"
    /usr/bin/time -f '%M' -o "$work/last.time" "$build/bin/dartfold" "$work/$name.transform" -cli \
        >"$work/last.out" 2>&1 || status=$?
    local kb message=none
    kb=$(tail -n 1 "$work/last.time")
    grep -q "Maximum memory exceeded: the item needed more than" "$work/last.out" && message=ceiling
    grep -q "too big to read" "$work/last.out" && message=part
    echo "$((kb / 1024)) $status $message"
}

printf '%-20s %5s %7s %9s %7s %5s  %-34s %9s  %s\n' case MB ceiling "peak (MB)" past exit verdict \
    "4 GB (MB)" "value at 4 GB"
for name in $cases; do
    kind=$(kind_of "$name")
    prepare_document "$name"
    for size in $sizes; do
        /usr/bin/python3 "$values" make "$kind" "$work/$name.$(extension "$name")" "$size"
        read -r whole status _ < <(run_cli "$name" 4)
        value="exit $status"
        if [ "$status" = 0 ]; then
            value=$(/usr/bin/python3 "$values" judge "$kind" "$(output_of "$name")" "$size")
        fi
        for ceiling in $ceilings; do
            read -r peak status message < <(run_cli "$name" "$ceiling")
            limit=$(awk -v c="$ceiling" 'BEGIN { printf "%.0f", c * 1024 }')
            past=$(awk -v p="$peak" -v l="$limit" 'BEGIN { printf "%+.0f%%", (p / l - 1) * 100 }')
            if [ "$status" = 0 ]; then
                verdict="written whole"
                [ "$peak" -le "$limit" ] || verdict="EXIT 0 PAST THE CEILING"
            elif [ "$message" = ceiling ]; then
                verdict="stopped with the ceiling's message"
            elif [ "$message" = part ]; then
                verdict="stopped: part too big to read"
            else
                verdict="exit $status without a message"
            fi
            [ "$peak" -le $((limit * 11 / 10)) ] || verdict="$verdict, PAST A TENTH"
            printf '%-20s %5s %7s %9s %7s %5s  %-34s %9s  %s\n' "$name" "$size" "$ceiling" "$peak" "$past" \
                "$status" "$verdict" "$whole" "$value"
        done
        rm -f "$(output_of "$name")"
    done
    rm -f "$work/$name.$(extension "$name")"
done
