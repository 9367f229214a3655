/*
 * Parses JSON text by recursive descent straight into a JsonValue, working on UTF-16 characters.
 * One cursor, m_at, is shared by all steps: parseValue looks at the next character and passes
 * control to the method for that kind, which starts on the first character of its value and, on
 * success, leaves the cursor just behind the last. A failing step returns false up through its
 * callers without moving the cursor back, and parseDocument turns the cursor's position into the
 * error offset.
 */
#include "io/jsonvalue.h"

#include "io/hexdigit.h"
#include "io/readmemorycheck.h"

namespace {

// Deeper nesting is refused, as Qt's parser does, so that no document can
// exhaust the stack of the recursive steps that follow.
constexpr int MaxNesting = 1024;

// Keeps pointers into the text it is given, so that string must outlive the parser and stay
// unchanged. The strings put into the JsonValue are copies.
class JsonTextParser
{
public:
    explicit JsonTextParser(const QString &text)
        : m_begin(text.constData()), m_at(m_begin), m_end(m_begin + text.size())
    {
    }

    bool parseDocument(JsonValue &value, QJsonParseError &error)
    {
        // A leading byte order mark is skipped but still counts in the offset, which is measured
        // from m_begin.
        if (m_at < m_end && m_at->unicode() == 0xFEFF)
            ++m_at;
        skipSpace();
        // A scalar at the top, or a text of nothing but white space, is refused here as
        // IllegalValue.
        const bool container = m_at < m_end && (*m_at == QLatin1Char('{') || *m_at == QLatin1Char('['));
        if (!container)
            fail(QJsonParseError::IllegalValue);
        else if (parseValue(value, 0)) {
            // Trailing white space is fine, anything else is not: "[1] x" fails with offset 4, the
            // position of the x.
            skipSpace();
            if (m_at != m_end)
                fail(QJsonParseError::GarbageAtEnd);
        }
        error.error = m_error;
        error.offset = m_error == QJsonParseError::NoError ? 0 : int(m_at - m_begin);
        return m_error == QJsonParseError::NoError;
    }

private:
    bool fail(QJsonParseError::ParseError error)
    {
        // The first error wins. Returning false lets callers fail and leave in one statement.
        if (m_error == QJsonParseError::NoError)
            m_error = error;
        return false;
    }

    void skipSpace()
    {
        while (m_at < m_end) {
            const ushort c = m_at->unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // Skips white space even when c is not found, so after a miss the cursor stands on the next
    // significant character, and an error raised then points there.
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_end && *m_at == QLatin1Char(c)) {
            ++m_at;
            return true;
        }
        return false;
    }

    // nesting is the number of containers around this value; an array or object passes on its own
    // level, one higher.
    bool parseValue(JsonValue &value, int nesting)
    {
        m_memory.check(m_at - m_begin);
        skipSpace();
        if (m_at >= m_end)
            return fail(QJsonParseError::IllegalValue);
        switch (m_at->unicode()) {
        case '{':
            return parseObject(value, nesting + 1);
        case '[':
            return parseArray(value, nesting + 1);
        case '"':
            value.type = JsonValue::String;
            return parseString(value.text);
        case 't':
            return parseWord(value, "true", JsonValue::Bool);
        case 'f':
            return parseWord(value, "false", JsonValue::Bool);
        case 'n':
            return parseWord(value, "null", JsonValue::Null);
        default:
            // Any other character ends up here too, so a stray letter is reported as
            // IllegalNumber.
            return parseNumber(value);
        }
    }

    bool parseWord(JsonValue &value, const char *word, JsonValue::Type type)
    {
        const QLatin1String expected(word);
        // The length is checked first so that the view can't reach past the end. What follows the
        // word is left to the caller: in "[truex]" the x fails as UnterminatedArray.
        if (m_end - m_at < expected.size()
            || QStringView(m_at, expected.size()) != expected)
            return fail(QJsonParseError::IllegalValue);
        m_at += expected.size();
        value.type = type;
        value.text = type == JsonValue::Null ? QStringLiteral("null") : QString(expected);
        return true;
    }

    bool digitAt(const QChar *at) const
    {
        return at < m_end && at->unicode() >= '0' && at->unicode() <= '9';
    }

    // Checks the form of the number without converting it, so no size overflows and no digit is
    // lost. "-", "1." and "1e" fail for want of a digit.
    bool parseNumber(JsonValue &value)
    {
        const QChar *start = m_at;
        if (m_at < m_end && *m_at == QLatin1Char('-'))
            ++m_at;
        if (!digitAt(m_at))
            return fail(QJsonParseError::IllegalNumber);
        // A leading zero stands alone: in "[01]" the number is 0, and the array then fails at the
        // 1, offset 2.
        if (*m_at == QLatin1Char('0')) {
            ++m_at;
        } else {
            while (digitAt(m_at))
                ++m_at;
        }
        if (m_at < m_end && *m_at == QLatin1Char('.')) {
            ++m_at;
            if (!digitAt(m_at))
                return fail(QJsonParseError::IllegalNumber);
            while (digitAt(m_at))
                ++m_at;
        }
        if (m_at < m_end && (*m_at == QLatin1Char('e') || *m_at == QLatin1Char('E'))) {
            ++m_at;
            if (m_at < m_end && (*m_at == QLatin1Char('+') || *m_at == QLatin1Char('-')))
                ++m_at;
            if (!digitAt(m_at))
                return fail(QJsonParseError::IllegalNumber);
            while (digitAt(m_at))
                ++m_at;
        }
        value.type = JsonValue::Number;
        value.text = QString(start, int(m_at - start));
        return true;
    }

    bool parseString(QString &text)
    {
        ++m_at; // the opening quote
        const QChar *start = m_at;
        // The run up to the first quote or backslash is copied in one piece; the loop after it has
        // work to do only if a backslash was found.
        while (m_at < m_end && *m_at != QLatin1Char('"') && *m_at != QLatin1Char('\\'))
            ++m_at;
        if (m_at >= m_end)
            return fail(QJsonParseError::UnterminatedString);
        text = QString(start, int(m_at - start));
        while (*m_at != QLatin1Char('"')) {
            if (*m_at == QLatin1Char('\\')) {
                if (!parseEscape(text))
                    return false;
            } else {
                text += *m_at++;
            }
            // Both branches move the cursor, so the end is checked again before the loop condition
            // reads the next character.
            if (m_at >= m_end)
                return fail(QJsonParseError::UnterminatedString);
        }
        ++m_at; // the closing quote
        return true;
    }

    bool parseEscape(QString &text)
    {
        ++m_at; // the backslash
        if (m_at >= m_end)
            return fail(QJsonParseError::UnterminatedString);
        const ushort c = (m_at++)->unicode();
        switch (c) {
        case '"': text += QLatin1Char('"'); return true;
        case '\\': text += QLatin1Char('\\'); return true;
        case '/': text += QLatin1Char('/'); return true;
        case 'b': text += QLatin1Char('\b'); return true;
        case 'f': text += QLatin1Char('\f'); return true;
        case 'n': text += QLatin1Char('\n'); return true;
        case 'r': text += QLatin1Char('\r'); return true;
        case 't': text += QLatin1Char('\t'); return true;
        case 'u': {
            // All four digits must lie within the text before any is read.
            if (m_end - m_at < 4)
                return fail(QJsonParseError::IllegalEscapeSequence);
            ushort code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigitValue(m_at[i]);
                if (digit < 0)
                    return fail(QJsonParseError::IllegalEscapeSequence);
                code = ushort(code * 16 + digit);
            }
            m_at += 4;
            text += QChar(code);
            return true;
        }
        default:
            return fail(QJsonParseError::IllegalEscapeSequence);
        }
    }

    bool parseArray(JsonValue &value, int nesting)
    {
        // The outermost container has nesting 1, so 1024 levels pass and the next one is refused
        // before its bracket is taken.
        if (nesting > MaxNesting)
            return fail(QJsonParseError::DeepNesting);
        ++m_at;
        value.type = JsonValue::Array;
        // The empty array has to be handled before the loop, which demands a value each time
        // round. For the same reason "[1,]" fails: after the comma, "]" is no value.
        if (take(']'))
            return true;
        do {
            value.children.emplace_back();
            // The element is parsed in place. The reference stays valid because deeper calls add
            // to the element's own children, not to this vector.
            if (!parseValue(value.children.back(), nesting))
                return false;
        } while (take(','));
        if (!take(']'))
            return fail(QJsonParseError::UnterminatedArray);
        return true;
    }

    bool parseObject(JsonValue &value, int nesting)
    {
        if (nesting > MaxNesting)
            return fail(QJsonParseError::DeepNesting);
        ++m_at;
        value.type = JsonValue::Object;
        if (take('}'))
            return true;
        do {
            skipSpace();
            // Also reached after a comma, so {"a":1,} fails at the closing brace.
            if (m_at >= m_end || *m_at != QLatin1Char('"'))
                return fail(QJsonParseError::IllegalValue);
            QString key;
            if (!parseString(key))
                return false;
            if (!take(':'))
                return fail(QJsonParseError::MissingNameSeparator);
            // Keys and children grow together, so keys.at(i) names children.at(i). Repeated keys
            // are all kept here; memberOrder picks among them later.
            value.keys.append(key);
            value.children.emplace_back();
            if (!parseValue(value.children.back(), nesting))
                return false;
        } while (take(','));
        if (!take('}'))
            return fail(QJsonParseError::UnterminatedObject);
        return true;
    }

    // The order of declaration matters: m_at and m_end are initialised from m_begin.
    const QChar *m_begin;
    const QChar *m_at;
    const QChar *m_end;
    QJsonParseError::ParseError m_error = QJsonParseError::NoError;
    // The tree of a large document grows to many times its text.
    ReadMemoryCheck m_memory{ReadMemoryCheck::defaultStep, false};
};

} // namespace

bool parseJsonDocument(const QString &text, JsonValue &value, QJsonParseError &error)
{
    // Arrays and objects append to what the value holds, so remains of an earlier parse must go
    // first. After a failure the value may be partly filled.
    value = JsonValue();
    return JsonTextParser(text).parseDocument(value, error);
}
