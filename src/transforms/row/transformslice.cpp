/*
 * Cuts one contiguous run of rows out of a single input dataset, or keeps only that run. The
 * options are registered by name in createParameters, and parameterStates and execute fetch them
 * again by the same names. execute first fixes the start row, then the end row relative to it, and
 * copies rows last, with -1 in either variable meaning that there is no such row. A boundary that
 * needs a search is packed into a BoundaryTest, which ties one column, operator and value to the
 * date formats of the columns it tests. The result text comes from the difference in row counts.
 */
#include "transforms/row/transformslice.h"

#include "core/columnvariables.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "transform/filterterms.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/transform.h"

namespace {

// The operator list is filled by counting from 0 to 20, so a choice's position in the list is also
// its operator number. Code that reads selectedIndex() as an operator depends on this.
const int operatorCount = 21;
// These two operators test a cell without a comparison value. addStates compares them with a list
// position, which works only while positions and enum values agree.
const int isEmptyOperator = int(ComparisonOperator::IsEmpty);
const int isNotEmptyOperator = int(ComparisonOperator::IsNotEmpty);

// Search directions of the two boundaries.
enum FromMode { FromStart = 0, FromFirstMatch = 1, FromLastMatch = 2 };
// As with FromMode, the numbers are positions in the choice list built by createParameters, so
// list and enum must be reordered together. In both enums 0 is the one mode that searches nothing,
// and addStates relies on that.
enum ToMode { ToEnd = 0, ToNextMatch = 1, ToLastMatch = 2 };

QStringList operatorChoices()
{
    QStringList choices;
    for (int op = 0; op < operatorCount; ++op)
        choices.append(comparisonOperatorText(op));
    return choices;
}

QString valueToolTip(const QString &boundary)
{
    // Only %1 is a placeholder for arg(). The $(1) in the text has no percent sign, so it reaches
    // the user as written.
    return QStringLiteral("The '%1' value to match.\nYou can use column variables. e.g. $(1) to "
                          "reference the first column value.\nSee 'Column variables' in the help.")
        .arg(boundary);
}

// One boundary's condition, ready to test rows of the input.
struct BoundaryTest
{
    // Inside the constructor the argument dateFormats hides the member of the same name; the
    // initialiser list still sets the member from the argument.
    BoundaryTest(const Parameter &column, const Parameter &operation, const Parameter &value,
                 const ColumnDateFormats &dateFormats)
        : dateFormats(dateFormats)
    {
        // The filter holds exactly one condition, so a row passes or fails on that condition
        // alone.
        terms.clear();
        terms.terms.append(Condition(column.columnId(),
                                     int(toComparisonOperator(operation.selectedIndex())),
                                     value.toString()));
    }

    FilterTerms terms;
    ColumnDateFormats dateFormats;
};

// The columns a boundary tests: its column, or every column.
QSet<int> boundaryColumns(const Dataset &input, const Parameter &column)
{
    QSet<int> columns;
    // The number counts from 1 while the returned set counts from 0, and zero or less stands for
    // any column. A 3 gives the set {2}; a 0 on a four-column input gives {0, 1, 2, 3}.
    const int number = column.toColumnIndex();
    if (number > 0) {
        columns.insert(number - 1);
    } else {
        for (int c = 0; c < input.columnCount(); ++c)
            columns.insert(c);
    }
    return columns;
}

// Works out which of a boundary's three fields matter. In mode 0 all three are false; with a
// search and IsEmpty chosen, column and operation are true but the value is false. The prefix has
// to be "From" or "To", so that the names built here equal those registered in createParameters.
void addStates(ParameterStates &states, const Parameter *mode, const Parameter *operation,
               const QString &prefix)
{
    if (!mode || !operation)
        return;
    const bool searches = mode->selectedIndex() != 0;
    const int op = operation->selectedIndex();
    const bool needsValue = op != isEmptyOperator && op != isNotEmptyOperator;
    states.append(qMakePair(prefix + QStringLiteral("_Column"), searches));
    states.append(qMakePair(prefix + QStringLiteral("_Operation"), searches));
    states.append(qMakePair(prefix + QStringLiteral("_Value"), searches && needsValue));
}

} // namespace

QSet<QString> TransformSlice::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("slices") << QStringLiteral("continuous") << QStringLiteral("section")
          << QStringLiteral("keeps") << QStringLiteral("removes") << QStringLiteral("from")
          << QStringLiteral("to") << QStringLiteral("starts") << QStringLiteral("ends")
          << QStringLiteral("matching") << QStringLiteral("matches");
    return words;
}

void TransformSlice::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // The column options are built on the first input, or on null when there is none, so the full
    // set of options exists either way.
    SourceItem *first = inputs.isEmpty() ? nullptr : inputs.first();
    const QStringList operators = operatorChoices();

    // The tooltip is set before the move because parameter is empty once addOption has taken it.
    // The default is then applied through the returned pointer.
    auto addRemembered = [&](std::unique_ptr<Parameter> parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        Parameter *added = addOption(std::move(parameter));
        applyDefault(applyDefaults, added);
    };
    // Column options skip applyDefault, unlike the options added through addRemembered.
    auto addColumn = [&](const QString &name, const QString &toolTip) {
        auto column = std::make_unique<Parameter>(ParameterKind::SingleColumn, name,
                                                  QStringLiteral("Column"), first);
        column->setToolTip(toolTip);
        column->setPlaceholderText(QStringLiteral("<Any>"));
        // Any column is a valid choice, so the empty one is not drawn as missing.
        column->setHighlightNoColumn(false);
        column->selectOnlyColumn();
        addOption(std::move(column));
    };
    auto selection = [](const QString &name, const QString &label, const QStringList &choices,
                        const QString &value) {
        return std::make_unique<Parameter>(ParameterKind::Selection, name, label, value, choices);
    };
    auto checkBox = [](const QString &name, const QString &label) {
        return std::make_unique<Parameter>(ParameterKind::Bool, name, label, true);
    };
    auto text = [](const QString &name) {
        return std::make_unique<Parameter>(ParameterKind::Text, name, QStringLiteral("Value"),
                                           QString());
    };

    // "Keep" must stay at position 0: execute tests for selectedIndex() == 0, and swapping the
    // entries would invert the result.
    addRemembered(selection(QStringLiteral("Keep_Remove"), QStringLiteral("Mode"),
                            {QStringLiteral("Keep"), QStringLiteral("Remove")},
                            QStringLiteral("Keep")),
                  QStringLiteral("Choose to keep only the rows in the slice or remove only the "
                                 "rows in the slice."));
    addRemembered(selection(QStringLiteral("From_Mode"), QStringLiteral("From"),
                            {QStringLiteral("Start"), QStringLiteral("First row where"),
                             QStringLiteral("Last row where")},
                            QStringLiteral("First row where")),
                  QStringLiteral("Where to start the slice."));
    addColumn(QStringLiteral("From_Column"), QStringLiteral("The 'From' column to match."));
    addRemembered(selection(QStringLiteral("From_Operation"), QStringLiteral("Matches"), operators,
                            operators.first()),
                  QStringLiteral("The 'From' match operation."));
    addRemembered(text(QStringLiteral("From_Value")), valueToolTip(QStringLiteral("From")));
    addRemembered(checkBox(QStringLiteral("From_Include_First"),
                           QStringLiteral("include 'From' row")),
                  QStringLiteral("Check to include the 'From' row in the slice."));
    addRemembered(selection(QStringLiteral("To_Mode"), QStringLiteral("To"),
                            {QStringLiteral("End"), QStringLiteral("Next row where"),
                             QStringLiteral("Last row where")},
                            QStringLiteral("Last row where")),
                  QStringLiteral("Where to end the slice. Note that the 'From' row and above are "
                                 "ignored for matching."));
    addColumn(QStringLiteral("To_Column"), QStringLiteral("The 'To' column to match."));
    addRemembered(selection(QStringLiteral("To_Operation"), QStringLiteral("Matches"), operators,
                            operators.first()),
                  QStringLiteral("The 'To' match operation."));
    addRemembered(text(QStringLiteral("To_Value")), valueToolTip(QStringLiteral("To")));
    addRemembered(checkBox(QStringLiteral("To_Include_Last"), QStringLiteral("include 'To' row")),
                  QStringLiteral("Check to include the 'To' row in the slice."));
    addRemembered(checkBox(QStringLiteral("Case_Sensitive"), QStringLiteral("case sensitive")),
                  QStringLiteral("Check for case sensitive text matching."));
}

std::unique_ptr<Transform> TransformSlice::clone() const
{
    return cloneAs<TransformSlice>();
}

QString TransformSlice::displayName() const
{
    return QStringLiteral("Slice");
}

QString TransformSlice::typeName() const
{
    return QStringLiteral("Slice");
}

QString TransformSlice::description() const
{
    return QStringLiteral("Keep or remove a continuous section of rows.");
}

ParameterStates TransformSlice::parameterStates() const
{
    ParameterStates states;
    addStates(states, optionByName(QStringLiteral("From_Mode")),
              optionByName(QStringLiteral("From_Operation")), QStringLiteral("From"));
    addStates(states, optionByName(QStringLiteral("To_Mode")),
              optionByName(QStringLiteral("To_Operation")), QStringLiteral("To"));
    return states;
}

Dataset TransformSlice::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    Dataset output;
    // Any other number of inputs gives an empty dataset, with no result text set.
    if (inputs.size() != 1)
        return output;
    const Dataset &input = inputs.first()->dataset();

    const Parameter *keepRemove = optionByName(QStringLiteral("Keep_Remove"));
    const Parameter *fromMode = optionByName(QStringLiteral("From_Mode"));
    const Parameter *fromColumn = optionByName(QStringLiteral("From_Column"));
    const Parameter *fromOperation = optionByName(QStringLiteral("From_Operation"));
    const Parameter *fromValue = optionByName(QStringLiteral("From_Value"));
    const Parameter *fromInclude = optionByName(QStringLiteral("From_Include_First"));
    const Parameter *toMode = optionByName(QStringLiteral("To_Mode"));
    const Parameter *toColumn = optionByName(QStringLiteral("To_Column"));
    const Parameter *toOperation = optionByName(QStringLiteral("To_Operation"));
    const Parameter *toValue = optionByName(QStringLiteral("To_Value"));
    const Parameter *toInclude = optionByName(QStringLiteral("To_Include_Last"));
    const Parameter *caseSensitive = optionByName(QStringLiteral("Case_Sensitive"));
    // All the pointers are checked together, so a single missing option ends the run before any of
    // them is dereferenced.
    if (!keepRemove || !fromMode || !fromColumn || !fromOperation || !fromValue || !fromInclude
        || !toMode || !toColumn || !toOperation || !toValue || !toInclude || !caseSensitive)
        return output;

    // The columns are laid out before any row is added, so a slice that turns out empty still
    // returns the input's columns.
    output.setColumnCount(input.columnCount());
    output.setColumnIds(input.columnIds());
    const int n = input.rowCount();

    if (n > 0) {
        const bool keep = keepRemove->selectedIndex() == 0;
        const bool matchCase = caseSensitive->toBool();
        const ColumnVariables variables(input.columnVariableHash());

        // The first row that passes, stepping from first to last (either way);
        // -1 when none does.
        auto search = [&](const BoundaryTest &test, int first, int last, double passStart,
                          double passShare) {
            // Going from row 9 to row 0 gives a step of -1 and a span of 9. Both ends are tested
            // and the loop stops only on a hit or on reaching last, so both must be existing rows.
            const int step = first <= last ? 1 : -1;
            const int span = qAbs(last - first);
            for (int row = first, k = 0;; row += step, ++k) {
                // A range of one row has a span of 0 and is not reported, which keeps a zero total
                // out of the progress call.
                if (span > 0)
                    reportRowProgress(k, span, passStart, passShare);
                if (test.terms.matchRow(input, variables, DataIndex(row), test.dateFormats,
                                        matchCase))
                    return row;
                if (row == last)
                    return -1;
            }
        };

        int start = -1;
        int end = -1;
        const int fromChoice = fromMode->selectedIndex();
        if (fromChoice == FromStart) {
            start = 0;
        } else {
            const BoundaryTest test(*fromColumn, *fromOperation, *fromValue,
                                    warnedConditionDateFormats(input, boundaryColumns(input, *fromColumn)));
            // First match walks down from row 0 and last match walks up from the bottom, so in
            // both cases the first hit is the answer. Progress runs to 0.33 here, to 0.67 in the
            // end search, and the copying loop takes the rest.
            start = fromChoice == FromFirstMatch ? search(test, 0, n - 1, 0.0, 0.33)
                                                 : search(test, n - 1, 0, 0.0, 0.33);
        }
        // Leaving out the boundary row moves the start down by one, in Start mode too, where 0
        // becomes 1. With ten rows, a match on row 9 gives 10, which the next check turns into -1
        // because no row is left.
        if (start >= 0 && !fromInclude->toBool())
            ++start;
        if (start >= n)
            start = -1;

        if (start >= 0) {
            const int toChoice = toMode->selectedIndex();
            if (toChoice == ToEnd) {
                end = n - 1;
            } else {
                const BoundaryTest test(*toColumn, *toOperation, *toValue,
                                        warnedConditionDateFormats(input, boundaryColumns(input, *toColumn)));
                // The next match is sought below start. If start is already the last row there is
                // nothing to search, and calling search with n as its first row would step
                // backwards from a row that does not exist.
                if (toChoice == ToNextMatch)
                    end = start + 1 < n ? search(test, start + 1, n - 1, 0.33, 0.34) : -1;
                else
                    end = search(test, n - 1, start, 0.33, 0.34);
            }
            // With start 3 and a match on row 5, excluding the match ends the slice at row 4.
            if (end >= 0 && !toInclude->toBool())
                --end;
            // An end that was not found or fell above start means there is no slice. After this
            // check, end >= 0 alone proves that 0 <= start <= end < n, which the copying step
            // relies on.
            if (end < 0 || end >= n || end < start)
                end = -1;
        }

        if (end >= 0) {
            for (int row = 0; row < n; ++row) {
                reportRowProgress(row, n, 0.67, 1.0 - 0.67);
                const bool inSlice = row >= start && row <= end;
                // One comparison serves both modes: Keep copies the rows where inSlice is true,
                // Remove those where it is false.
                if (inSlice == keep)
                    output.appendRow(input.constRow(DataIndex(row)), false);
            }
        } else if (!keep) {
            // Without a slice, Remove has nothing to take away and returns the whole input,
            // whereas Keep passes both branches and returns no rows.
            output = input;
        }
    }

    if (input.hasHeader())
        output.setHeader(input.header());

    // Counting from the finished output works for both modes: keeping 3 of 10 rows reports 7
    // removed.
    const int removed = n - output.rowCount();
    if (removed == 0) {
        setResultText(QStringLiteral("No changes"));
    } else {
        setResultText(QStringLiteral("%1 %2 removed")
                          .arg(formatInt(removed, true),
                               removed == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    }
    return output;
}
