/*
 * Stores sort levels as nested QVariant lists and reads them back; both lambdas must agree on the
 * order, column first and the ascending flag second.
 */
#include "transform/sortlevel.h"

#include "transform/variantentries.h"

QVariant sortLevelsToVariant(const QList<SortLevel> &levels)
{
    return entriesToVariant(levels, [](const SortLevel &level) {
        return QVariantList{level.column.toVariant(), level.ascending};
    });
}

QList<SortLevel> sortLevelsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<SortLevel>(variant, 2, [](const QVariantList &fields) {
        return SortLevel{ColumnId::fromVariant(fields.at(0)), fields.at(1).toBool()};
    });
}
