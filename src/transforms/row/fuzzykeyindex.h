#pragma once

#include <QMap>
#include <QStringList>
#include <QVector>

#include <array>

// The keys of a fuzzy duplicate search, kept so that a new key is measured
// (similarityPercentLists, costly on long texts) only against the keys that
// may be as similar as the threshold asks: the others are ruled out by
// bounds on the edits between two keys that cost a few dozen operations. The
// result is the same as measuring against every key.
class FuzzyKeyIndex
{
public:
    explicit FuzzyKeyIndex(int thresholdPercent);

    // Adds a key under the next number, counting from 0.
    void add(const QStringList &key);
    int size() const { return m_keys.size(); }
    const QStringList &key(int number) const { return m_keys.at(number).key; }
    // The numbers of the added keys, ascending, that may reach the threshold
    // against key; no other added key can.
    QVector<int> candidates(const QStringList &key) const;

private:
    // What the bounds need of a key: the length of each text, their sum, and
    // how many of its characters fall in each of a few buckets.
    struct Profile
    {
        QStringList key;
        QVector<int> lengths;
        int totalLength = 0;
        std::array<quint8, 64> counts{};
        // The sum of counts.
        int counted = 0;
    };
    static Profile profileOf(const QStringList &key);
    bool mayMatch(const Profile &a, const Profile &b) const;

    int m_threshold;
    QVector<Profile> m_keys;
    // The numbers of the keys by their total length.
    QMap<int, QVector<int>> m_byLength;
};
