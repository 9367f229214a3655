#!/bin/sh
# Times .xls workbooks written and read by one dartfold binary with "-cli",
# on the documents of bench_xlsworkbooks (see bench/README.md).
#
#   bench/run_xls.sh DARTFOLD FOLDER
#
# Prints, for each step, the seconds taken and the peak memory: a new
# workbook of the CSV; a workbook of six sheets of it made sheet by sheet,
# each kept as the next is added; sheet S3 of the six written again, the
# others kept; sheet S3 read alone; the rows of the last CSV appended to the
# sheet of a copy of the new workbook.
set -e
binary=$1
folder=$(cd "$2" && pwd)
export HOME="$folder/home"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
rm -f "$folder/new.xls" "$folder/kept.xls" "$folder/read.csv" "$folder/append.xls"

run() {
    /usr/bin/time -f "$1: %e s, peak %M KB" "$binary" "$folder/$2.transform" -cli >/dev/null 2>"$folder/time.txt" \
        || { cat "$folder/time.txt"; exit 1; }
    tail -n 1 "$folder/time.txt"
}

run "new workbook" new
for i in 1 2 3 4 5 6; do
    run "sheet S$i added, $((i - 1)) kept" "keep$i"
done
run "sheet S3 written again, five kept" keep3
run "sheet S3 read" read
cp "$folder/new.xls" "$folder/append.xls"
run "rows appended to the new workbook's sheet" append
