/*
 * Appends a column of running numbers to a copy of one dataset. The number starts at a chosen
 * value and changes by a fixed step each time a full period of rows has passed. The option names
 * are spelled out both in createParameters and in execute, so they must be changed together; if
 * one is not found, execute returns the copy without the new column.
 */
#include "transforms/row/transformrownum.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

QSet<QString> TransformRowNum::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("numbers") << QStringLiteral("numbering")
          << QStringLiteral("increments") << QStringLiteral("every") << QStringLiteral("starting")
          << QStringLiteral("new") << QStringLiteral("columns") << QStringLiteral("lines");
    return words;
}

void TransformRowNum::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto name = std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("New_Name"),
                                            QStringLiteral("New column name"), displayName());
    name->setToolTip(QStringLiteral("The name for the new column."));
    // Ownership moves to the transform here and leaves the local pointer null, so the tooltip has
    // to be set before.
    addOption(std::move(name));

    auto start = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Start_At"),
                                             QStringLiteral("Start at"), 1);
    start->setMinimum(-999999999);
    start->setToolTip(QStringLiteral("Start numbering at."));
    applyDefault(applyDefaults, addOption(std::move(start)));

    auto increment = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Increment"),
                                                 QStringLiteral("Increment"), 1);
    // A negative step counts down: starting at 10 with -2 gives 10, 8, 6. A step of 0 repeats the
    // start value in each row.
    increment->setMinimum(-999999);
    increment->setMaximum(999999);
    increment->setToolTip(QStringLiteral("How much to increment by."));
    applyDefault(applyDefaults, addOption(std::move(increment)));

    auto every = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Every"),
                                             QStringLiteral("Every"), 1);
    // The period is a divisor in execute, so it may not be 0.
    every->setMinimum(1);
    every->setToolTip(QStringLiteral("How often to increment (e.g. set to 5 to increment once "
                                     "every 5 rows."));
    applyDefault(applyDefaults, addOption(std::move(every)));
}

std::unique_ptr<Transform> TransformRowNum::clone() const
{
    return cloneAs<TransformRowNum>();
}

QString TransformRowNum::displayName() const
{
    return QStringLiteral("Row Num");
}

QString TransformRowNum::typeName() const
{
    return QStringLiteral("Row_Num");
}

QString TransformRowNum::description() const
{
    return QStringLiteral("Add a new column with the row number.");
}

Dataset TransformRowNum::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    Dataset output = inputs.first()->dataset();

    const Parameter *name = optionByName(QStringLiteral("New_Name"));
    const Parameter *start = optionByName(QStringLiteral("Start_At"));
    const Parameter *increment = optionByName(QStringLiteral("Increment"));
    const Parameter *every = optionByName(QStringLiteral("Every"));
    if (!name || !start || !increment || !every)
        return output;

    // The column has to exist before lastColumn is asked, or the numbers would overwrite the last
    // column of the input.
    output.addColumn();
    const DataIndex column = output.lastColumn();
    // With an empty name the column keeps whatever name it got when it was added.
    if (!name->toString().isEmpty())
        output.setColumnName(column, name->toString());

    // 64-bit arithmetic keeps long tables with large steps exact; a stored
    // "every" below 1 (which the editor forbids) numbers every row.
    const qint64 first = start->toInt();
    const qint64 step = increment->toInt();
    // Also keeps the division in the loop from dividing by zero.
    const int period = qMax(1, every->toInt());
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        // The integer division holds the number still for a whole period. Starting at 1 with step
        // 10 and period 3, rows 0 to 2 get 1, rows 3 to 5 get 11 and row 6 gets 21.
        output.setValue(DataIndex(row), column, QString::number(first + (row / period) * step));
    }

    // Counts the rows that received a number, not the distinct numbers; a dataset without rows
    // still gains the column and is reported with 0.
    setResultText(QStringLiteral("%1 %2 numbered")
                      .arg(formatInt(rowCount, true),
                           rowCount == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    return output;
}
