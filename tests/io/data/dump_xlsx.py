"""Prints what openpyxl reads from an .xlsx file, as JSON.

For each sheet in order: its name and cells as [row, column, kind, value,
bold, number format] with 1-based positions, kind one of "number", "text",
"bool", "date", "formula"; dates as ISO text. Also merged ranges, hidden rows
and columns, hyperlinks (cell and target) and column widths.
"""
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
result = []
for sheet in book.worksheets:
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            value = cell.value
            if value is None:
                continue
            if isinstance(value, bool):
                kind = "bool"
            elif isinstance(value, (int, float)):
                kind = "number"
            elif isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                kind = "date"
                value = value.isoformat()
            elif cell.data_type == "f":
                kind = "formula"
            else:
                kind = "text"
            cells.append([cell.row, cell.column, kind, value, bool(cell.font and cell.font.b),
                          cell.number_format])
    result.append({
        "name": sheet.title,
        "cells": cells,
        "merged": [str(r) for r in sheet.merged_cells.ranges],
        "hiddenRows": [i for i, d in sheet.row_dimensions.items() if d.hidden],
        "hiddenColumns": [k for k, d in sheet.column_dimensions.items() if d.hidden],
        "hyperlinks": [[c.coordinate, c.hyperlink.target or "", c.hyperlink.location or ""]
                       for row in sheet.iter_rows() for c in row if c.hyperlink],
        "widths": {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth},
    })
print(json.dumps(result))
