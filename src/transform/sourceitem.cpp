/*
 * Answers questions about an item's size and header from the dataset that the implementing class
 * supplies.
 */
#include "transform/sourceitem.h"

#include "core/dataset.h"

#include <QLocale>

SourceItem::~SourceItem() = default;

int SourceItem::columnCount() const
{
    return dataset().columnCount();
}

bool SourceItem::hasHeader() const
{
    return dataset().hasHeader();
}

QString SourceItem::sizeText() const
{
    const QLocale system = QLocale::system();
    const int columns = columnCount();
    const int rows = dataset().rowCount();
    // Only a count of exactly 1 takes the singular, so an empty dataset reads "0 cols x 0 rows".
    return QStringLiteral("%1 %2 x %3 %4")
        .arg(system.toString(columns), columns == 1 ? QStringLiteral("col") : QStringLiteral("cols"),
             system.toString(rows), rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}
