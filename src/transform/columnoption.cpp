/*
 * Searches lists of column options, builds the default list and converts lists to a hash or to and
 * from a QVariant. The searches look at existing entries only: a column without one is not found,
 * not even for the option it counts as.
 */
#include "transform/columnoption.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/variantentries.h"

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
    // The order of the two fields, id and then option, is the one columnOptionsFromVariant reads
    // by index.
    return entriesToVariant(options, [](const ColumnOption &entry) {
        return QVariantList{entry.column.toVariant(), entry.option};
    });
}

QList<ColumnOption> columnOptionsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<ColumnOption>(variant, 2, [](const QVariantList &fields) {
        bool isInt = false;
        const int option = fields.at(1).toInt(&isInt);
        // The fallback 0 makes the column a key column, unlike the 1 of a default-constructed
        // entry.
        return ColumnOption(ColumnId::fromVariant(fields.at(0)), isInt ? option : 0);
    });
}
