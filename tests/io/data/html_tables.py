"""The last table of HTML pages as html5lib reads them, never by the
program's code: for the tests of the program's scan of a page's last table
and of what appends leave in a page.

    html_tables.py MANIFEST
        MANIFEST is a JSON list of paths of pages in UTF-8; prints a JSON list,
        one entry per page, about its last table that no other holds:
        {"tables": N, "columns": N, "header": [...], "heads": true|false,
         "rows": [[...], ...]} or {"tables": 0}

Tables are laid out by HTML's table model: a cell takes the first column no
cell above still covers, as many columns as its colspan (1 to 1000) and as
many rows as its rowspan (0: to the end of its group). "columns" is the
widest row. A cell's text is what its element holds, every <br> a line
break; a cell spanning several columns stands in each. "header" names the
columns: the first row, and when it holds only header cells the rows of
header cells after it in a <thead>, each column named by the lowest of them
whose cell over it holds more than blanks; "heads" tells whether the first
row holds only header cells. "rows" are the rows after the header.
"""
import json
import re
import sys

import html5lib

NS = '{http://www.w3.org/1999/xhtml}'
BLANKS = ' \t\n\f\r'


def text(element):
    # Without recursion: cells may hold tables nested deeper than Python recurses.
    parts = []
    stack = [(element, False)]
    while stack:
        node, done = stack.pop()
        if done:
            parts.append(node.tail or '')
            continue
        if node is not element:
            stack.append((node, True))
        if node.tag == NS + 'br':
            parts.append('\n')
        elif isinstance(node.tag, str):
            parts.append(node.text or '')
            stack.extend((child, False) for child in reversed(list(node)))
    return ''.join(parts)


def non_negative(value):
    match = re.match(r'[ \t\n\f\r]*\+?([0-9]+)', value or '')
    return int(match.group(1)) if match else None


def laid_out(table):
    """The rows of the table as (texts by column, only header cells, in a head)."""
    rows = []
    width = 0
    for group in table:
        if group.tag not in (NS + 'thead', NS + 'tbody', NS + 'tfoot'):
            continue
        covered = {}  # column: rows below the current one that a cell above covers
        for tr in group:
            if tr.tag != NS + 'tr':
                continue
            texts = {}
            heads = True
            cells = 0
            x = 0
            for cell in tr:
                if cell.tag not in (NS + 'td', NS + 'th'):
                    continue
                while covered.get(x, 0) > 0:
                    x += 1
                colspan = non_negative(cell.get('colspan'))
                colspan = 1 if not colspan else min(colspan, 1000)
                rowspan = non_negative(cell.get('rowspan'))
                rowspan = 1 if rowspan is None else (10 ** 9 if rowspan == 0 else min(rowspan, 65534))
                value = text(cell)
                for column in range(x, x + colspan):
                    texts[column] = value
                    if rowspan > 1:
                        covered[column] = rowspan
                x += colspan
                width = max(width, x)
                heads = heads and cell.tag == NS + 'th'
                cells += 1
            for column in covered:
                covered[column] -= 1
            rows.append((texts, heads and cells > 0, group.tag == NS + 'thead'))
    return rows, width


def describe(path):
    with open(path, 'rb') as f:
        document = html5lib.parse(f.read(), transport_encoding='utf-8')
    inside = set()
    for table in document.iter(NS + 'table'):
        for nested in table.iter(NS + 'table'):
            if nested is not table:
                inside.add(nested)
    tables = [table for table in document.iter(NS + 'table') if table not in inside]
    if not tables:
        return {'tables': 0}
    rows, width = laid_out(tables[-1])
    header = []
    heads = bool(rows) and rows[0][1]
    head_rows = 0
    if rows:
        head_rows = 1
        names = dict(rows[0][0])
        while heads and head_rows < len(rows) and rows[head_rows][1] and rows[head_rows][2]:
            for column, value in rows[head_rows][0].items():
                if value.strip(BLANKS):
                    names[column] = value
            head_rows += 1
        header = [names.get(column, '') for column in range(max(names, default=-1) + 1)]
    body = [[texts.get(column, '') for column in range(width)] for texts, _, _ in rows[head_rows:]]
    return {'tables': len(tables), 'columns': width, 'header': header, 'heads': heads, 'rows': body}


if __name__ == '__main__':
    with open(sys.argv[1], encoding='utf-8') as f:
        paths = json.load(f)
    sys.stdout.write(json.dumps([describe(path) for path in paths]))
