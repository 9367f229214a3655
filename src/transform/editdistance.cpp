#include "transform/editdistance.h"

#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Short texts, the common case, keep their work rows on the stack.
using IntBuffer = QVarLengthArray<int, 256>;

// From this bound on (and a pattern at least as long) the diagonal search,
// which costs about bound x bound steps on dissimilar texts, loses to the
// bit-parallel one, which costs about length x bound / 64.
constexpr int bitParallelFrom = 48;

using Word = quint64;
constexpr int wordBits = 64;

// One column step of a block of 64 rows (Myers, in Hyyrö's form for
// blocks): positive and negative vertical deltas, the text character's match
// bits, and the horizontal delta entering at the top; returns the one
// leaving at the bottom.
inline int advanceBlock(Word &positive, Word &negative, Word matches, int deltaIn)
{
    const Word inNegative = deltaIn < 0 ? 1 : 0;
    const Word inPositive = deltaIn > 0 ? 1 : 0;
    const Word vertical = matches | negative;
    matches |= inNegative;
    const Word horizontal = (((matches & positive) + positive) ^ positive) | matches;
    Word horizontalPositive = negative | ~(horizontal | positive);
    Word horizontalNegative = positive & horizontal;
    const int deltaOut = int(horizontalPositive >> (wordBits - 1)) - int(horizontalNegative >> (wordBits - 1));
    horizontalPositive = (horizontalPositive << 1) | inPositive;
    horizontalNegative = (horizontalNegative << 1) | inNegative;
    positive = horizontalNegative | ~(vertical | horizontalPositive);
    negative = horizontalPositive & vertical;
    return deltaOut;
}

// The distance of pattern s (rows) and text t (columns), m <= n, when at most
// bound, else bound. Only the rows of the band that a path within bound can
// cross are computed, 64 at a time; rows above the band enter as a value
// growing by one a column, which only overestimates cells off every path
// within bound, so a result within bound is exact.
int bandedBitParallelDistance(const QChar *s, int m, const QChar *t, int n, int bound)
{
    const int blockCount = (m + wordBits - 1) / wordBits;

    // The match bits of each distinct pattern character, one entry per block
    // that holds it, in block order: as many entries as the pattern has
    // characters at most, however many distinct ones a long text holds.
    // Character 0 is any text character that the pattern lacks. Everything
    // is allocated before the numbering table, all zero between calls, is
    // written to, so that it is cleared again whatever happens.
    struct BlockMatches
    {
        int block;
        Word bits;
    };
    std::vector<BlockMatches> entries(m);
    std::vector<int> entriesOf(m + 2, 0);
    std::vector<int> lastBlockOf(m + 1, -1);
    std::vector<int> filled(m + 1);
    std::vector<int> textCharacters(n);
    // Made on a thread's first search, so that other threads don't carry it.
    thread_local std::vector<int> characterNumber;
    if (characterNumber.empty())
        characterNumber.assign(0x10000, 0);
    int characterCount = 0;
    for (int i = 0; i < m; ++i) {
        int &number = characterNumber[s[i].unicode()];
        if (number == 0)
            number = ++characterCount;
        if (lastBlockOf[number] != i / wordBits) {
            lastBlockOf[number] = i / wordBits;
            ++entriesOf[number + 1];
        }
    }
    // Counts to starts: character k's entries are [entriesOf[k], entriesOf[k + 1]).
    for (int number = 1; number <= characterCount + 1; ++number)
        entriesOf[number] += entriesOf[number - 1];
    std::fill(lastBlockOf.begin(), lastBlockOf.end(), -1);
    std::copy(entriesOf.begin(), entriesOf.begin() + characterCount + 1, filled.begin());
    for (int i = 0; i < m; ++i) {
        const int number = characterNumber[s[i].unicode()];
        if (lastBlockOf[number] != i / wordBits) {
            lastBlockOf[number] = i / wordBits;
            entries[filled[number]++] = {i / wordBits, 0};
        }
        entries[filled[number] - 1].bits |= Word(1) << (i % wordBits);
    }
    for (int j = 0; j < n; ++j)
        textCharacters[j] = characterNumber[t[j].unicode()];
    for (int i = 0; i < m; ++i)
        characterNumber[s[i].unicode()] = 0;

    // A path within bound keeps row i of column j in
    // [j - above, j + below]: it costs at least |j - i| to reach the cell and
    // |(n - j) - (m - i)| to leave it.
    const int lengthDifference = n - m;
    const int above = (bound + lengthDifference) / 2;
    const int below = (bound - lengthDifference) / 2;
    auto lastBlockAt = [&](int column) { return (std::min(m, column + below) - 1) / wordBits; };

    QVector<Word> positive(blockCount, ~Word(0));
    QVector<Word> negative(blockCount, 0);
    // The value of each block's last row; column 0 holds the row numbers.
    QVector<int> bottom(blockCount);
    for (int block = 0; block < blockCount; ++block)
        bottom[block] = (block + 1) * wordBits;

    int firstBlock = 0;
    int lastBlock = lastBlockAt(0);
    for (int j = 1; j <= n; ++j) {
        while (firstBlock < blockCount && (firstBlock + 1) * wordBits < j - above)
            ++firstBlock;
        // The text character's entries, walked along with the blocks.
        const int number = textCharacters[j - 1];
        const BlockMatches *begin = entries.data() + entriesOf[number];
        const BlockMatches *end = entries.data() + entriesOf[number + 1];
        const BlockMatches *entry = std::lower_bound(
            begin, end, firstBlock,
            [](const BlockMatches &matches, int block) { return matches.block < block; });
        auto matchesOf = [&](int block) {
            if (entry == end || entry->block != block)
                return Word(0);
            return (entry++)->bits;
        };
        int delta = 1;
        for (int block = firstBlock; block <= lastBlock; ++block) {
            delta = advanceBlock(positive[block], negative[block], matchesOf(block), delta);
            bottom[block] += delta;
        }
        // The band's lower edge reaches the next block: its rows were
        // below the band, so one more each from the block above is as good.
        if (lastBlock + 1 < blockCount && lastBlockAt(j) > lastBlock) {
            const int top = bottom[lastBlock] - delta;
            ++lastBlock;
            positive[lastBlock] = ~Word(0);
            negative[lastBlock] = 0;
            bottom[lastBlock] = top + wordBits + advanceBlock(positive[lastBlock], negative[lastBlock],
                                                              matchesOf(lastBlock), delta);
        }
        if (firstBlock > lastBlock)
            return bound;
        // Give up once no computed cell can end within bound: a cell of a
        // block is at least its bottom less the rows between them.
        if (j % 16 == 0) {
            bool reachable = false;
            const int diagonal = j - lengthDifference;
            for (int block = firstBlock; block <= lastBlock && !reachable; ++block) {
                const int last = std::min(m, (block + 1) * wordBits);
                const int first = block * wordBits + 1;
                const int lowest = bottom[block] - ((block + 1) * wordBits - last);
                // lowest - (last - i) + |i - diagonal| grows with i.
                reachable = lowest - (last - first) + std::abs(first - diagonal) <= bound;
            }
            if (!reachable)
                return bound;
        }
    }

    // The value of row m: the last block's bottom less the padding rows' deltas.
    int distance = bottom[blockCount - 1];
    for (int row = m; row < blockCount * wordBits; ++row) {
        const Word bit = Word(1) << (row % wordBits);
        if (positive[blockCount - 1] & bit)
            --distance;
        else if (negative[blockCount - 1] & bit)
            ++distance;
    }
    return std::min(distance, bound);
}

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
    if (maxDistance >= bitParallelFrom && m >= bitParallelFrom)
        return bandedBitParallelDistance(s, m, t, n, maxDistance);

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
