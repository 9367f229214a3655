#pragma once

#include "io/fileformat.h"

#include <QString>
#include <QStringList>

#include <memory>

class SpreadsheetBook;
class SpreadsheetSheet;

// Access to Excel workbooks shared by the readers, the writers and the
// dialogs. Every operation makes its own workbook and frees it before it
// returns, so no file stays open between operations.

// An .xls workbook for Excel XLS, an .xlsx one for every other type; null for
// a path that is empty after trimming.
std::unique_ptr<SpreadsheetBook> createExcelBook(FileFormat fileType, const QString &path);

// "Unable to load Excel workbook '%1' information." with the reason the
// workbook gives for its failed load, when it gives one.
QString excelLoadFailure(const QString &path, const SpreadsheetBook &book);

// Why no new workbook can be written under the path's extension, or empty
// when one can: an add-in shows no sheets, and a binary workbook is a format
// of its own.
QString excelNewWorkbookRefusal(FileFormat fileType, const QString &path);

// The sheet a name asks for: the first sheet for an empty name, else the
// first whose name matches in any letter case, else the n-th sheet for the
// number n. Null when none matches.
SpreadsheetSheet *findExcelSheet(const SpreadsheetBook &book, const QString &name);
// Its index among the sheets, or -1.
int findExcelSheetIndex(const SpreadsheetBook &book, const QString &name);
// The first sheet whose name matches in any letter case, or -1.
int excelSheetIndex(const SpreadsheetBook &book, const QString &name);

// The names of the worksheets that hold cells, in workbook order; empty
// when the workbook cannot be loaded.
QStringList excelSheetNames(FileFormat fileType, const QString &path);

// The spreadsheet layer's version as dotted text: "4.6.0.0".
QString spreadsheetLibraryVersionText();
