#include "transforms/row/fuzzykeyindex.h"

#include <algorithm>
#include <cstdlib>

FuzzyKeyIndex::FuzzyKeyIndex(int thresholdPercent) : m_threshold(qBound(1, thresholdPercent, 100)) {}

FuzzyKeyIndex::Profile FuzzyKeyIndex::profileOf(const QStringList &key)
{
    Profile profile;
    profile.key = key;
    profile.lengths.reserve(key.size());
    for (const QString &text : key) {
        profile.lengths.append(text.size());
        profile.totalLength += text.size();
        for (const QChar c : text) {
            quint8 &count = profile.counts[(quint32(c.unicode()) * 2654435761u) >> 26];
            if (count < 255)
                ++count;
        }
    }
    return profile;
}

// Both bounds are at most the sum of the edit distances, which the threshold
// allows only up to the budget of similarityPercentLists:
// - each text needs at least as many edits as the lengths differ;
// - the characters one key has more of than the other (counted by bucket,
//   which only merges differences) each need an edit.
bool FuzzyKeyIndex::mayMatch(const Profile &a, const Profile &b) const
{
    qint64 longest = 0;
    qint64 lengthEdits = 0;
    for (int i = 0; i < a.lengths.size() && i < b.lengths.size(); ++i) {
        longest += qMax(a.lengths.at(i), b.lengths.at(i));
        lengthEdits += std::abs(a.lengths.at(i) - b.lengths.at(i));
    }
    const qint64 budget = qint64(100 - m_threshold) * longest / 100;
    if (lengthEdits > budget)
        return false;
    int differences = 0;
    int countA = 0;
    int countB = 0;
    for (std::size_t bucket = 0; bucket < a.counts.size(); ++bucket) {
        differences += std::abs(int(a.counts[bucket]) - int(b.counts[bucket]));
        countA += a.counts[bucket];
        countB += b.counts[bucket];
    }
    // The larger of the two one-sided differences.
    return (differences + std::abs(countA - countB)) / 2 <= budget;
}

void FuzzyKeyIndex::add(const QStringList &key)
{
    Profile profile = profileOf(key);
    m_byLength[profile.totalLength].append(m_keys.size());
    m_keys.append(std::move(profile));
}

QVector<int> FuzzyKeyIndex::candidates(const QStringList &key) const
{
    const Profile query = profileOf(key);
    // The shorter of two matching keys holds at least threshold % of the
    // longer one's characters (one to spare on either side).
    const qint64 lowest = qint64(m_threshold) * query.totalLength / 100 - 1;
    const qint64 highest = (qint64(100) * query.totalLength + m_threshold - 1) / m_threshold + 1;
    QVector<int> found;
    for (auto it = m_byLength.lowerBound(int(qMax<qint64>(0, lowest))); it != m_byLength.cend() && it.key() <= highest;
         ++it) {
        for (const int number : it.value()) {
            if (mayMatch(query, m_keys.at(number)))
                found.append(number);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}
