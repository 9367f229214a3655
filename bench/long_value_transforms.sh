#!/bin/bash
# One long value under the memory ceiling: a CSV cell of VALUE_MB megabytes
# (words of a thousand kinds), or a column named with it, made into a result
# by a transform or written by each text writer, in "-cli" runs at each
# ceiling. Run by hand; see bench/README.md.
#
# Prints for each case and ceiling the peak resident memory of the program
# (/usr/bin/time), how far it is past the ceiling, the exit code and how the
# run ended: written whole, or stopped with the ceiling's message. A run
# that ends with exit 0 past the ceiling, or stops more than a tenth past
# it, is marked.
#
# Usage: bench/long_value_transforms.sh [BUILD_DIR] [WORK_DIR]
# Environment:
#   VALUE_MB=20        the long value's size
#   CEILINGS="0.15"    in GB; each case runs once at 4 GB too, for what it needs whole
#   CASES="ngram concat split replace case lookup json xml yaml html md txt csv namejson namexml
#          escjson escxml escyaml eschtml escmd"
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/dartfold_long_value_transforms}
value_mb=${VALUE_MB:-20}
ceilings=${CEILINGS:-0.15}
cases=${CASES:-ngram concat split replace case lookup json xml yaml html md txt csv namejson namexml escjson escxml
    escyaml eschtml escmd}
# shellcheck source=bench/ceiling_setup.sh
. "$here/ceiling_setup.sh"
ceiling_setup dartfold make_ceiling_document
export QT_QPA_PLATFORM=offscreen

# name: inputs, "," between two (cell: the value in a row; name: a column
# named with it; keys: its key and another, short; escaped: a value of
# characters the writers escape) | transform (- for none) |
# options, ";" between two | output extension
describe() {
    case $1 in
    ngram) echo "cell|Ngram|Column=2|csv" ;;
    concat) echo "cell|Concat|Columns=1,2;Delimiter= |csv" ;;
    split) echo "cell|Split|Columns=2;Delimiter= |csv" ;;
    replace) echo "cell|Replace_Multi|Columns=2;Replace=word:term|csv" ;;
    case) echo "cell|Case|Columns=2;Case=Upper case|csv" ;;
    lookup) echo "keys,cell|Lookup|Top_Lookup_Column=1;Bottom_Lookup_Column=1;Bottom_Value_Column=2|csv" ;;
    json | xml | yaml | html | md | txt | csv) echo "cell|-||$1" ;;
    namejson) echo "name|-||json" ;;
    namexml) echo "name|-||xml" ;;
    esc*) echo "escaped|-||${1#esc}" ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
    esac
}

make_inputs() {
    [ -f "$work/escaped_$value_mb.csv" ] && return
    /usr/bin/python3 - "$work" "$value_mb" <<'EOF'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
words = []
size, word = 0, 0
while size < mb << 20:
    words.append('word%d ' % (word % 1000))
    size += len(words[-1])
    word += 1
value = ''.join(words)
with open('%s/cell_%d.csv' % (work, mb), 'w') as f:
    f.write('key,text\nk,%s\nshort,row\n' % value)
with open('%s/name_%d.csv' % (work, mb), 'w') as f:
    f.write('id,%s\n1,2\n' % value)
with open('%s/keys_%d.csv' % (work, mb), 'w') as f:
    f.write('key\nk\nother\n')
with open('%s/escaped_%d.csv' % (work, mb), 'w') as f:
    f.write('key,text\nk,%s\n' % ('</&\\' * (mb << 18)))
EOF
}

set_ceiling() {
    printf '[General]\nmax_memory_usage=%s\nopen_auto_run=0\n' "$1" >"$XDG_CONFIG_HOME/Penwick/Dartfold.conf"
}

# Prints: peak MB, exit code, and whether the ceiling's message was seen.
run_cli() {
    local document=$1 ceiling=$2 status=0
    set_ceiling "$ceiling"
    rm -f "${document%.transform}"_out.*
    /usr/bin/time -f '%M' -o "$work/last.time" "$build/bin/dartfold" "$document" -cli >"$work/last.out" 2>&1 \
        || status=$?
    rm -f "${document%.transform}"_out.*
    local kb message=none
    kb=$(tail -n 1 "$work/last.time")
    grep -q "Maximum memory exceeded" "$work/last.out" && message=stopped
    echo "$((kb / 1024)) $status $message"
}

make_inputs
echo "One value of $value_mb MB"
printf '%-9s %7s %9s %7s %5s %10s  %s\n' case ceiling "peak (MB)" past exit "whole (MB)" verdict
for name in $cases; do
    IFS='|' read -r inputs transform options output <<<"$(describe "$name")"
    list=""
    for input in ${inputs//,/ }; do
        list="$list${list:+,}$work/${input}_$value_mb.csv"
    done
    document="$work/$name.transform"
    IFS=';' read -ra settings <<<"$options"
    DARTFOLD_BENCH_OUTPUT=$output "$build/bin/make_ceiling_document" "$document" 0 "$transform" "$list" \
        ${settings[@]+"${settings[@]}"} >/dev/null
    read -r whole _ _ < <(run_cli "$document" 4)
    for ceiling in $ceilings; do
        read -r peak status message < <(run_cli "$document" "$ceiling")
        limit=$(awk -v c="$ceiling" 'BEGIN { printf "%.0f", c * 1024 }')
        past=$(awk -v p="$peak" -v l="$limit" 'BEGIN { printf "%+.0f%%", (p / l - 1) * 100 }')
        if [ "$status" = 0 ]; then
            verdict="written whole"
            [ "$peak" -le "$limit" ] || verdict="$verdict, EXIT 0 PAST THE CEILING"
        elif [ "$message" = stopped ]; then
            verdict="stopped at the ceiling"
            [ "$peak" -le $((limit * 11 / 10)) ] || verdict="$verdict, PAST A TENTH"
        else
            verdict="exit $status without the ceiling's message"
        fi
        printf '%-9s %7s %9s %7s %5s %10s  %s\n' "$name" "$ceiling" "$peak" "$past" "$status" "$whole" "$verdict"
    done
done
