/*
 * Rewrites a BIFF8 workbook stream so that no text in it is empty: cells with an empty text become
 * BLANK records in place, and empty shared strings become a single space. RecordWalk steps through
 * the stream once, while the string table, the affected cells and the sheet records are collected.
 * SharedStringReader then decodes the table, first only for the places of empty strings and, if
 * there are some, again for the texts. Turning cells blank moves nothing, but a new table may
 * differ in length, so the sheet offsets are shifted along with it.
 */
#include "io/spreadsheet/xlsemptytexts.h"

#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/xlssharedstringtable.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <QtEndian>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 LabelRecord = 0x0204;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 Biff8Version = 0x0600;

struct Record
{
    int offset = 0; // of its header in the stream
    quint16 type = 0;
    int size = 0;

    int dataOffset() const { return offset + 4; }
    int end() const { return offset + 4 + size; }
};

// The strings of an SST record and its CONTINUE records. A string's
// characters may go on in the next record after a flag byte that gives their
// width again; a string never starts inside another's header.
class SharedStringReader
{
public:
    SharedStringReader(const QByteArray &stream, const QVector<Record> &records)
        : m_bytes(reinterpret_cast<const uchar *>(stream.constData())), m_records(records)
    {
    }

    // The places of the empty strings, and when strings is given, every
    // string. False when the strings do not fit their records.
    bool read(QSet<quint32> *empty, QVector<QString> *strings = nullptr)
    {
        const Record &first = m_records.first();
        if (first.size < 8)
            return false;
        // The second number of the table is its count of strings. A count too high for the data
        // makes the read fail once the records run out.
        const quint32 count = qFromLittleEndian<quint32>(m_bytes + first.dataOffset() + 4);
        // Only the position is set here, not the record, so a reader serves for one read.
        m_at = 8;
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            int characters = 0;
            if (!readString(&characters, strings ? &text : nullptr))
                return false;
            if (characters == 0)
                empty->insert(i);
            if (strings)
                strings->append(text);
        }
        return true;
    }

private:
    int room() const { return m_records.at(m_record).size - m_at; }
    const uchar *here() const { return m_bytes + m_records.at(m_record).dataOffset() + m_at; }
    bool nextRecord()
    {
        if (++m_record >= m_records.size())
            return false;
        m_at = 0;
        return true;
    }

    bool readString(int *characters, QString *text)
    {
        // A string may start exactly at the end of a record; its header then opens the next one.
        if (room() == 0 && !nextRecord())
            return false;
        if (room() < 3)
            return false;
        *characters = qFromLittleEndian<quint16>(here());
        const quint8 flags = here()[2];
        // Flag 0x08 adds a 2-byte count of 4-byte formatting runs, flag 0x04 a 4-byte size of
        // further data. With both, the header takes 9 bytes; 2 runs and 10 bytes of further data
        // make 18 bytes to skip after the characters.
        const int headerSize = 3 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
        if (room() < headerSize)
            return false;
        qint64 trailing = flags & 0x08 ? 4 * qint64(qFromLittleEndian<quint16>(here() + 3)) : 0;
        if (flags & 0x04)
            trailing += qFromLittleEndian<quint32>(here() + 3 + (flags & 0x08 ? 2 : 0));
        m_at += headerSize;
        int width = flags & 0x01 ? 2 : 1;
        for (int done = 0; done < *characters;) {
            // With 10 characters of 2 bytes and 12 bytes of room, 6 are taken here and 4 from the
            // next record, in the width its flag byte gives.
            if (room() < width) {
                if (!nextRecord() || room() < 1)
                    return false;
                width = here()[0] & 0x01 ? 2 : 1;
                ++m_at;
                continue;
            }
            const int taken = qMin(*characters - done, room() / width);
            if (text && width == 1) {
                text->append(QString::fromLatin1(reinterpret_cast<const char *>(here()), taken));
            } else if (text) {
                for (int i = 0; i < taken; ++i)
                    text->append(QChar(qFromLittleEndian<quint16>(here() + 2 * i)));
            }
            m_at += taken * width;
            done += taken;
        }
        return skip(trailing);
    }

    // Unlike characters, this data goes on in the next record without a flag byte.
    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (room() == 0 && !nextRecord())
                return false;
            const int taken = int(qMin<qint64>(bytes, room()));
            m_at += taken;
            bytes -= taken;
        }
        return true;
    }

    const uchar *m_bytes;
    const QVector<Record> m_records;
    int m_record = 0;
    int m_at = 0;
};

// Walks the records as the library reads them: up to one of type and size 0
// or one cut by the end of the stream.
class RecordWalk
{
public:
    explicit RecordWalk(const QByteArray &stream)
        : m_stream(stream), m_bytes(reinterpret_cast<const uchar *>(stream.constData()))
    {
    }

    bool next(Record *record)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        *record = {m_at, qFromLittleEndian<quint16>(m_bytes + m_at), qFromLittleEndian<quint16>(m_bytes + m_at + 2)};
        if ((record->type == 0 && record->size == 0) || record->end() > m_stream.size())
            return false;
        m_at = record->end();
        return true;
    }
    quint16 u16(const Record &record, int at) const
    {
        return qFromLittleEndian<quint16>(m_bytes + record.dataOffset() + at);
    }
    quint32 u32(const Record &record, int at) const
    {
        return qFromLittleEndian<quint32>(m_bytes + record.dataOffset() + at);
    }

private:
    // Held by reference, so the stream must outlive the walk and stay unchanged while it is in
    // use.
    const QByteArray &m_stream;
    const uchar *m_bytes;
    int m_at = 0;
};

} // namespace

// Returns true only when the stream was changed; on false, also for a string table that can't be
// read, it is left as it was.
bool removeXlsEmptyTexts(QByteArray &stream)
{
    RecordWalk walk(stream);
    Record record;
    // Only the library's BIFF8 reading refuses empty texts.
    if (!walk.next(&record) || record.type != BofRecord || record.size < 2 || walk.u16(record, 0) != Biff8Version)
        return false;

    // One pass: the string table comes before the sheets that refer to it.
    QVector<Record> table;
    bool tableRead = false;
    QSet<quint32> emptyStrings;
    QVector<Record> blanks;
    QVector<Record> sheets;
    while (walk.next(&record)) {
        // The table is complete at the first record that doesn't continue it. Later CONTINUE
        // records belong to other records and are kept out by tableRead.
        if (!table.isEmpty() && !tableRead && record.type != BiffRecordStream::ContinueRecord) {
            if (!SharedStringReader(stream, table).read(&emptyStrings))
                return false;
            tableRead = true;
        }
        if (record.type == SstRecord && table.isEmpty())
            table.append(record);
        else if (record.type == BiffRecordStream::ContinueRecord && !table.isEmpty() && !tableRead)
            table.append(record);
        else if (record.type == BoundSheetRecord && record.size >= 4)
            sheets.append(record);
        else if ((record.type == LabelRecord && record.size >= 8 && walk.u16(record, 6) == 0)
                 || (record.type == LabelSstRecord && record.size >= 10
                     && emptyStrings.contains(walk.u32(record, 6))))
            blanks.append(record);
    }
    if (blanks.isEmpty() && emptyStrings.isEmpty())
        return false;

    // The copy gets its own bytes at the first write, so the walk and the reader still see the old
    // ones.
    QByteArray rewritten = stream;
    // Row, column and format lie at the same places in all three record types, so changing the
    // type is enough. The size stays, and with it the place of every later record.
    for (const Record &blank : qAsConst(blanks))
        qToLittleEndian(BlankRecord, rewritten.data() + blank.offset);
    if (emptyStrings.isEmpty()) {
        stream = rewritten;
        return true;
    }

    QVector<QString> strings;
    // These records were read without error before, so the result needs no check.
    SharedStringReader(stream, table).read(&emptyStrings, &strings);
    // Replacing a string rather than removing it keeps the indexes of the others, which cells
    // refer to.
    for (const quint32 empty : qAsConst(emptyStrings))
        strings[int(empty)] = QStringLiteral(" ");
    BiffRecordStream newTable;
    XlsSharedStringTable::writeStrings(newTable, strings, walk.u32(table.first(), 0));
    const int tableStart = table.first().offset;
    const int tableEnd = table.last().end();
    const int growth = int(newTable.size()) - (tableEnd - tableStart);
    // Each sheet's BOF record is found by its offset in the stream.
    for (const Record &sheet : qAsConst(sheets)) {
        const quint32 sheetOffset = walk.u32(sheet, 0);
        // With a table from 1000 to 1500 and a new one of 520 bytes, growth is 20 and a sheet at
        // 2000 moves to 2020. A negative growth also works, as unsigned addition wraps around.
        if (sheetOffset >= quint32(tableEnd))
            qToLittleEndian(quint32(sheetOffset + growth), rewritten.data() + sheet.dataOffset());
    }
    stream = rewritten.left(tableStart) + newTable.bytes() + rewritten.mid(tableEnd);
    return true;
}
