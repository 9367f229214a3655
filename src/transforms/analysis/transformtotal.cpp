/*
 * Adds one column holding the running total of a chosen column, either over all rows or separately
 * for each value of a second column. createParameters builds the options, and execute finds them
 * again by name, walks the rows once from top to bottom and writes the total reached so far into
 * each. Text that is not a number leaves the total as it was and is reported as a warning. The
 * naming of the new column is left to NewColumnName, which parameterStates also asks.
 */
#include "transforms/analysis/transformtotal.h"

#include "core/numbertext.h"
#include "core/textutilities.h"
#include "transform/badvaluemessages.h"
#include "transform/newcolumnname.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>

namespace {

// The keys under which execute looks the options up. The first two are not added by name here:
// execute relies on NewColumnName::addParameters for them and returns an empty dataset if one is
// absent.
const QString automaticNameName = QStringLiteral("Auto_New_Name");
const QString newNameName = QStringLiteral("New_Name");
const QString columnName = QStringLiteral("Column");
const QString byName = QStringLiteral("By");

} // namespace

QSet<QString> TransformTotal::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("totals") << QStringLiteral("running") << QStringLiteral("cumulative")
          << QStringLiteral("by") << QStringLiteral("rows") << QStringLiteral("columns")
          << QStringLiteral("sumif");
    return words;
}

void TransformTotal::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    NewColumnName::addParameters(*this, applyDefaults);

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->setToolTip(QStringLiteral("Create a running total for this column."));
    column->selectOnlyColumn();

    Parameter *by = addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, byName,
                                                          QStringLiteral("By"), input));
    // One running total over all rows is a valid choice, not a missing one.
    by->setHighlightNoColumn(false);
    by->setToolTip(QStringLiteral("Maintain a separate running total for each value in this "
                                  "column.\nLeave as %1 if you only want a single running total.")
                       .arg(by->placeholderText()));
}

std::unique_ptr<Transform> TransformTotal::clone() const
{
    return cloneAs<TransformTotal>();
}

QString TransformTotal::displayName() const
{
    return QStringLiteral("Total");
}

QString TransformTotal::typeName() const
{
    return QStringLiteral("Total");
}

QString TransformTotal::description() const
{
    return QStringLiteral("Add a new column with a running (cumulative) total of the selected "
                          "column.");
}

ParameterStates TransformTotal::parameterStates() const
{
    return NewColumnName::states(*this);
}

Dataset TransformTotal::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *column = optionByName(columnName);
    const Parameter *by = optionByName(byName);
    if (!optionByName(automaticNameName) || !optionByName(newNameName) || !column || !by)
        return output;

    output = inputs.first()->dataset();
    output.addColumn();
    // Taken after addColumn, so that it points at the new column and not at the last one of the
    // input.
    const DataIndex totalColumn = output.lastColumn();
    const int columnNumber = column->toColumnIndex();
    int numericCount = 0;

    // Column numbers count from 1, and 0 or less means that none is chosen. The new column is then
    // left unfilled and the result reads "0 rows totalled".
    if (columnNumber > 0) {
        const DataIndex totalled(columnNumber - 1);
        const int byNumber = by->toColumnIndex();
        // This is -1 or less without a By column, so it is used only where byNumber > 0.
        const DataIndex byColumn(byNumber - 1);
        double total = 0;
        QHash<QString, double> totalsByValue;
        BadValueMessages badValues;
        const int rowCount = output.rowCount();
        for (int r = 0; r < rowCount; ++r) {
            reportRowProgress(r, rowCount);
            const QString &text = output.cell(r, totalled);
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            // A By value met for the first time enters the hash with a total of 0. With By values
            // a, b, a and amounts 1, 2, 3 the rows get 1, 2 and 4; without a By column they get 1,
            // 3 and 6.
            double &accumulator = byNumber > 0 ? totalsByValue[output.cell(r, byColumn)] : total;
            if (ok) {
                accumulator += value;
                ++numericCount;
            } else {
                badValues.add([&] {
                    return QStringLiteral("'%1' is not a numerical value in row %2.")
                        .arg(messageValue(text))
                        .arg(r + 1);
                });
            }
            // Written for a bad value too, so that its row repeats the total so far: 1, x, 3 gives
            // 1, 1, 4.
            output.setValue(r, totalColumn, formatDouble(accumulator));
        }
        for (const QString &line : badValues.lines())
            addWarning(line);
    }

    QStringList names = output.columnNames();
    if (NewColumnName::isAutomatic(*this)) {
        names.last() = columnNumber > 0 ? QStringLiteral("Total %1").arg(names.at(columnNumber - 1))
                                        : displayName();
    } else {
        names.last() = NewColumnName::userName(*this);
    }
    output.setHeader(names);
    setResultText(QStringLiteral("%1 %2 totalled")
                      .arg(formatInt(numericCount, true),
                           numericCount == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    return output;
}
