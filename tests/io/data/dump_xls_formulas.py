"""Prints the formulas of an .xls file as xlrd decompiles their tokens, as
JSON: [sheet index, row, column, formula text] with 0-based positions."""
import json
import struct
import sys

import xlrd
import xlrd.compdoc
import xlrd.formula

path = sys.argv[1]
book = xlrd.open_workbook(path)
with open(path, "rb") as handle:
    document = xlrd.compdoc.CompDoc(handle.read())
stream = document.get_named_stream("Workbook")
result = []
sheet = -1
position = 0
while position + 4 <= len(stream):
    kind, length = struct.unpack("<HH", stream[position:position + 4])
    body = stream[position + 4:position + 4 + length]
    position += 4 + length
    if kind == 0x0809 and struct.unpack("<H", body[2:4])[0] == 0x0010:
        sheet += 1
    elif kind == 0x0006:
        row, column = struct.unpack("<HH", body[:4])
        size = struct.unpack("<H", body[20:22])[0]
        text = xlrd.formula.decompile_formula(book, body[22:22 + size], size,
                                              fmlatype=xlrd.formula.FMLA_TYPE_CELL,
                                              browx=row, bcolx=column, r1c1=0)
        result.append([sheet, row, column, text])
print(json.dumps(result))
