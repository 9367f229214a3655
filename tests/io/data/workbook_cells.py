"""Reads every cell of a workbook independently of Dartfold and prints JSON.

workbook_cells.py BOOK: for each sheet, its name, its cells as
[row, column, kind, value] (1-based), kinds "number", "text", "bool",
"error", "date" (as xlrd or openpyxl gives them: serials become ISO text
with microseconds) and "formula" (.xlsx only) with the formula text, its cached
value and that value's type; numbers as repr() so that every digit shows. Also the date
system, merged ranges and hyperlinks.
"""
import datetime
import json
import sys


def number(value):
    return repr(float(value))


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
             xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error"}
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype not in kinds:
                    continue
                value = cell.value
                if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                    value = number(value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = bool(value)
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code[value]
                cells.append([r + 1, c + 1, kinds[cell.ctype], value])
        sheets.append({
            "name": sheet.name,
            "cells": cells,
            "merged": sorted([r1 + 1, r2, c1 + 1, c2] for r1, r2, c1, c2 in sheet.merged_cells),
            "hyperlinks": sorted([h.frowx + 1, h.fcolx + 1, (h.url_or_path or "") + ("#" + h.textmark if h.textmark else "")]
                                 for h in sheet.hyperlink_list),
        })
    return {"date1904": book.datemode == 1, "sheets": sheets}


def read_xlsx(path):
    import openpyxl
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    sheets = []
    for sheet in formulas.worksheets:
        cached = values[sheet.title]
        cells = []
        for row in sheet.iter_rows():
            for cell in row:
                value = cell.value
                if value is None:
                    continue
                result = cached.cell(cell.row, cell.column)
                if cell.data_type == "f":
                    kind = "formula"
                    value = [value, number(result.value) if isinstance(result.value, (int, float))
                             and not isinstance(result.value, bool) else result.value, result.data_type]
                elif isinstance(value, bool):
                    kind = "bool"
                elif isinstance(value, (int, float)):
                    kind = "number"
                    value = number(value)
                elif isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
                    kind = "date"
                    value = value.isoformat() if not isinstance(value, datetime.timedelta) else str(value)
                elif cell.data_type == "e":
                    kind = "error"
                else:
                    kind = "text"
                cells.append([cell.row, cell.column, kind, value])
        sheets.append({
            "name": sheet.title,
            "cells": cells,
            "merged": sorted([r.min_row, r.max_row, r.min_col, r.max_col] for r in sheet.merged_cells.ranges),
            "hyperlinks": sorted([c.row, c.column, (c.hyperlink.target or "") + ("#" + c.hyperlink.location if c.hyperlink.location else "")]
                                 for row in sheet.iter_rows() for c in row if c.hyperlink),
        })
    return {"date1904": formulas.epoch == datetime.datetime(1904, 1, 1), "sheets": sheets}


path = sys.argv[1]
print(json.dumps(read_xls(path) if path.lower().endswith(".xls") else read_xlsx(path)))
