#include "io/appendscan.h"

#include "io/htmltokenizer.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace {

// Qt's reader gives up deeper than this; a deeper file is no document to it.
constexpr int maxJsonNesting = 1024;

bool isJsonBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

int utf8Length(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    return c.isSurrogate() ? 2 : 3; // a pair makes 4
}

QString quoted(QChar c)
{
    return QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
}

} // namespace

void JsonTextCheck::fail(const QString &reason)
{
    if (!failed()) {
        m_error = reason;
        m_errorOffset = m_offset;
    }
    m_state = State::Done;
}

void JsonTextCheck::feed(QStringView text)
{
    for (const QChar c : text) {
        if (failed())
            return;
        // A file whose lines end with record separators has them where
        // the others have line feeds.
        if (m_firstLineEnd.isNull() && isLineEnd(c))
            m_firstLineEnd = c;
        const bool inValue = m_state == State::String || m_state == State::Escape || m_state == State::Hex;
        take(c);
        m_offset += utf8Length(c);
        ++m_characters;
        if (inValue || !isBlank(c))
            m_lastEnd = m_characters;
    }
}

bool JsonTextCheck::isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x1E);
}

bool JsonTextCheck::isBlank(QChar c) const
{
    return isJsonBlank(c) || (c == QChar(0x1E) && m_firstLineEnd == c);
}

void JsonTextCheck::finish()
{
    if (failed())
        return;
    if (m_state == State::Number) {
        if (!numberEnds())
            return;
        endValue();
    }
    if (m_state == State::Literal) {
        fail(QStringLiteral("illegal value"));
    } else if (m_state == State::String || m_state == State::Escape || m_state == State::Hex) {
        fail(QStringLiteral("unterminated string"));
    } else if (!m_open.isEmpty()) {
        fail(m_open.last() == '[' ? QStringLiteral("unterminated array") : QStringLiteral("unterminated object"));
    } else if (m_first.isNull()) {
        fail(QStringLiteral("illegal value"));
    }
}

bool JsonTextCheck::numberEnds() const
{
    return m_number == Number::Zero || m_number == Number::Integer || m_number == Number::Fraction
           || m_number == Number::ExponentDigits;
}

void JsonTextCheck::endValue()
{
    m_state = m_open.isEmpty() ? State::Done : State::AfterValue;
}

void JsonTextCheck::close()
{
    m_open.removeLast();
    if (m_open.isEmpty()) {
        m_closeAt = m_characters;
        m_lastValueEnd = m_lastEnd;
    }
    endValue();
}

void JsonTextCheck::take(QChar c)
{
    const ushort u = c.unicode();
    switch (m_state) {
    case State::String:
        if (u == '"') {
            if (m_key) {
                m_key = false;
                m_state = State::Colon;
            } else {
                endValue();
            }
        } else if (u == '\\') {
            m_state = State::Escape;
        } else if (u < 0x20) {
            fail(QStringLiteral("illegal value"));
        }
        return;
    case State::Escape:
        if (u == 'u') {
            m_hexDigits = 0;
            m_state = State::Hex;
        } else if (QByteArray("\"\\/bfnrt").contains(char(u < 0x80 ? u : 0))) {
            m_state = State::String;
        } else {
            fail(QStringLiteral("illegal escape sequence"));
        }
        return;
    case State::Hex:
        if (!isxdigit(u < 0x80 ? u : 0))
            fail(QStringLiteral("illegal escape sequence"));
        else if (++m_hexDigits == 4)
            m_state = State::String;
        return;
    case State::Literal:
        if (c != m_literal.at(m_literalAt))
            fail(QStringLiteral("illegal value"));
        else if (++m_literalAt == m_literal.size())
            endValue();
        return;
    case State::Number: {
        const bool digit = u >= '0' && u <= '9';
        switch (m_number) {
        case Number::Minus:
            if (!digit)
                return fail(QStringLiteral("illegal number"));
            m_number = u == '0' ? Number::Zero : Number::Integer;
            return;
        case Number::Zero:
        case Number::Integer:
            if (digit && m_number == Number::Integer)
                return;
            if (u == '.') {
                m_number = Number::Point;
                return;
            }
            if (u == 'e' || u == 'E') {
                m_number = Number::Exponent;
                return;
            }
            if (digit)
                return fail(QStringLiteral("illegal number"));
            break;
        case Number::Point:
            if (!digit)
                return fail(QStringLiteral("illegal number"));
            m_number = Number::Fraction;
            return;
        case Number::Fraction:
            if (digit)
                return;
            if (u == 'e' || u == 'E') {
                m_number = Number::Exponent;
                return;
            }
            break;
        case Number::Exponent:
            if (u == '+' || u == '-') {
                m_number = Number::ExponentSign;
                return;
            }
            Q_FALLTHROUGH();
        case Number::ExponentSign:
            if (!digit)
                return fail(QStringLiteral("illegal number"));
            m_number = Number::ExponentDigits;
            return;
        case Number::ExponentDigits:
            if (digit)
                return;
            break;
        }
        // The number ended at c, which comes after it.
        endValue();
        return take(c);
    }
    default:
        break;
    }
    if (isBlank(c))
        return;
    if (m_first.isNull())
        m_first = c;
    switch (m_state) {
    case State::Done:
        return fail(QStringLiteral("garbage at the end of the document"));
    case State::Colon:
        if (u != ':')
            return fail(QStringLiteral("missing name separator"));
        m_state = State::Value;
        return;
    case State::FirstKey:
        if (u == '}')
            return close();
        Q_FALLTHROUGH();
    case State::Key:
        if (u != '"')
            return fail(QStringLiteral("missing string"));
        m_key = true;
        m_state = State::String;
        return;
    case State::AfterValue:
        if (u == ',') {
            m_state = m_open.last() == '[' ? State::Value : State::Key;
            return;
        }
        if ((u == ']' && m_open.last() == '[') || (u == '}' && m_open.last() == '{'))
            return close();
        return fail(QStringLiteral("missing value separator"));
    case State::FirstValue:
        if (u == ']' && !m_open.isEmpty())
            return close();
        Q_FALLTHROUGH();
    case State::Value:
        break;
    default:
        return;
    }
    // A value starts.
    if (u == '[' || u == '{') {
        if (m_open.size() >= maxJsonNesting)
            return fail(QStringLiteral("too deeply nested document"));
        m_open.append(char(u));
        m_state = u == '[' ? State::FirstValue : State::FirstKey;
    } else if (u == '"') {
        m_state = State::String;
    } else if (u == '-' || (u >= '0' && u <= '9')) {
        m_state = State::Number;
        m_number = Number::Minus;
        if (u != '-')
            m_number = u == '0' ? Number::Zero : Number::Integer;
    } else if (u == 't' || u == 'f' || u == 'n') {
        m_literal = u == 't' ? QStringLiteral("true") : u == 'f' ? QStringLiteral("false") : QStringLiteral("null");
        m_literalAt = 1;
        m_state = State::Literal;
    } else {
        fail(QStringLiteral("illegal value %1").arg(quoted(c)));
    }
}

void DelimitedQuoteCheck::feed(QStringView text)
{
    const int width = qMax(1, m_delimiter.size());
    for (const QChar c : text) {
        if (m_quoted) {
            if (m_quotePending) {
                m_quotePending = false;
                if (c == QLatin1Char('"'))
                    continue; // a doubled quote
                m_quoted = false;
            } else {
                if (c == QLatin1Char('"'))
                    m_quotePending = true;
                continue;
            }
        }
        m_recent.append(c);
        if (m_recent.size() > width)
            m_recent.remove(0, m_recent.size() - width);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x1E)
            || (!m_delimiter.isEmpty() && m_recent == m_delimiter)) {
            m_fieldStart = true;
        } else if (m_fieldStart && c == QLatin1Char('"')) {
            m_quoted = true;
            m_fieldStart = false;
        } else {
            m_fieldStart = false;
        }
    }
}

void DelimitedHeaderScan::feed(QStringView text)
{
    for (const QChar c : text) {
        if (m_found)
            return;
        if (m_quoted) {
            if (m_quotePending) {
                m_quotePending = false;
                if (c == QLatin1Char('"')) {
                    m_field += c; // a doubled quote
                    continue;
                }
                m_quoted = false;
            } else {
                if (c == QLatin1Char('"'))
                    m_quotePending = true;
                else
                    m_field += c;
                continue;
            }
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x1E)) {
            endRecord();
            continue;
        }
        if (m_fieldStart && c == QLatin1Char('"')) {
            m_quoted = true;
            m_fieldStart = false;
            m_recent.clear();
            continue;
        }
        m_field += c;
        m_fieldStart = false;
        // A delimiter of several characters is made of ones outside quotes.
        m_recent += c;
        if (m_recent.size() > m_delimiter.size())
            m_recent.remove(0, m_recent.size() - m_delimiter.size());
        if (!m_delimiter.isEmpty() && m_recent == m_delimiter) {
            m_field.chop(m_delimiter.size());
            m_fields.append(m_field);
            m_field.clear();
            m_recent.clear();
            m_fieldStart = true;
        }
    }
}

void DelimitedHeaderScan::finish()
{
    if (!m_found)
        endRecord();
}

// A record of empty values is a blank line to a reader, not the header.
void DelimitedHeaderScan::endRecord()
{
    m_fields.append(m_field);
    m_field.clear();
    m_recent.clear();
    m_fieldStart = true;
    m_quoted = m_quotePending = false;
    m_found = std::any_of(m_fields.cbegin(), m_fields.cend(), [](const QString &field) { return !field.isEmpty(); });
    if (!m_found)
        m_fields.clear();
}

void LineEndScan::feed(QStringView text)
{
    for (const QChar c : text) {
        if (m_ending != LineEnding::Automatic)
            return;
        if (m_afterCr) {
            m_ending = c == QLatin1Char('\n') ? LineEnding::Windows : LineEnding::OldMac;
        } else if (c == QLatin1Char('\n')) {
            m_ending = LineEnding::Unix;
        } else if (c == QChar(0x1E)) {
            m_ending = LineEnding::RecordSeparator;
        }
        m_afterCr = c == QLatin1Char('\r');
    }
}

void LineEndScan::finish()
{
    if (m_afterCr && m_ending == LineEnding::Automatic)
        m_ending = LineEnding::OldMac;
}

void XmlEndScan::feed(QStringView text)
{
    for (const QChar c : text) {
        if ((c == QLatin1Char('\n') && !m_afterCr) || c == QLatin1Char('\r'))
            ++m_lines;
        m_afterCr = c == QLatin1Char('\r');
        switch (m_state) {
        case State::Between:
            if (c == QLatin1Char('<')) {
                m_state = State::Open;
                m_openLines = m_lines;
            }
            break;
        case State::Open:
            m_state = c == QLatin1Char('!') ? State::Bang : c == QLatin1Char('?') ? State::Instruction : State::Other;
            m_question = false;
            break;
        case State::Bang:
        case State::BangDash:
            m_state = c != QLatin1Char('-') ? State::Other : m_state == State::Bang ? State::BangDash : State::Comment;
            m_dashes = 0;
            break;
        case State::Comment:
            if (c == QLatin1Char('>') && m_dashes >= 2)
                m_state = State::Between;
            m_dashes = c == QLatin1Char('-') ? m_dashes + 1 : 0;
            break;
        case State::Instruction:
            if (c == QLatin1Char('>') && m_question)
                m_state = State::Between;
            m_question = c == QLatin1Char('?');
            break;
        case State::Other:
            // Markup no document may hold here: the reader tells what it is.
            if (c == QLatin1Char('>'))
                m_state = State::Between;
            break;
        }
    }
}

QString XmlEndScan::openMarkup() const
{
    switch (m_state) {
    case State::Between:
        return QString();
    case State::Bang:
    case State::BangDash:
    case State::Comment:
        return QStringLiteral("a comment");
    case State::Instruction:
        return QStringLiteral("a processing instruction");
    default:
        return QStringLiteral("a tag");
    }
}

void LineScan::feed(QStringView text)
{
    for (const QChar c : text) {
        ++m_offset;
        const bool cr = c == QLatin1Char('\r');
        if (c == QLatin1Char('\n') && m_afterCr) {
            m_afterCr = false;
            m_nextStart = m_offset;
            continue;
        }
        m_afterCr = cr;
        if (cr || c == QLatin1Char('\n') || c == QChar(0x1E)) {
            line(m_line);
            m_line.clear();
            m_lineStart = m_nextStart = m_offset;
        } else {
            if (m_line.isEmpty())
                m_lineStart = m_nextStart;
            m_line.append(c);
        }
    }
}

void LineScan::finish()
{
    if (!m_line.isEmpty())
        line(m_line);
    m_line.clear();
}

QString YamlEndCheck::openRecord() const
{
    if (m_quote != 0 && !m_quotePending)
        return QStringLiteral("a quoted value that is not closed");
    if (!m_flows.isEmpty()) {
        return m_flows.first() == '{' ? QStringLiteral("a flow mapping ('{') that is not closed")
                                      : QStringLiteral("a flow sequence ('[') that is not closed");
    }
    return QString();
}

// The lines of a literal or folded scalar are its own text, whatever they
// hold: those indented past the line that began it, and blank ones.
bool YamlEndCheck::blockScalarHolds(const QString &text, int indent)
{
    if (m_blockIndent < 0)
        return false;
    if (indent == text.size() || indent > m_blockIndent)
        return true;
    m_blockIndent = -1;
    return false;
}

void YamlEndCheck::line(const QString &text)
{
    int indent = 0;
    while (indent < text.size() && text.at(indent) == QLatin1Char(' '))
        ++indent;
    if (m_quote == 0 && m_flows.isEmpty() && blockScalarHolds(text, indent))
        return;
    // Where a scalar may begin: after the indent, "- ", "? ", ": ", "[",
    // "{" and ","; a quote anywhere else is the scalar's own character, and
    // outside a flow collection so are brackets and commas.
    bool scalarStart = m_quote == 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (m_quote == '"') {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                m_quote = 0;
            continue;
        }
        if (m_quote == '\'') {
            if (m_quotePending) {
                m_quotePending = false;
                if (c == QLatin1Char('\''))
                    continue;
                m_quote = 0;
            } else {
                if (c == QLatin1Char('\''))
                    m_quotePending = true;
                continue;
            }
        }
        const bool afterBlank = i == 0 || text.at(i - 1) == QLatin1Char(' ') || text.at(i - 1) == QLatin1Char('\t');
        if (c == QLatin1Char('#') && afterBlank)
            return;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (scalarStart && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            m_quote = char(c.unicode());
            scalarStart = false;
            continue;
        }
        const bool inFlow = !m_flows.isEmpty();
        if (scalarStart && !inFlow && (c == QLatin1Char('|') || c == QLatin1Char('>'))) {
            static const QRegularExpression header(QStringLiteral("^[|>][-+0-9]*\\s*(#.*)?$"));
            if (header.match(text.midRef(i)).hasMatch()) {
                m_blockIndent = indent;
                return;
            }
        }
        const bool opens = (scalarStart || inFlow) && (c == QLatin1Char('[') || c == QLatin1Char('{'));
        if (opens) {
            m_flows.append(char(c.unicode()));
        } else if (inFlow && (c == QLatin1Char(']') || c == QLatin1Char('}'))) {
            m_flows.removeLast();
        }
        const bool indicator = c == QLatin1Char('-') || c == QLatin1Char('?') || c == QLatin1Char(':');
        const bool beforeBlank = i + 1 == text.size() || text.at(i + 1) == QLatin1Char(' ')
                                 || text.at(i + 1) == QLatin1Char('\t');
        scalarStart = (indicator && (beforeBlank || (inFlow && c == QLatin1Char(':')))) || opens
                      || (inFlow && c == QLatin1Char(','));
    }
    // A single quote as the line's last character may be doubled on the next.
    if (m_quote == '\'' && m_quotePending) {
        m_quotePending = false;
        m_quote = 0;
    }
}

namespace {

// The text of an HTML fragment as a reader shows it in a cell.
class CellText : public HtmlTokenSink
{
public:
    QString text;

    HtmlText startTag(const HtmlTag &tag) override
    {
        if (tag.name == QLatin1String("br"))
            text += QLatin1Char('\n');
        return htmlTextAfter(tag.name);
    }
    void endTag(const HtmlTag &tag) override
    {
        if (tag.name == QLatin1String("br"))
            text += QLatin1Char('\n');
    }
    void characters(QStringView characters) override
    {
        for (const QChar c : characters) {
            if (c.unicode() != 0)
                text += c;
        }
    }
};

} // namespace

QString htmlCellText(const QString &html)
{
    // Line ends as HTML reads them.
    QString normalized = html;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    HtmlTokenizer tokenizer;
    CellText cell;
    tokenizer.feed(normalized, cell);
    tokenizer.finish(cell);
    return cell.text;
}

namespace {

// What cmark-gfm's table scanners take for blanks inside a row.
bool isRowSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// A pipe and the blanks after it, where a cell ends.
int cellEnd(QStringView line, int at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('|'))
        return 0;
    int end = at + 1;
    while (end < line.size() && isRowSpace(line.at(end)))
        ++end;
    return end - at;
}

} // namespace

QStringList markdownRowCells(QStringView line)
{
    QStringList cells;
    int at = cellEnd(line, 0);
    while (at < line.size()) {
        QString cell;
        int end = at;
        while (end < line.size() && line.at(end) != QLatin1Char('|')) {
            // A pipe after a backslash is the cell's, without the backslash.
            const bool escapedPipe = line.at(end) == QLatin1Char('\\') && end + 1 < line.size()
                                     && line.at(end + 1) == QLatin1Char('|');
            end += escapedPipe ? 1 : 0;
            cell += line.at(end++);
        }
        cells.append(cell.trimmed());
        at = end + cellEnd(line, end);
    }
    return cells;
}

bool isMarkdownDelimiterRow(QStringView line, int *cells)
{
    int count = 0;
    int at = line.startsWith(QLatin1Char('|')) ? 1 : 0;
    const auto skipSpaces = [&] {
        while (at < line.size() && isRowSpace(line.at(at)))
            ++at;
    };
    for (;;) {
        // Each cell: hyphens, a colon at either end for the alignment.
        skipSpaces();
        if (at < line.size() && line.at(at) == QLatin1Char(':'))
            ++at;
        if (at >= line.size() || line.at(at) != QLatin1Char('-'))
            return false;
        while (at < line.size() && line.at(at) == QLatin1Char('-'))
            ++at;
        if (at < line.size() && line.at(at) == QLatin1Char(':'))
            ++at;
        skipSpaces();
        ++count;
        if (at >= line.size())
            break;
        if (line.at(at) != QLatin1Char('|'))
            return false;
        ++at;
        skipSpaces();
        if (at >= line.size())
            break;
    }
    if (cells)
        *cells = count;
    return true;
}
