/*
 * Computes summary statistics over lists of numbers, counts over texts and keys, a repeatable
 * pseudo-random integer and a normalized angle. Functions that depend on order work on a sorted
 * copy, and median and quartiles share one helper for the middle of a range. A statistic that may
 * not exist reports this through ok and returns 0 or an empty list. The random generator's state
 * is the only data kept between calls.
 */
#include "core/statistics.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Lets callers pass a null ok when they do not need the answer.
void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

QList<double> sortedCopy(const QList<double> &values)
{
    // Sorting detaches the copy, so the caller's list keeps its order.
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Median of values[begin, end) of an ascending list.
double medianOfSorted(const QList<double> &sorted, int begin, int end)
{
    // The range must not be empty: with count 0 the even branch would read the element before
    // begin.
    const int count = end - begin;
    const int middle = begin + count / 2;
    if (count % 2 == 1)
        return sorted.at(middle);
    return (sorted.at(middle - 1) + sorted.at(middle)) * 0.5;
}

// Rand-style 15-bit linear congruential generator; like an unseeded C rand()
// it starts from state 1.
std::atomic<quint32> randomState{1};

int nextRandom15()
{
    // A failed exchange reloads state with the current value and the step is computed again, so
    // concurrent callers each advance the sequence. Relaxed order is enough, as no other data
    // depends on it.
    quint32 state = randomState.load(std::memory_order_relaxed);
    quint32 next;
    do {
        next = state * 1103515245u + 12345u;
    } while (!randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    // The product wraps at 32 bits, and the result is bits 16 to 30. From state 1 the next state
    // is 1103527590, which gives 16838.
    return int((next / 65536u) % 32768u);
}

} // namespace

double sumOf(const QList<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

double mean(const QList<double> &values, bool *ok)
{
    setOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0;
    return sumOf(values) / values.size();
}

double median(const QList<double> &values, bool *ok)
{
    setOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0;
    const QList<double> sorted = sortedCopy(values);
    return medianOfSorted(sorted, 0, sorted.size());
}

double minimum(const QList<double> &values, bool *ok)
{
    setOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0;
    double result = std::numeric_limits<double>::max();
    for (double value : values) {
        if (!(value > result))
            result = value;
    }
    return result;
}

double maximum(const QList<double> &values, bool *ok)
{
    setOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0;
    // The lowest finite double; numeric_limits min() would be the smallest positive one and wrong
    // for negative values.
    double result = -std::numeric_limits<double>::max();
    for (double value : values) {
        if (value > result)
            result = value;
    }
    return result;
}

QList<double> modes(const QList<double> &values, bool *ok)
{
    setOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return {};
    // Equal values sit side by side once sorted: count runs instead of
    // building a map.
    const QList<double> sorted = sortedCopy(values);
    QList<double> result;
    int highest = 0;
    for (int begin = 0; begin < sorted.size();) {
        int end = begin + 1;
        while (end < sorted.size() && sorted.at(end) == sorted.at(begin))
            ++end;
        const int count = end - begin;
        // A longer run discards the earlier candidates, while an equal one joins them: 1, 2, 2, 3,
        // 3 gives first {1}, then {2}, then {2, 3}. When no value repeats, all are returned, in
        // ascending order.
        if (count > highest) {
            highest = count;
            result.clear();
        }
        if (count == highest)
            result.append(sorted.at(begin));
        begin = end;
    }
    return result;
}

QPair<double, double> quartiles(const QList<double> &values, bool *ok)
{
    const int count = values.size();
    setOk(ok, count > 0);
    if (count == 0)
        return {0, 0};
    // A single value would leave both halves empty, which medianOfSorted cannot take.
    if (count == 1)
        return {values.first(), values.first()};
    const QList<double> sorted = sortedCopy(values);
    const int half = count / 2;
    // With an odd count the middle value belongs to neither half.
    const int upperBegin = count % 2 == 0 ? half : half + 1;
    // For 1 to 5, half is 2 and upperBegin is 3, so the quartiles are 1.5 and 4.5.
    return {medianOfSorted(sorted, 0, half), medianOfSorted(sorted, upperBegin, count)};
}

double percentile(const QList<double> &values, int percent, bool inclusive, bool *ok)
{
    setOk(ok, false);
    const int count = values.size();
    if (count == 0)
        return 0;
    const double fraction = percent * 0.01;
    // A zero-based, fractional position in the sorted list. For 10, 20, 30, 40 at 25 percent the
    // inclusive rank is 0.75, giving 17.5, and the exclusive rank is 0.25, giving 12.5.
    const double rank = inclusive ? (count - 1) * fraction : (count + 1) * fraction - 1;
    const double low = std::floor(rank);
    const double high = std::ceil(rank);
    // An exclusive rank can fall outside the list: 10 percent of four values gives -0.5. The test
    // is made in double, before the conversion to int, and ok stays false.
    if (low < 0 || high >= count)
        return 0;
    const QList<double> sorted = sortedCopy(values);
    const int lo = int(low);
    const int hi = int(high);
    setOk(ok, true);
    // A whole rank needs no interpolation, which would also turn an infinite value into NaN.
    if (lo == hi)
        return sorted.at(lo);
    return sorted.at(lo) + (rank - low) * (sorted.at(hi) - sorted.at(lo));
}

double standardDeviation(int kind, const QList<double> &values, bool *ok)
{
    const int count = values.size();
    // A sample needs two values, as its divisor is count - 1. Any other kind is refused through
    // ok.
    const bool enough = (kind == 0 && count >= 2) || (kind == 1 && count >= 1);
    setOk(ok, enough);
    if (!enough)
        return 0;
    const double average = mean(values);
    double squares = 0;
    for (double value : values)
        squares += (value - average) * (value - average);
    // For 2 and 4 the squares add up to 2: the sample result is about 1.414, the population result
    // 1.
    return std::sqrt(squares / (kind == 0 ? count - 1 : count));
}

double pearsonSkewness(double mean, double median, double standardDeviation, bool *ok)
{
    setOk(ok, standardDeviation != 0);
    if (standardDeviation == 0)
        return 0;
    return 3 * (mean - median) / standardDeviation;
}

QStringList mostFrequentKeys(const QMap<QString, int> &counts)
{
    QStringList keys;
    int highest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The test for an empty list lets the first key in even when its count is 0 or less. Ties
        // follow in key order, as QMap iterates sorted.
        if (keys.isEmpty() || it.value() > highest) {
            highest = it.value();
            keys.clear();
        }
        if (it.value() == highest)
            keys.append(it.key());
    }
    return keys;
}

int countDistinct(const QStringList &texts, bool skipEmpty)
{
    QSet<QString> distinct;
    distinct.reserve(texts.size());
    for (const QString &text : texts) {
        // With skipEmpty, "a", "", "a" counts as 1, without it as 2.
        if (!(skipEmpty && text.isEmpty()))
            distinct.insert(text);
    }
    return distinct.size();
}

int countValues(const QStringList &texts, bool nonEmptyOnly)
{
    if (!nonEmptyOnly)
        return texts.size();
    return int(std::count_if(texts.cbegin(), texts.cend(),
                             [](const QString &text) { return !text.isEmpty(); }));
}

int randomBelow(int n)
{
    if (n <= 1)
        return 0;
    const float r = float(nextRandom15());
    // In double so that r = 32767 with a large n cannot overflow the integer.
    const qint64 result = qint64(double(r) * n / 32767.0);
    // The largest r, 32767, gives exactly n and is folded into n - 1. With n = 10, r = 16838 gives
    // 5.
    return result >= n ? n - 1 : int(result);
}

double normalizeAngle(double angle)
{
    // fmod rather than repeated steps: a huge angle would take forever and an
    // infinite one would never end (it has no direction: 0).
    const double fullTurn = 2 * M_PI;
    if (!std::isfinite(angle))
        return 0;
    double result = std::fmod(angle, fullTurn);
    // fmod keeps the sign of the angle, so -π/2 stays negative and becomes 3π/2 here.
    if (result < 0)
        result += fullTurn;
    // A tiny negative remainder plus a full turn can round to exactly 2π, which lies outside the
    // half-open range.
    if (result >= fullTurn)
        result = 0;
    return result;
}
