#include "io/undecodabletext.h"

#include <QtCore/QIODevice>
#include <QtCore/QTextCodec>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

void FirstPlaceCount::add(qint64 count, int inputRow, int column)
{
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
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in line %4, column %5. %6")
        .arg(count())
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(firstRow())
        .arg(firstColumn())
        .arg(advice);
}

void FirstPlaceCount::setCount(qint64 count)
{
    if (count <= 0)
        *this = FirstPlaceCount();
    else
        m_count = count;
}

namespace {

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
    return mib != 106 && holdsReplacementCharacter(codec) ? DecodedReplacement::Either : DecodedReplacement::Undecodable;
}

CountingDecoder::CountingDecoder(const QTextCodec *codec)
{
    if (!codec)
        return;
    UErrorCode error = U_ZERO_ERROR;
    m_converter = ucnv_open(codec->name().constData(), &error);
    if (U_SUCCESS(error))
        ucnv_setToUCallBack(m_converter, substituteAndCount, this, nullptr, nullptr, &error);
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
    if (m_first < 0)
        m_first = m_decoded + (at - m_bufferStart);
    ++m_undecodable;
}

qint64 undecodableSequences(QIODevice &device, const QTextCodec *codec)
{
    switch (decodedReplacement(codec)) {
    case DecodedReplacement::Character:
        return 0;
    case DecodedReplacement::Undecodable:
        return -1;
    case DecodedReplacement::Either:
        break;
    }
    CountingDecoder decoder(codec);
    if (!decoder.isValid())
        return -1;
    constexpr qint64 bytesPerBlock = 1 << 20;
    for (;;) {
        const QByteArray block = device.read(bytesPerBlock);
        const bool last = block.isEmpty() || device.atEnd();
        decoder.decode(block.constData(), block.size(), last);
        if (last)
            return decoder.undecodable();
    }
}
