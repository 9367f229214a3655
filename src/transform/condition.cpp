#include "transform/condition.h"

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/editdistance.h"

namespace {

template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Dates when both sides read as dates, else numbers when both read as
// numbers, else text; decided for each pair on its own.
template <bool cached>
int typedOrder(const QString &cell, const QString &value, const QString &cellDateFormat,
               const QString &valueDateFormat, Qt::CaseSensitivity cs)
{
    ComparablePair pair;
    if (cached)
        toComparablePair(cell, value, cellDateFormat, valueDateFormat, true, pair);
    else
        toComparablePairUncached(cell, value, cellDateFormat, valueDateFormat, pair);
    if (pair.bothDates)
        return threeWay(pair.dateA, pair.dateB);
    if (pair.bothNumbers)
        return threeWay(pair.numberA, pair.numberB);
    return QString::compare(cell, value, cs);
}

// An empty value starts and ends every cell, the null cell included.
bool startsWith(const QString &cell, const QString &value, Qt::CaseSensitivity cs)
{
    return value.isEmpty() || cell.startsWith(value, cs);
}

bool endsWith(const QString &cell, const QString &value, Qt::CaseSensitivity cs)
{
    return value.isEmpty() || cell.endsWith(value, cs);
}

// A match anywhere in the cell; an invalid pattern matches nothing.
bool regexMatches(const QString &cell, const QString &pattern, bool caseSensitive,
                  RegexCache *regexes)
{
    RegexCache once;
    RegexCache &cache = regexes ? *regexes : once;
    const QRegularExpression &expression = cache.expression(pattern, caseSensitive);
    return expression.isValid() && expression.match(cell).hasMatch();
}

bool fuzzyMatches(const QString &cell, const QString &value, int thresholdPercent,
                  bool caseSensitive)
{
    if (caseSensitive)
        return similarityPercent(cell, value, thresholdPercent) >= thresholdPercent;
    return similarityPercent(cell.toLower(), value.toLower(), thresholdPercent)
        >= thresholdPercent;
}

template <bool cached>
bool evaluate(int op, const QString &cell, const QString &value, const QString &cellDateFormat,
              const QString &valueDateFormat, bool caseSensitive, RegexCache *regexes)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (op) {
    case int(ComparisonOperator::Contains):
        return cell.contains(value, cs);
    case int(ComparisonOperator::EqualTo):
        return typedOrder<cached>(cell, value, cellDateFormat, valueDateFormat, cs) == 0;
    case int(ComparisonOperator::StartsWith):
        return startsWith(cell, value, cs);
    case int(ComparisonOperator::EndsWith):
        return endsWith(cell, value, cs);
    case int(ComparisonOperator::GreaterThan):
        return typedOrder<cached>(cell, value, cellDateFormat, valueDateFormat, cs) > 0;
    case int(ComparisonOperator::LessThan):
        return typedOrder<cached>(cell, value, cellDateFormat, valueDateFormat, cs) < 0;
    case int(ComparisonOperator::GreaterThanOrEqual):
        return typedOrder<cached>(cell, value, cellDateFormat, valueDateFormat, cs) >= 0;
    case int(ComparisonOperator::LessThanOrEqual):
        return typedOrder<cached>(cell, value, cellDateFormat, valueDateFormat, cs) <= 0;
    case int(ComparisonOperator::MatchesRegex):
        return regexMatches(cell, value, caseSensitive, regexes);
    case int(ComparisonOperator::DoesNotContain):
    case int(ComparisonOperator::NotEqualTo):
    case int(ComparisonOperator::DoesNotStartWith):
    case int(ComparisonOperator::DoesNotEndWith):
        // 9 to 12 negate 0 to 3.
        return !evaluate<cached>(op - int(ComparisonOperator::DoesNotContain), cell, value,
                                 cellDateFormat, valueDateFormat, caseSensitive, regexes);
    case int(ComparisonOperator::DoesNotMatchRegex):
        return !regexMatches(cell, value, caseSensitive, regexes);
    case int(ComparisonOperator::FuzzyMatch90):
    case int(ComparisonOperator::FuzzyMatch80):
    case int(ComparisonOperator::FuzzyMatch70):
    case int(ComparisonOperator::FuzzyMatch60):
    case int(ComparisonOperator::FuzzyMatch50):
        return fuzzyMatches(cell, value, fuzzyThresholdPercent(op), caseSensitive);
    case int(ComparisonOperator::IsEmpty):
        return cell.isEmpty();
    case int(ComparisonOperator::IsNotEmpty):
        return !cell.isEmpty();
    default:
        return false;
    }
}

const QString &dateFormatOf(const ColumnDateFormats &dateFormats, int column)
{
    static const QString none;
    if (dateFormats.isEmpty())
        return none;
    const auto found = dateFormats.constFind(column);
    return found != dateFormats.constEnd() ? found.value() : none;
}

} // namespace

Condition::Condition(ColumnId column, int op, const QString &value)
    : column(column), op(op), value(value)
{
}

bool Condition::matches(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                        const QString &cell, const QString &dateFormat, bool caseSensitive) const
{
    return evaluate<false>(op, cell, expandVariables(dataset, variables, row, value), dateFormat,
                           dateFormat, caseSensitive, &m_regexes);
}

bool Condition::matchesCached(const Dataset &dataset, const ColumnVariables &variables,
                              DataIndex row, const QString &cell, const QString &dateFormat,
                              bool caseSensitive) const
{
    return evaluate<true>(op, cell, expandVariables(dataset, variables, row, value), dateFormat,
                          dateFormat, caseSensitive, &m_regexes);
}

bool Condition::matchesRow(const Dataset &dataset, const ColumnVariables &variables,
                           DataIndex row, const ColumnDateFormats &dateFormats,
                           bool caseSensitive) const
{
    return matchesRowWith<false>(dataset, variables, row, dateFormats, caseSensitive);
}

bool Condition::matchesRowCached(const Dataset &dataset, const ColumnVariables &variables,
                                 DataIndex row, const ColumnDateFormats &dateFormats,
                                 bool caseSensitive) const
{
    return matchesRowWith<true>(dataset, variables, row, dateFormats, caseSensitive);
}

template <bool cached>
bool Condition::matchesRowWith(const Dataset &dataset, const ColumnVariables &variables,
                               DataIndex row, const ColumnDateFormats &dateFormats,
                               bool caseSensitive) const
{
    if (!row.isValid() || row.value() >= dataset.rowCount())
        return false;
    const int cellCount = dataset.cellCount(row);
    // Expanded once for the row, however many columns are tried.
    const QString expanded = expandVariables(dataset, variables, row, value);
    const auto holdsIn = [&](int column) {
        const QString &format = dateFormatOf(dateFormats, column);
        return evaluate<cached>(op, dataset.cell(row, column), expanded, format, format,
                                caseSensitive, &m_regexes);
    };
    if (column.isNull()) {
        const int count = qMin(cellCount, dataset.columnCount());
        for (int c = 0; c < count; ++c) {
            if (holdsIn(c))
                return true;
        }
        return false;
    }
    const DataIndex index = dataset.columnIndex(column);
    return index.isValid() && index.value() < cellCount && holdsIn(index.value());
}

void Condition::addColumnIndexes(const Dataset &dataset, QSet<int> &indexes) const
{
    if (column.isNull()) {
        for (int c = 0; c < dataset.columnCount(); ++c)
            indexes.insert(c);
        return;
    }
    const DataIndex index = dataset.columnIndex(column);
    if (index.isValid())
        indexes.insert(index.value());
}

QVariantList Condition::toVariantList() const
{
    return QVariantList{column.toVariant(), op, value};
}

Condition Condition::fromVariants(const QVariant &column, const QVariant &op,
                                  const QVariant &value)
{
    return Condition(ColumnId::fromVariant(column), op.toInt(), value.toString());
}

bool evaluateCondition(int op, const QString &cell, const QString &value,
                       const QString &cellDateFormat, const QString &valueDateFormat,
                       bool caseSensitive, RegexCache *regexes)
{
    return evaluate<false>(op, cell, value, cellDateFormat, valueDateFormat, caseSensitive,
                           regexes);
}

bool evaluateConditionCached(int op, const QString &cell, const QString &value,
                             const QString &cellDateFormat, const QString &valueDateFormat,
                             bool caseSensitive, RegexCache *regexes)
{
    return evaluate<true>(op, cell, value, cellDateFormat, valueDateFormat, caseSensitive,
                          regexes);
}

QList<int> conditionOperators(bool includeEmptinessTests)
{
    const int last = includeEmptinessTests ? int(ComparisonOperator::IsNotEmpty)
                                           : int(ComparisonOperator::FuzzyMatch50);
    QList<int> operators;
    operators.reserve(last + 1);
    for (int op = 0; op <= last; ++op)
        operators.append(op);
    return operators;
}
