#!/bin/bash
# Times what a scheduled flow that appends to a Markdown report waits for:
# two "-cli" runs, each appending 2 rows to a 10 MB UTF-8 Markdown file (a
# table of 240,000 rows, some of their values not ASCII),
# with this build and with another program side by side, taking turns on a
# fresh copy of the file. Prints each program's median seconds for the two
# runs (wall and processor), its peak memory, and the ratio of this build to
# the other.
# Run by hand; see bench/README.md.
#
# Usage: bench/markdown_append.sh OTHER_PROGRAM [BUILD_DIR] [WORK_DIR]
#   OTHER_PROGRAM  a dartfold program to compare with (an earlier build)
#   BUILD_DIR      defaults to build/ beside bench/, WORK_DIR to /tmp/dartfold_markdown_bench
# Environment: RUNS=5 (the medians are shown), MEGABYTES=10
set -euo pipefail

if [ $# -lt 1 ]; then
    sed -n '2,16p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
other=$(realpath "$1")
build=$(cd "${2:-$here/../build}" && pwd)
work=${3:-/tmp/dartfold_markdown_bench}
runs=${RUNS:-5}
megabytes=${MEGABYTES:-10}
mkdir -p "$work"
work=$(cd "$work" && pwd)
program="$build/bin/dartfold"
for binary in "$program" "$other"; do
    if [ ! -x "$binary" ]; then
        echo "Missing $binary" >&2
        exit 2
    fi
done

# Settings, data and temporary files of the runs stay inside the work folder.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export TMPDIR="$work/tmp"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$TMPDIR"

/usr/bin/python3 - "$work" "$megabytes" <<'EOF'
import sys, urllib.parse
work, megabytes = sys.argv[1], int(sys.argv[2])
with open(work + '/report.md', 'w', encoding='utf-8', newline='\r\n') as f:
    f.write('| ID | NAME | CITY | AMOUNT |\n|----|----|----|----|\n')
    row = 0
    while f.tell() < megabytes * 1000 * 1000:
        f.write('| %d | Name %d | %s | %d.%02d |\n' % (row, row, 'Zürich' if row % 7 == 0 else 'Oslo', row % 977, row % 100))
        row += 1
with open(work + '/rows.csv', 'w', encoding='utf-8') as f:
    f.write('NAME,ID,CITY,AMOUNT\nZoë,1,Paris,1.50\nÅsa,2,Oslo,2.25\n')
quote = lambda text: urllib.parse.quote(text, safe='')
with open(work + '/append.transform', 'w', encoding='utf-8') as f:
    f.write('''<!DOCTYPE Dartfold>
<root>
    <meta><version value="81"/></meta>
    <inputs>
        <input medium="0" id="0" name="rows" header="1" path="%s" file_type="0" alias="rows" delimiter="1" encoding="UTF-8" pos="0^0"/>
    </inputs>
    <transforms/>
    <outputs>
        <output id="1" single_or_multi="0" name="report" pos="300^0" path="%s" file_type="9" alias="report" line_endings="0" encoding="UTF-8" bom="0" enable_output="2" write_header="1" write_header_first_append_only="1" file_comment=""/>
    </outputs>
    <connections><connection start_id="0" end_id="1"/></connections>
</root>
''' % (quote(work + '/rows.csv'), quote(work + '/target.md')))
EOF

# Two appends into a fresh copy; prints "wall-seconds processor-seconds
# peak-megabytes". On a busy machine the processor time (user and system)
# moves far less than the wall time.
twoAppends() {
    cp "$work/report.md" "$work/target.md"
    local wall=0 cpu=0 peak=0
    for _ in 1 2; do
        local measured
        measured=$(/usr/bin/time -f '%e %U %S %M' "$1" "$work/append.transform" -cli 2>&1 >/dev/null | tail -1)
        read -r seconds user system kb <<<"$measured"
        wall=$(echo "$wall + $seconds" | bc -l)
        cpu=$(echo "$cpu + $user + $system" | bc -l)
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    grep -q 'Åsa' "$work/target.md" || { echo "The rows were not appended by $1" >&2; exit 1; }
    echo "$wall $cpu $((peak / 1024))"
}

median() {
    sort -n | awk '{ values[NR] = $1 } END { print values[int((NR + 1) / 2)] }'
}

: >"$work/this.txt"
: >"$work/other.txt"
for _ in $(seq "$runs"); do
    twoAppends "$program" >>"$work/this.txt"
    twoAppends "$other" >>"$work/other.txt"
done
column() {
    cut -d' ' -f"$2" "$work/$1.txt" | median
}
printf '%-8s %12s %16s %8s\n' program wall-seconds processor-seconds peak-MB
for who in this other; do
    printf '%-8s %12.3f %16.3f %8s\n' "$who" "$(column "$who" 1)" "$(column "$who" 2)" \
        "$(cut -d' ' -f3 "$work/$who.txt" | sort -n | tail -1)"
done
printf 'ratio this/other: %.2f wall, %.2f processor\n' "$(echo "$(column this 1) / $(column other 1)" | bc -l)" \
    "$(echo "$(column this 2) / $(column other 2)" | bc -l)"
