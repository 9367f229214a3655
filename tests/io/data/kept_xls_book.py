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
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
            "merges": [list(m) for m in sheet.merged_cells],
        })
    print(json.dumps(result))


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
    {"make": make, "dump": dump, "phonetic": phonetic}[sys.argv[1]](sys.argv[2])
