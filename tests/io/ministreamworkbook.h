// Small .xls workbooks as programs other than Excel write them: the workbook
// stream, shorter than 4096 bytes, kept in the compound file's mini stream.
// Made from a workbook the spreadsheet layer wrote, which keeps its stream
// in regular sectors, padded to 4096 bytes.
#pragma once

#include "damagedworkbooks.h"
#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/spreadsheetformat.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtEndian>

namespace ministream {

using BiffBytes::appendU16;
using BiffBytes::appendU32;

constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 NoEntry = 0xFFFFFFFF;

// Where things are in the files this makes: the allocation table in sector
// 0, the mini allocation table in 1, the directory in 2, the mini stream from 3.
constexpr quint32 MiniFatSector = 1;
constexpr quint32 DirectorySector = 2;
constexpr quint32 MiniStreamStart = 3;

inline QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry;
    for (const QChar c : name)
        appendU16(entry, c.unicode());
    entry.append(64 - entry.size(), '\0');
    appendU16(entry, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    entry.append(char(type));
    entry.append(char(1));
    appendU32(entry, NoEntry);
    appendU32(entry, NoEntry);
    appendU32(entry, child);
    entry.append(36, '\0');
    appendU32(entry, start);
    appendU32(entry, size);
    appendU32(entry, 0);
    return entry;
}

inline QByteArray sector(const QByteArray &bytes, char fill)
{
    QByteArray padded = bytes;
    padded.append((SectorSize - padded.size() % SectorSize) % SectorSize, fill);
    return padded;
}

// The records of a stream the layer wrote, without the zeros it is padded
// with: they end at the first record of type 0.
inline QByteArray records(const QByteArray &stream)
{
    int end = 0;
    while (end + 4 <= stream.size() && qFromLittleEndian<quint16>(stream.constData() + end) != 0)
        end += 4 + qFromLittleEndian<quint16>(stream.constData() + end + 2);
    return stream.left(end);
}

// A compound file whose stream "Workbook", the records given, lies in the
// mini stream; empty when the records take 4096 bytes or more. The root
// entry's name is one that readers do not look at: the JavaScript library
// "xlsx" names it "R".
inline QByteArray miniStreamFile(const QByteArray &stream, const QString &rootName)
{
    if (stream.isEmpty() || stream.size() >= 4096)
        return QByteArray();
    const int miniSectors = (stream.size() + MiniSectorSize - 1) / MiniSectorSize;
    const QByteArray miniStream = sector(stream, '\0');
    const int streamSectors = miniStream.size() / SectorSize;

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    appendU16(header, 0x003E);
    appendU16(header, 3);
    appendU16(header, 0xFFFE);
    appendU16(header, 9);
    appendU16(header, 6);
    header.append(10, '\0');
    appendU32(header, 1); // allocation table sectors
    appendU32(header, DirectorySector);
    appendU32(header, 0);
    appendU32(header, 4096);
    appendU32(header, MiniFatSector);
    appendU32(header, 1);
    appendU32(header, EndOfChain); // no index sectors
    appendU32(header, 0);
    appendU32(header, 0); // the allocation table's own sector
    header.append(108 * 4, '\xFF');

    QByteArray fat;
    appendU32(fat, FatSector);
    appendU32(fat, EndOfChain);
    appendU32(fat, EndOfChain);
    for (int i = 0; i < streamSectors; ++i)
        appendU32(fat, i + 1 < streamSectors ? MiniStreamStart + quint32(i) + 1 : EndOfChain);

    QByteArray miniFat;
    for (int i = 0; i < miniSectors; ++i)
        appendU32(miniFat, i + 1 < miniSectors ? quint32(i) + 1 : EndOfChain);

    QByteArray directory = directoryEntry(rootName, 5, 1, MiniStreamStart, quint32(miniSectors * MiniSectorSize));
    directory += directoryEntry(QStringLiteral("Workbook"), 2, NoEntry, 0, quint32(stream.size()));
    directory += directoryEntry(QString(), 0, NoEntry, 0, 0);
    directory += directoryEntry(QString(), 0, NoEntry, 0, 0);

    return header + sector(fat, '\xFF') + sector(miniFat, '\xFF') + directory + miniStream;
}

// The layer's file with its workbook moved into the mini stream.
inline QByteArray withWorkbookInMiniStream(const QByteArray &written, const QString &rootName)
{
    const int streamEntry = damaged::directoryEntry(written, 1);
    return miniStreamFile(records(written.mid(damaged::sectorOffset(damaged::u32(written, streamEntry + 116)),
                                              int(damaged::u32(written, streamEntry + 120)))),
                          rootName);
}

// A small workbook with accents, numbers, dates and booleans in its first
// sheet and a second sheet "Zweite", written by the layer to the path, then
// moved into the mini stream. Its bytes, or none when that failed.
inline QByteArray sampleWorkbook(const QString &path, const QString &firstSheet, const QString &rootName)
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetFormat *date = book.addFormat();
    date->setNumberFormat(14);
    SpreadsheetSheet *first = book.addSheet(firstSheet);
    const QStringList header = {"Name", "Amount", "When", "Paid"};
    for (int c = 0; c < header.size(); ++c)
        first->writeText(0, c, header.at(c));
    first->writeText(1, 0, QString::fromUtf8("Café crème"));
    first->writeNumber(1, 1, 12.5);
    first->writeNumber(1, 2, book.packDate(2024, 3, 15, 0, 0, 0, 0), date);
    first->writeBoolean(1, 3, true);
    first->writeText(2, 0, QString::fromUtf8("Zoë"));
    first->writeNumber(2, 1, -3);
    first->writeNumber(2, 2, book.packDate(2023, 12, 31, 0, 0, 0, 0), date);
    first->writeBoolean(2, 3, false);
    SpreadsheetSheet *second = book.addSheet(QStringLiteral("Zweite"));
    second->writeText(0, 0, QString::fromUtf8("Größe"));
    second->writeNumber(1, 0, 42);
    if (!book.save(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? withWorkbookInMiniStream(file.readAll(), rootName) : QByteArray();
}

// Where mini sector n's slot lies in the mini allocation table of such a file.
inline int miniFatEntry(int miniSector)
{
    return damaged::sectorOffset(MiniFatSector) + 4 * miniSector;
}

} // namespace ministream
