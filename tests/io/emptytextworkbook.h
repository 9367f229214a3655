// A one-sheet .xls workbook as programs other than Excel write it when a
// cell holds "": its records written here one by one and kept in the mini
// stream of a compound file of a few hundred bytes. The sheet "Data" holds
// Name, City / Ann, "" / Bob, Oslo.
#pragma once

#include "ministreamworkbook.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace emptytext {

enum class Layout {
    Labels,        // each text in its own LABEL record
    SharedStrings, // each text in the shared string table, cells refer to it
    NoSheet,       // the workbook has no sheet at all
    EmptyFormat,   // and a number format of no characters, which the library refuses
};

inline QByteArray record(quint16 type, const QByteArray &data)
{
    QByteArray bytes;
    ministream::appendU16(bytes, type);
    ministream::appendU16(bytes, quint16(data.size()));
    return bytes + data;
}

inline QByteArray bof(quint16 kind)
{
    QByteArray data;
    ministream::appendU16(data, 0x0600);
    ministream::appendU16(data, kind);
    ministream::appendU16(data, 0x0DBB);
    ministream::appendU16(data, 0x07CC);
    ministream::appendU32(data, 0);
    ministream::appendU32(data, 6);
    return record(0x0809, data);
}

// Characters of one byte each, after their count and a flag byte.
inline QByteArray text(const QString &characters)
{
    QByteArray data;
    ministream::appendU16(data, quint16(characters.size()));
    data.append('\0');
    return data + characters.toLatin1();
}

inline QByteArray cellStart(int row, int column)
{
    QByteArray data;
    ministream::appendU16(data, quint16(row));
    ministream::appendU16(data, quint16(column));
    ministream::appendU16(data, 0x0F);
    return data;
}

inline QByteArray workbookStream(Layout layout)
{
    const QStringList texts{"Name", "City", "Ann", "", "Bob", "Oslo"};
    QByteArray sheet = bof(0x0010);
    QByteArray dimension;
    ministream::appendU32(dimension, 0);
    ministream::appendU32(dimension, 3);
    ministream::appendU16(dimension, 0);
    ministream::appendU16(dimension, 2);
    ministream::appendU16(dimension, 0);
    sheet += record(0x0200, dimension);
    for (int i = 0; i < texts.size(); ++i) {
        QByteArray cell = cellStart(i / 2, i % 2);
        if (layout == Layout::SharedStrings) {
            ministream::appendU32(cell, quint32(i));
            sheet += record(0x00FD, cell);
        } else {
            sheet += record(0x0204, cell + text(texts.at(i)));
        }
    }
    sheet += record(0x000A, QByteArray());

    QByteArray codePage;
    ministream::appendU16(codePage, 0x04B0);
    QByteArray format;
    ministream::appendU16(format, 0xA4);
    format += text(QString());
    QByteArray strings;
    ministream::appendU32(strings, quint32(texts.size()));
    ministream::appendU32(strings, quint32(texts.size()));
    for (const QString &string : texts)
        strings += text(string);

    // The sheet's offset is known once the records before it are.
    // Visible, a worksheet, then its name after a 1-byte count and a flag byte.
    const QByteArray sheetEntryEnd = QByteArray("\0\0\x04\0Data", 8);
    const int sheetEntrySize = 4 + 4 + sheetEntryEnd.size();
    QByteArray before = bof(0x0005) + record(0x0042, codePage);
    if (layout == Layout::EmptyFormat)
        before += record(0x041E, format);
    QByteArray after;
    if (layout == Layout::SharedStrings)
        after += record(0x00FC, strings);
    after += record(0x000A, QByteArray());
    if (layout == Layout::NoSheet)
        return before + after;
    QByteArray sheetEntry;
    ministream::appendU32(sheetEntry, quint32(before.size() + sheetEntrySize + after.size()));
    return before + record(0x0085, sheetEntry + sheetEntryEnd) + after + sheet;
}

inline QByteArray workbook(Layout layout)
{
    return ministream::miniStreamFile(workbookStream(layout), QStringLiteral("R"));
}

} // namespace emptytext

Q_DECLARE_METATYPE(emptytext::Layout)
