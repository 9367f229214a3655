/*
 * Overwrites header names by position and leaves cells and column order as they are. The single
 * option supplies a list of names, which execute compares with the input's current names,
 * replacing and counting the ones that differ. It then reports each name that more than one column
 * ends up with.
 */
#include "transforms/column/transformrenamecols.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QMap>

namespace {

const QString renameColumnsName = QStringLiteral("RenameColumns");

} // namespace

QSet<QString> TransformRenameCols::keywords() const
{
    return keywordsWith({"headers", "renames"});
}

void TransformRenameCols::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();
    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::RenameColumns, renameColumnsName, QStringLiteral("Columns"), input));
    columns->setToolTip(QStringLiteral("Columns to be renamed."));
}

std::unique_ptr<Transform> TransformRenameCols::clone() const
{
    return cloneAs<TransformRenameCols>();
}

QString TransformRenameCols::displayName() const
{
    return QStringLiteral("Rename Cols");
}

QString TransformRenameCols::typeName() const
{
    return QStringLiteral("Rename_Cols");
}

QString TransformRenameCols::description() const
{
    return QStringLiteral("Rename column headers.");
}

Dataset TransformRenameCols::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    if (!input)
        return Dataset();
    const Parameter *columns = optionByName(renameColumnsName);
    if (!columns) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = *input;
    QStringList names = output.columnNames();
    const QStringList renamed = columns->renamedColumnNames();
    int renamedCount = 0;
    // The shorter list sets the limit, so columns beyond the option's names keep their own. Only
    // real differences count: A, B, C against A, X, C renames one column.
    for (int column = 0; column < qMin(names.size(), renamed.size()); ++column) {
        if (names.at(column) != renamed.at(column)) {
            names[column] = renamed.at(column);
            ++renamedCount;
        }
    }
    output.setHeader(names);

    // Shared names are worth knowing about, whoever made them.
    QMap<QString, int> counts;
    // Counted after the renaming and over all columns, so a clash that was already in the input is
    // reported too. The map is sorted by key, which puts the messages in name order.
    for (const QString &name : qAsConst(names))
        ++counts[name];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1) {
            addInformation(QStringLiteral("%1 columns named '%2'")
                               .arg(formatInt(it.value(), true), it.key()));
        }
    }

    setResultText(renamedCount == 0 ? QStringLiteral("No changes")
                                    : colsText(renamedCount) + QStringLiteral(" renamed"));
    return output;
}
