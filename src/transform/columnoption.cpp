#include "transform/columnoption.h"

#include "core/dataset.h"
#include "core/enums.h"

QList<ColumnId> columnsWithOption(const QList<ColumnOption> &options, int option)
{
    QList<ColumnId> columns;
    for (const ColumnOption &entry : options) {
        if (entry.option == option)
            columns.append(entry.column);
    }
    return columns;
}

int countColumnsWithOption(const QList<ColumnOption> &options, int option)
{
    int count = 0;
    for (const ColumnOption &entry : options) {
        if (entry.option == option)
            ++count;
    }
    return count;
}

QList<ColumnOption> defaultColumnOptions(const Dataset &dataset)
{
    if (dataset.hasNoColumns())
        return {};
    return {ColumnOption(dataset.columnId(0), int(Aggregate::KeepUnique))};
}

QHash<ColumnId, int> columnOptionsToHash(const QList<ColumnOption> &options)
{
    QHash<ColumnId, int> hash;
    hash.reserve(options.size());
    for (const ColumnOption &entry : options)
        hash.insert(entry.column, entry.option);
    return hash;
}

QVariant columnOptionsToVariant(const QList<ColumnOption> &options)
{
    QVariantList list;
    list.reserve(options.size());
    for (const ColumnOption &entry : options)
        list.append(QVariant(QVariantList{entry.column.toVariant(), entry.option}));
    return list;
}

QList<ColumnOption> columnOptionsFromVariant(const QVariant &variant)
{
    QList<ColumnOption> options;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 2)
            continue;
        bool isInt = false;
        const int option = fields.at(1).toInt(&isInt);
        options.append(ColumnOption(ColumnId::fromVariant(fields.at(0)), isInt ? option : 0));
    }
    return options;
}
