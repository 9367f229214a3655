#pragma once

#include <QString>

class SpreadsheetBook;

// Writes a workbook as an .xls file: the binary record format of Excel 97
// to 2003 in a compound file. The file is replaced only when complete.
class XlsBookWriter
{
public:
    bool write(const SpreadsheetBook &book, const QString &path, QString *error);
};
