"""Reads a file the program wrote with a strict parser of its format, as
another program would, and prints what it read as JSON: {"rows": [[value,
...], ...]} with each value a list of code points (so that lone surrogates
and controls pass unchanged), the column names first where the format has
them.

Usage: readback.py FORMAT ENCODING PATH
       readback.py --manifest MANIFEST
FORMAT: csv, json, xml, xml-lxml, xml-attributes, yaml, html, html-text, markdown, vcard, plain
(html-text: a page in an encoding HTML readers do not read, decoded by the
encoding's codec before it is parsed), and comments-xml, comments-html,
comments-markdown, comments-yaml (and comments-html-text): the file comments, one a row, of a file
that reads whole.
MANIFEST: a JSON list of {"format", "encoding", "path"}; prints a JSON list
with, for each, {"rows": ...}, {"error": why it could not be read} or
{"unknown": true} when Python has no codec of the encoding's name. One run
reads them all.
"""
import json
import re
import subprocess
import sys

from codecnames import python_codec


class UnknownEncoding(Exception):
    pass


def points(text):
    return [ord(c) for c in text]


def decoded(data, encoding):
    """The text, decoded strictly by the encoding's codec."""
    codec = python_codec(encoding)
    if codec is None:
        raise UnknownEncoding(encoding)
    return data.decode(codec)


def read_csv(data, encoding):
    import csv
    import io
    text = decoded(data, encoding)
    return [[points(v) for v in row] for row in csv.reader(io.StringIO(text, newline=''), strict=True)]


def read_json(data, encoding):
    records = json.loads(decoded(data, encoding))
    rows = [[points(k) for k in records[0].keys()]] if records else []
    # Numbers and the rest as JSON writes them.
    return rows + [[points(v if isinstance(v, str) else json.dumps(v)) for v in record.values()] for record in records]


def is_ascii_based(codec):
    try:
        return '<?xml version="1.0" encoding="'.encode(codec) == b'<?xml version="1.0" encoding="'
    except UnicodeError:
        return False


def expat_reads(encoding):
    """Expat reads UTF-8, UTF-16 and the single-byte encodings that keep
    ASCII, by Python's tables under the encoding's own name."""
    import codecs
    import importlib
    try:
        codec = codecs.lookup(encoding).name
    except LookupError:
        return False
    if codec in ('utf-8', 'utf-16', 'utf-16-le', 'utf-16-be'):
        return True
    try:
        module = importlib.import_module('encodings.' + codec.replace('-', '_'))
    except ImportError:
        return False
    ascii = ''.join(map(chr, range(0x80)))
    return getattr(module, 'decoding_table', '')[:0x80] == ascii


def read_xml(data, encoding):
    import xml.parsers.expat
    # All that read the encoding must take the file: expat, xmllint and lxml.
    decoded(data, encoding)
    if expat_reads(encoding):
        xml.parsers.expat.ParserCreate().Parse(data, True)
    return read_xml_lxml(data, encoding)


def without_declaration(text):
    return re.sub(r'^\ufeff?<\?xml[^?]*\?>', '', text)


def read_xml_lxml(data, encoding):
    """As read_xml, by libxml2 alone (xmllint and lxml), which judges names
    by XML 1.0's fifth edition (expat keeps the name tables of the editions
    before it). Where libxml2 knows no encoding of the declared name, or
    cannot read the declaration of one that does not keep ASCII (EBCDIC
    moves the quotes from code page to code page), the text decoded by
    Python's codec is parsed."""
    from lxml import etree
    text = decoded(data, encoding)
    parser = etree.XMLParser(recover=False, resolve_entities=False)
    try:
        root = etree.fromstring(data, parser)
    except etree.XMLSyntaxError as error:
        if 'nsupported encoding' not in str(error) and is_ascii_based(python_codec(encoding)):
            raise
        root = etree.fromstring(without_declaration(text).encode('utf-8'), parser)
    else:
        # xmllint of libxml2 2.9 reads UTF-32 only when declared UTF-32BE or
        # UCS-4, whatever the bytes; libxml2's parser itself (lxml) reads it.
        if not encoding.lower().startswith('utf-32'):
            run = subprocess.run(['xmllint', '--noout', '-'], input=data, capture_output=True)
            if run.returncode != 0:
                sys.exit('xmllint: ' + run.stderr.decode('utf-8', 'replace')[:500])
    records = list(root)
    rows = [[points(child.tag) for child in records[0]]] if records else []
    return rows + [[points(child.text or '') for child in record] for record in records]


def read_yaml(data, encoding):
    import yaml
    records = yaml.safe_load(decoded(data, encoding))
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


def parse_html(source, **options):
    import html5lib
    # Strict: any parse error (a control character, a noncharacter, a
    # character reference to a control) refuses the page.
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=True)
    return table_rows(parser.parse(source, **options))


def read_html(data, encoding):
    # The bytes, as a browser gets them: the page's own meta element names
    # the encoding, which UTF-16 without a byte-order mark cannot do.
    # A page in plain UTF-16 says which by its byte-order mark.
    decoded(data, encoding)
    transport = encoding if encoding.lower() in ('utf-16le', 'utf-16be') else None
    return parse_html(data, transport_encoding=transport)


def read_html_text(data, encoding):
    return parse_html(decoded(data, encoding))


def read_markdown(data, encoding):
    import html5lib
    # A line break in a cell is written as the raw HTML "<br>", which
    # cmark-gfm keeps only when told to.
    html = subprocess.run(['cmark-gfm', '--extension', 'table', '--unsafe', '--to', 'html'],
                          input=decoded(data, encoding).encode('utf-8'), capture_output=True, check=True).stdout
    return table_rows(html5lib.parse(html, transport_encoding='utf-8'))


def read_vcard(data, encoding):
    import vobject
    rows = []
    for card in vobject.readComponents(decoded(data, encoding)):
        lines = [line for line in card.lines() if line.name != 'VERSION']
        if not rows:
            rows.append([points(line.name) for line in lines])
        rows.append([points(line.value) for line in lines])
    return rows


def read_plain(data, encoding):
    return [[points(decoded(data, encoding))]]


def read_xml_attributes(data, encoding):
    """The attributes of the first record (names, then values; of the
    element a dotted row name nests in it), of a file that parses whole and
    declares no namespace."""
    from lxml import etree
    read_xml(data, encoding)
    root = etree.fromstring(without_declaration(decoded(data, encoding)).encode('utf-8'))
    record = root[0]
    while not record.attrib and len(record) == 1:
        record = record[0]
    if record.nsmap or any('{' in element.tag for element in record.iter()):
        sys.exit('a namespace is declared: %s' % etree.tostring(record)[:200])
    return [[points(name) for name in record.attrib.keys()], [points(value) for value in record.attrib.values()]]


def html_comments(source, strict, **options):
    import html5lib
    from xml.dom import Node
    document = html5lib.HTMLParser(strict=strict, tree=html5lib.getTreeBuilder('dom')).parse(source, **options)
    return [[points(node.data)] for node in document.childNodes if node.nodeType == Node.COMMENT_NODE]


def comments_xml(data, encoding):
    """The comments before the root element, of a file that parses whole."""
    from lxml import etree
    read_xml(data, encoding)
    root = etree.fromstring(without_declaration(decoded(data, encoding)).encode('utf-8'))
    return [[points(node.text)] for node in reversed(list(root.itersiblings(preceding=True)))]


def comments_html(data, encoding):
    read_html(data, encoding)
    return html_comments(data, True)


def comments_html_text(data, encoding):
    read_html_text(data, encoding)
    return html_comments(decoded(data, encoding), True)


def comments_markdown(data, encoding):
    html = subprocess.run(['cmark-gfm', '--extension', 'table', '--unsafe', '--to', 'html'],
                          input=decoded(data, encoding).encode('utf-8'), capture_output=True, check=True).stdout
    read_markdown(data, encoding)
    # Markdown keeps the controls but NUL, in a comment as in a cell: the
    # HTML made of it is read as the cells are, not strictly.
    return html_comments(html, False, transport_encoding='utf-8')


def comments_yaml(data, encoding):
    """The comment lines before the document, of a file that parses as one
    document; each line without its "#"."""
    read_yaml(data, encoding)
    lines = decoded(data, encoding).split('\n')
    return [[points(line[1:])] for line in lines[:lines.index('---')]]


READERS = {
    'csv': read_csv, 'json': read_json, 'xml': read_xml, 'xml-lxml': read_xml_lxml, 'yaml': read_yaml,
    'html': read_html, 'html-text': read_html_text, 'markdown': read_markdown, 'vcard': read_vcard,
    'plain': read_plain, 'comments-xml': comments_xml, 'comments-html': comments_html,
    'comments-html-text': comments_html_text, 'xml-attributes': read_xml_attributes,
    'comments-markdown': comments_markdown, 'comments-yaml': comments_yaml,
}


def read(kind, encoding, path):
    with open(path, 'rb') as f:
        data = f.read()
    return READERS[kind](data, encoding)


def read_all(manifest):
    results = []
    for entry in manifest:
        try:
            results.append({'rows': read(entry['format'], entry['encoding'], entry['path'])})
        except UnknownEncoding:
            results.append({'unknown': True})
        except SystemExit as error:
            results.append({'error': str(error)})
        except Exception as error:  # what the reader refused, whatever its kind
            results.append({'error': '%s: %s' % (type(error).__name__, str(error)[:500])})
    return results


if __name__ == '__main__':
    if sys.argv[1] == '--manifest':
        with open(sys.argv[2], encoding='utf-8') as f:
            sys.stdout.write(json.dumps(read_all(json.load(f))))
    else:
        try:
            rows = read(*sys.argv[1:4])
        except UnknownEncoding as error:
            sys.exit('Python has no codec named %s' % error)
        sys.stdout.write(json.dumps({'rows': rows}))
