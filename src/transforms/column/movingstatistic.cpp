/*
 * Computes a statistic over moving row windows in one of three ways, chosen by the longest window
 * length and the statistic. Short windows collect their numbers afresh for each call. Long ones
 * use a tree built once in the constructor, except for the median, which keeps the current window
 * in two sorted halves. Those halves carry over from call to call, so median windows have to be
 * asked for in forward order.
 */
#include "transforms/column/movingstatistic.h"

#include "core/statistics.h"

#include <QList>

#include <limits>

// Both vectors are kept by reference, so they must outlive this object and stay unchanged: the
// tree copies them once, and the median looks a number up again to remove it.
MovingStatistic::MovingStatistic(Statistic statistic, const QVector<double> &numbers,
                                 const QVector<bool> &hasNumber, int windowLength)
    : m_statistic(statistic),
      m_numbers(numbers),
      m_hasNumber(hasNumber),
      m_direct(windowLength <= directLength)
{
    if (!m_direct && m_statistic != Median)
        buildTree();
}

bool MovingStatistic::compute(int first, int last, double &result)
{
    if (first > last)
        return false;
    if (m_direct)
        return computeDirectly(first, last, result);

    if (m_statistic == Median) {
        slideTo(first, last);
        const int count = int(m_lower.size() + m_upper.size());
        if (count == 0)
            return false;
        // The lower half holds the extra number of an odd count, so its largest is the middle. For
        // 1, 2, 5, 9 the halves are {1, 2} and {5, 9}, giving (2 + 5) * 0.5 = 3.5.
        if (count % 2 == 1)
            result = *m_lower.rbegin();
        else
            result = (*m_lower.rbegin() + *m_upper.begin()) * 0.5;
        return true;
    }

    double sum = 0;
    int count = 0;
    double low = 0;
    double high = 0;
    // Sum and count are added to, not reset, so they must come in as zero.
    queryTree(first, last, sum, count, low, high);
    if (count == 0)
        return false;
    switch (m_statistic) {
    case Average:
        result = sum / count;
        break;
    case Sum:
        result = sum;
        break;
    case Minimum:
        result = low;
        break;
    case Maximum:
        result = high;
        break;
    default:
        result = high - low;
        break;
    }
    return true;
}

bool MovingStatistic::computeDirectly(int first, int last, double &result) const
{
    QList<double> values;
    values.reserve(last - first + 1);
    for (int row = first; row <= last; ++row) {
        if (m_hasNumber.at(row))
            values.append(m_numbers.at(row));
    }
    if (values.isEmpty())
        return false;
    bool ok = false;
    switch (m_statistic) {
    case Average:
        result = mean(values);
        break;
    case Median:
        result = median(values);
        break;
    case Sum:
        result = sumOf(values);
        break;
    case Minimum:
        result = minimum(values, &ok);
        break;
    case Maximum:
        result = maximum(values, &ok);
        break;
    default:
        result = maximum(values, &ok) - minimum(values, &ok);
        break;
    }
    return true;
}

void MovingStatistic::buildTree()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    m_size = m_numbers.size();
    // Node n has the children 2n and 2n + 1, and index 0 stays unused. Rows without a number keep
    // 0 and the infinities, which change nothing when merged.
    m_sums.assign(size_t(2 * m_size), 0.0);
    m_counts.assign(size_t(2 * m_size), 0);
    m_lows.assign(size_t(2 * m_size), infinity);
    m_highs.assign(size_t(2 * m_size), -infinity);
    for (int row = 0; row < m_size; ++row) {
        if (!m_hasNumber.at(row))
            continue;
        const size_t leaf = size_t(m_size + row);
        m_sums[leaf] = m_numbers.at(row);
        m_counts[leaf] = 1;
        m_lows[leaf] = m_numbers.at(row);
        m_highs[leaf] = m_numbers.at(row);
    }
    // Runs downwards so that both children are ready before their parent. For an empty table the
    // unsigned start value wraps round, and the m_size test is what keeps the loop from running.
    for (size_t node = size_t(m_size) - 1; node >= 1 && m_size > 1; --node) {
        m_sums[node] = m_sums[2 * node] + m_sums[2 * node + 1];
        m_counts[node] = m_counts[2 * node] + m_counts[2 * node + 1];
        m_lows[node] = qMin(m_lows[2 * node], m_lows[2 * node + 1]);
        m_highs[node] = qMax(m_highs[2 * node], m_highs[2 * node + 1]);
    }
}

void MovingStatistic::queryTree(int first, int last, double &sum, int &count, double &low,
                                double &high) const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    low = infinity;
    high = -infinity;
    const auto take = [&](size_t node) {
        sum += m_sums[node];
        count += m_counts[node];
        low = qMin(low, m_lows[node]);
        high = qMax(high, m_highs[node]);
    };
    // Half-open [left, right) over the leaves.
    size_t left = size_t(first + m_size);
    size_t right = size_t(last + 1 + m_size);
    // Takes a node at an edge when its parent would reach outside the range, then moves up a
    // level. With 8 rows, rows 1..4 start as [9, 13): leaves 9 and 12 are taken, then node 5
    // covers rows 2 and 3.
    while (left < right) {
        if (left & 1)
            take(left++);
        if (right & 1)
            take(--right);
        left >>= 1;
        right >>= 1;
    }
}

void MovingStatistic::slideTo(int first, int last)
{
    // Rows that never entered are passed over without an erase. Going from 0..2 to 5..6 erases
    // rows 0 to 2, skips 3 and 4, and moves m_added up to 5 before adding.
    while (m_removed < first) {
        if (m_removed < m_added && m_hasNumber.at(m_removed))
            eraseNumber(m_numbers.at(m_removed));
        ++m_removed;
    }
    if (m_added < m_removed)
        m_added = m_removed;
    while (m_added <= last) {
        if (m_hasNumber.at(m_added))
            insertNumber(m_numbers.at(m_added));
        ++m_added;
    }
}

void MovingStatistic::insertNumber(double value)
{
    // An empty lower half means an empty window, since rebalancing never leaves the upper half
    // larger.
    if (m_lower.empty() || value <= *m_lower.rbegin())
        m_lower.insert(value);
    else
        m_upper.insert(value);
    rebalance();
}

void MovingStatistic::eraseNumber(double value)
{
    // Erasing through find removes a single copy, so equal numbers from other rows stay. A number
    // equal to the largest of the lower half has a copy there, even if the upper half holds
    // others.
    if (!m_lower.empty() && value <= *m_lower.rbegin())
        m_lower.erase(m_lower.find(value));
    else
        m_upper.erase(m_upper.find(value));
    rebalance();
}

void MovingStatistic::rebalance()
{
    // The lower half is as large as the upper one, or one larger.
    if (m_lower.size() > m_upper.size() + 1) {
        // One move is enough because each insert or erase shifts the sizes by one: {1, 2, 3} and
        // {5} become {1, 2} and {3, 5}.
        m_upper.insert(*m_lower.rbegin());
        m_lower.erase(std::prev(m_lower.end()));
    } else if (m_upper.size() > m_lower.size()) {
        m_lower.insert(*m_upper.begin());
        m_upper.erase(m_upper.begin());
    }
}
