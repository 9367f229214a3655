"""Files that hold one long value, line or header, and a document that
appends two rows to each: the cases of bench/append_ceiling.sh.

    make_append_ceiling_files.py FOLDER CASE [CASE ...]

CASE is one of xml60 (an XML element of 60 MB), yaml60 (a YAML scalar of
60 MB), md60 (a Markdown paragraph of 60 MB), html60 (an HTML table whose
first row's cell holds 60 MB), html100 (a header cell of 100 MB), csv6m (a
CSV header of 6 million columns, 53 MB) and xlsx (a workbook of 525,000
rows). Each writes FOLDER/CASE.EXT, kept as the file appended to is
restored from it, FOLDER/new.csv (the two rows) and FOLDER/CASE.transform,
whose output item appends them to FOLDER/target-CASE.EXT.
"""
import os
import random
import sys
import zipfile
from urllib.parse import quote

MB = 1000000

DOCUMENT = '''<!DOCTYPE Dartfold>
<root>
    <meta><version value="81"/><locale value="C"/></meta>
    <inputs>
        <input medium="0" id="0" name="new.csv" ignored_rows="0" header="1" watching="0" trim="1" simplify="1" ignore_empty="1" path="{new}" file_type="0" alias="new" delimiter="1" quote="0" encoding="Automatic" pos="0^0"/>
    </inputs>
    <transforms/>
    <outputs>
        <output id="1" single_or_multi="0" name="target" pos="240^0" path="{target}" file_type="{type}" alias="target" delimiter="1" line_endings="0" quote="0" json_types="0" encoding="UTF-8" bom="0" xml_root="root" xml_row="record" enable_output="2" overwrite_sheet="0" worksheet="Data" write_header="1" write_header_first_append_only="1" remove_empty="1" file_comment=""/>
    </outputs>
    <connections><connection start_id="0" end_id="1"/></connections>
</root>
'''

# The document's file types.
TYPES = {'csv': 0, 'xlsx': 1, 'xml': 5, 'yaml': 7, 'html': 8, 'md': 9}


def long_text(size):
    return ('abcdefghij' * (size // 10 + 1))[:size]


def write_text(path, parts):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for part in parts:
            f.write(part)


def write_csv_header(path, columns):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        step = 100000
        for start in range(0, columns, step):
            names = ('c%d' % c for c in range(start, min(columns, start + step)))
            f.write((',' if start else '') + ','.join(names))
        f.write('\r\nx\r\n')


def write_xlsx(path, rows):
    content_types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/>'
                     '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                     '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                     '</Types>')
    package = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
               '</Relationships>')
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
    workbook_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                     '</Relationships>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as book:
        book.writestr('[Content_Types].xml', content_types)
        book.writestr('_rels/.rels', package)
        book.writestr('xl/workbook.xml', workbook)
        book.writestr('xl/_rels/workbook.xml.rels', workbook_rels)
        with book.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as sheet:
            sheet.write(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                        b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                        b'<row r="1"><c r="A1" t="inlineStr"><is><t>FN</t></is></c><c r="B1" t="inlineStr"><is><t>NOTE'
                        b'</t></is></c><c r="C1" t="inlineStr"><is><t>TITLE</t></is></c></row>')
            # Values that compress little: a book of about 50 MB.
            draw = random.Random(7)
            chunk = []
            for r in range(2, rows + 2):
                chunk.append('<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="inlineStr"><is><t>%s</t></is></c>'
                             '<c r="C%d" t="inlineStr"><is><t>%s</t></is></c></row>'
                             % (r, r, draw.getrandbits(40), r, '%048x' % draw.getrandbits(192), r,
                                '%048x' % draw.getrandbits(192)))
                if len(chunk) == 10000:
                    sheet.write(''.join(chunk).encode())
                    chunk = []
            sheet.write(''.join(chunk).encode())
            sheet.write(b'</sheetData></worksheet>')


def make(folder, case):
    if case == 'xml60':
        write_text(os.path.join(folder, 'xml60.xml'),
                   ['<?xml version="1.0" encoding="UTF-8"?>\n<root>\n<record><FN>Ann</FN><NOTE>', long_text(60 * MB),
                    '</NOTE><TITLE>o1</TITLE></record>\n</root>\n'])
    elif case == 'yaml60':
        write_text(os.path.join(folder, 'yaml60.yaml'),
                   ['- FN: Ann\n  NOTE: ', long_text(60 * MB), '\n  TITLE: o1\n'])
    elif case == 'md60':
        write_text(os.path.join(folder, 'md60.md'), ['# Notes\n\n', long_text(60 * MB), '\n'])
    elif case in ('html60', 'html100'):
        cell = 'td' if case == 'html60' else 'th'
        size = 60 * MB if case == 'html60' else 100 * MB
        write_text(os.path.join(folder, case + '.html'),
                   ['<!DOCTYPE html>\n<html><body>\n<table>\n<tr><%s>' % cell, long_text(size),
                    '</%s><%s>NOTE</%s><%s>TITLE</%s></tr>\n' % (cell, cell, cell, cell, cell),
                    '<tr><td>Ann</td><td>Nice</td><td>o1</td></tr>\n</table>\n</body></html>\n'])
    elif case == 'csv6m':
        write_csv_header(os.path.join(folder, 'csv6m.csv'), 6000000)
    elif case == 'xlsx':
        write_xlsx(os.path.join(folder, 'xlsx.xlsx'), 525000)
    else:
        raise SystemExit('unknown case ' + case)


def extension(case):
    return {'xml60': 'xml', 'yaml60': 'yaml', 'md60': 'md', 'html60': 'html', 'html100': 'html',
            'csv6m': 'csv', 'xlsx': 'xlsx'}[case]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'new.csv'), 'w', newline='') as f:
        f.write('FN,NOTE,TITLE\r\nZoe,Paris,1a\r\nAsa,Oslo,2b\r\n')
    for case in sys.argv[2:]:
        kind = extension(case)
        if not os.path.exists(os.path.join(folder, '%s.%s' % (case, kind))):
            make(folder, case)
        document = DOCUMENT.format(new=quote(os.path.join(folder, 'new.csv'), safe=''),
                                   target=quote(os.path.join(folder, 'target-%s.%s' % (case, kind)), safe=''),
                                   type=TYPES[kind])
        with open(os.path.join(folder, case + '.transform'), 'w') as f:
            f.write(document)


if __name__ == '__main__':
    main()
