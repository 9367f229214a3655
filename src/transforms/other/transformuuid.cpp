/*
 * Adds one column to a copy of the input and fills each row with a freshly generated UUID, so two
 * runs on the same data give different values. createParameters defines the column name and the
 * text format, and execute reads both back by the same literal names. The format travels as a
 * position in a list, which ties the order of the choices to the order of the array in execute.
 */
#include "transforms/other/transformuuid.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QUuid>

QSet<QString> TransformUUID::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("uuid") << QStringLiteral("unique") << QStringLiteral("universally")
          << QStringLiteral("identifier") << QStringLiteral("guid") << QStringLiteral("globally");
    return words;
}

void TransformUUID::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto name
        = std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("New_Name"),
                                      QStringLiteral("New column name"), QStringLiteral("UUID"));
    name->setToolTip(QStringLiteral("The name for the new column."));
    addOption(std::move(name));

    const QStringList formats = {QStringLiteral("Standard"), QStringLiteral("Without braces"),
                                 QStringLiteral("Without braces or dashes")};
    auto format = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Format"),
                                              QStringLiteral("Format"), formats.first(), formats);
    // Has to come before the addOption call below, because std::move leaves format null. The raw
    // pointer is valid here while this function still owns the parameter.
    applyDefault(applyDefaults, format.get());
    format->setToolTip(QStringLiteral("Format of the UUIDs."));
    addOption(std::move(format));
}

std::unique_ptr<Transform> TransformUUID::clone() const
{
    return cloneAs<TransformUUID>();
}

QString TransformUUID::displayName() const
{
    return QStringLiteral("UUID");
}

QString TransformUUID::typeName() const
{
    return QStringLiteral("UUID");
}

QString TransformUUID::description() const
{
    return QStringLiteral("Add a new column, filled with Universally Unique Identifiers.");
}

Dataset TransformUUID::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *name = optionByName(QStringLiteral("New_Name"));
    const Parameter *format = optionByName(QStringLiteral("Format"));
    if (!name || !format)
        return output;

    output = inputs.first()->dataset();
    output.addColumn();
    // Read after addColumn, so it refers to the new column and not to the last input column.
    const DataIndex column = output.lastColumn();
    // Same order as the formats list in createParameters: position 2, "Without braces or dashes",
    // picks Id128, which is 32 hex digits. A position outside 0 to 2, such as -1, falls back to
    // braces.
    static const QUuid::StringFormat forms[]
        = {QUuid::WithBraces, QUuid::WithoutBraces, QUuid::Id128};
    const int choice = format->selectedIndex();
    const QUuid::StringFormat form = forms[choice >= 0 && choice < 3 ? choice : 0];
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        output.setValue(DataIndex(row), column, QUuid::createUuid().toString(form));
    }
    // With an empty name the column keeps whatever name addColumn gave it.
    if (!name->toString().isEmpty())
        output.setColumnName(column, name->toString());
    setResultText(QStringLiteral("1 col added"));
    return output;
}
