/*
 * Keeps the tables of a sheet in step with its cells after the sheet is written over. The
 * constructor loads each table part the sheet links to into m_tables; fitTo then has removalReason
 * judge each one against the written cells, drops those that fail or overlap another, and has
 * followed rewrite the XML of the rest. Changed and dropped parts go to the package edits, while
 * the relationship ids of removed tables collect in m_removedIds. sheetPartWithout reads that set,
 * so it has to be called after fitTo.
 */
#include "io/spreadsheet/xlsxsheettables.h"

#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxsharedstrings.h"
#include "io/spreadsheet/xlsxsheetreader.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

using namespace XlsxXmlPieces;

namespace {

// The texts of the header row's cells from first to last column; empty
// when one of them holds no text, or two name the same column.
QStringList headerNames(const SpreadsheetSheet &sheet, int row, int first, int last)
{
    QStringList names;
    QSet<QString> seen;
    for (int c = first; c <= last; ++c) {
        if (sheet.cellKind(row, c) != SpreadsheetCellKind::Text || sheet.isFormula(row, c))
            return {};
        const QString name = sheet.readText(row, c);
        // Names are compared in lower case, so "Total" and "total" clash and the whole header is
        // refused; the caller takes the empty list as a missing header.
        if (name.trimmed().isEmpty() || seen.contains(name.toLower()))
            return {};
        seen.insert(name.toLower());
        names.append(name);
    }
    return names;
}

// A column name as its header cell holds it: escaped alike, and with line
// ends and tabs as references, which an attribute would read as spaces.
QByteArray columnNameText(const QString &name)
{
    return escaped(XlsxSharedStrings::escape(name));
}

// The table part with its range, filter range and column names set, and
// nothing left of the old rows' sort, filter criteria or column formulas.
QByteArray followed(QByteArray xml, const QByteArray &prefix, const SpreadsheetRange &range, const QStringList &names)
{
    const QByteArray ref = spreadsheetRangeName(range).toLatin1();
    // The offset root.contentStart is still used after the edits below; it holds because the
    // table's own start tag is rewritten last.
    const Element root = find(xml, prefix + "table");
    const Element columns = find(xml, prefix + "tableColumns");
    const QVector<Element> items = children(xml, columns);
    // New ids start above the highest one present, even that of a column about to be cut: after 1,
    // 2 and 5 comes 6.
    int nextId = 1;
    for (const Element &item : items)
        nextId = qMax(nextId, attribute(xml, item, "id").toInt() + 1);
    QByteArray list;
    for (int i = 0; i < names.size(); ++i) {
        // Columns are matched by position, so a renamed one keeps its id and other attributes. Old
        // columns beyond the number of names are not copied and so disappear.
        if (i < items.size()) {
            const Element &item = items.at(i);
            QByteArray content = xml.mid(item.contentStart, item.end - item.contentStart);
            const Element formula = find(content, prefix + "calculatedColumnFormula");
            if (formula.isValid())
                content.remove(formula.start, formula.end - formula.start);
            list += startTagWith(xml, item, "name", columnNameText(names.at(i))) + content;
        } else {
            list += '<' + prefix + "tableColumn id=\"" + QByteArray::number(nextId++) + "\" name=\""
                    + columnNameText(names.at(i)) + "\"/>";
        }
    }
    QByteArray start = startTagWith(xml, columns, "count", QByteArray::number(names.size()));
    if (start.endsWith("/>"))
        start = start.left(start.size() - 2) + '>';
    xml.replace(columns.start, columns.end - columns.start, start + list + "</" + prefix + "tableColumns>");
    const Element sort = find(xml, prefix + "sortState", root.contentStart);
    if (sort.isValid())
        xml.remove(sort.start, sort.end - sort.start);
    const Element filter = find(xml, prefix + "autoFilter", root.contentStart);
    if (filter.isValid()) {
        // The filter can take the whole table range because tables with a totals row are refused
        // earlier. The slash put before the final '>' makes the tag an empty element, and the
        // replace drops the criteria inside.
        QByteArray tag = startTagWith(xml, filter, "ref", ref);
        if (!tag.endsWith("/>"))
            tag.insert(tag.size() - 1, '/');
        xml.replace(filter.start, filter.end - filter.start, tag);
    }
    const Element table = find(xml, prefix + "table");
    xml.replace(table.start, table.contentStart - table.start, startTagWith(xml, table, "ref", ref));
    return xml;
}

} // namespace

XlsxSheetTables::XlsxSheetTables(const QString &sheetPartName, const XlsxPackageEdits &edits)
{
    const auto relationships = edits.relationships(sheetPartName);
    for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
        if (it->type != QLatin1String("table") || it->external)
            continue;
        Table table;
        table.partName = it->target;
        table.relationshipId = it.key();
        const QByteArray xml = edits.part(it->target);
        const QByteArray prefix = rootPrefix(xml, "table");
        const Element root = find(xml, prefix + "table");
        const Element columns = find(xml, prefix + "tableColumns");
        // A part that fails here is still appended, marked as not known, so that fitTo can drop it
        // with a warning.
        table.known = root.isValid() && columns.isValid() && XlsxSheetReader::parseRange(unescaped(attribute(xml, root, "ref")), &table.range);
        table.name = unescaped(attribute(xml, root, "displayName"));
        if (table.name.isEmpty())
            table.name = unescaped(attribute(xml, root, "name"));
        table.id = attribute(xml, root, "id").toInt();
        for (const Element &column : children(xml, columns))
            table.columnNames.append(unescaped(attribute(xml, column, "name")));
        m_tables.append(table);
    }
    // In the order of the sheet's relationships, whatever the hash's order.
    std::sort(m_tables.begin(), m_tables.end(),
              [](const Table &a, const Table &b) { return a.relationshipId < b.relationshipId; });
}

// Returns the reason for the warning, or an empty string for a table that can follow; fitted and
// names are meant for use only in the latter case.
QString XlsxSheetTables::removalReason(const SpreadsheetSheet &sheet, const Table &table, bool headerRow,
                                       bool totalsRow, SpreadsheetRange *fitted, QStringList *names) const
{
    const QString noHeader = QStringLiteral("its header row does not hold the names of its columns after the write.");
    if (!table.known || !headerRow || !sheet.headerWritten() || table.range.firstRow != 0)
        return noHeader;
    if (totalsRow)
        return QStringLiteral("a table with a totals row cannot take the written rows.");
    *fitted = table.range;
    // Written data that starts at the table's top-left cell gives its range.
    if (table.range.firstColumn == 0 && sheet.lastRow() > 0) {
        // Counts the unbroken run of text cells, leaving column 0 itself to headerNames. Text in
        // columns 0 to 3 and none in 4 gives last column 3; anything past the gap stays outside.
        int last = 0;
        while (sheet.cellKind(0, last + 1) == SpreadsheetCellKind::Text)
            ++last;
        fitted->lastColumn = last;
        // At least one row stays below the header: a lastRow() of 10 gives 9, and 1 gives 1 rather
        // than 0.
        fitted->lastRow = qMax(sheet.lastRow() - 1, 1);
    }
    *names = headerNames(sheet, 0, fitted->firstColumn, fitted->lastColumn);
    if (names->isEmpty())
        return noHeader;
    return QString();
}

void XlsxSheetTables::fitTo(const SpreadsheetSheet &sheet, XlsxPackageEdits &edits)
{
    struct Fit
    {
        QString reason;
        SpreadsheetRange range;
        QStringList names;
    };
    // Matched to m_tables by index, so no table may leave m_tables until the last loop of this
    // method.
    QVector<Fit> fits(m_tables.size());
    for (int i = 0; i < m_tables.size(); ++i) {
        const QByteArray xml = edits.part(m_tables.at(i).partName);
        const Element root = find(xml, rootPrefix(xml, "table") + "table");
        // Only a headerRowCount of "0" denies the header row, so a table without the attribute
        // counts as having one.
        fits[i].reason = removalReason(sheet, m_tables.at(i), attribute(xml, root, "headerRowCount") != "0",
                                       attribute(xml, root, "totalsRowCount").toInt() > 0, &fits[i].range,
                                       &fits[i].names);
    }
    // Overlaps are judged against the tables that stay, where they will be:
    // a table the write removes anyway is in nobody's way.
    for (int i = 0; i < m_tables.size(); ++i) {
        if (!fits.at(i).reason.isEmpty())
            continue;
        for (int j = 0; j < m_tables.size(); ++j) {
            // The reason takes effect at once for the tables still to come: of two that overlap
            // each other, the first is removed and the second stays.
            if (j != i && fits.at(j).reason.isEmpty() && fits.at(i).range.overlaps(fits.at(j).range)) {
                fits[i].reason = QStringLiteral("following the written header it would overlap the table '%1'.")
                                     .arg(m_tables.at(j).name);
                break;
            }
        }
    }
    for (int i = 0; i < m_tables.size(); ++i) {
        Table &table = m_tables[i];
        const Fit &fit = fits.at(i);
        if (fit.reason.isEmpty()) {
            // Has to run before columnNames is overwritten. A name that changed only in case is
            // not counted as lost.
            for (const QString &old : qAsConst(table.columnNames)) {
                if (!fit.names.contains(old, Qt::CaseInsensitive))
                    table.lostNames.append(old);
            }
            table.range = fit.range;
            table.columnNames = fit.names;
            const QByteArray xml = edits.part(table.partName);
            const QByteArray part = followed(xml, rootPrefix(xml, "table"), fit.range, fit.names);
            if (part != xml)
                edits.replace(table.partName, part);
            continue;
        }
        edits.drop(table.partName);
        m_removedIds.insert(table.relationshipId);
        m_removed.append(table);
        edits.warnings.append(
            QStringLiteral("The table '%1' on sheet '%2' was removed: %3").arg(table.name, sheet.name(), fit.reason));
    }
    for (const Table &gone : qAsConst(m_removed)) {
        // Walks backwards so that a removal does not shift the entries still to be checked.
        for (int i = m_tables.size() - 1; i >= 0; --i) {
            if (m_tables.at(i).partName == gone.partName)
                m_tables.remove(i);
        }
    }
}

QByteArray XlsxSheetTables::sheetPartWithout(const QByteArray &part) const
{
    return withoutListItems(part, rootPrefix(part, "worksheet") + "tableParts", m_removedIds);
}
