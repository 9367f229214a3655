/*
 * Converts between UTF-8 and UTF-16 and tells how well-formed UTF-8 bytes are. Reading rests on
 * sequenceLength, which judges a lead byte, and decodeSequence, which judges the whole sequence; a
 * byte that starts no valid sequence counts as invalid alone, and reading goes on at the next.
 * utf8ToString estimates the size of its result, decodes, and decodes once more at the exact size
 * if the estimate was wrong. writeUtf8 checks no bounds, so its caller must provide the room,
 * which utf8Room computes.
 */
#include "core/utf8text.h"

#include <QtCore/QtAlgorithms>

#include <cstring>

namespace {

inline bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes a sequence with this lead byte takes; 0 for a byte that leads none.
inline int sequenceLength(uchar lead)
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
inline int decodeSequence(const uchar *bytes, int length)
{
    // The bytes up to length are read unchecked, so callers first test that the sequence fits.
    uint code = 0;
    // The least code point that needs this many bytes; anything smaller is an overlong form. E0 80
    // AF decodes to 0x2F, below 0x800, and gives -1.
    uint smallest = 0;
    switch (length) {
    case 2:
        if (!isContinuation(bytes[1]))
            return -1;
        code = (uint(bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
        smallest = 0x80;
        break;
    case 3:
        if (!isContinuation(bytes[1]) || !isContinuation(bytes[2]))
            return -1;
        code = (uint(bytes[0] & 0x0F) << 12) | (uint(bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
        smallest = 0x800;
        break;
    case 4:
        if (!isContinuation(bytes[1]) || !isContinuation(bytes[2]) || !isContinuation(bytes[3]))
            return -1;
        code = (uint(bytes[0] & 0x07) << 18) | (uint(bytes[1] & 0x3F) << 12) | (uint(bytes[2] & 0x3F) << 6)
               | (bytes[3] & 0x3F);
        smallest = 0x10000;
        break;
    default:
        return bytes[0] < 0x80 ? int(bytes[0]) : -1;
    }
    // Surrogates have no UTF-8 form, and a lead of 0xF4 can still pass the end of Unicode: F4 90
    // 80 80 is 0x110000.
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return -1;
    return int(code);
}

// Walks the text as Qt's decoder does: a run of ASCII goes to asciiRun
// whole, a well-formed sequence gives its code point, anything else one
// U+FFFD for its first byte. Returns the number of those bytes.
template <typename AsciiRun, typename Output>
qsizetype walkUtf8(const uchar *bytes, qsizetype size, AsciiRun asciiRun, Output output)
{
    qsizetype invalid = 0;
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = bytes[i];
        if (lead < 0x80) {
            const qsizetype run = asciiPrefixLength(reinterpret_cast<const char *>(bytes) + i, size - i);
            asciiRun(bytes + i, run);
            i += run;
            continue;
        }
        const int length = sequenceLength(lead);
        // A sequence cut short by the end counts as invalid. The size test must come before
        // decodeSequence, which would read past the end.
        const int code = length > 0 && i + length <= size ? decodeSequence(bytes + i, length) : -1;
        if (code < 0) {
            output(uint(QChar::ReplacementCharacter));
            ++invalid;
            // Only one byte is skipped, so the following ones are judged anew: E2 82 41 gives two
            // U+FFFD and an A, and counts 2.
            ++i;
        } else {
            output(uint(code));
            i += length;
        }
    }
    return invalid;
}

// The UTF-16 units that well-formed UTF-8 decodes to: one for each byte
// that is no continuation byte, two for a sequence of four bytes. Counted
// eight bytes at a time.
qsizetype wellFormedUnits(const uchar *bytes, qsizetype size)
{
    constexpr quint64 high = 0x8080808080808080ULL;
    qsizetype units = size;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        // Eight ASCII bytes are eight units, which size already counts.
        if (!(word & high))
            continue;
        // The shift brings each byte's second highest bit under its highest, leaving a mark on
        // bytes that begin with the bits 10. Bits that cross into a neighbouring byte land at its
        // low end, where high masks them out.
        const quint64 continuation = word & high & ~(word << 1);
        // Marks bytes whose top four bits are set. An emoji such as F0 9F 98 80 loses three
        // continuation bytes and gains one for its lead: 4 - 3 + 1 = 2 units.
        const quint64 fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & high;
        units -= qPopulationCount(continuation);
        units += qPopulationCount(fourByteLead);
    }
    for (; i < size; ++i) {
        if (isContinuation(bytes[i]))
            --units;
        else if (bytes[i] >= 0xF0)
            ++units;
    }
    return units;
}

} // namespace

QString utf8ToString(const char *bytes, qsizetype size, qsizetype *invalidBytes)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    if (invalidBytes)
        *invalidBytes = 0;
    const qsizetype ascii = asciiPrefixLength(bytes, size);
    if (ascii == size)
        return QString::fromLatin1(bytes, int(size));

    // Sized for well-formed text, which most is; other text is counted
    // exactly first.
    qsizetype units = ascii + wellFormedUnits(data + ascii, size - ascii);
    // Two rounds at most, as the second has the exact count. A lone FF is first estimated at 2
    // units, decodes to one U+FFFD, is recounted as 1 and then fits.
    for (;;) {
        QString text(int(units), Qt::Uninitialized);
        QChar *out = text.data();
        QChar *const end = out + units;
        // A write without room only clears this flag; the walk runs on and the text is discarded.
        bool fits = true;
        auto widen = [&](const uchar *run, qsizetype length) {
            if (length > end - out) {
                fits = false;
                return;
            }
            for (qsizetype i = 0; i < length; ++i)
                *out++ = QChar(ushort(run[i]));
        };
        widen(data, ascii);
        const qsizetype invalid = walkUtf8(data + ascii, size - ascii, widen, [&](uint code) {
            if (end - out < (code > 0xFFFF ? 2 : 1)) {
                fits = false;
            } else if (code > 0xFFFF) {
                *out++ = QChar(QChar::highSurrogate(code));
                *out++ = QChar(QChar::lowSurrogate(code));
            } else {
                *out++ = QChar(ushort(code));
            }
        });
        // Stopping short of end is refused too, since the remaining units would be uninitialised.
        if (fits && out == end) {
            if (invalidBytes)
                *invalidBytes = invalid;
            return text;
        }
        units = ascii;
        walkUtf8(
            data + ascii, size - ascii, [&units](const uchar *, qsizetype run) { units += run; },
            [&units](uint code) { units += code > 0xFFFF ? 2 : 1; });
    }
}

Utf8Census utf8Census(const char *bytes, qsizetype size)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    Utf8Census census;
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = data[i];
        if (lead < 0x80) {
            i += asciiPrefixLength(bytes + i, size - i);
            continue;
        }
        const int length = sequenceLength(lead);
        if (length > 0 && i + length <= size && decodeSequence(data + i, length) >= 0) {
            // The old count is compared, so only the first sequence sets the position.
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
    const qsizetype ascii = asciiPrefixLength(bytes, size);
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
        // Ending in E2 82, the lead is found at back 2 and wants 3 bytes, so 2 are unfinished;
        // with AC added, back is 3 and the result 0. A byte that leads nothing has length 0 and
        // also gives 0.
        const int length = sequenceLength(byte);
        return length > back ? back : 0;
    }
    // No lead among the bytes looked at: further input could not complete them.
    return 0;
}

qsizetype utf8Room(const QChar *text, qsizetype size)
{
    constexpr qsizetype countedUnits = 1 << 16;
    // A short text gets the worst case without a pass over it; from 65,536 units on, counting
    // keeps the room close to the need.
    if (size < countedUnits)
        return size * utf8BytesPerUnit;
    // A pair of surrogates takes four bytes: three counted for the first.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const ushort unit = text[i].unicode();
        // Lone surrogates are written as a single ?, and they count 1 or 3 here, so the sum is
        // never too small.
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
            // The bound is tested before the next unit is read, so a high surrogate at the very
            // end becomes ? as well.
            if (QChar::isHighSurrogate(code) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                // D83D DE00 becomes U+1F600, written F0 9F 98 80. The increment consumes the low
                // half, which the loop would otherwise meet alone.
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
    // Points just behind the last byte, so the caller gets the length by subtraction; no
    // terminating null is written.
    return out;
}
