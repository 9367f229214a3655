#pragma once

#include "core/enums.h"

#include <QString>

class SpreadsheetBook;

// Saves a workbook loaded from an .xlsx file as a copy of that file in which
// only what the save must change differs: the parts of the sheets whose
// cells were read (and of the sheets added), the cell formats they gained
// (appended to the styles part), the sheet list, relationships and content
// types that follow, and the calculation chain, which the new cells make
// stale and Excel rebuilds. Every other part keeps its bytes. Like the
// writer of new workbooks, it writes beside the target and puts the file in
// place only when complete.
class XlsxBookUpdate
{
public:
    bool write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error);
};
