"""Makes the LibreOffice workbook of the kept .xls tests, once.

    python3 make_libreoffice_kept_book.py OUTDIR

Writes a workbook with openpyxl, then has LibreOffice (soffice --headless)
open it and save it as libreoffice_kept.xls: what LibreOffice writes of
notes, charts, images, autofilters, conditional formats, validations, page
setup, panes, zoom, right-to-left sheets, protection with a password and
tab colours, which xlwt cannot write. Sheets Data and Other hold all of
them (Other also a rich text and formulas naming Data), Third plain values.
The tests use the file committed beside this script and never run
LibreOffice.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.worksheet.datavalidation import DataValidation


def tiny_png():
    """A 2 x 2 red and green PNG file."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"\x00\xff\x00\x00\x00\xff\x00" * 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class PngImage(Image):
    """An image from PNG bytes, without the imaging library openpyxl asks for."""

    def __init__(self, data):
        self.ref = data
        self.width = 40
        self.height = 30
        self.format = "png"

    def _data(self):
        return self.ref


def fill_sheet(sheet, name):
    bold = Font(bold=True, color="FF0000FF")
    yellow = PatternFill("solid", fgColor="FFFFFF00")
    sheet.append(["key", "amount", "kind", "when"])
    for cell in sheet[1]:
        cell.font = bold
    for row in range(2, 8):
        sheet.append(["%s %d" % (name, row), row * 1.5, "kind %d" % (row % 3), "=B%d*2" % row])
    sheet["B3"].fill = yellow
    sheet["A2"].comment = Comment("A note on a written cell of %s" % name, "tester")
    sheet["F12"].comment = Comment("A note far from the data of %s" % name, "tester")
    sheet.merge_cells("F1:G1")
    sheet["F1"] = "merged title"
    sheet["A7"].hyperlink = "https://example.com/%s" % name.lower()
    sheet.auto_filter.ref = "A1:C7"
    sheet.conditional_formatting.add("B2:B7", CellIsRule(operator="greaterThan", formula=["5"],
                                                         fill=PatternFill("solid", fgColor="FFFFC7CE")))
    check = DataValidation(type="list", formula1='"kind 0,kind 1,kind 2"', allow_blank=True)
    sheet.add_data_validation(check)
    check.add("C2:C7")
    chart = BarChart()
    chart.title = "Amounts of %s" % name
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_row=7), titles_from_data=True)
    sheet.add_chart(chart, "I2")
    image = PngImage(tiny_png())
    image.anchor = "I20"
    sheet.add_image(image)
    sheet.page_setup.orientation = "landscape"
    sheet.page_margins.left = 1.1
    sheet.page_margins.top = 0.9
    sheet.oddHeader.center.text = "Header of %s" % name
    sheet.oddFooter.right.text = "Footer of %s" % name
    sheet.freeze_panes = "B2"
    sheet.sheet_view.zoomScale = 85
    sheet.sheet_properties.tabColor = "FF00AA00"
    sheet.column_dimensions["A"].width = 18
    sheet.column_dimensions["H"].hidden = True
    sheet.row_dimensions[4].height = 30
    sheet.row_dimensions[10].hidden = True
    sheet.protection.sheet = True
    sheet.protection.password = "secret"


def make(path):
    book = openpyxl.Workbook()
    data = book.active
    data.title = "Data"
    fill_sheet(data, "Data")
    other = book.create_sheet("Other")
    fill_sheet(other, "Other")
    other["A10"] = "RICHTEXT"
    other["B10"] = "=SUM(Data!B2:B7)"
    other.sheet_view.rightToLeft = True
    third = book.create_sheet("Third")
    for row in range(1, 4):
        third.append(["t%d" % row, row])
    book.save(path)
    # A rich text, which openpyxl does not write: one of its texts given runs.
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    for name in parts:
        if name.startswith("xl/worksheets/"):
            parts[name] = parts[name].replace(
                b"<is><t>RICHTEXT</t></is>",
                b'<is><r><rPr><b/><color rgb="FFFF0000"/></rPr><t>Red</t></r>'
                b'<r><t xml:space="preserve"> plain</t></r></is>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, content in parts.items():
            target.writestr(name, content)


def main():
    target = sys.argv[1]
    work = tempfile.mkdtemp()
    profile = "file://" + os.path.join(work, "profile")
    source = os.path.join(work, "libreoffice_kept.xlsx")
    make(source)
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    "xls:MS Excel 97", "--outdir", work, source], check=True)
    shutil.copy(os.path.join(work, "libreoffice_kept.xls"), os.path.join(target, "libreoffice_kept.xls"))
    shutil.rmtree(work)


main()
