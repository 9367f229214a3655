"""Counts the rows that one file per value wrote to each target against a
group-by of the input's values by the target each names, as a person reads
the values: macros expanded, a workbook's sheet "Dartfold" where a value
names none, sheet names in any letter case one sheet (as in Excel), a text
file's bracketed part no sheet at all.

    multifile_targets.py INPUT MACROS RUN [RUN ...]

INPUT is the CSV the program read; MACROS a JSON object of macro and text;
each RUN is KIND:COLUMN:FOLDER, with KIND csv, json, xml, xlsx or xls, the
column of the values, and the folder the values are relative to. Every file
under FOLDER's folders whose name begins with "out" is counted. Prints a
JSON list, one entry per run: {"expected": {target: rows}, "actual":
{target: rows}}.
"""
import csv
import json
import os
import sys

EXCEL = ('xlsx', 'xls')


def target(kind, folder, value, macros):
    value = value.strip()
    sheet = ''
    if value.endswith(']') and '[' in value:
        value, sheet = value[:value.rindex('[')], value[value.rindex('[') + 1:-1].strip()
    for macro, text in macros.items():
        value = value.replace(macro, text)
        sheet = sheet.replace(macro, text)
    path = os.path.normpath(os.path.join(folder, value))
    if kind in EXCEL:
        return '%s[%s]' % (path, (sheet or 'Dartfold').casefold())
    return path


def counted(kind, path):
    if kind == 'csv':
        with open(path, newline='', encoding='utf-8-sig') as f:
            return {path: len(list(csv.reader(f))) - 1}
    if kind == 'json':
        with open(path, encoding='utf-8-sig') as f:
            return {path: len(json.load(f))}
    if kind == 'xml':
        from lxml import etree
        return {path: len(etree.parse(path).getroot())}
    if kind == 'xlsx':
        import openpyxl
        book = openpyxl.load_workbook(path)
        return {'%s[%s]' % (path, sheet.title.casefold()): sheet.max_row - 1 for sheet in book.worksheets}
    import xlrd
    book = xlrd.open_workbook(path)
    return {'%s[%s]' % (path, sheet.name.casefold()): sheet.nrows - 1 for sheet in book.sheets()}


def judge(rows, macros, run):
    kind, column, folder = run.split(':', 2)
    expected = {}
    for row in rows:
        key = target(kind, folder, row[column], macros)
        expected[key] = expected.get(key, 0) + 1
    actual = {}
    for name in sorted(os.listdir(folder)):
        if not name.startswith('out') or not os.path.isdir(os.path.join(folder, name)):
            continue
        for file in sorted(os.listdir(os.path.join(folder, name))):
            if file.endswith('.' + kind):
                actual.update(counted(kind, os.path.join(folder, name, file)))
    return {'expected': expected, 'actual': actual}


if __name__ == '__main__':
    with open(sys.argv[1], newline='', encoding='utf-8') as f:
        table = list(csv.DictReader(f))
    substitutions = json.loads(sys.argv[2])
    sys.stdout.write(json.dumps([judge(table, substitutions, run) for run in sys.argv[3:]]))
