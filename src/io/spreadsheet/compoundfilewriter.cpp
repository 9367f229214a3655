/*
 * Writes a compound file of version 3 with one new stream and, if given, the streams and storages
 * kept from another file. The device is written from front to back without seeking, so every
 * sector number is worked out before the header goes out. After the header come the large streams,
 * the mini stream, its table, the directory, the FAT and the DIFAT sectors. The FAT is built in
 * memory alongside, one entry per sector, so its entries must be added in the order in which the
 * sectors are written. Nodes are referred to by their index, which is also their place in the
 * directory.
 */
#include "io/spreadsheet/compoundfilewriter.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/compoundfiletree.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr int EntrySize = 128;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
// A stream of exactly this size already goes to the regular sectors; one of 4095 bytes goes to the
// mini stream.
constexpr qint64 MiniStreamCutoff = 4096;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
// Sector numbers must stay below the markers above, or a link could be taken for the end of a
// chain.
constexpr quint32 LastSector = 0xFFFFFFFA;

// Rounds up: 512 bytes need one sector, 513 need two and 0 need none.
qint64 sectorsFor(qint64 bytes, qint64 size = SectorSize)
{
    return (bytes + size - 1) / size;
}

// An entry of the directory to be written.
struct Node
{
    QString name;
    quint8 type = CompoundFileEntry::Stream;
    int parent = -1;
    QByteArray classId = QByteArray(16, '\0');
    quint32 stateBits = 0;
    QByteArray times = QByteArray(16, '\0');
    QVector<QByteArray> bytes; // in pieces
    // May exceed the length of the pieces, in which case the rest is written as zeros.
    qint64 size = 0; // as the directory gives it
    bool inMiniStream = false;
    // Stays so for storages and empty streams, which own no sectors.
    quint32 start = EndOfChain;
    quint32 left = NoStream;
    quint32 right = NoStream;
    quint32 child = NoStream;
};

// The order of siblings in a directory: shorter names first, then by
// their characters in capitals.
bool comesBefore(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (int i = 0; i < a.size(); ++i) {
        const ushort x = a.at(i).toUpper().unicode();
        const ushort y = b.at(i).toUpper().unicode();
        if (x != y)
            return x < y;
    }
    // Equal names must give false both ways, as the sort requires of its comparison.
    return false;
}

// A balanced search tree of the siblings, all of them black, which the
// format accepts as a red-black tree.
quint32 linkSiblings(std::vector<Node> &nodes, const std::vector<int> &siblings, int first, int end)
{
    if (first >= end)
        return NoStream;
    const int middle = first + (end - first) / 2;
    Node &node = nodes[size_t(siblings[size_t(middle)])];
    node.left = linkSiblings(nodes, siblings, first, middle);
    node.right = linkSiblings(nodes, siblings, middle + 1, end);
    return quint32(siblings[size_t(middle)]);
}

// The fields must add up to 128 bytes in exactly this order, since readers find entries and their
// fields by position.
QByteArray directoryEntry(const Node &node)
{
    QByteArray entry;
    // 31 characters and a closing zero fill the 64 bytes of the name field. A longer name is cut,
    // which also keeps the padding from becoming negative.
    for (const QChar c : node.name.left(31))
        BiffBytes::appendU16(entry, c.unicode());
    entry.append(64 - entry.size(), '\0');
    // The length counts bytes, with the closing zero: a name of 8 characters gives (8 + 1) * 2 =
    // 18.
    BiffBytes::appendU16(entry, quint16((qMin(node.name.size(), 31) + 1) * 2));
    BiffBytes::appendU8(entry, node.type);
    BiffBytes::appendU8(entry, 1); // black
    BiffBytes::appendU32(entry, node.left);
    BiffBytes::appendU32(entry, node.right);
    BiffBytes::appendU32(entry, node.child);
    // Pads or cuts to 16 bytes, so a class id of another length cannot shift the fields behind it.
    entry.append(node.classId.leftJustified(16, '\0', true));
    BiffBytes::appendU32(entry, node.stateBits);
    entry.append(node.times.leftJustified(16, '\0', true));
    BiffBytes::appendU32(entry, node.start);
    BiffBytes::appendU32(entry, quint32(node.size));
    BiffBytes::appendU32(entry, 0); // high part of the size
    return entry;
}

QByteArray unusedEntry()
{
    QByteArray entry(EntrySize, '\0');
    // Zero would be a link to entry 0, the root, so the absent links have to be written out.
    BiffBytes::putU32(entry, 68, NoStream);
    BiffBytes::putU32(entry, 72, NoStream);
    BiffBytes::putU32(entry, 76, NoStream);
    return entry;
}

qint64 sizeOf(const QVector<QByteArray> &pieces)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}

// Lists the root first and the kept entries in their old order. Since the index of a kept entry
// does not change, the parents given by the tree hold for the nodes without translation.
std::vector<Node> nodesOf(const QString &streamName, const QVector<QByteArray> &stream, const CompoundFileTree *kept)
{
    std::vector<Node> nodes;
    Node written;
    written.name = streamName;
    written.parent = 0;
    written.bytes = stream;
    // A short stream is given the minimum size here and filled up with zeros when written, so the
    // directory states the padded size.
    written.size = qMax<qint64>(sizeOf(stream), CompoundFileWriter::MinimumStreamSize);
    if (!kept || kept->entries.isEmpty()) {
        Node root;
        root.name = QStringLiteral("Root Entry");
        root.type = CompoundFileEntry::Root;
        nodes.push_back(root);
        nodes.push_back(written);
        return nodes;
    }
    for (int i = 0; i < kept->entries.size(); ++i) {
        const CompoundFileEntry &entry = kept->entries.at(i);
        Node node;
        node.name = entry.name;
        node.type = i == 0 ? quint8(CompoundFileEntry::Root) : entry.type;
        node.parent = i == 0 ? -1 : entry.parent;
        node.classId = entry.classId;
        node.stateBits = entry.stateBits;
        node.times = entry.times;
        // The new bytes take the old stream's place and with it the parent, class id, state bits
        // and times. The name changes only if it differs in more than letter case.
        if (i == kept->replaced) {
            // An older workbook's stream has another name than the one written.
            if (node.name.compare(streamName, Qt::CaseInsensitive) != 0)
                node.name = streamName;
            node.bytes = written.bytes;
            node.size = written.size;
        } else if (node.type == CompoundFileEntry::Stream) {
            node.bytes = {entry.bytes};
            node.size = entry.bytes.size();
        }
        nodes.push_back(node);
    }
    // Nothing was replaced, so the stream is added at the end, directly below the root. Appending
    // keeps the indexes of the others.
    if (kept->replaced < 0 || kept->replaced >= kept->entries.size())
        nodes.push_back(written);
    return nodes;
}

// Adds zeros until size bytes are written; pieces already that long get none and are not cut. A
// short write counts as failure.
bool writePadded(QIODevice &device, const QVector<QByteArray> &pieces, qint64 size)
{
    for (const QByteArray &piece : pieces) {
        if (device.write(piece) != piece.size())
            return false;
    }
    const qint64 padding = size - sizeOf(pieces);
    return padding <= 0 || device.write(QByteArray(int(padding), '\0')) == padding;
}

bool writePadded(QIODevice &device, const QByteArray &bytes, qint64 size)
{
    return writePadded(device, QVector<QByteArray>{bytes}, size);
}

} // namespace

bool CompoundFileWriter::write(QIODevice &device, const QString &streamName, const QByteArray &stream,
                               const CompoundFileTree *kept)
{
    return write(device, streamName, QVector<QByteArray>{stream}, kept);
}

bool CompoundFileWriter::write(QIODevice &device, const QString &streamName, const QVector<QByteArray> &stream,
                               const CompoundFileTree *kept)
{
    std::vector<Node> nodes = nodesOf(streamName, stream, kept);

    // Each storage's entries as a tree below its child link.
    for (size_t storage = 0; storage < nodes.size(); ++storage) {
        if (nodes[storage].type == CompoundFileEntry::Stream)
            continue;
        std::vector<int> members;
        // Starts at 1 because node 0 is the root, which is a member of nothing.
        for (size_t i = 1; i < nodes.size(); ++i) {
            if (nodes[i].parent == int(storage))
                members.push_back(int(i));
        }
        // Sorted by name because readers search the tree by comparison, and a wrong order would
        // hide entries from them. Equal names keep the order of the nodes.
        std::stable_sort(members.begin(), members.end(),
                         [&](int a, int b) { return comesBefore(nodes[size_t(a)].name, nodes[size_t(b)].name); });
        nodes[storage].child = linkSiblings(nodes, members, 0, int(members.size()));
    }

    // Large streams in the regular sectors, from the first; then the mini
    // stream holding the small ones, its table, the directory and the FAT.
    qint64 next = 0;
    qint64 miniSectors = 0;
    for (Node &node : nodes) {
        if (node.type != CompoundFileEntry::Stream || node.size == 0)
            continue;
        node.inMiniStream = node.size < MiniStreamCutoff;
        if (node.inMiniStream) {
            node.start = quint32(miniSectors);
            miniSectors += sectorsFor(node.size, MiniSectorSize);
        } else {
            node.start = quint32(next);
            next += sectorsFor(node.size);
        }
        // Nothing has been written yet at this point, so giving up leaves the device untouched.
        if (next > LastSector)
            return false;
    }
    // The parts follow one another without gaps. In the example above, 6 mini sectors make 384
    // bytes, so the mini stream is sector 10, its table sector 11 and the directory, four entries
    // of 128 bytes, sector 12.
    const qint64 streamSectors = next;
    const qint64 miniStreamSectors = sectorsFor(miniSectors * MiniSectorSize);
    const qint64 miniFatSectors = sectorsFor(miniSectors * 4);
    const qint64 directorySectors = sectorsFor(qint64(nodes.size()) * EntrySize);
    const qint64 miniStreamStart = streamSectors;
    const qint64 miniFatStart = miniStreamStart + miniStreamSectors;
    const qint64 directoryStart = miniFatStart + miniFatSectors;
    Node &root = nodes.front();
    // The root entry is how readers find the mini stream. Its size counts whole mini sectors,
    // including the padding after each stream.
    root.start = miniSectors > 0 ? quint32(miniStreamStart) : EndOfChain;
    root.size = miniSectors * MiniSectorSize;

    // Enough FAT sectors to map every sector, the FAT's and DIFAT's own included.
    const qint64 dataSectors = directoryStart + directorySectors;
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    // Adding a FAT sector also adds a sector to be mapped, so the number is raised until it fits.
    // 127 data sectors and one FAT sector fill its 128 entries; with 128 data sectors a second one
    // is needed.
    for (;;) {
        difatSectors = fatSectors > HeaderDifatEntries
                           ? (fatSectors - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                           : 0;
        if (fatSectors * EntriesPerSector >= dataSectors + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }
    if (dataSectors + fatSectors + difatSectors > LastSector)
        return false;
    const quint32 fatStart = quint32(dataSectors);
    const quint32 difatStart = fatStart + quint32(fatSectors);

    // The fields before the list take 76 bytes and the 109 numbers 436, so the header is exactly
    // 512 bytes and sector 0 starts right after it.
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    BiffBytes::appendU16(header, 0x003E); // minor version
    BiffBytes::appendU16(header, 0x0003); // major version
    BiffBytes::appendU16(header, 0xFFFE); // little-endian
    BiffBytes::appendU16(header, 9);      // 512-byte sectors
    BiffBytes::appendU16(header, 6);      // 64-byte mini sectors
    header.append(6, '\0');
    BiffBytes::appendU32(header, 0); // directory sectors (always 0 in version 3)
    BiffBytes::appendU32(header, quint32(fatSectors));
    BiffBytes::appendU32(header, quint32(directoryStart));
    BiffBytes::appendU32(header, 0); // transactions
    BiffBytes::appendU32(header, quint32(MiniStreamCutoff));
    BiffBytes::appendU32(header, miniFatSectors > 0 ? quint32(miniFatStart) : EndOfChain);
    BiffBytes::appendU32(header, quint32(miniFatSectors));
    BiffBytes::appendU32(header, difatSectors > 0 ? difatStart : EndOfChain);
    BiffBytes::appendU32(header, quint32(difatSectors));
    for (int i = 0; i < HeaderDifatEntries; ++i)
        BiffBytes::appendU32(header, i < fatSectors ? fatStart + quint32(i) : FreeSector);
    if (device.write(header) != header.size())
        return false;

    QByteArray fat;
    fat.reserve(int(fatSectors * SectorSize));
    // Appends the links of one run of adjacent sectors. The FAT's length gives the number of the
    // first, so each call must come in the order of the sectors on the device. Three sectors from
    // 10 on give 11, 12 and EndOfChain; a run of none adds nothing.
    const auto chain = [&fat](qint64 sectors) {
        const quint32 first = quint32(fat.size() / 4);
        for (qint64 i = 0; i < sectors; ++i)
            BiffBytes::appendU32(fat, i + 1 < sectors ? first + quint32(i) + 1 : EndOfChain);
    };

    // Must visit the same nodes in the same order as the numbering above, because the starts in
    // the directory were fixed there.
    for (const Node &node : nodes) {
        if (node.type != CompoundFileEntry::Stream || node.size == 0 || node.inMiniStream)
            continue;
        const qint64 sectors = sectorsFor(node.size);
        if (!writePadded(device, node.bytes, sectors * SectorSize))
            return false;
        chain(sectors);
    }

    QByteArray miniStream;
    QByteArray miniFat;
    for (const Node &node : nodes) {
        if (node.type != CompoundFileEntry::Stream || !node.inMiniStream)
            continue;
        const qint64 sectors = sectorsFor(node.size, MiniSectorSize);
        for (const QByteArray &piece : node.bytes)
            miniStream.append(piece);
        // Fills up to a whole mini sector, so that the next stream begins where its start says.
        // This also covers a size raised to the minimum.
        miniStream.append(int(sectors * MiniSectorSize - sizeOf(node.bytes)), '\0');
        for (qint64 i = 0; i < sectors; ++i)
            BiffBytes::appendU32(miniFat, i + 1 < sectors ? node.start + quint32(i) + 1 : EndOfChain);
    }
    // Unused places are marked free, since a zero would read as a link to mini sector 0.
    while (miniFat.size() < miniFatSectors * SectorSize)
        BiffBytes::appendU32(miniFat, FreeSector);
    if (!writePadded(device, miniStream, miniStreamSectors * SectorSize) || device.write(miniFat) != miniFat.size())
        return false;
    // The mini stream comes before its table, as on the device.
    chain(miniStreamSectors);
    chain(miniFatSectors);

    QByteArray directory;
    // Written in the order of the nodes, as the links in the entries are node indexes.
    for (const Node &node : nodes)
        directory += directoryEntry(node);
    while (directory.size() < directorySectors * SectorSize)
        directory += unusedEntry();
    if (device.write(directory) != directory.size())
        return false;
    chain(directorySectors);

    // These sectors belong to no chain and are marked by their kind instead. They come after all
    // the chains because they lie behind the data; the rest of the last FAT sector is marked free.
    for (qint64 i = 0; i < fatSectors; ++i)
        BiffBytes::appendU32(fat, FatSector);
    for (qint64 i = 0; i < difatSectors; ++i)
        BiffBytes::appendU32(fat, DifatSector);
    while (fat.size() < fatSectors * SectorSize)
        BiffBytes::appendU32(fat, FreeSector);
    if (device.write(fat) != fat.size())
        return false;

    // FAT sectors beyond the header's 109 are listed in DIFAT sectors, each
    // ending with the number of the next one.
    QByteArray difat;
    // Runs on across the DIFAT sectors: the first lists FAT sectors 109 to 235, the second goes on
    // at 236.
    qint64 listed = HeaderDifatEntries;
    for (qint64 d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < EntriesPerSector - 1; ++i, ++listed)
            BiffBytes::appendU32(difat, listed < fatSectors ? fatStart + quint32(listed) : FreeSector);
        BiffBytes::appendU32(difat, d + 1 < difatSectors ? difatStart + quint32(d + 1) : EndOfChain);
    }
    // Without DIFAT sectors this writes nothing, and 0 equals 0, so the result is still true.
    return device.write(difat) == difat.size();
}
