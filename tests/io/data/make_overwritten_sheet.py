"""Makes a workbook whose sheet "Out" holds one structure that lies on its
cells, for a write over that sheet: tables (on a data row, at A1, with a
totals row, two side by side, one at A1 beside one on a data row, one
whose formulas elsewhere name its columns, one with slicers), an
autofilter with criteria and a sort, or beside a table, hidden and
zero-width columns, row and column groups, merged ranges beside, below and
over the cells, or a merged range with a note below the cells. openpyxl makes the workbook (xlwt the .xls one, of
hidden columns alone); what it cannot make (the slicers) is added to its
package afterwards. The pivot tables come from
LibreOffice: pivot_one.xlsx and pivot_shared.xlsx in this folder.

usage: make_overwritten_sheet.py path.xlsx|path.xls case
"""
import io
import re
import shutil
import sys
import zipfile
from pathlib import Path

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font
from openpyxl.worksheet.filters import FilterColumn, Filters, SortCondition, SortState
from openpyxl.worksheet.table import Table, TableColumn

path, case = sys.argv[1:3]
here = Path(__file__).resolve().parent
if path.endswith(".xls"):
    # The same columns in an .xls made by xlwt: B hidden, C of no width, E hidden.
    import xlwt
    book = xlwt.Workbook()
    out = book.add_sheet("Out")
    if case != "hidden columns":
        sys.exit("unknown .xls case: " + case)
    for c, name in enumerate("abcde"):
        out.write(0, c, name)
        out.write(1, c, name + "1")
    out.col(1).hidden = True
    out.col(2).width = 0
    out.col(4).hidden = True
    book.add_sheet("Other").write(0, 0, "stays")
    book.save(path)
    sys.exit(0)
if case in ("pivot", "pivot with a shared cache"):
    shutil.copy(here / ("pivot_one.xlsx" if case == "pivot" else "pivot_shared.xlsx"), path)
    sys.exit(0)

book = openpyxl.Workbook()
out = book.active
out.title = "Out"


def fill(sheet, ref, header):
    """Texts over the range, its first row the header given."""
    rows = list(sheet[ref])
    for c, cell in enumerate(rows[0]):
        cell.value = header[c]
    for r, row in enumerate(rows[1:], start=1):
        for c, cell in enumerate(row):
            cell.value = "%s%d" % (header[c], r)


def table(sheet, name, ref, header, **options):
    fill(sheet, ref, header)
    sheet.add_table(Table(displayName=name, ref=ref, **options))


if case == "table on a data row":
    table(out, "Sales", "B3:D6", ["h2", "h3", "h4"])
elif case == "table at A1":
    table(out, "Sales", "A1:B3", ["a", "b"])
elif case == "table with a totals row":
    fill(out, "A1:B4", ["a", "b"])
    out["B5"] = "=SUBTOTAL(103,Sales[b])"
    columns = [TableColumn(id=1, name="a", totalsRowLabel="Total"),
               TableColumn(id=2, name="b", totalsRowFunction="count")]
    out.add_table(Table(displayName="Sales", ref="A1:B5", totalsRowCount=1, tableColumns=columns))
elif case == "tables side by side":
    table(out, "Left", "A1:A3", ["a"])
    table(out, "Right", "C1:C5", ["c"])
elif case == "a table beside one removed":
    # Following the header, Top would reach over EjLow, which the write
    # removes: it sits on a data row.
    table(out, "Top", "A1:B3", ["a", "b"])
    table(out, "EjLow", "B5:C7", ["h2", "h3"])
elif case == "autofilter beside a table":
    table(out, "TopT", "A1:B3", ["a", "b"])
    fill(out, "A5:B6", ["k", "v"])
    out.auto_filter.ref = "A5:B6"
elif case == "formulas naming a column that begins with #":
    table(out, "Sales", "A1:B4", ["Region", "#Qty"])
    book.create_sheet("Sums")["A1"] = "=SUM(Sales['#Qty])"
elif case == "merged ranges":
    # Two away from the written cells, one over them.
    out["F1"] = "beside"
    out.merge_cells("F1:G2")
    out["A20"] = "below"
    out.merge_cells("A20:B21")
    out["B3"] = "over"
    out.merge_cells("B3:C4")
elif case == "line breaks in the header":
    table(out, "Sales", "A1:C3", ["a", "b", "c"])
elif case == "formulas naming the columns":
    table(out, "Sales", "A1:C4", ["Region", "Units", "Price"])
    sums = book.create_sheet("Sums")
    sums["A1"] = "=SUM(Sales[Units])"
    sums["B1"] = '=COUNTIF(Sales[[#Data],[Price]],">1")'
elif case == "slicers":
    table(out, "Sales", "A3:C6", ["Region", "Units", "Price"])
    book.create_sheet("Board")["A1"] = "board"
elif case == "autofilter":
    fill(out, "A3:C10", ["k", "v", "w"])
    out["A5"] = "keep"
    out.auto_filter.ref = "A3:C10"
    out.auto_filter.filterColumn.append(FilterColumn(colId=0, filters=Filters(filter=["keep"])))
    out.auto_filter.sortState = SortState(ref="A4:C10", sortCondition=[SortCondition(ref="B4:B10", descending=True)])
    for row in range(4, 11):
        out.row_dimensions[row].hidden = row != 5
    out.sheet_properties.filterMode = True
elif case == "hidden columns":
    fill(out, "A1:E2", ["a", "b", "c", "d", "e"])
    out.column_dimensions["B"].hidden = True
    out.column_dimensions["C"].width = 0
    out.column_dimensions["E"].hidden = True
elif case == "groups":
    fill(out, "A1:C2", ["a", "b", "c"])
    out.row_dimensions.group(12, 14, outline_level=1, hidden=True)
    out.row_dimensions[15].collapsed = True
    out.row_dimensions[3].outlineLevel = 1
    out.column_dimensions.group("F", "G", outline_level=1, hidden=True)
    out.column_dimensions["H"].font = Font(bold=True)
elif case == "a merged range below the cells":
    out["A1"] = "x"
    out["B1"] = "y"
    out["A2"] = "old"
    out["A3"] = "note"
    out["A3"].comment = Comment("a note on a merged range", "someone")
    out.merge_cells("A3:B6")
else:
    sys.exit("unknown case: " + case)
book.create_sheet("Other")["A1"] = "stays"
data = io.BytesIO()
book.save(data)

# What openpyxl does not write: a column of no width (it leaves out a width
# of 0), and one with a style and the default width, as Excel writes it.
patches = {
    "hidden columns": (b'<col hidden="1" width="13" customWidth="1" min="5" max="5"/>',
                       b'<col min="3" max="3" width="0" customWidth="1"/>'
                       b'<col hidden="1" width="13" customWidth="1" min="5" max="5"/>'),
    "groups": (b'<col width="13" customWidth="1" style="1" min="8" max="8"/>',
               b'<col min="8" max="8" width="9.140625" style="1"/>'),
}
if case in patches:
    old, new = patches[case]
    with zipfile.ZipFile(data) as source, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name in source.namelist():
            content = source.read(name)
            if name == "xl/worksheets/sheet1.xml":
                assert old in content
                content = content.replace(old, new)
            target.writestr(name, content)
    sys.exit(0)
if case != "slicers":
    Path(path).write_bytes(data.getvalue())
    sys.exit(0)

# Two slicers of the table: one on its own sheet, one on another.
X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
X15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
SLICER_REL = "http://schemas.microsoft.com/office/2007/relationships/slicer"
CACHE_REL = "http://schemas.microsoft.com/office/2007/relationships/slicerCache"
DRAWING_REL = REL + "/drawing"
source = zipfile.ZipFile(data)
parts = {name: source.read(name) for name in source.namelist()}


def anchor(name, row):
    return (
        '<xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff>'
        '<xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff>'
        '<xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><mc:AlternateContent><mc:Choice Requires="sle15">'
        '<xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvGraphicFramePr/>'
        '</xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic>'
        '<a:graphicData uri="http://schemas.microsoft.com/office/drawing/2010/slicer"><sle:slicer name="%s"/>'
        '</a:graphicData></a:graphic></xdr:graphicFrame></mc:Choice><mc:Fallback><xdr:sp macro="" textlink="">'
        '<xdr:nvSpPr><xdr:cNvPr id="0" name=""/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/><xdr:txBody><a:bodyPr/>'
        '<a:p><a:r><a:t>This shape represents a table slicer.</a:t></a:r></a:p></xdr:txBody></xdr:sp></mc:Fallback>'
        '</mc:AlternateContent><xdr:clientData/></xdr:twoCellAnchor>' % (row, row + 8, row + 2, name, name))


def drawing(names):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
            'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
            'xmlns:sle15="http://schemas.microsoft.com/office/drawing/2012/slicer" '
            'xmlns:sle="http://schemas.microsoft.com/office/drawing/2010/slicer">'
            + "".join(anchor(name, 1 + 10 * i) for i, name in enumerate(names)) + "</xdr:wsDr>")


def slicers(items):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<slicers xmlns="%s" '
            'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">' % X14
            + "".join('<slicer name="%s" cache="Slicer_%s" caption="%s" rowHeight="241300"/>' % (n, c, n)
                      for n, c in items) + "</slicers>")


def cache(column, table_column):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<slicerCacheDefinition xmlns="%s" '
            'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:x="%s" '
            'name="Slicer_%s" sourceName="%s"><extLst><x:ext uri="{2F2917AC-EB37-4324-AD4E-5DD8C200BD13}" '
            'xmlns:x15="%s"><x15:tableSlicerCache tableId="1" column="%d"/></x:ext></extLst>'
            '</slicerCacheDefinition>'
            % (X14, "http://schemas.openxmlformats.org/spreadsheetml/2006/main", column, column, X15, table_column))


def slicer_list(rid):
    return ('<extLst><ext uri="{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}" xmlns:x14="%s">'
            '<x14:slicerList><x14:slicer r:id="%s"/></x14:slicerList></ext></extLst>' % (X14, rid))


def add_to_sheet(part, rels_part, slicer_part, drawing_part):
    sheet = parts[part].decode()
    if "xmlns:r=" not in sheet[:500]:
        sheet = sheet.replace("<worksheet ", '<worksheet xmlns:r="%s" ' % REL, 1)
    sheet = sheet.replace("</worksheet>", '<drawing r:id="rIdDraw"/>' + slicer_list("rIdSlicer") + "</worksheet>")
    if "<tableParts" in sheet:
        # A drawing comes before the table parts.
        sheet = re.sub(r'(<tableParts.*?</tableParts>)(<drawing r:id="rIdDraw"/>)', r"\2\1", sheet)
    parts[part] = sheet.encode()
    rels = parts.get(rels_part, b'<?xml version="1.0" encoding="UTF-8"?>\n<Relationships '
                                b'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>')
    rels = rels.decode().replace(
        "</Relationships>",
        '<Relationship Id="rIdDraw" Type="%s" Target="../drawings/%s"/><Relationship Id="rIdSlicer" Type="%s" '
        'Target="../slicers/%s"/></Relationships>' % (DRAWING_REL, drawing_part, SLICER_REL, slicer_part))
    parts[rels_part] = rels.encode()


parts["xl/slicers/slicer1.xml"] = slicers([("Region", "Region")]).encode()
parts["xl/slicers/slicer2.xml"] = slicers([("Units", "Units")]).encode()
parts["xl/drawings/drawing1.xml"] = drawing(["Region"]).encode()
parts["xl/drawings/drawing2.xml"] = drawing(["Units"]).encode()
parts["xl/slicerCaches/slicerCache1.xml"] = cache("Region", 1).encode()
parts["xl/slicerCaches/slicerCache2.xml"] = cache("Units", 2).encode()
add_to_sheet("xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "slicer1.xml", "drawing1.xml")
add_to_sheet("xl/worksheets/sheet2.xml", "xl/worksheets/_rels/sheet2.xml.rels", "slicer2.xml", "drawing2.xml")
workbook = parts["xl/workbook.xml"].decode()
names = '<definedName name="Slicer_Region">#N/A</definedName><definedName name="Slicer_Units">#N/A</definedName>'
if "<definedNames>" in workbook:
    workbook = workbook.replace("<definedNames>", "<definedNames>" + names)
else:
    workbook = workbook.replace("</sheets>", "</sheets><definedNames>%s</definedNames>" % names)
workbook = workbook.replace(
    "</workbook>",
    '<extLst><ext uri="{46BE6895-7355-4a93-B00E-2C351335B9C9}" xmlns:x15="%s"><x15:slicerCaches xmlns:x14="%s" xmlns:r="%s">'
    '<x14:slicerCache r:id="rIdCache1"/><x14:slicerCache r:id="rIdCache2"/></x15:slicerCaches></ext></extLst>'
    "</workbook>" % (X15, X14, REL))
parts["xl/workbook.xml"] = workbook.encode()
parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].decode().replace(
    "</Relationships>",
    '<Relationship Id="rIdCache1" Type="%s" Target="slicerCaches/slicerCache1.xml"/>'
    '<Relationship Id="rIdCache2" Type="%s" Target="slicerCaches/slicerCache2.xml"/></Relationships>'
    % (CACHE_REL, CACHE_REL)).encode()
types = parts["[Content_Types].xml"].decode()
overrides = ""
for name, kind in [("slicers/slicer1.xml", "application/vnd.ms-excel.slicer+xml"),
                   ("slicers/slicer2.xml", "application/vnd.ms-excel.slicer+xml"),
                   ("slicerCaches/slicerCache1.xml", "application/vnd.ms-excel.slicerCache+xml"),
                   ("slicerCaches/slicerCache2.xml", "application/vnd.ms-excel.slicerCache+xml"),
                   ("drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml"),
                   ("drawings/drawing2.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")]:
    overrides += '<Override PartName="/xl/%s" ContentType="%s"/>' % (name, kind)
parts["[Content_Types].xml"] = types.replace("</Types>", overrides + "</Types>").encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
    for name, content in parts.items():
        target.writestr(name, content)
