"""Prints what xlrd reads from an .xls file, as JSON.

For each sheet in order: its name and cells as [row, column, kind, value,
bold] with 1-based positions, kind one of "number", "text", "bool", "date",
"error", "blank"; dates as ISO text. Also merged ranges, hidden rows and
columns and hyperlinks.
"""
import datetime
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}


def iso_date(serial, datemode):
    # xlrd refuses the first two months of 1900, which Excel counts with a
    # leap day that never was.
    if datemode == 0 and serial < 61:
        day = datetime.datetime(1899, 12, 31) + datetime.timedelta(days=serial)
        return day.isoformat()
    return datetime.datetime(*xlrd.xldate_as_tuple(serial, datemode)).isoformat()


result = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = iso_date(value, book.datemode)
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                value = bool(value)
            font = book.font_list[book.xf_list[cell.xf_index].font_index]
            cells.append([r + 1, c + 1, kinds[cell.ctype], value, font.weight >= 700])
    result.append({
        "name": sheet.name,
        "cells": cells,
        "merged": [list(m) for m in sheet.merged_cells],
        "hiddenRows": sorted(r + 1 for r, info in sheet.rowinfo_map.items() if info.hidden),
        "hiddenColumns": sorted(c + 1 for c, info in sheet.colinfo_map.items() if info.hidden),
        "hyperlinks": [[h.frowx + 1, h.fcolx + 1, h.url_or_path or "", h.textmark or ""]
                       for h in sheet.hyperlink_list],
    })
print(json.dumps(result))
