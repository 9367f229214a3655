"""Writes the .xlsx fixture of the spreadsheet tests with openpyxl.

Sheets: "Data" (every kind of value, a hidden row and column, merged cells,
a hyperlink, non-ASCII text), "Empty" (no cells), "Offset" (used range from
C3). openpyxl stores no formula results, so the cached results are put into
the sheet XML afterwards, as a spreadsheet program that calculated them would.
"""
import datetime
import re
import shutil
import sys
import tempfile
import zipfile

import openpyxl

path = sys.argv[1]
book = openpyxl.Workbook()
data = book.active
data.title = "Data"
data.append(["Text", "Number", "Bool", "Date", "DateTime", "Time", "Formula", "Unicode"])
data.append(["alpha", 1234567.25, True, datetime.date(2024, 3, 5), datetime.datetime(2024, 3, 5, 14, 30, 5),
             datetime.time(14, 30), "=B2*2", "Grüße 日本"])
data.append(["beta", -0.5, False, datetime.date(1900, 1, 1), datetime.datetime(2024, 3, 5, 0, 0),
             datetime.time(0, 0, 1), '=A3&"!"', "naïve"])
data.append(["hidden row", 3, None, None, None, None, None, None])
data.append([None, None, None, None, None, None, None, None, "hidden column"])
data["A6"] = "merged"
data.merge_cells("A6:B6")
data["A7"] = "Site"
data["A7"].hyperlink = "https://example.com/"
data["A8"] = "two\r\nlines"
data.row_dimensions[4].hidden = True
data.column_dimensions["I"].hidden = True
data.column_dimensions["A"].width = 20
data["B2"].number_format = "#,##0.00"

book.create_sheet("Empty")
offset = book.create_sheet("Offset")
offset["C3"] = "first"
offset["D4"] = 7
book.save(path)

# Formula results as a calculating program leaves them.
results = {"G2": ("", "2469134.5"), "G3": ("str", "beta!")}
folder = tempfile.mkdtemp()
try:
    copy = folder + "/copy.xlsx"
    shutil.copy(path, copy)
    with zipfile.ZipFile(copy) as source, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            content = source.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                text = content.decode("utf-8")
                for ref, (kind, value) in results.items():
                    pattern = r'<c r="%s"([^>]*)><f>(.*?)</f><v\s*/?>(</v>)?' % ref
                    kind_attribute = ' t="%s"' % kind if kind else ""
                    text = re.sub(pattern, lambda m: '<c r="%s"%s%s><f>%s</f><v>%s</v>' % (
                        ref, re.sub(r' t="\w+"', "", m.group(1)), kind_attribute, m.group(2), value), text)
                content = text.encode("utf-8")
            target.writestr(item, content)
finally:
    shutil.rmtree(folder)
