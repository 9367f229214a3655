"""Judges a sheet written over or appended to as a reader shows it: every
written cell where it was written and visible (its row and column shown,
no merged range over it, no filter left with criteria or buttons off the
written header), and on every sheet every table's header equal to its
column names, no two tables overlapping and no filter of the sheet
meeting a table. Prints JSON: the problems
found, the tables by sheet, the package's pivot and slicer parts and how
often slicers are named in its parts, the workbook's names, the sheet's filter and merged ranges, and its rows and columns with
settings (groups, hidden, widths).

An .xls sheet is judged by xlrd: its cells, rows and columns.

usage: judge_overwritten_sheet.py book.xlsx|book.xls sheet first_row header rows_json
  first_row: the 1-based row the write started at; header: 1 when the
  first of the rows is the written header.
"""
import json
import re
import sys
import zipfile
import warnings

import openpyxl
from openpyxl.utils import get_column_letter, range_boundaries
from openpyxl.utils.escape import unescape

warnings.simplefilter("ignore")
path, name, first_row, header, rows = sys.argv[1:6]
first_row = int(first_row)
header = header == "1"
rows = json.loads(rows)
problems = []


def judge_xls():
    """An .xls sheet, read by xlrd: its written cells, and its rows and
    columns with settings. An .xls holds no tables, pivot tables or slicers
    here."""
    import xlrd
    from openpyxl.utils import get_column_letter
    sheet = xlrd.open_workbook(path, formatting_info=True).sheet_by_name(name)
    for r, row in enumerate(rows, start=first_row - 1):
        info = sheet.rowinfo_map.get(r)
        for c, value in enumerate(row):
            if value in (None, ""):
                continue
            where = get_column_letter(c + 1) + str(r + 1)
            shown = sheet.cell_value(r, c) if r < sheet.nrows and c < sheet.ncols else None
            if shown != value:
                problems.append("%s holds %r, not %r" % (where, shown, value))
            if info is not None and (info.hidden or info.height == 0):
                problems.append("%s is on a hidden row" % where)
            column = sheet.colinfo_map.get(c)
            if column is not None and (column.hidden or column.width == 0):
                problems.append("%s is in a hidden column" % where)
            for m in sheet.merged_cells:
                if m[0] <= r < m[1] and m[2] <= c < m[3] and (r, c) != (m[0], m[2]):
                    problems.append("%s is under a merged range" % where)
    # Neighbouring columns of the same settings, as one range.
    columns = []
    for c in sorted(sheet.colinfo_map):
        info = sheet.colinfo_map[c]
        settings = [info.outline_level, bool(info.hidden), bool(info.bit1_flag)]
        if columns and columns[-1][1] == c - 1 and columns[-1][2] == settings:
            columns[-1][1] = c
            continue
        columns.append([c, c, settings])
    settings = {}
    for r, info in sorted(sheet.rowinfo_map.items()):
        if info.outline_level or info.hidden or info.outline_group_starts_ends:
            settings[str(r + 1)] = [info.outline_level, bool(info.hidden), bool(info.outline_group_starts_ends)]
    print(json.dumps({
        "problems": problems, "tables": {}, "parts": [], "slicers": 0, "names": [], "filter": None,
        "columns": [[get_column_letter(first + 1) + ":" + get_column_letter(last + 1)] + s
                    for first, last, s in columns],
        "rows": settings,
    }))


if path.endswith(".xls"):
    judge_xls()
    sys.exit(0)
book = openpyxl.load_workbook(path)
sheet = book[name]


def column_settings(column):
    for dimension in sheet.column_dimensions.values():
        if dimension.min and dimension.max and dimension.min <= column <= dimension.max:
            return dimension
    return None


def overlaps(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


last_row = first_row + len(rows) - 1
last_column = max((len(row) for row in rows), default=0)
written = (1, first_row, max(last_column, 1), last_row)
merged = [range_boundaries(str(r)) for r in sheet.merged_cells.ranges]
for r, row in enumerate(rows, start=first_row):
    dimension = sheet.row_dimensions[r]
    row_hidden = dimension.hidden or (dimension.height is not None and dimension.height == 0)
    for c, value in enumerate(row, start=1):
        if value in (None, ""):
            continue
        cell = sheet.cell(r, c)
        where = cell.coordinate
        # openpyxl leaves the escapes of inline texts ("_x000D_") as they
        # stand, where Excel and LibreOffice read the character.
        shown = unescape(cell.value) if isinstance(cell.value, str) else cell.value
        if shown != value:
            problems.append("%s holds %r, not %r" % (where, shown, value))
        if row_hidden:
            problems.append("%s is on a hidden row" % where)
        settings = column_settings(c)
        if settings is not None and (settings.hidden or (settings.customWidth and settings.width == 0)):
            problems.append("%s is in a hidden column" % where)
        for m in merged:
            if m[0] <= c <= m[2] and m[1] <= r <= m[3] and (c, r) != (m[0], m[1]):
                problems.append("%s is under a merged range" % where)

flt = sheet.auto_filter
if flt.ref:
    area = range_boundaries(flt.ref)
    if overlaps(area, written):
        if not header or area[1] != first_row:
            problems.append("the filter %s has its buttons off the written header" % flt.ref)
        if flt.filterColumn or flt.sortState:
            problems.append("the filter %s keeps criteria or a sort" % flt.ref)

tables = {}
if flt.ref:
    area = range_boundaries(flt.ref)
    for table in sheet.tables.values():
        if overlaps(area, range_boundaries(table.ref)):
            problems.append("the filter %s meets the table %s" % (flt.ref, table.displayName))
for each in book.worksheets:
    found = {}
    areas = []
    for table in each.tables.values():
        names = [c.name for c in table.tableColumns]
        found[table.displayName] = [table.ref, names]
        area = range_boundaries(table.ref)
        for other, other_area in areas:
            if overlaps(area, other_area):
                problems.append("tables %s and %s overlap" % (other, table.displayName))
        areas.append((table.displayName, area))
        if table.headerRowCount != 0:
            cells = [each.cell(area[1], c).value for c in range(area[0], area[2] + 1)]
            cells = [unescape(v) if isinstance(v, str) else v for v in cells]
            if cells != names:
                problems.append("table %s has the header %r for the names %r" % (table.displayName, cells, names))
    if found:
        tables[each.title] = found

# Columns as the part holds them: openpyxl gives every width it read as custom.
package = zipfile.ZipFile(path)
relationships = package.read("xl/_rels/workbook.xml.rels").decode()
sheet_id = re.search(r'<sheet [^>]*name="%s"[^>]*r:id="([^"]*)"' % re.escape(name),
                     package.read("xl/workbook.xml").decode()).group(1)
target = re.search(r'<Relationship [^>]*Id="%s"[^>]*>' % sheet_id, relationships).group(0)
target = re.search(r'Target="/?(?:xl/)?([^"]*)"', target).group(1)
part = package.read("xl/" + target).decode()
columns = []
for column in re.findall(r"<col [^>]*>", part):
    value = dict(re.findall(r'(\w+)="([^"]*)"', column))
    columns.append([get_column_letter(int(value["min"])) + ":" + get_column_letter(int(value["max"])),
                    int(value.get("outlineLevel", 0)), value.get("hidden") in ("1", "true"),
                    value.get("customWidth") in ("1", "true")])
settings = {}
for r, dimension in sorted(sheet.row_dimensions.items()):
    if dimension.outline_level or dimension.hidden or dimension.collapsed:
        settings[str(r)] = [dimension.outline_level, bool(dimension.hidden), bool(dimension.collapsed)]
parts = sorted(n for n in package.namelist() if ("pivot" in n or "slicer" in n) and "_rels" not in n)
# Slicers named anywhere: in sheets, drawings and the workbook.
slicer_traces = sum(len(re.findall(r"<(?:\w+:)?slicer(?:Cache)?\s", package.read(n).decode("utf-8", "replace")))
                    for n in package.namelist() if n.endswith(".xml"))
print(json.dumps({
    "problems": problems,
    "tables": tables,
    "parts": parts,
    "slicers": slicer_traces,
    "names": sorted(book.defined_names.keys()) if hasattr(book.defined_names, "keys")
    else sorted(n.name for n in book.defined_names.definedName),
    "filter": flt.ref,
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "columns": columns,
    "rows": settings,
}))
