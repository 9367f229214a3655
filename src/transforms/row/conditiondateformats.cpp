/*
 * Guesses a date format for each requested column from the formats in the settings, and returns no
 * entries when the settings or their format list are absent.
 */
#include "transforms/row/conditiondateformats.h"

#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/settings.h"

ColumnDateFormats conditionDateFormats(const Dataset &dataset, const QList<int> &columns)
{
    ColumnDateFormats formats;
    const Settings *store = settings();
    if (!store)
        return formats;
    const QStringList preferred = store->dateFormatList();
    if (preferred.isEmpty())
        return formats;
    for (const int column : columns) {
        // An index outside the dataset gets no entry instead of being looked up.
        if (column < 0 || column >= dataset.columnCount())
            continue;
        QString format;
        if (dataset.guessDateFormat(DataIndex(column), preferred, &format, 50))
            formats.insert(column, format);
    }
    return formats;
}
