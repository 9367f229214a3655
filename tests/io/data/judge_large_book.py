# The sheet "Data" of a large workbook, read quickly as JSON: how many rows
# it holds and the values of its last two rows as text. An .xls is read by
# xlrd; of an .xlsx only the end of the sheet's part is read, its last rows
# found by their numbers and their values as the part holds them (numbers,
# texts written in the cells).
#
#   judge_large_book.py PATH
import json
import re
import sys

path = sys.argv[1]


def text(value):
    return '%.15g' % value if isinstance(value, float) else str(value)


if path.endswith('.xls'):
    import xlrd
    sheet = xlrd.open_workbook(path, on_demand=True).sheet_by_name('Data')
    rows = sheet.nrows
    last = [[text(v) for v in sheet.row_values(r) if v != ''] for r in range(max(rows - 2, 0), rows)]
else:
    import zipfile
    with zipfile.ZipFile(path) as book:
        tail = b''
        with book.open('xl/worksheets/sheet1.xml') as part:
            while True:
                chunk = part.read(1 << 20)
                if not chunk:
                    break
                tail = (tail + chunk)[-(1 << 18):]
    found = re.findall(rb'<row [^>]*?r="(\d+)"[^>]*>(.*?)</row>', tail, re.S)
    rows = int(found[-1][0]) if found else 0
    last = [[v.decode() for v in re.findall(rb'<(?:t|v)(?: [^>]*)?>([^<]*)</(?:t|v)>', cells)]
            for _, cells in found[-2:]]
print(json.dumps({'rows': rows, 'last': last}))
