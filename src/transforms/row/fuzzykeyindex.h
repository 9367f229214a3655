#pragma once

#include <QMap>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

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
    const QStringList &key(int number) const { return m_keys.at(number); }
    // The numbers of the added keys, ascending, that may reach the threshold
    // against key; no other added key can.
    QVector<int> candidates(const QStringList &key) const;
    // Calls visit with the same numbers, those of the total lengths nearest
    // to key's first, until it returns false: a search that needs only one
    // match stops at the first, which is most often of about the same length.
    void visitCandidates(const QStringList &key, const std::function<bool(int)> &visit) const;

private:
    // What the bounds need of a key: how many of its characters fall in each
    // of a few buckets, their sum, and where the lengths of its texts are.
    struct Profile
    {
        std::array<quint8, 64> counts{};
        int counted = 0;
        int number = 0;
        int firstLength = 0;
        int textCount = 0;
    };
    // The keys of one total length, their profiles and the lengths of their
    // texts each side by side, as the scan reads them in a row.
    struct LengthClass
    {
        QVector<Profile> profiles;
        QVector<int> lengths;
    };
    static Profile profileOf(const QStringList &key, QVector<int> &lengths);
    bool mayMatch(const Profile &a, const int *aLengths, const Profile &b, const int *bLengths) const;

    int m_threshold;
    QVector<QStringList> m_keys;
    QMap<int, LengthClass> m_byLength;
};
