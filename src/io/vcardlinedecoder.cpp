#include "io/vcardlinedecoder.h"

#include "core/codepoints.h"
#include "core/utf8text.h"
#include "io/hexdigit.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "io/vcardproperties.h"

#include <QtCore/QTextCodec>

#include <algorithm>

namespace {

constexpr int utf8Mib = 106;

bool isCharsetParameter(const QString &parameter)
{
    return parameter.trimmed().startsWith(QLatin1String("CHARSET="), Qt::CaseInsensitive);
}

bool tellsHowWritten(const QString &parameter)
{
    return isQuotedPrintableParameter(parameter) || isCharsetParameter(parameter);
}

// Decodes quoted-printable text into bytes: "=XX" is a byte, a malformed "="
// stays as written, other characters are taken as they are: as bytes when
// codec is null (the text holds bytes), else encoded by the codec. A value
// ending in "=" went on in the next line, already joined.
QByteArray quotedPrintableBytes(const QStringRef &value, const QTextCodec *codec)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('=') && i + 2 < value.size() && hexDigitValue(value.at(i + 1)) >= 0
            && hexDigitValue(value.at(i + 2)) >= 0) {
            bytes += char(hexDigitValue(value.at(i + 1)) * 16 + hexDigitValue(value.at(i + 2)));
            i += 2;
        } else if (c == QLatin1Char('=') && i + 1 == value.size()) {
            // A soft line break that the text ends with.
        } else if (c.unicode() < 0x80 || !codec) {
            bytes += char(c.unicode());
        } else {
            const int units = c.isHighSurrogate() ? 2 : 1;
            bytes += codec->fromUnicode(value.mid(i, units).toString());
            i += units - 1;
        }
    }
    return bytes;
}

// The line and column in the file of the character at index of the part of
// the line from `from` on, as the codec reads it: in the line of the file
// that the character's bytes begin in (a fold's blank counted), also where
// the bytes of a character left unfinished by a fold are found invalid only
// once the next line's are read.
void placeFirstUndecodable(const VCardLine &line, int from, int index, const QTextCodec *codec, int *row,
                           int *column)
{
    const QByteArray bytes = line.text.toLatin1();
    const auto decodedLength = [&](int end) {
        QTextCodec::ConverterState state; // an unfinished character is left out
        return codec->toUnicode(bytes.constData(), end, &state).size();
    };
    const int at = decodedLength(from) + qMax(index, 0);
    // The character's first byte: the shortest start of the bytes that
    // decodes to every character before it.
    int start = from;
    for (int end = bytes.size(); start < end;) {
        const int middle = start + (end - start) / 2;
        if (decodedLength(middle) >= at)
            end = middle;
        else
            start = middle + 1;
    }
    int piece = 0;
    while (piece + 1 < line.pieces.size() && line.pieces.at(piece + 1).start <= start)
        ++piece;
    const int pieceStart = decodedLength(line.pieces.at(piece).start);
    const QString decoded = codec->toUnicode(bytes);
    *row = line.pieces.at(piece).line;
    *column = line.pieces.at(piece).skipped + codePointCount(decoded.mid(pieceStart, at - pieceStart)) + 1;
}

} // namespace

void VCardLineDecoder::InvalidBytes::add(qint64 bytes, int line, const QTextCodec *codec)
{
    if (bytes <= 0)
        return;
    if (count == 0) {
        firstLine = line;
        codecName = QString::fromLatin1(codec->name());
    }
    count += bytes;
}

void VCardLineDecoder::InvalidBytes::addWarning(QStringList &warnings, const QString &values) const
{
    if (count > 0)
        warnings.append(QStringLiteral("%1 byte sequence(s) of %2 are not valid %3 and read as '%4', the first in "
                                       "line %5.")
                            .arg(count)
                            .arg(values, codecName, QString(QChar(QChar::ReplacementCharacter)))
                            .arg(firstLine));
}

VCardLineDecoder::VCardLineDecoder(QTextCodec *fileCodec, const TextReadOptions &options, bool wholeLines)
{
    if (fileCodec && wholeLines) {
        m_wholeLineCodec = fileCodec;
        m_wholeLineState.reset(new QTextCodec::ConverterState);
    } else {
        m_fileCodec = fileCodec;
    }
    if (fileCodec) {
        m_defaultCodec = fileCodec;
        if (fileCodec->mibEnum() != utf8Mib && decodedReplacement(fileCodec) == DecodedReplacement::Either) {
            m_counting.reset(new CountingDecoder(fileCodec));
            if (!m_counting->isValid())
                m_counting.reset();
        }
        return;
    }
    if (options.encoding != QLatin1String("Automatic"))
        m_defaultCodec = QTextCodec::codecForName(options.encoding.toLatin1());
    if (!m_defaultCodec)
        m_defaultCodec = QTextCodec::codecForMib(utf8Mib);
}

VCardLineDecoder::~VCardLineDecoder() = default;

void VCardLineDecoder::decode(const VCardLine &line, int colon, QString *name, QString *value)
{
    // The parameters are ASCII, whatever the encoding.
    const QStringList rawParts = vCardNameParts(line.text.left(colon));
    if (std::none_of(rawParts.cbegin() + 1, rawParts.cend(), tellsHowWritten)) {
        // One decode for the whole line, the colon then found again.
        const QString decoded = inFileEncoding(line, 0, line.text.size());
        const int end = m_fileCodec ? vCardNameEnd(decoded) : colon;
        *name = decoded.left(end).trimmed();
        *value = decoded.mid(end + 1);
        return;
    }
    QStringList parts = vCardNameParts(inFileEncoding(line, 0, colon).trimmed());
    QTextCodec *charset = nullptr;
    for (const QString &part : qAsConst(parts)) {
        if (!isCharsetParameter(part))
            continue;
        const QString charsetName = part.trimmed().mid(8).remove(QLatin1Char('"'));
        charset = QTextCodec::codecForName(charsetName.toLatin1());
        if (!charset && m_unknownCharset.isEmpty())
            m_unknownCharset = charsetName;
    }
    const bool quotedPrintable = std::any_of(parts.cbegin() + 1, parts.cend(), isQuotedPrintableParameter);
    if (!charset && quotedPrintable && !m_unknownCharset.isEmpty())
        m_unknownQuotedPrintable = true;
    parts.erase(std::remove_if(parts.begin() + 1, parts.end(), tellsHowWritten), parts.end());
    *name = parts.join(QLatin1Char(';'));
    const QStringRef written = line.text.midRef(colon + 1);
    if (quotedPrintable) {
        QTextCodec *codec = charset ? charset : m_defaultCodec;
        *value = decodedBy(quotedPrintableBytes(written, m_fileCodec ? nullptr : codec), codec, m_quotedPrintable,
                           line.firstLine());
    } else if (charset && m_fileCodec) {
        *value = decodedBy(written.toLatin1(), charset, m_inCharset, line.firstLine());
    } else {
        // Decoded text is read already; an unknown charset reads as the file.
        *value = inFileEncoding(line, colon + 1, line.text.size());
    }
}

VCardLine VCardLineDecoder::decodedWhole(const VCardLine &line)
{
    // With the line end that follows it in the file, where an encoding may
    // go back to ASCII.
    const QByteArray bytes = line.text.toLatin1() + '\n';
    qint64 invalid = 0;
    int first = -1;
    QString text = fileDecoded(bytes, &invalid, &first, false);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // A byte-order mark is no part of the first line.
    if (!m_decodedFirstLine && text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    m_decodedFirstLine = true;
    if (invalid > 0)
        noteUndecodable(line, 0, invalid, first, m_wholeLineCodec);
    VCardLine decoded;
    decoded.text = text;
    decoded.pieces = {{0, line.firstLine(), 0}};
    return decoded;
}

QString VCardLineDecoder::decodedLine(const VCardLine &line)
{
    const VCardLine readable = m_wholeLineCodec ? decodedWhole(line) : line;
    const int colon = vCardNameEnd(readable.text);
    if (colon >= 0) {
        const QStringList parts = vCardNameParts(readable.text.left(colon));
        if (std::any_of(parts.cbegin() + 1, parts.cend(), isCharsetParameter)
            && std::none_of(parts.cbegin() + 1, parts.cend(), isQuotedPrintableParameter)) {
            QString name;
            QString value;
            decode(readable, colon, &name, &value);
            return name + QLatin1Char(':') + value;
        }
    }
    return inFileEncoding(readable, 0, readable.text.size());
}

void VCardLineDecoder::addWarnings(QStringList &warnings) const
{
    if (!m_unknownCharset.isEmpty()) {
        // Decoded text was read already; only a quoted-printable value's
        // bytes are decoded here.
        const QTextCodec *fileCodec = m_fileCodec ? m_fileCodec : m_wholeLineCodec;
        QString readAs = fileCodec ? QString::fromLatin1(fileCodec->name())
                                   : QStringLiteral("the rest of the text");
        if (!fileCodec && m_unknownQuotedPrintable)
            readAs += QStringLiteral(", and those in quoted-printable as %1")
                          .arg(QString::fromLatin1(m_defaultCodec->name()));
        warnings.append(QStringLiteral("The charset '%1' of a value is unknown; such values are read as %2.")
                            .arg(m_unknownCharset, readAs));
    }
    m_quotedPrintable.addWarning(warnings, QStringLiteral("quoted-printable values"));
    m_inCharset.addWarning(warnings, QStringLiteral("values in the CHARSET they name"));
}

QString VCardLineDecoder::inFileEncoding(const VCardLine &line, int from, int to)
{
    if (!m_fileCodec)
        return line.text.mid(from, to - from);
    qint64 invalid = 0;
    int first = -1;
    const QString text = fileDecoded(line.text.midRef(from, to - from).toLatin1(), &invalid, &first);
    if (invalid > 0)
        noteUndecodable(line, from, invalid, first, m_fileCodec);
    return text;
}

// The bytes in the file's encoding; `last` false goes on with the shift
// state of the bytes before.
QString VCardLineDecoder::fileDecoded(const QByteArray &bytes, qint64 *invalid, int *firstInvalid, bool last)
{
    const QChar replacement(QChar::ReplacementCharacter);
    QTextCodec *codec = m_fileCodec ? m_fileCodec : m_wholeLineCodec;
    if (codec->mibEnum() == utf8Mib) {
        qsizetype bad = 0;
        const QString text = utf8ToString(bytes.constData(), bytes.size(), &bad);
        *invalid = bad;
        if (bad > 0)
            *firstInvalid = firstUndecodedIndex(text, bytes.constData(), bytes.size());
        return text;
    }
    if (m_counting) {
        const qint64 before = m_counting->undecodable();
        const QString text = m_counting->decode(bytes.constData(), bytes.size(), last);
        *invalid = m_counting->undecodable() - before;
        if (*invalid > 0 && before == 0)
            *firstInvalid = int(m_counting->firstUndecodable() - m_countedUnits);
        m_countedUnits += text.size();
        return text;
    }
    const QString text = last ? codec->toUnicode(bytes)
                              : codec->toUnicode(bytes.constData(), bytes.size(), m_wholeLineState.get());
    *invalid = decodedReplacement(codec) == DecodedReplacement::Undecodable ? text.count(replacement) : 0;
    if (*invalid > 0)
        *firstInvalid = text.indexOf(replacement);
    return text;
}

void VCardLineDecoder::noteUndecodable(const VCardLine &line, int from, qint64 invalid, int first,
                                       const QTextCodec *codec)
{
    int row = 0;
    int column = 0;
    if (m_undecodable.count() == 0)
        placeFirstUndecodable(line, from, first, codec, &row, &column);
    m_undecodable.add(invalid, row, column);
}

QString VCardLineDecoder::decodedBy(const QByteArray &bytes, QTextCodec *codec, InvalidBytes &invalid,
                                    int line) const
{
    qsizetype bad = 0;
    QString text;
    if (codec->mibEnum() == utf8Mib) {
        text = utf8ToString(bytes.constData(), bytes.size(), &bad);
    } else {
        text = codec->toUnicode(bytes);
        bad = text.count(QChar(QChar::ReplacementCharacter));
    }
    invalid.add(bad, line, codec);
    return text;
}
