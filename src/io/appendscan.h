#pragma once

#include "core/enums.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

// Appends to a text that a scan gathers whole, however long it grows (a
// line, a cell, a header name): it grows by doubling its room, and the new
// room is taken beside the old one, so the ceiling is checked for it first.
void appendGathered(QString &text, QStringView more);
void appendGathered(QString &text, QChar c);

// Readers of a text file's whole text, given piece by piece, for what only
// its start can tell about its end: whether the end is inside a record,
// which rows appended there would join. Each holds a few characters of
// state, never the text.

// A JSON text by RFC 8259: whether it is one document, and where it fails.
class JsonTextCheck
{
public:
    void feed(QStringView text);
    void finish();
    bool failed() const { return !m_error.isEmpty(); }
    // Why it is no JSON document, and the offset in bytes of its UTF-8 text
    // where that shows.
    QString error() const { return m_error; }
    qint64 errorOffset() const { return m_errorOffset; }
    // The document's first character: '[' for an array.
    QChar first() const { return m_first; }
    // The first element of a top-level array that is no record (object):
    // its number from 1 and what it is ("an array", "a string"); 0 when
    // every element is a record.
    int firstNonRecord() const { return m_nonRecord; }
    QString nonRecordKind() const { return m_nonRecordKind; }
    // In characters of the text: where the bracket that closes the document
    // stands, and where the last element before it ends (after the opening
    // bracket for none).
    qint64 closeAt() const { return m_closeAt; }
    qint64 lastValueEnd() const { return m_lastValueEnd; }

private:
    enum class State { Value, FirstValue, Key, FirstKey, Colon, AfterValue, String, Escape, Hex, Number, Literal, Done };
    enum class Number { Minus, Zero, Integer, Point, Fraction, Exponent, ExponentSign, ExponentDigits };
    static bool isLineEnd(QChar c);
    bool isBlank(QChar c) const;
    void take(QChar c);
    void close();
    void fail(const QString &reason);
    bool numberEnds() const;
    void endValue();
    void startValue(ushort u);
    bool takeStringRun(const QChar *&at, const QChar *end);
    bool takeBlankRun(const QChar *&at, const QChar *end);

    State m_state = State::FirstValue;
    bool m_key = false;
    Number m_number = Number::Minus;
    QString m_literal;
    int m_literalAt = 0;
    int m_hexDigits = 0;
    QVector<char> m_open;
    QChar m_first;
    qint64 m_offset = 0;     // the bytes in UTF-8 of the text fed before this piece
    QStringView m_block;     // the piece being fed
    qint64 m_blockStart = 0; // the characters fed before it
    qint64 m_characters = 0;
    qint64 m_lastEnd = 0; // after the last character that is no blank between values
    qint64 m_closeAt = -1;
    qint64 m_lastValueEnd = -1;
    QChar m_firstLineEnd;
    QString m_error;
    qint64 m_errorOffset = 0;
    int m_elements = 0; // of the top-level array, so far
    int m_nonRecord = 0;
    QString m_nonRecordKind;
};

// Delimited text: whether it ends inside a quoted field, and what ends its
// records (a line break inside quotes is a value's own).
class DelimitedQuoteCheck
{
public:
    explicit DelimitedQuoteCheck(const QString &delimiter) : m_delimiter(delimiter) {}
    void feed(QStringView text);
    void finish();
    bool endsInsideQuotes() const { return m_quoted && !m_quotePending; }
    // The line end of the first record that has one; Automatic when none has.
    LineEnding lineEnding() const { return m_ending; }

private:
    static bool isRecordEnd(QChar c)
    {
        const ushort u = c.unicode();
        return u < 0x20 && (u == '\n' || u == '\r' || u == 0x1E);
    }
    void takeOutside(QChar c);
    void lineBreak(QChar c);

    QString m_delimiter;
    QString m_recent; // the last characters, to find a delimiter of several
    bool m_fieldStart = true;
    bool m_quoted = false;
    bool m_quotePending = false; // a quote inside quotes, which the next character ends or doubles
    LineEnding m_ending = LineEnding::Automatic;
    bool m_afterCr = false; // the character before was a CR that ends a record
};

// Delimited text: its header, the first record that holds a value, read
// whole however long it is.
class DelimitedHeaderScan
{
public:
    explicit DelimitedHeaderScan(const QString &delimiter) : m_delimiter(delimiter) {}
    void feed(QStringView text);
    void finish();
    bool found() const { return m_found; }
    QStringList header() const { return m_fields; }

private:
    void endRecord();

    void takeField();

    QString m_delimiter;
    QStringList m_fields;
    int m_fieldsRoom = 0;
    QString m_field;
    QString m_recent; // the field's last characters outside quotes, to find a delimiter of several
    bool m_quoted = false;
    bool m_quotePending = false;
    bool m_fieldStart = true;
    bool m_found = false;
};

// What a text's lines end with: its first line end, wherever it is.
class LineEndScan
{
public:
    void feed(QStringView text);
    void finish();
    // Automatic when the text has no line end.
    LineEnding lineEnding() const { return m_ending; }

private:
    LineEnding m_ending = LineEnding::Automatic;
    bool m_afterCr = false;
};

// What follows an XML document's root element: whether it ends inside a
// comment or a processing instruction, which no reader takes.
class XmlEndScan
{
public:
    void feed(QStringView text);
    // What is left open ("a comment"), or nothing.
    QString openMarkup() const;
    // The line breaks before it.
    qint64 linesBefore() const { return m_openLines; }

private:
    enum class State { Between, Open, Bang, BangDash, Comment, Instruction, Other };
    State m_state = State::Between;
    int m_dashes = 0;
    bool m_question = false;
    bool m_afterCr = false;
    qint64 m_lines = 0;
    qint64 m_openLines = 0;
};

// Text read line by line, whatever ends its lines.
class LineScan
{
public:
    virtual ~LineScan() = default;
    void feed(QStringView text);
    void finish();

protected:
    virtual void line(const QString &text) = 0;
    // Where the line given to line() begins, in characters of the text.
    qint64 lineStart() const { return m_lineStart; }

private:
    QString m_line;
    bool m_afterCr = false;
    qint64 m_offset = 0;    // the characters fed
    qint64 m_lineStart = 0; // of the line being read
    qint64 m_nextStart = 0; // of the line after it
};

// YAML: whether it ends inside a quoted scalar or a flow collection, which
// rows appended after it would continue.
class YamlEndCheck : public LineScan
{
public:
    // What is open at the end ("a quoted value that is not closed"), or nothing.
    QString openRecord() const;

protected:
    void line(const QString &text) override;

private:
    // A character that only continues a plain scalar or a key: none of the
    // indicators, quotes, brackets, blanks or a comment's '#'.
    static bool isPlainYamlCharacter(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= 0x80)
            return true;
        switch (u) {
        case '#': case ' ': case '\t': case '"': case '\'': case '|': case '>': case '[': case ']': case '{':
        case '}': case ',': case '-': case '?': case ':':
            return false;
        default:
            return true;
        }
    }
    bool blockScalarHolds(const QString &text, int indent);

    char m_quote = 0; // the quote of the scalar open at the end of the last line
    bool m_quotePending = false;
    QVector<char> m_flows;   // the flow collections open, '[' or '{'
    int m_blockIndent = -1;  // a block scalar's lines are indented past this
};

// vCard: whether its last card is closed and nothing but blank lines
// follows it. Lines are read as vCard readers join them: a line that
// begins with a space or a tab continues the one before (so " END:VCARD"
// ends no card), and so does the line after a quoted-printable value's
// soft line break ("=" at its end). Keeps a few characters of each line,
// enough to tell a BEGIN or END line.
class VCardEndCheck
{
public:
    void feed(QStringView text);
    void finish();
    // The last card has no END:VCARD line.
    bool endsInsideCard() const { return m_depth > 0; }
    bool holdsCard() const { return m_cards > 0; }
    // The first line after the last END:VCARD that is in no card, 0 for none.
    qint64 strayLine() const { return m_strayLine; }

private:
    enum class Kind { Begin, End, Other };
    static constexpr int kept = 64; // characters of a line, more than a BEGIN or END line has

    static Kind kindOf(QStringView property);
    // Whether the line, whole in the piece, begins a property that is no
    // BEGIN or END line and ends no quoted-printable line: one its first
    // and last characters tell apart from a line that joins the one before,
    // one that may be BEGIN or END, and a soft line break.
    bool isPlainProperty(const QChar *start, const QChar *stop) const
    {
        if (start == stop || m_softBreak)
            return false;
        const ushort first = start->unicode();
        return first > ' ' && (first | 0x20) != 'b' && (first | 0x20) != 'e' && stop[-1] != QLatin1Char('=');
    }
    void line(QStringView text, int length, QChar last);
    void endProperty();
    bool isQuotedPrintable() const;

    // The line that the last piece ended inside: its first characters and
    // its length (past kept: a long one).
    QChar m_partial[kept];
    int m_partialLength = 0;
    QChar m_partialLast;
    bool m_afterCr = false;
    qint64 m_lines = 0;
    // The property being read: its kind, where it began, and (when it
    // may still turn out a BEGIN or END line as lines join it, or its
    // value is quoted-printable) its first characters.
    Kind m_kind = Kind::Other;
    qint64 m_propertyLine = 0;
    QChar m_head[kept];
    int m_headLength = 0;
    bool m_headKept = false;
    bool m_softBreak = false; // its value goes on in the next line
    int m_depth = 0;
    qint64 m_cards = 0;
    qint64 m_strayLine = 0;
};

// HTML text as a table cell holds it, read by HTML's rules: references read,
// tags left out, <br> a line break.
QString htmlCellText(const QString &html);
// The cells of a row of a Markdown table as cmark-gfm splits the line (its
// text after the indent): at each pipe that no backslash comes before (even
// one a backslash escapes), such a pipe read without its backslash, each
// cell trimmed, its markup left for the inline parse; empty for a line that
// is no row.
QStringList markdownRowCells(QStringView line);
// Whether the line is a table's delimiter row ("|:--|--:|"), and in *cells
// of how many cells.
bool isMarkdownDelimiterRow(QStringView line, int *cells = nullptr);
