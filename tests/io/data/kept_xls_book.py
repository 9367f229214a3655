"""A workbook made by xlwt for the tests of a kept .xls, and its dump.

    python3 kept_xls_book.py make OUT.xls
    python3 kept_xls_book.py dump BOOK.xls
    python3 kept_xls_book.py phonetic OUT.xls

make writes sheets Data (a merged range), Calc (formulas without cached
results, bold, fills, borders, a number format, column widths, a row
height), Hidden (a hidden sheet), and adds to xlwt's records what xlwt
cannot write: a defined name Answer = 42, a chart sheet Chart1 and a chart
inside Calc (each a chart substream of a BOF, a CHART record and an EOF, the
shape every chart substream has; not a chart any program drew). dump prints,
as JSON, what xlrd reads of every worksheet (values, types, resolved
formats, widths, heights, merges, visibility), the names, and the records of
every sheet of the workbook, chart sheets too, as hex, the places of INDEX
records left out.

records writes sheets First and Rich: Rich holds a rich text ("Red plain",
"Red" in bold), fonts, fills, a date, formulas, an image, 70 rows of
values, frozen panes, a zoom, a right-to-left view, protection with a
password, margins, a header and a footer, a hidden column and a tall row,
and what xlwt cannot write: an autofilter's record, a chart inside the
sheet, a tab colour, and the row index Excel writes (an INDEX record and a DBCELL after
each block of 32 rows).

check BEFORE AFTER SHEET prints, as JSON, the problems found in sheet SHEET
of AFTER, a sheet appended to: each record of it in BEFORE is still there,
in its order, only rows, cells, row index and links were added, and its
DIMENSIONS, INDEX and DBCELL records match its cells.

kept BEFORE AFTER SHEET [KINDS] prints, as JSON, the problems of a write into
sheet SHEET of a kept workbook: every other sheet's records are the same,
so are the records of SHEET that are not its cells (but for the record
kinds KINDS, hex numbers joined by commas), and its DIMENSIONS, INDEX and
DBCELL records match its cells.

phonetic writes a sheet S of Japanese texts whose shared strings carry
phonetic data, some formatting runs too, with the records of the string
table cut so that runs and phonetic blocks begin in one record and go on in
the next at many places.
"""
import json
import struct
import sys

import xlrd
import xlwt
from xlrd import compdoc
from xlwt.CompoundDoc import XlsDoc


def records(stream, at=0):
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        yield at, kind, stream[at + 4:at + 4 + size]
        at += 4 + size


def make(path):
    book = xlwt.Workbook()
    data = book.add_sheet("Data")
    data.write_merge(0, 1, 0, 1, "merged")
    data.write(2, 0, 1)
    data.write(3, 0, 2)
    calc = book.add_sheet("Calc")
    bold = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour yellow; "
                       "borders: left thin, bottom thick", num_format_str="0.000")
    calc.write(0, 0, 1.5, bold)
    calc.write(0, 1, xlwt.Formula("A1*2"))
    calc.write(1, 0, xlwt.Formula("1+1"))
    calc.write(1, 1, xlwt.Formula('"a"&"b"'))
    calc.write(2, 0, xlwt.Formula("SUM(Data!A3:A4)"))
    calc.write(3, 0, "text in Calc")
    calc.col(0).width = 6000
    calc.col(3).width = 300
    calc.row(1).height_mismatch = True
    calc.row(1).height = 700
    hidden = book.add_sheet("Hidden")
    hidden.write(0, 0, "secret")
    hidden.visibility = 1
    stream = bytearray(book.get_biff_data())

    # A defined name, which xlwt cannot write: Answer = 42, before the strings.
    name = b"Answer"
    tokens = struct.pack("<BH", 0x1E, 42)
    record = struct.pack("<HBBHHHBBBB", 0, 0, len(name), len(tokens), 0, 0, 0, 0, 0, 0) + b"\x00" + name + tokens
    record = struct.pack("<HH", 0x0018, len(record)) + record
    sst = next(at for at, kind, _ in records(stream) if kind == 0x00FC)
    stream[sst:sst] = record
    for at, kind, body in records(stream):
        if kind == 0x0085:
            offset = struct.unpack_from("<I", body)[0]
            struct.pack_into("<I", stream, at + 4, offset + len(record))
        if kind == 0x000A:
            break
    # A chart inside Calc, before its EOF, and a chart sheet after the last sheet.
    bof = struct.pack("<HHHHII", 0x0600, 0x0020, 0x0DBB, 0x07CC, 0, 6)
    chart = (struct.pack("<HH", 0x0809, len(bof)) + bof + struct.pack("<HH", 0x1002, 16) + bytes(16)
             + struct.pack("<HH", 0x000A, 0))
    sheets = [(at, struct.unpack_from("<I", body)[0]) for at, kind, body in records(stream) if kind == 0x0085]
    calc_end = next(at for at, kind, _ in records(stream, sheets[1][1]) if kind == 0x000A)
    stream[calc_end:calc_end] = chart
    for at, offset in sheets[2:]:
        struct.pack_into("<I", stream, at + 4, offset + len(chart))
    name = "Chart1".encode("latin-1")
    entry = struct.pack("<IBBBB", len(stream), 0, 0x02, len(name), 0) + name
    entry = struct.pack("<HH", 0x0085, len(entry)) + entry
    last = sheets[-1][0]
    insert_at = last + 4 + struct.unpack_from("<H", stream, last + 2)[0]
    stream[insert_at:insert_at] = entry
    for at, kind, body in records(stream):
        if kind == 0x0085:
            struct.pack_into("<I", stream, at + 4, struct.unpack_from("<I", body)[0] + len(entry))
        if kind == 0x000A:
            break
    stream += chart
    XlsDoc().save(path, bytes(stream))


def sheet_records(stream, offset):
    out = []
    depth = 0
    for at, kind, body in records(stream, offset):
        if kind == 0x020B:
            body = body[:12]  # its places in the stream move with the sheet
        out.append("%04x:%s" % (kind, body.hex()))
        if kind == 0x0809:
            depth += 1
        elif kind == 0x000A:
            depth -= 1
            if depth == 0:
                break
    return out


def shared_strings(stream):
    """Every shared string as [text, runs, phonetic data] (hex)."""
    pieces = []
    for _, kind, body in records(stream):
        if kind == 0x00FC or (kind == 0x003C and pieces):
            pieces.append(bytes(body))
        elif pieces or kind == 0x000A:
            break
    if not pieces:
        return []
    count = struct.unpack_from("<I", pieces[0], 4)[0]
    pieces[0] = pieces[0][8:]
    state = {"piece": 0, "at": 0}

    def take(size):
        out = b""
        while len(out) < size:
            piece = pieces[state["piece"]]
            if state["at"] >= len(piece):
                state["piece"] += 1
                state["at"] = 0
                continue
            part = piece[state["at"]:state["at"] + size - len(out)]
            state["at"] += len(part)
            out += part
        return out

    strings = []
    for _ in range(count):
        length, flags = struct.unpack("<HB", take(3))
        runs = struct.unpack("<H", take(2))[0] if flags & 0x08 else 0
        extra = struct.unpack("<I", take(4))[0] if flags & 0x04 else 0
        wide = flags & 0x01
        text = ""
        while len(text) < length:
            if state["at"] >= len(pieces[state["piece"]]):
                state["piece"] += 1
                state["at"] = 0
                wide = pieces[state["piece"]][0] & 0x01
                state["at"] = 1
                continue
            left = len(pieces[state["piece"]]) - state["at"]
            n = min(length - len(text), left // (2 if wide else 1))
            raw = take(n * (2 if wide else 1))
            text += raw.decode("utf-16-le" if wide else "latin-1")
        strings.append([text, take(4 * runs).hex(), take(extra).hex()])
    return strings


def dump(path):
    raw = open(path, "rb").read()
    stream = compdoc.CompDoc(raw).get_named_stream("Workbook")
    book = xlrd.open_workbook(path, formatting_info=True)
    offsets = []
    result = {"names": {}, "sheets": [], "substreams": [], "strings": shared_strings(stream)}
    for _, kind, body in records(stream):
        if kind == 0x0085:
            offsets.append(struct.unpack_from("<I", body)[0])
            name = body[8:8 + body[6] * (2 if body[7] & 1 else 1)]
            result["substreams"].append({
                "name": name.decode("utf-16-le" if body[7] & 1 else "latin-1"),
                "type": body[5],
                "visibility": body[4] & 3,
                "records": sheet_records(stream, offsets[-1]),
            })
        if kind == 0x000A:
            break
    for name in book.name_obj_list:
        result["names"][name.name] = repr(name.result.value if name.result else None)
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                cells.append([r, c, cell.ctype, repr(cell.value), font.bold, font.name,
                              book.format_map[xf.format_key].format_str, xf.background.pattern_colour_index,
                              xf.border.left_line_style, xf.border.bottom_line_style])
        result["sheets"].append({
            "name": sheet.name,
            "visibility": sheet.visibility,
            "cells": cells,
            "notes": sorted([r, c, note.text] for (r, c), note in sheet.cell_note_map.items()),
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
            "merges": [list(m) for m in sheet.merged_cells],
        })
    print(json.dumps(result))


CELL_RECORDS = {0x0201, 0x00BE, 0x0203, 0x027E, 0x00BD, 0x00FD, 0x0204, 0x00D6, 0x0205, 0x0006}
TABLE_RECORDS = CELL_RECORDS | {0x0208, 0x0207, 0x0221, 0x04BC, 0x0236, 0x00D7}


def tiny_bitmap():
    """A 2 x 2 24-bit BMP file."""
    pixels = (b"\x00\x00\xff\x00\xff\x00" + b"\x00\x00") * 2
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def add_row_index(stream, start):
    """The sheet at start given Excel's row index; returns the change in size."""
    own = list(records(stream, start))
    end = next(at + 4 + len(body) for at, kind, body in own if kind == 0x000A)
    own = [(at, kind, body) for at, kind, body in own if at < end]
    table = [i for i, (_, kind, _) in enumerate(own) if kind in TABLE_RECORDS]
    first, last = table[0], table[-1]
    rows, cells = {}, {}
    for _, kind, body in own[first:last + 1]:
        row = struct.unpack_from("<H", body)[0]
        if kind == 0x0208:
            rows[row] = body
        else:
            cells.setdefault(row, []).append(struct.pack("<HH", kind, len(body)) + body)

    def raw(i):
        return struct.pack("<HH", own[i][1], len(own[i][2])) + own[i][2]

    head = b"".join(raw(i) for i in range(1, first))
    tail = b"".join(raw(i) for i in range(last + 1, len(own)))
    blocks = sorted({row // 32 for row in rows})
    index_size = 4 + 16 + 4 * len(blocks)
    body = bytearray()
    dbcells = []
    for block in blocks:
        block_rows = [row for row in sorted(rows) if row // 32 == block]
        block_start = len(body)
        for row in block_rows:
            body += struct.pack("<HH", 0x0208, 16) + rows[row]
        offsets = []
        previous = block_start + 20
        for row in block_rows:
            offsets.append(len(body) - previous)
            previous = len(body)
            body += b"".join(cells.get(row, []))
        dbcells.append(len(body))
        data = struct.pack("<I", len(body) - block_start) + struct.pack("<%dH" % len(offsets), *offsets)
        body += struct.pack("<HH", 0x00D7, len(data)) + data
    base = start + len(raw(0)) + index_size + len(head)
    column_width = 0
    at = start + len(raw(0)) + index_size
    for _, kind, data in records(head):
        if kind == 0x0055:
            column_width = at
        at += 4 + len(data)
    index = struct.pack("<IIII", 0, min(rows), max(rows) + 1, column_width)
    index += b"".join(struct.pack("<I", base + at) for at in dbcells)
    new = raw(0) + struct.pack("<HH", 0x020B, len(index)) + index + head + bytes(body) + tail
    stream[start:end] = new
    return len(new) - (end - start)


def make_records(path):
    book = xlwt.Workbook()
    book.add_sheet("First").write(0, 0, "first")
    rich = book.add_sheet("Rich")
    bold = xlwt.Font()
    bold.bold = True
    rich.write_rich_text(0, 0, [("Red", bold), " plain"])
    rich.write(0, 1, "filled", xlwt.easyxf("font: italic on, colour red; pattern: pattern solid, fore_colour yellow"))
    rich.write(0, 2, 45000, xlwt.easyxf(num_format_str="YYYY-MM-DD"))
    rich.write(1, 0, xlwt.Formula("A3*2"))
    rich.write(1, 1, xlwt.Formula("SUM(A3:A70)"))
    for row in range(2, 70):
        rich.write(row, 0, row)
        rich.write(row, 1, "text %d" % row)
    rich.insert_bitmap_data(tiny_bitmap(), 3, 4)
    rich.panes_frozen = True
    rich.horz_split_pos = 1
    rich.vert_split_pos = 1
    rich.normal_magn = 85
    rich.cols_right_to_left = True
    rich.protect = True
    rich.password = "secret"
    rich.left_margin = 1.2
    rich.header_str = b"Head of Rich"
    rich.footer_str = b"Foot of Rich"
    rich.portrait = False
    rich.col(6).hidden = True
    rich.row(5).height_mismatch = True
    rich.row(5).height = 600
    stream = bytearray(book.get_biff_data())
    sheets = [struct.unpack_from("<I", body)[0] for _, kind, body in records(stream) if kind == 0x0085]
    start = sheets[1]
    # An autofilter's record before DIMENSIONS, a chart before WINDOW2.
    dimensions = next(at for at, kind, _ in records(stream, start) if kind == 0x0200)
    stream[dimensions:dimensions] = struct.pack("<HHH", 0x009D, 2, 2)
    bof = struct.pack("<HHHHII", 0x0600, 0x0020, 0x0DBB, 0x07CC, 0, 6)
    chart = (struct.pack("<HH", 0x0809, len(bof)) + bof + struct.pack("<HH", 0x1002, 16) + bytes(16)
             + struct.pack("<HH", 0x000A, 0))
    window = next(at for at, kind, _ in records(stream, start) if kind == 0x023E)
    stream[window:window] = chart
    add_row_index(stream, start)
    # A tab colour (SHEETEXT), which xlwt cannot write, before the sheet's EOF; Rich is the last sheet.
    end = next(at for at, kind, _, depth in own_records(stream, start) if kind == 0x000A and depth == 1)
    tab = struct.pack("<HH8sII", 0x0862, 0, bytes(8), 0x14, 0x0A)
    stream[end:end] = struct.pack("<HH", 0x0862, len(tab)) + tab
    XlsDoc().save(path, bytes(stream))


def own_records(stream, start):
    """The sheet's records from its BOF to its EOF, as (place, kind, data, depth)."""
    out = []
    depth = 0
    for at, kind, body in records(stream, start):
        if kind == 0x0809:
            depth += 1
        out.append((at, kind, bytes(body), depth))
        if kind == 0x000A:
            depth -= 1
            if depth == 0:
                break
    return out


def sheet_start(stream, name):
    for _, kind, body in records(stream):
        if kind == 0x0085:
            text = body[8:8 + body[6] * (2 if body[7] & 1 else 1)]
            if text.decode("utf-16-le" if body[7] & 1 else "latin-1") == name:
                return struct.unpack_from("<I", body)[0]
        if kind == 0x000A:
            break
    raise KeyError(name)


def table_problems(stream, name):
    """What the DIMENSIONS, INDEX and DBCELL records of sheet NAME say otherwise than its cells."""
    problems = []
    after = own_records(stream, sheet_start(stream, name))
    at_of = {at: (kind, body) for at, kind, body, depth in after if depth == 1}
    last_row = -1
    last_column = -1
    for _, kind, body, depth in after:
        if depth == 1 and kind in CELL_RECORDS | {0x0208}:
            last_row = max(last_row, struct.unpack_from("<H", body)[0])
        if depth == 1 and kind in CELL_RECORDS:
            column = struct.unpack_from("<H", body, len(body) - 2 if kind in (0x00BD, 0x00BE) else 2)[0]
            last_column = max(last_column, column)
    for _, kind, body, depth in after:
        if depth == 1 and kind == 0x0200:
            first_row, end_row, first_column, end_column = struct.unpack_from("<IIHH", body)
            if end_row != last_row + 1 or end_column < last_column + 1:
                problems.append("DIMENSIONS %d..%d, %d..%d for rows to %d, columns to %d"
                                % (first_row, end_row, first_column, end_column, last_row, last_column))
        if depth == 1 and kind == 0x020B:
            _, first_row, end_row, column_width = struct.unpack_from("<IIII", body)
            if end_row < last_row + 1:
                problems.append("INDEX ends at row %d, cells at %d" % (end_row, last_row + 1))
            if column_width and at_of.get(column_width, (0,))[0] != 0x0055:
                problems.append("INDEX does not find DEFCOLWIDTH")
            places = struct.unpack_from("<%dI" % ((len(body) - 16) // 4), body, 16)
            dbcells = [at for at, kind, _, depth in after if depth == 1 and kind == 0x00D7]
            if list(places) != dbcells:
                problems.append("INDEX lists %s, DBCELLs at %s" % (list(places), dbcells))
            for place in places:
                if at_of.get(place, (0,))[0] != 0x00D7:
                    continue
                data = at_of[place][1]
                row_at = place - struct.unpack_from("<I", data)[0]
                if at_of.get(row_at, (0,))[0] != 0x0208:
                    problems.append("DBCELL at %d finds no ROW" % place)
                    continue
                # The rows of the block that hold cells, each with a place.
                with_cells = {struct.unpack_from("<H", body)[0] for kind, body in at_of.values()
                              if kind in CELL_RECORDS}
                rows = []
                at = row_at
                while at_of.get(at, (0,))[0] == 0x0208:
                    row = struct.unpack_from("<H", at_of[at][1])[0]
                    if row in with_cells:
                        rows.append(row)
                    at += 4 + len(at_of[at][1])
                offsets = struct.unpack_from("<%dH" % ((len(data) - 4) // 2), data, 4)
                if len(offsets) != len(rows):
                    problems.append("DBCELL at %d: %d places for %d rows with cells" % (place, len(offsets), len(rows)))
                    continue
                cell = row_at + 20
                for n, offset in enumerate(offsets):
                    cell += offset
                    kind, body = at_of.get(cell, (0, b""))
                    if kind not in CELL_RECORDS or struct.unpack_from("<H", body)[0] != rows[n]:
                        problems.append("DBCELL at %d: row %d's first cell not found" % (place, rows[n]))
    return problems


def check(before_path, after_path, name):
    problems = []
    streams = [compdoc.CompDoc(open(p, "rb").read()).get_named_stream("Workbook") for p in (before_path, after_path)]
    before = own_records(streams[0], sheet_start(streams[0], name))
    stream = streams[1]
    after = own_records(stream, sheet_start(stream, name))
    changed = {0x020B, 0x0200}  # INDEX and DIMENSIONS are made to match
    added = TABLE_RECORDS | {0x01B8, 0x0800}
    i = 0
    for _, kind, body, depth in after:
        if i < len(before) and kind == before[i][1] and (kind in changed or body == before[i][2]):
            i += 1
        elif depth != 1 or kind not in added:
            problems.append("record %04x added" % kind)
    if i != len(before):
        problems.append("record %04x (number %d) lost" % (before[i][1], i))
    problems += table_problems(stream, name)
    print(json.dumps({"problems": problems}))


def not_cells(stream, name, ignored):
    """The records of sheet NAME but its cell table, DIMENSIONS, INDEX and
    the kinds ignored, as hex; records of a chart inside it count."""
    out = []
    skipping = False
    for _, kind, body, depth in own_records(stream, sheet_start(stream, name)):
        if depth == 1 and kind == 0x003C and skipping:
            continue
        skipping = depth == 1 and kind in TABLE_RECORDS | {0x020B, 0x0200} | ignored
        if not skipping:
            out.append("%04x:%s" % (kind, body.hex()))
    return out


def kept(before_path, after_path, name, ignored=""):
    """The problems of a write into sheet NAME of a kept workbook: every other
    sheet's records are the same, and so are those of sheet NAME that are
    not its cells (but for the kinds ignored, hex numbers joined by commas);
    its DIMENSIONS, INDEX and DBCELL records match its cells."""
    ignored = {int(kind, 16) for kind in ignored.split(",") if kind}
    streams = [compdoc.CompDoc(open(p, "rb").read()).get_named_stream("Workbook") for p in (before_path, after_path)]
    problems = []
    names = []
    for _, kind, body in records(streams[0]):
        if kind == 0x0085:
            names.append(body[8:8 + body[6] * (2 if body[7] & 1 else 1)].decode(
                "utf-16-le" if body[7] & 1 else "latin-1"))
        if kind == 0x000A:
            break
    for other in names:
        if other == name:
            continue
        if (sheet_records(streams[0], sheet_start(streams[0], other))
                != sheet_records(streams[1], sheet_start(streams[1], other))):
            problems.append("sheet %s changed" % other)
    if name in names:
        before = not_cells(streams[0], name, ignored)
        after = not_cells(streams[1], name, ignored)
        for i in range(max(len(before), len(after))):
            if i >= len(before) or i >= len(after) or before[i] != after[i]:
                problems.append("record %d of %s: %s became %s" % (
                    i, name, before[i][:60] if i < len(before) else "none", after[i][:60] if i < len(after) else "none"))
                break
    problems += table_problems(streams[1], name)
    print(json.dumps({"problems": problems}))


def split_strings(strings, total):
    """The SST record and its CONTINUE records for (text, runs, phonetic) strings."""
    limit = 8224
    chunks = [bytearray(struct.pack("<II", total, len(strings)))]

    def room():
        return limit - len(chunks[-1])

    for text, runs, phonetic in strings:
        units = text.encode("utf-16-le")
        flags = 0x01 | (0x08 if runs else 0) | (0x04 if phonetic else 0)
        header = struct.pack("<HB", len(units) // 2, flags)
        if runs:
            header += struct.pack("<H", len(runs) // 4)
        if phonetic:
            header += struct.pack("<I", len(phonetic))
        if room() < len(header) + 2:
            chunks.append(bytearray())
        chunks[-1] += header
        done = 0
        while done < len(units):
            fit = min(len(units) - done, room() // 2 * 2)
            if fit == 0:
                chunks.append(bytearray(b"\x01"))
                continue
            chunks[-1] += units[done:done + fit]
            done += fit
        done = 0
        while done < len(runs):
            fit = min(len(runs) - done, room() // 4 * 4)
            if fit == 0:
                chunks.append(bytearray())
                continue
            chunks[-1] += runs[done:done + fit]
            done += fit
        done = 0
        while done < len(phonetic):
            fit = min(len(phonetic) - done, room())
            if fit == 0:
                chunks.append(bytearray())
                continue
            chunks[-1] += phonetic[done:done + fit]
            done += fit
    out = bytearray()
    for i, chunk in enumerate(chunks):
        out += struct.pack("<HH", 0x00FC if i == 0 else 0x003C, len(chunk)) + chunk
    return out


def phonetic(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("S")
    texts = ["\u6f22\u5b57%d" % i + "\u304b\u306a" * (i % 9) for i in range(1200)]
    for row, text in enumerate(texts):
        sheet.write(row, 0, text)
    stream = bytearray(book.get_biff_data())
    strings = []
    for i, text in enumerate(texts):
        runs = struct.pack("<HH", 1, 0) * (i % 3) if i % 2 else b""
        block = struct.pack("<HHHH", 1, 10 + i % 23, 0, 0) + bytes(range(i % 23))
        strings.append((text, runs, block))
    table = split_strings(strings, len(texts))
    start = next(at for at, kind, _ in records(stream) if kind == 0x00FC)
    end = start
    for at, kind, body in records(stream, start):
        if kind not in (0x00FC, 0x003C, 0x00FF):
            end = at
            break
    stream[start:end] = table
    shift = len(table) - (end - start)
    for at, kind, body in records(stream):
        if kind == 0x0085:
            struct.pack_into("<I", stream, at + 4, struct.unpack_from("<I", body)[0] + shift)
        if kind == 0x000A:
            break
    XlsDoc().save(path, bytes(stream))


if __name__ == "__main__":
    if sys.argv[1] == "check":
        check(*sys.argv[2:5])
    elif sys.argv[1] == "kept":
        kept(*sys.argv[2:6])
    else:
        {"make": make, "dump": dump, "phonetic": phonetic, "records": make_records}[sys.argv[1]](sys.argv[2])
