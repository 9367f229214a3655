/*
 * Merges rows that agree in the chosen key columns into one row each and works out the other
 * columns by a per-column aggregate. execute numbers the groups in order of first appearance,
 * sorts the row numbers by group, and then calls aggregated once for each group and column. The
 * helpers before it all work on a list of pointers to one group's cells in row order. Groups hold
 * at least one row, and the first and last cell aggregates depend on that. Without a usable key
 * column the rows pass through unmerged.
 */
#include "transforms/row/transformunique.h"

#include "core/appaccess.h"
#include "core/cellcomparison.h"
#include "core/decimaltext.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace {

const QString columnOptionsName = QStringLiteral("Column_Options");
const QString delimName = QStringLiteral("Delim");
const QString concatIgnoreEmptyName = QStringLiteral("Concat_Ignore_Empty");
// This text names the option and is also the header of the count column, so changing it changes
// both.
const QString countName = QStringLiteral("Count");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString drilldownName = QStringLiteral("Drilldown");

using Cells = QVector<const QString *>;

struct ConcatOptions
{
    QString delimiter;
    bool ignoreEmpty = false;
};

// Joins the cells in row order. For a, empty, a, b and a comma, the plain result is "a,,a,b", the
// distinct one "a,,b", and the distinct one without empty values "a,b". Distinct compares the
// exact text, so "A" and "a" both stay, whatever the case sensitive option says.
QString concatenated(const Cells &cells, const ConcatOptions &options, bool distinct)
{
    QStringList taken;
    QSet<QString> seen;
    for (const QString *cell : cells) {
        if (options.ignoreEmpty && cell->isEmpty())
            continue;
        if (distinct) {
            if (seen.contains(*cell))
                continue;
            seen.insert(*cell);
        }
        taken.append(*cell);
    }
    return taken.join(options.delimiter);
}

// The cell of the latest date, or of the greatest number (earliest and
// smallest when `greatest` is false); the first row wins among equals.
QString extremeCell(const Cells &cells, const DateReading &dates, bool greatest)
{
    // Null until a cell has been accepted, and best means nothing before that. Cells that cannot
    // be read as a date or number are skipped; if none can be read, the result is empty.
    const QString *chosen = nullptr;
    // An empty reading means that the column is not treated as dates, so its cells are compared as
    // numbers.
    if (!dates.isEmpty()) {
        QDate best;
        for (const QString *cell : cells) {
            const QDate date = dates.read(*cell);
            // The strict comparison is what lets the earlier row win a tie.
            if (date.isValid() && (!chosen || (greatest ? date > best : date < best))) {
                best = date;
                chosen = cell;
            }
        }
    } else {
        const QLocale locale;
        double best = 0.0;
        for (const QString *cell : cells) {
            bool ok = false;
            const double value = textToDouble(*cell, false, true, &ok);
            if (!ok)
                continue;
            // One double can stand for two long numbers, or two near zero.
            const int order = chosen ? compareNumbers(locale, *cell, value, *chosen, best) : 1;
            if (!chosen || (greatest ? order > 0 : order < 0)) {
                best = value;
                chosen = cell;
            }
        }
    }
    // The original cell text is returned, so the value keeps the spelling it had in the input.
    return chosen ? *chosen : QString();
}

// Sum and count of the cells that are numbers.
QPair<double, int> numberTotal(const Cells &cells)
{
    double sum = 0.0;
    int count = 0;
    for (const QString *cell : cells) {
        bool ok = false;
        const double value = textToDouble(*cell, false, true, &ok);
        // Cells that are not numbers add neither to the sum nor to the count. For 4, x and 8 the
        // result is 12 and 2, so the average becomes 6 and not 4.
        if (ok) {
            sum += value;
            ++count;
        }
    }
    return qMakePair(sum, count);
}

// Distinct texts: how many there are, occur once, occur more than once.
struct TextCounts
{
    int distinct = 0;
    int unique = 0;
    int duplicated = 0;
};

// Counts each exact text first and then sorts the texts by how often they occur. For a, a, b, c
// this gives 3 distinct, 2 unique and 1 duplicated, and distinct is the sum of the other two. The
// empty text counts like any other.
TextCounts textCounts(const Cells &cells)
{
    QHash<QString, int> counts;
    for (const QString *cell : cells)
        ++counts[*cell];
    TextCounts result;
    result.distinct = counts.size();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() == 1)
            ++result.unique;
        else
            ++result.duplicated;
    }
    return result;
}

int countEmpty(const Cells &cells, bool empty)
{
    int count = 0;
    for (const QString *cell : cells) {
        // One test serves both counts: the flag says which kind is wanted. A cell holding only a
        // space is not empty.
        if (cell->isEmpty() == empty)
            ++count;
    }
    return count;
}

QString firstNonEmpty(const Cells &cells, bool fromEnd)
{
    for (int i = 0; i < cells.size(); ++i) {
        // With four cells and fromEnd set, i = 0 reads index 3 and i = 3 reads index 0, so the
        // same loop finds the last non-empty cell.
        const QString *cell = cells.at(fromEnd ? cells.size() - 1 - i : i);
        if (!cell->isEmpty())
            return *cell;
    }
    return QString();
}

// The output cell of one column for one group's cells, in row order.
QString aggregated(int option, const Cells &cells, const DateReading &dates, const ConcatOptions &concat)
{
    // The cells must not be empty, since first() and last() are called without a check. An option
    // with no case of its own falls to the default and acts like KeepFirst.
    switch (Aggregate(option)) {
    case Aggregate::KeepLast:
        return *cells.last();
    case Aggregate::Sum:
        return formatDouble(numberTotal(cells).first);
    case Aggregate::Maximum:
        return extremeCell(cells, dates, true);
    case Aggregate::Minimum:
        return extremeCell(cells, dates, false);
    case Aggregate::Average: {
        const QPair<double, int> total = numberTotal(cells);
        // A group without numbers gives an empty cell here, which avoids dividing by zero; Sum
        // formats 0 in that situation.
        return total.second > 0 ? formatDouble(total.first / total.second) : QString();
    }
    case Aggregate::Concat:
        return concatenated(cells, concat, false);
    case Aggregate::ConcatDistinct:
        return concatenated(cells, concat, true);
    case Aggregate::KeepFirstNonEmpty:
        return firstNonEmpty(cells, false);
    case Aggregate::KeepLastNonEmpty:
        return firstNonEmpty(cells, true);
    case Aggregate::CountDistinct:
        return formatInt(textCounts(cells).distinct);
    case Aggregate::CountUnique:
        return formatInt(textCounts(cells).unique);
    case Aggregate::CountDuplicate:
        return formatInt(textCounts(cells).duplicated);
    case Aggregate::CountEmpty:
        return formatInt(countEmpty(cells, true));
    case Aggregate::CountNonEmpty:
        return formatInt(countEmpty(cells, false));
    case Aggregate::SetEmpty:
        return QString();
    // Key cells of one group agree, but may differ in case when matching ignores it. The group
    // then shows the spelling of its first row.
    case Aggregate::KeepUnique:
    case Aggregate::KeepFirst:
    default:
        return *cells.first();
    }
}

} // namespace

QSet<QString> TransformUnique::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("flatten") << QStringLiteral("sumif") << QStringLiteral("rollup")
          << QStringLiteral("distinct") << QStringLiteral("group_by") << QStringLiteral("groupby")
          << QStringLiteral("delimiters") << QStringLiteral("aggregates") << QStringLiteral("concatenates")
          << QStringLiteral("mean") << QStringLiteral("averages") << QStringLiteral("minimum")
          << QStringLiteral("maximum") << QStringLiteral("keeps") << QStringLiteral("last")
          << QStringLiteral("first") << QStringLiteral("latest") << QStringLiteral("sums")
          << QStringLiteral("same") << QStringLiteral("duplicates") << QStringLiteral("removes")
          << QStringLiteral("unique") << QStringLiteral("dupe") << QStringLiteral("dedupe")
          << QStringLiteral("deduplication");
    return words;
}

void TransformUnique::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::ColumnOptions, columnOptionsName,
                                          QStringLiteral("Column options"), input));

    const QString concat = aggregateText(Aggregate::Concat);
    const QString concatDistinct = aggregateText(Aggregate::ConcatDistinct);
    Parameter *delim = addOption(std::make_unique<Parameter>(ParameterKind::Text, delimName,
                                                             QStringLiteral("Concat delimiter"), QStringLiteral(",")));
    delim->setToolTip(QStringLiteral("The delimiter to use between concatenated terms for '%1' or '%2'.")
                          .arg(concat, concatDistinct));
    applyDefault(applyDefaults, delim);

    Parameter *ignoreEmpty = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, concatIgnoreEmptyName, QStringLiteral("ignore empty values for concat"), false));
    ignoreEmpty->setToolTip(
        QStringLiteral("Check to ignore any empty values for '%1' or '%2'.").arg(concat, concatDistinct));
    applyDefault(applyDefaults, ignoreEmpty);

    Parameter *count = addOption(std::make_unique<Parameter>(ParameterKind::Bool, countName,
                                                             QStringLiteral("add count column"), false));
    count->setToolTip(QStringLiteral("Check to add an additional column that counts the number of rows that "
                                     "have been replaced with one unique row."));
    applyDefault(applyDefaults, count);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(
        QStringLiteral("Check for case sensitive '%1' matching.").arg(aggregateText(Aggregate::KeepUnique)));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *drilldown = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, drilldownName, QStringLiteral("allow drilldown"), false));
    drilldown->setToolTip(QStringLiteral("Allow double click to drilldown in the data table."));
    applyDefault(applyDefaults, drilldown);
}

std::unique_ptr<Transform> TransformUnique::clone() const
{
    return cloneAs<TransformUnique>();
}

QString TransformUnique::displayName() const
{
    return QStringLiteral("Unique");
}

QString TransformUnique::typeName() const
{
    return QStringLiteral("Unique");
}

QString TransformUnique::description() const
{
    return QStringLiteral("Aggregate rows that have matching values in selected column(s).");
}

ParameterStates TransformUnique::parameterStates() const
{
    const Parameter *options = optionByName(columnOptionsName);
    if (!options)
        return ParameterStates();
    const QList<ColumnOption> records = options->toColumnOptions();
    // The delimiter and the empty-value option matter only if at least one column is concatenated,
    // in either form.
    const bool concatenates = countColumnsWithOption(records, int(Aggregate::Concat)) > 0
                              || countColumnsWithOption(records, int(Aggregate::ConcatDistinct)) > 0;
    return {qMakePair(delimName, concatenates), qMakePair(concatIgnoreEmptyName, concatenates)};
}

Dataset TransformUnique::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columnOptions = optionByName(columnOptionsName);
    const Parameter *delim = optionByName(delimName);
    const Parameter *concatIgnoreEmpty = optionByName(concatIgnoreEmptyName);
    const Parameter *count = optionByName(countName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *drilldown = optionByName(drilldownName);
    if (!columnOptions || !delim || !concatIgnoreEmpty || !count || !caseSensitive || !drilldown)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const QList<ColumnOption> records = columnOptions->toColumnOptions();
    QVector<int> keyPositions;
    const QList<ColumnId> keyColumns = columnsWithOption(records, int(Aggregate::KeepUnique));
    for (const ColumnId id : keyColumns) {
        const DataIndex column = input.columnIndex(id);
        // Columns no longer found in the input are left out, and a position is taken only once, so
        // the key has no repeated parts.
        if (column.isValid() && !keyPositions.contains(column.value()))
            keyPositions.append(column.value());
    }

    // Without a key there is nothing to group by. The copy loses its cell marks and is returned
    // with all rows.
    if (keyPositions.isEmpty()) {
        output = input;
        output.clearCellMarks();
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const ConcatOptions concat{delim->toString(), concatIgnoreEmpty->toBool()};
    const bool addCount = count->toBool();
    const bool recordDrilldown = drilldown->toBool();
    const bool matchCase = caseSensitive->toBool();

    const int width = input.columnCount();
    output.setColumnCount(width + (addCount ? 1 : 0));
    QList<ColumnId> ids = input.columnIds();
    // The count column needs an id and a name of its own to keep both lists as long as the column
    // count. The header is therefore written even if the input has none, using its column names.
    if (addCount) {
        ids.append(ColumnId());
        output.setHeader(input.columnNames() << countName);
    } else if (input.hasHeader()) {
        output.setHeader(input.header());
    }
    output.setColumnIds(ids);

    // Grouping: each row's group, numbered in the order of the groups' first rows.
    const int rowCount = input.rowCount();
    QHash<QStringList, int> groupOfKey;
    QVector<int> groupOfRow(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount, 0.0, 0.5);
        // The key stays a list and is not joined into one string, so that "ab", "c" and "a", "bc"
        // remain different groups.
        QStringList key;
        key.reserve(keyPositions.size());
        for (const int position : qAsConst(keyPositions)) {
            const QString &cell = input.cell(row, position);
            key.append(caseKey(cell, matchCase));
        }
        auto found = groupOfKey.find(key);
        // A new key gets the current number of groups as its own. Keys x, y, x, z give the rows
        // the groups 0, 1, 0, 2.
        if (found == groupOfKey.end())
            found = groupOfKey.insert(key, groupOfKey.size());
        const int group = found.value();
        groupOfRow[row] = group;
        // The group number can stand for the output row because the last loop appends exactly one
        // row per group, in group order.
        if (recordDrilldown)
            output.addSourceRow(group, DataIndex(), row);
    }
    const int groupCount = groupOfKey.size();
    // The count is read first, then the table of keys is released, since the steps below need only
    // the group numbers.
    groupOfKey = QHash<QStringList, int>();

    // The rows of group g are groupRows[groupStart[g] .. groupStart[g + 1]), ascending.
    QVector<int> groupStart(groupCount + 1, 0);
    // Counts each group's rows one slot further on, so that the running sum below turns counts
    // into start positions. Groups 0, 1, 0, 2 count as 0, 2, 1, 1 and add up to 0, 2, 3, 4.
    for (const int group : qAsConst(groupOfRow))
        ++groupStart[group + 1];
    for (int group = 0; group < groupCount; ++group)
        groupStart[group + 1] += groupStart[group];
    QVector<int> groupRows(rowCount);
    {
        // Works on a copy because the positions move on with every row placed, while groupStart is
        // still needed later. Visiting rows from top to bottom keeps each group in input order:
        // groups 0, 1, 0, 2 give the rows 0, 2, 1, 3. The first and last aggregates depend on this
        // order.
        QVector<int> next = groupStart;
        for (int row = 0; row < rowCount; ++row)
            groupRows[next[groupOfRow.at(row)]++] = row;
    }

    // Aggregates by column, and how the extreme-value columns that hold
    // dates read them: a cell in another format of the list is still the
    // day it names.
    const QHash<ColumnId, int> optionOfColumn = columnOptionsToHash(records);
    QVector<int> options(width, int(Aggregate::KeepFirst));
    QVector<DateReading> dateReadings(width);
    const Settings *store = settings();
    const QStringList knownDateFormats = store ? store->dateFormatList() : QStringList();
    for (int column = 0; column < width; ++column) {
        // The lookup goes by the input's own column ids, so a column without a record keeps its
        // first value.
        options[column] = optionOfColumn.value(input.columnId(column), int(Aggregate::KeepFirst));
        // Only these two aggregates use a date reading, so the value type is worked out for their
        // columns alone. Any other column keeps an empty reading, which extremeCell takes as
        // numbers.
        if (options.at(column) == int(Aggregate::Maximum) || options.at(column) == int(Aggregate::Minimum)) {
            QString format;
            if (input.columnValueType(column, knownDateFormats, &format, true) == ColumnValueType::Date)
                dateReadings[column] = DateReading(format, knownDateFormats);
        }
    }

    Cells cells;
    QVector<QString> texts;
    for (int group = 0; group < groupCount; ++group) {
        reportRowProgress(group, groupCount, 0.5, 0.5);
        const int first = groupStart.at(group);
        const int end = groupStart.at(group + 1);
        QStringList values;
        values.reserve(output.columnCount());
        for (int column = 0; column < width; ++column) {
            cells.clear();
            texts.clear();
            // Room for the whole group is reserved before the first append. If texts had to grow
            // during the loop, its strings would move and the pointers already stored in cells
            // would dangle.
            texts.reserve(end - first);
            for (int i = first; i < end; ++i) {
                texts.append(input.cell(groupRows.at(i), column));
                cells.append(&texts.last());
            }
            values.append(aggregated(options.at(column), cells, dateReadings.at(column), concat));
        }
        // The number of rows in the group, including the one that stays: a row without a duplicate
        // shows 1.
        if (addCount)
            values.append(QString::number(end - first));
        output.appendRow(values, true);
    }

    // Each group leaves one row, so the difference is the number of rows merged away: 10 rows in 4
    // groups report 6.
    const int removed = rowCount - output.rowCount();
    setResultText(removed == 0 ? QStringLiteral("No changes")
                               : QStringLiteral("%1 row(s) removed").arg(formatInt(removed, true)));
    return output;
}
