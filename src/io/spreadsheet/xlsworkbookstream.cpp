#include "io/spreadsheet/xlsworkbookstream.h"

#include <QtEndian>

namespace {

// The data of an SST record and its CONTINUE records, read as one. Texts
// cut by a record go on after a flags byte that gives the width of their
// characters anew; other bytes simply go on.
class SegmentReader
{
public:
    void addSegment(const uchar *data, int size) { m_segments.append({data, size}); }

    bool atEnd()
    {
        while (m_segment < m_segments.size() && m_offset >= m_segments.at(m_segment).size) {
            ++m_segment;
            m_offset = 0;
        }
        return m_segment >= m_segments.size();
    }

    bool bytes(qint64 count, QByteArray *out)
    {
        while (count > 0) {
            if (atEnd())
                return false;
            const Segment &segment = m_segments.at(m_segment);
            const int take = int(qMin<qint64>(count, segment.size - m_offset));
            if (out)
                out->append(reinterpret_cast<const char *>(segment.data + m_offset), take);
            m_offset += take;
            count -= take;
        }
        return true;
    }

    bool u8(quint8 *value)
    {
        QByteArray b;
        if (!bytes(1, &b))
            return false;
        *value = quint8(b.at(0));
        return true;
    }

    bool u16(quint16 *value)
    {
        QByteArray b;
        if (!bytes(2, &b))
            return false;
        *value = qFromLittleEndian<quint16>(b.constData());
        return true;
    }

    bool u32(quint32 *value)
    {
        QByteArray b;
        if (!bytes(4, &b))
            return false;
        *value = qFromLittleEndian<quint32>(b.constData());
        return true;
    }

    bool characters(int count, bool wide, QString *text)
    {
        text->reserve(count);
        while (count > 0) {
            if (m_segment < m_segments.size() && m_offset >= m_segments.at(m_segment).size) {
                // A new record: its first byte gives the width of the rest.
                if (atEnd())
                    return false;
                wide = m_segments.at(m_segment).data[m_offset++] & 0x01;
                continue;
            }
            if (m_segment >= m_segments.size())
                return false;
            const Segment &segment = m_segments.at(m_segment);
            const int width = wide ? 2 : 1;
            const int available = (segment.size - m_offset) / width;
            if (available == 0) {
                m_offset = segment.size; // half a character: not a sound record
                continue;
            }
            const int take = qMin(count, available);
            const uchar *at = segment.data + m_offset;
            if (wide) {
                for (int i = 0; i < take; ++i)
                    text->append(QChar(qFromLittleEndian<quint16>(at + 2 * i)));
            } else {
                text->append(QString::fromLatin1(reinterpret_cast<const char *>(at), take));
            }
            m_offset += take * width;
            count -= take;
        }
        return true;
    }

private:
    struct Segment
    {
        const uchar *data;
        int size;
    };
    QVector<Segment> m_segments;
    int m_segment = 0;
    int m_offset = 0;
};

} // namespace

bool XlsWorkbookStream::isBiff8(const QByteArray &stream)
{
    const auto *bytes = reinterpret_cast<const uchar *>(stream.constData());
    return stream.size() >= 10 && qFromLittleEndian<quint16>(bytes) == BofRecord
           && qFromLittleEndian<quint16>(bytes + 4) == 0x0600 && qFromLittleEndian<quint16>(bytes + 6) == 0x0005;
}

bool XlsWorkbookStream::parse(const QByteArray &stream, QString *error)
{
    m_stream = stream;
    m_globals.clear();
    m_sheets.clear();
    m_strings.clear();
    const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    int sst = -1;
    for (qint64 at = 0; at + 4 <= m_stream.size();) {
        Record record;
        record.type = qFromLittleEndian<quint16>(bytes + at);
        record.size = qFromLittleEndian<quint16>(bytes + at + 2);
        record.at = at;
        if (record.end() > m_stream.size()) {
            *error = QStringLiteral("a record passes the workbook's end");
            return false;
        }
        const uchar *data = bytes + at + 4;
        if (m_globals.isEmpty() && !isBiff8(m_stream)) {
            *error = QStringLiteral("not a workbook of Excel 97 or later");
            return false;
        }
        m_globals.append(record);
        if (record.type == EofRecord)
            break;
        if (record.type == FilePassRecord)
            m_encrypted = true;
        if (record.type == SstRecord && sst < 0)
            sst = m_globals.size() - 1;
        if (record.type == BoundSheetRecord && record.size >= 8) {
            Sheet sheet;
            sheet.start = qFromLittleEndian<quint32>(data);
            sheet.visibility = data[4] & 0x03;
            sheet.type = data[5];
            sheet.boundSheetRecord = m_globals.size() - 1;
            SegmentReader name;
            name.addSegment(data + 8, record.size - 8);
            if (!name.characters(data[6], data[7] & 0x01, &sheet.name)) {
                *error = QStringLiteral("a sheet's name is longer than its record");
                return false;
            }
            m_sheets.append(sheet);
        }
        at = record.end();
    }
    if (m_globals.isEmpty() || m_globals.last().type != EofRecord) {
        *error = QStringLiteral("the workbook's records end too soon");
        return false;
    }
    for (Sheet &sheet : m_sheets) {
        if (sheet.start < m_globals.last().end() || sheet.start + 8 > m_stream.size()
            || qFromLittleEndian<quint16>(bytes + sheet.start) != BofRecord) {
            *error = QStringLiteral("the records of sheet '%1' are not where the workbook says").arg(sheet.name);
            return false;
        }
        sheet.end = substreamEnd(sheet.start);
    }
    return m_encrypted || sst < 0 || parseStrings(sst, error);
}

qint64 XlsWorkbookStream::substreamEnd(qint64 start) const
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    int depth = 0;
    qint64 at = start;
    while (at + 4 <= m_stream.size()) {
        const quint16 type = qFromLittleEndian<quint16>(bytes + at);
        const qint64 end = at + 4 + qFromLittleEndian<quint16>(bytes + at + 2);
        if (end > m_stream.size())
            break;
        at = end;
        // A chart inside a sheet has a BOF and EOF of its own.
        if (type == BofRecord)
            ++depth;
        else if (type == EofRecord && --depth == 0)
            break;
    }
    return at;
}

bool XlsWorkbookStream::parseStrings(int sstRecord, QString *error)
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    const Record &first = m_globals.at(sstRecord);
    if (first.size < 8) {
        *error = QStringLiteral("the shared string table is cut short");
        return false;
    }
    m_references = qFromLittleEndian<quint32>(bytes + first.at + 4);
    const quint32 count = qFromLittleEndian<quint32>(bytes + first.at + 8);
    SegmentReader reader;
    reader.addSegment(bytes + first.at + 12, first.size - 8);
    for (int i = sstRecord + 1; i < m_globals.size() && m_globals.at(i).type == ContinueRecord; ++i)
        reader.addSegment(bytes + m_globals.at(i).at + 4, m_globals.at(i).size);
    // Each string takes at least three bytes: a count the file gives cannot ask for more.
    m_strings.reserve(int(qMin<quint32>(count, quint32(m_stream.size() / 3))));
    for (quint32 i = 0; i < count && !reader.atEnd(); ++i) {
        quint16 characters = 0;
        quint8 flags = 0;
        quint16 runs = 0;
        quint32 extra = 0;
        SharedString string;
        if (!reader.u16(&characters) || !reader.u8(&flags) || ((flags & 0x08) && !reader.u16(&runs))
            || ((flags & 0x04) && !reader.u32(&extra)) || !reader.characters(characters, flags & 0x01, &string.text)
            || !reader.bytes(4 * qint64(runs), &string.runs) || !reader.bytes(extra, &string.extra)) {
            *error = QStringLiteral("a shared string passes the end of its records");
            return false;
        }
        m_strings.append(string);
    }
    return true;
}
