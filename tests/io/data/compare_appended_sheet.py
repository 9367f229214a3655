"""Compares a workbook before and after rows were appended to its sheet:
the sheet part's old rows must lead its rows byte for byte, the rest of
the part must be as it was but for the used range and the links added,
every other part of the package byte for byte but for those an added
format or link changes. Prints JSON: the problems found, the values of the sheet's first two
columns
and hidden rows as openpyxl reads them, and its rich text runs, array and
shared formulas as they stand in the part.

usage: compare_appended_sheet.py before.xlsx after.xlsx sheet
"""
import json
import re
import sys
import zipfile

import openpyxl

before_path, after_path, name = sys.argv[1:4]
problems = []
before = zipfile.ZipFile(before_path)
after = zipfile.ZipFile(after_path)
workbook = before.read("xl/workbook.xml").decode()
sheet_ids = re.findall(r'<sheet [^>]*name="([^"]*)"[^>]*r:id="([^"]*)"', workbook)
rels = before.read("xl/_rels/workbook.xml.rels").decode()
targets = dict((i, t) for i, t in re.findall(r'Id="([^"]*)"[^>]*Target="([^"]*)"', rels))
targets.update((i, t) for t, i in re.findall(r'Target="([^"]*)"[^>]*Id="([^"]*)"', rels))
part = "xl/" + targets[dict(sheet_ids)[name]].lstrip("/").replace("xl/", "", 1)
rels_part = part.replace("worksheets/", "worksheets/_rels/") + ".rels"
changing = {part, rels_part, "xl/workbook.xml", "xl/styles.xml", "xl/_rels/workbook.xml.rels",
            "[Content_Types].xml", "xl/calcChain.xml"}
for item in before.namelist():
    if item not in after.namelist():
        if item not in changing:
            problems.append("part lost: " + item)
    elif item not in changing and before.read(item) != after.read(item):
        problems.append("part changed: " + item)

old = before.read(part).decode()
new = after.read(part).decode()
data = re.compile(r"<sheetData>(.*)</sheetData>|<sheetData/>", re.S)
old_rows = data.search(old).group(1) or ""
new_rows = data.search(new).group(1) or ""
# Rows of settings alone below the cells may give way to the new rows.
kept = re.sub(r'<row r="\d+"[^>]*/>$', "", old_rows)
while kept != old_rows:
    old_rows = kept
    kept = re.sub(r'<row r="\d+"[^>]*/>$', "", old_rows)
if not new_rows.startswith(kept):
    problems.append("old rows changed")
outside_old = re.sub(r'<dimension ref="[^"]*"/>', "", data.sub("", old))
outside_new = re.sub(r'<dimension ref="[^"]*"/>', "", data.sub("", new))
links = re.compile(r"<hyperlink [^>]*/>")
if links.sub("", outside_old) != links.sub("", outside_new):
    problems.append("the part outside its rows changed")
if not all(link in outside_new for link in links.findall(outside_old)):
    problems.append("a link was lost")
if rels_part in before.namelist():
    old_rels = re.findall(r"<Relationship [^>]*/>", before.read(rels_part).decode())
    new_rels = after.read(rels_part).decode()
    if not all(item in new_rels for item in old_rels):
        problems.append("a relationship of the sheet was lost")

book = openpyxl.load_workbook(after_path)
sheet = book[name]
print(json.dumps({
    "problems": problems,
    "values": [[c.value for c in row][:2] for row in sheet.iter_rows()],
    "hidden": sorted(r for r, d in sheet.row_dimensions.items() if d.hidden),
    "rich": "<r><rPr><b/></rPr><t>Red</t></r>" in new,
    "array": '<f t="array" ref="C2:C4">' in new,
    "shared": '<f t="shared" ref="E2:E3" si="0">' in new,
    "links": sorted(c.coordinate for row in sheet.iter_rows() for c in row if c.hyperlink),
}, default=str))
