# A workbook of one sheet, made by openpyxl (.xlsx) or xlwt (.xls), whose
# rows an append or a batch's clearing meets.
#
#   make_rows_book.py PATH KIND
#
#   plain     sheet "Out": five rows, a header and Old1 to Old4
#   OUT       the same in a sheet named "OUT"
#   merges    the five rows under the merged ranges A3:B4 and D1:E2
#   settings  the five rows, rows 2 and 4 hidden and row 3 40 points high,
#             and below them rows 7 to 9 that hold only settings: hidden,
#             30 points high
#   below     three rows, then rows 4 to 8 that hold only settings (4, 6
#             and 8 hidden, 5 and 7 30 points high) and, in an .xlsx, the
#             merged range A5:B6 over two of them
import sys

path, kind = sys.argv[1], sys.argv[2]
rows = [['name', 'qty']] + [['Old%d' % i, i] for i in range(1, 3 if kind == 'below' else 5)]
name = 'OUT' if kind == 'OUT' else 'Out'
merges = []  # first row, last row, first column, last column; 0-based
settings = {}  # 0-based row: (hidden, height in points or None)
if kind == 'merges':
    merges = [(2, 3, 0, 1), (0, 1, 3, 4)]
elif kind == 'settings':
    settings = {1: (True, None), 2: (False, 40), 3: (True, None), 6: (True, 30), 7: (True, 30), 8: (True, 30)}
elif kind == 'below':
    settings = {3: (True, None), 4: (False, 30), 5: (True, None), 6: (False, 30), 7: (True, None)}
    if path.endswith('.xlsx'):
        merges = [(4, 5, 0, 1)]

if path.endswith('.xlsx'):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = name
    for row in rows:
        sheet.append(row)
    for r1, r2, c1, c2 in merges:
        sheet.merge_cells(start_row=r1 + 1, end_row=r2 + 1, start_column=c1 + 1, end_column=c2 + 1)
    for r, (hidden, height) in settings.items():
        sheet.row_dimensions[r + 1].hidden = hidden
        sheet.row_dimensions[r + 1].height = height
else:
    import xlwt
    book = xlwt.Workbook()
    # A merged range is written over blank cells first, the values after.
    sheet = book.add_sheet(name, cell_overwrite_ok=True)
    for r1, r2, c1, c2 in merges:
        sheet.merge(r1, r2, c1, c2)
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    for r, (hidden, height) in settings.items():
        sheet.row(r).hidden = hidden
        if height:
            sheet.row(r).height_mismatch = True
            sheet.row(r).height = height * 20
book.save(path)
