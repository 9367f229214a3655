#include "io/vcardreader.h"

#include "core/cellstore.h"
#include "core/dataset.h"
#include "core/datasetanalysis.h"
#include "core/textutilities.h"
#include "core/utf8text.h"
#include "io/flattable.h"
#include "io/hexdigit.h"
#include "io/textreadoptions.h"
#include "io/vcardproperties.h"

#include <QtCore/QTextCodec>

#include <algorithm>

namespace {

// Often enough that the memory is checked every few hundred cards.
constexpr qint64 ProgressCharacters = 1 << 16;
constexpr int utf8Mib = 106;

// One property of a card, its folded and soft-broken lines joined.
struct LogicalLine
{
    QString text;
    int firstLine; // 1-based, in the text
};

// The position of the first ":" outside double quotes (a parameter's value
// may hold one); -1 when there is none.
int nameEnd(const QString &line)
{
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(':') && !quoted)
            return i;
    }
    return -1;
}

// The name's parts split at ";" outside double quotes: the property, then
// its parameters.
QStringList nameParts(const QString &name)
{
    QStringList parts;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(';') && !quoted) {
            parts.append(name.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(name.mid(start));
    return parts;
}

bool isQuotedPrintableParameter(const QString &parameter)
{
    const QString trimmed = parameter.trimmed();
    return trimmed.compare(QLatin1String("ENCODING=QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0
           || trimmed.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
}

bool isCharsetParameter(const QString &parameter)
{
    return parameter.trimmed().startsWith(QLatin1String("CHARSET="), Qt::CaseInsensitive);
}

bool isQuotedPrintable(const QString &line)
{
    const int end = nameEnd(line);
    if (end < 0)
        return false;
    const QStringList parts = nameParts(line.left(end));
    return std::any_of(parts.cbegin() + 1, parts.cend(), isQuotedPrintableParameter);
}

bool isBase64Parameter(const QString &parameter)
{
    const QString trimmed = parameter.trimmed();
    return trimmed.compare(QLatin1String("ENCODING=BASE64"), Qt::CaseInsensitive) == 0
           || trimmed.compare(QLatin1String("ENCODING=B"), Qt::CaseInsensitive) == 0
           || trimmed.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0;
}

bool isBase64(const QString &line)
{
    const int end = nameEnd(line);
    if (end < 0)
        return false;
    const QStringList parts = nameParts(line.left(end));
    return std::any_of(parts.cbegin() + 1, parts.cend(), isBase64Parameter);
}

// A line of base64 characters only: how vCard 2.1 writers go on with a
// base64 value without indenting it. A property line always holds a ":".
bool isBase64Line(const QStringRef &line)
{
    const QStringRef trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return false;
    return std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        const ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
               || u == '=';
    });
}

// A place in the text: where the next line starts, and its 1-based number.
struct TextPosition
{
    int offset = 0;
    int line = 1;
};

// The line at the position, without its line end (CR LF, LF or CR), and the
// position moved past it; false at the end of the text, which a final line
// end does not follow with an empty line.
bool nextTextLine(const QString &text, TextPosition &at, QStringRef *line)
{
    const int size = text.size();
    if (at.offset >= size)
        return false;
    const QChar *data = text.constData();
    int end = at.offset;
    while (end < size && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r'))
        ++end;
    *line = text.midRef(at.offset, end - at.offset);
    if (end + 1 < size && data[end] == QLatin1Char('\r') && data[end + 1] == QLatin1Char('\n'))
        ++end;
    at.offset = end + 1;
    ++at.line;
    return true;
}

bool endsInSoftBreak(const QString &text)
{
    return text.endsWith(QLatin1Char('=')) && isQuotedPrintable(text);
}

// The next property at the position, what belongs to it joined: a line that
// begins with a space or a tab continues the one before it (after any line
// end), a quoted-printable value whose line ends in "=" goes on in the next
// line whole, and a base64 value goes on in the lines of base64 characters
// that follow it up to a blank line (vCard 2.1 does not indent them). Lines
// are taken one at a time: a large file is never held as lines as well.
bool nextLogicalLine(const QString &text, TextPosition &at, LogicalLine *logical)
{
    QStringRef line;
    if (!nextTextLine(text, at, &line))
        return false;
    logical->firstLine = at.line - 1;
    logical->text = line.toString();
    const bool base64 = isBase64(logical->text);
    bool softBreak = endsInSoftBreak(logical->text);
    for (TextPosition next = at; nextTextLine(text, next, &line); at = next) {
        if (softBreak) {
            logical->text.chop(1);
            logical->text += line;
        } else if (!line.isEmpty() && (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'))) {
            logical->text += line.mid(1);
        } else if (base64 && isBase64Line(line)) {
            logical->text += line.trimmed();
        } else {
            break;
        }
        softBreak = endsInSoftBreak(logical->text);
    }
    return true;
}

// The escapes of RFC 6350 (and of the writers before it): "\\", "\,",
// "\;" and "\n" or "\N" for a line break. Any other backslash is kept; so
// are "\,", "\;" and "\\" in a structured or list value, where the plain
// ones separate its parts: its parts then read apart as written ("A\\;B" is
// two parts, "A\;B" one).
QString unescaped(const QString &value, bool keepSeparators)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c != QLatin1Char('\\') || next.isNull()) {
            result += c;
            continue;
        }
        switch (next.unicode()) {
        case ',':
        case ';':
        case '\\':
            if (keepSeparators)
                result += c;
            result += next;
            ++i;
            break;
        case 'n':
        case 'N':
            result += QLatin1Char('\n');
            ++i;
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Decodes quoted-printable text into bytes of the codec: "=XX" is a byte, a
// malformed "=" stays as written, other characters are encoded as they are.
// A value ending in "=" went on in the next line, already joined.
QByteArray quotedPrintableBytes(const QString &value, QTextCodec *codec)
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
        } else if (c.unicode() < 0x80) {
            bytes += char(c.unicode());
        } else {
            bytes += codec->fromUnicode(value.mid(i, c.isHighSurrogate() ? 2 : 1));
            i += c.isHighSurrogate() ? 1 : 0;
        }
    }
    return bytes;
}

class VCardDecoder
{
public:
    explicit VCardDecoder(const TextReadOptions &options)
    {
        const bool automatic = options.encoding == QLatin1String("Automatic");
        m_defaultCodec = automatic ? nullptr : QTextCodec::codecForName(options.encoding.toLatin1());
        if (!m_defaultCodec)
            m_defaultCodec = QTextCodec::codecForMib(utf8Mib);
    }

    // Splits the property into its column name and value, decoding a
    // quoted-printable value in its charset; the parameters that told how
    // are then left out of the name.
    void decode(const QString &line, int colon, int lineNumber, QString *name, QString *value)
    {
        *name = line.left(colon).trimmed();
        *value = line.mid(colon + 1);
        if (!isQuotedPrintable(line))
            return;
        QStringList parts = nameParts(*name);
        QTextCodec *codec = m_defaultCodec;
        for (const QString &part : qAsConst(parts)) {
            if (!isCharsetParameter(part))
                continue;
            const QString charset = part.trimmed().mid(8).remove(QLatin1Char('"'));
            codec = QTextCodec::codecForName(charset.toLatin1());
            if (!codec) {
                codec = m_defaultCodec;
                if (m_unknownCharset.isEmpty())
                    m_unknownCharset = charset;
            }
        }
        const QByteArray bytes = quotedPrintableBytes(*value, codec);
        qsizetype invalid = 0;
        if (codec->mibEnum() == utf8Mib) {
            *value = utf8ToString(bytes.constData(), bytes.size(), &invalid);
        } else {
            *value = codec->toUnicode(bytes);
            invalid = value->count(QChar(QChar::ReplacementCharacter));
        }
        if (invalid > 0) {
            if (m_invalidBytes == 0) {
                m_firstInvalidLine = lineNumber;
                m_firstInvalidCodec = QString::fromLatin1(codec->name());
            }
            m_invalidBytes += invalid;
        }
        parts.erase(std::remove_if(parts.begin() + 1, parts.end(),
                                   [](const QString &part) {
                                       return isQuotedPrintableParameter(part) || isCharsetParameter(part);
                                   }),
                    parts.end());
        *name = parts.join(QLatin1Char(';'));
    }

    void addWarnings(QStringList &warnings) const
    {
        if (!m_unknownCharset.isEmpty())
            warnings.append(QStringLiteral("The charset '%1' of a quoted-printable value is unknown; such values "
                                           "are read as %2.")
                                .arg(m_unknownCharset, QString::fromLatin1(m_defaultCodec->name())));
        if (m_invalidBytes > 0)
            warnings.append(QStringLiteral("%1 byte sequence(s) of quoted-printable values are not valid %2 and "
                                           "read as '%3', the first in line %4.")
                                .arg(m_invalidBytes)
                                .arg(m_firstInvalidCodec, QString(QChar(QChar::ReplacementCharacter)))
                                .arg(m_firstInvalidLine));
    }

private:
    QTextCodec *m_defaultCodec = nullptr;
    QString m_unknownCharset;
    qint64 m_invalidBytes = 0;
    int m_firstInvalidLine = 0;
    QString m_firstInvalidCodec;
};

bool isLine(const QString &line, const QString &expected)
{
    return line.trimmed().compare(expected, Qt::CaseInsensitive) == 0;
}

const QString BeginLine = QStringLiteral("BEGIN:VCARD");
const QString EndLine = QStringLiteral("END:VCARD");

// Whether an END line comes from the position on before any BEGIN line.
bool outerCardEnds(const QString &text, TextPosition at)
{
    LogicalLine line;
    while (nextLogicalLine(text, at, &line)) {
        if (isLine(line.text, BeginLine))
            return false;
        if (isLine(line.text, EndLine))
            return true;
    }
    return false;
}

// vCard 2.1 writes an agent's card in the lines after "AGENT:" (or after
// "AGENT:" on the same line): the card's lines up to the END line that
// closes it, and the position after that line. False when the property
// holds no card, or when the card or the card around it is never closed
// (the lines are then read as they stand).
bool embeddedCard(const QString &text, TextPosition at, const QString &name, const QString &value,
                  QStringList *card, TextPosition *end)
{
    if (vCardPropertyOf(name).compare(QLatin1String("AGENT"), Qt::CaseInsensitive) != 0)
        return false;
    LogicalLine line;
    int depth = 0;
    if (value.trimmed().isEmpty()) {
        TextPosition next = at;
        if (!nextLogicalLine(text, next, &line) || !isLine(line.text, BeginLine))
            return false;
    } else if (isLine(value, BeginLine)) {
        depth = 1;
    } else {
        return false;
    }
    QStringList lines;
    while (nextLogicalLine(text, at, &line)) {
        lines.append(line.text);
        if (isLine(line.text, BeginLine)) {
            ++depth;
        } else if (isLine(line.text, EndLine) && --depth == 0) {
            if (!outerCardEnds(text, at))
                return false;
            *card = lines;
            *end = at;
            return true;
        }
    }
    return false;
}

// The column for a property in the row: its name, or for a property the
// card already holds a value of, the first of name.1, name.2, ... that is
// new or still empty in the row.
int propertyColumn(FlatTable &table, const QString &name, const QStringList &row)
{
    const int position = table.columnPosition(name);
    if (row.value(position).isEmpty())
        return position;
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('.') + QString::number(n);
        const int found = table.findColumn(candidate);
        if (found < 0)
            return table.columnPosition(candidate);
        if (row.value(found).isEmpty())
            return found;
    }
}

// Properties a card holds more than once, each read into a numbered column.
struct RepeatedProperties
{
    int count = 0;
    QString firstName;
    QString firstColumn;
    int firstLine = 0;

    void add(const QString &name, const QString &column, int line)
    {
        if (count++ > 0)
            return;
        firstName = name;
        firstColumn = column;
        firstLine = line;
    }

    void addWarning(QStringList &warnings) const
    {
        if (count > 0)
            warnings.append(QStringLiteral("%1 property line(s) repeat a property of the same card and are read "
                                           "into numbered columns, the first '%2' in line %3 as '%4'.")
                                .arg(count)
                                .arg(firstName)
                                .arg(firstLine)
                                .arg(firstColumn));
    }
};

} // namespace

TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress)
{
    TextReadResult result;
    if (text.isEmpty()) {
        result.warnings.append(QStringLiteral("The vCard text is empty."));
        result.state = ItemStatus::Error;
        return result;
    }
    VCardDecoder decoder(options);
    RepeatedProperties repeated;
    FlatTable table;
    // Each card is packed as it ends: held as strings, the cards would take
    // several times the file.
    CellStore cards;
    QStringList current;
    bool inCard = false;
    int begins = 0;
    int ends = 0;
    qint64 reported = 0;
    TextPosition at;
    LogicalLine logical;
    while (nextLogicalLine(text, at, &logical)) {
        // Progress in characters, whatever the cards hold, so that the memory
        // is checked as often in a file of long cards.
        const qint64 mark = at.offset / ProgressCharacters * ProgressCharacters;
        if (mark > reported && progress) {
            reported = mark;
            progress(mark, text.size(), ProgressCharacters);
        }
        const QString &line = logical.text;
        // Names are case-insensitive: older mail programs write "begin:vcard".
        if (isLine(line, BeginLine)) {
            inCard = true;
            ++begins;
        } else if (isLine(line, EndLine)) {
            if (!options.ignoreEmptyRows || !allStringsEmpty(current))
                cards.appendRow(current);
            current.clear();
            inCard = false;
            ++ends;
        } else if (inCard) {
            const int colon = nameEnd(line);
            if (colon < 0)
                continue;
            const int lineNumber = logical.firstLine;
            QString name;
            QString value;
            decoder.decode(line, colon, lineNumber, &name, &value);
            if (name.compare(QLatin1String("VERSION"), Qt::CaseInsensitive) == 0)
                continue;
            QStringList card;
            TextPosition cardEnd;
            if (embeddedCard(text, at, name, value, &card, &cardEnd)) {
                // The agent's card, its lines as written, is the value.
                if (!value.trimmed().isEmpty())
                    card.prepend(value.trimmed());
                value = card.join(QLatin1Char('\n'));
                at = cardEnd;
            } else {
                value = unescaped(value, hasVCardParts(name));
            }
            if (options.trimWhitespace)
                value = value.trimmed();
            if (options.simplifyWhitespace)
                flattenWhitespace(value);
            const int position = propertyColumn(table, name, current);
            if (table.columnNames().at(position) != name)
                repeated.add(name, table.columnNames().at(position), lineNumber);
            table.storeValue(current, position, value);
        }
    }
    if (begins != ends)
        result.warnings.append(QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'")
                                   .arg(begins)
                                   .arg(ends));
    decoder.addWarnings(result.warnings);
    repeated.addWarning(result.warnings);
    Dataset &dataset = result.dataset;
    dataset.setColumnCount(table.columnCount());
    dataset.setHeader(table.columnNames());
    // A table without columns holds no rows.
    if (table.columnCount() > 0)
        dataset.takeCells(std::move(cards), table.columnCount());
    return result;
}
