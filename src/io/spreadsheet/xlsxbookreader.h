#pragma once

#include "io/spreadsheet/spreadsheetbook.h"

#include <QString>

// Reads an .xlsx file into a workbook: the sheet list, the calendar, the
// shared strings, the styles and the sheets the options ask for.
class XlsxBookReader
{
public:
    bool read(const QString &path, SpreadsheetBook &book, const SpreadsheetBook::LoadOptions &options,
              QString *error);
};
