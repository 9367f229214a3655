"""Workbooks for the tests of a sheet written over, and what a reader sees of them.

    python3 overwritten_xls_book.py make PATH CASE
    python3 overwritten_xls_book.py read PATH SHEET

make writes, for CASE:
  merges      sheet Out with merged ranges F1:G2, A2:B3 and A20:B21 (and
              texts in them), and a sheet Other with its own merged range; by
              xlwt for an .xls, by openpyxl for an .xlsx;
  texts       sheet Other of 300 texts (some also in sheet Out) and a rich
              text, and sheet Out of 200 texts, by xlwt;
  filter      sheet Other, then sheet Out with an autofilter at A3:D11 whose
              first column keeps only "n1" (FILTERMODE, AUTOFILTERINFO and
              AUTOFILTER records, the workbook's _FilterDatabase name of the
              sheet), by xlwt, the records xlwt cannot write added;
  look        a style template sheet Look, by xlwt: a bold, red, yellow
              filled, bordered, centred, wrapped header in A1:C1, a number
              format, italic and right aligned in A2:A6 (values in A2:A3
              alone, BLANK and MULBLANK records below), an unlocked, hidden
              cell with a double bottom border in B2, and a blank formatted
              cell in E4;
  look.xlsx   the same look by openpyxl;
  plain       a style template sheet Look, by xlwt: A1:C4 bold and yellow
              filled in the General number format, values in row 2;
  plain.xlsx  the same by openpyxl.

read prints, as JSON, what xlrd reads of sheet SHEET of an .xls (openpyxl
of an .xlsx): its values by cell, its merged ranges, and of an .xls the
autofilter as its records give it (the range of the sheet's
_FilterDatabase name, the buttons of AUTOFILTERINFO, the number of
AUTOFILTER records, whether FILTERMODE is there, the rows of the filter's
button objects), the shared string table's number of strings and of distinct
ones, and the look of every cell (font, fill, borders, alignment,
protection, number format, and whether that format shows dates and
times).
"""
import json
import struct
import sys

CASE_TEXTS = ["text %03d" % i for i in range(300)]


def records(stream, at=0):
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        yield at, kind, stream[at + 4:at + 4 + size]
        at += 4 + size


def sheet_offsets(stream):
    out = []
    for at, kind, body in records(stream):
        if kind == 0x0085:
            out.append((at, struct.unpack_from("<I", body)[0]))
        if kind == 0x000A:
            break
    return out


def insert(stream, at, data):
    """Inserts records into the globals or the last sheet, moving the sheets after them."""
    for place, offset in sheet_offsets(stream):
        if offset >= at:
            struct.pack_into("<I", stream, place + 4, offset + len(data))
    stream[at:at] = data


def record(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def make_merges(path):
    if path.endswith(".xlsx"):
        import openpyxl
        book = openpyxl.Workbook()
        out = book.active
        out.title = "Out"
        for ref in ("F1:G2", "A2:B3", "A20:B21"):
            out[ref.split(":")[0]] = "merged " + ref
            out.merge_cells(ref)
        other = book.create_sheet("Other")
        other["A1"] = "stays"
        other.merge_cells("A1:C1")
        book.save(path)
        return
    import xlwt
    book = xlwt.Workbook()
    out = book.add_sheet("Out")
    out.write_merge(0, 1, 5, 6, "merged F1:G2")
    out.write_merge(1, 2, 0, 1, "merged A2:B3")
    out.write_merge(19, 20, 0, 1, "merged A20:B21")
    other = book.add_sheet("Other")
    other.write_merge(0, 0, 0, 2, "stays")
    book.save(path)


def make_texts(path):
    import xlwt
    book = xlwt.Workbook()
    other = book.add_sheet("Other")
    for i, text in enumerate(CASE_TEXTS):
        other.write(i, 0, text)
    bold = xlwt.Font()
    bold.bold = True
    other.write_rich_text(0, 1, [("Bold", bold), " plain"])
    out = book.add_sheet("Out")
    for i in range(200):
        out.write(i, 0, "old %03d" % i)
        out.write(i, 1, CASE_TEXTS[i])
    book.save(path)


def make_filter(path):
    import xlwt
    book = xlwt.Workbook()
    other = book.add_sheet("Other")
    out = book.add_sheet("Out")
    other.write(0, 0, "stays")
    # A formula naming Out gives the workbook its table of sheet references.
    other.write(1, 0, xlwt.Formula("Out!A1"))
    out.write(0, 0, "above the filter")
    for c, name in enumerate(["n", "p", "q", "s"]):
        out.write(2, c, name)
        for r in range(3, 11):
            out.write(r, c, "%s%d" % (name, r - 2))
    stream = bytearray(book.get_biff_data())
    # The sheet's filter name: a built-in name (_FilterDatabase, hidden)
    # of sheet 2, over A3:D11 through the table's entry for Out.
    extern = next(body for _, kind, body in records(stream) if kind == 0x0017)
    entries = struct.unpack_from("<H", extern)[0]
    entry = next(e for e in range(entries) if struct.unpack_from("<HHH", extern, 2 + 6 * e)[1:] == (1, 1))
    formula = struct.pack("<BHHHHH", 0x3B, entry, 2, 10, 0, 3)
    name = struct.pack("<HBBHHHBBBB", 0x0021, 0, 1, len(formula), 0, 2, 0, 0, 0, 0) + b"\x00\x0d" + formula
    after = max(at + 4 + len(body) for at, kind, body in records(stream) if kind in (0x0017, 0x0018) and at < sheet_offsets(stream)[0][1])
    insert(stream, after, record(0x0018, name))
    start = sheet_offsets(stream)[1][1]
    width = next(at for at, kind, _ in records(stream, start) if kind == 0x0200)
    doper = struct.pack("<BBIBBH", 0x06, 2, 0, 2, 0, 0)
    criterion = struct.pack("<HH", 0, 0x0004) + doper + bytes(10) + b"\x00n1"
    insert(stream, width, record(0x009B, b"") + record(0x009D, struct.pack("<H", 4)) + record(0x009E, criterion))
    from xlwt.CompoundDoc import XlsDoc
    XlsDoc().save(path, bytes(stream))


def make_look(path):
    if path.endswith(".xlsx"):
        import openpyxl
        from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
        book = openpyxl.Workbook()
        s = book.active
        s.title = "Look"
        for c, name in enumerate(["h1", "h2", "h3"], start=1):
            cell = s.cell(1, c, name)
            cell.font = Font(name="Arial", bold=True, color="FFFF0000", size=12)
            cell.fill = PatternFill("solid", fgColor="FFFFFF00")
            cell.border = Border(left=Side("thin"), right=Side("medium"), top=Side("thin"), bottom=Side("thick"))
            cell.alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
        for r in range(2, 7):
            cell = s.cell(r, 1, 1.5 if r < 4 else None)
            cell.font = Font(name="Arial", italic=True)
            cell.number_format = "0.000"
            cell.alignment = Alignment(horizontal="right")
        cell = s.cell(2, 2)
        cell.border = Border(bottom=Side("double"))
        cell.protection = Protection(locked=False, hidden=True)
        s.cell(4, 5).fill = PatternFill("solid", fgColor="FF00FF00")
        book.save(path)
        return
    import xlwt
    book = xlwt.Workbook()
    s = book.add_sheet("Look")
    header = xlwt.easyxf("font: bold on, colour red, height 240; pattern: pattern solid, fore_colour yellow; "
                         "borders: left thin, right medium, top thin, bottom thick; "
                         "align: horiz center, vert top, wrap on")
    for c, name in enumerate(["h1", "h2", "h3"]):
        s.write(0, c, name, header)
    number = xlwt.easyxf("font: italic on; align: horiz right", num_format_str="0.000")
    s.write(1, 0, 1.5, number)
    s.write(2, 0, 2.5, number)
    for r in range(3, 6):
        s.write(r, 0, None, number)
    hidden = xlwt.easyxf("borders: bottom double; protection: cell_locked false, formula_hidden true")
    s.write(1, 1, None, hidden)
    s.write(3, 4, None, xlwt.easyxf("pattern: pattern solid, fore_colour bright_green"))
    book.save(path)


def make_plain(path):
    if path.endswith(".xlsx"):
        import openpyxl
        from openpyxl.styles import Font, PatternFill
        book = openpyxl.Workbook()
        s = book.active
        s.title = "Look"
        for r in range(1, 5):
            for c in range(1, 4):
                cell = s.cell(r, c, 7 if r == 2 else None)
                cell.font = Font(bold=True)
                cell.fill = PatternFill("solid", fgColor="FFFFFF00")
        book.save(path)
        return
    import xlwt
    book = xlwt.Workbook()
    s = book.add_sheet("Look")
    plain = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour yellow")
    for r in range(4):
        for c in range(3):
            s.write(r, c, 7 if r == 1 else None, plain)
    book.save(path)


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "%02X%02X%02X" % rgb if rgb else None


def look_xls(book, sheet, r, c):
    from xlrd.formatting import FDT
    xf = book.xf_list[sheet.cell_xf_index(r, c)]
    font = book.font_list[xf.font_index]
    b = xf.border
    return {
        "font": [font.name, font.height // 20, bool(font.bold), bool(font.italic),
                 colour(book, font.colour_index) if font.colour_index != 0x7FFF else None],
        "fill": [xf.background.fill_pattern,
                 colour(book, xf.background.pattern_colour_index) if xf.background.fill_pattern else None],
        "borders": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style],
        "align": [xf.alignment.hor_align, xf.alignment.vert_align, bool(xf.alignment.text_wrapped)],
        "protection": [bool(xf.protection.cell_locked), bool(xf.protection.formula_hidden)],
        "format": book.format_map[xf.format_key].format_str,
        "date": book.format_map[xf.format_key].type == FDT,
    }


XLSX_LINES = {None: 0, "thin": 1, "medium": 2, "dashed": 3, "dotted": 4, "thick": 5, "double": 6}
XLSX_HORIZONTAL = {None: 0, "general": 0, "left": 1, "center": 2, "right": 3}
XLSX_VERTICAL = {"top": 0, "center": 1, None: 2, "bottom": 2}


def look_xlsx(cell):
    font = cell.font
    fill = cell.fill
    rgb = lambda c: c.rgb[-6:].upper() if c is not None and isinstance(c.rgb, str) else None
    b = cell.border
    return {
        "font": [font.name, int(font.sz or 0), bool(font.b), bool(font.i), rgb(font.color)],
        "fill": [1 if fill.fill_type == "solid" else 0, rgb(fill.fgColor) if fill.fill_type else None],
        "borders": [XLSX_LINES.get(b.left.style), XLSX_LINES.get(b.right.style), XLSX_LINES.get(b.top.style),
                    XLSX_LINES.get(b.bottom.style)],
        "align": [XLSX_HORIZONTAL.get(cell.alignment.horizontal), XLSX_VERTICAL.get(cell.alignment.vertical),
                  bool(cell.alignment.wrap_text)],
        "protection": [bool(cell.protection.locked), bool(cell.protection.hidden)],
        "format": cell.number_format,
        "date": cell.is_date,
    }


def filter_records(path, name):
    """The autofilter of the sheet as the records give it."""
    from xlrd import compdoc
    stream = compdoc.CompDoc(open(path, "rb").read()).get_named_stream("Workbook")
    names = []
    for _, kind, body in records(stream):
        if kind == 0x0085:
            names.append(body[8:8 + body[6] * (2 if body[7] & 1 else 1)].decode(
                "utf-16-le" if body[7] & 1 else "latin-1"))
        if kind == 0x000A:
            break
    index = names.index(name)
    result = {"range": None, "buttons": None, "criteria": 0, "filtermode": False, "button rows": []}
    for _, kind, body in records(stream):
        if kind == 0x0018 and body[0] & 0x20 and body[3] == 1 and body[15] == 0x0D \
                and struct.unpack_from("<H", body, 8)[0] == index + 1:
            r1, r2, c1, c2 = struct.unpack_from("<HHHH", body, 16 + 3)
            result["range"] = [r1, r2, c1 & 0x3FFF, c2 & 0x3FFF]
        if kind == 0x000A:
            break
    depth = 0
    last_drawing = None
    for _, kind, body in records(stream, sheet_offsets(stream)[index][1]):
        if kind == 0x0809:
            depth += 1
        elif kind == 0x000A:
            depth -= 1
            if depth == 0:
                break
        if depth != 1:
            continue
        if kind == 0x009D:
            result["buttons"] = struct.unpack_from("<H", body)[0]
        elif kind == 0x009E:
            result["criteria"] += 1
        elif kind == 0x009B:
            result["filtermode"] = True
        elif kind == 0x005D and last_drawing is not None and len(body) >= 10:
            ft, _, kind_of, _, flags = struct.unpack_from("<HHHHH", body)
            anchor = last_drawing.rfind(b"\x00\x00\x10\xf0\x12\x00\x00\x00")
            if ft == 0x15 and kind_of == 0x14 and flags & 0x0100 and anchor >= 0:
                result["button rows"].append(struct.unpack_from("<H", last_drawing, anchor + 8 + 6)[0])
        if kind == 0x00EC:
            last_drawing = body
    return result


def strings(path):
    from xlrd import compdoc
    from kept_xls_book import shared_strings
    table = shared_strings(compdoc.CompDoc(open(path, "rb").read()).get_named_stream("Workbook"))
    return {"count": len(table), "distinct": len({tuple(entry) for entry in table})}


def read(path, name):
    result = {}
    if path.endswith(".xlsx"):
        import openpyxl
        book = openpyxl.load_workbook(path)
        sheet = book[name]
        result["values"] = {c.coordinate: c.value for row in sheet.iter_rows() for c in row if c.value is not None}
        result["merges"] = sorted(str(r) for r in sheet.merged_cells.ranges)
        result["looks"] = {c.coordinate: look_xlsx(c) for row in sheet.iter_rows() for c in row
                           if c.has_style}
        print(json.dumps(result, default=str))
        return
    import xlrd
    from openpyxl.utils import get_column_letter
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_name(name)
    where = lambda r, c: get_column_letter(c + 1) + str(r + 1)
    result["values"] = {where(r, c): sheet.cell_value(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)
                        if sheet.cell_type(r, c) not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)}
    result["merges"] = sorted("%s:%s" % (where(r1, c1), where(r2 - 1, c2 - 1)) for r1, r2, c1, c2 in sheet.merged_cells)
    result["looks"] = {where(r, c): look_xls(book, sheet, r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)
                       if sheet.cell_type(r, c) != xlrd.XL_CELL_EMPTY}
    result["filter"] = filter_records(path, name)
    result["strings"] = strings(path)
    print(json.dumps(result))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        {"merges": make_merges, "texts": make_texts, "filter": make_filter, "look": make_look,
         "look.xlsx": make_look, "plain": make_plain, "plain.xlsx": make_plain}[sys.argv[3]](sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3])
