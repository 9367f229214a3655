#pragma once

#include <QString>

// A sheet offered for choosing: its name, its label with its size, and its
// position in the workbook.
struct ExcelSheetEntry
{
    QString name;
    QString label; // "Sales (3 cols x 10 rows)"
    int index = 0;
};
