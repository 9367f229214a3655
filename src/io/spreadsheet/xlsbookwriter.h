#pragma once

#include "core/enums.h"

#include <QString>

class SpreadsheetBook;

// Writes a workbook as an .xls file: the binary record format of Excel 97
// to 2003 in a compound file. The file is put in place only when complete
// (OutputFile): over the old one, or with New only where no file is.
class XlsBookWriter
{
public:
    bool write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error);
};
