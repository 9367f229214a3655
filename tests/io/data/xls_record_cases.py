"""Workbooks of one sheet S made by xlwt whose records are then changed as
other programs (or damage) leave them.

    python3 xls_record_cases.py long_result OUT.xls TEXT_KIND
    python3 xls_record_cases.py cut OUT.xls
    python3 xls_record_cases.py string_past_table OUT.xls
    python3 xls_record_cases.py read BOOK.xls

long_result: A1 holds a formula whose last result is a text of 10,000
characters (TEXT_KIND "latin": "ab" repeated, "cjk": Chinese characters,
"mixed": both), in a STRING record continued by CONTINUE records as Excel
and LibreOffice write it; B1 holds "after". cut: 400 rows of which the
records stop inside the sheet, as a file cut off by a failed copy leaves
them. string_past_table: row 1 holds a, b, c where b's cell refers to a
shared string past the end of the table. read prints, as JSON, what xlrd
reads of sheet S (its cell values by row), or the error it raises.
"""
import json
import struct
import sys

import xlrd
import xlwt
from xlwt.CompoundDoc import XlsDoc


def records(stream, at=0):
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        yield at, kind, stream[at + 4:at + 4 + size]
        at += 4 + size


def sheet_start(stream):
    return next(struct.unpack_from("<I", body)[0] for _, kind, body in records(stream) if kind == 0x0085)


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def text_records(text):
    """A STRING record and its CONTINUE records: each piece of at most 8224
    bytes, the characters one byte wide where they all fit, each CONTINUE
    starting with the width of its characters."""
    def piece(chars):
        wide = any(ord(c) > 0xFF for c in chars)
        return (1 if wide else 0), chars.encode("utf-16-le" if wide else "latin-1")

    out = b""
    first = True
    left = text
    while left or first:
        room = 8224 - (3 if first else 1)
        count = room
        while True:
            flag, data = piece(left[:count])
            if len(data) <= room:
                break
            count = room // 2
        body = (struct.pack("<HB", len(text), flag) if first else struct.pack("<B", flag)) + data
        out += record(0x0207 if first else 0x003C, body)
        left = left[count:]
        first = False
    return out


def long_result(path, kind):
    text = {"latin": "ab" * 5000, "cjk": "\u6f22\u5b57" * 5000, "mixed": ("ab" * 3000) + ("\u4e2d" * 4000)}[kind]
    book = xlwt.Workbook()
    sheet = book.add_sheet("S")
    sheet.write(0, 0, 1.0)
    sheet.write(0, 1, "after")
    stream = bytearray(book.get_biff_data())
    start = sheet_start(stream)
    at, _, body = next((at, kind, body) for at, kind, body in records(stream, start) if kind in (0x0203, 0x027E))
    tokens = struct.pack("<BB", 0x17, 1) + b"\x00x"  # ="x", a stand-in the reader does not calculate
    formula = (struct.pack("<HHH", 0, 0, struct.unpack_from("<H", body, 4)[0]) + b"\x00\x00\x00\x00\x00\x00\xff\xff"
               + struct.pack("<HIH", 0, 0, len(tokens)) + tokens)
    replacement = record(0x0006, formula) + text_records(text)
    stream[at:at + 4 + len(body)] = replacement
    XlsDoc().save(path, bytes(stream))


def cut(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("S")
    for r in range(400):
        sheet.write(r, 0, r)
        sheet.write(r, 1, "row %d" % r)
    stream = bytes(book.get_biff_data())
    start = sheet_start(stream)
    places = [at for at, _, _ in records(stream, start)]
    XlsDoc().save(path, stream[:places[len(places) * 6 // 10] + 3])


def string_past_table(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("S")
    for c, text in enumerate("abc"):
        sheet.write(0, c, text)
    sheet.write(1, 0, "d")
    stream = bytearray(book.get_biff_data())
    for at, kind, body in records(stream, sheet_start(stream)):
        if kind == 0x00FD and struct.unpack_from("<HH", body) == (0, 1):
            struct.pack_into("<I", stream, at + 4 + 6, 99)
    XlsDoc().save(path, bytes(stream))


def read(path):
    try:
        sheet = xlrd.open_workbook(path).sheet_by_name("S")
        print(json.dumps([[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]))
    except Exception as error:  # the reader's refusal is the answer
        print(json.dumps({"error": repr(error)}))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "long_result":
        long_result(sys.argv[2], sys.argv[3])
    else:
        {"cut": cut, "string_past_table": string_past_table, "read": read}[command](sys.argv[2])
