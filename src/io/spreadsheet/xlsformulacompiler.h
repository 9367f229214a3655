#pragma once

#include <QByteArray>
#include <QString>

// Turns the text of a formula into the tokens a binary workbook stores
// (reverse Polish order). It knows numbers, texts, TRUE and FALSE, error
// values, cell references and ranges of the sheet itself, the arithmetic,
// text and comparison operators, brackets and the common worksheet
// functions; anything else (other sheets, names, unknown functions) is not
// compiled and the caller keeps the formula as text.
class XlsFormulaCompiler
{
public:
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
};
