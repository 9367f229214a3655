"""Judges what the program writes for single characters by the standard
table of each encoding, as Python's codec of that name reads it.

Usage: encodingtables.py MANIFEST
MANIFEST is a JSON list of {"encoding": name, "path": file}.
Each file holds what the program's text stream wrote for a line feed alone
(the length in 2 bytes, little-endian, then the bytes: the header some
encodings begin with), then one record per character: the code point (4
bytes), 1 when the program holds the character (1 byte), the length (2 bytes)
and the bytes the stream wrote for the character and a line feed.

Prints JSON: by encoding, {"codec": the Python codec or null, "start": whether
the line feed alone reads back, "held": [[code
point, what was read (code points) or null when refused, bytes in hex], ...]
for the held characters read otherwise, "refused": [code point, ...] for the
characters not held that the codec reads back}.
"""
import codecs
import json
import struct
import sys

from codecnames import python_codec


class Reader:
    """Reads the records as one file is read, in the state the lines before
    left; after a character read otherwise it starts anew from the header."""

    def __init__(self, codec, header):
        self.codec = codec
        self.header = header

    def restart(self):
        self.decoder = codecs.getincrementaldecoder(self.codec)('strict')
        return self.read(self.header) == '\n'

    def read(self, written):
        try:
            return self.decoder.decode(written)
        except UnicodeError:
            return None


def judge(path, codec):
    with open(path, 'rb') as f:
        data = f.read()
    # The program writes plain UTF-16 and UTF-32 without a mark in the
    # machine's order, little-endian.
    codec = {'utf-16': 'utf-16-le', 'utf-32': 'utf-32-le'}.get(codec, codec)
    (size,) = struct.unpack_from('<H', data, 0)
    reader = Reader(codec, data[2:2 + size])
    if not reader.restart():
        return False, [], []
    at = 2 + size
    held_wrong, refused = [], []
    while at < len(data):
        code, held, size = struct.unpack_from('<IBH', data, at)
        at += 7
        written = data[at:at + size]
        at += size
        read = reader.read(written)
        right = read == chr(code) + '\n'
        if not right:
            reader.restart()
        if held and not right:
            what = None if read is None else [ord(c) for c in read.rstrip('\n')]
            held_wrong.append([code, what, written.hex()])
        elif not held and right:
            refused.append(code)
    return True, held_wrong, refused


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        manifest = json.load(f)
    result = {}
    for entry in manifest:
        codec = python_codec(entry['encoding'])
        start, held, refused = judge(entry['path'], codec) if codec else (True, [], [])
        result[entry['encoding']] = {'codec': codec, 'start': start, 'held': held, 'refused': refused}
    sys.stdout.write(json.dumps(result))


if __name__ == '__main__':
    main()
