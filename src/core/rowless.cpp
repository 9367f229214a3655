#include "core/rowless.h"

#include "core/dataset.h"
#include "core/keepgoingpoll.h"
#include "core/numbertext.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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
        if (intelligent && (!dateFormat.isEmpty() || numberColumns.contains(column))) {
            readTypedCells(key, rows, column, dateFormat, poll);
        } else {
            for (int r = 0; r < rowCount; ++r) {
                if (poll)
                    poll->stepOrThrow();
                key.texts[r] = rows.cell(r, column);
            }
        }
        if (fold) {
            for (QString &text : key.texts)
                text = text.toCaseFolded();
        }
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

void RowLess::readTypedCells(KeyColumn &key, const Dataset &rows, int column,
                             const QString &dateFormat, KeepGoingPoll *poll) const
{
    const int rowCount = m_rowCount;
    key.typed = true;
    key.classes.resize(rowCount, TextCell);
    key.values.resize(rowCount, 0);
    // Date parsing with a format is slow and dates repeat: parse each text once.
    QHash<QString, qint64> days;
    for (int r = 0; r < rowCount; ++r) {
        if (poll)
            poll->stepOrThrow();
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
    // What the first key needs, next to the row number, so that most
    // comparisons read one contiguous item instead of chasing pointers.
    struct Item
    {
        double value;
        quint64 prefix;
        int row;
        CellClass cellClass;
    };
    std::vector<Item> items(m_rowCount);
    if (m_keys.empty()) {
        std::vector<int> order(m_rowCount);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    const KeyColumn &first = m_keys.front();
    for (int r = 0; r < m_rowCount; ++r) {
        if (poll)
            poll->stepOrThrow();
        Item &item = items[r];
        item.row = r;
        item.cellClass = first.typed ? first.classes[r] : TextCell;
        item.value = first.typed ? first.values[r] : 0;
        item.prefix = m_localeAware ? first.collation.prefix(r) : textPrefix(first.texts[r]);
    }
    const bool descending = first.descending;
    const bool localeAware = m_localeAware;
    // Settles the first key where the item can, else asks the full order,
    // which agrees with it.
    auto before = [&](const Item &a, const Item &b) {
        if (poll)
            poll->stepOrThrow();
        if (a.cellClass != b.cellClass)
            return descending ? a.cellClass > b.cellClass : a.cellClass < b.cellClass;
        if (a.cellClass == DateCell || a.cellClass == NumberCell) {
            if (a.value != b.value)
                return descending ? a.value > b.value : a.value < b.value;
        } else if (a.cellClass == TextCell) {
            if (a.prefix != b.prefix)
                return descending ? a.prefix > b.prefix : a.prefix < b.prefix;
            if (localeAware) {
                const int result = first.collation.compare(a.row, b.row);
                if (result != 0)
                    return descending ? result > 0 : result < 0;
            }
        }
        return (*this)(a.row, b.row);
    };
    std::sort(items.begin(), items.end(), before);
    std::vector<int> order(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        order[r] = items[r].row;
    return order;
}
