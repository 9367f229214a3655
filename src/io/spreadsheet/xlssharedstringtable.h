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

    // Starts from a kept workbook's strings. The workbook must outlive the
    // table. A workbook written into again and again must not grow: once
    // its sheets are written, only the strings their cells refer to stay
    // (see settle).
    void keep(const XlsWorkbookStream &workbook);
    // The text's number; in a kept workbook one past the kept strings, for
    // renumber to replace.
    quint32 add(const QString &text);
    // In a kept workbook, the cells of each sheet of the workbook written
    // (a substream, from its BOF to past its EOF) are noted, then the
    // table settled: a kept string a cell refers to keeps its place, and
    // is written again as it is, formatting runs and phonetic data too;
    // each text added takes the place of a kept string of the same text,
    // or else the first place no cell refers to, or one at the end. Places
    // left over hold an empty string, and the table ends at its last place
    // in use. renumber then gives the cells of a written sheet the places.
    // A piece of a substream after its BOF is read as inside the sheet.
    void noteCells(const QByteArray &stream, qint64 start, qint64 end, bool insideSheet = false);
    void settle();
    void renumber(QByteArray &stream, qint64 start, qint64 end, bool insideSheet = false) const;
    void write(BiffRecordStream &stream) const;
    // What the table takes once written, about: once settled only the
    // strings in use count.
    double bytes() const;

    // Writes the strings as they are, in their order, as an SST record and
    // its CONTINUE records; returns the data of the EXTSST index to them.
    static QByteArray writeStrings(BiffRecordStream &stream, const QVector<QString> &strings,
                                   quint32 references);

private:
    static QByteArray writeEntries(BiffRecordStream &stream, int count, const std::function<Entry(int)> &entry,
                                   quint32 references);

    template <typename Visit>
    static void forEachCell(const QByteArray &stream, qint64 start, qint64 end, bool insideSheet, Visit visit);
    int keptCount() const { return m_kept ? m_kept->stringCount() : 0; }

    const XlsWorkbookStream *m_kept = nullptr;
    QHash<QString, quint32> m_indexes;
    QVector<QString> m_strings; // after the kept ones
    quint32 m_references = 0;
    // A kept workbook's table: which strings the cells refer to, and the
    // places of the texts added once settled.
    QVector<bool> m_keptUsed;
    QVector<bool> m_addedUsed;
    QVector<int> m_places;
    QVector<int> m_slots; // by place: a kept string (its number), an added one (-2 - its number), or -1 for empty
    quint32 m_cellCount = 0;
    bool m_settled = false;
};
