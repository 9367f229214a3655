#include "io/spreadsheet/compoundfilewriter.h"

#include "io/spreadsheet/biffbytes.h"

#include <QIODevice>

namespace {

constexpr int SectorSize = 512;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

int sectorsFor(qint64 bytes)
{
    return int((bytes + SectorSize - 1) / SectorSize);
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry;
    for (const QChar c : name)
        BiffBytes::appendU16(entry, c.unicode());
    entry.append(64 - entry.size(), '\0');
    BiffBytes::appendU16(entry, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    BiffBytes::appendU8(entry, type);
    BiffBytes::appendU8(entry, 1); // black in the red-black tree
    BiffBytes::appendU32(entry, NoStream); // left sibling
    BiffBytes::appendU32(entry, NoStream); // right sibling
    BiffBytes::appendU32(entry, child);
    entry.append(16, '\0'); // class id
    BiffBytes::appendU32(entry, 0); // state bits
    entry.append(16, '\0'); // creation and modification times
    BiffBytes::appendU32(entry, start);
    BiffBytes::appendU32(entry, size);
    BiffBytes::appendU32(entry, 0); // high part of the size
    return entry;
}

} // namespace

bool CompoundFileWriter::write(QIODevice &device, const QString &streamName, const QByteArray &stream)
{
    const qint64 streamSize = qMax<qint64>(stream.size(), CompoundFileWriter::MinimumStreamSize);
    const int streamSectors = sectorsFor(streamSize);
    const int directorySectors = 1;

    // Enough FAT sectors to map every sector, the FAT's and DIFAT's own included.
    int fatSectors = 1;
    int difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > HeaderDifatEntries
                           ? (fatSectors - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                           : 0;
        const int total = streamSectors + directorySectors + fatSectors + difatSectors;
        if (qint64(fatSectors) * EntriesPerSector >= total)
            break;
        ++fatSectors;
    }
    const quint32 directoryStart = quint32(streamSectors);
    const quint32 fatStart = directoryStart + directorySectors;
    const quint32 difatStart = fatStart + quint32(fatSectors);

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
    BiffBytes::appendU32(header, directoryStart);
    BiffBytes::appendU32(header, 0); // transactions
    BiffBytes::appendU32(header, CompoundFileWriter::MinimumStreamSize);
    BiffBytes::appendU32(header, EndOfChain); // no mini FAT
    BiffBytes::appendU32(header, 0);
    BiffBytes::appendU32(header, difatSectors > 0 ? difatStart : EndOfChain);
    BiffBytes::appendU32(header, quint32(difatSectors));
    for (int i = 0; i < HeaderDifatEntries; ++i)
        BiffBytes::appendU32(header, i < fatSectors ? fatStart + quint32(i) : FreeSector);

    if (device.write(header) != header.size() || device.write(stream) != stream.size())
        return false;
    const qint64 padding = qint64(streamSectors) * SectorSize - stream.size();
    if (padding > 0 && device.write(QByteArray(int(padding), '\0')) != padding)
        return false;

    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, quint32(streamSize));
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    if (device.write(directory) != directory.size())
        return false;

    QByteArray fat;
    fat.reserve(fatSectors * SectorSize);
    for (int i = 0; i < streamSectors; ++i)
        BiffBytes::appendU32(fat, i + 1 < streamSectors ? quint32(i + 1) : EndOfChain);
    BiffBytes::appendU32(fat, EndOfChain); // the directory
    for (int i = 0; i < fatSectors; ++i)
        BiffBytes::appendU32(fat, FatSector);
    for (int i = 0; i < difatSectors; ++i)
        BiffBytes::appendU32(fat, DifatSector);
    while (fat.size() < fatSectors * SectorSize)
        BiffBytes::appendU32(fat, FreeSector);
    if (device.write(fat) != fat.size())
        return false;

    // FAT sectors beyond the header's 109 are listed in DIFAT sectors, each
    // ending with the number of the next one.
    QByteArray difat;
    int listed = HeaderDifatEntries;
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < EntriesPerSector - 1; ++i, ++listed)
            BiffBytes::appendU32(difat, listed < fatSectors ? fatStart + quint32(listed) : FreeSector);
        BiffBytes::appendU32(difat, d + 1 < difatSectors ? difatStart + quint32(d + 1) : EndOfChain);
    }
    return device.write(difat) == difat.size();
}
