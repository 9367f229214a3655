/*
 * Fills empty cells from the other values of their column. execute() takes the chosen columns one
 * by one and sends each to imputeAllRows(), which computes one value for the whole column, or to
 * imputeMatchingRows(), which finds a pool of rows for each distinct key and has fillFromPool()
 * compute its value. Both read from the untouched input and write to a copy. A Run object goes
 * along with them and gathers the counts, the progress range and the warning cap, from which
 * execute() makes the result text.
 */
#include "transforms/other/transformimpute.h"

#include "core/itemstop.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The values are positions in the list of methods that createParameters() offers, and
// selectedIndex() is compared with them, so the list and the enum must keep the same order.
enum Method { Average = 0, Median = 1, Mode = 2 };
// Positions in the choices of the "Of" parameter; the code tests for AllRows and treats another
// position as matching.
enum Rows { AllRows = 0, MatchingRows = 1 };
// Positions in the choices of the match type, in the order createParameters() lists them.
enum Matching { ExactMatch = 0, BestMatch = 1 };

const QString columnsName = QStringLiteral("Columns");
const QString usingName = QStringLiteral("Using");
const QString ofName = QStringLiteral("Of");
const QString matchingColumnsName = QStringLiteral("Matching_Columns");
const QString matchTypeName = QStringLiteral("Match_Type");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

const QString allRowsText = QStringLiteral("All rows");
const QString matchingRowsText = QStringLiteral("Rows with matching values for:");
const QString exactMatchText = QStringLiteral("Exact match");
const QString bestMatchText = QStringLiteral("Best match");

QString methodWord(int method)
{
    // Mode has no word here and would read as "average", so callers use this just for the two
    // numeric methods.
    return method == Median ? QStringLiteral("median") : QStringLiteral("average");
}

// The most frequent texts in ascending order, and how often each occurs.
QStringList modesOf(const QHash<QString, int> &counts, int *largest)
{
    *largest = 0;
    // The highest count has to be known before the ties can be collected, hence two passes. With b
    // and a occurring 3 times and c once, largest is 3 and the result is a, b. An empty hash gives
    // an empty list, so callers that take the first mode must pass at least one count.
    for (const int count : counts)
        *largest = qMax(*largest, count);
    QStringList modes;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() == *largest)
            modes.append(it.key());
    }
    // A QHash has no fixed iteration order. Sorting makes the first mode, the one used as the
    // fill, the same on every run.
    std::sort(modes.begin(), modes.end());
    return modes;
}

// The first five tied modes, then how many more there are.
QString tieList(const QStringList &modes)
{
    // Seven modes a to g become "a,b,c,d,e,+ 2 more". With five or fewer, mid() returns the whole
    // list.
    QStringList entries = modes.mid(0, 5);
    if (modes.size() > 5)
        entries.append(QStringLiteral("+ %1 more").arg(modes.size() - 5));
    return entries.join(QLatin1Char(','));
}

} // namespace

// What one pool of rows gives an empty cell.
struct TransformImpute::Fill
{
    bool noMatch = false; // the pool is empty
    bool noNumbers = false; // average or median of a pool without numbers
    // Meaningful only while both flags above are false.
    QString text;
    // Stays 0 when a single mode wins, so a value above 1 is what tells the caller to warn about a
    // tie.
    int modeCount = 0;
    int largest = 0;
    QString ties; // when several modes tie
};

// The state that one execute() carries through its columns.
struct TransformImpute::Run
{
    int filled = 0;
    // Counted per column before it is known whether a value can be found; empties minus filled is
    // therefore the number left empty.
    int empties = 0;
    // Once true, warn() drops further texts and execute() adds the closing line.
    bool capped = false;
    // The part of the whole run's progress that belongs to the current column, as a start and a
    // length between 0 and 1.
    double progressStart = 0.0;
    double progressShare = 1.0;
};

QSet<QString> TransformImpute::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("impute") << QStringLiteral("imputation") << QStringLiteral("guess")
          << QStringLiteral("fill") << QStringLiteral("missing") << QStringLiteral("empty")
          << QStringLiteral("completes");
    return words;
}

void TransformImpute::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // The column parameters are made with a null source when the item has no input.
    SourceItem *source = inputs.isEmpty() ? nullptr : inputs.first();

    auto columns = std::make_unique<Parameter>(ParameterKind::MultipleColumns, columnsName,
                                               QStringLiteral("Columns"), source);
    columns->selectOnlyColumn();
    addOption(std::move(columns));

    // Same order as the Method enum, which also picks the default, Mode, by its position.
    const QStringList methods
        = {QStringLiteral("Average"), QStringLiteral("Median"), QStringLiteral("Mode")};
    Parameter *method = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, usingName, QStringLiteral("Using"), methods.at(Mode), methods));
    applyDefault(applyDefaults, method);
    method->setToolTip(
        QStringLiteral("Whether to use the average (mean), median or mode of other "
                       "non-empty values in the column.\nAverage and median only work "
                       "on numerical values."));

    // Same order as the Rows enum: the first entry must stay the one for all rows.
    const QStringList rows = {allRowsText, matchingRowsText};
    Parameter *of = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, ofName, QStringLiteral("Of"), rows.first(), rows));
    applyDefault(applyDefaults, of);
    of->setToolTip(
        QStringLiteral("What rows to use when imputing values.\n'%1' uses all non-empty "
                       "values in the same column.\n'%2' uses values in the same column which "
                       "have matching values for the columns selected below. It can be slow "
                       "for large datasets.\nClick the ? button for more details.")
            .arg(allRowsText, matchingRowsText));

    addOption(std::make_unique<Parameter>(ParameterKind::MultipleColumns, matchingColumnsName,
                                          QStringLiteral("Matching columns"), source));

    const QStringList matches = {exactMatchText, bestMatchText};
    Parameter *matchType = addOption(
        std::make_unique<Parameter>(ParameterKind::Selection, matchTypeName,
                                    QStringLiteral("Matching"), matches.first(), matches));
    applyDefault(applyDefaults, matchType);
    matchType->setToolTip(
        QStringLiteral("What matches to accept.\n'%1' only uses matches where all "
                       "values in the columns above match.\n'%2' uses the best "
                       "matches. If there are no matches then it uses all non-empty "
                       "values in the same column.\nClick the ? button for more "
                       "details.")
            .arg(exactMatchText, bestMatchText));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    applyDefault(applyDefaults, caseSensitive);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching."));
}

std::unique_ptr<Transform> TransformImpute::clone() const
{
    return cloneAs<TransformImpute>();
}

QString TransformImpute::displayName() const
{
    return QStringLiteral("Impute");
}

QString TransformImpute::typeName() const
{
    return QStringLiteral("Impute");
}

QString TransformImpute::description() const
{
    return QStringLiteral("Infer values of missing data.");
}

ParameterStates TransformImpute::parameterStates() const
{
    const Parameter *of = optionByName(ofName);
    if (!of)
        return ParameterStates();
    // The three matching parameters are read by imputeMatchingRows() alone, so they share one
    // state that is false for "All rows".
    const bool matching = of->selectedIndex() != AllRows;
    return {qMakePair(matchingColumnsName, matching), qMakePair(matchTypeName, matching),
            qMakePair(caseSensitiveName, matching)};
}

void TransformImpute::warn(Run &run, const QString &text)
{
    if (run.capped)
        return;
    addWarning(text);
    // The length is tested after adding, so the text that reaches the cap is still kept and the
    // next one is dropped.
    run.capped = warnings().size() >= warningCap;
}

Dataset TransformImpute::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    Run run;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *method = optionByName(usingName);
    const Parameter *of = optionByName(ofName);
    if (columns && method && of) {
        const Dataset &input = inputs.first()->dataset();
        // The copy takes the filled values while the input stays as it was. Values imputed in one
        // column thus never enter the averages, modes or keys of a later one, and the order of the
        // columns does not affect the fills.
        output = input;
        const QList<int> numbers = columns->toColumnIndexes(true);
        if (numbers.isEmpty()) {
            setResultText(QStringLiteral("No changes"));
        } else {
            const bool matching = of->selectedIndex() != AllRows;
            const int count = numbers.size();
            for (int k = 0; k < count; ++k) {
                // With four columns, the second (k = 1) starts at 0.25 and covers 0.25, so
                // progress runs on evenly from column to column.
                run.progressStart = double(k) / count;
                run.progressShare = 1.0 / count;
                // Column numbers count from 1, while both methods take an index from 0.
                if (matching)
                    imputeMatchingRows(input, numbers.at(k) - 1, run, output);
                else
                    imputeAllRows(input, numbers.at(k) - 1, run, output);
            }
            // Ten empty cells of which seven were filled read "7 changed, 3 left empty"; if none
            // was filled the text is "No changes", however many were empty.
            if (run.filled == 0)
                setResultText(QStringLiteral("No changes"));
            else if (run.empties == run.filled)
                setResultText(QStringLiteral("%1 changed").arg(formatInt(run.filled, true)));
            else
                setResultText(QStringLiteral("%1 changed, %2 left empty")
                                  .arg(formatInt(run.filled, true),
                                       formatInt(run.empties - run.filled, true)));
        }
    }
    // Added directly, since warn() would drop it now that the cap is reached.
    if (run.capped)
        addWarning(QStringLiteral("\n...etc"));
    return output;
}

void TransformImpute::imputeAllRows(const Dataset &input, int column, Run &run, Dataset &output)
{
    // Used without a null check because execute() calls this method only after finding the
    // parameter.
    const int method = optionByName(usingName)->selectedIndex();
    const QString name = input.columnName(column);
    const DataIndex at(column);
    QVector<int> emptyRows;
    QHash<QString, int> counts;
    QList<double> values;
    for (int row = 0, rows = input.rowCount(); row < rows; ++row) {
        const QString &cell = input.cell(DataIndex(row), at);
        // Only a cell without characters counts as empty; one holding a space is a value, and
        // takes part in the mode.
        if (cell.isEmpty()) {
            emptyRows.append(row);
        } else if (method == Mode) {
            // Texts are counted as written, so "1" and "1.0" are two different values for the
            // mode.
            ++counts[cell];
        } else {
            bool ok = false;
            const double value = textToDouble(cell, false, false, &ok);
            // Cells that do not read as numbers are left out rather than counted as zero: 2, x and
            // 4 average to 3.
            if (ok)
                values.append(value);
        }
    }

    // Added before the returns below, so that the cells of a column without usable values are
    // reported as left empty.
    run.empties += emptyRows.size();
    if (emptyRows.isEmpty()) {
        warn(run, QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }

    QString fillText;
    QStringList modes;
    int largest = 0;
    if (method == Mode) {
        if (counts.isEmpty()) {
            warn(run,
                 QStringLiteral("No non-empty values in column '%1' to set mode of %2 empty values")
                     .arg(name, QString::number(emptyRows.size())));
            return;
        }
        modes = modesOf(counts, &largest);
        // When several modes tie, the first in sort order is used; the warning at the end names
        // the others.
        fillText = modes.first();
    } else {
        if (values.isEmpty()) {
            warn(run,
                 QStringLiteral("No numeric values in column '%1' to set %3 of %2 empty value(s)")
                     .arg(name, QString::number(emptyRows.size()), methodWord(method)));
            return;
        }
        fillText = formatDouble(method == Median ? median(values) : mean(values));
    }

    const int emptyCount = emptyRows.size();
    for (int i = 0; i < emptyCount; ++i) {
        reportRowProgress(i, emptyCount, run.progressStart, run.progressShare);
        output.setValue(DataIndex(emptyRows.at(i)), at, fillText);
        ++run.filled;
    }

    if (method != Mode) {
        // The arg() with several arguments fills the places in one pass, so a "%2" inside a column
        // name or cell is not mistaken for a place.
        addInformation(QStringLiteral("%2 empty value(s) set to column '%1' %4 of %3")
                           .arg(name, QString::number(emptyCount), fillText, methodWord(method)));
        return;
    }
    addInformation(
        QStringLiteral("In column '%1' %2 empty value(s) set to mode of '%3', which occurs "
                       "%4 time(s) in %5 row(s)")
            .arg(name, QString::number(emptyCount), fillText, QString::number(largest),
                 QString::number(input.rowCount())));
    if (modes.size() > 1)
        warn(run, QStringLiteral(
                      "%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                      "value:\n%4\nJust '%5' was used as the mode value")
                      .arg(QString::number(modes.size()), QString::number(largest), name,
                           tieList(modes), fillText));
}

// Computes the value that a pool of rows gives. The pool must not be empty, since the mode takes
// the first of the list; its rows must have a value in the column. Both callers' pools meet this:
// exact groups and best matches are drawn from the filled rows.
TransformImpute::Fill TransformImpute::fillFromPool(const Dataset &input, const QVector<int> &pool,
                                                    int column, int method) const
{
    Fill fill;
    const DataIndex at(column);
    if (method == Mode) {
        QHash<QString, int> counts;
        for (const int row : pool)
            ++counts[input.cell(DataIndex(row), at)];
        const QStringList modes = modesOf(counts, &fill.largest);
        fill.text = modes.first();
        if (modes.size() > 1) {
            fill.modeCount = modes.size();
            fill.ties = tieList(modes);
        }
        return fill;
    }
    QList<double> values;
    for (const int row : pool) {
        bool ok = false;
        const double value = textToDouble(input.cell(DataIndex(row), at), false, false, &ok);
        if (ok)
            values.append(value);
    }
    if (values.isEmpty())
        fill.noNumbers = true;
    else
        fill.text = formatDouble(method == Median ? median(values) : mean(values));
    return fill;
}

// Empty rows with the same matching values draw from the same pool, so each
// distinct key is looked up and computed once: rows sharing a key go into one
// hash group, and the best matches of a key without an exact group are
// counted through one value index per matching column.
void TransformImpute::imputeMatchingRows(const Dataset &input, int column, Run &run,
                                         Dataset &output)
{
    const Parameter *matchingColumns = optionByName(matchingColumnsName);
    const Parameter *matchType = optionByName(matchTypeName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    if (!matchingColumns || !matchType || !caseSensitive)
        return;
    QList<DataIndex> keyColumns;
    for (const int number : matchingColumns->toColumnIndexes(true)) {
        // The column being filled is no use as a key: it is empty in the rows to fill and not
        // empty in the rows to draw from, so it could never agree.
        if (number - 1 != column)
            keyColumns.append(DataIndex(number - 1));
    }
    if (keyColumns.isEmpty()) {
        warn(run, QStringLiteral("No columns checked to match against"));
        return;
    }
    const bool matchCase = caseSensitive->toBool();
    const bool best = matchType->selectedIndex() == BestMatch;
    const int method = optionByName(usingName)->selectedIndex();
    const QString name = input.columnName(column);
    const DataIndex at(column);

    QVector<int> emptyRows;
    QVector<int> filledRows;
    // Sorts the row into one of the two lists; both end up in ascending row order.
    for (int row = 0, rows = input.rowCount(); row < rows; ++row)
        (input.cell(DataIndex(row), at).isEmpty() ? emptyRows : filledRows).append(row);
    run.empties += emptyRows.size();
    if (emptyRows.isEmpty()) {
        warn(run, QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }
    if (filledRows.isEmpty()) {
        warn(run, QStringLiteral("No non-empty values in column '%1' to impute %2 empty values")
                      .arg(name, QString::number(emptyRows.size())));
        return;
    }

    // Rows to fill and rows to draw from get their keys here alike, so both sides are compared
    // under the same case setting.
    auto keyOf = [&](int row) {
        const QStringList values = input.rowValues(DataIndex(row), keyColumns);
        return caseKeys(values, matchCase);
    };
    // Runs parallel to filledRows: entry i is the key of filledRows.at(i), which bestPool relies
    // on when it builds its index.
    QVector<QStringList> filledKeys;
    filledKeys.reserve(filledRows.size());
    QHash<QStringList, QVector<int>> groups;
    for (const int row : qAsConst(filledRows)) {
        filledKeys.append(keyOf(row));
        groups[filledKeys.last()].append(row);
    }

    // Built at the first key without an exact group.
    QVector<QHash<QString, QVector<int>>> rowsByValue;
    // One counter per dataset row, saying in how many matching columns it agrees with the current
    // key. All are zero between calls of bestPool.
    std::vector<int> agreement;
    auto bestPool = [&](const QStringList &key) {
        // Emptiness marks the index as not yet built. There is at least one key column, so after
        // the resize this is not true again.
        if (rowsByValue.isEmpty()) {
            rowsByValue.resize(keyColumns.size());
            for (int i = 0; i < filledRows.size(); ++i) {
                for (int k = 0; k < keyColumns.size(); ++k)
                    rowsByValue[k][filledKeys.at(i).at(k)].append(filledRows.at(i));
            }
            agreement.assign(std::size_t(input.rowCount()), 0);
        }
        // Remembers the rows whose counter left zero, so that collecting and resetting them does
        // not have to pass over the whole dataset.
        QVector<int> touched;
        int most = 0;
        for (int k = 0; k < keyColumns.size(); ++k) {
            const auto found = rowsByValue.at(k).constFind(key.at(k));
            if (found == rowsByValue.at(k).constEnd())
                continue;
            for (const int row : found.value()) {
                int &agreed = agreement[std::size_t(row)];
                // For the key red, L, 5, a row with red and L reaches 2 and a row with L alone
                // reaches 1; most is then 2 and the pool holds the first row only.
                if (agreed++ == 0)
                    touched.append(row);
                most = qMax(most, agreed);
            }
        }
        QVector<int> pool;
        // No row agrees in even one column, so the whole column serves as the pool, as it does for
        // all rows.
        if (most == 0) {
            pool = filledRows;
        } else {
            for (const int row : qAsConst(touched)) {
                if (agreement[std::size_t(row)] == most)
                    pool.append(row);
            }
            // Rows were touched column by column; sorting returns them to dataset order, the order
            // the exact groups have.
            std::sort(pool.begin(), pool.end());
        }
        // Without this, the counts of this key would add to those of the next one.
        for (const int row : qAsConst(touched))
            agreement[std::size_t(row)] = 0;
        return pool;
    };

    QHash<QStringList, Fill> fills;
    int columnFilled = 0;
    const int emptyCount = emptyRows.size();
    for (int j = 0; j < emptyCount; ++j) {
        if (j % 25 == 0) {
            // With a start of 0.5, a share of 0.25 and row 50 of 100, this sends 0.625.
            emit processed(run.progressStart + run.progressShare * j / emptyCount);
            ItemStop::throwIfRecorded();
        }
        const int row = emptyRows.at(j);
        const QStringList key = keyOf(row);
        auto known = fills.constFind(key);
        if (known == fills.constEnd()) {
            const auto group = groups.constFind(key);
            Fill fill;
            // An exact group is taken under best match too: no row can agree in more than all the
            // columns, so counting would find the same rows.
            if (group != groups.constEnd())
                fill = fillFromPool(input, group.value(), column, method);
            else if (best)
                fill = fillFromPool(input, bestPool(key), column, method);
            else
                fill.noMatch = true;
            // Failures are stored as well, so a key without a match is not looked up again, yet
            // each of its rows still gets its own warning below.
            known = fills.insert(key, fill);
        }
        const Fill &fill = known.value();
        if (fill.noMatch) {
            // Shows the row number counted from 1 and the values as they stand in the input, not
            // the key made from them.
            warn(run, QStringLiteral("No matches for row %1, value(s)=%2")
                          .arg(QString::number(row + 1),
                               input.rowValues(DataIndex(row), keyColumns).join(QLatin1Char(','))));
            continue;
        }
        if (fill.noNumbers) {
            warn(run,
                 QStringLiteral("No matches with numeric values in column '%1' to set %2 of row %3 "
                                "empty value")
                     .arg(name, methodWord(method), QString::number(row + 1)));
            continue;
        }
        output.setValue(DataIndex(row), at, fill.text);
        ++run.filled;
        ++columnFilled;
        if (fill.modeCount > 1)
            warn(run, QStringLiteral(
                          "%1 values occur %2 time(s) in column '%3' and could be used as the "
                          "mode value for row %4:\n%5\nJust '%6' was used as the mode value")
                          .arg(QString::number(fill.modeCount), QString::number(fill.largest), name,
                               QString::number(row + 1), fill.ties, fill.text));
    }
    // Uses the count of this column, because run.filled also includes the columns before it.
    if (columnFilled < emptyCount)
        warn(run, QStringLiteral("%1 empty value(s) not imputed in column '%2'")
                      .arg(QString::number(emptyCount - columnFilled), name));
}
