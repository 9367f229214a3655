#!/usr/bin/python3
# The input files of bench/memory_ceiling.sh.
#
#   make_ceiling_files.py xls PATH ROWS COLUMNS   sheet "Data", numbers and unique texts in turn (xlwt)
#   make_ceiling_files.py json PATH ROWS          [{"id":..,"name":..,"amount":..}, ...]
#   make_ceiling_files.py xml PATH ROWS           <rows><row><id>..</id><name>..</name><amount>..</amount></row>...
#   make_ceiling_files.py keyed PATH ROWS KEYS    k,v: a key of KEYS values, each row's own value
#   make_ceiling_files.py spread PATH ROWS KEYS   id,key,value: each row an id of its own, KEYS keys in turn
#   make_ceiling_files.py wide PATH ROWS COLUMNS  COLUMNS numbers a row
#   make_ceiling_files.py ends PATH LAST          n: the integers 1 and LAST, a sequence's ends
#   make_ceiling_files.py vcard PATH CARDS        vCard 3.0 cards of a name, a phone, an e-mail and a street
#   make_ceiling_files.py lines PATH LINES        plain text, a short sentence a line
import sys

kind, path, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
if kind == 'xls':
    # The tests' own maker, which makes these rows.
    import os
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'io', 'data', 'make_large_book.py')
    os.execv(sys.executable, [sys.executable, maker, path, str(rows), sys.argv[4]])

with open(path, 'w') as f:
    if kind == 'json':
        f.write('[')
        for r in range(rows):
            f.write('%s{"id":%d,"name":"name%d","amount":%d}' % (',' if r else '', r, r, r * 3))
        f.write(']')
    elif kind == 'xml':
        f.write('<rows>')
        for r in range(rows):
            f.write('<row><id>%d</id><name>name%d</name><amount>%d</amount></row>' % (r, r, r * 3))
        f.write('</rows>')
    elif kind == 'keyed':
        keys = int(sys.argv[4])
        f.write('k,v\n')
        for r in range(rows):
            f.write('k%d,value%d\n' % (r % keys, r))
    elif kind == 'spread':
        keys = int(sys.argv[4])
        f.write('id,key,value\n')
        for r in range(rows):
            f.write('i%d,k%d,v%d\n' % (r, r % keys, r))
    elif kind == 'wide':
        columns = int(sys.argv[4])
        f.write(','.join('c%d' % c for c in range(columns)) + '\n')
        for r in range(rows):
            f.write(','.join('%d' % (r * columns + c) for c in range(columns)) + '\n')
    elif kind == 'ends':
        f.write('n\n1\n%d\n' % rows)
    elif kind == 'vcard':
        for r in range(rows):
            f.write('BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %d\r\nN:Family%d;Given;;;\r\n'
                    'TEL:+1 555 %07d\r\nEMAIL:person%d@example.com\r\n'
                    'ADR:;;%d Main St;Town;;;\r\nEND:VCARD\r\n' % (r, r, r, r, r % 1000))
    elif kind == 'lines':
        for r in range(rows):
            f.write('line %d of the plain text\n' % r)
    else:
        sys.exit('unknown kind ' + kind)
