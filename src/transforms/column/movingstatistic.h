#pragma once

#include <QVector>

#include <set>
#include <vector>

// One statistic of the numbers of a column over windows of rows. Short
// windows are computed from their numbers in row order; long ones from
// structures built once, so that a running total over a million rows costs
// a million small steps rather than a million long sums.
class MovingStatistic
{
public:
    enum Statistic { Average, Median, Sum, Minimum, Maximum, Range };

    // numbers[row] counts only where hasNumber[row] is set. windowLength is
    // the longest window that will be asked for.
    MovingStatistic(Statistic statistic, const QVector<double> &numbers,
                    const QVector<bool> &hasNumber, int windowLength);

    // The statistic over the rows first..last (both inside the table); false
    // when none of them holds a number. Both ends of successive windows must
    // never move up.
    bool compute(int first, int last, double &result);

    // Windows up to this length are summed directly.
    static constexpr int directLength = 64;

private:
    bool computeDirectly(int first, int last, double &result) const;
    void buildTree();
    void queryTree(int first, int last, double &sum, int &count, double &low, double &high) const;
    void slideTo(int first, int last);
    void insertNumber(double value);
    void eraseNumber(double value);
    void rebalance();

    Statistic m_statistic;
    const QVector<double> &m_numbers;
    const QVector<bool> &m_hasNumber;
    bool m_direct;

    // A segment tree over the rows: leaves at m_size + row.
    int m_size = 0;
    std::vector<double> m_sums;
    std::vector<int> m_counts;
    std::vector<double> m_lows;
    std::vector<double> m_highs;

    // The sliding window of the median: the lower half (with the middle
    // number when the count is odd) and the upper half.
    std::multiset<double> m_lower;
    std::multiset<double> m_upper;
    int m_added = 0;   // rows below this have entered the window
    int m_removed = 0; // rows below this have left it
};
