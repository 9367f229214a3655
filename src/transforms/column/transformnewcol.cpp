/*
 * Appends one column to a copy of the input and writes the same text into each of its rows.
 * createParameters registers the name and value options that execute later fetches by the same
 * keys. Of the two, only the value goes through applyDefault.
 */
#include "transforms/column/transformnewcol.h"

#include "transform/parameter.h"

namespace {

const QString newNameName = QStringLiteral("New_Name");
const QString newValueName = QStringLiteral("New_Value");

} // namespace

QSet<QString> TransformNewCol::keywords() const
{
    return keywordsWith({"expand", "adds", "mutate", "creates", "inserts", "new"});
}

void TransformNewCol::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    // The name describes one dataset, so a new item never takes over the last one typed.
    Parameter *name = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newNameName, QStringLiteral("New column name"), QString()));
    name->setToolTip(QStringLiteral("The name for the new column."));

    Parameter *value = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newValueName, QStringLiteral("New column value"), QString()));
    applyDefault(applyDefaults, value);
    value->setToolTip(QStringLiteral("Value to populate the new column."));
}

std::unique_ptr<Transform> TransformNewCol::clone() const
{
    return cloneAs<TransformNewCol>();
}

QString TransformNewCol::displayName() const
{
    return QStringLiteral("New Col");
}

QString TransformNewCol::typeName() const
{
    return QStringLiteral("New_Col");
}

QString TransformNewCol::description() const
{
    return QStringLiteral("Add a new column filled with a specified value.");
}

Dataset TransformNewCol::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *name = optionByName(newNameName);
    const Parameter *value = optionByName(newValueName);
    // An empty option text is still a valid option; just an absent input or option object leads to
    // the empty dataset.
    if (!input || !name || !value)
        return Dataset();

    Dataset output = *input;
    output.addColumn();
    // Taken after addColumn, as before it the last column would be one of the input's own and the
    // loop would overwrite its cells.
    const DataIndex column = output.lastColumn();
    const QString text = value->toString();
    // With no rows the loop does nothing, yet the column is still added, named and reported.
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        output.setValue(row, column, text);
    }
    // An empty name keeps the one addColumn assigned instead of blanking the header.
    if (!name->toString().isEmpty())
        output.setColumnName(column, name->toString());

    setResultText(QStringLiteral("1 col added"));
    return output;
}
