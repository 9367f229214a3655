/*
 * Shared helpers for column transforms: wording of counts and size changes, access to the single
 * input, progress with a stop check, and the pair of options that decides a new column's name. The
 * naming methods look both options up by name on each call, so they also work for a kind that
 * never added them.
 */
#include "transforms/column/columntransform.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QStringList>

namespace {

const QString autoNewNameName = QStringLiteral("Auto_New_Name");
const QString newNameName = QStringLiteral("New_Name");

} // namespace

QString ColumnTransform::countText(qint64 count, const QString &singular, const QString &plural)
{
    // Only a count of exactly 1 takes the singular, so 0 reads "0 rows".
    return QStringLiteral("%1 %2").arg(formatInt(count, true), count == 1 ? singular : plural);
}

QString ColumnTransform::colsText(qint64 count)
{
    return countText(count, QStringLiteral("col"), QStringLiteral("cols"));
}

QString ColumnTransform::rowsText(qint64 count)
{
    return countText(count, QStringLiteral("row"), QStringLiteral("rows"));
}

QString ColumnTransform::shapeChangeText(const Dataset &input, const Dataset &result)
{
    QStringList parts;
    // The direction goes into the word, so the count passed on is positive: 5 columns before and 3
    // after give "2 cols removed". Equal sizes add no part.
    const auto describe = [&parts](qint64 before, qint64 after, QString (*counted)(qint64)) {
        if (after < before)
            parts.append(counted(before - after) + QStringLiteral(" removed"));
        else if (after > before)
            parts.append(counted(after - before) + QStringLiteral(" added"));
    };
    describe(input.columnCount(), result.columnCount(), &ColumnTransform::colsText);
    describe(input.rowCount(), result.rowCount(), &ColumnTransform::rowsText);
    return parts.join(QStringLiteral(", "));
}

void ColumnTransform::setLastColumnName(Dataset &dataset, const QString &name)
{
    QStringList names = dataset.columnNames();
    // Without columns there is no last name to replace, and last() must not be called on an empty
    // list.
    if (names.isEmpty())
        return;
    names.last() = name;
    dataset.setHeader(names);
}

QString ColumnTransform::realText(double value)
{
    return formatDouble(value, false, -1, true);
}

QSet<QString> ColumnTransform::keywordsWith(std::initializer_list<const char *> words) const
{
    QSet<QString> all = Transform::keywords();
    for (const char *word : words)
        all.insert(QString::fromUtf8(word));
    return all;
}

void ColumnTransform::reportProgress(double fraction)
{
    // The stop is checked after the signal, so one recorded by a directly connected slot ends the
    // loop at this very step. Callers must expect an exception here.
    emit processed(fraction);
    ItemStop::throwIfRecorded();
}

const Dataset *ColumnTransform::singleInput(const QList<SourceItem *> &inputs)
{
    if (inputs.size() != 1 || !inputs.first())
        return nullptr;
    // Points at the dataset the item hands out; the caller does not own it.
    return &inputs.first()->dataset();
}

void ColumnTransform::addNewNameParameters(bool applyDefaults)
{
    // addOption takes over the parameter and hands back a plain pointer for further setup. Only
    // this switch goes through applyDefault, not the name below.
    Parameter *automatic = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, autoNewNameName, QStringLiteral("automatic new column name"), true));
    automatic->setToolTip(QStringLiteral("Uncheck to manually set the new column name."));
    applyDefault(applyDefaults, automatic);

    Parameter *name = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newNameName, QStringLiteral("New column name"), displayName()));
    name->setToolTip(QStringLiteral("The name for the new column."));
}

bool ColumnTransform::hasNewNameParameters() const
{
    return optionByName(autoNewNameName) && optionByName(newNameName);
}

ParameterStates ColumnTransform::newNameStates() const
{
    const Parameter *automatic = optionByName(autoNewNameName);
    if (!automatic || !optionByName(newNameName))
        return ParameterStates();
    return {qMakePair(newNameName, !automatic->toBool())};
}

QString ColumnTransform::newColumnName(const QString &automaticName) const
{
    const Parameter *automatic = optionByName(autoNewNameName);
    const Parameter *name = optionByName(newNameName);
    // A missing switch counts as off, so the typed name is used, even when empty; a missing name
    // option falls back to the automatic name.
    if (automatic && automatic->toBool())
        return automaticName;
    return name ? name->toString() : automaticName;
}
