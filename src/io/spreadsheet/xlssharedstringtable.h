#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "io/spreadsheet/xlsworkbookstream.h"

#include <functional>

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

    // Starts after a kept workbook's strings, which keep their places and
    // are written again as they are, formatting runs and phonetic data too.
    // The workbook must outlive the table.
    void keep(const XlsWorkbookStream &workbook);
    quint32 add(const QString &text);
    void write(BiffRecordStream &stream) const;

    // Writes the strings as they are, in their order, as an SST record and
    // its CONTINUE records; returns the data of the EXTSST index to them.
    static QByteArray writeStrings(BiffRecordStream &stream, const QVector<QString> &strings,
                                   quint32 references);

private:
    static QByteArray writeEntries(BiffRecordStream &stream, int count, const std::function<Entry(int)> &entry,
                                   quint32 references);

    const XlsWorkbookStream *m_kept = nullptr;
    QHash<QString, quint32> m_indexes;
    QVector<QString> m_strings; // after the kept ones
    quint32 m_references = 0;
};
