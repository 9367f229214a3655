/*
 * Finds formulas that still use a table's lost column names and appends one warning for each table
 * that has such a formula. The cells of the sheets are scanned first, then the workbook's defined
 * names, and both go through one check, which pulls the column names out of the references to a
 * table and compares them with the lost ones. The check counts the tables still without a finding,
 * and no more cells are read once that count is zero. A table is thus reported with the first
 * formula met, a cell before a defined name.
 */
#include "io/spreadsheet/xlsxstructuredreferences.h"

#include "io/spreadsheet/xlsxpackageedits.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QIODevice>
#include <QRegularExpression>

using namespace XlsxXmlPieces;

namespace XlsxStructuredReferences {

namespace {

// 1 MiB, the most that one read adds to the text waiting in visitFormulas.
constexpr int ChunkBytes = 1 << 20;

bool isNameCharacter(QChar c)
{
    // These characters continue a name, so columnsNamed does not find a table Sales inside
    // "OldSales[Units]".
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\');
}

// One bracketed column name, its escapes ("'[", "'#") undone; empty for a
// special item ("#Data"). Only an unescaped "#" or "@" is special: "'#Qty"
// names the column #Qty.
QString itemName(const QString &item)
{
    int start = 0;
    while (start < item.size() && item.at(start).isSpace())
        ++start;
    // An "@" before the name picks the current row and is not part of the name: "@ Units" gives
    // "Units".
    if (start < item.size() && item.at(start) == QLatin1Char('@')) {
        ++start;
        while (start < item.size() && item.at(start).isSpace())
            ++start;
    }
    if (start < item.size() && item.at(start) == QLatin1Char('#'))
        return QString();
    QString name;
    for (int i = start; i < item.size(); ++i) {
        // The apostrophe is dropped and the character after it kept, whatever it is. One at the
        // very end has nothing to escape and stays.
        if (item.at(i) == QLatin1Char('\'') && i + 1 < item.size())
            ++i;
        name += item.at(i);
    }
    return name.trimmed();
}

// The first formula of the text naming one of the lost columns, or empty.
QString firstLosing(const QString &formula, const RenamedTable &table)
{
    for (const QString &column : columnsNamed(formula, table.name)) {
        if (table.lostNames.contains(column, Qt::CaseInsensitive))
            return formula;
    }
    return QString();
}

// One past the end tag of the last whole row; -1 for none.
int lastRowEnd(const QByteArray &xml)
{
    // Steps back over an unprefixed start tag without attributes, where "row>" follows neither a
    // slash nor a colon. The 4 is the length of "row>".
    for (int at = xml.lastIndexOf("row>"); at > 0; at = xml.lastIndexOf("row>", at - 1)) {
        if (xml.at(at - 1) == '/' || xml.at(at - 1) == ':')
            return at + 4;
    }
    return -1;
}

struct Finding
{
    QString formula;
    QString place;
};

// The cells of a worksheet part: the formula of each, with its cell, read
// a row at a time so that a large part is never held whole.
template <typename Visit>
void visitFormulas(QIODevice &device, Visit visit)
{
    // Group 1 is the cell's reference, group 2 its formula. The text between them may not cross
    // the end of the cell or the start of another, so a cell without a formula cannot take that of
    // the next one.
    static const QRegularExpression cell(QStringLiteral(
        "<(?:[\\w.-]+:)?c\\s[^>]*?\\br\\s*=\\s*[\"']([A-Za-z]+[0-9]+)[\"'][^>]*>"
        "(?:(?!</(?:[\\w.-]+:)?c>|<(?:[\\w.-]+:)?c\\s).)*?"
        "<(?:[\\w.-]+:)?f(?:\\s[^>]*)?>([^<]*)</(?:[\\w.-]+:)?f>"),
        QRegularExpression::DotMatchesEverythingOption);
    QByteArray pending;
    bool more = true;
    while (more) {
        const QByteArray chunk = device.read(ChunkBytes);
        // An empty read marks the end. What still waits is then taken whole, with whatever follows
        // the last row.
        more = !chunk.isEmpty();
        pending += chunk;
        // Whole rows only, but for the last.
        int end = more ? lastRowEnd(pending) : pending.size();
        if (end < 0)
            continue;
        // The cut falls right after a tag, so a character of several UTF-8 bytes that a chunk
        // splits is whole again before it is decoded.
        const QString text = QString::fromUtf8(pending.left(end));
        for (auto it = cell.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (!visit(unescapedContent(match.captured(2).toUtf8()), match.captured(1)))
                return;
        }
        pending.remove(0, end);
    }
}

} // namespace

QStringList columnsNamed(const QString &formula, const QString &table)
{
    QStringList names;
    for (int at = formula.indexOf(table + QLatin1Char('['), 0, Qt::CaseInsensitive); at >= 0;
         at = formula.indexOf(table + QLatin1Char('['), at + 1, Qt::CaseInsensitive)) {
        // A name that goes on, or one of another workbook ("[1]!Sales").
        if (at > 0 && (isNameCharacter(formula.at(at - 1)) || formula.at(at - 1) == QLatin1Char('!')))
            continue;
        // The bracketed specifier, nested brackets and escapes included.
        int depth = 0;
        // Start of the innermost open item, -1 outside one. In "Sales[[#This
        // Row],[Units]:[Price]]" the inner bracket overwrites the start set by the outer one,
        // "#This Row" yields no name, Units and Price are added, and the last bracket finds -1 and
        // only closes the reference.
        int itemStart = -1;
        for (int i = at + table.size(); i < formula.size(); ++i) {
            const QChar c = formula.at(i);
            // An escaped bracket must not change the depth, so the character after an apostrophe
            // is passed over here and left for itemName to undo.
            if (c == QLatin1Char('\'')) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('[')) {
                ++depth;
                itemStart = i + 1;
            } else if (c == QLatin1Char(']')) {
                if (itemStart >= 0) {
                    const QString name = itemName(formula.mid(itemStart, i - itemStart));
                    if (!name.isEmpty())
                        names.append(name);
                }
                itemStart = -1;
                if (--depth == 0)
                    break;
            }
        }
    }
    return names;
}

void warnOfLostColumns(const QVector<RenamedTable> &tables, const QVector<Sheet> &sheets,
                       const QString &workbookPartName, XlsxPackageEdits &edits)
{
    // Tables that lost nothing are dropped, and with none left no sheet is opened.
    QVector<RenamedTable> left;
    for (const RenamedTable &table : tables) {
        if (!table.lostNames.isEmpty())
            left.append(table);
    }
    if (left.isEmpty())
        return;
    QVector<Finding> found(left.size());
    int open = left.size();
    auto check = [&](const QString &formula, const QString &place) {
        for (int i = 0; i < left.size(); ++i) {
            // The first finding stays. An empty formula can mark a missing one, because a losing
            // formula holds at least the table's name and a bracket.
            if (!found.at(i).formula.isEmpty())
                continue;
            const QString losing = firstLosing(formula, left.at(i));
            if (!losing.isEmpty()) {
                found[i] = {losing, place};
                --open;
            }
        }
        return open > 0;
    };
    for (const Sheet &sheet : sheets) {
        const std::unique_ptr<QIODevice> device = edits.openOriginal(sheet.partName);
        if (device && open > 0)
            visitFormulas(*device, [&](const QString &formula, const QString &cell) {
                return check(formula, QStringLiteral("cell %1 of sheet '%2'").arg(cell, sheet.name));
            });
    }
    const QByteArray workbook = edits.part(workbookPartName);
    for (const Element &name : findAll(workbook, "definedName")) {
        if (open == 0)
            break;
        const QString text = unescapedContent(workbook.mid(name.contentStart, name.contentEnd - name.contentStart));
        check(text, QStringLiteral("the name '%1'").arg(unescaped(attribute(workbook, name, "name"))));
    }
    for (int i = 0; i < left.size(); ++i) {
        if (found.at(i).formula.isEmpty())
            continue;
        // One call fills all four places, so a percent sign inside the formula is not taken for a
        // place marker.
        edits.warnings.append(QStringLiteral("The table '%1' on sheet '%2' took its column names from the written "
                                             "header: formulas that name its old columns no longer find them, "
                                             "first =%3 in %4.")
                                  .arg(left.at(i).name, left.at(i).sheetName, found.at(i).formula,
                                       found.at(i).place));
    }
}

} // namespace XlsxStructuredReferences
