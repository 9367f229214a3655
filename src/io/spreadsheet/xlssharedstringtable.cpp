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

quint32 XlsSharedStringTable::add(const QString &text)
{
    ++m_references;
    const QString stored = text.size() > MaximumLength ? text.left(MaximumLength) : text;
    const auto found = m_indexes.constFind(stored);
    if (found != m_indexes.constEnd())
        return found.value();
    const quint32 index = quint32(m_strings.size());
    m_indexes.insert(stored, index);
    m_strings.append(stored);
    return index;
}

void XlsSharedStringTable::write(BiffRecordStream &stream) const
{
    stream.write(ExtSstRecord, writeStrings(stream, m_strings, m_references));
}

QByteArray XlsSharedStringTable::writeStrings(BiffRecordStream &stream, const QVector<QString> &strings,
                                              quint32 references)
{
    SstWriter writer(stream);
    BiffBytes::appendU32(writer.data(), references);
    BiffBytes::appendU32(writer.data(), quint32(strings.size()));

    const int perBucket = qMax(8, strings.size() / 128 + 1);
    QByteArray extSst;
    BiffBytes::appendU16(extSst, quint16(perBucket));

    for (int i = 0; i < strings.size(); ++i) {
        const QString &text = strings.at(i);
        const bool oneByte = BiffBytes::fitsOneByteCharacters(text);
        const int charSize = oneByte ? 1 : 2;
        // The length and the flag stay together with at least one character.
        if (writer.room() < 3 + charSize)
            writer.startRecord();
        if (i % perBucket == 0) {
            BiffBytes::appendU32(extSst, quint32(writer.position()));
            BiffBytes::appendU16(extSst, quint16(writer.offsetInRecord()));
            BiffBytes::appendU16(extSst, 0);
        }
        BiffBytes::appendU16(writer.data(), quint16(text.size()));
        BiffBytes::appendU8(writer.data(), oneByte ? 0 : 1);
        int done = 0;
        while (done < text.size()) {
            const int fit = qMin(text.size() - done, writer.room() / charSize);
            if (fit <= 0) {
                // The rest goes on in a CONTINUE record, after its own flag byte.
                writer.startRecord();
                BiffBytes::appendU8(writer.data(), oneByte ? 0 : 1);
                continue;
            }
            BiffBytes::appendCharacters(writer.data(), text.mid(done, fit), oneByte);
            done += fit;
        }
    }
    writer.flush();
    return extSst;
}
