// The members of Dataset that order rows by meaning: column type guesses and
// the sort with its ranks.
#include "core/dataset.h"

#include "core/cellcomparison.h"
#include "core/columnkinds.h"
#include "core/enums.h"
#include "core/keepgoingpoll.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/rowless.h"

#include <QtCore/QMap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int DateSamples = 50;
constexpr int NumberTestRows = 100;

// Writes the ranks of one rank group, whose rows are at the sorted positions
// position(0) to position(n - 1), into ranks by position. The sort keeps the
// rows that tie (texts exactly) next to each other, so a row ties with the
// group's row before it or with none.
template <typename Position>
void writeGroupRanks(int n, const Position &position, const UnsetVector<int> &order, const RowLess &less,
                     RankMethod method, std::vector<double> &ranks)
{
    int tieNumber = 0;
    for (int first = 0; first < n;) {
        int last = first;
        while (last + 1 < n && less.isTied(order[size_t(position(last))], order[size_t(position(last + 1))]))
            ++last;
        ++tieNumber;
        const int f = first + 1;
        const int l = last + 1;
        double rank = f;
        switch (method) {
        case RankMethod::Average:
            rank = (f + l) / 2.0;
            break;
        case RankMethod::Maximum:
            rank = l;
            break;
        case RankMethod::Dense:
            rank = tieNumber;
            break;
        case RankMethod::Cumulative:
            // The running sum of tie sizes over n, without the rounding drift.
            rank = double(l) / n;
            break;
        case RankMethod::Minimum:
            break;
        }
        for (int i = first; i <= last; ++i)
            ranks[size_t(position(i))] = rank;
        first = last + 1;
    }
}

} // namespace

bool Dataset::guessDateFormat(DataIndex column, const QStringList &dateFormats,
                              QString *outFormat, int maxSamples) const
{
    QStringList samples;
    const int col = column.value();
    for (int r = 0, rows = rowCount(); r < rows && samples.size() < maxSamples; ++r) {
        const QString text = cell(r, col);
        if (!text.isEmpty())
            samples.append(text);
    }
    if (samples.isEmpty())
        return false;

    int bestCount = 0;
    for (const QString &format : dateFormats) {
        int count = 0;
        for (const QString &sample : qAsConst(samples)) {
            if (textToDate(sample, format).isValid())
                ++count;
        }
        // Only a strictly better count replaces a format: the earlier wins ties.
        if (count > bestCount) {
            bestCount = count;
            if (outFormat)
                *outFormat = format;
        }
        if (bestCount == samples.size())
            break;
    }
    return bestCount == samples.size();
}

bool Dataset::isNumericColumn(DataIndex column, bool removeCurrency, int maxRows) const
{
    return columnReadsAs(*this, column, maxRows, [removeCurrency](const QString &cellText) {
        const QStringView text = QStringView(cellText).trimmed();
        if (text.isEmpty())
            return -1;
        bool ok = false;
        textToDouble(text, false, removeCurrency, &ok);
        if (ok)
            return 1;
        return text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0 ? -1 : 0;
    });
}

bool Dataset::sortByColumns(const QList<int> &keys, const QStringList &dateFormats, bool addRank,
                            int rankMethod, int rankByColumn, bool localeAware,
                            bool caseSensitive, bool intelligent, QString *log,
                            const std::function<bool(double)> &keepGoing)
{
    // Decide once per key column how its cells are read; the date test goes
    // first, so dates that also pass as numbers are dates.
    QHash<DataIndex, DateReading> dateColumns;
    QList<DataIndex> numberColumns;
    if (intelligent) {
        for (int key : keys) {
            const DataIndex column = std::abs(key) - 1;
            if (dateColumns.contains(column) || numberColumns.contains(column))
                continue;
            const ColumnDateGuess dates = guessColumnDateFormat(column, dateFormats, DateSamples);
            // A cell in another format of the list is still the day it names.
            if (dates.isDateColumn)
                dateColumns.insert(column, DateReading(dates.format, dateFormats));
            else if (isNumericColumn(column, true, NumberTestRows))
                numberColumns.append(column);
        }
    }

    if (hasRows() && !keys.isEmpty()) {
        std::vector<double> ranks;
        try {
            ranks = sortRows(keys, dateColumns, numberColumns, addRank, rankMethod, rankByColumn,
                             localeAware, caseSensitive, intelligent, keepGoing);
        } catch (const KeepGoingPoll::Stopped &) {
            return false;
        }
        // Written once the sort has let go of the old row list, so each row
        // detaches no copy. Each row is stored again with its rank: the
        // ceiling is checked as they grow. The sort itself is done, so a
        // Stop no longer applies; only the ceiling ends the writing.
        const DataIndex rankColumn = lastColumn();
        for (int r = 0, rows = int(ranks.size()); r < rows; ++r) {
            if (r % KeepGoingPoll::interval == KeepGoingPoll::interval - 1 && MemoryCeiling::check())
                MemoryCeiling::throwIfExceeded();
            setValue(r, rankColumn, formatDouble(ranks[r]));
        }
        clearComparisonCaches();
    }

    if (log) {
        QStringList lines;
        for (int key : keys) {
            const int column = std::abs(key) - 1;
            QString kind = QStringLiteral("Text");
            if (dateColumns.contains(column))
                kind = QStringLiteral("Date (%1)").arg(dateColumns.value(column).format);
            else if (numberColumns.contains(column))
                kind = QStringLiteral("Numeric");
            const QString name = m_hasHeader && column < m_header.size()
                    && !m_header.at(column).isEmpty()
                ? m_header.at(column)
                : QString::number(column + 1);
            lines.append(QStringLiteral("Column '%1' sorted %2 as %3")
                             .arg(name,
                                  key > 0 ? QStringLiteral("ascending")
                                          : QStringLiteral("descending"),
                                  kind));
        }
        *log = lines.join(QLatin1Char('\n'));
    }
    return true;
}

// Reorders m_rows and returns the rank of each row in its new position (none
// when no ranks are asked for).
std::vector<double> Dataset::sortRows(const QList<int> &keys,
                                      const QHash<DataIndex, DateReading> &dateColumns,
                                      const QList<DataIndex> &numberColumns, bool addRank,
                                      int rankMethod, int rankByColumn, bool localeAware,
                                      bool caseSensitive, bool intelligent,
                                      const std::function<bool(double)> &keepGoing)
{
    // The rows as they were, for the ranks: a shared copy.
    const Dataset original = *this;
    const int rowCount = original.rowCount();
    // Steps: each key cell read (twice when typed), about n log n
    // comparisons, the sorted list, the ranks.
    const qint64 steps =
        qint64(rowCount) * (2 * keys.size() + int(std::log2(rowCount + 1)) + 2 + (addRank ? 2 : 0));
    KeepGoingPoll poll(keepGoing, steps);
    const RowLess less(original, keys, dateColumns, numberColumns, localeAware,
                       caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, intelligent, &poll);
    const UnsetVector<int> order = less.sortedRows(&poll);

    QList<QStringList> sorted;
    if (m_packed) {
        poll.stepOrThrow(rowCount);
    } else {
        sorted.reserve(rowCount);
        for (int r : order) {
            poll.stepOrThrow();
            sorted.append(m_rows.at(r));
        }
    }
    const auto takeOrder = [&] {
        if (m_packed)
            m_cells.permuteRows(order.data(), [&poll] { poll.askOrThrow(); });
        else
            m_rows = sorted;
    };

    std::vector<double> ranks;
    if (!addRank) {
        takeOrder();
        return ranks;
    }
    // The ranks by sorted position, and the positions of each group, take
    // their room at once: asked for before they are made.
    MemoryCeiling::requireBytes(double(rowCount) * (sizeof(double) + (rankByColumn > 0 ? sizeof(int) : 0)));
    const RankMethod method = toRankMethod(rankMethod);
    ranks.resize(size_t(rowCount));
    if (rankByColumn > 0) {
        // The sorted positions of each group's rows.
        QMap<QString, std::vector<int>> groups;
        for (int position = 0; position < rowCount; ++position) {
            poll.stepOrThrow();
            groups[original.cell(order[size_t(position)], rankByColumn - 1)].push_back(position);
        }
        for (const std::vector<int> &group : qAsConst(groups)) {
            poll.stepOrThrow(qint64(group.size()));
            writeGroupRanks(int(group.size()), [&group](int i) { return group[size_t(i)]; }, order, less, method,
                            ranks);
        }
    } else {
        poll.stepOrThrow(2 * qint64(rowCount));
        writeGroupRanks(rowCount, [](int i) { return i; }, order, less, method, ranks);
    }
    takeOrder();
    return ranks;
}
