"""Text files as other programs write them, and an independent reading of them.

    other_programs.py make FOLDER      writes the files into FOLDER
    other_programs.py read KIND PATH   prints {"header": [...], "rows": [[...]]}

The files are made with Python's json, csv and xml modules and vobject, or
written byte by byte in the shapes that phones, mail programs and
spreadsheets export. Reading uses the same modules, never the program's
code: expat for XML, json, csv and vobject.
"""
import base64
import csv
import io
import json
import os
import sys
import xml.etree.ElementTree as ET

AWKWARD = [
    "plain", "it's", 'say "hi"', "back\\slash", "a,b;c", "<tag>&amp;</tag>", "line\nfeed",
    "tab\there", " leading", "trailing ", "caf\u00e9 \u65e5\u672c", "\U0001F600 emoji",
    "\U00020000 ext B", "M\u00fcller", "007", "1e-20", "x #y", "a: b",
]


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def make_xml(folder):
    root = ET.Element("people")
    for i, value in enumerate(AWKWARD):
        record = ET.SubElement(root, "person", {"id": str(i), "note": value})
        ET.SubElement(record, "name").text = value
        ET.SubElement(record, "n\u00fcmmer").text = str(i)
    for encoding in ("utf-8", "iso-8859-1", "utf-16"):
        latin = encoding == "iso-8859-1"
        tree = root
        if latin:  # only what Latin-1 holds, the rest as references
            tree = ET.fromstring(ET.tostring(root, encoding="unicode"))
        buffer = io.BytesIO()
        ET.ElementTree(tree).write(buffer, encoding=encoding, xml_declaration=True)
        write(folder, "etree-%s.xml" % encoding, buffer.getvalue())
    # By hand, as older tools write: windows-1252 declared, CR LF line
    # ends, a document type with an entity and an attribute default,
    # references with leading zeros, attribute values holding line breaks.
    write(folder, "by-hand.xml", (
        '<?xml version="1.0" encoding="windows-1252"?>\r\n'
        '<!DOCTYPE list [\r\n<!ENTITY co "Acme &amp; Sons">\r\n<!ATTLIST item kind CDATA "std">\r\n]>\r\n'
        '<list>\r\n'
        '  <item id="1" text="two\r\nlines\tand a tab"><name>&co;</name><code>&#x000001F600;</code>'
        '<price>5 \u20ac</price></item>\r\n'
        '  <item id="2" kind="special"><name>line one\r\nline two</name><code>&#0000065;</code>'
        '<price>M\u00fcller &lt;10&gt;</price></item>\r\n'
        '</list>\r\n').encode("windows-1252"))
    # Names of the fifth edition: a recent letter and characters beyond the
    # Basic Multilingual Plane, which only the encoding can carry.
    write(folder, "names-utf-8.xml", (
        '<list><item><\U0001D400>a</\U0001D400><\ua7c1x>b</\ua7c1x><\U0001F600>c</\U0001F600>'
        '<\U00020000>d</\U00020000></item></list>').encode("utf-8"))


def make_json(folder):
    records = [{"id": i, "text": value, "score": 1.5 * i, "ok": i % 2 == 0, "none": None}
               for i, value in enumerate(AWKWARD)]
    write(folder, "json-ascii.json", json.dumps(records, ensure_ascii=True).encode("ascii"))
    write(folder, "json-utf-8.json", json.dumps(records, ensure_ascii=False, indent=2).encode("utf-8"))
    write(folder, "json-lines.json",
          "".join(json.dumps(r, ensure_ascii=False) + "\n" for r in records).encode("utf-8"))
    # A key written twice in one object, as hand-made and concatenated files hold.
    write(folder, "json-repeated-key.json",
          b'[{"id": 1, "k": "a", "k": "b"}, {"id": 2, "k": "c", "k": "d", "k": "e", "x": null}]')


def make_csv(folder):
    rows = [["id", "text", "more"]] + [[str(i), value, value[::-1]] for i, value in enumerate(AWKWARD)]
    for name, options in (("csv-excel.csv", {}),
                          ("csv-all.csv", {"quoting": csv.QUOTE_ALL}),
                          ("csv-semicolon-lf.csv", {"delimiter": ";", "lineterminator": "\n"}),
                          ("csv-nonnumeric.csv", {"quoting": csv.QUOTE_NONNUMERIC})):
        buffer = io.StringIO(newline="")
        csv.writer(buffer, **options).writerows(rows)
        write(folder, name, buffer.getvalue().encode("utf-8"))
    # A quote closed before the field ends, as hand-edited files hold.
    write(folder, "csv-text-after-quote.csv",
          b'name,city\r\n"Smith" ,Boston\r\n"Jones"x,"Leeds"\r\nBrown,"York"\r\n')
    # A quote never closed, as a cut or hand-edited file holds: the rest of
    # the file belongs to that field.
    write(folder, "csv-unclosed-quote.csv",
          b'id,text\r\n1,"closed, ""quoted"""\r\n2,"never closed\r\n3,three\r\n4,four\r\n')


def make_vcard(folder):
    import vobject
    cards = []
    for i, value in enumerate(AWKWARD):
        card = vobject.vCard()
        card.add("fn").value = "Person %d %s" % (i, value.replace("\n", " "))
        card.add("n").value = vobject.vcard.Name(family="Family%d" % i, given="Given")
        card.add("note").value = value + " " + "long " * 20
        for number in ("+1 555 %04d" % i, "+44 20 %04d" % i):
            tel = card.add("tel")
            tel.value = number
            tel.type_param = "CELL"
        card.add("email").value = "p%d@example.com" % i
        cards.append(card.serialize())
    write(folder, "vobject.vcf", "".join(cards).encode("utf-8"))
    # Version 2.1 as phones export it: quoted-printable in UTF-8 with soft
    # line breaks, two numbers of one type, and CR line ends in the other.
    write(folder, "phone-2.1.vcf", (
        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
        "TEL;CELL:+49 170 1\r\nTEL;CELL:+49 170 2\r\n"
        "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe: first line=0D=0Asecond=\r\n"
        " line: done\r\n"
        "END:VCARD\r\n").encode("ascii"))
    # Older mail programs write every name in lower case.
    write(folder, "lower-case.vcf", (
        "begin:vcard\r\nversion:2.1\r\nn:Lee;Ann\r\nfn:Ann Lee\r\ntel;work:+1 555 0101\r\n"
        "email;internet:ann@example.com\r\nend:vcard\r\n"
        "Begin:VCard\r\nVersion:3.0\r\nfn:Bob Roe\r\norg:Roe & Co\r\nEnd:VCard\r\n").encode("utf-8"))
    # Escaped separators inside the parts of structured and list values.
    write(folder, "structured.vcf", (
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Pat Doe\r\nN:Doe;Pat\\;rick;;;\r\n"
        "ORG:Acme\\, Inc;R\\;D\r\nADR;TYPE=HOME:;;1 Main St\\, Apt 2;Town;;12345;\r\n"
        "CATEGORIES:friends,work\\,stuff\r\nNOTE:a\\,b\\;c\\\\d\\ne\r\nEND:VCARD\r\n").encode("utf-8"))
    write(folder, "mac-cr.vcf", (
        "BEGIN:VCARD\rVERSION:3.0\rFN:Ann Smith\rNOTE:a note folded\r  across lines\rEMAIL:a@x\rEND:VCARD\r"
    ).encode("utf-8"))


# Parts that hold the separators and the backslash of vCard escapes, and
# some of the awkward values.
PARTS = [
    "A\\", "B", "A;B", "A,B", "\\;", "\\\\", "a\\,b", "\\n", "x\ny", "end\\", "\\", "plain",
    "caf\u00e9 \u65e5\u672c", "Jr., Esq.", "it's", "<tag>&amp;</tag>", "a: b",
]


def make_vcard_parts(folder):
    # Every pair of parts in the structured and list values, written by
    # vobject: N, ADR, ORG and CATEGORIES as their parts, NICKNAME and GENDER
    # as the texts vobject writes them.
    import vobject
    cards = []
    for i, first in enumerate(PARTS):
        for j, second in enumerate(PARTS):
            card = vobject.vCard()
            card.add("fn").value = "Card %d %d" % (i, j)
            card.add("n").value = vobject.vcard.Name(family=first, given=second, additional=first)
            card.add("adr").value = vobject.vcard.Address(street=first, city=second, code=first)
            card.add("org").value = [first, second]
            card.add("categories").value = [first, second]
            card.add("nickname").value = first + "," + second
            card.add("gender").value = first + ";" + second
            card.add("note").value = first + ";" + second
            cards.append(card.serialize())
    write(folder, "vobject-parts.vcf", "".join(cards).encode("utf-8"))


# Version 2.1 as phones write it, which vobject cannot read: a base64
# photo whose lines are not indented (its value ends at a blank line), and
# an agent's card embedded in the lines after "AGENT:".
PHOTO = base64.b64encode(bytes(range(256)) + bytes(44)).decode("ascii")


def make_vcard_2_1(folder):
    lines = "\r\n".join(PHOTO[i:i + 72] for i in range(0, len(PHOTO), 72))
    write(folder, "photo-2.1.vcf", (
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jo\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:" + lines + "\r\n\r\n"
        "TEL;CELL:555\r\nEND:VCARD\r\n").encode("ascii"))
    write(folder, "agent-2.1.vcf", (
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N:Helper;Bob\r\nTEL:111\r\nEND:VCARD\r\nTEL;WORK:222\r\nEMAIL:ann@example.com\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Next;Cy\r\nTEL;WORK:333\r\nEND:VCARD\r\n").encode("ascii"))


def make_fixed_width(folder):
    lines = ["Name      City      Comment"]
    for i in range(1, 1000):
        comment = "a far longer comment than any other line holds" if i == 60 else "ok-%d" % i
        lines.append("%-10s%-10s%s" % ("P%d" % i, "C%d" % (i % 7), comment))
    write(folder, "fixed-report.txt", ("\n".join(lines) + "\n").encode("utf-8"))
    # The shapes of shell tools: right-aligned numbers whose longest value
    # reaches further left than the others.
    write(folder, "df-h.txt", (
        "Filesystem      Size  Used Avail Use% Mounted on\n"
        "udev            7.8G     0  7.8G   0% /dev\n"
        "tmpfs           1.6G  2.1M  1.6G   1% /run\n"
        "/dev/sda1       100G   95G  5.0G  95% /\n"
        "tmpfs           7.8G     0  7.8G   0% /dev/shm\n"
        "/dev/sdb1       917G  917G     0 100% /data\n").encode("utf-8"))
    write(folder, "ls-l.txt", (
        "-rw-r--r-- 1 root root   234 Dec 12  2023 old.txt\n"
        "drwxr-xr-x 2 root root  4096 Mar 30  2024 src\n"
        "-rw-r--r-- 1 root root  1234 Jan  5 02:11 notes.txt\n"
        "-rw-r--r-- 1 root root 56789 Feb  1 12:30 data.csv\n").encode("utf-8"))
    write(folder, "right-aligned.txt", "a    5\nb    6\nc  123\nd    7\n".encode("utf-8"))


def make(folder):
    make_xml(folder)
    make_json(folder)
    make_csv(folder)
    make_vcard(folder)
    make_vcard_parts(folder)
    make_vcard_2_1(folder)
    make_fixed_width(folder)


def table(records):
    header = []
    for record in records:
        for key in record:
            if key not in header:
                header.append(key)
    return {"header": header, "rows": [[record.get(key, "") for key in header] for record in records]}


def read_xml(path):
    # Records are the children of the document element: their attributes
    # ("_" + name, by name), then their child elements' text.
    root = ET.parse(path).getroot()
    records = []
    for child in root:
        record = {}
        for name in sorted(child.attrib):
            record["_" + name] = child.attrib[name]
        for element in child:
            text = element.text or ""
            for part in element:  # a CDATA section is text to expat
                text += (part.text or "") + (part.tail or "")
            record[element.tag.replace(".", "-")] = text
        records.append(record)
    return table(records)


def json_text(value):
    if value is None:
        return "null"
    if value is True:
        return "true"
    if value is False:
        return "false"
    return str(value)


def read_json(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        documents = [json.loads(text, parse_float=str, parse_int=str)]
    except json.JSONDecodeError:
        documents = [json.loads(line, parse_float=str, parse_int=str) for line in text.splitlines() if line.strip()]
    records = []
    for document in documents:
        for record in document if isinstance(document, list) else [document]:
            records.append({key.replace(".", "-"): json_text(record[key]) for key in sorted(record)})
    return table(records)


def read_csv(path, delimiter):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    return {"header": [], "rows": rows}


def vcard_text(name, value):
    # Structured and list values as their parts, joined by U+001F, empty
    # parts at the end left out.
    if name == "N":
        value = [value.family, value.given, value.additional, value.prefix, value.suffix]
    elif name == "ADR":
        value = [value.box, value.extended, value.street, value.city, value.region, value.code, value.country]
    if isinstance(value, list):
        return "\x1f".join(" ".join(part) if isinstance(part, list) else part for part in value).rstrip("\x1f")
    return value


def read_vcard(path):
    # Values of each property by its name, in the order of the card.
    import vobject
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    cards = []
    for card in vobject.readComponents(text):
        values = {}
        for line in card.getChildren():
            name = line.name.upper()
            if name == "VERSION":
                continue
            values.setdefault(name, []).append(vcard_text(name, line.value))
        cards.append(values)
    return {"header": [], "rows": [], "cards": cards}


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
        return
    kind, path = sys.argv[2], sys.argv[3]
    if kind == "xml":
        result = read_xml(path)
    elif kind == "json":
        result = read_json(path)
    elif kind == "csv":
        result = read_csv(path, sys.argv[4])
    else:
        result = read_vcard(path)
    sys.stdout.write(json.dumps(result))


if __name__ == "__main__":
    main()
