#pragma once

#include <QString>

class SpreadsheetBook;
class SpreadsheetFormat;

// Reads an .xls file into a workbook through libfreexl: sheet names, values
// and which numbers are dates or times. The library reports nothing else, so
// hidden rows and columns, hyperlinks, merged ranges, widths, formulas and
// cell formats other than dates read as none.
class XlsBookReader
{
public:
    bool read(const QString &path, SpreadsheetBook &book, QString *error);

private:
    bool readSheet(const void *handle, int index, SpreadsheetBook &book, QString *error);
    SpreadsheetFormat *dateFormat(SpreadsheetBook &book, int numberFormat);

    SpreadsheetFormat *m_dateFormats[3] = {nullptr, nullptr, nullptr};
};
