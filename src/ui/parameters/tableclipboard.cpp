/*
 * Turns table rows into comma-separated clipboard text and clipboard text back into rows; reading
 * goes through a Dataset, which splits the text and makes the rows equally wide.
 */
#include "ui/parameters/tableclipboard.h"

#include "core/clipboarddata.h"
#include "core/dataset.h"
#include "core/delimitedline.h"

#include <QApplication>
#include <QClipboard>
#include <QTextStream>

void copyRowsToClipboard(const QList<QStringList> &rows)
{
    // As the dataset's comma-separated copy writes lines: quoted as needed,
    // joined by CR LF, none after the last.
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows)
        lines.append(joinDelimitedLine(row, QStringLiteral(","), 0));
    QApplication::clipboard()->setText(lines.join(QLatin1String("\r\n")));
}

QList<QStringList> clipboardRows()
{
    QString text = mimeDataText(QApplication::clipboard()->mimeData());
    if (text.isEmpty())
        return {};
    // The stream reads text through a pointer, so text has to outlive it and stay unchanged until
    // the dataset is built.
    QTextStream stream(&text, QIODevice::ReadOnly);
    const Dataset dataset(stream, QLatin1Char(','), 0, false, false, true);
    QList<QStringList> rows;
    rows.reserve(dataset.rowCount());
    for (int row = 0; row < dataset.rowCount(); ++row)
        rows.append(dataset.constRow(DataIndex(row)));
    return rows;
}
