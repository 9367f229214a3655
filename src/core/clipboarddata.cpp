/*
 * Picks the text to paste: text/csv wins over plain text even when its data is empty; null gives
 * an empty string.
 */
#include "core/clipboarddata.h"

#include <QMimeData>

QString csvMimeType()
{
    return QStringLiteral("text/csv");
}

QString mimeDataText(const QMimeData *mimeData)
{
    if (!mimeData)
        return QString();
    if (mimeData->hasFormat(csvMimeType()))
        return QString::fromUtf8(mimeData->data(csvMimeType()));
    if (mimeData->hasText())
        return mimeData->text();
    return QString();
}
