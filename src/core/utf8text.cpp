#include "core/utf8text.h"

#include <cstring>

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes a sequence with this lead byte takes; 0 for a byte that leads none.
int sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // continuation bytes, and 0xC0 and 0xC1, which only make overlong forms
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0; // beyond U+10FFFF
}

// The code point of the well-formed sequence at bytes[0..length), or -1.
int decodeSequence(const uchar *bytes, int length)
{
    static const uint leadMasks[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static const uint smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    uint code = bytes[0] & leadMasks[length];
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(bytes[k]))
            return -1;
        code = (code << 6) | (bytes[k] & 0x3F);
    }
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return -1;
    return int(code);
}

// Walks the text as Qt's decoder does: a well-formed sequence gives its code
// point, anything else one U+FFFD for its first byte. Returns the number of
// those bytes.
template <typename Output>
qsizetype walkUtf8(const uchar *bytes, qsizetype size, Output output)
{
    qsizetype invalid = 0;
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = bytes[i];
        if (lead < 0x80) {
            output(uint(lead));
            ++i;
            continue;
        }
        const int length = sequenceLength(lead);
        const int code = length > 0 && i + length <= size ? decodeSequence(bytes + i, length) : -1;
        if (code < 0) {
            output(uint(QChar::ReplacementCharacter));
            ++invalid;
            ++i;
        } else {
            output(uint(code));
            i += length;
        }
    }
    return invalid;
}

} // namespace

QString utf8ToString(const char *bytes, qsizetype size, qsizetype *invalidBytes)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    if (invalidBytes)
        *invalidBytes = 0;
    qsizetype ascii = 0;
    while (ascii < size && data[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes, int(size));

    qsizetype units = ascii;
    const qsizetype invalid =
        walkUtf8(data + ascii, size - ascii, [&units](uint code) { units += code > 0xFFFF ? 2 : 1; });
    if (invalidBytes)
        *invalidBytes = invalid;
    QString text(int(units), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < ascii; ++i)
        *out++ = QChar(ushort(data[i]));
    walkUtf8(data + ascii, size - ascii, [&out](uint code) {
        if (code > 0xFFFF) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(ushort(code));
        }
    });
    return text;
}

Utf8Census utf8Census(const char *bytes, qsizetype size)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    Utf8Census census;
    qsizetype i = 0;
    while (i < size) {
        // Most text is ASCII: pass it eight bytes at a time.
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const uchar lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(lead);
        if (length > 0 && i + length <= size && decodeSequence(data + i, length) >= 0) {
            if (census.multiByteSequences++ == 0)
                census.firstMultiByte = i;
            i += length;
        } else {
            ++census.invalidBytes;
            ++i;
        }
    }
    return census;
}

bool isWellFormedUtf8(const char *bytes, qsizetype size)
{
    qsizetype ascii = 0;
    for (; ascii + 8 <= size; ascii += 8) {
        quint64 word;
        std::memcpy(&word, bytes + ascii, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (ascii < size && uchar(bytes[ascii]) < 0x80)
        ++ascii;
    return ascii == size || utf8Census(bytes + ascii, size - ascii).invalidBytes == 0;
}

qsizetype unfinishedUtf8Tail(const char *bytes, qsizetype size)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    // A sequence is at most 4 bytes: its lead is among the last 3.
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const uchar byte = data[size - back];
        if (isContinuation(byte))
            continue;
        const int length = sequenceLength(byte);
        return length > back ? back : 0;
    }
    return 0;
}

qsizetype utf8Room(const QChar *text, qsizetype size)
{
    constexpr qsizetype countedUnits = 1 << 16;
    if (size < countedUnits)
        return size * utf8BytesPerUnit;
    // A pair of surrogates takes four bytes: three counted for the first.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const ushort unit = text[i].unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : QChar::isLowSurrogate(unit) ? 1 : 3;
    }
    return bytes;
}

char *writeUtf8(char *out, const QChar *text, qsizetype size)
{
    const ushort *units = reinterpret_cast<const ushort *>(text);
    for (qsizetype i = 0; i < size; ++i) {
        uint code = units[i];
        if (code < 0x80) {
            *out++ = char(code);
        } else if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (QChar::isSurrogate(code)) {
            if (QChar::isHighSurrogate(code) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                code = QChar::surrogateToUcs4(ushort(code), units[++i]);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            } else {
                *out++ = '?';
            }
        } else {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    return out;
}
