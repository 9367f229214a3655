# Judges a written vCard file by vobject against the cards it must hold:
#   judge_vcard_cards.py EXPECTED WRITTEN ORDER
# Each card is the list of its property lines as vobject reads them (group,
# name, parameters with their values, value), VERSION and lines whose value
# is empty left out: every column is written on every card, so a written
# card may hold more empty lines. ORDER "ordered" keeps the order of the
# lines of one property and parameters (a repeated property's values);
# "any" compares each card's lines as a multiset. Prints "same", or the
# cards that differ.
import json
import sys

import vobject


def line_key(line):
    return json.dumps(line[:3], ensure_ascii=False)


def cards(path, ordered):
    text = open(path, encoding='utf-8-sig', newline='').read()
    result = []
    for card in vobject.readComponents(text):
        lines = []
        for line in card.lines():
            if line.name == 'VERSION' or line.value in ('', [], ['']):
                continue
            params = sorted((name.upper(), values) for name, values in line.params.items())
            lines.append([line.group, line.name.upper(), params, str(line.value)])
        # A stable sort keeps the values of one property in their order.
        lines.sort(key=line_key if ordered else lambda line: json.dumps(line, ensure_ascii=False))
        result.append(lines)
    return result


expected_path, written_path, order = sys.argv[1:4]
expected = cards(expected_path, order == 'ordered')
written = cards(written_path, order == 'ordered')
if expected == written:
    print('same')
else:
    problems = [{'card': index, 'expected': want, 'written': have}
                for index, (want, have) in enumerate(zip(expected, written)) if want != have]
    if len(expected) != len(written):
        problems.append('%d cards expected, %d written' % (len(expected), len(written)))
    print("\n".join(json.dumps(problem, ensure_ascii=False) for problem in problems))
