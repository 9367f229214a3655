# A workbook of one sheet "Data" of many rows, quick to make: a header of
# c0, c1, ... and rows of numbers and texts in turn, every text its own.
# An .xlsx is written as its parts (the texts in the shared strings), an
# .xls by xlwt (at most 65,535 rows below the header).
#
#   make_large_book.py PATH ROWS COLUMNS
import sys

path, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])


def value(r, c):
    return 't%d' % (r * columns + c) if c % 2 else r * columns + c + 0.5


if path.endswith('.xls'):
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet('Data')
    for c in range(columns):
        sheet.write(0, c, 'c%d' % c)
    for r in range(rows):
        row = sheet.row(r + 1)
        for c in range(columns):
            v = value(r, c)
            if isinstance(v, str):
                row.set_cell_text(c, v)
            else:
                row.set_cell_number(c, v)
    book.save(path)
    sys.exit(0)

import os
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xlsx_package import MAIN as main, write_package  # noqa: E402

with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    write_package(z)
    texts = ['c%d' % c for c in range(columns)]
    with z.open('xl/worksheets/sheet1.xml', 'w') as part:
        part.write(('<worksheet xmlns="%s"><sheetData><row r="1">' % main).encode())
        part.write(''.join('<c t="s"><v>%d</v></c>' % c for c in range(columns)).encode() + b'</row>')
        for r in range(rows):
            cells = []
            for c in range(columns):
                v = value(r, c)
                if isinstance(v, str):
                    cells.append('<c t="s"><v>%d</v></c>' % len(texts))
                    texts.append(v)
                else:
                    cells.append('<c><v>%s</v></c>' % v)
            part.write(('<row r="%d">%s</row>' % (r + 2, ''.join(cells))).encode())
        part.write(b'</sheetData></worksheet>')
    with z.open('xl/sharedStrings.xml', 'w') as part:
        part.write(('<sst xmlns="%s" count="%d" uniqueCount="%d">' % (main, len(texts), len(texts))).encode())
        for i in range(0, len(texts), 10000):
            part.write(''.join('<si><t>%s</t></si>' % t for t in texts[i:i + 10000]).encode())
        part.write(b'</sst>')
