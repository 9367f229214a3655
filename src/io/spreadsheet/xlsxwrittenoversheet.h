#pragma once

#include "io/spreadsheet/xlsxsheettables.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class SpreadsheetSheet;
class XlsxPackageEdits;

// What lay on the old cells of an .xlsx sheet written over from its top,
// made to fit the written rows so that nothing hides or breaks them: its
// tables, pivot tables, their slicers and its autofilter (see each); the
// formulas that name a table's renamed columns are told.
namespace XlsxWrittenOverSheet {

struct SheetEntry
{
    QString name;
    QString partName;
    QString sheetId; // as the workbook numbers it
};

// The sheet part (its cells left out) fitted, the rest in edits; tables
// receives the tables that stay.
QByteArray fit(const SpreadsheetSheet &sheet, int sheetIndex, const QString &partName, const QByteArray &part,
               const QString &workbookPartName, const QVector<SheetEntry> &sheets, XlsxPackageEdits &edits,
               QVector<XlsxSheetTables::Table> *tables);

} // namespace XlsxWrittenOverSheet
