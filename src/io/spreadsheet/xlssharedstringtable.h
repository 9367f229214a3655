#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "io/spreadsheet/xlsworkbookstream.h"

class BiffRecordStream;

// The shared string table of a binary workbook: every text cell refers to
// its text by position. Writes the SST record (split over CONTINUE records
// where a string may be split only between whole characters, never inside a
// surrogate pair) and the EXTSST index.
class XlsSharedStringTable
{
public:
    using Entry = XlsWorkbookStream::SharedString;

    // Texts longer than a cell may hold are cut to that length.
    static constexpr int MaximumLength = 32767;

    // Starts from a kept workbook's strings, formatting runs and phonetic
    // data included, so that each keeps its position.
    void keep(const QVector<Entry> &strings, quint32 references);
    quint32 add(const QString &text);
    void write(BiffRecordStream &stream) const;

    // Writes the strings as they are, in their order, as an SST record and
    // its CONTINUE records; returns the data of the EXTSST index to them.
    static QByteArray writeStrings(BiffRecordStream &stream, const QVector<QString> &strings,
                                   quint32 references);

private:
    // The runs and phonetic data of a kept string that has them.
    struct Formatting
    {
        QByteArray runs;
        QByteArray extra;
    };

    static QByteArray writeEntries(BiffRecordStream &stream, const QVector<QString> &strings,
                                   const QHash<int, Formatting> &formatting, quint32 references);

    QHash<QString, quint32> m_indexes;
    QVector<QString> m_strings;
    QHash<int, Formatting> m_formatting;
    quint32 m_references = 0;
};
