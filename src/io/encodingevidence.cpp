#include "io/encodingevidence.h"

#include <QtCore/QChar>

#include <algorithm>
#include <cstring>

void ByteCensus::feed(const char *bytes, qsizetype size, bool last)
{
    // Each question is asked only until it is answered: most files answer
    // them in their first bytes.
    if (!m_nul && std::memchr(bytes, 0, size_t(size)))
        m_nul = true;
    const char *end = bytes + size;
    const char *high = bytes;
    if (!m_high) {
        high = std::find_if(bytes, end, [](char b) { return uchar(b) >= 0x80; });
        m_high = high != end;
    }
    if (!m_checkUtf8 || m_utf8.invalidBytes > 0)
        return;
    if (!m_fourByteLeads)
        m_fourByteLeads = std::any_of(high, end, [](char b) { return uchar(b) >= 0xF0; });
    // A sequence the last piece ended in is finished by this one's first
    // bytes; the rest is counted where it lies, without a copy.
    qsizetype start = 0;
    if (!m_carried.isEmpty()) {
        while (start < size && m_carried.size() < 4 && (uchar(bytes[start]) & 0xC0) == 0x80)
            m_carried += bytes[start++];
        if (!last && start == size && unfinishedUtf8Tail(m_carried.constData(), m_carried.size()) == m_carried.size())
            return;
        countUtf8(m_carried.constData(), m_carried.size());
        m_carried.clear();
    }
    const char *rest = bytes + start;
    const qsizetype cut = last ? 0 : unfinishedUtf8Tail(rest, size - start);
    countUtf8(rest, size - start - cut);
    m_carried = QByteArray(rest + size - start - cut, int(cut));
}

void ByteCensus::countUtf8(const char *bytes, qsizetype size)
{
    const Utf8Census census = utf8Census(bytes, size);
    m_utf8.invalidBytes += census.invalidBytes;
    m_utf8.multiByteSequences += census.multiByteSequences;
}

namespace {

bool isPlainByte(uchar byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f'
           || byte == '\v' || byte == 0x1E;
}

bool isBase64Letter(uchar byte)
{
    return QChar::isLetterOrNumber(byte) || byte == '/' || byte == '+';
}

// Whether the bytes hold what reads otherwise in some encoding than in
// ASCII: bytes past it, controls, or the shifts of HZ ("~{") and UTF-7
// ("+" and a base64 letter).
bool tellsEncoding(const char *bytes, qsizetype size, char before)
{
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(bytes[i]);
        if (!isPlainByte(byte))
            return true;
        if ((before == '~' && byte == '{') || (before == '+' && byte < 0x80 && isBase64Letter(byte)))
            return true;
        before = char(byte);
    }
    return false;
}

} // namespace

void EncodingEvidence::feed(const char *bytes, qsizetype size, bool last)
{
    m_census.feed(bytes, size, last);
    if (!m_started && size > 0) {
        m_started = true;
        // UTF-16 and UTF-32 have no lines of bytes to pick: their start is judged.
        m_head = std::memchr(bytes, 0, size_t(size)) != nullptr;
    }
    if (m_cut)
        return;
    if (m_head) {
        // Wide text may hold no NUL byte for long (CJK): more of it is read.
        const qsizetype room = 4 * sampleLimit - m_sample.size();
        m_sample.append(bytes, int(qMin(room, size)));
        m_cut = size > room;
        return;
    }
    qsizetype at = 0;
    while (at < size && !m_cut) {
        const char *lineEnd = static_cast<const char *>(std::memchr(bytes + at, '\n', size_t(size - at)));
        const qsizetype end = lineEnd ? lineEnd - bytes + 1 : size;
        if (!m_lineTells)
            m_lineTells = tellsEncoding(bytes + at, end - at, m_previous);
        m_previous = bytes[end - 1];
        const bool ends = lineEnd || last;
        // A line of plain ASCII is kept only while it may still tell.
        if (m_lineTells || !ends)
            keepLine(bytes + at, end - at);
        if (ends) {
            if (m_lineTells)
                keepLine(nullptr, 0);
            m_line.clear();
            m_lineTells = false;
        }
        at = end;
    }
    // The last line, when no line break ends the file.
    if (last && size == 0 && m_lineTells) {
        keepLine(nullptr, 0);
        m_line.clear();
        m_lineTells = false;
    }
}

// Adds bytes to the line being read; none: the line has ended and tells,
// so that it joins the sample.
void EncodingEvidence::keepLine(const char *bytes, qsizetype size)
{
    if (!bytes) {
        const int room = sampleLimit - m_sample.size();
        m_sample += m_line.left(room);
        m_cut = m_line.size() > room;
        return;
    }
    m_line.append(bytes, int(size));
    if (m_line.size() <= sampleLimit)
        return;
    if (m_lineTells) {
        keepLine(nullptr, 0);
        m_cut = true;
    } else {
        // A long line of plain ASCII: its end is context enough.
        m_line = m_line.right(1024);
    }
}
