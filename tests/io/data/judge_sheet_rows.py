# A sheet's rows as openpyxl (.xlsx) or xlrd (.xls) read them, as JSON: its
# values as text (numbers as %g) without the empty ones at the end of a row
# or of the sheet, its merged ranges, and which of its first 12 rows are
# hidden or higher than 20 points.
#
#   judge_sheet_rows.py PATH SHEET
import json
import sys

path, name = sys.argv[1], sys.argv[2]


def text(value):
    if value is None or value == '':
        return ''
    return '%g' % value if isinstance(value, (int, float)) and not isinstance(value, bool) else str(value)


if path.endswith('.xls'):
    import xlrd
    sheet = xlrd.open_workbook(path, formatting_info=True).sheet_by_name(name)
    rows = [[text(v) for v in sheet.row_values(r)] for r in range(sheet.nrows)]
    merged = ['%s%d:%s%d' % (xlrd.colname(c1), r1 + 1, xlrd.colname(c2 - 1), r2)
              for r1, r2, c1, c2 in sheet.merged_cells]
    info = sheet.rowinfo_map
    hidden = [r + 1 for r in range(12) if r in info and info[r].hidden]
    tall = [r + 1 for r in range(12) if r in info and info[r].height_mismatch and info[r].height > 400]
else:
    import openpyxl
    sheet = openpyxl.load_workbook(path)[name]
    rows = [[text(c.value) for c in r] for r in sheet.iter_rows()]
    merged = [str(m) for m in sheet.merged_cells.ranges]
    hidden = [r for r in range(1, 13) if sheet.row_dimensions[r].hidden]
    tall = [r for r in range(1, 13) if (sheet.row_dimensions[r].height or 0) > 20]
rows = [r[:max([i + 1 for i, v in enumerate(r) if v] or [0])] for r in rows]
while rows and not rows[-1]:
    rows.pop()
print(json.dumps({'rows': rows, 'merged': sorted(merged), 'hidden': hidden, 'tall': tall}))
