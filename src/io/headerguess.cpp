/*
 * Tests the first row's cells and stops at the first number or date; a header the dataset already
 * has wins before the row count is looked at.
 */
#include "io/headerguess.h"

#include "core/dataset.h"
#include "core/numbertext.h"

bool guessHeader(const Dataset &dataset, const QStringList &dateFormats)
{
    if (dataset.hasHeader())
        return true;
    if (dataset.rowCount() < 2)
        return false;
    for (const QString &cell : dataset.constRow(0)) {
        bool isNumber = false;
        textToDouble(cell, false, true, &isNumber);
        if (isNumber)
            return false;
        const QString trimmed = cell.trimmed();
        for (const QString &format : dateFormats) {
            if (textToDate(trimmed, format).isValid())
                return false;
        }
    }
    return true;
}
