#include "io/spreadsheet/xlsxsheettables.h"

#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxsheetreader.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QRegularExpression>

using namespace XlsxXmlPieces;

namespace {

bool parseRange(const QByteArray &text, SpreadsheetRange *range)
{
    const QList<QByteArray> ends = text.split(':');
    if (ends.size() != 2)
        return false;
    return XlsxSheetReader::parseCellReference(ends.at(0).constData(), ends.at(0).size(), &range->firstRow,
                                               &range->firstColumn)
           && XlsxSheetReader::parseCellReference(ends.at(1).constData(), ends.at(1).size(), &range->lastRow,
                                                  &range->lastColumn);
}

QByteArray rangeText(const SpreadsheetRange &range)
{
    return (spreadsheetCellName(range.firstRow, range.firstColumn) + QLatin1Char(':')
            + spreadsheetCellName(range.lastRow, range.lastColumn))
        .toLatin1();
}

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
        if (name.trimmed().isEmpty() || seen.contains(name.toLower()))
            return {};
        seen.insert(name.toLower());
        names.append(name);
    }
    return names;
}

// The table part with its range, filter range and column names set.
QByteArray followed(QByteArray xml, const QByteArray &prefix, const SpreadsheetRange &range, const QStringList &names)
{
    const QByteArray ref = rangeText(range);
    const Element root = find(xml, prefix + "table");
    const Element columns = find(xml, prefix + "tableColumns");
    const QVector<Element> items = children(xml, columns);
    int nextId = 1;
    for (const Element &item : items)
        nextId = qMax(nextId, attribute(xml, item, "id").toInt() + 1);
    QByteArray list;
    for (int i = 0; i < names.size(); ++i) {
        if (i < items.size()) {
            const Element &item = items.at(i);
            list += startTagWith(xml, item, "name", escaped(names.at(i))) + xml.mid(item.contentStart, item.end - item.contentStart);
        } else {
            list += '<' + prefix + "tableColumn id=\"" + QByteArray::number(nextId++) + "\" name=\""
                    + escaped(names.at(i)) + "\"/>";
        }
    }
    QByteArray start = startTagWith(xml, columns, "count", QByteArray::number(names.size()));
    if (start.endsWith("/>"))
        start = start.left(start.size() - 2) + '>';
    xml.replace(columns.start, columns.end - columns.start, start + list + "</" + prefix + "tableColumns>");
    // A sort of the old rows means nothing for the new ones.
    const Element sort = find(xml, prefix + "sortState", root.contentStart);
    if (sort.isValid())
        xml.remove(sort.start, sort.end - sort.start);
    const Element filter = find(xml, prefix + "autoFilter", root.contentStart);
    if (filter.isValid())
        xml.replace(filter.start, filter.contentStart - filter.start, startTagWith(xml, filter, "ref", ref));
    const Element table = find(xml, prefix + "table");
    xml.replace(table.start, table.contentStart - table.start, startTagWith(xml, table, "ref", ref));
    return xml;
}

} // namespace

void XlsxSheetTables::fit(const SpreadsheetSheet &sheet, const QHash<QString, XlsxArchive::Relationship> &relationships,
                          const std::function<QByteArray(const QString &)> &readPart)
{
    for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it) {
        if (it->type != QLatin1String("table") || it->external)
            continue;
        const QByteArray xml = readPart(it->target);
        const QByteArray prefix = rootPrefix(xml, "table");
        const Element root = find(xml, prefix + "table");
        SpreadsheetRange range;
        const bool known = root.isValid() && find(xml, prefix + "tableColumns").isValid()
                           && parseRange(attribute(xml, root, "ref"), &range);
        const bool header = attribute(xml, root, "headerRowCount") != "0";
        const bool totals = attribute(xml, root, "totalsRowCount").toInt() > 0;
        QString name = unescaped(attribute(xml, root, "displayName"));
        if (name.isEmpty())
            name = unescaped(attribute(xml, root, "name"));

        // Written data that starts at the table's top-left cell gives its range.
        SpreadsheetRange fitted = range;
        if (known && range.firstRow == 0 && range.firstColumn == 0 && sheet.lastRow() > 0 && !totals) {
            int last = 0;
            while (sheet.cellKind(0, last + 1) == SpreadsheetCellKind::Text)
                ++last;
            fitted.lastColumn = last;
            fitted.lastRow = qMax(sheet.lastRow() - 1, 1);
        }
        const QStringList names =
            known && header ? headerNames(sheet, fitted.firstRow, fitted.firstColumn, fitted.lastColumn) : QStringList();
        if (!names.isEmpty()) {
            const QByteArray part = followed(xml, prefix, fitted, names);
            if (part != xml)
                replaced.insert(it->target.toLower(), part);
            continue;
        }
        dropped.insert(it->target.toLower());
        removedIds.insert(it.key());
        warnings.append(QStringLiteral("The table '%1' on sheet '%2' was removed: its header row does not hold the "
                                       "names of its columns after the write.")
                            .arg(name, sheet.name()));
    }
}

QByteArray XlsxSheetTables::sheetPartWithout(const QByteArray &part) const
{
    if (removedIds.isEmpty())
        return part;
    static const QRegularExpression idPattern(QStringLiteral("\\s[\\w.-]+:id\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QByteArray prefix = rootPrefix(part, "worksheet");
    QByteArray result = part;
    const Element list = find(result, prefix + "tableParts");
    if (!list.isValid())
        return part;
    const QVector<Element> items = children(result, list);
    int kept = items.size();
    for (int i = items.size() - 1; i >= 0; --i) {
        const Element &item = items.at(i);
        const QRegularExpressionMatch match =
            idPattern.match(QString::fromUtf8(result.mid(item.start, item.contentStart - item.start)));
        const QString id = match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2);
        if (removedIds.contains(unescaped(id.toUtf8()))) {
            result.remove(item.start, item.end - item.start);
            --kept;
        }
    }
    const Element changed = find(result, prefix + "tableParts");
    if (kept == 0)
        result.remove(changed.start, changed.end - changed.start);
    else
        result.replace(changed.start, changed.contentStart - changed.start,
                       startTagWith(result, changed, "count", QByteArray::number(kept)));
    return result;
}
