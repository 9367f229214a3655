"""Writes the .xls fixture of the spreadsheet tests with xlwt.

Sheets: "Data" (texts, numbers, booleans, a formula with its result, dates
and times, non-ASCII text) and "Offset" (used range from C3).
"""
import datetime
import sys

import xlwt

book = xlwt.Workbook(encoding="utf-8")
data = book.add_sheet("Data")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
date_time_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
time_style = xlwt.easyxf(num_format_str="hh:mm:ss")
for column, title in enumerate(["Text", "Number", "Bool", "Date", "DateTime", "Time", "Formula", "Unicode"]):
    data.write(0, column, title)
data.write(1, 0, "alpha")
data.write(1, 1, 1234567.25)
data.write(1, 2, True)
data.write(1, 3, datetime.date(2024, 3, 5), date_style)
data.write(1, 4, datetime.datetime(2024, 3, 5, 14, 30, 5), date_time_style)
data.write(1, 5, datetime.time(14, 30), time_style)
data.write(1, 6, xlwt.Formula("B2*2"))
data.write(1, 7, "Grüße 日本")
data.write(2, 0, "beta")
data.write(2, 1, -0.5)
data.write(2, 2, False)
data.write(2, 3, datetime.date(1900, 1, 1), date_style)
data.write(2, 7, "naïve")
data.write(3, 0, "hidden row")
data.row(3).hidden = True

offset = book.add_sheet("Offset")
offset.write(2, 2, "first")
offset.write(3, 3, 7)
book.save(sys.argv[1])
