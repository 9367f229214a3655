#include "transform/editdistance.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Short texts, the common case, keep their work rows on the stack.
using IntBuffer = QVarLengthArray<int, 256>;

} // namespace

int levenshteinDistance(const QString &a, const QString &b)
{
    const QString &shorter = a.size() <= b.size() ? a : b;
    const QString &longer = a.size() <= b.size() ? b : a;
    const int m = shorter.size();
    const QChar *s = shorter.constData();

    IntBuffer row(m + 1);
    for (int i = 0; i <= m; ++i)
        row[i] = i;

    for (int j = 1; j <= longer.size(); ++j) {
        const QChar c = longer.at(j - 1);
        int diagonal = row[0];
        row[0] = j;
        for (int i = 1; i <= m; ++i) {
            const int old = row[i];
            if (s[i - 1] == c)
                row[i] = diagonal;
            else
                row[i] = 1 + std::min({old, row[i - 1], diagonal});
            diagonal = old;
        }
    }
    return row[m];
}

int boundedDistance(const QChar *a, int aLength, const QChar *b, int bLength, int bound)
{
    const QChar *s = a;
    const QChar *t = b;
    int m = aLength;
    int n = bLength;
    if (m > n) {
        std::swap(s, t);
        std::swap(m, n);
    }

    // Equal ends cost nothing; drop them before the search.
    while (m > 0 && s[m - 1] == t[n - 1]) {
        --m;
        --n;
    }
    while (m > 0 && *s == *t) {
        ++s;
        ++t;
        --m;
        --n;
    }

    const int maxDistance = std::min(bound, n);
    const int lengthDifference = n - m;
    if (m == 0 || lengthDifference > maxDistance)
        return maxDistance;

    // Furthest-reaching search on diagonals q (S[x] against T[x + q]); the
    // texts end together on diagonal n - m. Row entries are indexed q + h.
    const int h = std::min(m, maxDistance) / 2 + 2;
    const int width = 2 * h + 2 + lengthDifference;
    IntBuffer buffer(2 * width);
    std::fill(buffer.begin(), buffer.end(), -1);
    int *previous = buffer.data();
    int *current = buffer.data() + width;

    for (int d = 0; d <= maxDistance; ++d) {
        const int firstDiagonal = std::max(-d, d + 2 - 2 * h);
        const int lastDiagonal = std::min(d, 2 * (h + lengthDifference) - d - 2);
        for (int q = firstDiagonal; q <= lastDiagonal; ++q) {
            const int k = q + h;
            int x = std::max({previous[k - 1], previous[k] + 1, previous[k + 1] + 1});
            // An edit past the end of either text reaches no further than that end.
            x = std::min({x, m, n - q});
            while (x < m && x + q < n && s[x] == t[x + q])
                ++x;
            current[k] = x;
        }
        if (current[lengthDifference + h] >= m)
            return d;
        std::swap(previous, current);
    }
    return maxDistance;
}

int boundedDistance(const QString &a, const QString &b, int bound)
{
    return boundedDistance(a.constData(), a.size(), b.constData(), b.size(), bound);
}

int similarityPercent(const QString &a, const QString &b, int thresholdPercent)
{
    const int length = std::max(a.size(), b.size());
    if (length == 0)
        return 100;
    const int limit = int(std::floor((100.0 - thresholdPercent) * length / 100.0));
    const int distance = boundedDistance(a, b, limit + 1);
    if (distance > limit)
        return -1;
    return 100 - int(std::ceil(distance * 100.0 / length));
}

int similarityPercentLists(const QStringList &a, const QStringList &b, int thresholdPercent)
{
    if (a.size() != b.size())
        return 0;
    if (a.isEmpty())
        return 100;

    qint64 total = 0;
    for (int i = 0; i < a.size(); ++i)
        total += std::max(a.at(i).size(), b.at(i).size());
    if (total == 0)
        return 100;

    qint64 budget = qint64(std::floor((100.0 - thresholdPercent) * double(total) / 100.0));
    qint64 distanceSum = 0;
    for (int i = 0; i < a.size(); ++i) {
        const int bound = int(std::min<qint64>(budget + 1, std::numeric_limits<int>::max()));
        const int distance = boundedDistance(a.at(i), b.at(i), bound);
        if (distance > budget)
            return -1;
        budget -= distance;
        distanceSum += distance;
    }
    return 100 - int(std::ceil(double(distanceSum) * 100.0 / double(total)));
}
