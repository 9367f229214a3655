"""Files of each text format as the program writes them, in UTF-8, of about
SIZE megabytes, and a document that appends two rows to each: the cases of
bench/append_scan.sh.

    make_append_scan_files.py FOLDER [SIZE]

writes FOLDER/big.EXT for CSV, plain text, JSON, XML, YAML, vCard and Markdown, two
ASCII files of 6/10 of the size with one value beyond ASCII at their end
(ascii.json, ascii.yaml), FOLDER/new.csv (the two rows) and for each file
FOLDER/append-NAME.transform, whose output item appends to FOLDER/target.EXT.
"""
import json
import os
import sys
from urllib.parse import quote

# The document's file types: delimited text, JSON, XML, vCard, YAML, Markdown, plain text.
TYPES = {'csv': 0, 'json': 4, 'xml': 5, 'vcf': 6, 'yaml': 7, 'md': 9, 'txt': 10}

DOCUMENT = '''<!DOCTYPE Dartfold>
<root>
    <meta><version value="81"/><locale value="C"/></meta>
    <inputs>
        <input medium="0" id="0" name="new.csv" ignored_rows="0" header="1" watching="0" trim="1" simplify="1" ignore_empty="1" path="{new}" file_type="0" alias="new" delimiter="1" quote="0" encoding="Automatic" pos="0^0"/>
    </inputs>
    <transforms/>
    <outputs>
        <output id="1" single_or_multi="0" name="target" pos="240^0" path="{target}" file_type="{type}" alias="target" delimiter="1" line_endings="0" quote="0" json_types="0" encoding="UTF-8" bom="0" xml_root="root" xml_row="record" enable_output="2" write_header="1" write_header_first_append_only="1" remove_empty="1" file_comment=""/>
    </outputs>
    <connections><connection start_id="0" end_id="1"/></connections>
</root>
'''


def records(ascii_only):
    number = 0
    while True:
        if ascii_only:
            yield {'FN': 'Name %d' % number, 'NOTE': 'Some note, number %d' % number, 'TITLE': 't%d' % (number % 97)}
        else:
            yield {'FN': 'Zo\u00eb %d' % number, 'NOTE': 'Caf\u00e9 \u65e5\u672c, note %d' % number,
                   'TITLE': 't%d' % (number % 97)}
        number += 1


def json_record(record, first):
    fields = ',\n'.join('    %s: %s' % (json.dumps(k), json.dumps(v, ensure_ascii=False)) for k, v in record.items())
    return ('' if first else ',\n') + '  {\n' + fields + '\n  }'


def yaml_record(record, first):
    return '-\n' + ''.join('  %s: %s\n' % (k, json.dumps(v, ensure_ascii=False)) for k, v in record.items())


WRITERS = {
    'csv': ('FN,NOTE,TITLE\r\n', lambda r, first: '%s,"%s",%s\r\n' % (r['FN'], r['NOTE'], r['TITLE']), ''),
    'txt': ('FNNOTETITLE\r\n', lambda r, first: '%s%s%s\r\n' % (r['FN'], r['NOTE'], r['TITLE']), ''),
    'json': ('[\n', json_record, '\n]\n'),
    'xml': ('<?xml version="1.0" encoding="UTF-8"?>\n<root>\n',
            lambda r, first: '  <record>\n' + ''.join('    <%s>%s</%s>\n' % (k, v, k) for k, v in r.items())
            + '  </record>\n', '</root>\n'),
    'yaml': ('---\n', yaml_record, ''),
    'vcf': ('', lambda r, first: 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%s\r\nNOTE:%s\r\nTITLE:%s\r\nEND:VCARD\r\n'
            % (r['FN'], r['NOTE'].replace(',', '\\,'), r['TITLE']), ''),
    'md': ('| FN | NOTE | TITLE |\r\n| --- | --- | --- |\r\n',
           lambda r, first: '| %s | %s | %s |\r\n' % (r['FN'], r['NOTE'], r['TITLE']), ''),
}


def write(path, kind, size, ascii_only=False):
    head, row, tail = WRITERS[kind]
    with open(path, 'w', encoding='utf-8', newline='') as f:
        f.write(head)
        written = len(head)
        first = True
        for record in records(ascii_only):
            if written >= size:
                break
            text = row(record, first)
            f.write(text)
            written += len(text.encode('utf-8'))
            first = False
        if ascii_only:
            f.write(row({'FN': 'Zo\u00eb', 'NOTE': 'last', 'TITLE': 'x'}, False))
        f.write(tail)


def main():
    folder = sys.argv[1]
    size = int(float(sys.argv[2]) * 1000000) if len(sys.argv) > 2 else 10000000
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'new.csv'), 'w', newline='') as f:
        f.write('FN,NOTE,TITLE\r\nAnn,Nice,o1\r\nBob,Rome,o2\r\n')
    files = [('big.' + kind, kind, False) for kind in TYPES] + [('ascii.json', 'json', True),
                                                                  ('ascii.yaml', 'yaml', True)]
    for name, kind, ascii_only in files:
        write(os.path.join(folder, name), kind, size * 6 // 10 if ascii_only else size, ascii_only)
        document = DOCUMENT.format(new=quote(os.path.join(folder, 'new.csv'), safe=''),
                                   target=quote(os.path.join(folder, 'target.' + kind), safe=''), type=TYPES[kind])
        with open(os.path.join(folder, 'append-%s.transform' % name), 'w') as f:
            f.write(document)


if __name__ == '__main__':
    main()
