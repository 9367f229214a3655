/*
 * Builds the shared string table of a binary workbook from a loaded workbook's strings and texts
 * added to them, and writes it as an SST record, its CONTINUE records and an EXTSST index. Indexes
 * below keptCount() mean loaded strings, those from there on added texts. To drop unused strings
 * the calls go in order: keep(), add(), noteCells() over the cells that stay, settle() to assign
 * places, renumber() over the same cells, then write(). Without settle(), write() puts out every
 * string at the index add() returned.
 */
#include "io/spreadsheet/xlssharedstringtable.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"

#include <QSet>
#include <QtEndian>

namespace {

constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ExtSstRecord = 0x00FF;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;

// Collects the SST data in records: a new CONTINUE starts when one is full.
class SstWriter
{
public:
    explicit SstWriter(BiffRecordStream &stream) : m_stream(stream), m_recordStart(stream.size()) {}

    int room() const { return BiffRecordStream::MaximumRecordData - m_data.size(); }
    void startRecord()
    {
        // Flushes before the type changes, so the first record goes out as SST and those after it
        // as CONTINUE.
        flush();
        m_type = BiffRecordStream::ContinueRecord;
    }
    void flush()
    {
        BiffBytes::appendU16(m_stream.bytes(), m_type);
        BiffBytes::appendU16(m_stream.bytes(), quint16(m_data.size()));
        m_stream.bytes().append(m_data);
        m_data.clear();
        m_recordStart = m_stream.size();
    }
    // Where the next byte will land in the stream, and its offset in its
    // record counted from the record's header.
    qint64 position() const { return m_recordStart + 4 + m_data.size(); }
    int offsetInRecord() const { return 4 + m_data.size(); }
    QByteArray &data() { return m_data; }

private:
    BiffRecordStream &m_stream;
    QByteArray m_data;
    quint16 m_type = SstRecord;
    // Place of the pending record's header. It holds only while nothing else appends to the stream
    // between two flushes.
    qint64 m_recordStart;
};

} // namespace

// Holds a pointer to the workbook, not a copy: settle(), bytes() and write() read strings through
// it, so it must outlive them.
void XlsSharedStringTable::keep(const XlsWorkbookStream &workbook)
{
    m_kept = &workbook;
    m_references = workbook.stringReferences();
    m_indexes.clear();
    m_strings.clear();
    m_keptUsed = QVector<bool>(workbook.stringCount(), false);
    m_addedUsed.clear();
    m_places.clear();
    m_slots.clear();
    m_cellCount = 0;
    m_settled = false;
}

// Each text cell (LABELSST) of a sheet's substream, not those of a chart
// inside it, by the place of its string's number.
template <typename Visit>
void XlsSharedStringTable::forEachCell(const QByteArray &stream, qint64 start, qint64 end, bool insideSheet,
                                       Visit visit)
{
    // With insideSheet the range starts past the sheet's BOF, so the depth starts at 1; otherwise
    // the first BOF raises it to 1. A chart's cells lie at depth 2 and are passed over.
    int depth = insideSheet ? 1 : 0;
    for (qint64 at = start; at + 4 <= end;) {
        // Taken anew for each record: renumber() writes to this same array from the visitor, which
        // can detach it and move its bytes.
        const auto *bytes = reinterpret_cast<const uchar *>(stream.constData()) + at;
        const quint16 type = qFromLittleEndian<quint16>(bytes);
        const int size = qFromLittleEndian<quint16>(bytes + 2);
        if (at + 4 + size > end)
            break;
        if (type == BofRecord)
            ++depth;
        else if (type == EofRecord && --depth <= 0)
            break;
        else if (type == LabelSstRecord && depth == 1 && size >= 10)
            visit(int(at) + 10);
        at += 4 + size;
    }
}

// Counts each text cell, which settle() takes as the reference count, and marks its string as
// used. An index past both ranges is counted but marks nothing.
void XlsSharedStringTable::noteCells(const QByteArray &stream, qint64 start, qint64 end, bool insideSheet)
{
    const quint32 kept = quint32(keptCount());
    forEachCell(stream, start, end, insideSheet, [&](int place) {
        const quint32 index = qFromLittleEndian<quint32>(stream.constData() + place);
        ++m_cellCount;
        if (index < kept)
            m_keptUsed[int(index)] = true;
        else if (index - kept < quint32(m_strings.size()))
            m_addedUsed[int(index - kept)] = true;
    });
}

// Kept strings in use stay at their index, so their cells need no rewriting; added texts fill the
// gaps, then the end. With 5 kept strings, 0 and 2 in use, and two new texts in use, the slots
// become 0, -2, 2, -3: index 5 turns into 1 and index 6 into 3.
void XlsSharedStringTable::settle()
{
    const int kept = keptCount();
    m_slots.clear();
    m_places = QVector<int>(m_strings.size(), -1);
    int lastUsed = -1;
    for (int i = 0; i < kept; ++i) {
        if (m_keptUsed.at(i))
            lastUsed = i;
    }
    // A text added in use takes the place of the first kept string in use
    // of that text without runs or phonetic data. Only the texts added are
    // looked for: a kept table may hold millions of strings, each read once
    // here and let go.
    QSet<QString> wanted;
    // Comparing lengths first spares reading kept strings that cannot match.
    QSet<int> wantedLengths;
    for (int j = 0; j < m_strings.size(); ++j) {
        if (m_addedUsed.at(j)) {
            wanted.insert(m_strings.at(j));
            wantedLengths.insert(m_strings.at(j).size());
        }
    }
    QHash<QString, int> keptPlaces;
    for (int i = 0; i <= lastUsed && keptPlaces.size() < wanted.size(); ++i) {
        if (!m_keptUsed.at(i) || !wantedLengths.contains(m_kept->textLength(i)))
            continue;
        const Entry entry = m_kept->string(i);
        if (entry.runs.isEmpty() && entry.extra.isEmpty() && wanted.contains(entry.text)
            && !keptPlaces.contains(entry.text))
            keptPlaces.insert(entry.text, i);
    }
    m_slots.reserve(qMax(lastUsed + 1, kept));
    for (int i = 0; i <= lastUsed; ++i)
        m_slots.append(m_keptUsed.at(i) ? i : -1);
    // Moves only forward, since each slot behind it is already taken.
    int free = 0;
    for (int j = 0; j < m_strings.size(); ++j) {
        if (!m_addedUsed.at(j))
            continue;
        const auto same = keptPlaces.constFind(m_strings.at(j));
        if (same != keptPlaces.constEnd()) {
            m_places[j] = same.value();
            continue;
        }
        while (free < m_slots.size() && m_slots.at(free) != -1)
            ++free;
        if (free == m_slots.size())
            m_slots.append(-1);
        // A slot of 0 or more is a kept string, -1 is free, and -2 - j is added text j; write()
        // reverses this, so -5 gives text 3.
        m_slots[free] = -2 - j;
        m_places[j] = free;
    }
    m_references = m_cellCount;
    m_settled = true;
}

// Run it once over each cell. A new place can itself be at or above the kept count, and a second
// pass would take it for an added text's index and move it again.
void XlsSharedStringTable::renumber(QByteArray &stream, qint64 start, qint64 end, bool insideSheet) const
{
    const quint32 kept = quint32(keptCount());
    // Only the places of texts added change: the bytes of a view of kept
    // cells are never written to, so never copied.
    forEachCell(stream, start, end, insideSheet, [&](int place) {
        const quint32 index = qFromLittleEndian<quint32>(stream.constData() + place);
        if (index >= kept && index - kept < quint32(m_places.size()) && m_places.at(int(index - kept)) >= 0)
            BiffBytes::putU32(stream, place, quint32(m_places.at(int(index - kept))));
    });
}

quint32 XlsSharedStringTable::add(const QString &text)
{
    ++m_references;
    QString stored = text.size() > MaximumLength ? text.left(MaximumLength) : text;
    // A cut never leaves half a character.
    if (stored.size() < text.size() && stored.at(stored.size() - 1).isHighSurrogate())
        stored.chop(1);
    // Looked up after the cut, so long texts that differ only past the limit share one index. Kept
    // strings are not searched here; settle() matches those.
    const auto found = m_indexes.constFind(stored);
    if (found != m_indexes.constEnd())
        return found.value();
    const quint32 index = quint32(keptCount() + m_strings.size());
    m_indexes.insert(stored, index);
    m_strings.append(stored);
    m_addedUsed.append(false);
    return index;
}

void XlsSharedStringTable::write(BiffRecordStream &stream) const
{
    if (m_settled) {
        const auto entry = [&](int place) {
            const int slot = m_slots.at(place);
            if (slot >= 0)
                return m_kept->string(slot);
            // A slot still free is written as an empty string, so that the places after it stay
            // right.
            return Entry{slot == -1 ? QString() : m_strings.at(-2 - slot), QByteArray(), QByteArray()};
        };
        // The argument is evaluated first: the SST records are in the stream before EXTSST is
        // appended.
        stream.write(ExtSstRecord, writeEntries(stream, m_slots.size(), entry, m_references));
        return;
    }
    const int kept = keptCount();
    const auto entry = [&](int index) {
        return index < kept ? m_kept->string(index) : Entry{m_strings.at(index - kept), QByteArray(), QByteArray()};
    };
    stream.write(ExtSstRecord, writeEntries(stream, kept + m_strings.size(), entry, m_references));
}

// Before settle() all strings count, afterwards only those marked as used.
double XlsSharedStringTable::bytes() const
{
    // Each string its count and flags, and at most two bytes a character.
    const auto size = [](int characters) { return 3.0 + 2.0 * double(characters); };
    double total = 0.0;
    for (int i = 0; i < m_strings.size(); ++i) {
        if (!m_settled || m_addedUsed.at(i))
            total += size(m_strings.at(i).size());
    }
    for (int i = 0; i < keptCount(); ++i) {
        if (!m_settled || m_keptUsed.at(i))
            total += size(m_kept->textLength(i));
    }
    return total;
}

QByteArray XlsSharedStringTable::writeStrings(BiffRecordStream &stream, const QVector<QString> &strings,
                                              quint32 references)
{
    const auto entry = [&](int index) { return Entry{strings.at(index), QByteArray(), QByteArray()}; };
    return writeEntries(stream, strings.size(), entry, references);
}

QByteArray XlsSharedStringTable::writeEntries(BiffRecordStream &stream, int count,
                                              const std::function<Entry(int)> &entryAt, quint32 references)
{
    SstWriter writer(stream);
    BiffBytes::appendU32(writer.data(), references);
    BiffBytes::appendU32(writer.data(), quint32(count));

    // Grows with the table to hold the index to 128 buckets at most: 2000 strings give 2000 / 128
    // + 1 = 16 to a bucket, so 125 buckets.
    const int perBucket = qMax(8, count / 128 + 1);
    QByteArray extSst;
    BiffBytes::appendU16(extSst, quint16(perBucket));

    for (int i = 0; i < count; ++i) {
        const Entry entry = entryAt(i);
        const QString &text = entry.text;
        const bool oneByte = BiffBytes::fitsOneByteCharacters(text);
        const int charSize = oneByte ? 1 : 2;
        const int runCount = entry.runs.size() / 4;
        const int headerSize = 3 + (runCount > 0 ? 2 : 0) + (entry.extra.isEmpty() ? 0 : 4);
        // The header stays together with at least one character.
        if (writer.room() < headerSize + (text.isEmpty() ? 0 : charSize))
            writer.startRecord();
        // Must follow the room check, which may start a new record, and precede the header bytes.
        // The first string gets offset 12: 4 bytes of record header and the two counts.
        if (i % perBucket == 0) {
            BiffBytes::appendU32(extSst, quint32(writer.position()));
            BiffBytes::appendU16(extSst, quint16(writer.offsetInRecord()));
            BiffBytes::appendU16(extSst, 0);
        }
        BiffBytes::appendU16(writer.data(), quint16(text.size()));
        BiffBytes::appendU8(writer.data(), quint8((oneByte ? 0 : 0x01) | (runCount > 0 ? 0x08 : 0)
                                                  | (entry.extra.isEmpty() ? 0 : 0x04)));
        if (runCount > 0)
            BiffBytes::appendU16(writer.data(), quint16(runCount));
        if (!entry.extra.isEmpty())
            BiffBytes::appendU32(writer.data(), quint32(entry.extra.size()));
        int done = 0;
        while (done < text.size()) {
            // Rounds down to whole characters: 5 bytes of room take two 2-byte characters, and the
            // fifth byte stays unused.
            int fit = qMin(text.size() - done, writer.room() / charSize);
            // A character of two UTF-16 units stays in one record.
            if (fit > 0 && done + fit < text.size() && text.at(done + fit - 1).isHighSurrogate())
                --fit;
            if (fit <= 0) {
                // The rest goes on in a CONTINUE record, after its own flag byte.
                writer.startRecord();
                BiffBytes::appendU8(writer.data(), oneByte ? 0 : 1);
                continue;
            }
            BiffBytes::appendCharacters(writer.data(), text.mid(done, fit), oneByte);
            done += fit;
        }
        // Formatting runs go on in whole runs, phonetic data byte by byte.
        for (int run = 0; run < runCount;) {
            // Unlike characters, runs and phonetic data go on in a CONTINUE record without a flag
            // byte.
            const int fit = qMin(runCount - run, writer.room() / 4);
            if (fit <= 0) {
                writer.startRecord();
                continue;
            }
            writer.data().append(entry.runs.constData() + 4 * run, 4 * fit);
            run += fit;
        }
        for (int byte = 0; byte < entry.extra.size();) {
            const int fit = qMin(entry.extra.size() - byte, writer.room());
            if (fit <= 0) {
                writer.startRecord();
                continue;
            }
            writer.data().append(entry.extra.constData() + byte, fit);
            byte += fit;
        }
    }
    // Writes the last, partly filled record; for an empty table that is the SST record with just
    // its two counts.
    writer.flush();
    return extSst;
}
