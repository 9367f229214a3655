/*
 * Writes UTF-16 text as UTF-32 and exchanges a UTF-32 codec for the encoder that does so. The
 * three encoders are made once and shared by later calls. Text may come in pieces: the converter
 * state then remembers that the header is written and which high surrogate still waits for its
 * pair.
 */
#include "io/utf32codec.h"

#include <QtCore/QSysInfo>

namespace {

constexpr int utf32Mib = 1017;
constexpr int utf32BigEndianMib = 1018;
constexpr int utf32LittleEndianMib = 1019;

} // namespace

QTextCodec *Utf32Codec::forWriting(QTextCodec *codec)
{
    // Made together, after the toolkit's codecs are taken: each registers
    // itself under the same names, and reading still goes to the toolkit's.
    struct Codecs
    {
        Codecs()
        {
            QTextCodec *readers[] = {QTextCodec::codecForMib(utf32Mib), QTextCodec::codecForMib(utf32BigEndianMib),
                                     QTextCodec::codecForMib(utf32LittleEndianMib)};
            // Plain UTF-32 is written in the machine's order, as it always was.
            plain = new Utf32Codec(readers[0], QSysInfo::ByteOrder == QSysInfo::BigEndian);
            bigEndian = new Utf32Codec(readers[1], true);
            littleEndian = new Utf32Codec(readers[2], false);
        }
        Utf32Codec *plain;
        Utf32Codec *bigEndian;
        Utf32Codec *littleEndian;
    };
    if (!codec)
        return codec;
    switch (codec->mibEnum()) {
    case utf32Mib:
    case utf32BigEndianMib:
    case utf32LittleEndianMib:
        break;
    default:
        return codec;
    }
    // Made at the first call with a UTF-32 codec, so that other encodings do not cause the
    // registration.
    static const Codecs codecs;
    switch (codec->mibEnum()) {
    case utf32BigEndianMib: return codecs.bigEndian;
    case utf32LittleEndianMib: return codecs.littleEndian;
    default: return codecs.plain;
    }
}

Utf32Codec::Utf32Codec(QTextCodec *reader, bool bigEndian) : WritingCodec(reader), m_bigEndian(bigEndian)
{
}

QByteArray Utf32Codec::convertFromUnicode(const QChar *in, int length, ConverterState *state) const
{
    // A high surrogate that ended the last piece waits in the state for its pair.
    ushort pending = state && state->remainingChars ? ushort(state->state_data[0]) : 0;
    const bool header = !state || !(state->flags & IgnoreHeader);
    QByteArray out;
    // Four bytes for each unit, and room for the header and a replaced surrogate from the piece
    // before.
    out.reserve(4 * (length + 2));
    const auto put = [&](uint code) {
        const char big[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
        const char little[4] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24)};
        out.append(m_bigEndian ? big : little, 4);
    };
    if (header)
        put(0xFEFF);
    for (int i = 0; i < length; ++i) {
        const ushort unit = in[i].unicode();
        if (pending) {
            // D83D followed by DE00 becomes 0001F600. Without a low surrogate the waiting one is
            // written as U+FFFD, and the present unit is then handled on its own below.
            put(QChar::isLowSurrogate(unit) ? QChar::surrogateToUcs4(pending, unit) : QChar::ReplacementCharacter);
            const bool paired = QChar::isLowSurrogate(unit);
            pending = 0;
            if (paired)
                continue;
        }
        if (QChar::isHighSurrogate(unit))
            pending = unit;
        else
            put(QChar::isSurrogate(unit) ? uint(QChar::ReplacementCharacter) : uint(unit));
    }
    if (state) {
        // Later pieces with this state get no second header.
        state->flags |= IgnoreHeader;
        state->remainingChars = pending ? 1 : 0;
        state->state_data[0] = pending;
    } else if (pending) {
        // Without a state no later piece can bring the pair, so the surrogate is replaced at once.
        put(QChar::ReplacementCharacter);
    }
    return out;
}
