#pragma once

#include "io/spreadsheet/xlsxsheettables.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class SpreadsheetSheet;
class XlsxPackageEdits;

// The autofilter of an .xlsx sheet written over. Left over the written
// cells it would hide written rows by its old criteria, or put its buttons
// on a data row: it follows the written header and rows with no criteria
// or sort left, or, without a written header, goes, told. Where a table
// takes the written cells it goes too, told: a sheet's filter may not meet
// a table, which has a filter of its own.
namespace XlsxSheetFilter {

// The sheet part with its filter fitted; sheetIndex is the sheet's place
// among the workbook's sheets, which its filter's name in the workbook gives;
// tables are the sheet's tables after the write.
QByteArray fitted(const SpreadsheetSheet &sheet, int sheetIndex, const QByteArray &part,
                  const QString &workbookPartName, const QVector<XlsxSheetTables::Table> &tables,
                  XlsxPackageEdits &edits);

} // namespace XlsxSheetFilter
