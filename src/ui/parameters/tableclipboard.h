#pragma once

#include <QList>
#include <QStringList>

// The clipboard exchange of the table editors: comma-separated lines, values
// quoted where needed, as spreadsheets copy and paste them.

// Puts the rows on the clipboard as plain text, lines joined by CR LF.
void copyRowsToClipboard(const QList<QStringList> &rows);
// The clipboard's rows, read from the "text/csv" data when present, else from
// the plain text; empty lines are dropped and every row is as wide as the
// widest. None when the clipboard holds no text.
QList<QStringList> clipboardRows();
