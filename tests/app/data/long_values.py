#!/usr/bin/python3
# Files that hold one long value among a few short ones, for the runs that
# measure the memory a read or a write of one long value takes, and the
# judge of what the program wrote from them.
#
#   long_values.py make KIND PATH MEGABYTES
#   long_values.py judge KIND WRITTEN MEGABYTES
#
# KIND:
#   line          plain text: a short line, the long line, a short line
#   csv           a header "id,value" and the long value in the second row's second cell
#   tsv           the same with tabs
#   header        the long value as the first of two header names
#   quoted        the long value in double quotes, a line break every 60 characters
#   vcard_note    a card whose NOTE is the long value on one line
#   vcard_photo   a card whose PHOTO is the long value in base64 on one line
#   vcard_note_folded, vcard_photo_folded: the same, folded every 75 octets
#   xlsx_shared   a workbook whose cell B2 is the long value as a shared string
#   xlsx_inline   the same as an inline string
#   xls           an .xls workbook (xlwt) whose cell B2 is the longest text a
#                 cell holds, 32,767 letters, whatever MEGABYTES says: its
#                 shared string goes on over several CONTINUE records
# The long value is MEGABYTES x 2^20 letters (base64 characters for a photo).
#
# judge reads WRITTEN (a CSV file by Python's csv, a vCard file, ".vcf", by
# vobject) and prints "whole" when one of its values (or header names) is
# the long value whole, as the program reads it (the line breaks of a quoted
# value flattened to blanks), else what it found.
import csv
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'io', 'data'))
from xlsx_package import MAIN, XML, write_package  # noqa: E402

LETTERS = b'abcdefghijklmnopqrstuvwxyz'
BASE64 = b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'


def letters(count, alphabet=LETTERS):
    block = (alphabet * (4096 // len(alphabet) + 1))[:4096]
    return block * (count // len(block)) + block[:count % len(block)]


def quoted_lines(value):
    return [value[at:at + 60] for at in range(0, len(value), 60)]


def folded(line):
    # Lines of at most 75 octets; each continuation begins with a blank.
    pieces = [line[:75]]
    for at in range(75, len(line), 74):
        pieces.append(b' ' + line[at:at + 74])
    return b'\r\n'.join(pieces)


def card(line):
    return b'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Long Value\r\n' + line + b'\r\nEND:VCARD\r\n'


def write_workbook(path, value, shared):
    cell = (b'<c r="B2" t="s"><v>0</v></c>' if shared
            else b'<c r="B2" t="inlineStr"><is><t>' + value + b'</t></is></c>')
    sheet = (XML + '<worksheet xmlns="%s"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>id</t></is></c>'
             '<c r="B1" t="inlineStr"><is><t>value</t></is></c></row>'
             '<row r="2"><c r="A2"><v>1</v></c>' % MAIN).encode() + cell + b'</row></sheetData></worksheet>'
    strings = ((XML + '<sst xmlns="%s" count="1" uniqueCount="1">' % MAIN).encode()
               + (b'<si><t>' + value + b'</t></si>' if shared else b'') + b'</sst>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as book:
        write_package(book)
        book.writestr('xl/worksheets/sheet1.xml', sheet)
        book.writestr('xl/sharedStrings.xml', strings)


# The longest text of an .xls cell.
XLS_LONGEST = 32767


def write_xls(path):
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet('Data')
    for column, name in enumerate(('id', 'value')):
        sheet.write(0, column, name)
    sheet.write(1, 0, 1)
    sheet.write(1, 1, letters(XLS_LONGEST).decode())
    book.save(path)


def make(kind, path, size):
    value = letters(size)
    if kind == 'xls':
        write_xls(path)
        return
    if kind in ('xlsx_shared', 'xlsx_inline'):
        write_workbook(path, value, kind == 'xlsx_shared')
        return
    if kind == 'line':
        content = b'first line\n' + value + b'\nlast line\n'
    elif kind == 'csv':
        content = b'id,value\n1,' + value + b'\n2,short\n'
    elif kind == 'tsv':
        content = b'id\tvalue\n1\t' + value + b'\n2\tshort\n'
    elif kind == 'header':
        content = value + b',b\n1,2\n'
    elif kind == 'quoted':
        content = b'id,value\n1,"' + b'\n'.join(quoted_lines(value)) + b'"\n2,short\n'
    elif kind.startswith('vcard_'):
        line = b'NOTE:' + value if 'note' in kind else b'PHOTO;ENCODING=b;TYPE=JPEG:' + letters(size, BASE64)
        content = card(folded(line) if kind.endswith('_folded') else line)
    else:
        sys.exit('unknown kind ' + kind)
    with open(path, 'wb') as f:
        f.write(content)


def expected(kind, size):
    if kind == 'xls':
        return letters(XLS_LONGEST).decode()
    if kind.startswith('vcard_photo'):
        return letters(size, BASE64).decode()
    if kind == 'quoted':
        return b' '.join(quoted_lines(letters(size))).decode()
    return letters(size).decode()


def written_values(path):
    if path.endswith('.vcf'):
        import vobject
        with open(path, encoding='utf-8-sig', newline='') as f:
            for component in vobject.readComponents(f.read()):
                for line in component.lines():
                    yield str(line.value)
        return
    csv.field_size_limit(sys.maxsize)
    with open(path, encoding='utf-8-sig', newline='') as f:
        for row in csv.reader(f):
            yield from row


def judge(kind, path, size):
    want = expected(kind, size)
    lengths = []
    for value in written_values(path):
        if value == want:
            print('whole')
            return
        lengths.append(len(value))
    print('no value is the long value whole; the longest of %d values has %d characters, not %d'
          % (len(lengths), max(lengths, default=0), len(want)))


command, kind, path, megabytes = sys.argv[1:5]
size = int(float(megabytes) * (1 << 20))
if command == 'make':
    make(kind, path, size)
elif command == 'judge':
    judge(kind, path, size)
else:
    sys.exit('unknown command ' + command)
