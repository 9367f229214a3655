"""Makes the LibreOffice workbooks of the workbook-values tests, once.

    python3 make_libreoffice_books.py OUTDIR

Writes a workbook with openpyxl (formulas without results), then has
LibreOffice (soffice --headless) open it and save it as .xls and .xlsx, which
gives every formula its result: libreoffice_cells.xls/.xlsx in the 1900
calendar and libreoffice_1904.xls/.xlsx in the 1904 one. The tests use the
files committed beside this script and never run LibreOffice.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def make(path, date1904):
    book = openpyxl.Workbook()
    if date1904:
        book.epoch = CALENDAR_MAC_1904
    vals = book.active
    vals.title = "Vals"
    vals.append([1.5, "ab", True, False, 0.30000000000000004])
    vals.append(["=1/0", "=NA()", "=1+1", "=1+2", '="a"&"b"', "=1<2"])
    vals["A3"] = "#N/A"
    vals["B3"] = "#DIV/0!"

    dates = book.create_sheet("Dates")
    cells = [
        (datetime.datetime(2024, 3, 5), "yyyy-mm-dd"),
        (datetime.datetime(2024, 3, 5, 14, 30, 5, 250000), "yyyy-mm-dd hh:mm:ss.000"),
        (datetime.time(14, 30, 5), "h:mm:ss"),
        (45356.5, "yyyy-mm-dd"),
        (1.5, "[h]:mm:ss"),
        (0, "yyyy-mm-dd"),
        (60, "yyyy-mm-dd"),
    ]
    for column, (value, code) in enumerate(cells, start=1):
        cell = dates.cell(1, column, value)
        cell.number_format = code

    links = book.create_sheet("Links")
    links["A1"] = "Site"
    links["A1"].hyperlink = "https://example.com/a"
    links["A2"] = "Mail"
    links["A2"].hyperlink = "mailto:x@example.com"
    links["A3"] = "Inside"
    links["A3"].hyperlink = openpyxl.worksheet.hyperlink.Hyperlink(ref="A3", location="Vals!A1")
    links["B1"] = "merged"
    links.merge_cells("B1:C2")

    hidden = book.create_sheet("Hidden")
    for row in range(1, 4):
        hidden.append(["r%dc%d" % (row, column) for column in range(1, 4)])
    hidden.row_dimensions[2].hidden = True
    hidden.column_dimensions["B"].hidden = True
    book.save(path)


def main():
    target = sys.argv[1]
    work = tempfile.mkdtemp()
    profile = "file://" + os.path.join(work, "profile")
    for name, date1904 in (("libreoffice_cells", False), ("libreoffice_1904", True)):
        source = os.path.join(work, name + ".xlsx")
        make(source, date1904)
        for kind, filter_name in (("xls", "xls:MS Excel 97"), ("xlsx", "xlsx:Calc MS Excel 2007 XML")):
            out = os.path.join(work, kind)
            os.makedirs(out, exist_ok=True)
            subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                            filter_name, "--outdir", out, source], check=True)
            shutil.copy(os.path.join(out, name + "." + kind), os.path.join(target, name + "." + kind))
    shutil.rmtree(work)


main()
