#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Turns the text of a formula into the tokens a binary workbook stores
// (reverse Polish order). It knows numbers, texts, TRUE and FALSE, error
// values, cell references and ranges of the sheet itself, the arithmetic,
// text and comparison operators, brackets and the common worksheet
// functions, and, as far as the workbook offers them, cells of its other
// sheets (Second!A2, 'My sheet'!A1:B3) and its defined names; anything
// else (other workbooks, unknown names and functions) is not compiled and
// the caller keeps the formula as text.
class XlsFormulaCompiler
{
public:
    // What the workbook offers formulas: the entry of a sheet in its table
    // of references (EXTERNSHEET), -1 for a sheet it cannot refer to, and
    // the number of a defined name (NAME records, from 1), 0 for none.
    struct Book
    {
        std::function<int(const QString &sheet)> sheetReference;
        std::function<int(const QString &name)> name;
    };

    void setBook(Book book) { m_book = std::move(book); }

    // The formula without its leading "="; false when it cannot be compiled.
    bool compile(const QString &formula, QByteArray *tokens);

private:
    bool parseComparison();
    bool parseConcatenation();
    bool parseAdditive();
    bool parseMultiplicative();
    bool parsePower();
    bool parsePercent();
    bool parseUnary();
    bool parsePrimary();
    bool parseFunction(const QString &name);
    bool parseReference(const QString &word);
    bool parseSheetReference(const QString &sheet);
    bool parseName(const QString &word);
    QString readQuotedSheet();
    bool parseNumber();
    bool parseString();
    bool parseError();

    void skipSpaces();
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar peek(int offset = 0) const;
    bool take(const QString &token);
    QString readWord();

    QString m_text;
    int m_position = 0;
    QByteArray m_tokens;
    Book m_book;
};
