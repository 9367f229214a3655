#include "core/rowless.h"

#include "core/dataset.h"
#include "core/keepgoingpoll.h"
#include "core/numbertext.h"
#include "core/parallelparts.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr int fewestRowsForThreads = 65536;
// Rows read between two steps of the poll when no other thread helps.
constexpr int rowsPerRange = 65536;

// Calls readRange(begin, end) over ranges that cover the rows, on several
// threads when there are many. The poll takes a step per row, from this
// thread only.
void readInRanges(int rowCount, KeepGoingPoll *poll,
                  const std::function<void(int begin, int end)> &readRange)
{
    const int threads = parallelPartCount(rowCount, fewestRowsForThreads);
    const int parts = threads == 1 ? (rowCount + rowsPerRange - 1) / rowsPerRange
                                   : qMax(threads * 4, rowCount / rowsPerRange / 4);
    if (threads == 1) {
        for (int part = 0; part < parts; ++part) {
            const int begin = partStart(rowCount, parts, part);
            const int end = partStart(rowCount, parts, part + 1);
            if (poll)
                poll->stepOrThrow(end - begin);
            readRange(begin, end);
        }
        return;
    }
    std::atomic<qint64> done{0};
    qint64 stepped = 0;
    runParts(
        parts,
        [&](int part) {
            const int begin = partStart(rowCount, parts, part);
            const int end = partStart(rowCount, parts, part + 1);
            readRange(begin, end);
            done += end - begin;
        },
        [&] {
            const qint64 now = done;
            if (poll)
                poll->stepOrThrow(now - stepped);
            stepped = now;
        });
    if (poll)
        poll->stepOrThrow(done - stepped);
}

} // namespace

RowLess::RowLess(const Dataset &rows, const QList<int> &keys,
                 const QHash<DataIndex, QString> &dateFormats,
                 const QList<DataIndex> &numberColumns, bool localeAware,
                 Qt::CaseSensitivity caseSensitivity, bool intelligent, KeepGoingPoll *poll)
    : m_rowCount(rows.rowCount()), m_localeAware(localeAware)
{
    const int rowCount = m_rowCount;
    const bool fold = !localeAware && caseSensitivity == Qt::CaseInsensitive;
    m_keys.resize(keys.size());
    for (int k = 0; k < keys.size(); ++k) {
        KeyColumn &key = m_keys[k];
        const int column = std::abs(keys.at(k)) - 1;
        key.descending = keys.at(k) < 0;
        key.texts.resize(std::size_t(rowCount));
        const QString dateFormat = intelligent ? dateFormats.value(column) : QString();
        key.typed = intelligent && (!dateFormat.isEmpty() || numberColumns.contains(column));
        if (key.typed) {
            key.classes.resize(rowCount, TextCell);
            key.values.resize(rowCount, 0);
        }
        readInRanges(rowCount, poll, [&](int begin, int end) {
            if (key.typed) {
                readTypedCells(key, rows, column, dateFormat, begin, end);
            } else {
                for (int r = begin; r < end; ++r)
                    key.texts[r] = rows.cell(r, column);
            }
            if (fold) {
                for (int r = begin; r < end; ++r)
                    key.texts[r] = key.texts[r].toCaseFolded();
            }
        });
        if (localeAware) {
            std::vector<const QString *> texts;
            texts.reserve(key.texts.size());
            for (const QString &text : key.texts)
                texts.push_back(&text);
            key.collation = CollationKeys(texts, poll);
        }
    }
}

RowLess::~RowLess() = default;

// Reads the cells of rows begin to end - 1; ranges may be read at once.
void RowLess::readTypedCells(KeyColumn &key, const Dataset &rows, int column,
                             const QString &dateFormat, int begin, int end) const
{
    // Date parsing with a format is slow and dates repeat: parse each text once.
    QHash<QString, qint64> days;
    for (int r = begin; r < end; ++r) {
        const QString text = rows.cell(r, column);
        if (text.isEmpty()) {
            key.classes[r] = EmptyCell;
        } else if (!dateFormat.isEmpty()) {
            auto found = days.constFind(text);
            if (found == days.constEnd()) {
                const QDate date = textToDate(text, dateFormat);
                found = days.insert(text, date.isValid() ? date.toJulianDay()
                                                         : std::numeric_limits<qint64>::min());
            }
            if (found.value() != std::numeric_limits<qint64>::min()) {
                key.classes[r] = DateCell;
                key.values[r] = double(found.value());
            }
        } else {
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            if (ok && !std::isnan(value)) {
                key.classes[r] = NumberCell;
                key.values[r] = value;
            }
        }
        // Only text cells compare by their text.
        if (key.classes[r] == TextCell)
            key.texts[r] = text;
    }
}

bool RowLess::operator()(int rowA, int rowB) const
{
    const int result = compareKeys(rowA, rowB);
    return result != 0 ? result < 0 : rowA < rowB;
}

int RowLess::compareKeys(int rowA, int rowB) const
{
    for (const KeyColumn &key : m_keys) {
        const int result = compareCells(key, rowA, rowB);
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

int RowLess::compareCells(const KeyColumn &key, int rowA, int rowB) const
{
    if (!key.typed)
        return compareTexts(key, rowA, rowB);
    const CellClass classA = key.classes[rowA];
    const CellClass classB = key.classes[rowB];
    if (classA != classB)
        return classA < classB ? -1 : 1;
    switch (classA) {
    case EmptyCell:
        return 0;
    case DateCell:
    case NumberCell: {
        const double a = key.values[rowA];
        const double b = key.values[rowB];
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case TextCell:
        break;
    }
    return compareTexts(key, rowA, rowB);
}

int RowLess::compareTexts(const KeyColumn &key, int rowA, int rowB) const
{
    if (m_localeAware)
        return key.collation.compare(rowA, rowB);
    return QString::compare(key.texts[rowA], key.texts[rowB], Qt::CaseSensitive);
}

namespace {

// The first four UTF-16 units as one number whose order is theirs; shorter
// texts are padded with zeros, so equal numbers still need the full compare.
quint64 textPrefix(const QString &text)
{
    quint64 prefix = 0;
    const int size = text.size();
    const QChar *chars = text.constData();
    for (int i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < size ? chars[i].unicode() : 0u);
    return prefix;
}

} // namespace

std::vector<int> RowLess::sortedRows(KeepGoingPoll *poll) const
{
    if (m_keys.empty()) {
        std::vector<int> order(m_rowCount);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // What the first key needs, next to the row number, so that most
    // comparisons read one contiguous item instead of chasing pointers.
    const KeyColumn &first = m_keys.front();
    std::vector<SortItem> items(m_rowCount);
    readInRanges(m_rowCount, poll, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            SortItem &item = items[r];
            item.row = r;
            item.cellClass = first.typed ? first.classes[r] : TextCell;
            if (item.cellClass == DateCell || item.cellClass == NumberCell)
                item.value = first.values[r];
            else
                item.prefix = m_localeAware ? first.collation.prefix(r) : textPrefix(first.texts[r]);
        }
    });
    const int parts = parallelPartCount(m_rowCount, fewestRowsForThreads);
    if (parts == 1) {
        std::sort(items.begin(), items.end(), [&](const SortItem &a, const SortItem &b) {
            if (poll)
                poll->stepOrThrow();
            return itemBefore(a, b);
        });
    } else {
        sortInParts(items, parts, poll);
    }
    std::vector<int> order(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        order[r] = items[r].row;
    return order;
}

// Settles the first key where the items can, else asks the full order, which
// agrees with it.
bool RowLess::itemBefore(const SortItem &a, const SortItem &b) const
{
    const KeyColumn &first = m_keys.front();
    const bool descending = first.descending;
    if (a.cellClass != b.cellClass)
        return descending ? a.cellClass > b.cellClass : a.cellClass < b.cellClass;
    if (a.cellClass == DateCell || a.cellClass == NumberCell) {
        if (a.value != b.value)
            return descending ? a.value > b.value : a.value < b.value;
    } else if (a.cellClass == TextCell) {
        if (a.prefix != b.prefix)
            return descending ? a.prefix > b.prefix : a.prefix < b.prefix;
        if (m_localeAware) {
            const int result = first.collation.compare(a.row, b.row);
            if (result != 0)
                return descending ? result > 0 : result < 0;
        }
    }
    return (*this)(a.row, b.row);
}

// Sorts ranges of the items on several threads, then merges them. The order
// is total, so the result is the one a single sort gives.
void RowLess::sortInParts(std::vector<SortItem> &items, int parts, KeepGoingPoll *poll) const
{
    const int count = int(items.size());
    const auto before = [this](const SortItem &a, const SortItem &b) { return itemBefore(a, b); };
    std::atomic<qint64> done{0};
    qint64 stepped = 0;
    const auto step = [&] {
        const qint64 now = done;
        if (poll)
            poll->stepOrThrow(now - stepped);
        stepped = now;
    };
    runParts(
        parts,
        [&](int part) {
            const int begin = partStart(count, parts, part);
            const int end = partStart(count, parts, part + 1);
            std::sort(items.begin() + begin, items.begin() + end, before);
            done += qint64(end - begin) * int(std::log2(end - begin + 1));
        },
        step);
    // Pairs of neighbouring runs merge in place, the pairs at once, until one
    // run is left.
    for (int width = 1; width < parts; width *= 2) {
        const int pairs = (parts + 2 * width - 1) / (2 * width);
        runPartsAside(
            pairs,
            [&](int pair) {
                const int firstRun = pair * 2 * width;
                const int middleRun = firstRun + width;
                if (middleRun >= parts)
                    return;
                const int begin = partStart(count, parts, firstRun);
                const int middle = partStart(count, parts, middleRun);
                const int end = partStart(count, parts, qMin(parts, middleRun + width));
                std::inplace_merge(items.begin() + begin, items.begin() + middle, items.begin() + end,
                                   before);
                done += end - begin;
            },
            step);
    }
    step();
}
