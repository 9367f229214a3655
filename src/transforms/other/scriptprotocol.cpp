/*
 * Builds length-prefixed frames and measures incoming ones. A length is known only after the
 * fields are written, so begin leaves room for it and end fills it in; each begin needs its end
 * before the next.
 */
#include "transforms/other/scriptprotocol.h"

#include <QtEndian>

namespace ScriptProtocol {

FrameWriter::FrameWriter(QByteArray *bytes)
    : m_bytes(bytes), m_stream(bytes, QIODevice::WriteOnly | QIODevice::Append)
{
    m_stream.setVersion(QDataStream::Qt_5_15);
    m_stream.setByteOrder(QDataStream::LittleEndian);
}

QDataStream &FrameWriter::begin(quint8 kind)
{
    // The owner may have emptied the bytes since the last frame.
    m_start = m_bytes->size();
    m_stream.device()->seek(m_start);
    m_stream << quint32(0) << kind;
    return m_stream;
}

void FrameWriter::end()
{
    // The kind byte counts, the header does not: a kind and one qint32 make 9 bytes with length 5.
    const quint32 length = quint32(m_bytes->size() - m_start - frameHeaderSize);
    qToLittleEndian(length, m_bytes->data() + m_start);
}

LastWords lastWords(Reply kind, EndReason reason)
{
    LastWords words;
    qToLittleEndian(quint32(sizeof(words.bytes) - frameHeaderSize), words.bytes);
    words.bytes[frameHeaderSize] = char(kind);
    words.bytes[frameHeaderSize + 1] = char(reason);
    words.size = int(sizeof(words.bytes));
    return words;
}

qint64 completeFrameSize(const char *bytes, qint64 available)
{
    if (available < frameHeaderSize)
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(bytes);
    // Length 0 is refused because even the smallest frame holds its kind byte.
    if (length == 0 || length > largestFrame)
        return -1;
    const qint64 size = qint64(length) + frameHeaderSize;
    return available >= size ? size : 0;
}

} // namespace ScriptProtocol
