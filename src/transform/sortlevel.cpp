#include "transform/sortlevel.h"

QVariant sortLevelsToVariant(const QList<SortLevel> &levels)
{
    QVariantList list;
    list.reserve(levels.size());
    for (const SortLevel &level : levels)
        list.append(QVariant(QVariantList{level.column.toVariant(), level.ascending}));
    return list;
}

QList<SortLevel> sortLevelsFromVariant(const QVariant &variant)
{
    QList<SortLevel> levels;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 2)
            continue;
        levels.append(SortLevel{ColumnId::fromVariant(fields.at(0)), fields.at(1).toBool()});
    }
    return levels;
}
