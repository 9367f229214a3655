"""Files written by Python's codecs, for Append to add rows to.

  encoded_files.py MANIFEST

Each entry names a path, an encoding by the program's name and the text to
write; the file is written where Python has a codec of that name, strictly.
Prints a JSON list: for each entry, whether its file was written.
"""
import codecs
import json
import sys

# The program's names that Python spells otherwise.
NAMES = {
    'macintosh': 'mac_roman', 'x-mac-cyrillic': 'mac_cyrillic', 'x-mac-greek': 'mac_greek',
    'x-mac-turkish': 'mac_turkish', 'x-mac-centraleurroman': 'mac_latin2', 'HZ-GB-2312': 'hz',
    'windows-949': 'cp949', 'IBM00858': 'cp858', 'IBM01140': 'cp1140', 'TIS-620': 'tis_620',
    'hp-roman8': 'hp_roman8', 'Big5-HKSCS': 'big5hkscs',
}
# Names Python reads as another encoding than the program's.
UNLIKE = {'ISO-2022-CN', 'ISO-2022-CN-EXT', 'BOCU-1', 'SCSU', 'TSCII', 'Adobe-Standard-Encoding', 'IBM-Thai',
          'IBM1047', 'cp851', 'UTF-16', 'UTF-32'}


def codec_of(name):
    if name in UNLIKE:
        return None
    try:
        return codecs.lookup(NAMES.get(name, name)).name
    except LookupError:
        return None


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        entries = json.load(f)
    written = []
    for entry in entries:
        codec = codec_of(entry['encoding'])
        try:
            data = entry['text'].encode(codec) if codec else None
        except UnicodeError:
            data = None
        if data is not None:
            with open(entry['path'], 'wb') as out:
                out.write(data)
        written.append(data is not None)
    print(json.dumps(written))


if __name__ == '__main__':
    main()
