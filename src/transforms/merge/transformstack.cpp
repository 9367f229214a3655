/*
 * Stacks the rows of several input datasets into one output. execute() copies the first dataset
 * that has columns, then passes each later one to placeByName() or placeByNumber(), which fit its
 * columns to the output and append its rows. A Run object, made for one execution, holds the
 * growing output, the capped information and warning logs, and the columns each input lacks.
 * Separator rows are appended blank and filled after the last input, when the width is final.
 * Reports on missing columns or narrow inputs also wait until then.
 */
#include "transforms/merge/transformstack.h"

#include "core/itemstop.h"
#include "core/numbertext.h"
#include "core/stringpool.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"

#include <QMap>
#include <QVector>

#include <array>
#include <functional>
#include <limits>

namespace {

// These names link createParameters(), which registers the options, with execute() and
// parameterStates(), which find them through optionByName(). A name changed in one place only
// would make the lookup fail.
const QString alignName = QStringLiteral("Align_Cols");
const QString onlyFirstName = QStringLiteral("Only_First_Cols");
const QString separatorsName = QStringLiteral("Add_Separators");
const QString separatorValueName = QStringLiteral("User_Defined_Row_Value");

// The values are positions in the alignment texts of createParameters(), because execute()
// compares them with selectedIndex(). Reordering either list alone would swap the two modes.
enum Alignment { ByHeaderName = 0, ByColumnNumber = 1 };

// Each log stops growing at this many lines, so that hundreds of inputs
// cannot flood the item's tabs.
constexpr int logLineLimit = 1000;

// A message list that takes lines until it holds logLineLimit of them.
class CappedLog
{
public:
    // The count starts from the lines the sink's list already holds, so a list that begins with
    // 990 lines takes only 10 more.
    CappedLog(int lines, std::function<void(const QString &)> sink) : m_lines(lines), m_sink(std::move(sink))
    {
        // A list already at the limit must be full from the start, or add() would let one more
        // line through.
        m_full = m_lines >= logLineLimit;
    }

    void add(const QString &line)
    {
        if (m_full)
            return;
        m_sink(line);
        // The line that reaches the limit is still written: with 999 lines held, one more goes in
        // and the log closes. Full therefore means the limit was reached, not that a line was
        // dropped.
        m_full = ++m_lines >= logLineLimit;
    }
    bool isFull() const { return m_full; }

private:
    int m_lines;
    bool m_full = false;
    std::function<void(const QString &)> m_sink;
};

// Column names in the four forms that are tried in turn: as they are,
// with case ignored, trimmed, trimmed with case ignored.
using NameForms = std::array<QStringList, 4>;

// Position i in each of the four lists belongs to column i of the names, so placeByName() can
// compare any form and use the index directly as a column number.
NameForms nameForms(const QStringList &names)
{
    NameForms forms;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        forms[0].append(name);
        forms[1].append(caseKey(name, false));
        forms[2].append(trimmed);
        forms[3].append(caseKey(trimmed, false));
    }
    return forms;
}

// A row of blank cells that all come from one shared empty string. placeByName() overwrites the
// cells it has values for; separator rows stay blank until the end of execute().
QStringList emptyCells(int width)
{
    QStringList cells;
    cells.reserve(width);
    for (int column = 0; column < width; ++column)
        cells.append(sharedEmptyString());
    return cells;
}

} // namespace

// One execution: the growing output, the two capped logs and what each input lacks.
class TransformStack::Run
{
public:
    // The transform and the input list are held by reference and must outlive the run. The logs
    // count the lines the transform already has, so those use up part of the limit.
    Run(TransformStack &transform, const QList<SourceItem *> &inputs, bool onlyFirstColumns)
        : m_transform(transform),
          m_inputs(inputs),
          m_onlyFirstColumns(onlyFirstColumns),
          m_missing(inputs.size()),
          m_information(transform.information().size(),
                        [&transform](const QString &line) { transform.addInformation(line); }),
          m_warnings(transform.warnings().size(),
                     [&transform](const QString &line) { transform.addWarning(line); })
    {
    }

    Dataset output;

    CappedLog &information() { return m_information; }
    CappedLog &warnings() { return m_warnings; }

    // The number shown is one-based, while the argument is the zero-based index into the inputs.
    QString describe(int input) const
    {
        const SourceItem *item = m_inputs.at(input);
        return QStringLiteral("Input %1 (%2, %3)")
            .arg(QString::number(input + 1), item->displayName(), item->sizeText());
    }

    void placeByName(int input, const Dataset &dataset);
    void placeByNumber(int input, const Dataset &dataset);
    void reportRepeatedNames(int input, const Dataset &dataset);
    void reportMissingColumns();
    void reportNarrowInputs();
    // The progress of a row of an input, each input an equal share.
    void reportRow(int input, int row, int rows)
    {
        // With four inputs the share is 0.25, so the rows of input index 2 move the progress from
        // 0.5 to 0.75. The division needs at least one input, which execute() ensures by returning
        // early.
        const double share = 1.0 / m_inputs.size();
        m_transform.reportRowProgress(row, rows, input * share, share);
    }

private:
    TransformStack &m_transform;
    const QList<SourceItem *> &m_inputs;
    bool m_onlyFirstColumns;
    // By input: the names of output columns that it leaves empty.
    QVector<QStringList> m_missing;
    CappedLog m_information;
    CappedLog m_warnings;
};

// Matches columns greedily from left to right. Each input column tries all four name forms before
// the next column gets a turn, so an earlier loose match can claim an output column that a later
// one would match exactly: with output 'id' and input ' ID', 'id', the first takes it and the
// second counts as unmatched.
void TransformStack::Run::placeByName(int input, const Dataset &dataset)
{
    const QString inputNumber = QString::number(input + 1);
    const QStringList outputNames = output.columnNames();
    // Taken before any column is added, so columns this input adds are not candidates for its own
    // later columns. Two new columns with the same name are both added.
    const int existing = outputNames.size();
    const NameForms outputForms = nameForms(outputNames);
    const QStringList names = dataset.columnNames();
    const NameForms forms = nameForms(names);
    // A flag rather than a marker name: no column name can undo a match.
    QVector<bool> matched(existing, false);
    // Output column of each input column; -1 for one left out.
    QVector<int> target(dataset.columnCount(), -1);

    for (int column = 0; column < dataset.columnCount(); ++column) {
        int found = -1;
        for (int stage = 0; stage < int(forms.size()) && found < 0; ++stage) {
            const QString &wanted = forms[size_t(stage)].at(column);
            const QStringList &candidates = outputForms[size_t(stage)];
            for (int j = 0; j < existing; ++j) {
                // An output column is claimed once per input. With 'id' twice on both sides, the
                // first goes under the first and the second under the second.
                if (!matched.at(j) && candidates.at(j) == wanted) {
                    found = j;
                    break;
                }
            }
        }
        const QString columnText = QString::number(column + 1);
        if (found >= 0) {
            matched[found] = true;
            target[column] = found;
            m_information.add(QStringLiteral("Aligned '%1' (column %2) under '%3' (column %4)")
                                  .arg(names.at(column), columnText, outputNames.at(found),
                                       QString::number(found + 1)));
        } else if (m_onlyFirstColumns) {
            // The target stays -1, which makes the row loop below skip this column's cells.
            m_information.add(QStringLiteral("Ignored '%1' (column %2) from dataset %3")
                                  .arg(names.at(column), columnText, inputNumber));
        } else {
            output.addColumn();
            const int added = output.columnCount() - 1;
            output.setColumnId(added, dataset.columnId(column));
            // The input's name is used only when both sides have a header. The name is then read
            // back from the output, so the log and the missing lists show what the column is
            // really called.
            if (output.hasHeader() && dataset.hasHeader())
                output.setColumnName(added, names.at(column));
            const QString addedName = output.columnName(added);
            target[column] = added;
            m_information.add(QStringLiteral("Added '%1' (column %2) from dataset %3")
                                  .arg(addedName, QString::number(added + 1), inputNumber));
            // No earlier input has put values in a column that is only now added. Later inputs
            // without it are caught by the loop over unmatched columns when their turn comes.
            for (int earlier = 0; earlier < input; ++earlier)
                m_missing[earlier].append(addedName);
        }
    }
    // Covers just the columns that existed before this input; those it added itself are filled by
    // it.
    for (int j = 0; j < existing; ++j) {
        if (matched.at(j))
            continue;
        m_information.add(QStringLiteral("No match for '%1' (column %2)")
                              .arg(outputNames.at(j), QString::number(j + 1)));
        m_missing[input].append(outputNames.at(j));
    }

    // Read after the additions, so each new row has the full width. For output id, name and input
    // name, id, extra, the targets are 1, 0, 2 and the width is 3.
    const int width = output.columnCount();
    for (int row = 0; row < dataset.rowCount(); ++row) {
        reportRow(input, row, dataset.rowCount());
        QStringList cells = emptyCells(width);
        const QStringList &source = dataset.constRow(row);
        // The smaller size bounds the loop, since a row's cell count may differ from the dataset's
        // column count. Cells that are absent stay blank.
        for (int column = 0; column < qMin(int(source.size()), int(target.size())); ++column) {
            if (target.at(column) >= 0)
                cells[target.at(column)] = source.at(column);
        }
        output.appendRow(cells, false);
    }
}

// Column n goes under column n whatever the names are. The output is widened before the rows are
// appended, and the logging afterwards uses the old width to tell aligned columns from added ones.
void TransformStack::Run::placeByNumber(int input, const Dataset &dataset)
{
    const QString inputNumber = QString::number(input + 1);
    const int existing = output.columnCount();
    const int width = dataset.columnCount();
    if (existing < width && !m_onlyFirstColumns) {
        // With 2 output columns and 3 input columns, only index 2 is new and takes its id and name
        // from this input. The first two keep theirs.
        output.setColumnCount(width);
        for (int j = existing; j < width; ++j)
            output.setColumnId(j, dataset.columnId(j));
        if (dataset.hasHeader()) {
            QStringList names = output.columnNames();
            const QStringList inputNames = dataset.columnNames();
            for (int j = existing; j < width; ++j)
                names[j] = inputNames.at(j);
            output.setHeader(names);
        }
    }
    for (int row = 0; row < dataset.rowCount(); ++row) {
        reportRow(input, row, dataset.rowCount());
        // The row is passed on at its own width, with the flag set to true; placeByName() passes
        // false because it has already built rows of the output's width.
        output.appendRow(dataset.constRow(row), true);
    }

    for (int j = 0; j < output.columnCount(); ++j) {
        const QString columnText = QString::number(j + 1);
        if (j < existing && j < width) {
            const QString name = dataset.columnName(j);
            const QString outputName = output.columnName(j);
            m_information.add(QStringLiteral("Aligned '%1' under '%2' (column %3)").arg(name, outputName, columnText));
            // The comparison is exact, so names that differ only in case or spaces also give a
            // warning.
            if (name != outputName) {
                m_warnings.add(QStringLiteral("%1 aligned '%2' under '%3' (column %4)\n")
                                   .arg(describe(input), name, outputName, columnText));
            }
        } else if (j < existing) {
            m_information.add(QStringLiteral("Not enough columns for '%1' (column %2)")
                                  .arg(output.columnName(j), columnText));
        } else {
            // Reached only when the output was widened above; otherwise its column count still
            // equals the old width and one of the first two branches applies.
            m_information.add(QStringLiteral("Added '%1' (column %2) from dataset %3")
                                  .arg(dataset.columnName(j), columnText, inputNumber));
        }
    }
    if (existing < width && m_onlyFirstColumns) {
        m_information.add(QStringLiteral("Ignore last %1 columns in dataset %2")
                              .arg(QString::number(width - existing), inputNumber));
    }
}

// Counts exact names, so 'id' and 'ID' are not repeats of each other. The map is sorted, which
// puts the warnings in name order.
void TransformStack::Run::reportRepeatedNames(int input, const Dataset &dataset)
{
    QMap<QString, int> counts;
    for (const QString &name : dataset.columnNames())
        ++counts[name];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1) {
            m_warnings.add(QStringLiteral("%1 column(s) named '%2' in input datatset %3\n")
                               .arg(QString::number(it.value()), it.key(), QString::number(input + 1)));
        }
    }
}

// Must run after the last input, because a column added late is appended to the lists of all
// earlier inputs. Each block is a heading, one line per name and a blank line; the log limit can
// cut a block short.
void TransformStack::Run::reportMissingColumns()
{
    for (int input = 0; input < m_missing.size(); ++input) {
        const QStringList &names = m_missing.at(input);
        if (names.isEmpty())
            continue;
        m_warnings.add(QStringLiteral("%1 missing %2 column(s) in the final dataset:")
                           .arg(describe(input), QString::number(names.size())));
        for (const QString &name : names)
            m_warnings.add(name);
        m_warnings.add(QString());
    }
}

void TransformStack::Run::reportNarrowInputs()
{
    for (int input = 0; input < m_inputs.size(); ++input) {
        // Measured against the final width: 5 output columns and an input of 3 give 2. The result
        // is negative for an input wider than the output, which happens when only the top columns
        // are kept, and nothing is reported.
        const int lacking = output.columnCount() - m_inputs.at(input)->columnCount();
        if (lacking > 0) {
            m_warnings.add(QStringLiteral("%1 has %2 column(s) less than the final dataset\n")
                               .arg(describe(input), QString::number(lacking)));
        }
    }
}

QSet<QString> TransformStack::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("vstack") << QStringLiteral("union") << QStringLiteral("separators")
          << QStringLiteral("reorders") << QStringLiteral("aligns") << QStringLiteral("vertically")
          << QStringLiteral("bottom") << QStringLiteral("top") << QStringLiteral("below")
          << QStringLiteral("above") << QStringLiteral("appends") << QStringLiteral("2")
          << QStringLiteral("two") << QStringLiteral("stacks");
    return words;
}

void TransformStack::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    const QStringList alignments{QStringLiteral("Header name"), QStringLiteral("Column number")};
    Parameter *align = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, alignName, QStringLiteral("Align columns by"), alignments.first(), alignments));
    align->setToolTip(QStringLiteral("How to align columns in different inputs.\nE.g. If you align by header "
                                     "name, any columns called 'id' will be aligned under the 'id' column in "
                                     "the first input."));
    applyDefault(applyDefaults, align);

    Parameter *onlyFirst = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, onlyFirstName, QStringLiteral("use only top dataset columns"), false));
    onlyFirst->setToolTip(QStringLiteral("Keep only the columns in the top dataset.\nIgnore columns that "
                                         "appear only in other datasets."));
    applyDefault(applyDefaults, onlyFirst);

    Parameter *separators = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, separatorsName, QStringLiteral("add separator rows"), false));
    separators->setToolTip(QStringLiteral("Add a separator row between each stacked dataset."));
    applyDefault(applyDefaults, separators);

    Parameter *separatorValue = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, separatorValueName, QStringLiteral("With value"), QStringLiteral("---")));
    separatorValue->setToolTip(QStringLiteral("The user defined value for each column of the separator row."));
    applyDefault(applyDefaults, separatorValue);

    // Remembered so that orderInputs() reports a change only when the inputs differ from those the
    // parameters were made for.
    m_inputIds = inputIds(inputs);
}

std::unique_ptr<Transform> TransformStack::clone() const
{
    auto copy = cloneAs<TransformStack>();
    // Lets the copy's orderInputs() compare against the same ids, so unchanged inputs do not count
    // as a new order.
    copy->m_inputIds = m_inputIds;
    return copy;
}

QString TransformStack::displayName() const
{
    return QStringLiteral("Stack");
}

QString TransformStack::typeName() const
{
    return QStringLiteral("Stack");
}

QString TransformStack::description() const
{
    return QStringLiteral("Merge input datasets one on top of another. Orders by the vertical positions of "
                          "the input datasets.");
}

QString TransformStack::iconFileName() const
{
    return QStringLiteral("stack.png");
}

// Ties the separator text to the separator switch: its state is the switch's current value.
// Without the switch option there is no state to give.
ParameterStates TransformStack::parameterStates() const
{
    const Parameter *separators = optionByName(separatorsName);
    if (!separators)
        return ParameterStates();
    return {qMakePair(separatorValueName, separators->toBool())};
}

// Leaves the list as it is and only compares its ids with the remembered ones. A different result
// is stored and gives true, so a second call with the same inputs gives false.
bool TransformStack::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<int> ids = inputIds(inputs);
    if (ids == m_inputIds)
        return false;
    m_inputIds = ids;
    return true;
}

Dataset TransformStack::execute(const QList<SourceItem *> &inputs, bool &)
{
    // Leaves before the result text is set, and before anything divides by the number of inputs.
    if (inputs.isEmpty())
        return Dataset();
    const int count = inputs.size();
    setResultText(QStringLiteral("%1 %2 stacked")
                      .arg(formatInt(count, true), count == 1 ? QStringLiteral("input") : QStringLiteral("inputs")));

    const Parameter *align = optionByName(alignName);
    const Parameter *onlyFirst = optionByName(onlyFirstName);
    const Parameter *separators = optionByName(separatorsName);
    const Parameter *separatorValue = optionByName(separatorValueName);
    if (!align || !onlyFirst || !separators || !separatorValue)
        return Dataset();
    const bool byName = align->selectedIndex() == ByHeaderName;
    const bool separatorsOn = separators->toBool();

    Run run(*this, inputs, onlyFirst->toBool());
    // A reference, so the place methods of the run and the code below work on the same dataset.
    Dataset &output = run.output;
    // The rows take their room once: grown by doubling, the list would hold
    // its old and its new copy at once, far past the ceiling for large inputs.
    qint64 rows = separatorsOn ? count - 1 : 0;
    // Three inputs of 10 rows with separators give 2 + 30 = 32. The sum is 64-bit because together
    // the inputs may exceed the int range; in that case the reservation below is skipped.
    for (const SourceItem *input : inputs)
        rows += input->dataset().rowCount();
    QList<int> separatorRows;
    for (int input = 0; input < count; ++input) {
        reportProgress(double(input) / count);
        // Only between rows: before the first input with columns a separator
        // would stand above rows that the next dataset replaces.
        if (separatorsOn && input > 0 && output.hasColumns()) {
            output.appendRow(emptyCells(output.columnCount()), false);
            // The index stays valid because later rows are only appended. The cells cannot be
            // filled yet, since a later input may still widen the output.
            separatorRows.append(output.rowCount() - 1);
        }
        run.information().add(run.describe(input) + QLatin1Char(':'));

        const Dataset &dataset = inputs.at(input)->dataset();
        if (output.hasNoColumns()) {
            // The assignment replaces the whole output, so the reservation has to follow it. This
            // dataset sets the column order and is the top dataset for the option that keeps only
            // the top columns.
            output = dataset;
            if (rows <= std::numeric_limits<int>::max())
                output.reserveRows(int(rows));
            for (int column = 0; column < output.columnCount(); ++column) {
                run.information().add(QStringLiteral("Added '%1' (column %2)")
                                          .arg(output.columnName(column), QString::number(column + 1)));
            }
        } else if (dataset.hasColumns()) {
            if (byName)
                run.placeByName(input, dataset);
            else
                run.placeByNumber(input, dataset);
        }
        if (byName)
            run.reportRepeatedNames(input, dataset);
        run.information().add(QString());
    }

    if (!separatorRows.isEmpty()) {
        QStringList separatorCells;
        for (int column = 0; column < output.columnCount(); ++column)
            separatorCells.append(separatorValue->toString());
        // Each separator row is replaced by one of the final width, so columns added after it was
        // placed also show the value.
        for (int row : qAsConst(separatorRows))
            output.setRow(row, separatorCells);
    }
    // Written straight to the transform, because a full log would drop it. It comes after the last
    // information line of the run.
    if (run.information().isFull())
        addInformation(QStringLiteral("\n...etc"));

    if (byName)
        run.reportMissingColumns();
    else
        run.reportNarrowInputs();
    // Checked only after the closing reports, as they add warnings too and may be what fills the
    // log.
    if (run.warnings().isFull())
        addWarning(QStringLiteral("\n...etc"));

    // Added columns carry ids copied from their own inputs, so the ids are rebuilt once, when no
    // more columns can be added.
    output.rebuildColumnIds();
    return output;
}
