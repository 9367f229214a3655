"""Large files in several encodings for bench/append_encodings.sh, and the
documents that append two rows to a copy of each.

  make_append_files.py WORK_DIR SIZE_MB...

Writes WORK_DIR/rows.csv (the two rows), and for each size, encoding and
kind a file big-SIZE-ENCODING.KIND and a document append-SIZE-ENCODING.KIND.transform
whose output item appends to WORK_DIR/target.KIND in that encoding.
"""
import os
import sys
from urllib.parse import quote

ENCODINGS = {'UTF-8': 'utf-8', 'windows-1252': 'cp1252', 'Shift_JIS': 'shift_jis'}
LINES = {
    'UTF-8': 'Zoë Ångström,東京都千代田区,{n},Привет мир\n',
    'windows-1252': 'Zoë Ångström,café crème,{n},naïve façade\n',
    'Shift_JIS': '東京都千代田区,ﾄｳｷｮｳﾄ ﾁﾖﾀﾞｸ,{n},日本語のテキスト\n',
}
KINDS = {'csv': 0, 'txt': 10}

DOCUMENT = '''<!DOCTYPE Dartfold>
<root>
    <meta>
        <version value="81"/>
        <locale value="C"/>
    </meta>
    <inputs>
        <input medium="0" id="0" name="rows.csv" header="1" path="{rows}" file_type="0" alias="rows" delimiter="0" quote="0" encoding="Automatic" pos="0^0"/>
    </inputs>
    <transforms/>
    <outputs>
        <output id="1" single_or_multi="0" name="target" pos="240^0" path="{target}" file_type="{type}" alias="target" delimiter="1" line_endings="2" quote="0" encoding="{encoding}" bom="0" enable_output="2" write_header="1" write_header_first_append_only="1" file_comment=""/>
    </outputs>
    <connections>
        <connection start_id="0" end_id="1"/>
    </connections>
    <batch_values/>
</root>
'''


def main():
    work = os.path.abspath(sys.argv[1])
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, 'rows.csv'), 'w', encoding='utf-8') as f:
        f.write('a,b,c,d\nCid,Oslo,1,Zoë\nDee,Rome,2,Åsa\n')
    for size in sys.argv[2:]:
        for encoding, codec in ENCODINGS.items():
            line = LINES[encoding]
            for kind, file_type in KINDS.items():
                big = os.path.join(work, 'big-%s-%s.%s' % (size, encoding, kind))
                if not os.path.exists(big):
                    block = ''.join(line.format(n=n) for n in range(10000)).encode(codec)
                    with open(big, 'wb') as out:
                        out.write('a,b,c,d\n'.encode(codec))
                        while out.tell() < int(size) * 1000000:
                            out.write(block)
                document = DOCUMENT.format(rows=quote(os.path.join(work, 'rows.csv'), safe=''),
                                           target=quote(os.path.join(work, 'target.' + kind), safe=''),
                                           type=file_type, encoding=encoding)
                with open(os.path.join(work, 'append-%s-%s.%s.transform' % (size, encoding, kind)), 'w') as f:
                    f.write(document)


if __name__ == '__main__':
    main()
