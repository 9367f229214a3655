/*
 * Collects numbers as doubles and picks the extremes, the range and the modes from them. A
 * position in m_numbers is also the key into m_texts, so whatever changes one has to keep the
 * other in step. The picks work on positions, not values, so that a kept text is still at hand
 * when resultText or differenceText writes the answer.
 */
#include "core/numbervalues.h"

#include "core/decimaltext.h"
#include "core/numbertext.h"
#include "core/statistics.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

void NumberValues::append(QStringView text, double number)
{
    // The size before the append is the position the number is about to get, so the text goes in
    // first.
    if (doubleMayMergeNumbers(text, number))
        m_texts.insert(m_numbers.size(), text.toString());
    m_numbers.append(number);
}

void NumberValues::append(const NumberValues &other)
{
    // Taken before the numbers are joined: with 3 numbers here, a text at position 1 of the other
    // belongs at 3 + 1 = 4.
    const int offset = m_numbers.size();
    for (auto it = other.m_texts.cbegin(); it != other.m_texts.cend(); ++it)
        m_texts.insert(offset + it.key(), it.value());
    m_numbers.append(other.m_numbers);
}

void NumberValues::clear()
{
    // A text left behind would attach itself to a later number at the same position.
    m_numbers.clear();
    m_texts.clear();
}

int NumberValues::compare(int a, int b) const
{
    const double numberA = m_numbers.at(a);
    const double numberB = m_numbers.at(b);
    // Different doubles settle the order; texts matter only for a tie, and with none kept the tie
    // stands.
    if (numberA != numberB || m_texts.isEmpty())
        return numberA < numberB ? -1 : (numberB < numberA ? 1 : 0);
    return compareNumbers(QLocale(), textAt(a), numberA, textAt(b), numberB);
}

// As the statistics of doubles pick them, so that 0 and -0 come out as
// before: the last of equal minimums, the first of equal maximums.
int NumberValues::extremeAt(bool greatest) const
{
    int chosen = -1;
    for (int position = 0; position < m_numbers.size(); ++position) {
        // For 5, 2, 2 the minimum ends at position 2 and the maximum stays at 0. Without numbers
        // the result is -1, which the callers turn into an empty text.
        const int order = chosen < 0 ? 0 : compare(position, chosen);
        if (chosen < 0 || (greatest ? order > 0 : order <= 0))
            chosen = position;
    }
    return chosen;
}

QString NumberValues::minimumText() const
{
    const int at = extremeAt(false);
    return at < 0 ? QString() : resultText(textAt(at), m_numbers.at(at));
}

QString NumberValues::maximumText() const
{
    const int at = extremeAt(true);
    return at < 0 ? QString() : resultText(textAt(at), m_numbers.at(at));
}

QString NumberValues::rangeText() const
{
    const int least = extremeAt(false);
    const int greatest = extremeAt(true);
    if (least < 0)
        return QString();
    return differenceText(textAt(greatest), m_numbers.at(greatest), textAt(least), m_numbers.at(least));
}

QStringList NumberValues::modeTexts(QList<double> *values) const
{
    QStringList texts;
    if (m_texts.isEmpty()) {
        // Doubles alone tell these numbers apart.
        const QList<double> found = modes(m_numbers);
        for (double value : found)
            texts.append(formatDouble(value));
        if (values)
            *values = found;
        return texts;
    }
    // Equal numbers sit side by side once ordered: count runs.
    std::vector<int> order(size_t(m_numbers.size()));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so each run starts with the number that was appended first.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return compare(a, b) < 0; });
    QList<int> chosen;
    int highest = 0;
    for (size_t begin = 0; begin < order.size();) {
        size_t end = begin + 1;
        while (end < order.size() && compare(order[begin], order[end]) == 0)
            ++end;
        const int count = int(end - begin);
        // For 3, 5, 3, 5, 7 the run of 3 sets highest to 2, the run of 5 equals it and joins, and
        // 7 is passed over. When no number repeats, all are chosen.
        if (count > highest) {
            highest = count;
            chosen.clear();
        }
        if (count == highest)
            chosen.append(order[begin]);
        begin = end;
    }
    if (values)
        values->clear();
    for (int position : qAsConst(chosen)) {
        texts.append(resultText(textAt(position), m_numbers.at(position)));
        if (values)
            values->append(m_numbers.at(position));
    }
    return texts;
}

namespace {

// Numbers so near zero that their double keeps fewer digits are written as
// their double, as ever: only digits past a double's are written out.
bool doubleHoldsDigits(QStringView text, double number)
{
    return !mayOutgrowDouble(text) || numberKeepsDigits(text, number);
}

} // namespace

QString NumberValues::resultText(QStringView text, double number)
{
    if (doubleHoldsDigits(text, number))
        return formatDouble(number);
    const QString digits = plainDecimalText(QLocale(), text, number);
    // Without a decimal text the double's own serves.
    return digits.isEmpty() ? formatDouble(number) : digits;
}

QString NumberValues::differenceText(QStringView textA, double a, QStringView textB, double b)
{
    // Both must hold their digits: the doubles of 12345678901234567 and 12345678901234566 differ
    // by 2, the numbers by 1.
    if (doubleHoldsDigits(textA, a) && doubleHoldsDigits(textB, b))
        return formatDouble(a - b);
    const QString digits = decimalDifferenceText(QLocale(), textA, a, textB, b);
    return digits.isEmpty() ? formatDouble(a - b) : digits;
}
