"""Files in many encodings for Append to add rows to, and the judge of what
it made of them: one encoding that reads the whole result, every old and new
row in it.

  append_encodings.py make MANIFEST   writes each file of the manifest
  append_encodings.py judge MANIFEST  prints a JSON list, one answer per entry

An encoding is named by a label: a Python codec, with "-mark" for its
byte-order mark, or one Python lacks (cesu-8, cp1047), made here.
"""
import codecs
import json
import sys

MARKS = {
    'utf-8': codecs.BOM_UTF8, 'utf-16-le': codecs.BOM_UTF16_LE, 'utf-16-be': codecs.BOM_UTF16_BE,
    'utf-32-le': codecs.BOM_UTF32_LE, 'utf-32-be': codecs.BOM_UTF32_BE,
}

# IBM1047 is IBM037 but for six bytes.
CP1047 = [bytes([b]).decode('cp037') for b in range(256)]
for byte, char in {0x5F: '^', 0xAD: '[', 0xB0: '\u00ac', 0xBA: '\u00dd', 0xBB: '\u00a8', 0xBD: ']'}.items():
    CP1047[byte] = char
CP1047_BYTES = {char: bytes([b]) for b, char in enumerate(CP1047)}


def cesu8_encode(text):
    out = b''
    for char in text:
        if ord(char) > 0xFFFF:
            code = ord(char) - 0x10000
            pair = chr(0xD800 + (code >> 10)) + chr(0xDC00 + (code & 0x3FF))
            out += pair.encode('utf-8', 'surrogatepass')
        else:
            out += char.encode('utf-8')
    return out


def cesu8_decode(data):
    if any(b >= 0xF0 for b in data):
        raise UnicodeDecodeError('cesu-8', data, 0, 1, 'a four-byte sequence')
    units = data.decode('utf-8', 'surrogatepass')
    out = ''
    i = 0
    while i < len(units):
        unit = ord(units[i])
        if 0xD800 <= unit < 0xDC00 and i + 1 < len(units) and 0xDC00 <= ord(units[i + 1]) < 0xE000:
            out += chr(0x10000 + ((unit - 0xD800) << 10) + ord(units[i + 1]) - 0xDC00)
            i += 2
            continue
        if 0xD800 <= unit < 0xE000:
            raise UnicodeDecodeError('cesu-8', data, i, i + 1, 'a lone surrogate')
        out += units[i]
        i += 1
    return out


def encode(text, label, errors='strict'):
    if label.endswith('-mark'):
        codec = label[:-5]
        return MARKS[codec] + text.encode(codec, errors)
    if label == 'cesu-8':
        return cesu8_encode(text)
    if label == 'cp1047':
        return b''.join(CP1047_BYTES.get(c, b'\x6f') for c in text)
    return text.encode(label, errors)


def decode(data, label):
    """The text of the bytes, strictly; None where they are not in the encoding."""
    try:
        if label.endswith('-mark'):
            codec = label[:-5]
            if not data.startswith(MARKS[codec]):
                return None
            return data[len(MARKS[codec]):].decode(codec)
        if label == 'cesu-8':
            return cesu8_decode(data)
        if label == 'cp1047':
            return ''.join(CP1047[b] for b in data)
        return data.decode(label)
    except (UnicodeDecodeError, UnicodeError):
        return None


def written_form(text, label):
    """A value as a writer in the encoding leaves it: '?' for what it cannot hold."""
    if label in ('cesu-8', 'cp1047') or label.startswith('utf'):
        return text
    return text.encode(label, 'replace').decode(label)


def csv_text(header, rows):
    return ''.join(','.join(row) + '\n' for row in [header] + rows)


def make(entries):
    for entry in entries:
        with open(entry['path'], 'wb') as out:
            out.write(encode(csv_text(entry['header'], entry['rows']), entry['encoding']))


def judge(entries):
    answers = []
    for entry in entries:
        with open(entry['start'], 'rb') as f:
            start = f.read()
        with open(entry['path'], 'rb') as f:
            result = f.read()
        old = decode(start, entry['file'])
        # Whether the chosen encoding reads the file as its own does: then
        # the rows must go in.
        same = any(decode(start, form) == old for form in entry['chosen'])
        answer = {'same': same, 'readBy': None}
        for label in [entry['file']] + entry['chosen'] + entry.get('followed', []):
            text = decode(result, label)
            if text is None:
                continue
            lines = text.split('\n')
            expected = [','.join(entry['header'])] + [','.join(row) for row in entry['old']]
            expected += [','.join(written_form(cell, label) for cell in row) for row in entry['new']]
            if lines[:-1] == expected and lines[-1] == '':
                answer['readBy'] = label
                break
        # The labels that read the whole result, whatever it says.
        answer['strict'] = [label for label in [entry['file']] + entry['chosen'] if decode(result, label) is not None]
        if answer['readBy'] is None:
            answer['text'] = {label: decode(result, label) for label in [entry['file']] + entry['chosen']}
        answers.append(answer)
    print(json.dumps(answers))


def main():
    with open(sys.argv[2], encoding='utf-8') as f:
        entries = json.load(f)
    if sys.argv[1] == 'make':
        make(entries)
    else:
        judge(entries)


if __name__ == '__main__':
    main()
