/*
 * Checks and scans text that arrives in pieces, and reads single HTML cells and Markdown table
 * rows. Each scanner is fed the text in order through feed() and keeps its place in members, so
 * that a piece may end inside a string, a quoted value or a pair of carriage return and line feed.
 * Where a scanner has a finish(), it is called after the last piece, to settle what only a
 * following character would have told. JsonTextCheck, DelimitedQuoteCheck and XmlEndScan follow
 * the grammar by states; LineScan and VCardEndCheck join the pieces into lines first and pass
 * these to line(). The free functions at the end need their whole text at once.
 */
#include "io/appendscan.h"

#include "core/memoryceiling.h"
#include "io/htmltokenizer.h"
#include "io/vcardproperties.h"

#include <QtCore/QtAlgorithms>
#include <QtCore/QRegularExpression>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstring>
#include <limits>

namespace {

// Qt's reader gives up deeper than this; a deeper file is no document to it.
constexpr int maxJsonNesting = 1024;

bool isJsonBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The bytes of the text in UTF-8, a pair of surrogates four.
qint64 utf8Size(QStringView text)
{
    // Starts from one byte a unit and adds what wider ones need: U+00E9 gets one more (2 bytes),
    // U+20AC two more (3). A surrogate gets two more and one back, so each half counts 2 and the
    // pair 4.
    const QChar *at = text.data();
    const QChar *const end = at + text.size();
    qint64 bytes = text.size();
    while (at < end) {
        // Mostly ASCII: four characters at a time.
        if (end - at >= 4) {
            quint64 units;
            std::memcpy(&units, at, 8);
            // The mask looks at bits 7 to 15 of each of the four units, so no bit set means four
            // characters of one byte each, which the starting count already holds.
            if (!(units & 0xFF80FF80FF80FF80ULL)) {
                at += 4;
                continue;
            }
        }
        const ushort u = at++->unicode();
        bytes += (u >= 0x80) + (u >= 0x800) - (u >= 0xD800 && u < 0xE000);
    }
    return bytes;
}

// The next line end ('\n', '\r' or the record separator 0x1E) from at on,
// or end; eight characters at a time.
const QChar *nextLineEnd(const QChar *at, const QChar *end)
{
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16('\n');
    const __m128i carriageReturn = _mm_set1_epi16('\r');
    const __m128i recordSeparator = _mm_set1_epi16(0x1E);
    while (end - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, lineFeed),
                                                       _mm_cmpeq_epi16(units, carriageReturn)),
                                          _mm_cmpeq_epi16(units, recordSeparator));
        // The mask has two bits for each 16-bit unit, hence the halving: a match in unit 3 sets
        // bits 6 and 7, and 6 / 2 gives 3.
        const int mask = _mm_movemask_epi8(ends);
        if (mask != 0)
            return at + qCountTrailingZeroBits(uint(mask)) / 2;
        at += 8;
    }
#endif
    // Takes the fewer than eight characters that the wide loop leaves, or the whole text where
    // there is no SSE2.
    for (; at < end; ++at) {
        const ushort u = at->unicode();
        if (u < 0x20 && (u == '\n' || u == '\r' || u == 0x1E))
            return at;
    }
    return end;
}

// An ASCII line to compare texts with, letter case aside: four characters
// at a time, each letter folded to lower case.
class AsciiLine
{
public:
    explicit AsciiLine(const char *line) : m_size(int(std::strlen(line)))
    {
        // The tables hold 16 characters, and matches() indexes them by m_size, so a line given
        // here must not be longer than that.
        for (int i = 0; i < m_size && i < 4 * words; ++i) {
            const quint64 c = uchar(line[i]);
            const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            const int shift = 16 * (i % 4);
            // Only letters get the folding bit. Were ':' (0x3A) folded too, the control character
            // 0x1A would pass for it, as 0x1A | 0x20 is 0x3A.
            m_fold[i / 4] |= quint64(letter ? 0x20 : 0) << shift;
            m_lower[i / 4] |= (c | (letter ? 0x20 : 0)) << shift;
            m_used[i / 4] |= quint64(0xFFFF) << shift;
        }
    }

    int size() const { return m_size; }
    bool matches(QStringView text) const
    {
        if (text.size() != m_size)
            return false;
        // Differences are gathered over all words and tested once at the end; the used mask keeps
        // unfilled places of the last word out of the result.
        quint64 differs = 0;
        for (int w = 0; w * 4 < m_size; ++w) {
            quint64 units = 0;
            if (m_size - 4 * w >= 4) {
                std::memcpy(&units, text.data() + 4 * w, 8);
            } else {
                // The last one to three characters are put together singly, since reading eight
                // bytes here would run past the end of the text.
                for (int i = 4 * w; i < m_size; ++i)
                    units |= quint64(text[i].unicode()) << (16 * (i % 4));
            }
            // No character beyond ASCII folds to an ASCII one.
            differs |= (((units | m_fold[w]) ^ m_lower[w]) | (units & 0xFF80FF80FF80FF80ULL)) & m_used[w];
        }
        return differs == 0;
    }

private:
    static constexpr int words = 4;
    int m_size;
    quint64 m_fold[words] = {};
    quint64 m_lower[words] = {};
    quint64 m_used[words] = {};
};

QString quoted(QChar c)
{
    return QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
}

} // namespace

// Appends with room that at least doubles, so that many small pieces don't each copy the whole
// text. With 90 characters in a capacity of 100, adding 20 needs 110 and reserves 200; adding 300
// needs 390 and reserves just that.
void appendGathered(QString &text, QStringView more)
{
    const qint64 needed = qint64(text.size()) + more.size();
    if (needed > text.capacity()) {
        const qint64 room = qMax(needed, 2 * qint64(text.capacity()));
        // Asked before reserve(), because the old buffer stands beside the new one while the text
        // is copied.
        MemoryCeiling::requireCopy(double(room) * sizeof(QChar));
        text.reserve(int(qMin<qint64>(room, std::numeric_limits<int>::max() / 2)));
    }
    text.append(more.data(), int(more.size()));
}

// The common case, room left, stays a plain append; a full buffer goes through the other overload,
// which asks for the memory and grows it.
void appendGathered(QString &text, QChar c)
{
    if (text.size() < text.capacity())
        text += c;
    else
        appendGathered(text, QStringView(&c, 1));
}

// Keeps the first error only. The offset counts the UTF-8 bytes before the refused character:
// m_offset has those of the earlier pieces, and the part of m_block already passed adds its own.
// This works because feed() raises m_characters only after take() has returned.
void JsonTextCheck::fail(const QString &reason)
{
    if (!failed()) {
        m_error = reason;
        // Where the text fed so far stands in its UTF-8.
        m_errorOffset = m_offset + utf8Size(m_block.left(int(m_characters - m_blockStart)));
    }
    m_state = State::Done;
}

void JsonTextCheck::feed(QStringView text)
{
    // fail() measures its offset within this piece, so the piece and the character count at its
    // start must be set before anything is read.
    m_block = text;
    m_blockStart = m_characters;
    const QChar *at = text.data();
    const QChar *const end = at + text.size();
    while (at < end) {
        if (failed())
            return;
        // Most of a document is the text of its strings and the blanks
        // between its values: taken a run at a time.
        if (m_state == State::String && takeStringRun(at, end))
            continue;
        // The states left out here must see blanks themselves: a blank ends a number, breaks a
        // literal or an escape, and is text in a string.
        if (m_state != State::String && m_state != State::Number && m_state != State::Literal
            && m_state != State::Escape && m_state != State::Hex && takeBlankRun(at, end))
            continue;
        const QChar c = *at++;
        // A file whose lines end with record separators has them where
        // the others have line feeds.
        if (m_firstLineEnd.isNull() && isLineEnd(c))
            m_firstLineEnd = c;
        // Asked before take(), which may change the state. m_lastEnd thus becomes the count of
        // characters up to and including the last one that is not a blank between values.
        const bool inValue = m_state == State::String || m_state == State::Escape || m_state == State::Hex;
        take(c);
        ++m_characters;
        if (inValue || !isBlank(c))
            m_lastEnd = m_characters;
    }
    // Added only once the piece is done, as fail() counts the current piece separately. The view
    // is dropped then, so an error from finish() stands at the end of all text fed.
    m_offset += utf8Size(text);
    m_block = QStringView();
    m_blockStart = m_characters;
}

// The characters of a string up to its end, an escape or a control
// character, which take() reads one by one; false when there are none.
bool JsonTextCheck::takeStringRun(const QChar *&at, const QChar *end)
{
    const QChar *start = at;
    for (; at < end; ++at) {
        const ushort u = at->unicode();
        if (u == '"' || u == '\\' || u < 0x20)
            break;
    }
    if (at == start)
        return false;
    // The run skips the per-character counting in feed(), so both counters are brought forward
    // here; blanks inside a string count as part of the value.
    m_characters += at - start;
    m_lastEnd = m_characters;
    return true;
}

// The blanks between values, which take() would pass one by one; false
// when there are none.
bool JsonTextCheck::takeBlankRun(const QChar *&at, const QChar *end)
{
    const QChar *start = at;
    // The first line end is not taken here but left to feed(), which records it in m_firstLineEnd.
    // A record separator is not taken either, since isBlank() decides whether it counts as a
    // blank.
    while (at < end && (at->unicode() == ' ' || at->unicode() == '\t'
                        || ((at->unicode() == '\n' || at->unicode() == '\r') && !m_firstLineEnd.isNull())))
        ++at;
    m_characters += at - start;
    return at != start;
}

bool JsonTextCheck::isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x1E);
}

// A record separator passes as a blank only in a text whose first line end was one; elsewhere it
// is refused like any other stray character.
bool JsonTextCheck::isBlank(QChar c) const
{
    return isJsonBlank(c) || (c == QChar(0x1E) && m_firstLineEnd == c);
}

// Settles what the end of the text leaves open. A number at top level has no character after it to
// end it, so its value is ended here before the other states are looked at.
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
        // Names the innermost open bracket: for [{"a":1 that is the object, not the array around
        // it.
        fail(m_open.last() == '[' ? QStringLiteral("unterminated array") : QStringLiteral("unterminated object"));
    } else if (m_first.isNull()) {
        // No character other than blanks was seen, so the text holds no value at all.
        fail(QStringLiteral("illegal value"));
    }
}

// True where a number may stop: after 0, 12, 1.5 or 1e3, but not after a lone minus, a point, an e
// or an exponent's sign.
bool JsonTextCheck::numberEnds() const
{
    return m_number == Number::Zero || m_number == Number::Integer || m_number == Number::Fraction
           || m_number == Number::ExponentDigits;
}

// With nothing open the document is complete and only blanks may follow; otherwise a comma or the
// closing bracket must come next.
void JsonTextCheck::endValue()
{
    m_state = m_open.isEmpty() ? State::Done : State::AfterValue;
}

// Callers have made sure that something is open and that the bracket fits it.
void JsonTextCheck::close()
{
    m_open.removeLast();
    if (m_open.isEmpty()) {
        // Runs inside take(), before the bracket itself is counted, so m_closeAt is the bracket's
        // own index. For [1, 2 ] it is 6, and m_lastValueEnd is 5, just past the 2. For [] both
        // are 1.
        m_closeAt = m_characters;
        m_lastValueEnd = m_lastEnd;
    }
    endValue();
}

// Works in two steps. The first switch handles states in which each character belongs to a value
// or ends it, blanks included. What gets past it stands between values: blanks are skipped there,
// and the second switch checks that the character is one the grammar allows next.
void JsonTextCheck::take(QChar c)
{
    const ushort u = c.unicode();
    switch (m_state) {
    case State::String:
        if (u == '"') {
            // A name and a string value are read in the same state; m_key alone tells that a colon
            // must follow instead of a comma or bracket.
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
    // Characters beyond ASCII are turned into 0 before the narrowing to char, or U+0162 would pass
    // for the 'b' of an escape.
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
    // Each escape needs exactly four hexadecimal digits. The halves of a surrogate pair are two
    // separate escapes here, and whether they fit together is not looked at.
    case State::Hex:
        if (!isxdigit(u < 0x80 ? u : 0))
            fail(QStringLiteral("illegal escape sequence"));
        else if (++m_hexDigits == 4)
            m_state = State::String;
        return;
    case State::Literal:
        // The first letter was matched by startValue(), so comparing starts at index 1. After the
        // last letter the value is over, and the x of [truex] is refused as a missing separator.
        if (c != m_literal.at(m_literalAt))
            fail(QStringLiteral("illegal value"));
        else if (++m_literalAt == m_literal.size())
            endValue();
        return;
    // m_number tells the piece read last. For -12.5e+3 it goes through Minus, Integer, Integer,
    // Point, Fraction, Exponent, ExponentSign and ExponentDigits.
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
            // Only Integer takes further digits. A leading zero may be followed by a point or an
            // exponent, so 0.5 passes and 01 fails.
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
        // The sign is optional, so a character that is no sign is judged like one after a sign: it
        // must be a digit.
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
        // The character is read again in the new state, so the comma of [1,2] both ends the 1 and
        // separates the values. It goes no deeper than one call, as endValue() has left the Number
        // state.
        return take(c);
    }
    default:
        break;
    }
    if (isBlank(c))
        return;
    // Set by the first character that is not a blank, even one refused right after; finish() takes
    // a null one as an empty document.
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
    // Only a freshly opened object may close in place of a name: {} passes, while after a comma
    // the state is Key and {"a":1,} fails for want of a string.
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
            // The innermost bracket decides what a comma leads to: another value in an array,
            // another name in an object.
            m_state = m_open.last() == '[' ? State::Value : State::Key;
            return;
        }
        if ((u == ']' && m_open.last() == '[') || (u == '}' && m_open.last() == '{'))
            return close();
        return fail(QStringLiteral("missing value separator"));
    // An array may close before its first value but not after a comma: [] passes, while the
    // bracket of [1,] reaches startValue() and is refused. With nothing open a closing bracket
    // goes there too.
    case State::FirstValue:
        if (u == ']' && !m_open.isEmpty())
            return close();
        Q_FALLTHROUGH();
    case State::Value:
        break;
    default:
        return;
    }
    startValue(u);
}

void JsonTextCheck::startValue(ushort u)
{
    // Rows go into an array of records only.
    if (m_open.size() == 1 && m_open.first() == '[') {
        // Counts the values directly inside an outermost array, from 1, and keeps the first that
        // is no object: for [{},5,"x"] m_elements ends at 3 and m_nonRecord stays 2, "a number".
        ++m_elements;
        if (u != '{' && m_nonRecord == 0) {
            m_nonRecord = m_elements;
            m_nonRecordKind = u == '[' ? QStringLiteral("an array")
                              : u == '"' ? QStringLiteral("a string")
                              : u == 't' ? QStringLiteral("true")
                              : u == 'f' ? QStringLiteral("false")
                              : u == 'n' ? QStringLiteral("null")
                                         : QStringLiteral("a number");
        }
    }
    if (u == '[' || u == '{') {
        // Checked before the bracket is added, so 1024 open brackets are accepted and the next one
        // fails.
        if (m_open.size() >= maxJsonNesting)
            return fail(QStringLiteral("too deeply nested document"));
        m_open.append(char(u));
        m_state = u == '[' ? State::FirstValue : State::FirstKey;
    } else if (u == '"') {
        m_state = State::String;
    } else if (u == '-' || (u >= '0' && u <= '9')) {
        m_state = State::Number;
        // A leading minus leaves the number needing a digit; a leading digit has already chosen
        // between Zero and Integer.
        m_number = Number::Minus;
        if (u != '-')
            m_number = u == '0' ? Number::Zero : Number::Integer;
    } else if (u == 't' || u == 'f' || u == 'n') {
        m_literal = u == 't' ? QStringLiteral("true") : u == 'f' ? QStringLiteral("false") : QStringLiteral("null");
        m_literalAt = 1;
        m_state = State::Literal;
    } else {
        fail(QStringLiteral("illegal value %1").arg(quoted(QChar(u))));
    }
}

// Follows only quotes, delimiters and record ends, without keeping values. Outside quotes a run of
// plain characters is skipped at once and the rest goes through takeOutside(); inside quotes only
// the next quote matters.
void DelimitedQuoteCheck::feed(QStringView text)
{
    const QChar *at = text.data();
    const QChar *const end = at + text.size();
    const QChar delimiter = m_delimiter.size() == 1 ? m_delimiter.at(0) : QChar(QChar::ReplacementCharacter);
    while (at < end) {
        if (!m_quoted) {
            // A value's characters up to what may end it or open quotes.
            const QChar *run = at;
            // Runs are skipped only for a delimiter of one character. A longer one needs every
            // character in m_recent, and after a carriage return the next character must reach
            // takeOutside(), which tells the line ending by it.
            if (!m_afterCr && m_delimiter.size() == 1) {
                while (at < end && *at != delimiter && *at != QLatin1Char('"') && !isRecordEnd(*at))
                    ++at;
            }
            // Any skipped character means the value has begun, so a quote further on is part of it
            // and opens nothing.
            if (at != run)
                m_fieldStart = false;
            else
                takeOutside(*at++);
            continue;
        }
        if (m_quotePending) {
            m_quotePending = false;
            if (*at == QLatin1Char('"')) {
                ++at; // a doubled quote
                continue;
            }
            // The earlier quote closed the value. The current character is not passed over: the
            // next round reads it again as one outside quotes, where it may be a delimiter or a
            // record end.
            m_quoted = false;
            continue;
        }
        // A quoted value's text up to its next quote.
        while (at < end && *at != QLatin1Char('"'))
            ++at;
        if (at < end) {
            // Whether this quote closes the value or is the first of a doubled pair is told by the
            // next character, which may come with the next piece.
            m_quotePending = true;
            ++at;
        }
    }
}

void DelimitedQuoteCheck::takeOutside(QChar c)
{
    if (m_afterCr) {
        m_afterCr = false;
        // Only the first record end sets the ending. A line feed right after the carriage return
        // belongs to the same break and is dropped below, so it starts no second record.
        if (m_ending == LineEnding::Automatic)
            m_ending = c == QLatin1Char('\n') ? LineEnding::Windows : LineEnding::OldMac;
        if (c == QLatin1Char('\n'))
            return;
    }
    const bool breaks = isRecordEnd(c);
    bool delimiter = false;
    if (m_delimiter.size() == 1) {
        delimiter = c == m_delimiter.at(0);
    } else if (!m_delimiter.isEmpty()) {
        // m_recent is a window as long as the delimiter over the latest characters. With "||" as
        // delimiter, a|| leaves "||" in it and the next value may start with a quote.
        m_recent.append(c);
        if (m_recent.size() > m_delimiter.size())
            m_recent.remove(0, m_recent.size() - m_delimiter.size());
        delimiter = m_recent == m_delimiter;
    }
    if (breaks) {
        lineBreak(c);
        m_fieldStart = true;
    } else if (delimiter) {
        m_fieldStart = true;
    } else if (m_fieldStart && c == QLatin1Char('"')) {
        m_quoted = true;
        m_fieldStart = false;
        // Characters before and after a quoted value must not join into a delimiter.
        m_recent.clear();
    } else {
        m_fieldStart = false;
    }
}

// A carriage return leaves the ending open until the next character; a line feed or record
// separator settles it at once.
void DelimitedQuoteCheck::lineBreak(QChar c)
{
    if (c == QLatin1Char('\r')) {
        m_afterCr = true;
    } else if (m_ending == LineEnding::Automatic) {
        m_ending = c == QLatin1Char('\n') ? LineEnding::Unix : LineEnding::RecordSeparator;
    }
}

// A carriage return as the very last character has no line feed after it, so it was a line end by
// itself.
void DelimitedQuoteCheck::finish()
{
    if (m_afterCr && m_ending == LineEnding::Automatic)
        m_ending = LineEnding::OldMac;
    m_afterCr = false;
}

// Gathers the values of the first record that has one which isn't empty, and ignores all text
// after it. Quotes are followed as in DelimitedQuoteCheck, but here the values themselves are
// kept.
void DelimitedHeaderScan::feed(QStringView text)
{
    for (const QChar c : text) {
        if (m_found)
            return;
        if (m_quoted) {
            if (m_quotePending) {
                m_quotePending = false;
                if (c == QLatin1Char('"')) {
                    appendGathered(m_field, c); // a doubled quote
                    continue;
                }
                // The pending quote was the closing one, so this character goes on to the tests
                // for text outside quotes below.
                m_quoted = false;
            } else {
                if (c == QLatin1Char('"'))
                    m_quotePending = true;
                else
                    appendGathered(m_field, c);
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
        appendGathered(m_field, c);
        m_fieldStart = false;
        // A delimiter of several characters is made of ones outside quotes.
        m_recent += c;
        if (m_recent.size() > m_delimiter.size())
            m_recent.remove(0, m_recent.size() - m_delimiter.size());
        if (!m_delimiter.isEmpty() && m_recent == m_delimiter) {
            // The delimiter was appended to the value while it was being recognized and is cut off
            // again: with "||", the text ab|| gives ab. Clearing m_recent afterwards keeps a third
            // | from pairing with the second.
            m_field.chop(m_delimiter.size());
            takeField();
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
    // The last value has no delimiter after it. In a blank line it is the only one and empty, so
    // the search goes on; the line feed after a carriage return is passed over as just such a
    // record.
    takeField();
    m_recent.clear();
    m_fieldStart = true;
    m_quoted = m_quotePending = false;
    m_found = std::any_of(m_fields.cbegin(), m_fields.cend(), [](const QString &field) { return !field.isEmpty(); });
    if (!m_found) {
        m_fields.clear();
        // Starts over with the emptied list, so that takeField() reserves room for the next record
        // again.
        m_fieldsRoom = 0;
    }
}

// A header may hold millions of names: the list's room doubles, the new
// room taken beside the old one.
void DelimitedHeaderScan::takeField()
{
    if (m_fields.size() == m_fieldsRoom) {
        // The room goes 16, 32, 64 and so on, and the memory is asked for before each step.
        m_fieldsRoom = qMax(16, 2 * m_fieldsRoom);
        MemoryCeiling::requireCopy(double(m_fieldsRoom) * sizeof(QString));
        m_fields.reserve(m_fieldsRoom);
    }
    m_fields.append(m_field);
    // A new string rather than a cut one: the list's copy shares the old buffer, which must not be
    // written to again.
    m_field = QString();
}

// Finds the kind of the first line end and stops there. A carriage return is judged by the
// character after it, even when that comes with the next piece.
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

// Follows markup far enough to tell whether the text ends inside some, and counts lines. A
// carriage return counts at once and a line feed after it does not, so the pair makes one line.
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
                // Keeps the line count at the '<', so that markup left open can be placed where it
                // began.
                m_openLines = m_lines;
            }
            break;
        case State::Open:
            m_state = c == QLatin1Char('!') ? State::Bang : c == QLatin1Char('?') ? State::Instruction : State::Other;
            // The question mark that opens an instruction must not also close it: <?> stays open
            // until a later ?> comes.
            m_question = false;
            break;
        case State::Bang:
        case State::BangDash:
            m_state = c != QLatin1Char('-') ? State::Other : m_state == State::Bang ? State::BangDash : State::Comment;
            // The two dashes that open a comment do not count toward its end, so <!--> leaves it
            // open.
            m_dashes = 0;
            break;
        case State::Comment:
            // Tested before the count is updated for this character. More than two dashes close a
            // comment as well, so ---> ends it.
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

// Says what kind of markup the text fed so far stops inside; an empty string means none.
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
    const QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    const QChar *at = begin;
    while (at < end) {
        if (m_afterCr) {
            m_afterCr = false;
            if (*at == QLatin1Char('\n')) {
                ++at;
                // The line feed belongs to the break before it, so the next line starts one
                // character later. In "ab\r\ncd" the start moves from 3 to 4, where the c stands.
                m_nextStart = m_offset + (at - begin);
                continue;
            }
        }
        // The rest of the line, taken whole.
        const QChar *lineEnd = nextLineEnd(at, end);
        if (lineEnd > at) {
            // Set only when the line begins: one that goes on from an earlier piece keeps the
            // start it had there.
            if (m_line.isEmpty())
                m_lineStart = m_nextStart;
            appendGathered(m_line, QStringView(at, lineEnd - at));
        }
        at = lineEnd;
        // No line end was found in this piece, so the gathered text waits in m_line for the next
        // one or for finish().
        if (at == end)
            break;
        m_afterCr = *at == QLatin1Char('\r');
        ++at;
        line(m_line);
        m_line.resize(0); // keeps its room for the next line
        m_lineStart = m_nextStart = m_offset + (at - begin);
    }
    m_offset += text.size();
}

// Passes on a last line that has no line end; text that ends with a line end adds no empty line.
void LineScan::finish()
{
    if (!m_line.isEmpty())
        line(m_line);
    m_line.clear();
}

// Names what is still open after the lines read so far. An open quote comes before any flow
// collection, since it is the innermost; among flow collections the outermost is named.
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
    // A negative m_blockIndent means that no literal or folded scalar is being read.
    if (m_blockIndent < 0)
        return false;
    // An indent as long as the line means it holds only spaces or nothing. After "key: |" with
    // indent 0, a line indented by 2 is the scalar's text, while "next: 1" ends it and is read as
    // usual.
    if (indent == text.size() || indent > m_blockIndent)
        return true;
    m_blockIndent = -1;
    return false;
}

// Reads one line character by character; open quotes and flow collections carry over to the next
// line in m_quote and m_flows. scalarStart is kept up to date along the way, because the same
// character is markup where a scalar may begin and plain text elsewhere.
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
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (m_quote == '"') {
            // The quoted text up to its end or its next escape.
            while (i < size && text.at(i) != QLatin1Char('"') && text.at(i) != QLatin1Char('\\'))
                ++i;
            if (i == size)
                break;
            // Steps over the escaped character, so the quote in "a\"b" doesn't close the value.
            if (text.at(i) == QLatin1Char('\\'))
                ++i;
            else
                m_quote = 0;
            continue;
        }
        if (m_quote == '\'' && !m_quotePending) {
            // The quoted text up to its next quote.
            const int quote = text.indexOf(QLatin1Char('\''), i);
            if (quote < 0)
                break;
            i = quote;
            // The next character tells whether this quote closes the value or is doubled: 'it''s'
            // stays open past the pair in its middle.
            m_quotePending = true;
            continue;
        }
        if (m_quote == 0 && isPlainYamlCharacter(c)) {
            // A run of a scalar's own characters starts nothing.
            while (i + 1 < size && isPlainYamlCharacter(text.at(i + 1)))
                ++i;
            scalarStart = false;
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
        // A number sign begins a comment only at the start of the line or after a blank; in a#b it
        // is text.
        if (c == QLatin1Char('#') && afterBlank)
            return;
        // Blanks leave scalarStart as it was, so a quote after "- " and further spaces still opens
        // a value.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (scalarStart && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            m_quote = char(c.unicode());
            scalarStart = false;
            continue;
        }
        const bool inFlow = !m_flows.isEmpty();
        if (scalarStart && !inFlow && (c == QLatin1Char('|') || c == QLatin1Char('>'))) {
            // The scalar's header must fill the rest of the line: |, >- and |2 # note match, while
            // > a does not and is read on as text.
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
        // Outside a flow collection a colon counts only before a blank or the line's end, so 12:30
        // stays one scalar. Inside one it needs no blank, so in {"a":"b"} the second value's quote
        // opens.
        scalarStart = (indicator && (beforeBlank || (inFlow && c == QLatin1Char(':')))) || opens
                      || (inFlow && c == QLatin1Char(','));
    }
    // A single quote as the line's last character may be doubled on the next.
    if (m_quote == '\'' && m_quotePending) {
        m_quotePending = false;
        m_quote = 0;
    }
}

// Cuts the text into physical lines without storing it whole: at most kept characters of a line
// are held, enough to tell what kind of property it is. Lines within one piece are read in place,
// and only those that pieces share are copied.
void VCardEndCheck::feed(QStringView text)
{
    // An empty piece must not clear m_afterCr, and there would be no first character to look at.
    if (text.isEmpty())
        return;
    const QChar *at = text.data();
    const QChar *const end = at + text.size();
    if (m_afterCr && *at == QLatin1Char('\n'))
        ++at;
    m_afterCr = false;
    while (at < end) {
        const QChar *stop = nextLineEnd(at, end);
        // Lengths stop at kept + 1, which stands for any longer line; line() only asks whether a
        // line fits.
        const int length = int(qMin<qint64>(stop - at, kept + 1));
        if (stop == end || m_partialLength > 0) {
            // A line that two pieces share: its start and its last character are kept.
            const int added = qBound(0, kept - m_partialLength, length);
            // Once kept characters are stored nothing more is copied, but the length still grows
            // to kept + 1 to mark the line as long.
            std::copy_n(at, added, m_partial + qMin(m_partialLength, kept));
            m_partialLength = qMin(kept + 1, m_partialLength + length);
            // A piece that brings only the line end has no new last character, so the one from the
            // earlier piece stays.
            if (stop > at)
                m_partialLast = stop[-1];
            if (stop == end)
                return;
            const int joined = m_partialLength;
            m_partialLength = 0;
            line(QStringView(m_partial, qMin(joined, kept)), joined, m_partialLast);
            m_partialLast = QChar();
        } else if (isPlainProperty(at, stop)) {
            // Most lines begin a property that is no BEGIN or END line.
            ++m_lines;
            endProperty();
            m_propertyLine = m_lines;
            m_kind = Kind::Other;
        } else {
            line(QStringView(at, qMin(length, kept)), length, stop > at ? stop[-1] : QChar());
        }
        at = stop + 1;
        if (*stop == QLatin1Char('\r')) {
            // The line feed of this pair can only come with the next piece, which then skips it.
            if (at == end)
                m_afterCr = true;
            else if (*at == QLatin1Char('\n'))
                ++at;
        }
    }
}

// What a property line is, blanks around it and letter case aside.
VCardEndCheck::Kind VCardEndCheck::kindOf(QStringView property)
{
    static const AsciiLine begin("BEGIN:VCARD");
    static const AsciiLine end("END:VCARD");
    auto blank = [](QChar c) { return c.unicode() <= ' ' || (c.unicode() >= 0x80 && c.isSpace()); };
    // Trimming is done only where it could matter. The text must not be empty, as front() and
    // back() read a character.
    if (property.size() > begin.size() || blank(property.front()) || blank(property.back()))
        property = property.trimmed();
    // The two lines differ in length, 11 and 9 characters, so the length picks the comparison;
    // matches() refuses all other lengths.
    if (property.size() == begin.size())
        return begin.matches(property) ? Kind::Begin : Kind::Other;
    return end.matches(property) ? Kind::End : Kind::Other;
}

// A line: its first characters, its length (past kept: a long one) and
// its last character.
void VCardEndCheck::line(QStringView text, int length, QChar last)
{
    ++m_lines;
    const ushort first = length > 0 ? text.front().unicode() : 0;
    const bool folded = first == ' ' || first == '\t';
    if ((folded || m_softBreak) && m_propertyLine > 0) {
        // It goes on with the property; only a short one may change its kind.
        if (m_headKept) {
            // The blank that marks a folded line is not part of the value. After a soft break the
            // line continues as it stands, so a leading blank is kept. BEGIN:VC followed by " ARD"
            // joins to BEGIN:VCARD.
            const int skipped = folded && !m_softBreak ? 1 : 0;
            const int added = qBound(0, kept - m_headLength, int(text.size()) - skipped);
            std::copy_n(text.data() + skipped, added, m_head + m_headLength);
            m_headLength += added;
            // A full buffer may have lost characters, so from then on the property counts as a
            // long one and is no BEGIN or END line.
            m_headKept = m_headLength < kept && length <= kept;
            m_kind = m_headKept ? kindOf(QStringView(m_head, m_headLength)) : Kind::Other;
        }
    } else {
        // Only the start of a new line shows that the property before it is complete, so that one
        // is counted now.
        endProperty();
        // A blank line is no property.
        if (length == 0 || (folded && length <= kept && text.trimmed().isEmpty()))
            return;
        m_propertyLine = m_lines;
        // Most properties are no BEGIN or END line: told by their first letter.
        const ushort letter = first | 0x20;
        // Setting bit 0x20 folds the letter's case: B (0x42) becomes b (0x62). A line with a
        // leading blank is kept too, as kindOf() trims it.
        m_headKept = length <= kept && (letter == 'b' || letter == 'e' || folded);
        m_kind = m_headKept ? kindOf(text) : Kind::Other;
        m_headLength = 0;
    }
    m_softBreak = false;
    if (last == QLatin1Char('=')) {
        // Whether the value is quoted-printable is told by the property's first line.
        if (m_headLength == 0) {
            m_headLength = int(text.size());
            std::copy_n(text.data(), m_headLength, m_head);
        }
        // Only in a quoted-printable value does a final "=" join the next line to it. That line is
        // then text even if it reads END:VCARD, and must not close the card.
        m_softBreak = isQuotedPrintable();
    } else if (m_headKept && m_headLength == 0) {
        m_headLength = int(text.size());
        std::copy_n(text.data(), m_headLength, m_head);
    }
}

// Whether the property's value is quoted-printable, as the parameters
// before its ":" say (asked only where a line ends in "=").
bool VCardEndCheck::isQuotedPrintable() const
{
    const QLatin1String quotedPrintable("QUOTED-PRINTABLE");
    const QString property(m_head, m_headLength);
    const int nameEnd = vCardNameEnd(property);
    // A quick test before the name is split: a name part of 16 characters or fewer cannot hold
    // both a property name and this word.
    if (nameEnd <= quotedPrintable.size() || !property.leftRef(nameEnd).contains(quotedPrintable, Qt::CaseInsensitive))
        return false;
    const QStringList parts = vCardNameParts(property.left(nameEnd));
    // The first part is the property's name, so the search begins with the parameters after it.
    return std::any_of(parts.cbegin() + 1, parts.cend(), isQuotedPrintableParameter);
}

// Counts a complete property into the cards. BEGIN, BEGIN, END, END takes m_depth through 1, 2, 1
// and 0 and adds one card, at the last END.
void VCardEndCheck::endProperty()
{
    if (m_propertyLine == 0)
        return;
    if (m_kind == Kind::Begin) {
        // A card inside a card (vCard 2.1's agent) closes before its own.
        if (m_depth++ == 0)
            m_strayLine = 0;
    } else if (m_kind == Kind::End && m_depth > 0) {
        if (--m_depth == 0)
            ++m_cards;
    } else if (m_depth == 0 && m_strayLine == 0) {
        // Keeps the first line that stands outside a card, an END without its BEGIN among them.
        // The next outermost BEGIN clears it, so at the end it tells of text after the last such
        // BEGIN.
        m_strayLine = m_propertyLine;
    }
    m_propertyLine = 0;
    m_headLength = 0;
    m_headKept = m_softBreak = false;
}

// Reads a last line that has no line end, then closes the last property. Without that second step
// a final END:VCARD would not be counted, since a property is otherwise closed only by the line
// after it.
void VCardEndCheck::finish()
{
    if (m_partialLength > 0) {
        const int length = m_partialLength;
        m_partialLength = 0;
        line(QStringView(m_partial, qMin(length, kept)), length, m_partialLast);
    }
    endProperty();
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
        // HTML readers take </br> for a line break too, so it adds one like the start tag does.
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

// Keeps the characters and turns br tags into line feeds, dropping the other tags: a<br><b>b</b>
// gives a, a line feed and b.
QString htmlCellText(const QString &html)
{
    // Line ends as HTML reads them.
    QString normalized = html;
    // The pairs must be replaced first; otherwise each would become two line feeds.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    HtmlTokenizer tokenizer;
    CellText cell;
    tokenizer.feed(normalized, cell);
    // Lets the tokenizer hand over what it may still hold at the end of the text, before the cell
    // is read.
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
    // Gives the number of characters to skip, 0 where no pipe stands: for "a|  b" at 1 it is 3.
    if (at >= line.size() || line.at(at) != QLatin1Char('|'))
        return 0;
    int end = at + 1;
    while (end < line.size() && isRowSpace(line.at(end)))
        ++end;
    return end - at;
}

} // namespace

// Splits a row at its pipes. "| a | b |" gives a and b, as the opening pipe is skipped first and
// nothing follows the closing one; a||b gives a, an empty cell and b.
QStringList markdownRowCells(QStringView line)
{
    // Each cell is gathered, then read into its text.
    MemoryCeiling::requireCopy(2.0 * double(line.size()) * sizeof(QChar));
    QStringList cells;
    int at = cellEnd(line, 0);
    while (at < line.size()) {
        QString cell;
        int end = at;
        while (end < line.size() && line.at(end) != QLatin1Char('|')) {
            // A pipe after a backslash is the cell's, without the backslash.
            const bool escapedPipe = line.at(end) == QLatin1Char('\\') && end + 1 < line.size()
                                     && line.at(end + 1) == QLatin1Char('|');
            // Skips the backslash, so that the pipe after it is added as text: a\|b is one cell,
            // a|b. Other backslashes stay in the cell.
            end += escapedPipe ? 1 : 0;
            cell += line.at(end++);
        }
        cells.append(cell.trimmed());
        // Each round passes at least one character: a cell stops at a pipe, which is skipped here,
        // or at the end of the line.
        at = end + cellEnd(line, end);
    }
    return cells;
}

// Accepts rows such as "| :-- | --: |", here with 2 cells. The outer pipes are optional. The count
// is written only when the whole line fits, and cells may be null.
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
        // At least one hyphen is needed in each cell, so an empty line, a lone pipe and "|:|" are
        // refused.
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
        // A pipe with nothing but blanks after it closes the row and begins no further cell.
        if (at >= line.size())
            break;
    }
    if (cells)
        *cells = count;
    return true;
}
