#include "transform/regexcache.h"

const QRegularExpression &RegexCache::expression(const QString &pattern, bool caseSensitive)
{
    QHash<QString, QRegularExpression> &table = caseSensitive ? m_caseSensitive : m_caseInsensitive;
    const auto found = table.constFind(pattern);
    if (found != table.constEnd())
        return found.value();
    if (table.size() >= maximumSize)
        table.clear();
    QRegularExpression expression(pattern, caseSensitive
                                               ? QRegularExpression::NoPatternOption
                                               : QRegularExpression::CaseInsensitiveOption);
    // Compiles now (just in time where the platform allows it) instead of
    // after the first few matches.
    expression.optimize();
    return table.insert(pattern, expression).value();
}

void RegexCache::clear()
{
    m_caseSensitive.clear();
    m_caseInsensitive.clear();
}
