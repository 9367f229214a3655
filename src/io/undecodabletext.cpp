/*
 * Decodes bytes while counting the sequences that cannot be read, and keeps those apart from a
 * U+FFFD the text holds itself. undecodableSequences first asks decodedReplacement whether the
 * codec needs or allows a count, then runs the device through a StrictDecoder, which picks a way
 * of decoding by the codec's MIB number. The decoders keep state between calls, so pieces must
 * come in order, with last set on the final one. FirstPlaceCount gathers such counts with the
 * first place, from which UndecodableText words its warnings.
 */
#include "io/undecodabletext.h"

#include "core/utf8text.h"

#include <QtCore/QIODevice>
#include <QtCore/QTextCodec>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

void FirstPlaceCount::add(qint64 count, int inputRow, int column)
{
    // Nothing counted must not set a place, or merging a part without findings would claim the
    // first one.
    if (count <= 0)
        return;
    if (m_count == 0) {
        m_firstRow = inputRow;
        m_firstColumn = column;
    }
    m_count += count;
}

void FirstPlaceCount::merge(const FirstPlaceCount &later, int rowOffset)
{
    // Parts must be merged in input order, since the first place found stays. A later part's row 3
    // with an offset of 100 becomes row 103.
    add(later.m_count, later.m_firstRow + rowOffset, later.m_firstColumn);
}

QString UndecodableText::warning(const QString &encoding) const
{
    if (count() == 0)
        return QString();
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in input row %4, "
                          "column %5. Set 'Encoding' option to the file's encoding.")
        .arg(count())
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(firstRow())
        .arg(firstColumn());
}

QString UndecodableText::lineWarning(const QString &encoding, const QString &advice) const
{
    if (count() == 0)
        return QString();
    // The advice goes in last, so that a percent sign in it is not taken for a place marker.
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in line %4, column %5. %6")
        .arg(count())
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(firstRow())
        .arg(firstColumn())
        .arg(advice);
}

void FirstPlaceCount::setCount(qint64 count)
{
    // A positive count keeps the place already noted; clearing lets the next add set a new one.
    if (count <= 0)
        *this = FirstPlaceCount();
    else
        m_count = count;
}

namespace {

// Tries the character both ways: a codec that lacks it reports an invalid character or gives back
// something else. IgnoreHeader keeps a byte-order mark out of the bytes compared.
bool holdsReplacementCharacter(const QTextCodec *codec)
{
    const QChar replacement(QChar::ReplacementCharacter);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(&replacement, 1, &state);
    return state.invalidChars == 0 && codec->toUnicode(bytes) == QString(replacement);
}

// ICU's substitution, each sequence it cannot read also noted.
void substituteAndCount(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits, int32_t length,
                        UConverterCallbackReason reason, UErrorCode *error)
{
    // ICU also calls back on reset, close and clone, which are no sequences. The place is noted
    // before the substitution, while the target still points to where the U+FFFD goes.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        static_cast<CountingDecoder *>(const_cast<void *>(context))->noteUndecodable(args->target);
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, error);
}

} // namespace

DecodedReplacement decodedReplacement(const QTextCodec *codec)
{
    if (!codec)
        return DecodedReplacement::Undecodable;
    const int mib = codec->mibEnum();
    // The toolkit's UTF-16 and UTF-32, in every byte order.
    if (mib >= 1013 && mib <= 1019 && mib != 1016)
        return DecodedReplacement::Character;
    // UTF-8 (106) counts as Undecodable although it can hold the character; undecodableSequences
    // makes its own exception for it.
    return mib != 106 && holdsReplacementCharacter(codec) ? DecodedReplacement::Either : DecodedReplacement::Undecodable;
}

CountingDecoder::CountingDecoder(const QTextCodec *codec)
{
    if (!codec)
        return;
    UErrorCode error = U_ZERO_ERROR;
    m_converter = ucnv_open(codec->name().constData(), &error);
    // The converter keeps this pointer for its callbacks, so the object must stay at its address.
    if (U_SUCCESS(error))
        ucnv_setToUCallBack(m_converter, substituteAndCount, this, nullptr, nullptr, &error);
    // Without the callback nothing would be counted, so a converter that refuses it is closed and
    // isValid() is false.
    if (U_FAILURE(error) && m_converter) {
        ucnv_close(m_converter);
        m_converter = nullptr;
    }
}

CountingDecoder::~CountingDecoder()
{
    if (m_converter)
        ucnv_close(m_converter);
}

QString CountingDecoder::decode(const char *bytes, qint64 size, bool last)
{
    QString out;
    if (!m_converter)
        return out;
    const char *source = bytes;
    const char *const end = bytes + size;
    int done = 0;
    int room = int(qMin<qint64>(size, 1 << 24)) + 16;
    // When the room runs out, source and done stay where ICU stopped, and the next pass goes on
    // from there with twice the room. The buffer may move on resize, so its start is taken anew
    // each time, and the error is reset because ICU does nothing when called with a failure.
    for (;;) {
        out.resize(done + room);
        auto *start = reinterpret_cast<UChar *>(out.data());
        UChar *target = start + done;
        m_bufferStart = start;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(m_converter, &target, start + out.size(), &source, end, nullptr, last, &error);
        done = int(target - start);
        if (error != U_BUFFER_OVERFLOW_ERROR)
            break;
        room *= 2;
    }
    out.resize(done);
    m_decoded += done;
    return out;
}

void CountingDecoder::noteUndecodable(const UChar *at)
{
    // m_decoded still holds only the earlier calls' text here: 1000 units before and 20 into this
    // buffer give index 1020.
    if (m_first < 0)
        m_first = m_decoded + (at - m_bufferStart);
    ++m_undecodable;
}

StrictDecoder::StrictDecoder(QTextCodec *codec) : m_codec(codec), m_state(QTextCodec::IgnoreHeader)
{
    const int mib = codec ? codec->mibEnum() : 0;
    if (mib == 106) {
        m_kind = Kind::Utf8;
    } else if (mib >= 1013 && mib <= 1015) {
        m_kind = Kind::Utf16;
        m_bigEndian = mib == 1013;
    } else if (mib >= 1017 && mib <= 1019) {
        m_kind = Kind::Utf32;
        m_bigEndian = mib == 1018;
    } else if (codec) {
        // Without an ICU converter the toolkit's codec decodes. A null codec also stays at
        // Kind::Toolkit, and decode() then returns no text.
        m_icu = new CountingDecoder(codec);
        m_kind = m_icu->isValid() ? Kind::Icu : Kind::Toolkit;
    }
}

StrictDecoder::~StrictDecoder()
{
    delete m_icu;
}

qint64 StrictDecoder::undecodable() const
{
    return m_kind == Kind::Icu ? m_icu->undecodable() : m_undecodable;
}

QString StrictDecoder::decode(const char *bytes, qsizetype size, bool last)
{
    switch (m_kind) {
    case Kind::Utf8: {
        const QByteArray raw = m_carried + QByteArray::fromRawData(bytes, int(size));
        // An unfinished tail waits for the next piece: E2 82 is held back and joined with a
        // following AC. On the last piece nothing is held back, so the tail counts as invalid.
        const qsizetype cut = last ? 0 : unfinishedUtf8Tail(raw.constData(), raw.size());
        qsizetype invalid = 0;
        const QString text = utf8ToString(raw.constData(), raw.size() - cut, &invalid);
        m_undecodable += invalid;
        m_carried = raw.right(int(cut));
        return text;
    }
    case Kind::Utf16:
    case Kind::Utf32:
        return decodeWide(bytes, size, last);
    case Kind::Icu:
        return m_icu->decode(bytes, size, last);
    case Kind::Toolkit:
        break;
    }
    if (!m_codec)
        return QString();
    const QString text = m_codec->toUnicode(bytes, int(size), &m_state);
    // A codec that cannot encode U+FFFD cannot have read it from the file, so each one in the text
    // marks a failure.
    if (!m_codec->canEncode(QChar(QChar::ReplacementCharacter)))
        m_undecodable += text.count(QChar(QChar::ReplacementCharacter));
    if (last)
        m_undecodable += m_state.invalidChars + m_state.remainingChars;
    return text;
}

// The toolkit reads lone surrogates and code points past U+10FFFF as they
// come: counted here, each read as U+FFFD.
QString StrictDecoder::decodeWide(const char *bytes, qsizetype size, bool last)
{
    const QByteArray raw = m_carried + QByteArray::fromRawData(bytes, int(size));
    const auto *data = reinterpret_cast<const uchar *>(raw.constData());
    const int unit = m_kind == Kind::Utf16 ? 2 : 4;
    const qsizetype whole = raw.size() - raw.size() % unit;
    QString text;
    text.reserve(int(whole / unit));
    qsizetype used = 0;
    for (qsizetype i = 0; i < whole; i += unit) {
        uint code = 0;
        // Puts the highest byte first: in little-endian UTF-32, 41 00 00 00 is taken from its end
        // and gives 0x41.
        for (int k = 0; k < unit; ++k)
            code = (code << 8) | data[i + (m_bigEndian ? k : unit - 1 - k)];
        if (m_kind == Kind::Utf32) {
            if (code > 0x10FFFF || QChar::isSurrogate(code)) {
                text += QChar(QChar::ReplacementCharacter);
                ++m_undecodable;
            } else if (QChar::requiresSurrogates(code)) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            } else {
                text += QChar(ushort(code));
            }
            used = i + unit;
            continue;
        }
        if (QChar::isHighSurrogate(code)) {
            // No whole unit follows. Before the last piece, used stays ahead of this surrogate, so
            // it is carried over together with any odd byte after it.
            if (i + unit >= whole) {
                if (!last)
                    break; // its pair may come with the next bytes
                text += QChar(QChar::ReplacementCharacter);
                ++m_undecodable;
                used = i + unit;
                continue;
            }
            const uint next = m_bigEndian ? (uint(data[i + 2]) << 8 | data[i + 3]) : (uint(data[i + 3]) << 8 | data[i + 2]);
            if (QChar::isLowSurrogate(next)) {
                text += QChar(ushort(code));
                text += QChar(ushort(next));
                i += unit;
            } else {
                // Only the high surrogate is replaced; the unit after it is read again on its own.
                // D83D 0041 gives U+FFFD and "A".
                text += QChar(QChar::ReplacementCharacter);
                ++m_undecodable;
            }
        } else if (QChar::isLowSurrogate(code)) {
            text += QChar(QChar::ReplacementCharacter);
            ++m_undecodable;
        } else {
            text += QChar(ushort(code));
        }
        used = i + unit;
    }
    m_carried = raw.mid(int(used));
    // Every whole unit is used up by now, so what remains is a unit cut short and counts as one
    // sequence, however many bytes it has.
    if (last && !m_carried.isEmpty()) {
        text += QChar(QChar::ReplacementCharacter);
        ++m_undecodable;
        m_carried.clear();
    }
    return text;
}

qint64 undecodableSequences(QIODevice &device, const QTextCodec *codec)
{
    if (!codec)
        return -1;
    switch (decodedReplacement(codec)) {
    case DecodedReplacement::Character:
        return 0;
    case DecodedReplacement::Undecodable:
        // UTF-8 holds U+FFFD: its bytes tell which are the file's own.
        if (codec->mibEnum() != 106)
            return -1;
        break;
    case DecodedReplacement::Either:
        // Made only to ask whether ICU knows the encoding; otherwise StrictDecoder would fall back
        // to the toolkit, which cannot tell the two kinds of U+FFFD apart.
        if (!CountingDecoder(codec).isValid())
            return -1;
        break;
    }
    StrictDecoder decoder(const_cast<QTextCodec *>(codec));
    constexpr qint64 bytesPerBlock = 1 << 20;
    for (;;) {
        const QByteArray block = device.read(bytesPerBlock);
        // An empty read also ends the loop, and still passes last on, so that carried bytes are
        // counted.
        const bool last = block.isEmpty() || device.atEnd();
        decoder.decode(block.constData(), block.size(), last);
        if (last)
            return decoder.undecodable();
    }
}
