#!/usr/bin/env python3
"""Writes src/io/htmlentitytable.cpp: HTML's named character references, as
the HTML standard lists them (Python's html.entities.html5 holds the list),
sorted by name for a binary search.

    scripts/make_html_entities.py > src/io/htmlentitytable.cpp
"""
import html.entities

print('// Written by scripts/make_html_entities.py from the HTML standard\'s list of')
print('// named character references; do not edit.')
print('#include "io/htmlentities.h"')
print()
print('const HtmlEntity htmlEntityTable[] = {')
for name in sorted(html.entities.html5):
    codes = [ord(c) for c in html.entities.html5[name]]
    codes += [0] * (2 - len(codes))
    print('    {"%s", 0x%X, 0x%X},' % (name, codes[0], codes[1]))
print('};')
print()
print('const int htmlEntityCount = %d;' % len(html.entities.html5))
