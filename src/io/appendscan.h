#pragma once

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

private:
    enum class State { Value, FirstValue, Key, FirstKey, Colon, AfterValue, String, Escape, Hex, Number, Literal, Done };
    enum class Number { Minus, Zero, Integer, Point, Fraction, Exponent, ExponentSign, ExponentDigits };
    void take(QChar c);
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

// Text read line by line, whatever ends its lines.
class LineScan
{
public:
    virtual ~LineScan() = default;
    void feed(QStringView text);
    void finish();

protected:
    virtual void line(const QString &text) = 0;

private:
    QString m_line;
    bool m_afterCr = false;
};

// YAML: whether it ends inside a quoted scalar.
class YamlQuoteCheck : public LineScan
{
public:
    bool endsInsideQuotes() const { return m_quote != 0 && !m_quotePending; }

protected:
    void line(const QString &text) override;

private:
    char m_quote = 0; // the quote of the scalar open at the end of the last line
    bool m_quotePending = false;
};

// Markdown as GitHub renders it: whether it ends inside a code fence or an
// HTML block such as a comment, and whether its last block is a table.
class MarkdownBlocks : public LineScan
{
public:
    // What is left open at the end ("a code fence", "an HTML comment"), or nothing.
    QString openBlock() const;
    int tables() const { return m_tables; }
    bool endsWithTable() const { return m_lastIsTable; }
    QStringList lastHeader() const { return m_header; }

protected:
    void line(const QString &text) override;

private:
    QString m_fence;   // the open fence's characters
    QString m_htmlEnd; // what ends the open HTML block
    QString m_htmlName;
    QString m_previous; // the line before, when it may be a table's header
    bool m_inTable = false;
    bool m_lastIsTable = false;
    int m_tables = 0;
    QStringList m_header;
};

// HTML text as a table cell holds it: entities read, tags left out, <br> a line break.
QString htmlCellText(const QString &html);
// The cells of a Markdown table row, escapes and entities read.
QStringList markdownRowCells(const QString &line);
bool isMarkdownDelimiterRow(const QString &line);
