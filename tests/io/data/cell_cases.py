"""Workbooks holding the cells that readers easily drop or misread, and what
other programs read of them.

    python3 cell_cases.py OUTDIR

Writes into OUTDIR, beside the LibreOffice workbooks the test copies there
(make_libreoffice_books.py):
  openpyxl.xlsx, openpyxl_1904.xlsx (openpyxl), xlwt.xls, xlwt_1904.xls
  (xlwt), with the sheets
    Durations: elapsed-time formats ([h]:mm:ss, [mm]:ss, [ss], fractions of
      a second, negative), beside a date in the same column;
    Range: date-formatted numbers below 0 or past the 31st of December 9999,
      and ISO date cells (t="d") before the calendar's first day, which
      read as the dates they hold;
    Errors: error values, formula results that are errors, and formulas
      without a result;
    Kept: percent, currency, fraction and scientific formats, a merged range;
  order.xlsx, order.xls: a row whose cells are stored C1, A1, B1 (the XML or
    the records changed by hand), and a cell given twice;
  cut.xlsx: a sheet whose XML stops after its first row;
  binary.xlsb: a binary workbook (records written by hand), which
    LibreOffice reads as 42 in A1.
Then prints, as JSON, what openpyxl (.xlsx) and xlrd (.xls) read of each
sheet: {"BOOK/SHEET": {"rows": [[text, ...], ...], "notes": {...}}} with each
cell as text the way the program writes it (numbers with every digit, dates
as 2024-03-05, durations as their format shows them), and the notes counted:
"dates" (date cells no calendar date holds, read as their number), "errors"
(error values, read as empty) and "formulas" (formulas without a result,
read as empty), each [count, first cell, first error value]; "refused" holds
what openpyxl says of the files it refuses.
"""
import datetime
import json
import os
import re
import struct
import sys
import zipfile

import openpyxl
import openpyxl.worksheet._reader
import xlrd
import xlwt
from openpyxl.styles.numbers import is_timedelta_format
from openpyxl.utils.cell import get_column_letter
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from xlwt.CompoundDoc import XlsDoc

from xls_record_cases import records

DURATIONS = [
    (datetime.timedelta(hours=36, minutes=30), "[h]:mm:ss"),
    (datetime.timedelta(days=1.5), "[mm]:ss"),
    (datetime.timedelta(hours=1, minutes=2, seconds=3), "[ss]"),
    (datetime.timedelta(hours=36, minutes=30, seconds=0.127), "[h]:mm:ss.00"),
    (datetime.timedelta(hours=5), "[hh]:mm"),
    (datetime.timedelta(hours=36, minutes=30, seconds=59.6), "[h]:mm"),
    (-datetime.timedelta(hours=1, minutes=30), "[h]:mm:ss"),
    (datetime.timedelta(minutes=42, seconds=17.35), "[m]:ss.00"),
]
RANGE = [(-5, "yyyy-mm-dd"), (2958466, "yyyy-mm-dd"), (-0.25, "h:mm"), (45356.5, "yyyy-mm-dd")]
KEPT = [(0.25, "0%"), (1234.5, '"$"#,##0.00'), (0.75, "# ?/?"), (12345, "0.00E+00")]
EPOCHS = {False: datetime.datetime(1899, 12, 30), True: datetime.datetime(1904, 1, 1)}


def days(value):
    return value / datetime.timedelta(days=1)


# Making the workbooks

def make_openpyxl(path, date1904):
    book = openpyxl.Workbook(iso_dates=True)
    if date1904:
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    sheet.title = "Durations"
    for r, (value, code) in enumerate(DURATIONS, start=1):
        sheet.cell(r, 1, value).number_format = code
    # A duration with seconds leaves the dates of its column as they are.
    sheet.cell(1, 2, datetime.date(2024, 3, 5)).number_format = "yyyy-mm-dd"
    sheet.cell(2, 2, datetime.timedelta(hours=1, seconds=15)).number_format = "[h]:mm:ss"

    sheet = book.create_sheet("Range")
    for c, (value, code) in enumerate(RANGE, start=1):
        # Numbers, not dates: openpyxl would write these as ISO dates.
        sheet.cell(1, c, value).number_format = code
    before = datetime.datetime(1903, 12, 31) if date1904 else datetime.datetime(1850, 1, 1, 6)
    sheet.cell(2, 1, before).number_format = "yyyy-mm-dd"
    sheet.cell(2, 2, datetime.datetime(2024, 3, 5, 6)).number_format = "yyyy-mm-dd"

    sheet = book.create_sheet("Errors")
    sheet.append([1, "#N/A", "=1/0", "text", "#DIV/0!"])
    sheet.append(["=A1*2", 2])

    sheet = book.create_sheet("Kept")
    for c, (value, code) in enumerate(KEPT, start=1):
        sheet.cell(1, c, value).number_format = code
    sheet["A2"] = "merged"
    sheet.merge_cells("A2:C3")
    sheet["D3"] = "end"
    book.save(path)


def sheet_starts(stream):
    return [struct.unpack_from("<I", body)[0] for _, kind, body in records(stream) if kind == 0x0085]


def sheet_records(stream, start):
    for at, kind, body in records(stream, start):
        yield at, kind, body
        if kind == 0x000A:
            return


def make_xlwt(path, date1904):
    book = xlwt.Workbook()
    book.dates_1904 = date1904
    epoch = EPOCHS[date1904]
    styles = {}

    def style(code):
        if code not in styles:
            styles[code] = xlwt.easyxf(num_format_str=code)
        return styles[code]

    sheet = book.add_sheet("Durations")
    for r, (value, code) in enumerate(DURATIONS):
        sheet.write(r, 0, days(value), style(code))
    sheet.write(0, 1, days(datetime.datetime(2024, 3, 5) - epoch), style("yyyy-mm-dd"))
    sheet.write(1, 1, days(datetime.timedelta(hours=1, seconds=15)), style("[h]:mm:ss"))

    sheet = book.add_sheet("Range")
    for c, (value, code) in enumerate(RANGE):
        sheet.write(0, c, value, style(code))

    sheet = book.add_sheet("Errors")
    sheet.write(0, 0, 1)
    sheet.row(0).set_cell_error(1, 0x2A)  # #N/A
    sheet.write(0, 2, xlwt.Formula("1/0"))
    sheet.write(0, 3, "text")
    sheet.row(0).set_cell_error(4, "#DIV/0!")
    # xlwt stores an empty text as every formula's result, as xlrd reads it.
    sheet.write(1, 0, xlwt.Formula("A1*2"))
    sheet.write(1, 1, 2)

    sheet = book.add_sheet("Kept")
    for c, (value, code) in enumerate(KEPT):
        sheet.write(0, c, value, style(code))
    sheet.write_merge(1, 2, 0, 2, "merged")
    sheet.write(2, 3, "end")

    stream = bytearray(book.get_biff_data())
    # The first formula's result becomes the error #DIV/0!, as Excel stores it.
    errors = sheet_starts(stream)[2]
    for at, kind, body in sheet_records(stream, errors):
        if kind == 0x0006 and struct.unpack_from("<HH", body) == (0, 2):
            stream[at + 4 + 6:at + 4 + 14] = b"\x02\x00\x07\x00\x00\x00\xff\xff"
    XlsDoc().save(path, bytes(stream))


def make_order_xls(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Order")
    for c, text in enumerate("abc"):
        sheet.write(0, c, text)
    sheet.write(1, 0, 1)
    sheet.write(1, 1, 2)
    stream = bytearray(book.get_biff_data())
    cells = [(at, body) for at, kind, body in sheet_records(stream, sheet_starts(stream)[0])
             if kind == 0x00FD and struct.unpack_from("<H", body)[0] == 0]
    # Three records of one size: C1, A1, B1 in place of A1, B1, C1.
    first = cells[0][0]
    size = len(cells[0][1]) + 4
    stream[first:first + 3 * size] = b"".join(
        struct.pack("<HH", 0x00FD, size - 4) + cells[i][1] for i in (2, 0, 1))
    # B2 given again after the row: the last one stays.
    end = next(at for at, kind, _ in sheet_records(stream, sheet_starts(stream)[0]) if kind == 0x000A)
    again = struct.pack("<HHHHHd", 0x0203, 14, 1, 1, 15, 3.0)
    stream[end:end] = again
    XlsDoc().save(path, bytes(stream))


def rewrite_zip(source, target, change):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            new.writestr(item, change(item.filename, old.read(item.filename)))


def make_order_xlsx(path, work):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Order"
    sheet.append(["a", "b", "c"])
    sheet.append([1, 2])
    source = os.path.join(work, "order_source.xlsx")
    book.save(source)

    def change(name, data):
        if name != "xl/worksheets/sheet1.xml":
            return data
        row = re.search(rb'<row r="1"[^>]*>(.*?)</row>', data, re.S)
        cells = re.findall(rb"<c .*?</c>", row.group(1), re.S)
        data = data.replace(row.group(1), cells[2] + cells[0] + cells[1])
        # B2 given again at the end of its row.
        return data.replace(b"</row></sheetData>", b'<c r="B2" t="n"><v>3</v></c></row></sheetData>')

    rewrite_zip(source, path, change)
    os.remove(source)


def make_cut_xlsx(path, work):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "hidden"
    for r in range(1, 4):
        sheet.append([r, "x%d" % r])
    source = os.path.join(work, "cut_source.xlsx")
    book.save(source)

    def change(name, data):
        if name != "xl/worksheets/sheet1.xml":
            return data
        return data[:data.index(b"</row>") + len(b"</row>")]

    rewrite_zip(source, path, change)
    os.remove(source)


def make_xlsb(path):
    def varint(n):
        out = b""
        while True:
            low, n = n & 0x7F, n >> 7
            if not n:
                return out + bytes([low])
            out += bytes([low | 0x80])

    def record(kind, body=b""):
        return varint(kind) + varint(len(body)) + body

    def text(s):
        return struct.pack("<I", len(s)) + s.encode("utf-16-le")

    workbook = (record(131) + record(143) + record(156, struct.pack("<II", 0, 1) + text("rId1") + text("Data"))
                + record(144) + record(132))
    row = struct.pack("<IIHHBI", 0, 0, 0x0114, 0, 0, 0)
    cell = struct.pack("<III", 0, 0, (42 << 2) | 2)
    sheet = (record(129) + record(148, bytes(16)) + record(145) + record(0, row) + record(2, cell) + record(146)
             + record(130))
    relationships = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                     'relationships/%s" Target="%s"/></Relationships>')
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="bin" ContentType="application/vnd.ms-excel.sheet.binary.macroEnabled.main"/>'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Override PartName="/xl/worksheets/sheet1.bin" ContentType="application/vnd.ms-excel.worksheet"/>'
             '</Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", types)
        package.writestr("_rels/.rels", relationships % ("officeDocument", "xl/workbook.bin"))
        package.writestr("xl/workbook.bin", workbook)
        package.writestr("xl/_rels/workbook.bin.rels", relationships % ("worksheet", "worksheets/sheet1.bin"))
        package.writestr("xl/worksheets/sheet1.bin", sheet)


# Reading them back

def number_text(value):
    value = float(value)
    return str(int(value)) if value.is_integer() and abs(value) < 1e15 else repr(value)


def duration_text(value, code):
    """A duration as the format shows it: rounded to the fraction of a second
    shown (whole seconds when none is), each unit cut to what it shows."""
    code = code.split(";")[0]
    pieces = re.findall(r'"[^"]*"|\[[^\]]*\]|\.0+|h+|m+|s+|.', code, re.I)
    digits = max((len(p) - 1 for p in pieces if p.startswith(".0")), default=0)
    units = round(abs(days(value)) * 86400 * 10 ** digits)
    seconds, fraction = divmod(units, 10 ** digits)
    out = "-" if days(value) < 0 and units else ""
    size = {"h": 3600, "m": 60, "s": 1}
    for piece in pieces:
        low = piece.lower()
        if re.fullmatch(r"\[(h+|m+|s+)\]", low):
            out += str(seconds // size[low[1]]).zfill(len(low) - 2)
        elif re.fullmatch(r"h+|m+|s+", low):
            out += str(seconds // size[low[0]] % (24 if low[0] == "h" else 60)).zfill(min(len(low), 2))
        elif piece.startswith(".0"):
            out += "." + str(fraction).zfill(digits)[:len(piece) - 1]
        elif piece.startswith('"'):
            out += piece[1:-1]
        elif not piece.startswith("["):
            out += piece
    return out


def is_duration_code(code):
    first = re.sub(r'"[^"]*"', "", code.split(";")[0]).lower()
    return bool(re.search(r"\[(h+|m+|s+)\]", first)) and not re.search(r"[dy]", re.sub(r"\[[^\]]*\]", "", first))


class Notes:
    def __init__(self):
        self.notes = {}

    def add(self, kind, row, column, error=""):
        count = self.notes.setdefault(kind, [0, "%s%d" % (get_column_letter(column), row), error])
        count[0] += 1


def in_calendar(serial, date1904):
    return 0 <= serial < (2958466 - 1462 if date1904 else 2958466)


def read_xlsx(path):
    typed = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    # The numbers of date cells as stored, beside openpyxl's dates.
    convert = openpyxl.worksheet._reader.from_excel
    openpyxl.worksheet._reader.from_excel = lambda value, *args, **kwargs: value
    try:
        raw = openpyxl.load_workbook(path, data_only=True)
    finally:
        openpyxl.worksheet._reader.from_excel = convert
    date1904 = typed.epoch == CALENDAR_MAC_1904
    result = {}
    for sheet in typed.worksheets:
        notes = Notes()
        rows = []
        for cells in sheet.iter_rows():
            row = []
            for cell in cells:
                stored = raw[sheet.title][cell.coordinate]
                formula = formulas[sheet.title][cell.coordinate]
                value = cell.value
                if formula.data_type == "f" and value is None:
                    notes.add("formulas", cell.row, cell.column)
                    row.append("")
                elif stored.data_type == "e":
                    notes.add("errors", cell.row, cell.column, stored.value)
                    row.append("")
                elif isinstance(value, datetime.timedelta) or (
                        is_timedelta_format(cell.number_format) and isinstance(stored.value, (int, float))):
                    row.append(duration_text(datetime.timedelta(days=stored.value), cell.number_format))
                elif (getattr(stored, "is_date", False) and isinstance(stored.value, (int, float))
                      and not in_calendar(stored.value, date1904)):
                    notes.add("dates", cell.row, cell.column)
                    row.append(number_text(stored.value))
                else:
                    row.append(plain_text(value))
            rows.append(row)
        result[sheet.title] = {"rows": rows, "notes": notes.notes, "date1904": date1904}
    return result


def plain_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return number_text(value)
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d") + (value.strftime("T%H:%M") if value.time() != datetime.time() else "")
    return str(value)


def read_xls(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    date1904 = book.datemode == 1
    result = {}
    for sheet in book.sheets():
        notes = Notes()
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype == xlrd.XL_CELL_ERROR:
                    notes.add("errors", r + 1, c + 1, xlrd.error_text_from_code[cell.value])
                    row.append("")
                elif cell.ctype in (xlrd.XL_CELL_DATE, xlrd.XL_CELL_NUMBER) and is_duration_code(code):
                    row.append(duration_text(datetime.timedelta(days=cell.value), code))
                elif cell.ctype == xlrd.XL_CELL_DATE and not in_calendar(cell.value, date1904):
                    notes.add("dates", r + 1, c + 1)
                    row.append(number_text(cell.value))
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    row.append(plain_text(xlrd.xldate_as_datetime(cell.value, book.datemode)))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    row.append(plain_text(bool(cell.value)))
                else:
                    row.append(plain_text(cell.value if cell.ctype != xlrd.XL_CELL_BLANK else None))
            rows.append(row)
        result[sheet.name] = {"rows": rows, "notes": notes.notes, "date1904": date1904}
    return result


def refusal(path):
    try:
        openpyxl.load_workbook(path)
    except Exception as error:  # the reader's refusal is the answer
        return repr(error)
    return ""


def main():
    out = sys.argv[1]
    for date1904, suffix in ((False, ""), (True, "_1904")):
        make_openpyxl(os.path.join(out, "openpyxl%s.xlsx" % suffix), date1904)
        make_xlwt(os.path.join(out, "xlwt%s.xls" % suffix), date1904)
    make_order_xlsx(os.path.join(out, "order.xlsx"), out)
    make_order_xls(os.path.join(out, "order.xls"))
    make_cut_xlsx(os.path.join(out, "cut.xlsx"), out)
    make_xlsb(os.path.join(out, "binary.xlsb"))

    judged = {}
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith(".xlsx") and name != "cut.xlsx":
            sheets = read_xlsx(path)
        elif name.endswith(".xls"):
            sheets = read_xls(path)
        else:
            continue
        for sheet, read in sheets.items():
            judged["%s/%s" % (name, sheet)] = read
    judged["refused"] = {name: refusal(os.path.join(out, name)) for name in ("cut.xlsx", "binary.xlsb")}
    print(json.dumps(judged, indent=1))


main()
