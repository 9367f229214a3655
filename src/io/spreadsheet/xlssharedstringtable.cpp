#include "io/spreadsheet/xlssharedstringtable.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"

namespace {

constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ExtSstRecord = 0x00FF;

// Collects the SST data in records: a new CONTINUE starts when one is full.
class SstWriter
{
public:
    explicit SstWriter(BiffRecordStream &stream) : m_stream(stream), m_recordStart(stream.size()) {}

    int room() const { return BiffRecordStream::MaximumRecordData - m_data.size(); }
    void startRecord()
    {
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
    qint64 m_recordStart;
};

} // namespace

void XlsSharedStringTable::keep(const XlsWorkbookStream &workbook)
{
    m_kept = &workbook;
    m_references = workbook.stringReferences();
    m_indexes.clear();
    m_strings.clear();
}

quint32 XlsSharedStringTable::add(const QString &text)
{
    ++m_references;
    QString stored = text.size() > MaximumLength ? text.left(MaximumLength) : text;
    // A cut never leaves half a character.
    if (stored.size() < text.size() && stored.at(stored.size() - 1).isHighSurrogate())
        stored.chop(1);
    const auto found = m_indexes.constFind(stored);
    if (found != m_indexes.constEnd())
        return found.value();
    const quint32 index = quint32((m_kept ? m_kept->stringCount() : 0) + m_strings.size());
    m_indexes.insert(stored, index);
    m_strings.append(stored);
    return index;
}

void XlsSharedStringTable::write(BiffRecordStream &stream) const
{
    const int kept = m_kept ? m_kept->stringCount() : 0;
    const auto entry = [&](int index) {
        return index < kept ? m_kept->string(index) : Entry{m_strings.at(index - kept), QByteArray(), QByteArray()};
    };
    stream.write(ExtSstRecord, writeEntries(stream, kept + m_strings.size(), entry, m_references));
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
    writer.flush();
    return extSst;
}
