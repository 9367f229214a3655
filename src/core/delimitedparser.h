#pragma once

#include <QtCore/QChar>
#include <QtCore/QVarLengthArray>
#include <QtCore/QtGlobal>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// How delimited text splits into fields and rows.
struct DelimitedSyntax
{
    // A code point: outside the Basic Multilingual Plane it is a pair of
    // UTF-16 units, matched whole.
    uint delimiter = ',';
    // Double quotes enclose fields that may hold delimiters and line breaks;
    // when off, quotes are plain characters and every line break ends a row.
    bool quoted = true;
    // A CR LF pair inside quotes stays whole; when off it becomes one LF.
    bool keepCrLfInQuotes = true;
    // Repeated delimiters make no empty fields. Quoted, a delimiter that ends
    // an empty field is dropped; unquoted, one that follows another is.
    bool ignoreRepeatedDelimiters = false;
    // At the end of the text, a row holding only an empty quoted field ("" or
    // a lone quote) still counts; when off it is dropped.
    bool lastEmptyQuotedFieldCounts = false;
};

// The one parser of delimited text: a state machine over UTF-16 units
// (QChar) or UTF-8 bytes (char), which hands each complete field and each
// row end to the sink, and tells it before a field being gathered is copied
// into a larger block (a long field grows far between two rows):
//   void addField(const Char *text, qsizetype size);
//   void endRow();
//   void fieldGrows(qsizetype copiedBytes);
// A field lying whole in one piece of the text is handed out where it lies;
// only fields split between pieces or holding doubled quotes are copied.
// Delimiter, quote and line ends are ASCII, so UTF-8 splits exactly as the
// decoded text would (a delimiter above U+007F needs UTF-16 units).
template <typename Char, typename Sink>
class DelimitedParser
{
public:
    DelimitedParser(const DelimitedSyntax &syntax, Sink &sink)
        : m_syntax(syntax),
          m_sink(sink),
          m_pairedDelimiter(sizeof(Char) == 2 && QChar::requiresSurrogates(syntax.delimiter)),
          m_delimiterUnit(m_pairedDelimiter ? QChar::highSurrogate(syntax.delimiter) : syntax.delimiter)
    {
        std::memset(m_special, 0, sizeof m_special);
        if (syntax.delimiter < 256)
            m_special[syntax.delimiter] = true;
        if (syntax.quoted)
            m_special[uchar('"')] = true;
        m_special[uchar('\n')] = true;
        m_special[uchar('\r')] = true;
    }

    // Parses the next piece of the text. A piece ends with a CR only at the
    // end of the text, so that a CR LF pair is never split.
    void parse(const Char *chars, qsizetype size);
    // Ends the text: a last row without a line end still counts.
    void finish();

    // Rows ended so far, line ends inside quotes not counted.
    qint64 rowCount() const { return m_rows; }
    // Quoted fields that go on after their closing quote ("ab"c): the rest
    // is read as part of the field up to the next delimiter. How many, and
    // the 1-based row (counting every row ended before it) and field of the
    // first.
    qint64 textAfterQuoteCount() const { return m_textAfterQuote; }
    qint64 firstTextAfterQuoteRow() const { return m_firstTextAfterQuoteRow; }
    int firstTextAfterQuoteField() const { return m_firstTextAfterQuoteField; }
    // After finish: whether the text ended inside a quoted field, which then
    // holds all the rest, and the 1-based row and field where its quote opened.
    bool quoteLeftOpen() const { return m_quoteLeftOpen; }
    qint64 openQuoteRow() const { return m_quoteRow; }
    int openQuoteField() const { return m_quoteField; }
    // True at the start and right after a row's line end: text that follows
    // parses as if it began the file.
    bool isBetweenRows() const
    {
        return (m_state == 0 || m_state == 6) && m_fieldsInRow == 0 && fieldIsEmpty();
    }

private:
    // States: 0 start, 1 unquoted field, 2 opening quote, 3 quoted field,
    // 4 quote inside a quoted field, 5 after a delimiter, 6 after a line end,
    // 7 text after a closing quote: read as unquoted, so that a stray quote
    // never swallows the rest of the file, and a state of its own, so that
    // it is counted off the common path.
    // Classes: 0 delimiter, 1 quote, 2 line end, 3 other.
    static constexpr quint8 nextState[8][4] = {
        {5, 2, 6, 1}, {5, 1, 6, 1}, {3, 4, 3, 3}, {3, 4, 3, 3},
        {5, 3, 6, 7}, {5, 2, 6, 1}, {5, 2, 6, 1}, {5, 1, 6, 1},
    };

    static uint unit(QChar c) { return c.unicode(); }
    static uint unit(char c) { return uchar(c); }
    bool isSpecial(uint u) const { return u < 256 ? m_special[u] : u == m_delimiterUnit; }

    // Where the run of plain characters from `from` ends: at the first
    // special one, or at size. UTF-8 bytes are looked at 16 at a time.
    qsizetype runEnd(const Char *chars, qsizetype from, qsizetype size) const
    {
        qsizetype end = from;
#ifdef __SSE2__
        if constexpr (sizeof(Char) == 1) {
            if (m_delimiterUnit < 0x80) {
                const __m128i delimiter = _mm_set1_epi8(char(m_delimiterUnit));
                // Unquoted, the quote is plain: the delimiter stands in for it.
                const __m128i quote = _mm_set1_epi8(m_syntax.quoted ? '"' : char(m_delimiterUnit));
                const __m128i lineFeed = _mm_set1_epi8('\n');
                const __m128i carriageReturn = _mm_set1_epi8('\r');
                for (; end + 16 <= size; end += 16) {
                    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + end));
                    const __m128i found =
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, delimiter), _mm_cmpeq_epi8(block, quote)),
                                     _mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)));
                    if (const int mask = _mm_movemask_epi8(found))
                        return end + __builtin_ctz(uint(mask));
                }
            }
        }
#endif
        while (end < size && !isSpecial(unit(chars[end])))
            ++end;
        return end;
    }

    void appendText(const Char *text, qsizetype size)
    {
        if (m_segmentEnd == text) {
            m_segmentEnd += size;
            return;
        }
        flushSegment();
        m_segmentStart = text;
        m_segmentEnd = text + size;
    }
    void flushSegment()
    {
        if (m_segmentStart != m_segmentEnd) {
            const qsizetype added = m_segmentEnd - m_segmentStart;
            // The array takes a larger block once it is full, not past it.
            if (m_pending.size() + added >= m_pending.capacity())
                m_sink.fieldGrows(qsizetype(m_pending.size()) * qsizetype(sizeof(Char)));
            m_pending.append(m_segmentStart, added);
        }
        m_segmentStart = m_segmentEnd = nullptr;
    }
    bool fieldIsEmpty() const { return m_pending.isEmpty() && m_segmentStart == m_segmentEnd; }
    void clearField()
    {
        // The array's clear() reallocates even when empty: once per field.
        if (!m_pending.isEmpty())
            m_pending.clear();
        m_segmentStart = m_segmentEnd = nullptr;
    }
    void endField()
    {
        if (m_pending.isEmpty()) {
            m_sink.addField(m_segmentStart, m_segmentEnd - m_segmentStart);
        } else {
            flushSegment();
            m_sink.addField(m_pending.constData(), m_pending.size());
        }
        clearField();
        ++m_fieldsInRow;
    }
    void endRow()
    {
        m_sink.endRow();
        m_fieldsInRow = 0;
        ++m_rows;
    }
    void noteTextAfterQuote()
    {
        if (m_textAfterQuote++ == 0) {
            m_firstTextAfterQuoteRow = m_rows + 1;
            m_firstTextAfterQuoteField = m_fieldsInRow + 1;
        }
    }

    const DelimitedSyntax m_syntax;
    Sink &m_sink;
    // A delimiter of two units starts with m_delimiterUnit, its high surrogate.
    const bool m_pairedDelimiter;
    const uint m_delimiterUnit;
    bool m_special[256];
    int m_state = 0;
    int m_fieldsInRow = 0;
    qint64 m_rows = 0;
    qint64 m_textAfterQuote = 0;
    qint64 m_firstTextAfterQuoteRow = 0;
    int m_firstTextAfterQuoteField = 0;
    qint64 m_quoteRow = 0;
    int m_quoteField = 0;
    bool m_quoteLeftOpen = false;
    // The field being read: the text gathered from earlier pieces (or past a
    // doubled quote), followed by a run of the current piece.
    QVarLengthArray<Char, 256> m_pending;
    const Char *m_segmentStart = nullptr;
    const Char *m_segmentEnd = nullptr;
};

template <typename Char, typename Sink>
constexpr quint8 DelimitedParser<Char, Sink>::nextState[8][4];

template <typename Char, typename Sink>
void DelimitedParser<Char, Sink>::parse(const Char *chars, qsizetype size)
{
    const uint delimiter = m_delimiterUnit;
    const bool quoted = m_syntax.quoted;
    int state = m_state;
    for (qsizetype i = 0; i < size; ++i) {
        const uint code = unit(chars[i]);
        int characterClass = 3;
        if (isSpecial(code)) {
            if (code == delimiter) {
                // A high surrogate is the delimiter only with its own low one.
                if (!m_pairedDelimiter
                    || (i + 1 < size && unit(chars[i + 1]) == QChar::lowSurrogate(m_syntax.delimiter)))
                    characterClass = 0;
            } else if (code == '"' && quoted) {
                characterClass = 1;
            } else if (code == '\n') {
                characterClass = 2;
            } else {
                // A CR LF pair is one line end; inside quotes it may stay whole.
                const bool inQuotes = state == 2 || state == 3;
                if (!(inQuotes && m_syntax.keepCrLfInQuotes) && i + 1 < size && unit(chars[i + 1]) == '\n')
                    continue;
                characterClass = 2;
            }
        }
        const int previous = state;
        state = nextState[state][characterClass];
        // A delimiter of two units that ends a field passes over its low one;
        // inside quotes both go into the field with the run below.
        if (characterClass == 0 && m_pairedDelimiter && state == 5)
            ++i;
        switch (state) {
        case 7:
            noteTextAfterQuote();
            Q_FALLTHROUGH();
        case 1:
        case 3: {
            // Plain characters keep the state; take the whole run at once.
            const qsizetype end = runEnd(chars, i + 1, size);
            appendText(chars + i, end - i);
            i = end - 1;
            break;
        }
        case 2:
            clearField();
            m_quoteRow = m_rows + 1;
            m_quoteField = m_fieldsInRow + 1;
            break;
        case 5:
            if (m_syntax.ignoreRepeatedDelimiters && (quoted ? fieldIsEmpty() : previous == 5))
                break;
            endField();
            break;
        case 6:
            endField();
            endRow();
            break;
        default:
            break;
        }
    }
    m_state = state;
    // The piece goes away: keep what the open field holds of it.
    flushSegment();
}

template <typename Char, typename Sink>
void DelimitedParser<Char, Sink>::finish()
{
    const bool startedEmptyQuote = m_state == 2 || m_state == 4;
    m_quoteLeftOpen = m_state == 2 || m_state == 3;
    if (!fieldIsEmpty() || m_fieldsInRow > 0 || (startedEmptyQuote && m_syntax.lastEmptyQuotedFieldCounts))
        endField();
    if (m_fieldsInRow > 0)
        endRow();
    m_state = 0;
}
