#pragma once

#include <QByteArray>
#include <QString>

class SpreadsheetSheet;
class XlsxPackageEdits;

// The autofilter of an .xlsx sheet written over. Left over the written
// cells it would hide written rows by its old criteria, or put its buttons
// on a data row: it follows the written header and rows with no criteria
// or sort left, or, without a written header, goes, told.
namespace XlsxSheetFilter {

// The sheet part with its filter fitted; sheetIndex is the sheet's place
// among the workbook's sheets, which its filter's name in the workbook gives.
QByteArray fitted(const SpreadsheetSheet &sheet, int sheetIndex, const QByteArray &part,
                  const QString &workbookPartName, XlsxPackageEdits &edits);

} // namespace XlsxSheetFilter
