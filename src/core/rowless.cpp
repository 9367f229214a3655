#include "core/rowless.h"

#include "core/numbertext.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <cmath>
#include <limits>

RowLess::RowLess(const QList<QStringList> &rows, const QList<int> &keys,
                 const QHash<DataIndex, QString> &dateFormats,
                 const QList<DataIndex> &numberColumns, bool localeAware,
                 Qt::CaseSensitivity caseSensitivity, bool intelligent)
    : m_localeAware(localeAware), m_caseSensitivity(caseSensitivity)
{
    const int rowCount = rows.size();
    QCollator collator{QLocale()};
    m_keys.resize(keys.size());
    for (int k = 0; k < keys.size(); ++k) {
        KeyColumn &key = m_keys[k];
        const int column = std::abs(keys.at(k)) - 1;
        key.descending = keys.at(k) < 0;
        key.texts.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            key.texts.push_back(&rows.at(r).at(column));
        if (localeAware) {
            key.collation.reserve(rowCount);
            for (int r = 0; r < rowCount; ++r)
                key.collation.push_back(collator.sortKey(*key.texts[r]));
        }
        if (!intelligent)
            continue;
        const QString dateFormat = dateFormats.value(column);
        const bool numbers = numberColumns.contains(column);
        if (!dateFormat.isEmpty() || numbers)
            readTypedCells(key, rows, column, dateFormat, numbers);
    }
}

RowLess::~RowLess() = default;

void RowLess::readTypedCells(KeyColumn &key, const QList<QStringList> &rows, int column,
                             const QString &dateFormat, bool numbers) const
{
    const int rowCount = rows.size();
    key.typed = true;
    key.classes.resize(rowCount, TextCell);
    key.values.resize(rowCount, 0);
    // Date parsing with a format is slow and dates repeat: parse each text once.
    QHash<QString, qint64> days;
    for (int r = 0; r < rowCount; ++r) {
        const QString &text = rows.at(r).at(column);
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
        } else if (numbers) {
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            if (ok && !std::isnan(value)) {
                key.classes[r] = NumberCell;
                key.values[r] = value;
            }
        }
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
        return key.collation[rowA].compare(key.collation[rowB]);
    return QString::compare(*key.texts[rowA], *key.texts[rowB], m_caseSensitivity);
}
