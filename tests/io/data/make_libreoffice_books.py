"""Makes the LibreOffice workbooks of the workbook-values tests, once.

    python3 make_libreoffice_books.py OUTDIR

Writes a workbook with openpyxl (formulas without results), then has
LibreOffice (soffice --headless) open it and save it as .xls and .xlsx, which
gives every formula its result: libreoffice_cells.xls/.xlsx in the 1900
calendar and libreoffice_1904.xls/.xlsx in the 1904 one. Also writes a
LibreOffice document of durations (office:time-value="PT36H30M00S" in cells
styled as elapsed time) and a date before 1900, and has LibreOffice save it
as libreoffice_durations.xls/.xlsx. The tests use the files committed beside
this script and never run LibreOffice.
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


DURATIONS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:time-style style:name="N1" number:truncate-on-overflow="false"><number:hours number:style="long"/>
<number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text>
<number:seconds number:style="long"/></number:time-style>
<number:time-style style:name="N2" number:truncate-on-overflow="false"><number:minutes number:style="long"/>
<number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
<number:date-style style:name="N3"><number:year number:style="long"/><number:text>-</number:text>
<number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Durations">
<table:table-row>
<table:table-cell table:style-name="ce1" office:value-type="time" office:time-value="PT36H30M00S"/>
<table:table-cell table:style-name="ce1" office:value-type="time" office:time-value="PT2H05M07S"/>
<table:table-cell table:style-name="ce3" office:value-type="date" office:date-value="1850-01-01"/>
<table:table-cell table:style-name="ce1" office:value-type="time" office:time-value="-PT1H30M00S"/>
</table:table-row>
<table:table-row>
<table:table-cell table:style-name="ce2" office:value-type="time" office:time-value="PT0H42M17S"/>
<table:table-cell table:style-name="ce3" office:value-type="date" office:date-value="2024-03-05"/>
</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
"""


def convert(source, target, work, profile):
    name = os.path.splitext(os.path.basename(source))[0]
    for kind, filter_name in (("xls", "xls:MS Excel 97"), ("xlsx", "xlsx:Calc MS Excel 2007 XML")):
        out = os.path.join(work, kind)
        os.makedirs(out, exist_ok=True)
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        filter_name, "--outdir", out, source], check=True)
        shutil.copy(os.path.join(out, name + "." + kind), os.path.join(target, name + "." + kind))


def main():
    target = sys.argv[1]
    work = tempfile.mkdtemp()
    profile = "file://" + os.path.join(work, "profile")
    for name, date1904 in (("libreoffice_cells", False), ("libreoffice_1904", True)):
        source = os.path.join(work, name + ".xlsx")
        make(source, date1904)
        convert(source, target, work, profile)
    durations = os.path.join(work, "libreoffice_durations.fods")
    with open(durations, "w") as document:
        document.write(DURATIONS)
    convert(durations, target, work, profile)
    shutil.rmtree(work)


main()
