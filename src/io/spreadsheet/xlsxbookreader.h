#pragma once

#include <QString>

class SpreadsheetBook;

// Reads an .xlsx file into a workbook: the sheet list, the calendar, the
// shared strings, the styles and every sheet.
class XlsxBookReader
{
public:
    bool read(const QString &path, SpreadsheetBook &book, QString *error);
};
