/*
 * Proves that a compound file's sector chains and directory hold together, and afterwards reads
 * streams out of it. The stages of check() run in a fixed order, since each relies on what earlier
 * ones filled: header, allocation table, directory, mini stream, entries, tree. An ownership map
 * with one flag per sector, shared by the stages, turns a sector claimed twice into an error. The
 * reading methods follow the same tables with few tests of their own, so they may run only after
 * check() returned an empty text. Problems travel as texts, and an empty text means success.
 */
#include "io/spreadsheet/compoundfilecheck.h"

#include "io/spreadsheet/compoundfiletree.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
// Stands for an absent link in a directory entry, so it must be tested before a link is used as an
// entry number.
constexpr quint32 NoEntry = 0xFFFFFFFF;
// The header's list starts at byte 76, and 109 numbers of 4 bytes fill it exactly to byte 512.
constexpr int HeaderDifatEntries = 109;
constexpr int EntrySize = 128;
constexpr int MaximumNameBytes = 64;
constexpr int MiniSectorSize = 64;
// Decides which table a stream's start refers to: from this size on it is a regular sector, below
// it a mini sector.
constexpr quint32 MiniStreamCutoff = 4096;

enum EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// The caller must make sure that both bytes exist, as the offset is not tested here. The value is
// stored little-endian, whatever the order of the host.
quint16 u16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// m_fat, m_directory and m_miniFat are appended to without being cleared first, so one checker
// serves for one check of one device. The device is held by reference and must stay open and
// outlive the checker.
class CompoundFileChecker
{
public:
    explicit CompoundFileChecker(QIODevice &device) : m_device(device) {}

    // The stream of the one entry named one of the names, as a reader of
    // the container sees it: a stream in the mini stream up to its size, any
    // other with the whole of its sectors. Only after check() found the
    // container sound, so every chain is known to be whole.
    QString readStream(const QStringList &names, CompoundFileStream *found)
    {
        // Only the root's own streams: a workbook embedded in a storage
        // (an object of ObjectPool) has a stream of the same name.
        int match = -1;
        for (const quint32 entry : membersOf(0)) {
            const int at = int(entry) * EntrySize;
            // Byte 66 of an entry is its kind. A storage that bears one of the names is passed
            // over, as it has no bytes to read.
            if (m_directory.at(at + 66) != char(Stream) || !names.contains(entryName(at), Qt::CaseInsensitive))
                continue;
            if (match >= 0)
                return QStringLiteral("the compound file holds two streams named %1").arg(entryName(at));
            match = at;
        }
        // No match is not a problem: found stays as the caller set it. With its entry still at -1,
        // readTree() has nothing to skip and reads every stream.
        if (match < 0)
            return QString();
        const quint64 size = streamSize(quint32(match / EntrySize));
        const quint32 start = u32(m_directory, match + 116);
        found->name = entryName(match);
        found->entry = match / EntrySize;
        // An empty stream counts as not in the mini stream and goes to readChain(), which reads
        // nothing for size 0 and so ignores whatever start the entry gives.
        found->inMiniStream = size > 0 && size < MiniStreamCutoff;
        const QString problem = found->inMiniStream ? readMiniChain(start, size, &found->bytes)
                                                    : readChain(start, size, &found->bytes);
        return problem.isEmpty() ? problem : QStringLiteral("%1 cannot be read").arg(found->name);
    }

    // Every entry reached from the root with its stream's bytes, but for the
    // entry skipped, whose bytes the caller holds. Only after check().
    QString readTree(int skipped, CompoundFileTree *tree)
    {
        // The tree may hold an earlier result, so both fields are reset. The root goes in first,
        // because its place 0 is what its members give as parent.
        tree->entries.clear();
        tree->replaced = -1;
        CompoundFileEntry root = entryAt(0);
        root.type = CompoundFileEntry::Root;
        tree->entries.append(root);
        // Pairs of an entry holding others and its place in the tree.
        std::vector<std::pair<quint32, int>> storages{{0, 0}};
        // A stack instead of recursion, so that deeply nested storages cannot exhaust the call
        // stack. A storage is pushed only once it is in the tree, so a parent's place is always
        // lower than that of its members.
        while (!storages.empty()) {
            const auto [storage, place] = storages.back();
            storages.pop_back();
            for (const quint32 member : membersOf(storage)) {
                const int at = int(member) * EntrySize;
                CompoundFileEntry entry = entryAt(at);
                entry.parent = place;
                const quint8 type = quint8(m_directory.at(at + 66));
                entry.type = type == Storage ? CompoundFileEntry::Storage : CompoundFileEntry::Stream;
                // The size before the append is the place this entry is about to take. It is still
                // appended, without bytes, so that its name, parent and times are kept.
                if (type == Stream && int(member) == skipped) {
                    tree->replaced = tree->entries.size();
                } else if (type == Stream) {
                    const quint64 size = streamSize(member);
                    const quint32 start = u32(m_directory, at + 116);
                    // The size picks the table, as in checkEntries(). An empty stream is not
                    // followed at all, since its start was never checked.
                    const QString problem = size == 0               ? QString()
                                            : size < MiniStreamCutoff ? readMiniChain(start, size, &entry.bytes)
                                                                      : readChain(start, size, &entry.bytes);
                    if (!problem.isEmpty())
                        return QStringLiteral("%1 cannot be read").arg(entry.name);
                    // readChain() returns whole sectors, so the tail is cut here: a stream of 5000
                    // bytes in 512-byte sectors arrives as 5120 bytes and leaves as 5000. Bytes
                    // from the mini stream have their size already.
                    entry.bytes.truncate(int(qMin<quint64>(size, quint64(entry.bytes.size()))));
                }
                tree->entries.append(entry);
                // Pushed after the append, so that the last place is the storage's own.
                if (type == Storage)
                    storages.emplace_back(member, tree->entries.size() - 1);
            }
        }
        return QString();
    }

    // Runs the stages until one reports a problem. The order matters: chains need the allocation
    // table, the mini stream needs the root entry, and checkTree() uses links as indexes that
    // checkEntries() has first proved to be in range.
    QString check()
    {
        QString problem = readHeader();
        if (problem.isEmpty())
            problem = readFat();
        if (problem.isEmpty())
            problem = readDirectory();
        if (problem.isEmpty())
            problem = readMiniStream();
        if (problem.isEmpty())
            problem = checkEntries();
        if (problem.isEmpty())
            problem = checkTree();
        return problem;
    }

private:
    // A whole sector of the file; false when it is not all there.
    bool readSector(quint32 sector, QByteArray *bytes)
    {
        // The header takes the place of one sector, so sector 0 starts at m_sectorSize. The count
        // is capped at 0xFFFFFFF0, so that sector + 1 cannot wrap around in 32 bits.
        if (sector >= m_sectorCount || !m_device.seek(qint64(sector + 1) * m_sectorSize))
            return false;
        *bytes = m_device.read(m_sectorSize);
        return bytes->size() == m_sectorSize;
    }

    // Stops at the size and not at the end of the chain, so mini sectors beyond the size are not
    // read. The bytes must be empty on entry, since their length measures the progress.
    QString readMiniChain(quint32 start, quint64 size, QByteArray *bytes)
    {
        for (quint32 sector = start; quint64(bytes->size()) < size; sector = m_miniFat[sector]) {
            if (sector >= m_miniSectorCount || sector >= m_miniFat.size())
                return QStringLiteral("outside the mini stream");
            // Turns a mini sector into a place in the file by way of the regular sector that holds
            // it. With 512-byte sectors, mini sector 10 starts at byte 640 of the mini stream,
            // which is byte 128 of the second sector in m_miniStreamSectors. As 64 divides both
            // sector sizes, a mini sector never straddles two sectors.
            const quint64 offset = quint64(sector) * MiniSectorSize;
            const quint32 holder = m_miniStreamSectors[size_t(offset / quint64(m_sectorSize))];
            if (!m_device.seek(qint64(holder + 1) * m_sectorSize + qint64(offset % quint64(m_sectorSize))))
                return QStringLiteral("unreadable");
            const QByteArray piece = m_device.read(MiniSectorSize);
            if (piece.size() != MiniSectorSize)
                return QStringLiteral("unreadable");
            *bytes += piece;
        }
        bytes->truncate(int(size));
        return QString();
    }

    // Appends every sector up to the end of the chain, even past the size, which serves here only
    // for the reservation and to tell an empty stream.
    QString readChain(quint32 start, quint64 size, QByteArray *bytes)
    {
        QByteArray sector;
        // Grown at once, not by doubling: a large workbook is held once, not twice.
        const quint64 room = qMin<quint64>(size, quint64(qMax<qint64>(m_device.size(), 0))) + quint64(m_sectorSize);
        if (room < quint64(std::numeric_limits<int>::max()))
            bytes->reserve(int(room));
        // The step to the next sector runs after the tests below, so m_fat is indexed only with a
        // number they let through.
        for (quint32 at = start; at != EndOfChain && size > 0; at = m_fat[at]) {
            if (at >= m_sectorCount || at >= m_fat.size() || !readSector(at, &sector))
                return QStringLiteral("outside the file");
            // Tested before the append by subtracting from the limit, as adding the two sizes
            // could itself overflow an int.
            if (bytes->size() > std::numeric_limits<int>::max() - sector.size())
                return QStringLiteral("too large");
            *bytes += sector;
        }
        return QString();
    }

    // Fixes the sector size and count that all later steps calculate with, so it must come first.
    // 512 bytes are enough for either version, as the fields used here lie within them.
    QString readHeader()
    {
        if (!m_device.seek(0))
            return QStringLiteral("the file cannot be read");
        m_header = m_device.read(512);
        if (m_header.size() < 512 || !m_header.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return QStringLiteral("not an Excel .xls file");
        const quint16 major = u16(m_header, 26);
        const quint16 sectorShift = u16(m_header, 30);
        if (u16(m_header, 28) != 0xFFFE)
            return QStringLiteral("the compound file header gives an unknown byte order");
        // Only two pairs pass: version 3 with 2^9 = 512 bytes and version 4 with 2^12 = 4096
        // bytes. streamSize() relies on this when it tells the version by the sector size.
        if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
            return QStringLiteral("the compound file header gives version %1 with sectors of 2^%2 bytes")
                .arg(major)
                .arg(sectorShift);
        // The mini sector size and the cutoff are constants in this code, so a header with other
        // values would have its small streams read from the wrong places.
        if (u16(m_header, 32) != 6)
            return QStringLiteral("the compound file header gives mini sectors of 2^%1 bytes").arg(u16(m_header, 32));
        if (u32(m_header, 56) != MiniStreamCutoff)
            return QStringLiteral("the compound file header gives a mini stream cutoff of %1 bytes")
                .arg(u32(m_header, 56));
        m_sectorSize = 1 << sectorShift;
        // One is taken off for the header, and a last sector that is cut short is not counted. A
        // file of 2048 bytes with 512-byte sectors has 2048 / 512 - 1 = 3 sectors, numbered 0 to
        // 2.
        const qint64 sectors = m_device.size() / m_sectorSize - 1;
        if (sectors < 1)
            return QStringLiteral("the file ends inside its compound file header");
        // The cap keeps the special values from 0xFFFFFFFC up outside the range, so the test
        // against m_sectorCount also refuses a marker in place of a sector number.
        m_sectorCount = quint32(qMin<qint64>(sectors, 0xFFFFFFF0));
        m_owner.assign(m_sectorCount, false);
        return QString();
    }

    // The sector allocation table, gathered from the sectors that the header
    // and the chain of index (DIFAT) sectors list.
    QString readFat()
    {
        const quint32 fatSectors = u32(m_header, 44);
        // Bounding the number by the sectors in the file also bounds the memory reserved below by
        // the file's length.
        if (fatSectors == 0 || fatSectors > m_sectorCount)
            return QStringLiteral("the compound file header gives %1 allocation table sectors in a file of %2 sectors")
                .arg(fatSectors)
                .arg(m_sectorCount);
        std::vector<quint32> listed;
        listed.reserve(fatSectors);
        // Stops at the announced number, so the unused places of the header's list are not taken
        // for sectors.
        for (int i = 0; i < HeaderDifatEntries && listed.size() < fatSectors; ++i)
            listed.push_back(u32(m_header, 76 + 4 * i));
        quint32 difat = u32(m_header, 68);
        // The last number of an index sector leads to the next index sector. With 512 bytes that
        // leaves 127 numbers to list, and perSector is also the index of the link itself.
        const int perSector = m_sectorSize / 4 - 1;
        QByteArray bytes;
        while (listed.size() < fatSectors) {
            // Marking each index sector as owned ends a loop in the index at its second visit.
            if (difat >= m_sectorCount || m_owner[difat] || !readSector(difat, &bytes))
                return QStringLiteral("the allocation table index leads to sector %1, outside the file or used twice")
                    .arg(difat);
            m_owner[difat] = true;
            for (int i = 0; i < perSector && listed.size() < fatSectors; ++i)
                listed.push_back(u32(bytes, 4 * i));
            difat = u32(bytes, 4 * perSector);
        }
        m_fat.reserve(size_t(fatSectors) * size_t(perSector + 1));
        // Sectors are read in the order listed, because the position in m_fat is the sector
        // number: the first 512-byte sector gives the links of sectors 0 to 127, the second those
        // of 128 to 255.
        for (const quint32 sector : listed) {
            if (sector >= m_sectorCount || m_owner[sector] || !readSector(sector, &bytes))
                return QStringLiteral("the allocation table lists sector %1, outside the file or used twice").arg(sector);
            m_owner[sector] = true;
            for (int i = 0; i <= perSector; ++i)
                m_fat.push_back(u32(bytes, 4 * i));
        }
        return QString();
    }

    // The sectors of one chain, each inside the file and in no other chain,
    // so that a loop or two chains sharing a sector are found in one pass.
    QString followChain(quint32 start, const QString &what, std::vector<quint32> *chain)
    {
        chain->clear();
        // A chain with start EndOfChain is empty and no problem here; callers that need sectors
        // must test for that. Other markers fail as lying outside the file.
        for (quint32 sector = start; sector != EndOfChain; sector = m_fat[sector]) {
            // Both limits are needed: the table may have more entries than the file has sectors,
            // or fewer.
            if (sector >= m_sectorCount || sector >= m_fat.size())
                return QStringLiteral("the sectors of %1 lead to sector %2, outside the file").arg(what).arg(sector);
            if (m_owner[sector])
                return QStringLiteral("the sectors of %1 reach sector %2 twice").arg(what).arg(sector);
            // The mark stays for the life of the checker, so later chains also collide with the
            // directory, the tables and the streams followed before.
            m_owner[sector] = true;
            chain->push_back(sector);
        }
        return QString();
    }

    QString readDirectory()
    {
        std::vector<quint32> chain;
        QString problem = followChain(u32(m_header, 48), QStringLiteral("the directory"), &chain);
        if (!problem.isEmpty())
            return problem;
        // At least one sector means at least four entries, so entry 0 can be read from here on
        // without a test of the directory's size.
        if (chain.empty())
            return QStringLiteral("the compound file has no directory");
        QByteArray bytes;
        for (const quint32 sector : chain) {
            if (!readSector(sector, &bytes))
                return QStringLiteral("the directory sector %1 lies outside the file").arg(sector);
            m_directory += bytes;
        }
        // A sector of 512 bytes gives 4 entries and one of 4096 gives 32, without a remainder.
        // Unused entries count too, as links are places in the whole directory.
        m_entryCount = quint32(m_directory.size() / EntrySize);
        return QString();
    }

    QString entryName(int at) const
    {
        QString name;
        // The length is in bytes and includes the closing zero: 18 bytes are 18 / 2 - 1 = 8
        // characters. A length of 0 gives -1 and so an empty name. checkEntries() limits the
        // length to 64 bytes, which keeps the loop within the name field.
        const int characters = u16(m_directory, at + 64) / 2 - 1;
        for (int i = 0; i < characters; ++i)
            name += QChar(u16(m_directory, at + 2 * i));
        return name;
    }

    // The entries a storage holds: the tree of siblings below its child
    // link, in the order of their places in the directory. Only after
    // checkTree() found every entry reached once.
    std::vector<quint32> membersOf(quint32 storage) const
    {
        std::vector<quint32> members;
        std::vector<quint32> pending;
        const quint32 first = u32(m_directory, int(storage) * EntrySize + 76);
        if (first != NoEntry)
            pending.push_back(first);
        while (!pending.empty()) {
            const quint32 entry = pending.back();
            pending.pop_back();
            members.push_back(entry);
            // Bytes 68 and 72 link to siblings. The child link at 76 is not followed, so the
            // members of a nested storage stay with that storage.
            for (const int link : {68, 72}) {
                const quint32 other = u32(m_directory, int(entry) * EntrySize + link);
                if (other != NoEntry)
                    pending.push_back(other);
            }
        }
        // The walk yields an order that depends on the shape of the sibling tree; sorting makes
        // the result independent of it.
        std::sort(members.begin(), members.end());
        return members;
    }

    // Takes only what the directory itself holds. The type, the parent and the bytes keep their
    // defaults and are set by readTree().
    CompoundFileEntry entryAt(int at) const
    {
        CompoundFileEntry entry;
        entry.name = entryName(at);
        entry.classId = m_directory.mid(at + 80, 16);
        entry.stateBits = u32(m_directory, at + 96);
        entry.times = m_directory.mid(at + 100, 16);
        return entry;
    }

    quint64 streamSize(quint32 entry) const
    {
        const int at = int(entry) * EntrySize;
        // Version 3 files may hold anything in the high half.
        const quint64 low = u32(m_directory, at + 120);
        // A sector size of 512 stands for version 3, as readHeader() accepts no other pairing. The
        // high half is widened before the shift, which would otherwise lose it.
        return m_sectorSize == 512 ? low : low | quint64(u32(m_directory, at + 124)) << 32;
    }

    // The mini stream (the root's stream) and its allocation table.
    QString readMiniStream()
    {
        // Entry 0 must be the root, as its start and size are used below and both tree walks begin
        // there.
        if (m_directory.at(66) != char(Root))
            return QStringLiteral("the first directory entry is not the root");
        const quint64 size = streamSize(0);
        if (size > 0) {
            const QString problem =
                followChain(u32(m_directory, 116), QStringLiteral("the mini stream"), &m_miniStreamSectors);
            if (!problem.isEmpty())
                return problem;
            if (quint64(m_miniStreamSectors.size()) * m_sectorSize < size)
                return QStringLiteral("the mini stream is longer than its sectors");
        }
        // Only whole mini sectors within both the stated size and the sectors present are counted:
        // a root size of 200 gives 200 / 64 = 3. With size 0 there are none, and any small stream
        // then fails in followMiniChain().
        m_miniSectorCount = quint32(
            qMin<quint64>(size / MiniSectorSize, quint64(m_miniStreamSectors.size()) * m_sectorSize / MiniSectorSize));
        m_miniOwner.assign(m_miniSectorCount, false);
        std::vector<quint32> chain;
        const quint32 miniFatStart = u32(m_header, 60);
        // Having no mini table is allowed. m_miniFat stays empty, so a small stream that would
        // need it is refused later.
        if (u32(m_header, 64) == 0 || miniFatStart == EndOfChain)
            return QString();
        QString problem = followChain(miniFatStart, QStringLiteral("the mini allocation table"), &chain);
        if (!problem.isEmpty())
            return problem;
        QByteArray bytes;
        for (const quint32 sector : chain) {
            if (!readSector(sector, &bytes))
                return QStringLiteral("the mini allocation table sector %1 lies outside the file").arg(sector);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.push_back(u32(bytes, 4 * i));
        }
        return QString();
    }

    // Works as followChain() does, but with the mini table and its own ownership map, since mini
    // sectors are numbered separately. It returns the length alone, because readMiniChain() walks
    // the table again by itself.
    QString followMiniChain(quint32 start, const QString &what, quint64 *length)
    {
        *length = 0;
        for (quint32 sector = start; sector != EndOfChain; sector = m_miniFat[sector]) {
            if (sector >= m_miniSectorCount || sector >= m_miniFat.size())
                return QStringLiteral("the mini sectors of %1 lead to mini sector %2, outside the mini stream")
                    .arg(what)
                    .arg(sector);
            if (m_miniOwner[sector])
                return QStringLiteral("the mini sectors of %1 reach mini sector %2 twice").arg(what).arg(sector);
            m_miniOwner[sector] = true;
            *length += MiniSectorSize;
        }
        return QString();
    }

    QString checkEntries()
    {
        std::vector<quint32> chain;
        // Goes through the directory by place and not by links, so the streams of entries that
        // nothing links to are checked and claim their sectors as well.
        for (quint32 entry = 0; entry < m_entryCount; ++entry) {
            const int at = int(entry) * EntrySize;
            const QString what = QStringLiteral("directory entry %1").arg(entry);
            const quint16 nameBytes = u16(m_directory, at + 64);
            // Tested before unused entries are skipped, so an overlong name is refused there too.
            if (nameBytes > MaximumNameBytes)
                return QStringLiteral("%1 has a name of %2 bytes, more than %3").arg(what).arg(nameBytes).arg(MaximumNameBytes);
            const quint8 type = quint8(m_directory.at(at + 66));
            if (type == Unused)
                continue;
            if (type != Storage && type != Stream && type != Root)
                return QStringLiteral("%1 has the unknown kind %2").arg(what).arg(type);
            if (type == Root && entry != 0)
                return QStringLiteral("%1 is a second root").arg(what);
            // The links of storages, streams and the root are tested alike. Unused entries are
            // skipped above, and checkTree() refuses to reach them, so their links are not
            // followed.
            for (const int link : {68, 72, 76}) {
                const quint32 other = u32(m_directory, at + link);
                if (other != NoEntry && other >= m_entryCount)
                    return QStringLiteral("%1 links to entry %2 of %3").arg(what).arg(other).arg(m_entryCount);
            }
            const quint64 size = streamSize(entry);
            // Storages have no stream, and the root's was followed in readMiniStream(); following
            // it again would find each of its sectors owned already.
            if (type != Stream || size == 0)
                continue;
            const quint32 start = u32(m_directory, at + 116);
            if (size < MiniStreamCutoff) {
                quint64 length = 0;
                const QString problem = followMiniChain(start, what, &length);
                if (!problem.isEmpty())
                    return problem;
                // A chain may be longer than the size needs but not shorter: 100 bytes need two
                // mini sectors, and a chain of one, 64 bytes, is refused.
                if (length < size)
                    return QStringLiteral("%1 is longer than its mini sectors").arg(what);
                continue;
            }
            const QString problem = followChain(start, what, &chain);
            if (!problem.isEmpty())
                return problem;
            if (quint64(chain.size()) * m_sectorSize < size)
                return QStringLiteral("%1 is longer than its sectors").arg(what);
        }
        return QString();
    }

    // The entries form a tree below the root: each is reached once, and only
    // entries in use are reached.
    QString checkTree()
    {
        std::vector<bool> reached(m_entryCount, false);
        std::vector<quint32> pending{0};
        // The root counts as reached from the start, so a link back to it is found like any other
        // repeat.
        reached[0] = true;
        while (!pending.empty()) {
            const quint32 entry = pending.back();
            pending.pop_back();
            const int at = int(entry) * EntrySize;
            for (const int link : {68, 72, 76}) {
                const quint32 other = u32(m_directory, at + link);
                if (other == NoEntry)
                    continue;
                // Testing before the push keeps each entry on the stack at most once, so the walk
                // ends even when links form a loop.
                if (reached[other])
                    return QStringLiteral("directory entry %1 is reached twice").arg(other);
                if (m_directory.at(int(other) * EntrySize + 66) == char(Unused))
                    return QStringLiteral("directory entry %1 links to the unused entry %2").arg(entry).arg(other);
                reached[other] = true;
                pending.push_back(other);
            }
        }
        return QString();
    }

    // The tables below describe this device, so its content must not change between check() and
    // the reading methods.
    QIODevice &m_device;
    QByteArray m_header;
    int m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    // One flag for each sector of the file, set by whichever table or stream claims it first.
    std::vector<bool> m_owner;
    std::vector<quint32> m_fat;
    QByteArray m_directory;
    quint32 m_entryCount = 0;
    // The sectors of the mini stream in the order of its bytes, so that an offset divided by the
    // sector size gives the index.
    std::vector<quint32> m_miniStreamSectors;
    quint32 m_miniSectorCount = 0;
    std::vector<bool> m_miniOwner;
    std::vector<quint32> m_miniFat;
};

} // namespace

QString compoundFileProblem(QIODevice &device)
{
    return CompoundFileChecker(device).check();
}

QString compoundFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return compoundFileProblem(file);
}

// Check and reading share one open file and one checker, so the streams are read through the very
// tables that were checked. The stream is reset first and so holds nothing from an earlier call if
// the file cannot be opened.
QString compoundFileProblem(const QString &path, const QStringList &names, CompoundFileStream *stream,
                            CompoundFileTree *tree)
{
    *stream = CompoundFileStream();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    CompoundFileChecker checker(file);
    QString problem = checker.check();
    if (problem.isEmpty())
        problem = checker.readStream(names, stream);
    // The stream found above is skipped by its entry, as the caller already has its bytes.
    if (problem.isEmpty() && tree)
        problem = checker.readTree(stream->entry, tree);
    return problem;
}
