/*
 * Keeps two records of the transform kinds added by the user, a bounded list of recent names and
 * an unbounded table of counts, and turns them into sets of names for lookup. Each addition
 * updates both records in memory only; they last beyond the session only if they are saved to the
 * settings.
 */
#include "app/transformusagehistory.h"

#include "core/settings.h"

#include <QVector>

#include <algorithm>

void TransformUsageHistory::load(const Settings *store)
{
    m_recentTransforms = store->recentTransformsAdded();
    m_transformUseCounts = countsFromEntries(store->allTransformsAddedCount());
}

void TransformUsageHistory::save(Settings *store) const
{
    store->setRecentTransformsAdded(m_recentTransforms);
    store->setAllTransformsAddedCount(entriesFromCounts(m_transformUseCounts));
}

void TransformUsageHistory::record(const QString &typeName)
{
    // Removed before it is put in front, so a name occurs once: recording C in A, B, C gives C, A,
    // B.
    m_recentTransforms.removeAll(typeName);
    m_recentTransforms.prepend(typeName);
    while (m_recentTransforms.size() > maximumRecent)
        m_recentTransforms.removeLast();
    ++m_transformUseCounts[typeName];
}

QSet<QString> TransformUsageHistory::lastUsed(int count) const
{
    QSet<QString> names;
    for (const QString &name : m_recentTransforms) {
        if (names.size() >= count)
            break;
        names.insert(name);
    }
    return names;
}

// With Sort at 5 and Filter and Join at 3 each, a count of 2 gives Sort and Join. The set keeps no
// ranking, and a count of zero or less gives an empty one.
QSet<QString> TransformUsageHistory::mostUsed(int count) const
{
    QVector<QPair<int, QString>> ranked;
    ranked.reserve(m_transformUseCounts.size());
    for (auto it = m_transformUseCounts.constBegin(); it != m_transformUseCounts.constEnd(); ++it)
        ranked.append({it.value(), it.key()});
    // Higher counts first; among equal counts the greater name first.
    std::sort(ranked.begin(), ranked.end(), [](const QPair<int, QString> &a, const QPair<int, QString> &b) {
        return a.first != b.first ? a.first > b.first : b.second < a.second;
    });
    QSet<QString> names;
    for (const auto &entry : qAsConst(ranked)) {
        if (names.size() >= count)
            break;
        names.insert(entry.second);
    }
    return names;
}

QMap<QString, int> TransformUsageHistory::countsFromEntries(const QStringList &entries)
{
    QMap<QString, int> counts;
    for (const QString &entry : entries) {
        // "Sort:12" gives 12 for Sort, while "Sort" and "Sort:x" are skipped. Only the first two
        // parts are read, so a type name must not contain a colon.
        const QStringList parts = entry.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const int count = parts.at(1).toInt(&ok, 10);
        if (ok)
            counts.insert(parts.at(0), count);
    }
    return counts;
}

QStringList TransformUsageHistory::entriesFromCounts(const QMap<QString, int> &counts)
{
    QStringList entries;
    entries.reserve(counts.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        entries.append(it.key() + QLatin1Char(':') + QString::number(it.value()));
    return entries;
}
