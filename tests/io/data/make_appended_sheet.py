"""Makes a workbook whose sheet "Out" holds what an append must keep as it
stands: rich text, an array formula, a shared formula, a comment, a link,
a merged range, a hidden row, a styled cell, validation, conditional
formatting and a table. openpyxl makes the workbook; the rich text runs and
the shared formula are written into its sheet part afterwards.

With "settings", the sheet also holds row elements below its cells that
carry only settings (a hidden row, a row height), as some programs write.

usage: make_appended_sheet.py path.xlsx [settings]
"""
import re
import sys
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table

path = sys.argv[1]
book = openpyxl.Workbook()
out = book.active
out.title = "Out"
out.append(["x", "y", "twice", "rich"])
for value in (1, 2, 3):
    out.append([value, value * 10])
out["C2"] = "=A2:A4*2"
out.formula_attributes["C2"] = {"t": "array", "ref": "C2:C4"}
out["D2"] = "Red plain"
out["E2"] = "=A2+1"
out["E3"] = "=A3+1"
out["A1"].comment = Comment("a note", "someone")
out["B1"].font = Font(bold=True, color="FF0000")
out["B1"].fill = PatternFill("solid", fgColor="FFFF00")
out["D3"] = "link"
out["D3"].hyperlink = "https://example.com/"
out.merge_cells("F1:G2")
out.row_dimensions[3].hidden = True
out.column_dimensions["A"].width = 25
validation = DataValidation(type="list", formula1='"yes,no"', allow_blank=True)
out.add_data_validation(validation)
validation.add("H1:H4")
out.conditional_formatting.add("B2:B4", CellIsRule(operator="greaterThan", formula=["15"],
                                                   fill=PatternFill("solid", fgColor="00FF00")))
other = book.create_sheet("Other")
other["A1"] = "stays"
other.add_table(Table(displayName="Kept", ref="A1:A2"))
other["A2"] = 5
book.save(path)

with zipfile.ZipFile(path) as source:
    parts = {name: source.read(name) for name in source.namelist()}
name = "xl/worksheets/sheet1.xml"
sheet = parts[name].decode()
runs = '<is><r><rPr><b/></rPr><t>Red</t></r><r><t xml:space="preserve"> plain</t></r></is>'
sheet = re.sub(r'<c r="D2"([^>]*)t="\w+"([^>]*)>.*?</c>', r'<c r="D2"\1t="inlineStr"\2>%s</c>' % runs, sheet, count=1)
sheet = re.sub(r'<c r="E2"([^>]*)><f>A2\+1</f>', r'<c r="E2"\1><f t="shared" ref="E2:E3" si="0">A2+1</f>', sheet)
sheet = re.sub(r'<c r="E3"([^>]*)><f>A3\+1</f>', r'<c r="E3"\1><f t="shared" si="0"/>', sheet)
if sys.argv[2:] == ["settings"]:
    sheet = sheet.replace("</sheetData>", '<row r="6" hidden="1"/><row r="9" ht="40" customHeight="1"/>'
                          '<row r="12" spans="1:3"/></sheetData>')
parts[name] = sheet.encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
    for name, data in parts.items():
        target.writestr(name, data)
