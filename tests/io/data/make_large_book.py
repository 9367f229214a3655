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

import zipfile
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
package = 'http://schemas.openxmlformats.org/package/2006/relationships'
office = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
content = 'application/vnd.openxmlformats-officedocument.spreadsheetml'
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml',
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="%s.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%s.worksheet+xml"/>'
               '<Override PartName="/xl/sharedStrings.xml" ContentType="%s.sharedStrings+xml"/>'
               '</Types>' % (content, content, content))
    z.writestr('_rels/.rels', '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" '
                              'Target="xl/workbook.xml"/></Relationships>' % (package, office))
    z.writestr('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Data" sheetId="1" '
                                  'r:id="r1"/></sheets></workbook>' % (main, office))
    z.writestr('xl/_rels/workbook.xml.rels',
               '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
               '<Relationship Id="r2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>'
               % (package, office, office))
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
