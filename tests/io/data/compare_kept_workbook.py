"""Compares a workbook before and after one of its sheets was written: every
other part of the package byte for byte, the parts that must change only
added to, and every other sheet as openpyxl reads it. Prints JSON: the
problems found, and the written sheet's values, merged ranges and width of
column A.

usage: compare_kept_workbook.py before.xlsx after.xlsx written_sheet
"""
import json
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELATIONSHIPS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
PACKAGE = "{http://schemas.openxmlformats.org/package/2006/relationships}"

before_path, after_path, written = sys.argv[1:4]
problems = []


def relationships(package, part):
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in package.namelist():
        return {}
    result = {}
    for item in ET.fromstring(package.read(rels)):
        target = item.get("Target")
        if item.get("TargetMode") != "External":
            target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
        result[item.get("Id")] = (item.get("Type").rsplit("/", 1)[-1], target)
    return result


def sheet_part(package, name):
    workbook = ET.fromstring(package.read("xl/workbook.xml"))
    targets = relationships(package, "xl/workbook.xml")
    for sheet in workbook.iter(MAIN + "sheet"):
        if sheet.get("name") == name:
            return targets[sheet.get(RELATIONSHIPS)][1]
    return None


before = zipfile.ZipFile(before_path)
after = zipfile.ZipFile(after_path)
changing = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "[Content_Types].xml",
            "xl/calcChain.xml"}
part = sheet_part(before, written)
if part:
    changing |= {part, posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")}
for name in before.namelist():
    if name not in after.namelist():
        if name not in changing:
            problems.append("part lost: " + name)
    elif name not in changing and before.read(name) != after.read(name):
        problems.append("part changed: " + name)


def children(package, part, tag):
    root = ET.fromstring(package.read(part))
    section = root.find(MAIN + tag)
    return [ET.tostring(child) for child in section] if section is not None else []


for tag in ("numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles", "dxfs"):
    old = children(before, "xl/styles.xml", tag)
    if children(after, "xl/styles.xml", tag)[:len(old)] != old:
        problems.append("styles renumbered: " + tag)
old_types = {ET.tostring(item) for item in ET.fromstring(before.read("[Content_Types].xml"))}
new_types = {ET.tostring(item) for item in ET.fromstring(after.read("[Content_Types].xml"))}
lost_types = [t for t in old_types - new_types if b"calcChain" not in t]
if lost_types:
    problems.append("content types lost: %r" % lost_types)
old_targets = relationships(before, "xl/workbook.xml")
new_targets = relationships(after, "xl/workbook.xml")
for key, value in old_targets.items():
    if value[0] != "calcChain" and new_targets.get(key) != value:
        problems.append("workbook relationship lost: %s %r" % (key, value))
# What the package names is there: every part a content type or a
# relationship of the workbook or of a sheet names.
names = set(after.namelist())
for item in ET.fromstring(after.read("[Content_Types].xml")):
    if item.get("PartName") and item.get("PartName")[1:] not in names:
        problems.append("content type of a missing part: " + item.get("PartName"))
for owner in ["xl/workbook.xml"] + [t for _, t in new_targets.values() if t.startswith("xl/worksheets/")]:
    for kind, target in relationships(after, owner).values():
        if kind not in ("hyperlink", "externalLinkPath") and "://" not in target and target not in names:
            problems.append("relationship of %s to a missing part: %s" % (owner, target))
old_book = ET.fromstring(before.read("xl/workbook.xml"))
new_book = ET.fromstring(after.read("xl/workbook.xml"))
old_sheets = [dict(s.attrib) for s in old_book.iter(MAIN + "sheet")]
new_sheets = [dict(s.attrib) for s in new_book.iter(MAIN + "sheet")]
if new_sheets[:len(old_sheets)] != old_sheets:
    problems.append("sheet list changed: %r" % new_sheets)
for tag in ("definedNames", "externalReferences", "workbookPr", "bookViews"):
    old = old_book.find(MAIN + tag)
    new = new_book.find(MAIN + tag)
    if (old is None) != (new is None) or (old is not None and ET.tostring(old) != ET.tostring(new)):
        problems.append("workbook changed: " + tag)


def describe(sheet):
    """What openpyxl reads of a worksheet besides nothing."""
    cells = [(c.coordinate, c.value, c.data_type, c.number_format, c.font.b, c.fill.fgColor.rgb,
              c.comment.text if c.comment else None, c.hyperlink.target if c.hyperlink else None)
             for row in sheet.iter_rows() for c in row]
    return {
        "cells": cells,
        "state": sheet.sheet_state,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "validations": [(str(v.sqref), v.formula1) for v in sheet.data_validations.dataValidation],
        "conditional": sorted(str(r.sqref) for r in sheet.conditional_formatting),
        "freeze": sheet.freeze_panes,
        "protected": sheet.protection.sheet,
        "tab": sheet.sheet_properties.tabColor.rgb if sheet.sheet_properties.tabColor else None,
        "print_area": sheet.print_area,
        "print_titles": sheet.print_title_rows,
        "header": sheet.oddHeader.center.text,
        "footer": sheet.oddFooter.right.text,
        "zoom": sheet.sheet_view.zoomScale,
        "filter": sheet.auto_filter.ref,
        "arrays": {k: dict(v) for k, v in sheet.formula_attributes.items()},
        "tables": sorted(sheet.tables.keys()),
        "charts": len(sheet._charts),
        "widths": {k: d.width for k, d in sheet.column_dimensions.items()},
        "heights": {k: d.height for k, d in sheet.row_dimensions.items()},
        "orientation": sheet.page_setup.orientation,
    }


macros = before_path.endswith(".xlsm")
old = openpyxl.load_workbook(before_path, keep_vba=macros)
new = openpyxl.load_workbook(after_path, keep_vba=macros)
for name in old.sheetnames:
    if name not in new.sheetnames:
        problems.append("sheet lost: " + name)
    elif name != written and hasattr(old[name], "iter_rows"):
        was, now = describe(old[name]), describe(new[name])
        for key in was:
            if was[key] != now[key]:
                problems.append("sheet %s changed: %s" % (name, key))
old_names = sorted((n.name, n.attr_text) for n in old.defined_names.definedName)
new_names = sorted((n.name, n.attr_text) for n in new.defined_names.definedName)
if old_names != new_names:
    problems.append("defined names changed")
sheet = new[written]
print(json.dumps({
    "problems": problems,
    "written": [[c.value for c in row] for row in sheet.iter_rows()],
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "widthA": sheet.column_dimensions["A"].width if "A" in sheet.column_dimensions else None,
}, default=str))
