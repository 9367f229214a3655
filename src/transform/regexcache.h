#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>

// Compiled regular expressions by pattern, so that a condition tested on a
// million cells compiles its pattern once. Patterns that hold column
// variables differ from row to row, so the table is bounded: when it is full
// it starts afresh rather than growing without limit.
class RegexCache
{
public:
    // The expression for pattern, compiled at the first request. An invalid
    // pattern gives an invalid expression, remembered like any other.
    const QRegularExpression &expression(const QString &pattern, bool caseSensitive);

    int size() const { return m_caseSensitive.size() + m_caseInsensitive.size(); }
    void clear();

    static constexpr int maximumSize = 256;

private:
    QHash<QString, QRegularExpression> m_caseSensitive;
    QHash<QString, QRegularExpression> m_caseInsensitive;
};
