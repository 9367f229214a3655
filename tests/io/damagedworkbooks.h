// Damage done to sound workbooks in tests: the places inside the compound
// files (.xls) and zip containers (.xlsx) that the spreadsheet layer writes.
#pragma once

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

namespace damaged {

inline quint32 u32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline void setU16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

inline void setU32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// The bytes written to the path, which is given back.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// Where things are in the compound files the layer writes: 512-byte
// sectors, sector n at (n + 1) x 512.
inline int sectorOffset(quint32 sector)
{
    return int(sector + 1) * 512;
}

inline int directoryEntry(const QByteArray &bytes, int entry)
{
    return sectorOffset(u32(bytes, 48)) + 128 * entry;
}

inline int fatEntry(const QByteArray &bytes, quint32 sector)
{
    return sectorOffset(u32(bytes, 76)) + 4 * int(sector);
}

// Where the first record of the type lies in a workbook stream that starts
// at the offset and runs on unbroken, as in the small files the layer and
// the JavaScript library "xlsx" write; -1 when there is none.
inline int recordOffset(const QByteArray &bytes, int streamStart, quint16 type)
{
    for (int at = streamStart; at + 4 <= bytes.size();) {
        const quint16 found = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (found == type)
            return at;
        if (found == 0 && size == 0)
            break;
        at += 4 + size;
    }
    return -1;
}

// The compressed data of a zip entry, found through the central directory.
struct ZipEntry
{
    int dataOffset = -1;
    int compressedSize = 0;
};

inline ZipEntry zipEntry(const QByteArray &zip, const QByteArray &name)
{
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    int at = int(u32(zip, end + 16));
    while (at >= 0 && zip.mid(at, 4) == QByteArray("PK\x01\x02", 4)) {
        const int nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        const int extraLength = qFromLittleEndian<quint16>(zip.constData() + at + 30);
        const int commentLength = qFromLittleEndian<quint16>(zip.constData() + at + 32);
        if (zip.mid(at + 46, nameLength) == name) {
            const int local = int(u32(zip, at + 42));
            const int localName = qFromLittleEndian<quint16>(zip.constData() + local + 26);
            const int localExtra = qFromLittleEndian<quint16>(zip.constData() + local + 28);
            return {local + 30 + localName + localExtra, int(u32(zip, at + 20))};
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return {};
}

// A small workbook of the kind, written by the layer to the path: texts
// (shared strings), a number and a merged range, so that every part is
// there. Its bytes, or none when it could not be written.
inline QByteArray sampleWorkbook(SpreadsheetBook::Kind kind, const QString &path)
{
    SpreadsheetBook book(kind);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Data"));
    sheet->writeText(0, 0, QStringLiteral("name"));
    sheet->writeText(0, 1, QStringLiteral("qty"));
    sheet->writeText(1, 0, QStringLiteral("Apple"));
    sheet->writeNumber(1, 1, 3);
    sheet->writeText(2, 0, QStringLiteral("merged"));
    sheet->addMerge({2, 2, 0, 1});
    if (!book.save(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Eight bytes of the part's compressed data set to 0xFF: the stream fails
// at once and stays failed. False when the part is not there.
inline bool damageZipPart(QByteArray &zip, const QByteArray &part)
{
    const ZipEntry entry = zipEntry(zip, part);
    if (entry.dataOffset <= 0 || entry.compressedSize < 8)
        return false;
    zip.replace(entry.dataOffset, 8, QByteArray(8, '\xFF'));
    return true;
}

} // namespace damaged
