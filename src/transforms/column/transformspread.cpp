/*
 * Turns rows of keys and values into columns, with one output row for each distinct combination of
 * the other columns. execute first numbers the keys and combinations in order of first appearance,
 * then gathers the input rows of each combination, and last builds the table row by row from runs
 * of cells that refer to the input's texts instead of copying them one at a time. The options
 * limit how far the table may grow beyond the input's width. Input without rows is returned as it
 * is.
 */
#include "transforms/column/transformspread.h"

#include "core/cellstore.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>
#include <QVector>

#include <vector>

namespace {

// createParameters adds the options under these names, and inputsChanged and execute look them up
// by the same text.
const QString keyColumnName = QStringLiteral("Key_Column");
const QString valueColumnName = QStringLiteral("Value_Column");
const QString missingValueName = QStringLiteral("Missing_Value");
const QString minimumName = QStringLiteral("Min_New_Cols");
const QString maximumName = QStringLiteral("Max_New_Cols");

// The cells of every column but the key and value columns, in their order.
QStringList otherCells(const QStringList &cells, int keyColumn, int valueColumn)
{
    QStringList others;
    others.reserve(cells.size());
    for (int column = 0; column < cells.size(); ++column) {
        // Cells beyond the key and value columns are compared by place, so a list shorter than the
        // table, as a header may be, just gives a shorter result.
        if (column != keyColumn && column != valueColumn)
            others.append(cells.at(column));
    }
    return others;
}

} // namespace

QSet<QString> TransformSpread::keywords() const
{
    return keywordsWith({"denormalise", "denormalize", "pivot_wider", "unmelts", "pairs", "values",
                         "keys", "unstack", "cast", "crosstabs", "pivots", "wider", "multiple",
                         "spread"});
}

void TransformSpread::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *key = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, keyColumnName, QStringLiteral("Key column"), input));
    key->setToolTip(QStringLiteral("The column whose values are to be come new column headers."));

    Parameter *value = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, valueColumnName, QStringLiteral("Value column"), input));
    value->setToolTip(QStringLiteral("The column whose values will be spread."));

    // An empty missing value is a valid choice.
    Parameter *missing = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, missingValueName, QStringLiteral("Missing value"), QString()));
    missing->setToolTip(
        QStringLiteral("The value to set if no value found in the original dataset."));
    missing->setHighlightText(false);
    applyDefault(applyDefaults, missing);

    Parameter *minimum = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, minimumName, QStringLiteral("Min. new cols"), 0));
    minimum->setToolTip(QStringLiteral("The minimum number of new columns to create."));
    applyDefault(applyDefaults, minimum);

    Parameter *maximum = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, maximumName, QStringLiteral("Max. new cols"), 100));
    maximum->setToolTip(QStringLiteral(
        "The maximum number of new columns to create. Ignored if less than minimum."));
    applyDefault(applyDefaults, maximum);
}

void TransformSpread::inputsChanged(const QList<SourceItem *> &inputs, bool)
{
    // Without an input the options keep the source they have.
    if (inputs.isEmpty())
        return;
    // Both column options are pointed at the new input before the choice of a sole column is
    // tried, as that choice depends on the source.
    for (const QString &name : {keyColumnName, valueColumnName}) {
        if (Parameter *parameter = optionByName(name)) {
            parameter->setSource(inputs.first(), false);
            parameter->selectOnlyColumn();
        }
    }
}

std::unique_ptr<Transform> TransformSpread::clone() const
{
    return cloneAs<TransformSpread>();
}

QString TransformSpread::displayName() const
{
    return QStringLiteral("Spread");
}

QString TransformSpread::typeName() const
{
    return QStringLiteral("Spread");
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}

Dataset TransformSpread::execute(const QList<SourceItem *> &inputs, bool &error)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *key = optionByName(keyColumnName);
    const Parameter *value = optionByName(valueColumnName);
    const Parameter *missing = optionByName(missingValueName);
    const Parameter *minimum = optionByName(minimumName);
    const Parameter *maximum = optionByName(maximumName);
    if (!input || !key || !value || !missing || !minimum || !maximum)
        return Dataset();

    const Dataset &source = *input;
    const int inputColumnCount = source.columnCount();
    const int keyNumber = key->toColumnIndex();
    int valueNumber = value->toColumnIndex();
    Dataset output;
    // Column numbers count from 1 and 0 means that none is chosen.
    if (!source.hasRows() || (inputColumnCount > 2 && (keyNumber == 0 || valueNumber == 0))) {
        output = source;
    } else if (inputColumnCount > 2) {
        Dataset working = source;
        const int keyColumn = keyNumber - 1;
        // A column spread by itself puts each key under its own heading.
        if (keyNumber == valueNumber) {
            // The copy becomes the value column, so key and value are again two different columns,
            // which the count of other columns below relies on. The key column itself stays in
            // place and is left out of the result.
            working.addColumn();
            const DataIndex copy = working.lastColumn();
            for (int row = 0; row < working.rowCount(); ++row)
                working.setValue(row, copy, working.cell(row, keyColumn));
            // The copy is the last column, so its 1-based number equals the column count.
            valueNumber = working.columnCount();
        }
        const int valueColumn = valueNumber - 1;
        const QString missingText = missing->toString();
        const int rowCount = working.rowCount();

        // Keys and combinations of the other columns, each in order of first appearance.
        QStringList keys;
        QHash<QString, int> keyIndexes;
        QHash<QStringList, int> combinationIndexes;
        QVector<int> keyOfRow(rowCount);
        QVector<int> combinationOfRow(rowCount);
        // Passes: grouping the rows a third, building the table the rest.
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount, 0.0, 1.0 / 3);
            const QStringList &cells = working.constRow(row);
            const QString &keyText = cells.at(keyColumn);
            auto foundKey = keyIndexes.constFind(keyText);
            if (foundKey == keyIndexes.constEnd()) {
                // The size before the append is the place the key is about to take, so the index
                // and the list agree. An empty text is a key like any other.
                foundKey = keyIndexes.insert(keyText, keys.size());
                keys.append(keyText);
            }
            keyOfRow[row] = foundKey.value();
            const QStringList others = otherCells(cells, keyColumn, valueColumn);
            auto foundCombination = combinationIndexes.constFind(others);
            if (foundCombination == combinationIndexes.constEnd()) {
                // The size is read before the insertion, so the combinations are numbered from 0
                // without gaps.
                foundCombination = combinationIndexes.insert(others, combinationIndexes.size());
            }
            combinationOfRow[row] = foundCombination.value();
        }

        // The names of the other columns, numbered by their new places where they have none.
        const int otherCount = working.columnCount() - 2;
        QStringList names;
        if (working.hasHeader())
            names = otherCells(working.header(), keyColumn, valueColumn);
        // A header may be longer or shorter than the table: extra names are cut here and absent
        // ones added below, so that the key names start exactly at otherCount.
        names = names.mid(0, otherCount);
        for (int column = 0; column < otherCount; ++column) {
            if (column >= names.size())
                names.append(QString());
            if (names.at(column).isEmpty())
                names[column] = QString::number(column + 1);
        }

        // Key columns beyond the limit would be dropped again: they are never filled.
        int lowest = minimum->toInt();
        int highest = maximum->toInt();
        // The minimum wins: with a minimum of 5 and a maximum of 3, both become 5.
        if (highest < lowest) {
            addWarning(QStringLiteral("'%1' < '%2'.").arg(maximum->label(), minimum->label()));
            highest = lowest;
        }
        // The limit counts columns beyond the input's width, and the removed key and value columns
        // make room too: with 3 input columns and a maximum of 1, widest is 4, and beside 1 other
        // column 3 keys fit. The sum is 64-bit because a large maximum could overflow an int.
        const qint64 widest = qint64(inputColumnCount) + highest;
        const int keptKeys = int(qBound<qint64>(0, widest - otherCount, keys.size()));
        names.append(keys.mid(0, keptKeys));

        const int combinationCount = combinationIndexes.size();
        // The rows name the texts of the input's cells where they lie; the
        // missing value and the mark of several values lie in a store of
        // their own.
        const CellStore inputCells = working.packedCells();
        CellStore marks;
        // One row with two cells: column 0 holds the missing value and column 1 the mark of
        // several values. The runs below choose between them by these places.
        marks.appendRow({missingText, QStringLiteral("Error: multiple values")});
        const CellStore::SharedTexts shared({&inputCells, &marks});
        const int width = otherCount + keptKeys;
        // Beside it while it is built: the input rows of each combination.
        const double groupBytesPerRow = (4.0 * rowCount + 8.0 * combinationCount) / qMax(1, combinationCount);
        // Asked before the large tables are built. On refusal the caller gets an empty dataset
        // with error set.
        if (!resultFitsInMemory(combinationCount, width, shared.isValid(), groupBytesPerRow)) {
            error = true;
            return Dataset();
        }
        // The input rows of each combination, in their order.
        std::vector<int> groupStart(size_t(combinationCount) + 1, 0);
        for (int row = 0; row < rowCount; ++row)
            ++groupStart[size_t(combinationOfRow.at(row)) + 1];
        for (int combination = 0; combination < combinationCount; ++combination)
            groupStart[size_t(combination) + 1] += groupStart[size_t(combination)];
        std::vector<int> groupRows(static_cast<size_t>(rowCount));
        {
            // The next free place of each group, a copy because groupStart is still needed to find
            // the groups. Going through the rows in order keeps them in order within a group:
            // combinations 0, 1, 0 give the rows 0, 2, 1.
            std::vector<int> next(groupStart.cbegin(), groupStart.cend() - 1);
            for (int row = 0; row < rowCount; ++row)
                groupRows[size_t(next[size_t(combinationOfRow.at(row))]++)] = row;
        }

        // The other columns of a combination are those of its first row.
        const int first = qMin(keyColumn, valueColumn);
        const int second = qMax(keyColumn, valueColumn);
        // Both marks are negative so that they can't be mistaken for a row number, which starts at
        // 0.
        constexpr int noValue = -1;
        constexpr int severalValues = -2;
        std::vector<int> valueRows(size_t(keptKeys), noValue);
        std::vector<CellStore::CellRun> runs;
        runs.reserve(size_t(keptKeys) + 3);
        CellStore table;
        table.reserveRows(combinationCount);
        CellStore::CopiedTexts copied;
        // Rows may be a million cells wide: the cells are what report, so
        // that Stop and the memory ceiling reach the work within a row.
        constexpr int cellsPerReport = 4096;
        int cellsToReport = 0;
        for (int combination = 0; combination < combinationCount; ++combination) {
            reportRowProgress(combination, combinationCount, 1.0 / 3, 2.0 / 3);
            const int *rows = groupRows.data() + groupStart[size_t(combination)];
            const int *rowsEnd = groupRows.data() + groupStart[size_t(combination) + 1];
            for (const int *row = rows; row < rowsEnd; ++row) {
                // Rows whose key is beyond the limit are passed over, but their combination still
                // gets its row in the table.
                const int k = keyOfRow.at(*row);
                if (k < keptKeys)
                    valueRows[size_t(k)] = valueRows[size_t(k)] == noValue ? *row : severalValues;
            }
            runs.clear();
            // Before, between and after the key and value columns; a stretch has length 0 where
            // they touch each other or an edge. Reading the first row is valid because a
            // combination exists only through a row that has it.
            runs.push_back({&inputCells, *rows, 0, first});
            runs.push_back({&inputCells, *rows, first + 1, second - first - 1});
            runs.push_back({&inputCells, *rows, second + 1, working.columnCount() - second - 1});
            for (int k = 0; k < keptKeys; ++k) {
                // The counter runs on across rows, so narrow rows add up to a report as well.
                if (++cellsToReport == cellsPerReport) {
                    cellsToReport = 0;
                    // This pass covers the last two thirds: halfway through the second of 4
                    // combinations, it gives (1 + 2 * 1.5 / 4) / 3, about 0.58. keptKeys can't be
                    // 0 inside this loop.
                    reportProgress((1.0 + 2.0 * (combination + double(k) / keptKeys) / combinationCount) / 3);
                }
                int &valueRow = valueRows[size_t(k)];
                // A value found is used as it is, so an empty cell stays empty; the missing value
                // stands only where the combination has no row for the key.
                if (valueRow >= 0)
                    runs.push_back({&inputCells, valueRow, valueColumn, 1});
                else
                    runs.push_back({&marks, 0, valueRow == noValue ? 0 : 1, 1});
                // Clears the entry for the next combination, as valueRows is reused and would
                // otherwise carry values over.
                valueRow = noValue;
            }
            table.appendRowOfRuns(runs.data(), int(runs.size()), shared, copied);
        }
        output.setColumnCount(width);
        output.takeCells(std::move(table), width);
        output.setHeader(names);
        // keptKeys already holds the table to this width, so columns go only when the other
        // columns alone exceed it, as a maximum below zero could cause.
        while (output.columnCount() > widest && output.columnCount() > 0)
            output.removeColumn(output.lastColumn());
        // The minimum, too, counts from the input's width: with 3 input columns and a minimum of
        // 2, the table is filled up to 5 columns.
        while (output.columnCount() < qint64(inputColumnCount) + lowest)
            output.addColumn();
    }

    QString change = shapeChangeText(source, output);
    // The same shape can still hold different cells, so the contents are compared before the
    // result is called unchanged.
    if (change.isEmpty())
        change = output == source ? QStringLiteral("No changes") : QStringLiteral("Changed");
    setResultText(change);
    return output;
}
