/*
 * Fills a new last column with a text template in which references to columns are replaced by the
 * values of each row. createParameters supplies the column name and the template, and execute
 * hands the template with the input's column names to a ColumnReferences object, which then
 * expands it row by row. That object also collects the ambiguous names, which are reported in one
 * warning after the loop.
 */
#include "transforms/other/transformsubstitute.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/columnreferences.h"

QSet<QString> TransformSubstitute::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("concatenates") << QStringLiteral("combines") << QStringLiteral("into")
          << QStringLiteral("templates") << QStringLiteral("scripting") << QStringLiteral("values")
          << QStringLiteral("text") << QStringLiteral("replaces");
    return words;
}

void TransformSubstitute::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto name = std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("New_Name"),
                                            QStringLiteral("New column name"),
                                            QStringLiteral("Substitute"));
    name->setToolTip(QStringLiteral("The name for the new column."));
    addOption(std::move(name));

    // The script parameter is given the input itself, or null while no input is connected. Its
    // starting text therefore has to be set separately through setValue.
    auto script = std::make_unique<Parameter>(ParameterKind::Script, QStringLiteral("Script"),
                                              QStringLiteral("Substitution script"),
                                              inputs.isEmpty() ? nullptr : inputs.first());
    script->setValue(QStringLiteral("First column value is $(1)"));
    addOption(std::move(script));
}

std::unique_ptr<Transform> TransformSubstitute::clone() const
{
    return cloneAs<TransformSubstitute>();
}

QString TransformSubstitute::displayName() const
{
    return QStringLiteral("Substitute");
}

QString TransformSubstitute::typeName() const
{
    return QStringLiteral("Substitute");
}

QString TransformSubstitute::description() const
{
    return QStringLiteral("Substitute column values into text.");
}

Dataset TransformSubstitute::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    // Assigned before the options are looked up, so a missing option returns the input's data
    // without a new column, whereas a wrong number of inputs returns an empty dataset.
    output = inputs.first()->dataset();
    const Parameter *name = optionByName(QStringLiteral("New_Name"));
    const Parameter *script = optionByName(QStringLiteral("Script"));
    if (!name || !script)
        return output;

    const Dataset &input = inputs.first()->dataset();
    output.addColumn();
    const DataIndex column = output.lastColumn();
    // Built once for all rows, from the names of the input and not of the output, so the column
    // being filled is not among those the template can refer to. The rows passed to expand come
    // from the input as well and match these names.
    const ColumnReferences references(script->toString(), input.columnNames());
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        output.setValue(DataIndex(row), column, references.expand(input.constRow(DataIndex(row))));
    }

    // Only a template that is used for at least one row can be ambiguous.
    if (rowCount > 0 && !references.ambiguousTokens().isEmpty())
        addWarning(QStringLiteral("Ambiguous column name(s): %1, first column with name used")
                       .arg(references.ambiguousTokens().join(QStringLiteral(", "))));
    // An empty name keeps the one the column got from addColumn.
    if (!name->toString().isEmpty())
        output.setColumnName(column, name->toString());
    // The count is that of all rows, as the template is expanded for each of them.
    setResultText(QStringLiteral("%1 evaluated").arg(formatInt(output.rowCount(), true)));
    return output;
}
