#include "io/vcardreader.h"

#include "core/cellstore.h"
#include "core/dataset.h"
#include "core/datasetanalysis.h"
#include "core/textutilities.h"
#include "io/flattable.h"
#include "io/textreadoptions.h"
#include "io/vcardlinedecoder.h"
#include "io/vcardproperties.h"

#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <algorithm>

namespace {

// Often enough that the memory is checked every few hundred cards.
constexpr qint64 ProgressCharacters = 1 << 16;

bool isQuotedPrintable(const QString &line)
{
    const int end = vCardNameEnd(line);
    if (end < 0)
        return false;
    const QStringList parts = vCardNameParts(line.left(end));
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
    const int end = vCardNameEnd(line);
    if (end < 0)
        return false;
    const QStringList parts = vCardNameParts(line.left(end));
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
bool nextLogicalLine(const QString &text, TextPosition &at, VCardLine *logical)
{
    QStringRef line;
    if (!nextTextLine(text, at, &line))
        return false;
    logical->text = line.toString();
    logical->pieces = {{0, at.line - 1, 0}};
    const bool base64 = isBase64(logical->text);
    bool softBreak = endsInSoftBreak(logical->text);
    for (TextPosition next = at; nextTextLine(text, next, &line); at = next) {
        const int lineNumber = next.line - 1;
        if (softBreak) {
            logical->text.chop(1);
            logical->pieces.append({logical->text.size(), lineNumber, 0});
            logical->text += line;
        } else if (!line.isEmpty() && (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'))) {
            logical->pieces.append({logical->text.size(), lineNumber, 1});
            logical->text += line.mid(1);
        } else if (base64 && isBase64Line(line)) {
            logical->pieces.append({logical->text.size(), lineNumber, 0});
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
// are "\,", "\;" and "\\" in a value kept as written, where the plain ones
// separate its parts: its parts then read apart as written ("A\\;B" is two
// parts, "A\;B" one).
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

bool isLine(const QString &line, const QString &expected)
{
    return line.trimmed().compare(expected, Qt::CaseInsensitive) == 0;
}

const QString BeginLine = QStringLiteral("BEGIN:VCARD");
const QString EndLine = QStringLiteral("END:VCARD");

// Whether an END line comes from the position on before any BEGIN line.
bool outerCardEnds(const QString &text, TextPosition at)
{
    VCardLine line;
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
                  QVector<VCardLine> *card, TextPosition *end)
{
    if (vCardPropertyOf(name).compare(QLatin1String("AGENT"), Qt::CaseInsensitive) != 0)
        return false;
    VCardLine line;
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
    QVector<VCardLine> lines;
    while (nextLogicalLine(text, at, &line)) {
        lines.append(line);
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

// The key of the column that holds the n-th repeat of a property in a
// card; names are given at the end. No property's name holds a line break.
QString repeatKey(const QString &name, int n)
{
    return name + QLatin1Char('\n') + QString::number(n);
}

// The columns the card has filled, so that a property met again, even one
// whose first value was empty, goes to a numbered column.
class FilledColumns
{
public:
    bool contains(int position) const { return m_filled.value(position); }
    void add(int position)
    {
        if (position >= m_filled.size())
            m_filled.resize(position + 1);
        m_filled[position] = true;
        m_positions.append(position);
    }
    void clear()
    {
        for (const int position : qAsConst(m_positions))
            m_filled[position] = false;
        m_positions.clear();
    }

private:
    QVector<bool> m_filled;
    QVector<int> m_positions;
};

// The column for a property in the card: its name's, or for a property the
// card already holds, the first of its repeats' that is new or not yet
// filled in the card.
int propertyColumn(FlatTable &table, const QString &name, const FilledColumns &filled)
{
    const int position = table.columnPosition(name);
    if (!filled.contains(position))
        return position;
    for (int n = 1;; ++n) {
        const int repeat = table.columnPosition(repeatKey(name, n));
        if (!filled.contains(repeat))
            return repeat;
    }
}

// The name of a column by its key: a repeat's numbered after its
// property's name (EMAIL.1), any other's its own.
QString columnName(const QString &key)
{
    const int end = key.indexOf(QLatin1Char('\n'));
    return end < 0 ? key : key.left(end) + QLatin1Char('.') + key.mid(end + 1);
}

// What the reader tells of its columns: properties repeated in a card, and
// property names that end as a repeat's column name does.
class ColumnNotes
{
public:
    void addRepeat(const QString &name, int position, int line)
    {
        if (m_repeats++ == 0)
            m_firstRepeat = {name, position, line};
    }

    // The column of a property line's name: one that ends in "." and a
    // number has its last parameter value in double quotes, so that no
    // writer takes the number for a repeat's (EMAIL;PID=1.1 and
    // EMAIL;PID="1.1" both read into EMAIL;PID="1.1"); where no value can
    // hold the number it stays, and is told.
    QString columnOf(const QString &name, int line)
    {
        if (vCardRepeatNumberStart(name) < 0)
            return name;
        const QString quoted = vCardNameWithLastValueQuoted(name);
        if (m_numbered.contains(name))
            return quoted.isEmpty() ? name : quoted;
        m_numbered.insert(name);
        if (quoted.isEmpty()) {
            if (m_unquoted++ == 0)
                m_firstUnquoted = {name, vCardColumnProperty(name), line};
            return name;
        }
        if (m_quoted++ == 0)
            m_firstQuoted = {name, quoted, line};
        return quoted;
    }

    void addWarnings(QStringList &warnings, const QStringList &names) const
    {
        if (m_repeats > 0)
            warnings.append(QStringLiteral("%1 property line(s) repeat a property of the same card and are read "
                                           "into numbered columns, the first '%2' in line %3 as '%4'.")
                                .arg(m_repeats)
                                .arg(m_firstRepeat.name)
                                .arg(m_firstRepeat.line)
                                .arg(names.value(m_firstRepeat.position)));
        if (m_quoted > 0)
            warnings.append(QStringLiteral("%1 property name(s) end in a parameter value with '.' and a number, as "
                                           "the numbered column of a repeated property does; their columns have "
                                           "that value in double quotes, which vCard reads alike and writers "
                                           "write without them: the first '%2' in line %3 as '%4'.")
                                .arg(m_quoted)
                                .arg(m_firstQuoted.name)
                                .arg(m_firstQuoted.line)
                                .arg(m_firstQuoted.column));
        if (m_unquoted > 0)
            warnings.append(QStringLiteral("%1 property name(s) end in '.' and a number, as the numbered column of "
                                           "a repeated property does, where no parameter value in double quotes "
                                           "can keep it: writers take them for repeats, the first '%2' in line %3 "
                                           "is written as '%4'.")
                                .arg(m_unquoted)
                                .arg(m_firstUnquoted.name)
                                .arg(m_firstUnquoted.line)
                                .arg(m_firstUnquoted.column));
    }

private:
    struct Repeat
    {
        QString name;
        int position = 0;
        int line = 0;
    };
    // A name that ends in a number, and its column (or what it is
    // written as).
    struct Numbered
    {
        QString name;
        QString column;
        int line = 0;
    };

    int m_repeats = 0;
    Repeat m_firstRepeat;
    QSet<QString> m_numbered;
    int m_quoted = 0;
    Numbered m_firstQuoted;
    int m_unquoted = 0;
    Numbered m_firstUnquoted;
};

// Property lines whose parameter value opens a double quote that is never
// closed: their names are read up to the first ":".
class OpenQuotes
{
public:
    void add(const QString &name, int line)
    {
        if (m_count++ == 0) {
            m_firstName = name;
            m_firstLine = line;
        }
    }
    void addWarning(QStringList &warnings) const
    {
        if (m_count > 0)
            warnings.append(QStringLiteral("%1 property line(s) open a double quote in a parameter value that is "
                                           "never closed; the name is read up to the first ':', the first in line "
                                           "%2 as '%3'.")
                                .arg(m_count)
                                .arg(m_firstLine)
                                .arg(m_firstName));
    }

private:
    int m_count = 0;
    QString m_firstName;
    int m_firstLine = 0;
};

// Reads the text from start on (decoded, or bytes one to a character for
// the decoder).
TextReadResult readVCardText(const QString &text, int start, VCardLineDecoder &decoder,
                             const TextReadOptions &options, const ReadProgress &progress)
{
    TextReadResult result;
    if (text.size() <= start) {
        result.warnings.append(QStringLiteral("The vCard text is empty."));
        result.state = ItemStatus::Error;
        return result;
    }
    ColumnNotes notes;
    OpenQuotes openQuotes;
    FlatTable table;
    // Each card is packed as it ends: held as strings, the cards would take
    // several times the file.
    CellStore cards;
    QStringList current;
    FilledColumns filled;
    bool inCard = false;
    int begins = 0;
    int ends = 0;
    qint64 reported = 0;
    TextPosition at;
    at.offset = start;
    VCardLine logical;
    while (nextLogicalLine(text, at, &logical)) {
        if (decoder.decodesLinesWhole())
            logical = decoder.decodedWhole(logical);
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
            filled.clear();
            inCard = false;
            ++ends;
        } else if (inCard) {
            bool quoteLeftOpen = false;
            const int colon = vCardNameEnd(line, &quoteLeftOpen);
            if (colon < 0)
                continue;
            const int lineNumber = logical.firstLine();
            QString name;
            QString value;
            decoder.decode(logical, colon, &name, &value);
            if (name.compare(QLatin1String("VERSION"), Qt::CaseInsensitive) == 0)
                continue;
            if (quoteLeftOpen)
                openQuotes.add(name, lineNumber);
            QVector<VCardLine> card;
            TextPosition cardEnd;
            if (embeddedCard(text, at, name, value, &card, &cardEnd)) {
                // The agent's card, its lines as written, is the value.
                QStringList lines;
                if (!value.trimmed().isEmpty())
                    lines.append(value.trimmed());
                for (const VCardLine &cardLine : qAsConst(card))
                    lines.append(decoder.decodedLine(cardLine));
                value = lines.join(QLatin1Char('\n'));
                at = cardEnd;
            } else {
                value = unescaped(value, keepsVCardValueAsWritten(name));
            }
            if (options.trimWhitespace)
                value = value.trimmed();
            if (options.simplifyWhitespace)
                flattenWhitespace(value);
            const int position = propertyColumn(table, notes.columnOf(name, lineNumber), filled);
            if (table.columnNames().at(position).contains(QLatin1Char('\n')))
                notes.addRepeat(name, position, lineNumber);
            table.storeValue(current, position, value);
            filled.add(position);
        }
    }
    if (begins != ends)
        result.warnings.append(QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'")
                                   .arg(begins)
                                   .arg(ends));
    decoder.addWarnings(result.warnings);
    openQuotes.addWarning(result.warnings);
    QStringList names;
    for (const QString &key : table.columnNames())
        names.append(columnName(key));
    notes.addWarnings(result.warnings, names);
    result.undecodable = decoder.undecodable();
    Dataset &dataset = result.dataset;
    dataset.setColumnCount(table.columnCount());
    dataset.setHeader(names);
    // A table without columns holds no rows.
    if (table.columnCount() > 0)
        dataset.takeCells(std::move(cards), table.columnCount());
    return result;
}

// Whether the codec writes the ASCII characters of vCard's lines and names
// as those bytes, and no other character with them: its bytes can be
// decoded a property at a time.
bool readsPropertyBytes(const QTextCodec *codec)
{
    // What lines, names and parameters are made of, as ASCII writes them.
    static const QString structure = QStringLiteral("\t\n\r \"',.:;=ABEGINVCRDabeginvcrd0123456789");
    if (!codec || codec->fromUnicode(structure) != structure.toLatin1())
        return false;
    // No other character may take those bytes: UTF-7, HZ and ISO-2022 shift
    // into letters and digits; the East Asian encodings' second bytes may be
    // letters, digits or "\", which are read once the line is decoded.
    static const QString others = QString::fromUtf8("\u00e9\u00fc\u20ac\u0430\u03b1\u05d0\u0e01\u3042\u30a2"
                                                     "\u6f22\uac00\uff21");
    for (const QChar c : others) {
        if (!codec->canEncode(c))
            continue;
        const QByteArray encoded = codec->fromUnicode(QString(c));
        if (encoded.isEmpty() || uchar(encoded.at(0)) < 0x80)
            return false;
        for (const char byte : encoded) {
            const uchar u = uchar(byte);
            if (u < 0x30 || (u >= 0x3A && u <= 0x3F))
                return false;
        }
    }
    return true;
}

} // namespace

TextReadResult readVCard(const QString &text, const TextReadOptions &options, const ReadProgress &progress)
{
    VCardLineDecoder decoder(nullptr, options);
    return readVCardText(text, 0, decoder, options, progress);
}

TextReadResult readVCardBytes(const QString &bytes, QTextCodec *codec, const TextReadOptions &options,
                              const ReadProgress &progress)
{
    VCardLineDecoder decoder(codec, options, !readsPropertyBytes(codec));
    // A byte-order mark is no part of the text.
    const bool marked = codec->mibEnum() == 106 && bytes.startsWith(QLatin1String("\xEF\xBB\xBF"));
    return readVCardText(bytes, marked ? 3 : 0, decoder, options, progress);
}

bool readsVCardBytes(const QTextCodec *codec)
{
    if (readsPropertyBytes(codec))
        return true;
    // An encoding that shifts (ISO-2022, HZ, UTF-7) writes its line ends,
    // blanks and the card's own lines in ASCII, and never a byte of them
    // within a character: its folds are joined before it is decoded. An
    // encoder may begin with a header (ISO-2022-KR's).
    static const QString lines = QStringLiteral("\r\n \t\r\nBEGIN:VCARD\r\nEND:VCARD\r\n");
    if (!codec || !codec->fromUnicode(lines).endsWith(lines.toLatin1()))
        return false;
    // SCSU writes UTF-16 in its runs of ideographs: their bytes may be those
    // of a line end or a blank (U+4E0A, U+4E0D, U+4E09, U+4E20).
    static const QString ideographs = QString::fromUtf8("\u4e0a\u4e0d\u4e09\u4e20");
    for (const QChar c : ideographs) {
        if (!codec->canEncode(c))
            continue;
        const QByteArray encoded = codec->fromUnicode(QString(2, c));
        if (encoded.contains('\n') || encoded.contains('\r') || encoded.contains(' ') || encoded.contains('\t'))
            return false;
    }
    return true;
}
