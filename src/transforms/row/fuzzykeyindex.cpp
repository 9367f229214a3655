#include "transforms/row/fuzzykeyindex.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The sum of the differences of two keys' bucket counts: the inner loop of
// every scan, so a few vector instructions where the processor has them.
int bucketDifferences(const std::array<quint8, 64> &a, const std::array<quint8, 64> &b)
{
#ifdef __SSE2__
    __m128i sum = _mm_setzero_si128();
    for (std::size_t i = 0; i < a.size(); i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b.data() + i));
        sum = _mm_add_epi64(sum, _mm_sad_epu8(x, y));
    }
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
#else
    int differences = 0;
    for (std::size_t bucket = 0; bucket < a.size(); ++bucket)
        differences += std::abs(int(a[bucket]) - int(b[bucket]));
    return differences;
#endif
}

} // namespace

FuzzyKeyIndex::FuzzyKeyIndex(int thresholdPercent) : m_threshold(qBound(1, thresholdPercent, 100)) {}

// Appends the lengths of key's texts to lengths.
FuzzyKeyIndex::Profile FuzzyKeyIndex::profileOf(const QStringList &key, QVector<int> &lengths)
{
    Profile profile;
    profile.firstLength = lengths.size();
    profile.textCount = key.size();
    for (const QString &text : key) {
        lengths.append(text.size());
        for (const QChar c : text) {
            quint8 &count = profile.counts[(quint32(c.unicode()) * 2654435761u) >> 26];
            if (count < 255) {
                ++count;
                ++profile.counted;
            }
        }
    }
    return profile;
}

// Both bounds are at most the sum of the edit distances, which the threshold
// allows only up to the budget of similarityPercentLists:
// - each text needs at least as many edits as the lengths differ;
// - the characters one key has more of than the other (counted by bucket,
//   which only merges differences) each need an edit.
bool FuzzyKeyIndex::mayMatch(const Profile &a, const int *aLengths, const Profile &b, const int *bLengths) const
{
    if (a.textCount != b.textCount)
        return false;
    qint64 longest = 0;
    qint64 lengthEdits = 0;
    for (int i = 0; i < a.textCount; ++i) {
        longest += qMax(aLengths[i], bLengths[i]);
        lengthEdits += std::abs(aLengths[i] - bLengths[i]);
    }
    const qint64 budget = qint64(100 - m_threshold) * longest / 100;
    if (lengthEdits > budget)
        return false;
    // The larger of the two one-sided differences.
    return (bucketDifferences(a.counts, b.counts) + std::abs(a.counted - b.counted)) / 2 <= budget;
}

void FuzzyKeyIndex::add(const QStringList &key)
{
    int totalLength = 0;
    for (const QString &text : key)
        totalLength += text.size();
    LengthClass &lengthClass = m_byLength[totalLength];
    Profile profile = profileOf(key, lengthClass.lengths);
    profile.number = m_keys.size();
    lengthClass.profiles.append(profile);
    m_keys.append(key);
}

QVector<int> FuzzyKeyIndex::candidates(const QStringList &key) const
{
    QVector<int> found;
    visitCandidates(key, [&found](int number) {
        found.append(number);
        return true;
    });
    std::sort(found.begin(), found.end());
    return found;
}

void FuzzyKeyIndex::visitCandidates(const QStringList &key, const std::function<bool(int)> &visit) const
{
    QVector<int> lengths;
    const Profile query = profileOf(key, lengths);
    int totalLength = 0;
    for (const int length : qAsConst(lengths))
        totalLength += length;
    // The shorter of two matching keys holds at least threshold % of the
    // longer one's characters (one to spare on either side).
    const qint64 lowest = qint64(m_threshold) * totalLength / 100 - 1;
    const qint64 highest = (qint64(100) * totalLength + m_threshold - 1) / m_threshold + 1;
    auto longer = m_byLength.lowerBound(totalLength);
    auto shorter = longer;
    for (;;) {
        const bool longerLeft = longer != m_byLength.cend() && longer.key() <= highest;
        const bool shorterLeft = shorter != m_byLength.cbegin() && std::prev(shorter).key() >= lowest;
        QMap<int, LengthClass>::const_iterator next;
        if (longerLeft && (!shorterLeft || longer.key() - totalLength <= totalLength - std::prev(shorter).key()))
            next = longer++;
        else if (shorterLeft)
            next = --shorter;
        else
            return;
        const int *classLengths = next->lengths.constData();
        for (const Profile &profile : next->profiles) {
            if (mayMatch(query, lengths.constData(), profile, classLengths + profile.firstLength)
                && !visit(profile.number))
                return;
        }
    }
}
