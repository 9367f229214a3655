"""A workbook made by xlwt for the tests of a kept .xls, and its dump.

    python3 kept_xls_book.py make OUT.xls
    python3 kept_xls_book.py dump BOOK.xls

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


def dump(path):
    raw = open(path, "rb").read()
    stream = compdoc.CompDoc(raw).get_named_stream("Workbook")
    book = xlrd.open_workbook(path, formatting_info=True)
    offsets = []
    result = {"names": {}, "sheets": [], "substreams": []}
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


if __name__ == "__main__":
    {"make": make, "dump": dump}[sys.argv[1]](sys.argv[2])
