"""Writes the same small workbook as .xls (xlwt) and .xlsx (openpyxl).

    make_twin_books.py BOOK.xls BOOK.xlsx

Sheet "Vals": numbers, a text, booleans, a formula without a result (neither
library calculates), a date, a date-time with milliseconds, a time, a merged
range, a hidden row (3) and a hidden column (C).
"""
import datetime
import sys

import openpyxl
import openpyxl.cell._writer
import xlwt

# openpyxl writes 16 digits; these files keep every one.
_safe_string = openpyxl.cell._writer.safe_string
openpyxl.cell._writer.safe_string = lambda v: repr(v) if isinstance(v, float) else _safe_string(v)

ROWS = [
    ["name", "amount", "secret", "flag", "when"],
    ["a", 0.30000000000000004, "x", True, datetime.datetime(2024, 3, 5, 14, 30, 5, 250000)],
    ["hidden", 2, "y", False, datetime.datetime(2024, 3, 5)],
    ["b", 12345678901234567.0, "z", True, datetime.time(14, 30, 5)],
]
FORMATS = {datetime.datetime: "yyyy-mm-dd hh:mm:ss.000", datetime.time: "hh:mm:ss"}


def serial(value):
    # xlwt drops the milliseconds of a date-time: the serial keeps them.
    if isinstance(value, datetime.time):
        value = datetime.datetime.combine(datetime.date(1899, 12, 30), value)
    return (value - datetime.datetime(1899, 12, 30)) / datetime.timedelta(days=1)


def write_xls(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Vals")
    styles = {kind: xlwt.easyxf(num_format_str=code) for kind, code in FORMATS.items()}
    for r, row in enumerate(ROWS):
        for c, value in enumerate(row):
            style = styles.get(type(value))
            if style:
                sheet.write(r, c, serial(value), style)
            else:
                sheet.write(r, c, value)
    sheet.write(4, 0, xlwt.Formula("1+1"))
    sheet.write_merge(5, 6, 0, 1, "merged")
    sheet.row(2).hidden = True
    sheet.col(2).hidden = True
    book.save(path)


def write_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Vals"
    for r, row in enumerate(ROWS, start=1):
        for c, value in enumerate(row, start=1):
            cell = sheet.cell(r, c, value)
            if type(value) in FORMATS:
                cell.number_format = FORMATS[type(value)]
    sheet["A5"] = "=1+1"
    sheet["A6"] = "merged"
    sheet.merge_cells("A6:B7")
    sheet.row_dimensions[3].hidden = True
    sheet.column_dimensions["C"].hidden = True
    book.save(path)


write_xls(sys.argv[1])
write_xlsx(sys.argv[2])
