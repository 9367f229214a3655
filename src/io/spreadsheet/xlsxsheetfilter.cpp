/*
 * Fits the autofilter of a sheet part to the cells written over it. It is looked for between the
 * cells and the custom views; if it meets the written range, it is either given that range without
 * criteria or removed with a warning. The defined name that repeats the filter's range in the
 * workbook part follows the same decision. The sheet part is returned to the caller, while the
 * workbook part is changed through the edits.
 */
#include "io/spreadsheet/xlsxsheetfilter.h"

#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxsheetreader.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

using namespace XlsxXmlPieces;

namespace {

const char FilterName[] = "_xlnm._FilterDatabase";

// "$A$1:$C$4" for A1:C4.
QString absoluteRange(const SpreadsheetRange &range)
{
    return QStringLiteral("$%1$%2:$%3$%4")
        .arg(spreadsheetColumnLetters(range.firstColumn))
        .arg(range.firstRow + 1)
        .arg(spreadsheetColumnLetters(range.lastColumn))
        .arg(range.lastRow + 1);
}

// The workbook with the sheet's filter name giving the range, or gone for none.
QByteArray workbookWithFilterName(QByteArray workbook, int sheetIndex, const QString &sheetName,
                                  const SpreadsheetRange *range)
{
    for (const Element &name : findAll(workbook, "definedName")) {
        if (unescaped(attribute(workbook, name, "name")) != QLatin1String(FilterName)
            || attribute(workbook, name, "localSheetId").toInt() != sheetIndex)
            continue;
        if (range && !name.selfClosing) {
            // A quote within a quoted sheet name is doubled: Bob's gives 'Bob''s'!$A$1:$C$4. The
            // name is quoted whether it needs it or not.
            QString quoted = sheetName;
            quoted.replace(QLatin1Char('\''), QLatin1String("''"));
            workbook.replace(name.contentStart, name.contentEnd - name.contentStart,
                             escaped(QLatin1Char('\'') + quoted + QStringLiteral("'!") + absoluteRange(*range)));
        } else if (!range) {
            workbook.remove(name.start, name.end - name.start);
            // When the last name goes, the list around it goes as well.
            const QByteArray prefix = rootPrefix(workbook, "workbook");
            const Element names = find(workbook, prefix + "definedNames");
            if (names.isValid() && children(workbook, names).isEmpty())
                workbook.remove(names.start, names.end - names.start);
        }
        // The offsets from findAll() were taken before the edit, so no further name may be handled
        // with them.
        break;
    }
    return workbook;
}

} // namespace

namespace XlsxSheetFilter {

QByteArray fitted(const SpreadsheetSheet &sheet, int sheetIndex, const QByteArray &part,
                  const QString &workbookPartName, const QVector<XlsxSheetTables::Table> &tables,
                  XlsxPackageEdits &edits)
{
    const QByteArray p = rootPrefix(part, "worksheet");
    const Element data = find(part, p + "sheetData");
    // Custom views hold filters of their own.
    const int until = find(part, p + "customSheetViews", data.end).start;
    const Element filter = find(part, p + "autoFilter", data.end, until);
    SpreadsheetRange range;
    // Without a filter, with nothing written, or with a filter whose range cannot be read or lies
    // elsewhere, both the sheet and the workbook stay as they are.
    if (!filter.isValid() || sheet.lastRow() <= 0
        || !XlsxSheetReader::parseRange(unescaped(attribute(part, filter, "ref")), &range)
        || !range.overlaps({0, sheet.lastRow() - 1, 0, sheet.lastColumn() - 1}))
        return part;

    QByteArray result = part;
    // This sort state stands behind the filter, so removing it leaves the filter's offsets valid
    // for the replacement below.
    const Element sort = find(result, p + "sortState", filter.end, until);
    if (sort.isValid())
        result.remove(sort.start, sort.end - sort.start);
    // The range reaches at least one row below the header: one row of three columns gives A1:C2,
    // ten rows give A1:C10.
    SpreadsheetRange written{0, qMax(sheet.lastRow() - 1, 1), 0, sheet.lastColumn() - 1};
    QString table;
    for (const XlsxSheetTables::Table &each : tables) {
        if (table.isEmpty() && each.range.overlaps(written))
            table = each.name;
    }
    // The filter stays only if the first row is a header for its buttons and no table meets the
    // range.
    const bool follows = sheet.headerWritten() && table.isEmpty();
    if (follows) {
        QByteArray tag = startTagWith(result, filter, "ref", spreadsheetRangeName(written).toLatin1());
        // A filter with criteria has an open start tag. It is closed in itself here and replaces
        // the whole element, so the criteria inside go with the old content.
        if (!tag.endsWith("/>"))
            tag.insert(tag.size() - 1, '/');
        result.replace(filter.start, filter.end - filter.start, tag);
    } else {
        result.remove(filter.start, filter.end - filter.start);
        edits.warnings.append(
            table.isEmpty()
                ? QStringLiteral("The autofilter on sheet '%1' was removed: the write has no header row for its "
                                 "buttons.")
                      .arg(sheet.name())
                : QStringLiteral("The autofilter on sheet '%1' was removed: the table '%2' lies over the written "
                                 "cells with a filter of its own.")
                      .arg(sheet.name(), table));
    }
    // No criteria are applied any more.
    const Element properties = find(result, p + "sheetPr");
    // Only the start tag is exchanged, which keeps the children. The element is sought in the
    // result, as the edits above may have moved offsets.
    if (properties.isValid() && !attribute(result, properties, "filterMode").isNull())
        result.replace(properties.start, properties.contentStart - properties.start,
                       startTagWith(result, properties, "filterMode", "0"));
    // A null range tells the helper to remove the name; otherwise it gets the very range the
    // filter was given.
    edits.replace(workbookPartName, workbookWithFilterName(edits.part(workbookPartName), sheetIndex, sheet.name(),
                                                           follows ? &written : nullptr));
    return result;
}

} // namespace XlsxSheetFilter
