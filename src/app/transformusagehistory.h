#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class Settings;

// Which transform kinds the user adds, kept from one run of the program to the
// next: the kinds added most recently and how often each kind was added. Kinds
// are known by their saved type name; names of kinds that no longer exist stay
// and simply match nothing.
class TransformUsageHistory
{
public:
    static constexpr int maximumRecent = 30;

    void load(const Settings *store);
    void save(Settings *store) const;

    // One more item of the kind was added by the user.
    void record(const QString &typeName);

    // Most recent first, no repeats, at most maximumRecent names.
    const QStringList &recentTransforms() const { return m_recentTransforms; }
    const QMap<QString, int> &transformUseCounts() const { return m_transformUseCounts; }

    // The count names added most recently.
    QSet<QString> lastUsed(int count) const;
    // The count names added most often; at a tie on the cut-off the greater names win.
    QSet<QString> mostUsed(int count) const;

    // "name:count" texts, as stored; malformed ones are skipped, a later one for a name wins.
    static QMap<QString, int> countsFromEntries(const QStringList &entries);
    static QStringList entriesFromCounts(const QMap<QString, int> &counts);

private:
    QStringList m_recentTransforms;
    QMap<QString, int> m_transformUseCounts;
};
