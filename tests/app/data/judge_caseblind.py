# Judges the outputs of the document of tst_caseblindruns.cpp from its
# inputs, all in the folder given: prints one line for each output that
# differs from what the inputs make of it, nothing when all agree.
import csv, os, sys
folder = sys.argv[1]
def rows(name):
    with open(os.path.join(folder, name), newline='', encoding='utf-8') as f:
        return list(csv.reader(f))
# One character at a time: its folding when that is one character (Σ, σ and
# ς give σ), else its lowering when that is one (ẞ gives ß, ß stays), else
# itself (İ).
def fold_char(c):
    for mapped in (c.casefold(), c.lower()):
        if len(mapped) == 1:
            return mapped
    return c
def fold(s):
    return ''.join(fold_char(c) for c in s)
wrong = []
def check(name, got, meant):
    if got != meant:
        wrong.append('%s: %r instead of %r' % (name, got, meant))

values = rows('values.csv')
vh, vr = values[0], values[1:]
keys = rows('keys.csv')[1:]
first_w = {}
for k, w in keys:
    first_w.setdefault(fold(k), w)
check('join', rows('join.csv'), [vh + ['w']] + [[v, n, w] for v, n in vr for k, w in keys if fold(k) == fold(v)])
check('lookup', rows('lookup.csv'), [vh + ['w']] + [[v, n, first_w.get(fold(v), '')] for v, n in vr])
check('intersect', rows('intersect.csv'), [vh] + [r for r in vr if fold(r[0]) in first_w])
check('subtract', rows('subtract.csv'), [vh] + [r for r in vr if fold(r[0]) not in first_w])

groups = {}
for v, n in vr:
    groups.setdefault(fold(v), (v, []))[1].append(int(n))
check('dedupe', rows('dedupe.csv'), [vh] + [[v, str(ns[0])] for v, ns in groups.values()])
check('unique', rows('unique.csv'), [vh] + [[v, str(sum(ns))] for v, ns in groups.values()])
check('count', sorted(map(tuple, rows('count.csv')[1:])), sorted((v, str(len(ns))) for v, ns in groups.values()))
check('verify', rows('verify.csv'), [vh] + [r for r in vr if len(groups[fold(r[0])][1]) > 1])
check('filter', rows('filter.csv'), [vh] + [r for r in vr if fold(r[0]) == fold('οδοσ')])

terms = ['οδοσ', 'Αριθμοσ', 'ποσος', 'ss']
check('cluster', rows('cluster.csv'), [vh + ['Cluster', 'Closeness']]
      + [[v, n] + next(([t, '100'] for t in terms if fold(t) == fold(v)), ['<None>', '']) for v, n in vr])

runs = []
for r in vr:
    if runs and fold(runs[-1][0][0]) == fold(r[0]):
        runs[-1].append(r)
    else:
        runs.append([r])
width = max(len(run) for run in runs)
check('concat', rows('concat.csv'), [vh * width] + [sum(run, []) + [''] * 2 * (width - len(run)) for run in runs])

def replace_all(text, before, after):
    folded, wanted, out, at = fold(text), fold(before), '', 0
    while folded.find(wanted, at) >= 0:
        found = folded.find(wanted, at)
        out, at = out + text[at:found] + after, found + len(wanted)
    return out + text[at:]
check('replace', rows('replace.csv'),
      [vh] + [[replace_all(replace_all(v, 'οδοσ', 'X'), 'Σ', 's'), n] for v, n in vr])

pairs = rows('pairs.csv')
check('compare', rows('compare.csv'),
      [pairs[0] + ['close']] + [[a, b, 'true' if fold(a) == fold(b) else 'false'] for a, b in pairs[1:]])

occurrences = {}
for (text,) in rows('phrases.csv')[1:]:
    for word in text.split():
        occurrences[fold(word)] = occurrences.get(fold(word), 0) + 1
check('ngram', sorted((r[0], r[2]) for r in rows('ngram.csv')[1:]),
      sorted((w, str(c)) for w, c in occurrences.items()))

a, b = rows('stackA.csv'), rows('stackB.csv')
places = [[fold(h) for h in b[0]].index(fold(h)) for h in a[0]]
check('stack', rows('stack.csv'), a + [[r[p] for p in places] for r in b[1:]])

s = rows('split.csv')
names = [fold(h) for h in s[0]]
first = next(h for h in names if names.count(h) > 1)
cuts = [0] + [i for i in range(1, len(names)) if names[i] == first] + [len(names)]
check('split', rows('splitrows.csv'),
      [s[0][:cuts[1]]] + [r[cuts[i]:cuts[i + 1]] for r in s[1:] for i in range(len(cuts) - 1)])

top, bottom = rows('diffTop.csv')[1:], rows('diffBottom.csv')[1:]
check('difference', rows('difference.csv')[1:],
      [['Value change', str(c + 1), str(i), str(i), t[c], u[c], fold(t[0])]
       for i, (t, u) in enumerate(zip(top, bottom), 1) for c in range(len(t)) if t[c] != u[c]])

# One character for one, a final capital sigma lowered to its final form.
def inverted(text):
    out = ''
    for i, c in enumerate(text):
        swapped = c.swapcase()[0]
        if c == 'Σ' and i > 0 and text[i - 1].isalpha() and not (i + 1 < len(text) and text[i + 1].isalpha()):
            swapped = 'ς'
        out += swapped
    return out
check('case', [r[0] for r in rows('case_out.csv')[1:]], [inverted(r[0]) for r in rows('case.csv')[1:]])

check('numbase', [r[0] for r in rows('numbase_out.csv')[1:]],
      [format(int(r[0]), 'x') if r[0] else '' for r in rows('numbase.csv')[1:]])

# Hebrew words: letters and the geresh, which the word rules count as a
# letter; the gershayim, or the ASCII quote typed for it, between two
# Hebrew letters.
def hebrew(c):
    return '\u05d0' <= c <= '\u05ea'
def words_of(text):
    words, word = [], ''
    for i, c in enumerate(text):
        joins = c in '\u05f4"' and word and i + 1 < len(text) and hebrew(text[i - 1]) and hebrew(text[i + 1])
        if c.isalpha() or c == '\u05f3' or joins:
            word += c
        else:
            if word:
                words.append(word)
            word = ''
    return words + ([word] if word else [])
texts = [r[0] for r in rows('hebrew.csv')[1:]]
check('word count', [r[1] for r in rows('wordcount.csv')[1:]], [str(len(words_of(t))) for t in texts])
check('hebrew ngram', sorted(r[0] for r in rows('hebrewngram.csv')[1:] for _ in range(int(r[2]))),
      sorted(w for t in texts for w in words_of(t)))
print('\n'.join(wrong))
