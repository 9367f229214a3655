#include "io/jsonsyntaxerror.h"

namespace {

constexpr int MaxNesting = 1024;

// Walks the text by the rules of Qt's parser, its quirks included: which
// error it reports, and where its scan stands when it stops.
class JsonSyntaxScanner
{
public:
    explicit JsonSyntaxScanner(const QByteArray &utf8) : m_text(utf8.constData()), m_end(utf8.size()) {}

    QJsonParseError scan()
    {
        if (m_end > 3 && m_text[0] == '\xef' && m_text[1] == '\xbb' && m_text[2] == '\xbf')
            m_at = 3;
        const char token = nextToken();
        bool parsed = false;
        if (token == '[')
            parsed = scanArray();
        else if (token == '{')
            parsed = scanObject();
        else
            fail(QJsonParseError::IllegalValue);
        if (parsed && skipSpace())
            parsed = fail(QJsonParseError::GarbageAtEnd);
        QJsonParseError error;
        error.error = parsed ? QJsonParseError::NoError : m_error;
        error.offset = parsed ? 0 : m_at;
        return error;
    }

private:
    bool fail(QJsonParseError::ParseError error)
    {
        m_error = error;
        return false;
    }

    // True when something follows the white space.
    bool skipSpace()
    {
        while (m_at < m_end) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_at;
        }
        return m_at < m_end;
    }

    // The next structural character, taken; 0 (and still taken) for anything else.
    char nextToken()
    {
        if (!skipSpace())
            return 0;
        const char c = m_text[m_at++];
        switch (c) {
        case '[': case '{': case ':': case ',': case ']': case '}': case '"':
            return c;
        default:
            return 0;
        }
    }

    bool scanObject()
    {
        if (++m_nesting > MaxNesting)
            return fail(QJsonParseError::DeepNesting);
        char token = nextToken();
        while (token == '"') {
            if (!scanMember())
                return false;
            token = nextToken();
            if (token != ',')
                break;
            token = nextToken();
            if (token == '}')
                return fail(QJsonParseError::MissingObject);
        }
        if (token != '}')
            return fail(QJsonParseError::UnterminatedObject);
        --m_nesting;
        return true;
    }

    bool scanMember()
    {
        if (!scanString())
            return false;
        if (nextToken() != ':')
            return fail(QJsonParseError::MissingNameSeparator);
        if (!skipSpace())
            return fail(QJsonParseError::UnterminatedObject);
        return scanValue();
    }

    bool scanArray()
    {
        if (++m_nesting > MaxNesting)
            return fail(QJsonParseError::DeepNesting);
        if (!skipSpace())
            return fail(QJsonParseError::UnterminatedArray);
        if (m_text[m_at] == ']') {
            ++m_at;
        } else {
            for (;;) {
                if (!skipSpace())
                    return fail(QJsonParseError::UnterminatedArray);
                if (!scanValue())
                    return false;
                const char token = nextToken();
                if (token == ']')
                    break;
                if (token != ',')
                    return fail(skipSpace() ? QJsonParseError::MissingValueSeparator
                                            : QJsonParseError::UnterminatedArray);
            }
        }
        --m_nesting;
        return true;
    }

    // Starts on a character that is not white space.
    bool scanValue()
    {
        switch (m_text[m_at++]) {
        case 'n':
            return scanWordRest("ull");
        case 't':
            return scanWordRest("rue");
        case 'f':
            return scanWordRest("alse");
        case '"':
            return scanString();
        case '[':
            return scanArray();
        case '{':
            return scanObject();
        case ',':
            return fail(QJsonParseError::IllegalValue);
        case ']':
        case '}':
            return fail(QJsonParseError::MissingObject);
        default:
            --m_at;
            return scanNumber();
        }
    }

    // Qt's parser wants one character more than the word before it looks,
    // and stops just after the first one that differs.
    bool scanWordRest(const char *rest)
    {
        if (m_end - m_at < int(qstrlen(rest)) + 1)
            return fail(QJsonParseError::IllegalValue);
        for (; *rest; ++rest) {
            if (m_text[m_at++] != *rest)
                return fail(QJsonParseError::IllegalValue);
        }
        return true;
    }

    void skipDigits()
    {
        while (m_at < m_end && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
    }

    // Takes what looks like a number, then lets Qt's own conversions judge it
    // as the parser does (they refuse an empty text, "-", "1e", an underflow).
    bool scanNumber()
    {
        const int start = m_at;
        if (m_at < m_end && m_text[m_at] == '-')
            ++m_at;
        if (m_at < m_end && m_text[m_at] == '0')
            ++m_at;
        else
            skipDigits();
        if (m_at < m_end && m_text[m_at] == '.') {
            ++m_at;
            skipDigits();
        }
        if (m_at < m_end && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_end && (m_text[m_at] == '-' || m_text[m_at] == '+'))
                ++m_at;
            skipDigits();
        }
        if (m_at >= m_end)
            return fail(QJsonParseError::TerminationByNumber);
        const QByteArray number = QByteArray::fromRawData(m_text + start, m_at - start);
        bool valid = false;
        number.toLongLong(&valid);
        if (!valid)
            number.toDouble(&valid);
        return valid || fail(QJsonParseError::IllegalNumber);
    }

    // Starts after the opening quote. Like Qt's parser, a first pass runs to
    // the closing quote or the first backslash, and only a string with a
    // backslash is scanned again for its escapes. Either pass must stop
    // before the last byte of the text: one that runs to the end leaves the
    // scan one byte past it.
    bool scanString()
    {
        const int start = m_at;
        while (m_at < m_end && m_text[m_at] != '"' && m_text[m_at] != '\\') {
            if (!scanCharacter())
                return false;
        }
        const bool escapes = m_at < m_end && m_text[m_at] == '\\';
        if (++m_at >= m_end)
            return fail(QJsonParseError::UnterminatedString);
        if (!escapes)
            return true;
        m_at = start;
        while (m_at < m_end && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\' ? !scanEscape() : !scanCharacter())
                return false;
        }
        if (++m_at >= m_end)
            return fail(QJsonParseError::UnterminatedString);
        return true;
    }

    // Any escaped character but "u" stands for itself, as in Qt's parser.
    bool scanEscape()
    {
        ++m_at;
        if (m_at >= m_end)
            return fail(QJsonParseError::IllegalEscapeSequence);
        if (m_text[m_at++] != 'u')
            return true;
        if (m_at > m_end - 4)
            return fail(QJsonParseError::IllegalEscapeSequence);
        for (int i = 0; i < 4; ++i, ++m_at) {
            const char c = m_text[m_at];
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex)
                return fail(QJsonParseError::IllegalEscapeSequence);
        }
        return true;
    }

    // One well-formed UTF-8 character: no overlong form, no surrogate,
    // nothing above U+10FFFF.
    bool scanCharacter()
    {
        const uchar lead = uchar(m_text[m_at]);
        int length = 1;
        uint code = lead;
        uint smallest = 0;
        if (lead >= 0x80) {
            if (lead < 0xc2 || lead > 0xf4)
                return fail(QJsonParseError::IllegalUTF8String);
            length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            code = lead & (0x7f >> length);
            if (m_end - m_at < length)
                return fail(QJsonParseError::IllegalUTF8String);
            for (int i = 1; i < length; ++i) {
                const uchar next = uchar(m_text[m_at + i]);
                if ((next & 0xc0) != 0x80)
                    return fail(QJsonParseError::IllegalUTF8String);
                code = (code << 6) | (next & 0x3f);
            }
            if (code < smallest || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
                return fail(QJsonParseError::IllegalUTF8String);
        }
        m_at += length;
        return true;
    }

    const char *m_text;
    const int m_end;
    int m_at = 0;
    int m_nesting = 0;
    QJsonParseError::ParseError m_error = QJsonParseError::NoError;
};

} // namespace

QJsonParseError findJsonSyntaxError(const QByteArray &utf8)
{
    return JsonSyntaxScanner(utf8).scan();
}
