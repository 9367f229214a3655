"""Compound files (the container of .xls workbooks) for the tests, made and
read independently of the program.

    python3 compound_file.py dress BOOK.xls
    python3 compound_file.py dump BOOK.xls
    python3 compound_file.py workbook BOOK.xls STREAM.bin
    python3 compound_file.py pack STREAM.bin OUT.xls

dress packs the Workbook stream of BOOK.xls again, beside what LibreOffice
and Excel put in their files: the two property streams, a macro project
(_VBA_PROJECT_CUR), an embedded workbook in ObjectPool (with a Workbook
stream of its own), class ids, state bits and times, small streams in the
mini stream and large ones in regular sectors. dump prints, as JSON and
through olefile, every entry but the root's Workbook stream: its path,
kind, class id, state bits, times and the SHA-256 of its bytes. workbook
writes the root's Workbook stream to a file; pack writes a file holding the
given bytes alone as its Workbook stream.
"""
import hashlib
import json
import struct
import sys

SECTOR = 512
MINI = 64
CUTOFF = 4096
FREE, END, FAT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def filetime(seconds):
    return (seconds + 11644473600) * 10000000


class Entry:
    def __init__(self, name, kind, data=b"", clsid=bytes(16), state=0, created=0, modified=0):
        self.name, self.kind, self.data = name, kind, data
        self.clsid, self.state, self.created, self.modified = clsid, state, created, modified
        self.children = []
        self.left = self.right = self.child = NOSTREAM
        self.start, self.size = END, 0


def sort_key(entry):
    return (len(entry.name), entry.name.upper())


def write(path, root):
    """Writes the tree below root: each storage's members as a chain of right siblings."""
    entries = []

    def number(entry):
        entry.index = len(entries)
        entries.append(entry)
        for child in entry.children:
            number(child)

    number(root)
    for entry in entries:
        members = sorted(entry.children, key=sort_key)
        if members:
            entry.child = members[0].index
            for a, b in zip(members, members[1:]):
                a.right = b.index
    big, mini, fat, minifat = bytearray(), bytearray(), [], []
    for entry in entries:
        if entry.kind != 2 or not entry.data:
            continue
        entry.size = len(entry.data)
        if entry.size < CUTOFF:
            entry.start = len(mini) // MINI
            count = (entry.size + MINI - 1) // MINI
            minifat += [entry.start + i + 1 for i in range(count - 1)] + [END]
            mini += entry.data + bytes(count * MINI - entry.size)
        else:
            entry.start = len(big) // SECTOR
            count = (entry.size + SECTOR - 1) // SECTOR
            fat += [entry.start + i + 1 for i in range(count - 1)] + [END]
            big += entry.data + bytes(count * SECTOR - entry.size)

    def chain(count):
        first = len(fat)
        fat.extend([first + i + 1 for i in range(count - 1)] + [END])
        return first

    root.size = len(mini)
    mini += bytes(-len(mini) % SECTOR)
    root.start = chain(len(mini) // SECTOR) if mini else END
    table = b"".join(struct.pack("<I", v) for v in minifat)
    table += b"\xff" * (-len(table) % SECTOR)
    minifat_start = chain(len(table) // SECTOR) if minifat else END
    directory = bytearray()
    for entry in entries:
        units = entry.name.encode("utf-16-le")
        directory += (units + bytes(64 - len(units)) + struct.pack("<HBB", len(units) + 2, entry.kind, 1)
                      + struct.pack("<III", entry.left, entry.right, entry.child) + entry.clsid
                      + struct.pack("<IQQIII", entry.state, entry.created, entry.modified, entry.start,
                                    entry.size, 0))
    while len(directory) % SECTOR:
        directory += bytes(64) + struct.pack("<HBBIII", 0, 0, 0, NOSTREAM, NOSTREAM, NOSTREAM) + bytes(48)
    directory_start = chain(len(directory) // SECTOR)
    fat_sectors = 1
    while fat_sectors * (SECTOR // 4) < len(fat) + fat_sectors:
        fat_sectors += 1
    assert fat_sectors <= 109
    fat_start = len(fat)
    fat += [FAT] * fat_sectors
    fat += [FREE] * (fat_sectors * (SECTOR // 4) - len(fat))
    header = (b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
              + bytes(6) + struct.pack("<IIIIIIIII", 0, fat_sectors, directory_start, 0, CUTOFF, minifat_start,
                                       len(table) // SECTOR, END, 0)
              + b"".join(struct.pack("<I", fat_start + i if i < fat_sectors else FREE) for i in range(109)))
    with open(path, "wb") as out:
        out.write(header + big + mini + table + directory
                  + b"".join(struct.pack("<I", v) for v in fat))


def workbook_stream(path):
    import olefile
    with olefile.OleFileIO(path) as ole:
        return ole.openstream("Workbook").read()


def property_set(text):
    """A small property set stream: its bytes only need to come back the same."""
    return struct.pack("<HHI", 0xFFFE, 0, 0x00020006) + bytes(16) + struct.pack("<I", 1) + text.encode() * 3


def dress(path):
    stream = workbook_stream(path)
    clsid = bytes.fromhex("2008020000000000c000000000000046")
    root = Entry("Root Entry", 5, clsid=clsid, modified=filetime(1700000000))
    root.children = [
        Entry("Workbook", 2, stream),
        Entry("\x05SummaryInformation", 2, property_set("summary")),
        Entry("\x05DocumentSummaryInformation", 2, property_set("document") + bytes(range(256)) * 20),
        Entry("Empty", 2, b""),
    ]
    vba_project = Entry("_VBA_PROJECT_CUR", 1, state=0x5A, created=filetime(1600000000),
                        modified=filetime(1600000100))
    vba = Entry("VBA", 1, created=filetime(1600000000), modified=filetime(1600000200))
    vba.children = [Entry("dir", 2, bytes(range(200)) * 3), Entry("Module1", 2, b"Attribute VB_Name" * 400),
                    Entry("_VBA_PROJECT", 2, b"\xcc\x61" + bytes(5))]
    vba_project.children = [vba, Entry("PROJECT", 2, b"ID=\"{00000000}\"\r\n" * 10),
                            Entry("PROJECTwm", 2, b"Module1\x00")]
    pool = Entry("ObjectPool", 1, created=filetime(1650000000), modified=filetime(1650000000))
    embedded = Entry("_1234567890", 1, clsid=clsid, state=7, created=filetime(1650000001),
                     modified=filetime(1650000002))
    embedded.children = [Entry("\x01Ole", 2, bytes(20)), Entry("\x03ObjInfo", 2, b"\x00\x00\x03\x00\x01\x00"),
                         Entry("Workbook", 2, b"\x09\x08" + bytes(5000))]
    pool.children = [embedded]
    root.children += [vba_project, pool]
    write(path, root)


def pack(stream_path, path):
    root = Entry("Root Entry", 5)
    root.children = [Entry("Workbook", 2, open(stream_path, "rb").read())]
    write(path, root)


def dump(path):
    import olefile
    out = []
    with olefile.OleFileIO(path) as ole:
        def visit(entry, where):
            item = {"path": "/".join(where), "kind": entry.entry_type, "clsid": entry.clsid,
                    "state": entry.dwUserFlags, "created": entry.createTime, "modified": entry.modifyTime}
            if entry.entry_type == olefile.STGTY_STREAM and where != ["Workbook"]:
                data = ole.openstream(where).read()
                item["size"] = len(data)
                item["sha256"] = hashlib.sha256(data).hexdigest()
            out.append(item)
            for kid in sorted(entry.kids, key=lambda k: k.name):
                visit(kid, where + [kid.name])
        visit(ole.root, [])
    print(json.dumps(out, sort_keys=True))


def save_workbook(path, target):
    with open(target, "wb") as out:
        out.write(workbook_stream(path))


if __name__ == "__main__":
    if sys.argv[1] == "dress":
        dress(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "workbook":
        save_workbook(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "pack":
        pack(sys.argv[2], sys.argv[3])
