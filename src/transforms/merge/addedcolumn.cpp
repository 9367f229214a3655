/*
 * Lets a transform that appends one column name it, either automatically or by the user's text.
 * Two parameters carry the choice; the states function greys out the text while the automatic name
 * is on, and the last function writes the chosen name into the header once the column is there.
 */
#include "transforms/merge/addedcolumn.h"

#include "transform/parameter.h"

namespace {

const QString autoNewName = QStringLiteral("Auto_New_Name");
const QString newName = QStringLiteral("New_Name");

} // namespace

void addNewNameParameters(Transform &transform, bool applyDefaults)
{
    Parameter *automatic = transform.addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, autoNewName, QStringLiteral("automatic new column name"), true));
    automatic->setToolTip(QStringLiteral("Uncheck to manually set the new column name."));
    transform.applyDefault(applyDefaults, automatic);

    // Unlike the switch above, the text gets no remembered default and starts as the display name.
    Parameter *name = transform.addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newName, QStringLiteral("New column name"), transform.displayName()));
    name->setToolTip(QStringLiteral("The name for the new column."));
}

ParameterStates newNameStates(const Transform &transform)
{
    const Parameter *automatic = transform.optionByName(autoNewName);
    if (!automatic || !transform.optionByName(newName))
        return ParameterStates();
    return {qMakePair(newName, !automatic->toBool())};
}

QString addedColumnName(const Transform &transform, const QString &sourceName)
{
    // Neither lookup is checked for null, so addNewNameParameters must have run on this transform.
    if (!transform.optionByName(autoNewName)->toBool())
        return transform.optionByName(newName)->toString();
    if (sourceName.isEmpty())
        return transform.displayName();
    // Both values go in with a single arg call, so a "%1" inside a column name stays as it is and
    // is not taken for a place to fill.
    return QStringLiteral("%1 %2").arg(transform.displayName(), sourceName);
}

void nameAddedColumn(Dataset &dataset, const QString &name)
{
    QStringList names = dataset.columnNames();
    // last() needs a non-empty list, so a dataset without columns is left alone.
    if (names.isEmpty())
        return;
    names.last() = name;
    dataset.setHeader(names);
}
