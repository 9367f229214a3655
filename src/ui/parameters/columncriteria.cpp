/*
 * Finds the columns of a dataset that meet a numbered criterion on their name or their values.
 * matchingColumns() turns the match text and case option into small tests and hands the right one
 * to a walker: over names, over rows until every column has failed, or over rows until every
 * column has passed. Two further walkers compare the values of a column with each other. The
 * remaining functions describe a criterion by its number, for callers that offer the choice.
 * Nothing is kept between calls, and the dataset is only read.
 */
#include "ui/parameters/columncriteria.h"

#include "core/dataset.h"
#include "core/unicodecharacters.h"

#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <functional>

namespace ColumnCriteria {

namespace {

// The texts of one criterion, as UTF-8 literals that become a QString only when asked for.
struct CriterionInfo
{
    const char *text;
    // Empty for the criteria that take no match text.
    const char *matchToolTip;
};

// Indexed directly by criterion number, so the rows must keep the order of the enum. A new
// criterion needs its row at the same position.
const CriterionInfo criteria[CriterionCount] = {
    {"Column name contains", "Text contained in column name."},
    {"Column name doesn't contain", "Text not contained in column name."},
    {"Column name matches regex", "Regular expression that matches column name."},
    {"Column name doesn't match regex", "Regular expression that doesn't match column name."},
    {"All values are equal to", "Text that all values in a column must be equal to."},
    {"Any value is equal to", "Text that 1 or more values in a column must be equal to."},
    {"No values are equal to", "Text that no values in a column must be equal to."},
    {"All values match regex", "Regular expression that matches all value in a column."},
    {"Any value matches regex", "Regular expression that matches 1 or more values in a column."},
    {"No values match regex", "Regular expression that no values in a column must match."},
    {"All values are empty", ""},
    {"Any value is empty", ""},
    {"No values are empty", ""},
    {"All values are the same", ""},
    {"All values are different", ""},
};

constexpr int criteriaWithoutRows = 3;

using ValueTest = std::function<bool(const QString &)>;

// Columns of which every value passes; the walk ends once none is left.
QList<int> columnsWhereAll(const Dataset &dataset, const ValueTest &test)
{
    // Every column counts as passing until a value fails, so a dataset without rows returns all
    // its columns.
    QVector<bool> kept(dataset.columnCount(), true);
    // Counts the columns still kept; at 0 no later row can change the result and the loop stops.
    int left = dataset.columnCount();
    for (int row = 0; row < dataset.rowCount() && left > 0; ++row) {
        // Each row must hold at least columnCount() values, because at() doesn't accept an index
        // past the end.
        const QStringList &values = dataset.constRow(DataIndex(row));
        for (int column = 0; column < dataset.columnCount(); ++column) {
            // Looking at the flag first spares dropped columns the test and makes sure each one
            // lowers the count only once.
            if (kept.at(column) && !test(values.at(column))) {
                kept[column] = false;
                --left;
            }
        }
    }
    QList<int> columns;
    for (int column = 0; column < kept.size(); ++column) {
        if (kept.at(column))
            columns.append(column);
    }
    return columns;
}

// Columns with a value that passes, in the order the rows show them.
QList<int> columnsWhereAny(const Dataset &dataset, const ValueTest &test)
{
    QVector<bool> found(dataset.columnCount(), false);
    QList<int> columns;
    // Stops as soon as every column has been found.
    for (int row = 0; row < dataset.rowCount() && columns.size() < dataset.columnCount(); ++row) {
        const QStringList &values = dataset.constRow(DataIndex(row));
        for (int column = 0; column < dataset.columnCount(); ++column) {
            // The flag keeps a column from being added twice. If column 2 passes in row 0 and
            // column 0 only in row 1, the result is 2, 0, so callers can't count on ascending
            // order.
            if (!found.at(column) && test(values.at(column))) {
                found[column] = true;
                columns.append(column);
            }
        }
    }
    return columns;
}

// Tests the column names alone and never touches the rows, so it also works on a dataset without
// any.
QList<int> columnsWhereName(const Dataset &dataset, const ValueTest &test)
{
    QList<int> columns;
    const QStringList names = dataset.columnNames();
    for (int column = 0; column < names.size(); ++column) {
        if (test(names.at(column)))
            columns.append(column);
    }
    return columns;
}

QList<int> columnsAllSame(const Dataset &dataset, Qt::CaseSensitivity sensitivity)
{
    // One value has nothing to be compared with, so fewer than two rows give no column rather than
    // all of them.
    if (dataset.rowCount() < 2)
        return QList<int>();
    // Comparing with the first row is enough: values that all equal the first also equal each
    // other.
    const QStringList first = dataset.constRow(DataIndex(0));
    QVector<bool> kept(dataset.columnCount(), true);
    for (int row = 1; row < dataset.rowCount(); ++row) {
        const QStringList &values = dataset.constRow(DataIndex(row));
        for (int column = 0; column < dataset.columnCount(); ++column) {
            if (kept.at(column) && values.at(column).compare(first.at(column), sensitivity) != 0)
                kept[column] = false;
        }
    }
    QList<int> columns;
    for (int column = 0; column < kept.size(); ++column) {
        if (kept.at(column))
            columns.append(column);
    }
    return columns;
}

QList<int> columnsAllDifferent(const Dataset &dataset, bool caseSensitive)
{
    // As in columnsAllSame(), a single row doesn't qualify a column.
    if (dataset.rowCount() < 2)
        return QList<int>();
    QList<int> columns;
    for (int column = 0; column < dataset.columnCount(); ++column) {
        // A fresh set for each column, since a value may well occur in two different columns.
        QSet<QString> seen;
        seen.reserve(dataset.rowCount());
        bool repeated = false;
        // Ends at the first repeat: for 5, 7, 5, 9 the third value settles it and the fourth isn't
        // read.
        for (int row = 0; row < dataset.rowCount() && !repeated; ++row) {
            const QString &value = dataset.cell(DataIndex(row), DataIndex(column));
            const QString key = caseKey(value, caseSensitive);
            // The lookup must come before the insert, or each value would be found as its own
            // repeat.
            repeated = seen.contains(key);
            seen.insert(key);
        }
        if (!repeated)
            columns.append(column);
    }
    return columns;
}

} // namespace

QString text(int criterion)
{
    // A number outside the table, such as the -1 of a combo box without a selection, gives a null
    // string instead of reading past the array.
    return criterion >= 0 && criterion < CriterionCount ? QString::fromUtf8(criteria[criterion].text) : QString();
}

QString matchToolTip(int criterion)
{
    return criterion >= 0 && criterion < CriterionCount ? QString::fromUtf8(criteria[criterion].matchToolTip)
                                                        : QString();
}

bool usesMatchText(int criterion)
{
    // A range check that relies on the enum order: the criteria with a match text stand together,
    // and those on emptiness, sameness and difference follow them.
    return criterion >= NameContains && criterion <= NoValueMatchesRegex;
}

bool usesCase(int criterion)
{
    // Case also matters when values are compared with each other, but not when they are tested for
    // emptiness.
    return usesMatchText(criterion) || criterion == AllValuesSame || criterion == AllValuesDifferent;
}

int offeredCount(const Dataset &dataset)
{
    return dataset.hasRows() ? int(CriterionCount) : criteriaWithoutRows;
}

// Returns column indexes. They ascend except for the "any value" criteria, which list columns in
// the order of their first hit.
QList<int> matchingColumns(const Dataset &dataset, int criterion, const QString &matchText, bool caseSensitive)
{
    // An empty text is contained in every name and an empty pattern matches every value, so an
    // unfilled field would otherwise select all columns.
    if (usesMatchText(criterion) && matchText.isEmpty())
        return QList<int>();
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QRegularExpression expression(matchText, caseSensitive ? QRegularExpression::NoPatternOption
                                                                 : QRegularExpression::CaseInsensitiveOption);
    // An invalid expression finds no match anywhere.
    const auto matches = [&](const QString &value) {
        // match() searches within the value: "b" matches "abc". Matching the whole value takes
        // anchors in the expression.
        return expression.isValid() && expression.match(value).hasMatch();
    };
    // These tests capture the arguments by reference, which is fine because they are used only
    // during this call.
    const auto equals = [&](const QString &value) { return equalTexts(value, matchText, sensitivity); };
    const auto contains = [&](const QString &value) { return containsText(value, matchText, sensitivity); };
    const auto isEmpty = [](const QString &value) { return value.isEmpty(); };

    switch (criterion) {
    case NameContains:
        return columnsWhereName(dataset, contains);
    case NameDoesNotContain:
        return columnsWhereName(dataset, [&](const QString &name) { return !contains(name); });
    case NameMatchesRegex:
        return columnsWhereName(dataset, matches);
    case NameDoesNotMatchRegex:
        return columnsWhereName(dataset, [&](const QString &name) { return !matches(name); });
    case AllValuesEqual:
        return columnsWhereAll(dataset, equals);
    case AnyValueEquals:
        return columnsWhereAny(dataset, equals);
    case NoValueEquals:
        // "No value equals" is the same as "all values differ from the text", so the walker for
        // all values serves with the test negated. With the text "x", a column of "a", "b" stays
        // and one of "a", "x" goes.
        return columnsWhereAll(dataset, [&](const QString &value) { return !equals(value); });
    case AllValuesMatchRegex:
        return columnsWhereAll(dataset, matches);
    case AnyValueMatchesRegex:
        return columnsWhereAny(dataset, matches);
    case NoValueMatchesRegex:
        return columnsWhereAll(dataset, [&](const QString &value) { return !matches(value); });
    case AllValuesEmpty:
        return columnsWhereAll(dataset, isEmpty);
    case AnyValueEmpty:
        // A single empty cell is enough to select the column.
        return columnsWhereAny(dataset, isEmpty);
    case NoValueEmpty:
        return columnsWhereAll(dataset, [](const QString &value) { return !value.isEmpty(); });
    case AllValuesSame:
        return columnsAllSame(dataset, sensitivity);
    case AllValuesDifferent:
        return columnsAllDifferent(dataset, caseSensitive);
    // An unknown criterion selects nothing.
    default:
        return QList<int>();
    }
}

} // namespace ColumnCriteria
