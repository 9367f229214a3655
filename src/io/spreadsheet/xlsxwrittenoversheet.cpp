/*
 * Fits what an old sheet held to the rows now written over it, in an order where later steps need
 * the results of earlier ones. Tables are fitted first, then pivot tables, since removing slicers
 * takes what both lost. The autofilter step works on the sheet part those steps leave, with the
 * tables that stay. The sheet's own XML travels through fitted and is returned, while changes to
 * the rest of the package are gathered in edits.
 */
#include "io/spreadsheet/xlsxwrittenoversheet.h"

#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxpivottables.h"
#include "io/spreadsheet/xlsxsheetfilter.h"
#include "io/spreadsheet/xlsxslicers.h"
#include "io/spreadsheet/xlsxstructuredreferences.h"

namespace XlsxWrittenOverSheet {

QByteArray fit(const SpreadsheetSheet &sheet, int sheetIndex, const QString &partName, const QByteArray &part,
               const QString &workbookPartName, const QVector<SheetEntry> &sheets, XlsxPackageEdits &edits,
               QVector<XlsxSheetTables::Table> *tables)
{
    XlsxSheetTables sheetTables(partName, edits);
    sheetTables.fitTo(sheet, edits);
    *tables = sheetTables.tables();
    QByteArray fitted = sheetTables.sheetPartWithout(part);
    QSet<QString> removedIds;
    for (const XlsxSheetTables::Table &table : sheetTables.removed())
        removedIds.insert(table.relationshipId);
    // The relationships of removed tables go too, so that none is left pointing from the sheet to
    // a table it no longer has.
    edits.removeRelationships(partName, removedIds);

    QStringList sheetParts;
    QVector<XlsxSlicers::Sheet> slicerSheets;
    QVector<XlsxStructuredReferences::Sheet> otherSheets;
    QString sheetId;
    // One pass makes three lists: part names for the pivot tables, parts with ids for the slicers,
    // and the other sheets for the formula check. Part names are compared without case; sheetId
    // stays empty when no entry matches.
    for (const SheetEntry &entry : sheets) {
        sheetParts.append(entry.partName);
        slicerSheets.append({entry.partName, entry.sheetId});
        if (entry.partName.compare(partName, Qt::CaseInsensitive) == 0)
            sheetId = entry.sheetId;
        else
            otherSheets.append({entry.name, entry.partName});
    }
    XlsxPivotTables pivots;
    pivots.removeOver(sheet, partName, workbookPartName, sheetParts, edits);

    QSet<int> removedTables;
    for (const XlsxSheetTables::Table &table : sheetTables.removed())
        removedTables.insert(table.id);
    XlsxSlicers::removeFor(removedTables, sheetId, pivots.removed(), workbookPartName, slicerSheets, partName, fitted,
                           edits);
    fitted = XlsxSheetFilter::fitted(sheet, sheetIndex, fitted, workbookPartName, sheetTables.tables(), edits);

    // Each table that stays is paired with its lost column names, so formulas on other sheets can
    // be checked against them.
    QVector<XlsxStructuredReferences::RenamedTable> renamed;
    for (const XlsxSheetTables::Table &table : sheetTables.tables())
        renamed.append({table.name, sheet.name(), table.lostNames});
    XlsxStructuredReferences::warnOfLostColumns(renamed, otherSheets, workbookPartName, edits);
    return fitted;
}

} // namespace XlsxWrittenOverSheet
