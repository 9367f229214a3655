#pragma once

#include "core/enums.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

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

    State m_state = State::FirstValue;
    bool m_key = false;
    Number m_number = Number::Minus;
    QString m_literal;
    int m_literalAt = 0;
    int m_hexDigits = 0;
    QVector<char> m_open;
    QChar m_first;
    qint64 m_offset = 0;
    qint64 m_characters = 0;
    qint64 m_lastEnd = 0; // after the last character that is no blank between values
    qint64 m_closeAt = -1;
    qint64 m_lastValueEnd = -1;
    QChar m_firstLineEnd;
    QString m_error;
    qint64 m_errorOffset = 0;
};

// Delimited text: whether it ends inside a quoted field.
class DelimitedQuoteCheck
{
public:
    explicit DelimitedQuoteCheck(const QString &delimiter) : m_delimiter(delimiter) {}
    void feed(QStringView text);
    bool endsInsideQuotes() const { return m_quoted && !m_quotePending; }

private:
    QString m_delimiter;
    QString m_recent; // the last characters, to find a delimiter of several
    bool m_fieldStart = true;
    bool m_quoted = false;
    bool m_quotePending = false; // a quote inside quotes, which the next character ends or doubles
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

    QString m_delimiter;
    QStringList m_fields;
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
    bool blockScalarHolds(const QString &text, int indent);

    char m_quote = 0; // the quote of the scalar open at the end of the last line
    bool m_quotePending = false;
    QVector<char> m_flows;   // the flow collections open, '[' or '{'
    int m_blockIndent = -1;  // a block scalar's lines are indented past this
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
