#pragma once

#include <QString>

class QMimeData;

// The MIME type that stands for the spreadsheets' comma-separated clipboard format.
QString csvMimeType();
// Pasted text: the comma-separated format when present (UTF-8), else plain text.
QString mimeDataText(const QMimeData *mimeData);
