"""Makes a workbook that holds what templates and reports hold besides
cells: a chart sheet, an embedded chart, defined names, a table, an external
link, an array formula, comments, data validation, conditional formatting,
an auto-filter, frozen panes, protection, a tab colour, print set-up,
headers and footers, zoom, a very hidden sheet, rich text, a calculation
chain and, as .xlsm, a macro project. openpyxl makes the workbook; what it cannot make is added to
its package afterwards.

With "prefixed", the workbook, styles and sheet parts name their elements
with a prefix ("x:sheetData"), as some producers write them.

usage: make_kept_workbook.py path.xlsx|path.xlsm [prefixed]
"""
import re
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table

path = sys.argv[1]
book = openpyxl.Workbook()
keep = book.active
keep.title = "Keep"
for row in range(1, 6):
    keep.cell(row, 1, "item%d" % row)
    keep.cell(row, 2, row - 2 if row > 2 else row)
keep["B1"].font = Font(bold=True, color="FF0000")
keep["A1"].fill = PatternFill("solid", fgColor="FFFF00")
keep["C1"] = "=SUM(B1:B5*2)"
keep.formula_attributes["C1"] = {"t": "array", "ref": "C1"}
keep["D1"] = "=SUM(Total)"
keep["D2"] = "=SUM(Sales[value])"
keep["D3"] = "=[1]Sheet1!A1"
keep["E1"] = "rich"
keep["A1"].comment = Comment("a note", "someone")
validation = DataValidation(type="list", formula1='"yes,no"', allow_blank=True)
keep.add_data_validation(validation)
validation.add("F1:F5")
keep.conditional_formatting.add("B1:B5", CellIsRule(operator="greaterThan", formula=["2"],
                                                     fill=PatternFill("solid", fgColor="00FF00")))
keep.auto_filter.ref = "A1:B5"
keep.freeze_panes = "B2"
keep.protection.sheet = True
keep.protection.password = "secret"
keep.sheet_properties.tabColor = "1072BA"
keep.page_setup.orientation = "landscape"
keep.print_title_rows = "1:1"
keep.print_area = "A1:F5"
keep.oddHeader.center.text = "Report"
keep.oddFooter.right.text = "Page &P"
keep.sheet_view.zoomScale = 85
keep.merge_cells("G1:H2")
keep["G4"] = "link"
keep["G4"].hyperlink = "https://example.com/"
keep.column_dimensions["A"].width = 21
keep.row_dimensions[3].height = 30

data = book.create_sheet("Data")
data.append(["name", "value"])
for name, value in (("a", 1), ("b", 2), ("c", 3)):
    data.append([name, value])
data.add_table(Table(displayName="Sales", ref="A1:B4"))
chart = BarChart()
chart.add_data(Reference(data, min_col=2, min_row=1, max_row=4), titles_from_data=True)
data.add_chart(chart, "D2")

out = book.create_sheet("Out")
out["A1"] = "old"
out["B3"] = 42
out.merge_cells("A1:B2")
out.column_dimensions["A"].width = 30

hidden = book.create_sheet("Secret")
hidden["A1"] = "hush"
hidden.sheet_state = "veryHidden"

sheet_chart = book.create_chartsheet("Chart1")
pie = BarChart()
pie.add_data(Reference(data, min_col=2, min_row=1, max_row=4), titles_from_data=True)
sheet_chart.add_chart(pie)

book.defined_names.append(DefinedName("Total", attr_text="Keep!$B$1:$B$5"))
book.save(path)

# What openpyxl cannot make: rich text runs, an external link, a macro project.
with zipfile.ZipFile(path) as source:
    parts = {name: source.read(name) for name in source.namelist()}
runs = "<r><rPr><b/></rPr><t>ri</t></r><r><rPr><i/></rPr><t>ch</t></r>"
if "xl/sharedStrings.xml" in parts:
    strings = parts["xl/sharedStrings.xml"].decode().replace("<si><t>rich</t></si>", "<si>%s</si>" % runs)
    parts["xl/sharedStrings.xml"] = strings.encode()
else:
    sheet = parts["xl/worksheets/sheet1.xml"].decode().replace("<is><t>rich</t></is>", "<is>%s</is>" % runs)
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
parts["xl/externalLinks/externalLink1.xml"] = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<externalLink xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<externalBook r:id="rId1"><sheetNames><sheetName val="Sheet1"/></sheetNames>'
    '<sheetDataSet><sheetData sheetId="0"><row r="1"><cell r="A1"><v>5</v></cell></row></sheetData>'
    '</sheetDataSet></externalBook></externalLink>').encode()
parts["xl/externalLinks/_rels/externalLink1.xml.rels"] = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'externalLinkPath" Target="other.xlsx" TargetMode="External"/></Relationships>').encode()
types = parts["[Content_Types].xml"].decode()
types = types.replace("</Types>", '<Override PartName="/xl/externalLinks/externalLink1.xml" ContentType="'
                      'application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/></Types>')
relationships = parts["xl/_rels/workbook.xml.rels"].decode()
relationships = relationships.replace(
    "</Relationships>", '<Relationship Id="rIdExt1" Type="http://schemas.openxmlformats.org/officeDocument/'
    '2006/relationships/externalLink" Target="externalLinks/externalLink1.xml"/></Relationships>')
workbook = parts["xl/workbook.xml"].decode()
workbook = re.sub(r"(</(\w+:)?sheets>)", r'\1<externalReferences><externalReference xmlns:r="http://schemas.'
                  r'openxmlformats.org/officeDocument/2006/relationships" r:id="rIdExt1"/></externalReferences>',
                  workbook, count=1)
if path.endswith(".xlsm"):
    parts["xl/vbaProject.bin"] = bytes(range(256)) * 8
    types = types.replace("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                          "application/vnd.ms-excel.sheet.macroEnabled.main+xml")
    types = types.replace("<Default ", '<Default Extension="bin" ContentType="application/'
                          'vnd.ms-office.vbaProject"/><Default ', 1)
    relationships = relationships.replace(
        "</Relationships>", '<Relationship Id="rIdVba1" Type="http://schemas.microsoft.com/office/2006/'
        'relationships/vbaProject" Target="vbaProject.bin"/></Relationships>')
# Excel's chain of calculation, which names the cells that hold formulas.
parts["xl/calcChain.xml"] = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    '<c r="C1" i="1" a="1"/><c r="D1"/><c r="D2"/><c r="D3"/></calcChain>').encode()
types = types.replace("</Types>", '<Override PartName="/xl/calcChain.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
relationships = relationships.replace(
    "</Relationships>", '<Relationship Id="rIdCalc1" Type="http://schemas.openxmlformats.org/officeDocument/'
    '2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
parts["[Content_Types].xml"] = types.encode()
parts["xl/_rels/workbook.xml.rels"] = relationships.encode()
parts["xl/workbook.xml"] = workbook.encode()
if sys.argv[2:] == ["prefixed"]:
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    for name in parts:
        if name == "xl/workbook.xml" or name == "xl/styles.xml" or name.startswith("xl/worksheets/sheet"):
            text = re.sub(r"<(/?)([A-Za-z]\w*)([\s/>])", r"<\1x:\2\3", parts[name].decode())
            parts[name] = text.replace(main, main.replace("xmlns=", "xmlns:x="), 1).encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
    for name, data in parts.items():
        target.writestr(name, data)
