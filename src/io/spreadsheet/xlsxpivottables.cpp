/*
 * Takes the pivot tables that meet the written cells out of a package, working through the edits
 * so that the package is not changed here. Each table found is dropped and noted by name, then the
 * sheet's relationships to them go. After that the caches of the dropped tables are compared with
 * those the remaining tables read; an unreferenced one goes with its records, its entry in the
 * workbook and its relationship.
 */
#include "io/spreadsheet/xlsxpivottables.h"

#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxsheetreader.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QSet>

using namespace XlsxXmlPieces;

namespace {

// The part of the cache a pivot table reads; empty without one.
QString cacheOf(const QString &pivotPartName, const XlsxPackageEdits &edits)
{
    const auto relationships = edits.relationships(pivotPartName);
    for (const XlsxArchive::Relationship &relationship : relationships) {
        if (relationship.type == QLatin1String("pivotCacheDefinition") && !relationship.external)
            return relationship.target;
    }
    return QString();
}

// The caches the pivot tables of these sheets read.
QSet<QString> cachesInUse(const QStringList &sheetPartNames, const XlsxPackageEdits &edits)
{
    // Names are kept in lower case, so a lookup has to lower its name too. A pivot table without a
    // cache adds an empty name, which the caller skips before it asks.
    QSet<QString> caches;
    for (const QString &sheet : sheetPartNames) {
        for (const XlsxArchive::Relationship &relationship : edits.relationships(sheet)) {
            if (relationship.type == QLatin1String("pivotTable") && !relationship.external)
                caches.insert(cacheOf(relationship.target, edits).toLower());
        }
    }
    return caches;
}

} // namespace

void XlsxPivotTables::removeOver(const SpreadsheetSheet &sheet, const QString &sheetPartName,
                                 const QString &workbookPartName, const QStringList &sheetPartNames,
                                 XlsxPackageEdits &edits)
{
    if (sheet.lastRow() <= 0 || sheet.lastColumn() <= 0)
        return;
    // The sheet's last row and column are one past the end: 10 and 3 give rows 0 to 9 and columns
    // 0 to 2, that is A1:C10. The range starts at A1 even if the first cells are empty.
    const SpreadsheetRange written{0, sheet.lastRow() - 1, 0, sheet.lastColumn() - 1};
    QSet<QString> removedIds;
    QSet<QString> caches;
    const auto relationships = edits.relationships(sheetPartName);
    for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
        if (it->type != QLatin1String("pivotTable") || it->external)
            continue;
        const QByteArray xml = edits.part(it->target);
        const QByteArray prefix = rootPrefix(xml, "pivotTableDefinition");
        const Element location = find(xml, prefix + "location");
        SpreadsheetRange place;
        // A pivot table whose place cannot be read stays, like one that lies clear of the written
        // cells.
        if (!XlsxSheetReader::parseRange(unescaped(attribute(xml, location, "ref")), &place)
            || !place.overlaps(written))
            continue;
        const QString name = unescaped(attribute(xml, find(xml, prefix + "pivotTableDefinition"), "name"));
        caches.insert(cacheOf(it->target, edits));
        edits.drop(it->target);
        removedIds.insert(it.key());
        m_removed.append(name);
        edits.warnings.append(QStringLiteral("The pivot table '%1' on sheet '%2' was removed: it lay over the "
                                             "written cells.")
                                  .arg(name, sheet.name()));
    }
    if (removedIds.isEmpty())
        return;
    // The tables must be dropped before cachesInUse() runs: the edits leave out relationships to
    // dropped parts, so a cache then counts as used only through a table that stays.
    edits.removeRelationships(sheetPartName, removedIds);

    // A cache no pivot table reads any more goes with its records.
    const QSet<QString> inUse = cachesInUse(sheetPartNames, edits);
    QSet<QString> unusedIds;
    // Taken before any cache is dropped. Asked for afterwards, the list would lack the
    // relationships to the dropped caches, and their ids could not be found below.
    const auto workbookRelationships = edits.relationships(workbookPartName);
    for (const QString &cache : qAsConst(caches)) {
        if (cache.isEmpty() || inUse.contains(cache.toLower()))
            continue;
        for (const XlsxArchive::Relationship &relationship : edits.relationships(cache)) {
            if (relationship.type == QLatin1String("pivotCacheRecords") && !relationship.external)
                edits.drop(relationship.target);
        }
        for (auto it = workbookRelationships.constBegin(); it != workbookRelationships.constEnd(); ++it) {
            if (!it->external && it->target.compare(cache, Qt::CaseInsensitive) == 0)
                unusedIds.insert(it.key());
        }
        edits.drop(cache);
    }
    if (unusedIds.isEmpty())
        return;
    const QByteArray workbook = edits.part(workbookPartName);
    // The workbook names its caches by relationship id, so the list entries and the relationships
    // go together; otherwise an entry would point to an id that leads nowhere.
    edits.replace(workbookPartName, withoutListItems(workbook, rootPrefix(workbook, "workbook") + "pivotCaches", unusedIds));
    edits.removeRelationships(workbookPartName, unusedIds);
}
