/*
 * Builds a cross table from one value column, grouped by the texts of the chosen row and column
 * levels. execute passes over the input once and puts each non-empty value into four groups: its
 * cell, its row, its column and the whole table. It then sorts the keys, appends one output row
 * per row key, adds the totals that apply and sets the header last. Totals are summarized from the
 * input values, not from the finished cells. summarizeValues offers the same summaries for a plain
 * list of texts.
 */
#include "transforms/analysis/transformpivot.h"

#include "core/numbertext.h"
#include "core/numbervalues.h"
#include "core/statistics.h"
#include "core/textutilities.h"
#include "transform/badvaluemessages.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/analysis/drilldownoption.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The names under which documents store the options; the first three do not
// say what they hold: "Rows" holds the column levels and "Columns" the row levels.
const QString columnLevelsName = QStringLiteral("Rows");
const QString rowLevelsName = QStringLiteral("Columns");
const QString valuesName = QStringLiteral("Sum");
const QString summarizeName = QStringLiteral("Summarize_As");
const QString nonCalculatedName = QStringLiteral("Non_Calc");
const QString totalsName = QStringLiteral("Totals");
const QString totalTypeName = QStringLiteral("Total_Type");
const QString delimiterName = QStringLiteral("Delimiter");
const QString drilldownName = DrilldownOption::name();

// The selected index of the option is compared with these values directly, so their order must
// match summaryChoices; a new summary needs the same place in both.
enum Summary {
    Sum,
    Minimum,
    Maximum,
    Average,
    Median,
    Mode,
    StandardDeviation,
    Count,
    CountDistinct
};
// Matches the order of the totalTypes list in createParameters. RowsOnly means a total for each
// row, so it keeps the column of totals and drops the row of totals; ColumnsOnly does the reverse.
enum TotalType { RowsAndColumns, RowsOnly, ColumnsOnly };

QStringList summaryChoices()
{
    return {QStringLiteral("Sum"),
            QStringLiteral("Minimum"),
            QStringLiteral("Maximum"),
            QStringLiteral("Average"),
            QStringLiteral("Median"),
            QStringLiteral("Mode"),
            QStringLiteral("Standard deviation"),
            QStringLiteral("Count"),
            QStringLiteral("Count distinct")};
}

// These two summaries work on any text, so execute neither parses the values nor warns about text
// that is not a number.
bool isCounting(int summary)
{
    return summary == Count || summary == CountDistinct;
}

// Works on the numbers already parsed. The list can be empty even though the group exists, when
// its values were all non-numeric text; minimum and maximum then give 0. Several modes are joined
// with commas in one cell. Sum takes the default branch.
QString summarizeNumbers(int summary, const NumberValues &values)
{
    const QList<double> &numbers = values.doubles();
    bool ok = false;
    switch (summary) {
    case Minimum:
        return values.isEmpty() ? formatDouble(0) : values.minimumText();
    case Maximum:
        return values.isEmpty() ? formatDouble(0) : values.maximumText();
    case Average:
        return formatDouble(mean(numbers));
    case Median:
        return formatDouble(median(numbers));
    case Mode:
        return values.modeTexts().join(QLatin1Char(','));
    case StandardDeviation:
        return formatDouble(standardDeviation(0, numbers, &ok));
    default:
        return formatDouble(sumOf(numbers));
    }
}

// The values of one group in the form its summary needs: the numbers for the
// numeric summaries (read once per cell, not once per group), the texts for
// the distinct count, a count for the count.
struct Group
{
    // Stores only what the summary will need: the plain count keeps no values at all. A text that
    // is not a number is left out of the numeric summaries, yet its group still exists, so the
    // cell counts as calculated and does not get the text for missing cells.
    void add(int summary, const QString &text, double number, bool isNumber)
    {
        ++count;
        if (summary == CountDistinct)
            texts.append(text);
        else if (!isCounting(summary) && isNumber)
            numbers.append(text, number);
    }
    // Must be given the same summary as add was, since the other containers have stayed empty.
    QString summaryText(int summary) const
    {
        if (summary == Count)
            return formatInt(count);
        if (summary == CountDistinct)
            return formatInt(countDistinct(texts, false));
        return summarizeNumbers(summary, numbers);
    }

    int count = 0;
    NumberValues numbers;
    QStringList texts;
    // Filled only with drill-down on, and not by add: execute appends the rows itself.
    QList<DataIndex> sourceRows;
};

// Distinct keys in order of first occurrence, each with its group.
struct KeyedGroups
{
    // Returns the position of the key, adding the key with an empty group when it is new. keys and
    // groups grow together, so one position serves both. Adding a group may move the vector's
    // elements, so a reference to a Group must not be held across a call on the same object.
    int indexOf(const QStringList &key)
    {
        const auto found = index.constFind(key);
        if (found != index.constEnd())
            return found.value();
        const int position = keys.size();
        index.insert(key, position);
        keys.append(key);
        groups.emplace_back();
        return position;
    }
    // Positions of the keys in ascending order of their texts, code unit by code unit.
    std::vector<int> sortedOrder() const
    {
        // Returns positions and leaves keys and groups in place. If "b" is met first and "a"
        // second, the result is 1, 0. Numbers are compared as text too, so "10" comes before "9".
        std::vector<int> order(size_t(keys.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [this](int a, int b) { return keys.at(a) < keys.at(b); });
        return order;
    }

    QHash<QStringList, int> index;
    QList<QStringList> keys;
    std::vector<Group> groups;
};

// Finds the chosen columns in the given dataset, as indexes counted from 0 and in the order of the
// levels. A level whose column is not there is dropped, so the result can be shorter than the
// selection, or empty.
QList<int> resolvedLevels(const Parameter *parameter, const Dataset &input)
{
    QList<int> columns;
    const QList<SortLevel> levels = parameter->toSortLevels();
    for (const SortLevel &level : levels) {
        const DataIndex column = input.columnIndex(level.column);
        if (column.isValid())
            columns.append(column.value());
    }
    return columns;
}

bool hasResolvedLevel(const Parameter *parameter)
{
    return parameter->source() && !resolvedLevels(parameter, parameter->source()->dataset()).isEmpty();
}

// The key of one row. Texts are taken as they are, so differences in case or in surrounding spaces
// make separate keys.
QStringList cellsOf(const Dataset &input, DataIndex row, const QList<int> &columns)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (int column : columns)
        cells.append(input.cell(row, column));
    return cells;
}

// value() gives an empty name for an index outside the list, where at() would not allow one.
QStringList namesOf(const Dataset &input, const QList<int> &columns)
{
    const QStringList all = input.columnNames();
    QStringList names;
    for (int column : columns)
        names.append(all.value(column));
    return names;
}

QString emptyLabel()
{
    return QStringLiteral("(Empty)");
}

// Names empty parts so that they stay visible: the key "2023" and "" with the delimiter "/"
// becomes "2023/(Empty)".
QString joinedKey(const QStringList &key, const QString &delimiter)
{
    QStringList shown = key;
    for (QString &text : shown) {
        if (text.isEmpty())
            text = emptyLabel();
    }
    return shown.join(delimiter);
}

// A row key whose texts are all empty gets one "(Empty)" instead of one per level; with two levels
// joinedKey alone would give "(Empty)/(Empty)".
QString rowLabel(const QStringList &key, const QString &delimiter)
{
    const bool allEmpty =
        std::all_of(key.cbegin(), key.cend(), [](const QString &text) { return text.isEmpty(); });
    return allEmpty ? emptyLabel() : joinedKey(key, delimiter);
}

// Packs two positions into one hash key, the row in the upper 32 bits and the column in the lower:
// row 2 and column 3 give 2 * 4294967296 + 3 = 8589934595. Different pairs cannot collide, and the
// order of the arguments matters.
quint64 pairKey(int rowKey, int columnKey)
{
    return (quint64(quint32(rowKey)) << 32) | quint32(columnKey);
}

} // namespace

QSet<QString> TransformPivot::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("pivots") << QStringLiteral("summarises") << QStringLiteral("tables")
          << QStringLiteral("totals") << QStringLiteral("minimum") << QStringLiteral("maximum")
          << QStringLiteral("averages") << QStringLiteral("mean") << QStringLiteral("median")
          << QStringLiteral("mode") << QStringLiteral("standard") << QStringLiteral("deviation")
          << QStringLiteral("crosstabs") << QStringLiteral("counts") << QStringLiteral("distinct")
          << QStringLiteral("sumif");
    return words;
}

// The option labelled "Pivot columns" is stored under "Rows" and the one labelled "Pivot rows"
// under "Columns", so use the constants and not the stored texts.
void TransformPivot::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *columnLevels = addOption(std::make_unique<Parameter>(
        ParameterKind::PivotColumns, columnLevelsName, QStringLiteral("Pivot columns"), input));
    columnLevels->setToolTip(QStringLiteral("Column(s) in the input dataset that will be used to "
                                            "create columns in the pivot table."));

    Parameter *rowLevels = addOption(std::make_unique<Parameter>(
        ParameterKind::PivotColumns, rowLevelsName, QStringLiteral("Pivot rows"), input));
    rowLevels->setToolTip(QStringLiteral("Column(s) in the input dataset that will be used to "
                                         "create rows in the pivot table."));

    Parameter *values = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, valuesName, QStringLiteral("Values"), input));
    values->setToolTip(QStringLiteral("The column in the input dataset that will be used for "
                                      "values in the pivot table."));

    const QStringList summaries = summaryChoices();
    Parameter *summarize = addOption(
        std::make_unique<Parameter>(ParameterKind::Selection, summarizeName,
                                    QStringLiteral("Summarize by"), summaries.first(), summaries));
    summarize->setToolTip(
        QStringLiteral("How to summarize values.\nClick the ? button for more details."));
    applyDefault(applyDefaults, summarize);

    // execute tests the index and not the text: the first choice must remain the one that fills
    // missing cells with 0.
    const QStringList nonCalculatedChoices{QStringLiteral("Zero"), QStringLiteral("Empty")};
    Parameter *nonCalculated = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, nonCalculatedName, QStringLiteral("Set non-calculated"),
        nonCalculatedChoices.first(), nonCalculatedChoices));
    nonCalculated->setToolTip(QStringLiteral("How to set values not calculated by the pivot."));
    applyDefault(applyDefaults, nonCalculated);

    Parameter *totals = addOption(std::make_unique<Parameter>(ParameterKind::Bool, totalsName,
                                                              QStringLiteral("add totals"), true));
    totals->setToolTip(QStringLiteral("Check to add row and/or column totals."));
    applyDefault(applyDefaults, totals);

    const QStringList totalTypes{QStringLiteral("Rows and columns"), QStringLiteral("Rows"),
                                 QStringLiteral("Columns")};
    Parameter *totalType = addOption(
        std::make_unique<Parameter>(ParameterKind::Selection, totalTypeName,
                                    QStringLiteral("Total by"), totalTypes.first(), totalTypes));
    totalType->setToolTip(QStringLiteral("Whether to total by rows, columns or both."));
    applyDefault(applyDefaults, totalType);

    Parameter *delimiter = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, delimiterName, QStringLiteral("Delimiter"), QStringLiteral("/")));
    // An empty delimiter joins the texts directly: a valid choice.
    delimiter->setHighlightText(false);
    delimiter->setToolTip(QStringLiteral("Delimiter to separate column names."));
    applyDefault(applyDefaults, delimiter);

    DrilldownOption::add(*this, applyDefaults);
}

std::unique_ptr<Transform> TransformPivot::clone() const
{
    return cloneAs<TransformPivot>();
}

QString TransformPivot::displayName() const
{
    return QStringLiteral("Pivot");
}

QString TransformPivot::typeName() const
{
    return QStringLiteral("Pivot");
}

QString TransformPivot::description() const
{
    return QStringLiteral("Create a pivot table to summarize the selected columns.");
}

// The kind of total is a real choice only when both kinds of levels are chosen, and the delimiter
// matters only when a key or a header has at least two parts. Chosen levels are counted here,
// whether or not their columns are found in the input.
ParameterStates TransformPivot::parameterStates() const
{
    const Parameter *columnLevels = optionByName(columnLevelsName);
    const Parameter *rowLevels = optionByName(rowLevelsName);
    const Parameter *totals = optionByName(totalsName);
    if (!columnLevels || !rowLevels || !totals)
        return ParameterStates();
    const int columnLevelCount = columnLevels->toSortLevels().size();
    const int rowLevelCount = rowLevels->toSortLevels().size();
    return {
        qMakePair(totalTypeName, totals->toBool() && columnLevelCount >= 1 && rowLevelCount >= 1),
        qMakePair(delimiterName, columnLevelCount >= 2 || rowLevelCount >= 2)};
}

// Each kind of level becomes optional once the other has a column that exists in its source. With
// neither, both stay required, in line with execute, which returns an empty dataset then.
QStringList TransformPivot::optionalOptions() const
{
    const Parameter *columnLevels = optionByName(columnLevelsName);
    const Parameter *rowLevels = optionByName(rowLevelsName);
    if (!columnLevels || !rowLevels)
        return QStringList();
    // Row levels alone or column levels alone make a table of their own.
    QStringList optional;
    if (hasResolvedLevel(rowLevels))
        optional.append(columnLevelsName);
    if (hasResolvedLevel(columnLevels))
        optional.append(rowLevelsName);
    return optional;
}

// Takes an index into summaryChoices. Texts that do not parse as numbers are left out of the
// numeric summaries without a warning; the two counting summaries work on the texts themselves.
QString TransformPivot::summarizeValues(int summary, const QStringList &values)
{
    if (summary == Count)
        return formatInt(countValues(values, false));
    if (summary == CountDistinct)
        return formatInt(countDistinct(values, false));
    NumberValues numbers;
    const QLocale locale;
    for (const QString &text : values) {
        bool ok = false;
        const double number = localeTextToDouble(locale, text, false, true, &ok);
        if (ok)
            numbers.append(text, number);
    }
    return summarizeNumbers(summary, numbers);
}

// Leaves the error flag untouched; unusable settings give an empty dataset and bad values give
// warnings.
Dataset TransformPivot::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columnLevelsOption = optionByName(columnLevelsName);
    const Parameter *rowLevelsOption = optionByName(rowLevelsName);
    const Parameter *valuesOption = optionByName(valuesName);
    const Parameter *summarizeOption = optionByName(summarizeName);
    const Parameter *nonCalculatedOption = optionByName(nonCalculatedName);
    const Parameter *totalsOption = optionByName(totalsName);
    const Parameter *totalTypeOption = optionByName(totalTypeName);
    const Parameter *delimiterOption = optionByName(delimiterName);
    const Parameter *drilldownOption = optionByName(drilldownName);
    if (!columnLevelsOption || !rowLevelsOption || !valuesOption || !summarizeOption
        || !nonCalculatedOption || !totalsOption || !totalTypeOption || !delimiterOption
        || !drilldownOption)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const QList<int> columnLevels = resolvedLevels(columnLevelsOption, input);
    const QList<int> rowLevels = resolvedLevels(rowLevelsOption, input);
    const int valueNumber = valuesOption->toColumnIndex();
    const int summary = summarizeOption->selectedIndex();
    const QString summaryText = summarizeOption->toSelection();
    const bool zeroWhenMissing = nonCalculatedOption->selectedIndex() == 0;
    const bool totals = totalsOption->toBool();
    const int totalType = totalTypeOption->selectedIndex();
    const QString delimiter = delimiterOption->toString();
    const bool drilldown = drilldownOption->toBool();
    // A value column number of 0 means none is chosen. At least one kind of level is needed,
    // because the fixed keys below stand in for one missing kind, not for both.
    if (valueNumber == 0 || (columnLevels.isEmpty() && rowLevels.isEmpty()))
        return output;
    const DataIndex valueColumn(valueNumber - 1);

    // Without levels of one kind every row shares one key: the names of the
    // other kind's columns.
    const QStringList fixedColumnKey =
        columnLevels.isEmpty() ? namesOf(input, rowLevels) : QStringList();
    // The text of a fixed key is not displayed: the labels below use the grand label in its place.
    // What matters is that the key is the same for each row, which gives the table a single row or
    // column.
    const QStringList fixedRowKey =
        rowLevels.isEmpty() ? namesOf(input, columnLevels) : QStringList();

    // The groups for rows and columns are found by key text, and those for cells by the pair of
    // positions. pairGroups holds only combinations that occur in the input, so a sparse table
    // costs no memory for its gaps.
    KeyedGroups rowGroups;
    KeyedGroups columnGroups;
    QHash<quint64, Group> pairGroups;
    Group tableGroup;
    BadValueMessages badValues;
    const QString valueColumnName = input.columnName(valueColumn);
    const bool counting = isCounting(summary);

    const int rowCount = input.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportRowProgress(r, rowCount, 0.0, 0.5);
        const QString &value = input.cell(r, valueColumn);
        bool isNumber = false;
        double number = 0;
        // The message is built in a lambda, so its text is put together only if badValues calls
        // for it.
        if (!counting) {
            number = textToDouble(value, false, true, &isNumber);
            if (!isNumber) {
                badValues.add([&] {
                    return QStringLiteral("'%1' is not a numerical value in column '%2' at row %3.")
                        .arg(messageValue(value), valueColumnName)
                        .arg(r + 1);
                });
            }
        }
        // Skipped before the keys are looked up: a key that occurs only beside empty values gets
        // no row or column in the table. The test is for an empty text, so a cell holding just
        // spaces goes on.
        if (value.isEmpty())
            continue;

        const int rowKey =
            rowGroups.indexOf(rowLevels.isEmpty() ? fixedRowKey : cellsOf(input, r, rowLevels));
        const int columnKey = columnGroups.indexOf(
            columnLevels.isEmpty() ? fixedColumnKey : cellsOf(input, r, columnLevels));
        // The references are taken after both indexOf calls, and nothing is inserted into the
        // containers while they are in use; an insertion could move the groups.
        Group &pair = pairGroups[pairKey(rowKey, columnKey)];
        Group &row = rowGroups.groups[size_t(rowKey)];
        Group &column = columnGroups.groups[size_t(columnKey)];
        // Feeding the totals from the input keeps them right for summaries that cannot be
        // combined. With 1 and 2 in one cell and 6 in the next, the averages are 1.5 and 6, and
        // the row total is 9 / 3 = 3, not the 3.75 that averaging the two cells would give.
        for (Group *group : {&pair, &row, &column, &tableGroup})
            group->add(summary, value, number, isNumber);
        // The whole table collects no source rows, so the cell where both totals meet gets no
        // drill-down.
        if (drilldown) {
            pair.sourceRows.append(r);
            row.sourceRows.append(r);
            column.sourceRows.append(r);
        }
    }
    for (const QString &line : badValues.lines())
        addWarning(line);

    setResultText(QStringLiteral("Pivot table created"));
    const int rowKeyCount = rowGroups.keys.size();
    const int columnKeyCount = columnGroups.keys.size();
    // Both kinds of key are added for the same input rows, so both counts are 0 when no row had a
    // value.
    if (rowKeyCount == 0 || columnKeyCount == 0)
        return output;

    // These map a place in the output to a key's position. The groups stay where they are, so the
    // pair keys made during the pass remain valid.
    const std::vector<int> rowOrder = rowGroups.sortedOrder();
    const std::vector<int> columnOrder = columnGroups.sortedOrder();
    const QString grandLabel = QStringLiteral("Grand %1").arg(summaryText);
    const QString missingText = zeroWhenMissing ? QStringLiteral("0") : QString();

    // Which totals stay decides which cells get drill-down rows.
    bool keepTotalRow = totals;
    bool keepTotalColumn = totals;
    // With one kind of level missing, the table has a single row or column that already holds the
    // totals, so a second one would repeat it. The chosen type of total counts only when both
    // kinds are present: with row levels alone, the row of totals stays even under "Rows".
    if (totals) {
        if (rowLevels.isEmpty())
            keepTotalRow = false;
        else if (columnLevels.isEmpty())
            keepTotalColumn = false;
        else if (totalType == RowsOnly)
            keepTotalRow = false;
        else if (totalType == ColumnsOnly)
            keepTotalColumn = false;
    }

    // Rows are appended packed and only the totals kept are built: a wide
    // table of a million columns would take many times more as lists of strings.
    const int width = columnKeyCount + (keepTotalColumn ? 2 : 1);
    // One column for the label, one per column key and perhaps one for totals. Three column keys
    // with totals give a width of 5, with the totals at index 4.
    output.setColumnCount(width);
    const DataIndex totalColumn(columnKeyCount + 1);
    // A wide table has few rows of many cells: the cells are what report.
    constexpr int cellsPerReport = 4096;
    // Runs on across rows, so narrow tables report from here only once in many rows. With 2 rows
    // of 10000 columns, the first report comes at i = 0, j = 4095: 0.4095 / 2 = 0.20475 of this
    // half, or about 0.602 overall.
    int cellsToReport = 0;
    const auto reportCell = [&](int i, int j) {
        if (++cellsToReport < cellsPerReport)
            return;
        cellsToReport = 0;
        // The row of totals comes last, at the end of the pass.
        reportProgress(0.5 + 0.5 * qMin(1.0, (i + double(j) / columnKeyCount) / rowKeyCount));
    };
    for (int i = 0; i < rowKeyCount; ++i) {
        reportRowProgress(i, rowKeyCount, 0.5, 0.5);
        const int rowKey = rowOrder[size_t(i)];
        QStringList cells;
        cells.reserve(width);
        cells.append(rowLevels.isEmpty() ? grandLabel
                                         : rowLabel(rowGroups.keys.at(rowKey), delimiter));
        for (int j = 0; j < columnKeyCount; ++j) {
            reportCell(i, j);
            // constFind leaves the hash as it is, where operator[] would add an empty group for
            // each missing combination.
            const auto pair = pairGroups.constFind(pairKey(rowKey, columnOrder[size_t(j)]));
            if (pair == pairGroups.constEnd()) {
                cells.append(missingText);
                continue;
            }
            cells.append(pair->summaryText(summary));
            // Output row i is appended only at the end of this pass. The number fits because each
            // pass appends exactly one row; column 0 holds the label, hence j + 1.
            if (drilldown)
                output.addSourceRows(i, j + 1, pair->sourceRows);
        }
        if (keepTotalColumn) {
            const Group &row = rowGroups.groups[size_t(rowKey)];
            cells.append(row.summaryText(summary));
            if (drilldown)
                output.addSourceRows(i, totalColumn, row.sourceRows);
        }
        output.appendRow(cells, false);
    }

    // Goes after the rows of the keys, so its row number is rowKeyCount. The columns follow
    // columnOrder as above, which keeps each total under its own column.
    if (keepTotalRow) {
        QStringList lastRow{grandLabel};
        lastRow.reserve(width);
        for (int j = 0; j < columnKeyCount; ++j) {
            reportCell(rowKeyCount, j);
            const Group &column = columnGroups.groups[size_t(columnOrder[size_t(j)])];
            lastRow.append(column.summaryText(summary));
            if (drilldown)
                output.addSourceRows(rowKeyCount, j + 1, column.sourceRows);
        }
        // Where the two totals meet, the value comes from the group that received the values of
        // the whole table.
        if (keepTotalColumn)
            lastRow.append(tableGroup.summaryText(summary));
        output.appendRow(lastRow, false);
    }

    // The first header names the levels whose texts stand below it, such as "Region/City". Without
    // row levels it names the column levels, and the one row is labelled with the grand label.
    QStringList header{rowLevels.isEmpty() ? namesOf(input, columnLevels).join(delimiter)
                                           : namesOf(input, rowLevels).join(delimiter)};
    header.reserve(width);
    // The headers must follow the order of the cells: the label, the keys by columnOrder, then the
    // total. A column key of empty texts shows "(Empty)" once per level here, since rowLabel's
    // shortening is for rows.
    for (int j = 0; j < columnKeyCount; ++j) {
        header.append(columnLevels.isEmpty()
                          ? grandLabel
                          : joinedKey(columnGroups.keys.at(columnOrder[size_t(j)]), delimiter));
    }
    if (keepTotalColumn)
        header.append(grandLabel);
    output.setHeader(header);
    return output;
}
