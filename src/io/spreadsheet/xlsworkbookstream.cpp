/*
 * Walks a workbook's records from the first BOF to the EOF of the globals, noting where records,
 * sheets and shared strings lie, and checks each place before it is used. The string table is
 * passed over once to find where each string starts; its texts are decoded later, on request, from
 * those places. The segments hold raw pointers into m_stream, so its bytes must not change after
 * parse(). The same reader serves sheet names and shared strings, and follows a string from one
 * record into the next.
 */
#include "io/spreadsheet/xlsworkbookstream.h"

#include <QtEndian>

namespace {

// The data of an SST record and its CONTINUE records, read as one. Texts
// cut by a record go on after a flags byte that gives the width of their
// characters anew; other bytes simply go on.
template <typename Segments>
class SegmentReader
{
public:
    // Keeps a reference to the segments, which must outlive the reader.
    SegmentReader(const Segments &segments, int segment = 0, int offset = 0)
        : m_segments(segments), m_segment(segment), m_offset(offset)
    {
    }

    int segment() const { return m_segment; }
    int offset() const { return m_offset; }

    // Also moves on: a used-up or empty segment is left for the next one that has bytes. After
    // false there is at least one byte to read at the current place.
    bool atEnd()
    {
        while (m_segment < m_segments.size() && m_offset >= m_segments.at(m_segment).size) {
            ++m_segment;
            m_offset = 0;
        }
        return m_segment >= m_segments.size();
    }

    // With out null the bytes are only passed over. On failure, out may already hold the part that
    // was found.
    bool bytes(qint64 count, QByteArray *out)
    {
        while (count > 0) {
            if (atEnd())
                return false;
            const auto &segment = m_segments.at(m_segment);
            const int take = int(qMin<qint64>(count, segment.size - m_offset));
            if (out)
                out->append(reinterpret_cast<const char *>(segment.data + m_offset), take);
            m_offset += take;
            count -= take;
        }
        return true;
    }

    template <typename T>
    bool number(T *value)
    {
        char buffer[sizeof(T)];
        // Read byte by byte, as a record may end in the middle of a number.
        for (char &byte : buffer) {
            if (atEnd())
                return false;
            byte = char(m_segments.at(m_segment).data[m_offset++]);
        }
        *value = qFromLittleEndian<T>(buffer);
        return true;
    }

    // The characters, or with text null only the place past them.
    bool characters(int count, bool wide, QString *text)
    {
        if (text)
            text->reserve(count);
        while (count > 0) {
            // The record's end must be noticed here, before atEnd() moves on, or the flags byte
            // would be taken for text. If 4 of 10 characters fit and the next record starts with
            // 0x01, the other 6 are read as two bytes each. This also covers text whose first
            // character already falls in the new record.
            if (m_segment < m_segments.size() && m_offset >= m_segments.at(m_segment).size) {
                // A new record: its first byte gives the width of the rest.
                if (atEnd())
                    return false;
                wide = m_segments.at(m_segment).data[m_offset++] & 0x01;
                continue;
            }
            if (m_segment >= m_segments.size())
                return false;
            const auto &segment = m_segments.at(m_segment);
            const int width = wide ? 2 : 1;
            // Counts whole characters only: 5 bytes left hold 2 wide ones.
            const int available = (segment.size - m_offset) / width;
            if (available == 0) {
                m_offset = segment.size; // half a character: not a sound record
                continue;
            }
            const int take = qMin(count, available);
            const uchar *at = segment.data + m_offset;
            if (text && wide) {
                for (int i = 0; i < take; ++i)
                    text->append(QChar(qFromLittleEndian<quint16>(at + 2 * i)));
            } else if (text) {
                text->append(QString::fromLatin1(reinterpret_cast<const char *>(at), take));
            }
            m_offset += take * width;
            count -= take;
        }
        return true;
    }

    // One string; with string null only the place past it.
    bool readString(XlsWorkbookStream::SharedString *string)
    {
        // The fields must be read in this order, and the chain stops at the first that fails. Flag
        // 0x08 announces a count of formatting runs and 0x04 the size of the extra data; both
        // numbers stand before the text, their data after it. Three narrow characters with two
        // runs take 2 + 1 + 2 + 3 + 8 = 16 bytes.
        quint16 characters = 0;
        quint8 flags = 0;
        quint16 runs = 0;
        quint32 extra = 0;
        return number(&characters) && number(&flags) && (!(flags & 0x08) || number(&runs))
               && (!(flags & 0x04) || number(&extra))
               && this->characters(characters, flags & 0x01, string ? &string->text : nullptr)
               && bytes(4 * qint64(runs), string ? &string->runs : nullptr)
               && bytes(extra, string ? &string->extra : nullptr);
    }

private:
    const Segments &m_segments;
    int m_segment;
    int m_offset;
};

// Has the two members the reader uses, as the class's own Segment is private and cannot be named
// here.
struct PlainSegment
{
    const uchar *data;
    int size;
};

} // namespace

// The size is tested first, so that the version at byte 4 and the substream type at byte 6 can be
// read.
bool XlsWorkbookStream::isBiff8(const QByteArray &stream)
{
    const auto *bytes = reinterpret_cast<const uchar *>(stream.constData());
    return stream.size() >= 10 && qFromLittleEndian<quint16>(bytes) == BofRecord
           && qFromLittleEndian<quint16>(bytes + 4) == 0x0600 && qFromLittleEndian<quint16>(bytes + 6) == 0x0005;
}

bool XlsWorkbookStream::parse(const QByteArray &stream, QString *error)
{
    // Sharing the array keeps the bytes alive that m_segments will point to.
    m_stream = stream;
    m_globals.clear();
    m_sheets.clear();
    m_segments.clear();
    m_places.clear();
    m_texts.clear();
    const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    int sst = -1;
    for (qint64 at = 0; at + 4 <= m_stream.size();) {
        Record record;
        record.type = qFromLittleEndian<quint16>(bytes + at);
        record.size = qFromLittleEndian<quint16>(bytes + at + 2);
        record.at = at;
        // Tested before the record's data is touched; the code below relies on the record lying
        // wholly inside the stream.
        if (record.end() > m_stream.size()) {
            *error = QStringLiteral("a record passes the workbook's end");
            return false;
        }
        const uchar *data = bytes + at + 4;
        // Runs for the first record only, while m_globals is still empty.
        if (m_globals.isEmpty() && !isBiff8(m_stream)) {
            *error = QStringLiteral("not a workbook of Excel 97 or later");
            return false;
        }
        // Appended before the test for EOF, so that a complete list ends with the EOF record, as
        // the checks after the loop expect.
        m_globals.append(record);
        if (record.type == EofRecord)
            break;
        if (record.type == FilePassRecord)
            m_encrypted = true;
        if (record.type == SstRecord && sst < 0)
            sst = m_globals.size() - 1;
        // The fixed part takes 8 bytes: the sheet's offset in four, then visibility, type, name
        // length and the name's flags in one each.
        if (record.type == BoundSheetRecord && record.size >= 8) {
            Sheet sheet;
            sheet.start = qFromLittleEndian<quint32>(data);
            sheet.visibility = data[4] & 0x03;
            sheet.type = data[5];
            sheet.boundSheetRecord = m_globals.size() - 1;
            // A single segment, so a name longer than its record fails instead of running on into
            // the next one.
            const QVector<PlainSegment> segments{{data + 8, record.size - 8}};
            SegmentReader<QVector<PlainSegment>> name(segments);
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
        // A sheet must start after the globals, with a BOF. This runs after the loop because the
        // end of the globals is not known earlier.
        if (sheet.start < m_globals.last().end() || sheet.start + 8 > m_stream.size()
            || qFromLittleEndian<quint16>(bytes + sheet.start) != BofRecord) {
            *error = QStringLiteral("the records of sheet '%1' are not where the workbook says").arg(sheet.name);
            return false;
        }
        sheet.end = substreamEnd(sheet.start);
    }
    // An encrypted workbook parses successfully with its strings unread, so callers must ask
    // isEncrypted() before using them. A workbook without a string table is valid too.
    return m_encrypted || sst < 0 || parseStrings(sst, error);
}

qint64 XlsWorkbookStream::substreamEnd(qint64 start) const
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    // A sheet's BOF makes the depth 1 and a chart's 2; the chart's EOF brings it back to 1 and the
    // sheet's own to 0, which ends the walk. If the records stop earlier, the end of the last
    // whole one is returned.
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
    // The data starts with two counts, references and then distinct strings; the strings follow
    // from its ninth byte, 12 bytes after the record's start.
    m_references = qFromLittleEndian<quint32>(bytes + first.at + 4);
    const quint32 count = qFromLittleEndian<quint32>(bytes + first.at + 8);
    m_segments.append({bytes + first.at + 12, first.size - 8});
    for (int i = sstRecord + 1; i < m_globals.size() && m_globals.at(i).type == ContinueRecord; ++i)
        m_segments.append({bytes + m_globals.at(i).at + 4, m_globals.at(i).size});
    // Each string takes at least three bytes: a count the file gives cannot ask for more.
    m_places.reserve(int(qMin<quint32>(count, quint32(m_stream.size() / 3))));
    SegmentReader<QVector<Segment>> reader(m_segments);
    // Fewer strings than the count promises is accepted if the data ends between two of them; only
    // a string cut in the middle is an error. atEnd() also moves to the next record, so the place
    // noted is that of the string's first byte.
    for (quint32 i = 0; i < count && !reader.atEnd(); ++i) {
        m_places.append({reader.segment(), reader.offset()});
        if (!reader.readString(nullptr)) {
            *error = QStringLiteral("a shared string passes the end of its records");
            return false;
        }
    }
    return true;
}

// Decodes the string anew on each call; an index out of range gives an empty one.
XlsWorkbookStream::SharedString XlsWorkbookStream::string(int index) const
{
    SharedString string;
    if (index >= 0 && index < m_places.size()) {
        SegmentReader<QVector<Segment>> reader(m_segments, m_places.at(index).segment, m_places.at(index).offset);
        reader.readString(&string);
    }
    return string;
}

int XlsWorkbookStream::textLength(int index) const
{
    if (index < 0 || index >= m_places.size())
        return 0;
    // A string starts with its character count, so two bytes are enough.
    SegmentReader<QVector<Segment>> reader(m_segments, m_places.at(index).segment, m_places.at(index).offset);
    quint16 characters = 0;
    return reader.number(&characters) ? characters : 0;
}

QString XlsWorkbookStream::text(int index) const
{
    if (index < 0 || index >= m_places.size())
        return QString();
    // The cache gets its full size at the first request; a null entry is a text not read yet.
    if (m_texts.isEmpty())
        m_texts.resize(m_places.size());
    QString &text = m_texts[index];
    if (text.isNull())
        text = string(index).text;
    return text;
}
