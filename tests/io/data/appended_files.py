"""Text files that rows are appended to, as other programs write them, and a
strict reading of each file after the appends.

    appended_files.py make FOLDER
        writes FORMAT-VARIANT.EXT for every format and variant below
    appended_files.py judge FORMAT PATH [FORMAT PATH ...]
        (FORMAT html-last or markdown-last reads the last of several tables;
        FORMAT:ENCODING decodes the file with Python's codec of that name)
        prints a JSON list, one entry per file: {"records": [...], "eol":
        "CRLF"|"LF"|"CR"|"mixed"|"none", "marks": N} or {"error": "..."}

A record is an object of column name and value (a plain-text line is
{"line": text}). "marks" counts byte-order marks inside the text. The files
are made with Python's csv, json, yaml, lxml and vobject, or typed as in a
text editor; they are read by the same modules, xmllint, html5lib and
cmark-gfm, never by the program's code.
"""
import csv
import io
import json
import os
import subprocess
import sys

COLUMNS = ['FN', 'NOTE', 'TITLE']
OTHER_ORDER = ['NOTE', 'TITLE', 'FN']
OLD = [{'FN': 'Ann', 'NOTE': 'Nice', 'TITLE': 'o1'}, {'FN': 'Bob', 'NOTE': 'Rome', 'TITLE': 'o2'}]

# variant: column order, line end, encoding, final line break; None keeps
# what the module writes by itself.
VARIANTS = {
    'other': (COLUMNS, None, 'utf-8', None),
    'nobreak': (COLUMNS, '\n', 'utf-8', False),
    'order': (OTHER_ORDER, '\n', 'utf-8', True),
    'utf16le': (COLUMNS, '\r\n', 'utf-16-le', True),
    'utf16be': (COLUMNS, '\r\n', 'utf-16-be', True),
    'crlf': (COLUMNS, '\r\n', 'utf-8', True),
    'lf': (COLUMNS, '\n', 'utf-8', True),
}
EXTENSIONS = {'csv': 'csv', 'json': 'json', 'xml': 'xml', 'yaml': 'yaml', 'vcard': 'vcf', 'html': 'html',
              'markdown': 'md', 'plain': 'txt'}


def ordered(columns):
    return [{name: record[name] for name in columns} for record in OLD]


def make_csv(columns, encoding):
    out = io.StringIO(newline='')
    writer = csv.writer(out)
    writer.writerow(columns)
    for record in ordered(columns):
        writer.writerow(record.values())
    return out.getvalue()


def make_json(columns, encoding):
    return json.dumps(ordered(columns), ensure_ascii=False)


def make_json_lines(columns, encoding):
    return json.dumps(ordered(columns), ensure_ascii=False, indent=2)


def make_yaml(columns, encoding):
    import yaml
    return yaml.safe_dump(ordered(columns), allow_unicode=True, sort_keys=False)


def xml_root(columns):
    from lxml import etree
    root = etree.Element('root')
    for record in ordered(columns):
        element = etree.SubElement(root, 'record')
        for name, value in record.items():
            etree.SubElement(element, name).text = value
    return root


def make_xml(columns, encoding):
    from lxml import etree
    return etree.tostring(xml_root(columns), xml_declaration=True, encoding='UTF-8').decode('utf-8')


def make_xml_lines(columns, encoding):
    from lxml import etree
    name = 'UTF-8' if encoding == 'utf-8' else 'UTF-16'
    return ("<?xml version='1.0' encoding='%s'?>\n" % name
            + etree.tostring(xml_root(columns), pretty_print=True, encoding='unicode'))


def html_page(columns, encoding, pretty):
    import lxml.html
    from lxml.html import builder as E
    rows = [E.TR(*[E.TH(name) for name in columns])]
    rows += [E.TR(*[E.TD(value) for value in record.values()]) for record in ordered(columns)]
    charset = 'utf-8' if encoding == 'utf-8' else 'utf-16'
    page = E.HTML(E.HEAD(E.META(charset=charset), E.TITLE('People')), E.BODY(E.H1('People'), E.TABLE(*rows)))
    return lxml.html.tostring(page, doctype='<!DOCTYPE html>', encoding='unicode', pretty_print=pretty)


def make_html(columns, encoding):
    return html_page(columns, encoding, False)


def make_html_lines(columns, encoding):
    return html_page(columns, encoding, True)


def make_markdown(columns, encoding):
    lines = ['# People', '', '| ' + ' | '.join(columns) + ' |', '|' + '---|' * len(columns)]
    lines += ['| ' + ' | '.join(record.values()) + ' |' for record in ordered(columns)]
    return '\n'.join(lines) + '\n'


def make_vcard(columns, encoding):
    import vobject
    text = ''
    for record in ordered(columns):
        card = vobject.vCard()
        for name, value in record.items():
            card.add(name.lower()).value = value
        text += card.serialize()
    return text


def make_plain(columns, encoding):
    lines = [''.join(columns)] + [''.join(record.values()) for record in ordered(columns)]
    return '\n'.join(lines) + '\n'


MAKERS = {'csv': make_csv, 'json': make_json, 'xml': make_xml, 'yaml': make_yaml, 'vcard': make_vcard,
          'html': make_html, 'markdown': make_markdown, 'plain': make_plain}
# Where a variant sets its own line ends, the form with line breaks.
LINE_MAKERS = dict(MAKERS, json=make_json_lines, xml=make_xml_lines, html=make_html_lines)


def make(folder):
    for kind in MAKERS:
        for variant, (columns, eol, encoding, final) in VARIANTS.items():
            text = (MAKERS if eol is None else LINE_MAKERS)[kind](columns, encoding)
            if eol is not None:
                text = text.replace('\r\n', '\n').rstrip('\n').replace('\n', eol)
                if final:
                    text += eol
            data = text.encode(encoding)
            if encoding == 'utf-16-le':
                data = b'\xff\xfe' + data
            elif encoding == 'utf-16-be':
                data = b'\xfe\xff' + data
            with open(os.path.join(folder, '%s-%s.%s' % (kind, variant, EXTENSIONS[kind])), 'wb') as f:
                f.write(data)


def decode(data):
    for mark, encoding in ((b'\xef\xbb\xbf', 'utf-8'), (b'\xff\xfe', 'utf-16-le'), (b'\xfe\xff', 'utf-16-be')):
        if data.startswith(mark):
            return data[len(mark):].decode(encoding)
    return data.decode('utf-8')


def table_records(document, last=False):
    """The records of the document's one table, or of its last one."""
    namespace = '{http://www.w3.org/1999/xhtml}'
    tables = list(document.iter(namespace + 'table'))
    if not tables or (len(tables) != 1 and not last):
        raise ValueError('%d tables' % len(tables))
    rows = [[cell.text or '' for cell in tr if cell.tag in (namespace + 'td', namespace + 'th')]
            for tr in tables[-1].iter(namespace + 'tr')]
    return with_header(rows)


def with_header(rows):
    header = rows[0]
    records = []
    for number, row in enumerate(rows[1:], 2):
        if len(row) != len(header):
            raise ValueError('row %d has %d values under %d columns' % (number, len(row), len(header)))
        records.append(dict(zip(header, row)))
    return records


def read_csv(data, text):
    # Blank lines hold no record, as csv.DictReader reads them.
    return with_header([row for row in csv.reader(io.StringIO(text, newline=''), strict=True) if row])


def read_json(data, text):
    records = json.loads(text)
    if not isinstance(records, list):
        raise ValueError('not an array')
    return records


def read_yaml(data, text):
    import yaml
    records = []
    for document in yaml.safe_load_all(text):
        if document is None:
            continue
        if not isinstance(document, list):
            raise ValueError('a document that is no sequence')
        records += [{str(k): '' if v is None else str(v) for k, v in record.items()} for record in document]
    return records


def read_xml(data, text):
    from lxml import etree
    run = subprocess.run(['xmllint', '--noout', '-'], input=data, capture_output=True)
    if run.returncode != 0:
        raise ValueError('xmllint: ' + run.stderr.decode('utf-8', 'replace')[:300])
    root = etree.fromstring(data, etree.XMLParser(recover=False, resolve_entities=False))
    return [{child.tag: child.text or '' for child in record} for record in root]


def read_html(data, text):
    import html5lib
    return table_records(html5lib.parse(data))


def read_markdown(data, text, last=False):
    import html5lib
    html = subprocess.run(['cmark-gfm', '--extension', 'table', '--to', 'html'], input=text.encode('utf-8'),
                          capture_output=True, check=True).stdout
    return table_records(html5lib.parse(html, transport_encoding='utf-8'), last)


def read_html_last(data, text):
    import html5lib
    return table_records(html5lib.parse(data), True)


def read_markdown_last(data, text):
    return read_markdown(data, text, True)


def read_vcard(data, text):
    import vobject
    return [{line.name: line.value for line in card.lines() if line.name != 'VERSION'}
            for card in vobject.readComponents(text)]


def read_plain(data, text):
    return [{'line': line} for line in text.splitlines()]


READERS = {'csv': read_csv, 'json': read_json, 'xml': read_xml, 'yaml': read_yaml, 'vcard': read_vcard,
           'html': read_html, 'markdown': read_markdown, 'plain': read_plain,
           'html-last': read_html_last, 'markdown-last': read_markdown_last}


def line_ends(text):
    crlf = text.count('\r\n')
    lf = text.count('\n') - crlf
    cr = text.count('\r') - crlf
    kinds = [name for name, count in (('CRLF', crlf), ('LF', lf), ('CR', cr)) if count]
    return 'none' if not kinds else kinds[0] if len(kinds) == 1 else 'mixed'


def judge(kind, path):
    kind, _, encoding = kind.partition(':')
    with open(path, 'rb') as f:
        data = f.read()
    try:
        text = data.decode(encoding) if encoding else decode(data)
        if encoding and kind.startswith('html'):
            data = text  # html5lib knows no EBCDIC
        return {'records': READERS[kind](data, text), 'eol': line_ends(text), 'marks': text.count('\ufeff')}
    except Exception as error:  # every refusal of a reader is the finding
        return {'error': '%s: %s' % (type(error).__name__, error)}


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        pairs = sys.argv[2:]
        sys.stdout.write(json.dumps([judge(pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)]))
