"""Reads a file the program wrote with a strict parser of its format, as
another program would, and prints what it read as JSON: {"rows": [[value,
...], ...]} with each value a list of code points (so that lone surrogates
and controls pass unchanged), the column names first where the format has
them.

Usage: readback.py FORMAT ENCODING PATH
FORMAT: csv, json, xml, xml-lxml, yaml, html, markdown, vcard, plain
"""
import json
import subprocess
import sys


def points(text):
    return [ord(c) for c in text]


def read_csv(data, encoding):
    import csv
    import io
    text = data.decode(encoding)
    return [[points(v) for v in row] for row in csv.reader(io.StringIO(text, newline=''), strict=True)]


def read_json(data, encoding):
    records = json.loads(data.decode(encoding))
    rows = [[points(k) for k in records[0].keys()]] if records else []
    return rows + [[points(v) for v in record.values()] for record in records]


def read_xml(data, encoding):
    import xml.parsers.expat
    # All must take the file: expat (which knows no UTF-32), xmllint and lxml.
    # Expat reads UTF-8, UTF-16 and the single-byte encodings.
    if not encoding.lower().startswith('utf-32') and encoding.lower() != 'shift_jis':
        xml.parsers.expat.ParserCreate().Parse(data, True)
    return read_xml_lxml(data, encoding)


def read_xml_lxml(data, encoding):
    """As read_xml, by libxml2 alone (xmllint and lxml), which judges names
    by XML 1.0's fifth edition (expat keeps the name tables of the editions
    before it)."""
    # xmllint of libxml2 2.9 reads UTF-32 only when declared UTF-32BE or
    # UCS-4, whatever the bytes; libxml2's parser itself (lxml) reads it.
    if not encoding.lower().startswith('utf-32'):
        run = subprocess.run(['xmllint', '--noout', '-'], input=data, capture_output=True)
        if run.returncode != 0:
            sys.exit('xmllint: ' + run.stderr.decode('utf-8', 'replace')[:500])
    from lxml import etree
    root = etree.fromstring(data, etree.XMLParser(recover=False, resolve_entities=False))
    records = list(root)
    rows = [[points(child.tag) for child in records[0]]] if records else []
    return rows + [[points(child.text or '') for child in record] for record in records]


def read_yaml(data, encoding):
    import yaml
    records = yaml.safe_load(data.decode(encoding))
    rows = [[points(str(k)) for k in records[0].keys()]] if records else []
    return rows + [[points('' if v is None else str(v)) for v in record.values()] for record in records]


def cell_text(element):
    """The text of a table cell, a <br> as a line feed."""
    text = element.text or ''
    for child in element:
        if isinstance(child.tag, str) and child.tag.endswith('}br'):
            text += '\n'
        text += cell_text(child) + (child.tail or '')
    return text


def table_rows(document):
    namespace = '{http://www.w3.org/1999/xhtml}'
    rows = []
    for tr in document.iter(namespace + 'tr'):
        cells = [c for c in tr if c.tag in (namespace + 'td', namespace + 'th')]
        rows.append([points(cell_text(c)) for c in cells])
    return rows


def read_html(data, encoding):
    import html5lib
    # The bytes, as a browser gets them: the page's own meta element names
    # the encoding, which UTF-16 without a byte-order mark cannot do.
    # A page in plain UTF-16 says which by its byte-order mark.
    transport = encoding if encoding.lower() in ('utf-16le', 'utf-16be') else None
    # A character the page may not hold (a control, a noncharacter) refuses
    # it, as html5lib's strict mode does. "&#13;", a parse error too, is the
    # one way a page keeps a carriage return, which browsers keep.
    parser = html5lib.HTMLParser(namespaceHTMLElements=True)
    rows = table_rows(parser.parse(data, transport_encoding=transport))
    refused = [error for error in parser.errors if error[1] == 'invalid-codepoint']
    if refused:
        sys.exit('html5lib: %s' % (refused[0],))
    return rows


def read_markdown(data, encoding):
    import html5lib
    # A line break in a cell is written as the raw HTML "<br>", which
    # cmark-gfm keeps only when told to.
    html = subprocess.run(['cmark-gfm', '--extension', 'table', '--unsafe', '--to', 'html'],
                          input=data.decode(encoding).encode('utf-8'), capture_output=True, check=True).stdout
    return table_rows(html5lib.parse(html, transport_encoding='utf-8'))


def read_vcard(data, encoding):
    import vobject
    rows = []
    for card in vobject.readComponents(data.decode(encoding)):
        lines = [line for line in card.lines() if line.name != 'VERSION']
        if not rows:
            rows.append([points(line.name) for line in lines])
        rows.append([points(line.value) for line in lines])
    return rows


def read_plain(data, encoding):
    return [[points(data.decode(encoding))]]


READERS = {
    'csv': read_csv, 'json': read_json, 'xml': read_xml, 'xml-lxml': read_xml_lxml, 'yaml': read_yaml, 'html': read_html,
    'markdown': read_markdown, 'vcard': read_vcard, 'plain': read_plain,
}

if __name__ == '__main__':
    kind, encoding, path = sys.argv[1:4]
    with open(path, 'rb') as f:
        data = f.read()
    sys.stdout.write(json.dumps({'rows': READERS[kind](data, encoding)}))
