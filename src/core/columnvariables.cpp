/*
 * Replaces $(name) tokens in a text with the cells of one dataset row. The constructor turns a
 * table of names into a sorted list and notes the longest name, column() searches that list, and
 * expand() uses both to find where each token ends.
 */
#include "core/columnvariables.h"

#include "core/dataset.h"

#include <algorithm>

namespace {

const QLatin1String tokenStart("$(");

bool nameLess(const QPair<QString, DataIndex> &entry, QStringView name)
{
    return QStringView(entry.first).compare(name) < 0;
}

} // namespace

QString variableToken(const QString &name)
{
    return QStringLiteral("$(%1)").arg(name.trimmed());
}

QString columnNumberToken(DataIndex column)
{
    // Numbers in tokens start at 1: column index 0 gives $(1).
    return QStringLiteral("$(%1)").arg(column.value() + 1);
}

ColumnVariables::ColumnVariables(const QHash<QString, DataIndex> &table)
{
    m_names.reserve(table.size());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        m_names.append(qMakePair(it.key(), it.value()));
        m_longestName = qMax(m_longestName, it.key().size());
    }
    // The order must match nameLess, or the binary search in column() would miss names.
    std::sort(m_names.begin(), m_names.end(),
              [](const QPair<QString, DataIndex> &a, const QPair<QString, DataIndex> &b) {
                  return a.first < b.first;
              });
}

DataIndex ColumnVariables::column(QStringView name) const
{
    const auto found = std::lower_bound(m_names.cbegin(), m_names.cend(), name, nameLess);
    if (found == m_names.cend() || QStringView(found->first) != name)
        return DataIndex();
    return found->second;
}

QString ColumnVariables::expand(const Dataset &dataset, DataIndex row, const QString &text) const
{
    int start = text.indexOf(tokenStart);
    if (start < 0 || !row.isValid() || row.value() >= dataset.rowCount())
        return text;
    const QStringList &cells = dataset.constRow(row);
    const QStringView view(text);
    QString result;
    int copied = 0;
    while (start >= 0) {
        // A name may itself hold ")", so try every closing bracket within
        // reach of the longest name and keep the last (longest) known one.
        const int nameStart = start + tokenStart.size();
        // A name of the longest length puts its bracket at nameStart + m_longestName, so the
        // exclusive end is one further.
        const int reach = qMin(text.size(), nameStart + m_longestName + 1);
        int tokenEnd = -1;
        DataIndex column;
        for (int close = nameStart; close < reach; ++close) {
            if (view.at(close) != QLatin1Char(')'))
                continue;
            const DataIndex candidate = this->column(view.mid(nameStart, close - nameStart));
            // With "a" and "a)b" both known, "$(a)b)" first matches "a" and then the longer "a)b",
            // which replaces it. A column beyond the row's cells counts as unknown.
            if (candidate.isValid() && candidate.value() < cells.size()) {
                tokenEnd = close + 1;
                column = candidate;
            }
        }
        if (tokenEnd < 0) {
            // An unknown token stays in the text as written; searching from the next character
            // still finds a token nested inside it.
            start = text.indexOf(tokenStart, start + 1);
            continue;
        }
        if (result.isNull())
            result.reserve(text.size() + 16);
        result.append(view.mid(copied, start - copied));
        result.append(cells.at(column.value()));
        copied = tokenEnd;
        // Continues behind the token in the original text, so tokens within an inserted cell are
        // not expanded.
        start = text.indexOf(tokenStart, tokenEnd);
    }
    if (copied == 0)
        return text;
    result.append(view.mid(copied));
    return result;
}
