/*
 * Writes a worksheet part from a sheet's cells into the frame of the old part, or of an empty one.
 * readWithoutCells() reduces an old part to that frame, whose sheetData element marks where the
 * rows go. write() puts out the head, the rows in chunks, and the tail with merged ranges and
 * links. If cells are kept, their rows are first copied from the package and only later ones are
 * made anew. keepCellsOf() has to come before relationships(), as it clears the link ids, and
 * leaveOutMergesOver() before write(), which reads its choice.
 */
#include "io/spreadsheet/xlsxsheetpart.h"

#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxcellpatches.h"
#include "io/spreadsheet/xlsxsharedstrings.h"
#include "io/spreadsheet/xlsxstylesupdate.h"
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <cmath>

using namespace XlsxXmlPieces;

namespace {

// The width of a worksheet in this format, columns A to XFD; cells and column settings beyond it
// are not written.
constexpr int MaximumColumns = 16384;
// The size of one read, and the fill at which write() empties its buffer.
constexpr int ChunkBytes = 1 << 20;

// The frame for a sheet without an old part. It needs the sheetData element, without which the
// constructor finds the part not valid.
const char EmptyPart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

const char RelationshipsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char HyperlinkType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// What comes after merged ranges and after links in a worksheet part.
const char *const AfterMerges[] = {"phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks",
                                   "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                   "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
                                   "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture",
                                   "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};
// The tail of the list above. The names between merged ranges and links are missing here, because
// links placed before one of them would break the element order of the format.
const char *const AfterLinks[] = {"printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                  "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
                                  "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture",
                                  "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

QByteArray reference(int row, int column)
{
    return spreadsheetCellName(row, column).toLatin1();
}

QByteArray rangeText(const SpreadsheetRange &range)
{
    return spreadsheetRangeName(range).toLatin1();
}

// The control characters are turned into "_xHHHH_" first, then the characters XML reserves are
// escaped.
QByteArray text(const QString &value)
{
    return escaped(XlsxSharedStrings::escape(value));
}

// For widths and heights; cell values go through exactNumber(), as 15 digits do not bring back
// every double.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 15);
}

// Files store widths with the cell margins (5 pixels of a 7-pixel digit),
// in 1/256ths of a digit, as Excel does.
double storedWidth(double characters)
{
    if (characters <= 0.0)
        return 0.0;
    // A width of 10 gives 70 + 5 = 75 pixels and is stored as 2742 / 256 = 10.7109375. Below one
    // character the margins grow in step: 0.5 gives 6 pixels. Both branches meet at 12 pixels for
    // a width of 1.
    const double pixels =
        characters < 1.0 ? std::floor(characters * 12.0 + 0.5) : std::floor(characters * 7.0 + 0.5) + 5.0;
    return std::floor(pixels / 7.0 * 256.0) / 256.0;
}

QByteArray outline(int level, bool collapsed)
{
    QByteArray text;
    if (level > 0)
        text += " outlineLevel=\"" + QByteArray::number(level) + '"';
    if (collapsed)
        text += " collapsed=\"1\"";
    return text;
}

template <size_t N>
int placeBefore(const QByteArray &xml, const QByteArray &prefix, const char *const (&names)[N], int from, int fallback)
{
    // The smallest offset counts, not the first name that matches: with pageMargins at 40 and
    // drawing at 90 the result is 40, whatever their order in the list. The fallback is for a part
    // that holds none of the names.
    int best = -1;
    for (const char *name : names) {
        const Element element = find(xml, prefix + name, from);
        if (element.isValid() && (best < 0 || element.start < best))
            best = element.start;
    }
    return best >= 0 ? best : fallback;
}

} // namespace

// Reads in chunks and drops the cells as they pass, so a large sheet is not held whole. A part
// without a sheetData element, or with an empty one, comes back unchanged; one whose cells are not
// closed gives an empty array.
QByteArray XlsxSheetPart::readWithoutCells(QIODevice &device)
{
    static const QRegularExpression start(QStringLiteral("<([A-Za-z_][\\w.-]*:)?sheetData[\\s/>]"));
    QByteArray head;
    int searched = 0;
    // Up to the start tag of the cells, whole.
    while (true) {
        const QByteArray chunk = device.read(ChunkBytes);
        if (chunk.isEmpty())
            return head; // no cells: the part as it is
        head += chunk;
        // The last 256 bytes already searched are looked at again, since the start tag may be
        // split between two chunks.
        const int from = qMax(0, searched - 256);
        // Latin-1 makes one character of each byte, so the position of the match is also a byte
        // offset into head.
        const QRegularExpressionMatch match = start.match(QString::fromLatin1(head.mid(from)));
        searched = head.size();
        if (!match.hasMatch())
            continue;
        const int at = from + match.capturedStart();
        int tagEnd = head.indexOf('>', at);
        // The pattern ends one character after the element's name, so the rest of the tag may
        // still be unread.
        while (tagEnd < 0) {
            const QByteArray more = device.read(ChunkBytes);
            if (more.isEmpty())
                return head;
            head += more;
            tagEnd = head.indexOf('>', at);
        }
        const QByteArray prefix = match.captured(1).toLatin1();
        if (head.at(tagEnd - 1) == '/')
            return head + device.readAll();
        // The cells are skipped up to their end tag; what follows is kept.
        QByteArray rest = head.mid(tagEnd + 1);
        // An empty element of the same prefix takes the place of the cells; the constructor looks
        // for it to know where the rows belong.
        head.truncate(at);
        head += '<' + prefix + "sheetData/>";
        const QByteArray close = "</" + prefix + "sheetData>";
        while (true) {
            const int found = rest.indexOf(close);
            if (found >= 0)
                return head + rest.mid(found + close.size()) + device.readAll();
            // Enough is kept to find an end tag split between two chunks: 11 bytes for the 12 of
            // an end tag without prefix. The rest of the cells is let go.
            rest = rest.right(close.size() - 1);
            const QByteArray more = device.read(ChunkBytes);
            if (more.isEmpty())
                return QByteArray();
            rest += more;
        }
    }
}

XlsxSheetPart::XlsxSheetPart(const SpreadsheetSheet &sheet, XlsxStylesUpdate &styles, const QByteArray &oldPart)
    : m_sheet(sheet), m_styles(styles), m_part(oldPart.isEmpty() ? QByteArray(EmptyPart) : oldPart)
{
    // All elements are looked up and written with the prefix of the root. A root closed in itself
    // is refused, because the tail needs its end tag; write() then fails.
    m_prefix = rootPrefix(m_part, "worksheet");
    const Element root = find(m_part, m_prefix + "worksheet");
    const Element data = find(m_part, m_prefix + "sheetData");
    m_valid = root.isValid() && !root.selfClosing && data.isValid();
}

void XlsxSheetPart::keepCellsOf(const QString &packagePath, const QString &partName)
{
    m_keptPackage = packagePath;
    m_keptPart = partName;
    // Which links get an id depends on whether the cells are kept, so ids made earlier no longer
    // apply.
    m_linkIds.clear();
}

// Gives the relationships part that fits the sheet's links, and fills m_linkIds with one entry per
// link in the same order. The entry is empty for a kept link, which has its id in the old part,
// and for a target starting with "#", which leads into the workbook and needs no relationship. An
// empty result means that no relationships are needed.
QByteArray XlsxSheetPart::relationships(const QByteArray &oldPart)
{
    m_linkIds.clear();
    QByteArray part = oldPart;
    QSet<QByteArray> ids;
    const int firstLink = keepsCells() ? m_sheet.keptHyperlinks() : 0;
    if (!part.isEmpty()) {
        const QByteArray prefix = rootPrefix(part, "Relationships");
        const Element root = find(part, prefix + "Relationships");
        const QVector<Element> items = children(part, root);
        // The old links go (unless kept), from the end so the earlier offsets hold.
        for (int i = items.size() - 1; i >= 0; --i) {
            if (!keepsCells() && attribute(part, items.at(i), "Type") == HyperlinkType)
                part.remove(items.at(i).start, items.at(i).end - items.at(i).start);
            else
                ids.insert(attribute(part, items.at(i), "Id"));
        }
    }
    QByteArray added;
    int next = 1;
    for (int i = 0; i < m_sheet.hyperlinkCount(); ++i) {
        const QString target = m_sheet.hyperlink(i).target;
        if (i < firstLink || target.startsWith(QLatin1Char('#'))) {
            m_linkIds.append(QByteArray());
            continue;
        }
        // next runs on from link to link, so new ids differ among themselves; the loop also passes
        // over those the old part still uses. With rIdLink1 taken, the first new link gets
        // rIdLink2.
        QByteArray id;
        do
            id = "rIdLink" + QByteArray::number(next++);
        while (ids.contains(id));
        m_linkIds.append(id);
        added += "<Relationship Id=\"" + id + "\" Type=\"" + HyperlinkType + "\" Target=\"" + escaped(target)
                 + "\" TargetMode=\"External\"/>";
    }
    // With kept cells and no new link the old bytes stand. Otherwise the work goes on even without
    // additions, as old links may have been removed.
    if (added.isEmpty() && keepsCells())
        return oldPart;
    if (part.isEmpty()) {
        if (added.isEmpty())
            return QByteArray();
        part = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "</Relationships>";
    }
    const QByteArray prefix = rootPrefix(part, "Relationships");
    // The new elements were made without a prefix; in a part that uses one they must carry it to
    // belong to the same namespace.
    if (!prefix.isEmpty())
        added.replace("<Relationship ", '<' + prefix + "Relationship ");
    // Sought again, since the removals above have moved the end of the root.
    const Element root = find(part, prefix + "Relationships");
    if (!root.isValid())
        return oldPart;
    // The closing "/>" is two bytes long; it gives way to an open tag, the new elements and an end
    // tag.
    if (root.selfClosing)
        part.replace(root.end - 2, 2, '>' + added + "</" + prefix + "Relationships>");
    else
        part.insert(root.contentEnd, added);
    return part;
}

QByteArray XlsxSheetPart::columns() const
{
    QByteArray text;
    for (const SpreadsheetColumnRange &range : m_sheet.columnRanges()) {
        const int first = range.first;
        const int last = range.last;
        const SpreadsheetColumn &settings = range.settings;
        // Ending here instead of skipping relies on the ranges coming in ascending order. A range
        // that only ends beyond the limit is cut to it below.
        if (first >= MaximumColumns)
            break;
        // Columns count from 0 in the sheet and from 1 in the file: 0 to 2 becomes min 1 and max
        // 3. A negative width means none was set, and the sheet's default takes its place.
        text += '<' + m_prefix + "col min=\"" + QByteArray::number(first + 1) + "\" max=\""
                + QByteArray::number(qMin(last, MaximumColumns - 1) + 1) + "\" width=\""
                + number(storedWidth(settings.width >= 0.0 ? settings.width : m_sheet.defaultColumnWidth())) + '"';
        if (settings.width >= 0.0 && settings.customWidth)
            text += " customWidth=\"1\"";
        if (settings.format > 0)
            text += " style=\"" + QByteArray::number(m_styles.styleOf(settings.format)) + '"';
        if (settings.hidden)
            text += " hidden=\"1\"";
        text += outline(settings.outlineLevel, settings.collapsed) + "/>";
    }
    return text.isEmpty() ? text : '<' + m_prefix + "cols>" + text + "</" + m_prefix + "cols>";
}

QByteArray XlsxSheetPart::cells(int r) const
{
    const SpreadsheetRow &row = m_sheet.rows()[size_t(r)];
    // An empty row can be left out because the others carry their own number.
    if (row.cells.empty() && !row.hasSettings())
        return QByteArray();
    const QByteArray p = m_prefix;
    QByteArray out = '<' + p + "row r=\"" + QByteArray::number(r + 1) + '"';
    if (row.height >= 0.0)
        out += " ht=\"" + number(row.height) + "\" customHeight=\"1\"";
    if (row.hidden)
        out += " hidden=\"1\"";
    // Format 0 is written for a row, as here a negative format stands for none.
    if (row.format >= 0)
        out += " s=\"" + QByteArray::number(m_styles.styleOf(row.format)) + "\" customFormat=\"1\"";
    out += outline(row.outlineLevel, row.collapsed) + '>';
    for (const SpreadsheetCell &cell : row.cells) {
        if (cell.column >= MaximumColumns)
            continue;
        const auto kind = SpreadsheetCellKind(cell.kind);
        out += '<' + p + "c r=\"" + reference(r, cell.column) + '"';
        const int style = m_styles.styleOf(cell.format);
        if (style != 0)
            out += " s=\"" + QByteArray::number(style) + '"';
        QByteArray type;
        QByteArray value;
        QByteArray inner;
        switch (kind) {
        case SpreadsheetCellKind::Text:
            // A formula's text result is a plain value of type "str". Other text is put into the
            // cell itself, so the shared strings need not be touched.
            if (cell.formula) {
                type = "str";
                value = text(cell.text);
            } else {
                type = "inlineStr";
                inner = '<' + p + "is><" + p + "t xml:space=\"preserve\">" + text(cell.text) + "</" + p + "t></" + p
                        + "is>";
            }
            break;
        case SpreadsheetCellKind::Number:
        case SpreadsheetCellKind::FormulaNumber:
            // A date before the calendar stays the ISO date it was read from.
            if (!cell.text.isEmpty()) {
                type = "d";
                value = text(cell.text);
            } else if (std::isfinite(cell.number)) {
                value = XlsxCellPatches::exactNumber(cell.number);
            }
            break;
        case SpreadsheetCellKind::Boolean:
            type = "b";
            value = cell.number != 0.0 ? "1" : "0";
            break;
        case SpreadsheetCellKind::Error:
            type = "e";
            value = escaped(cell.text);
            break;
        default:
            break;
        }
        // A type is written only with something for it to describe: a formula with an empty text
        // gets neither type nor value.
        if (!type.isEmpty() && (!value.isEmpty() || !inner.isEmpty()))
            out += " t=\"" + type + '"';
        out += '>';
        if (cell.formula) {
            QString formula = m_sheet.readFormula(r, cell.column);
            // The file holds formulas without the leading equals sign.
            if (formula.startsWith(QLatin1Char('=')))
                formula.remove(0, 1);
            out += '<' + p + "f>" + text(formula) + "</" + p + "f>";
        }
        // The order is fixed by the format: the formula, then the value, then the inline text.
        if (!value.isEmpty())
            out += '<' + p + "v>" + value + "</" + p + "v>";
        out += inner + "</" + p + "c>";
    }
    return out + "</" + p + "row>";
}

// Notes the merged ranges that meet a table by index, for merges() to skip. With kept cells
// nothing is left out.
QStringList XlsxSheetPart::leaveOutMergesOver(const QVector<XlsxSheetTables::Table> &tables)
{
    QStringList warnings;
    if (keepsCells())
        return warnings;
    for (int i = 0; i < m_sheet.mergeCount(); ++i) {
        for (const XlsxSheetTables::Table &table : tables) {
            if (!m_sheet.merge(i).overlaps(table.range))
                continue;
            m_mergesLeftOut.insert(i);
            warnings.append(QStringLiteral("The merged range %1 was left out: it would lie over the table '%2' on "
                                           "sheet '%3'.")
                                .arg(spreadsheetRangeName(m_sheet.merge(i)), table.name, m_sheet.name()));
            // One table is enough to leave the range out, and it is told once even if it meets
            // several.
            break;
        }
    }
    return warnings;
}

QByteArray XlsxSheetPart::merges() const
{
    // The count written must match the elements that follow. With none left the whole list is
    // omitted, as the format has no empty one.
    const int count = m_sheet.mergeCount() - m_mergesLeftOut.size();
    if (count <= 0)
        return QByteArray();
    QByteArray text = '<' + m_prefix + "mergeCells count=\"" + QByteArray::number(count) + "\">";
    for (int i = 0; i < m_sheet.mergeCount(); ++i) {
        if (!m_mergesLeftOut.contains(i))
            text += '<' + m_prefix + "mergeCell ref=\"" + rangeText(m_sheet.merge(i)) + "\"/>";
    }
    return text + "</" + m_prefix + "mergeCells>";
}

// Gives the link elements without the list around them, because write() may have to add them to a
// list the old part already holds. Links the kept part contains are passed over.
QByteArray XlsxSheetPart::hyperlinks() const
{
    const int first = keepsCells() ? m_sheet.keptHyperlinks() : 0;
    QByteArray text;
    for (int i = first; i < m_sheet.hyperlinkCount(); ++i) {
        const SpreadsheetHyperlink link = m_sheet.hyperlink(i);
        text += '<' + m_prefix + "hyperlink ref=\"" + rangeText(link.range) + '"';
        // Without an id the target is a place in the workbook: "#Sheet2!A1" is written as the
        // location "Sheet2!A1". With one, the namespace is declared on the element itself, so the
        // old root need not bind the prefix r.
        const QByteArray id = m_linkIds.value(i);
        if (id.isEmpty())
            text += " location=\"" + escaped(link.target.mid(1)) + '"';
        else
            text += " xmlns:r=\"" + QByteArray(RelationshipsNamespace) + "\" r:id=\"" + id + '"';
        text += "/>";
    }
    return text;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number of a row's "r" attribute in its start tag; 0 without one.
int rowNumberIn(const char *tag, int size)
{
    for (int i = 1; i + 1 < size; ++i) {
        // The letter counts only after a space and before an equals sign, so the r within another
        // attribute's name is passed over: spans="1:3" r="12" gives 12.
        if (tag[i] != 'r' || !isSpace(tag[i - 1]))
            continue;
        int j = i + 1;
        while (j < size && isSpace(tag[j]))
            ++j;
        if (j >= size || tag[j] != '=')
            continue;
        ++j;
        while (j < size && isSpace(tag[j]))
            ++j;
        if (j >= size || (tag[j] != '"' && tag[j] != '\''))
            return 0;
        qint64 number = 0;
        // Digits are taken only while the number is below 1 << 24, so it ends at 167772159 at most
        // and fits an int.
        for (++j; j < size && tag[j] >= '0' && tag[j] <= '9' && number < (1 << 24); ++j)
            number = number * 10 + (tag[j] - '0');
        return int(number);
    }
    return 0;
}

} // namespace

// Copies the old part's rows, byte for byte, up to the first row element at
// or below the kept rows (such rows hold no cells; their settings are in
// the sheet and written with the new rows).
bool XlsxSheetPart::writeKeptCells(QIODevice &out) const
{
    QuaZip zip(m_keptPackage);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(m_keptPart, QuaZip::csInsensitive))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression start(QStringLiteral("<([A-Za-z_][\\w.-]*:)?sheetData[\\s/>]"));
    QByteArray pending;
    int at = -1;
    QByteArray prefix;
    while (at < 0) {
        const QByteArray chunk = file.read(ChunkBytes);
        if (chunk.isEmpty())
            return false;
        // As in readWithoutCells(), the end of the earlier data is searched again for a tag split
        // between chunks.
        const int from = qMax(0, pending.size() - 256);
        pending += chunk;
        const QRegularExpressionMatch match = start.match(QString::fromLatin1(pending.mid(from)));
        if (match.hasMatch()) {
            at = from + match.capturedStart();
            prefix = match.captured(1).toLatin1();
        }
    }
    int tagEnd = pending.indexOf('>', at);
    while (tagEnd < 0) {
        const QByteArray more = file.read(ChunkBytes);
        if (more.isEmpty())
            return false;
        pending += more;
        tagEnd = pending.indexOf('>', at);
    }
    // An empty element has no rows to copy, which is no failure.
    if (pending.at(tagEnd - 1) == '/')
        return true;
    // The start tag is not copied, and neither is the end tag below: write() puts out both itself,
    // around the kept and the new rows.
    pending.remove(0, tagEnd + 1);

    // This many bytes at the end of the data are held back from writing while the end tag is not
    // in sight, as a tag may be cut off there.
    constexpr int Margin = 4096;
    const QByteArray close = "</" + prefix + "sheetData>";
    const QByteArray rowTag = '<' + prefix + "row";
    // If no loaded row lies beyond the kept ones, the row tags need not be looked at and
    // everything up to the end tag is copied.
    const bool cut = m_sheet.loadedRowsBeyondKept();
    int row = -1;
    while (true) {
        const int closeAt = pending.indexOf(close);
        // done is how far this round may write: up to the end tag, or with 10000 bytes and no end
        // tag up to 5904.
        int done = closeAt >= 0 ? closeAt : qMax(0, pending.size() - Margin);
        // A row tag that starts before done is judged now even if it ends in the bytes held back.
        // The next round then begins inside it and does not count it twice.
        for (int tag = 0; cut && (tag = pending.indexOf(rowTag, tag)) >= 0 && tag < done;) {
            const int end = pending.indexOf('>', tag);
            if (end < 0) {
                // The tag is not complete yet; it stays in pending and is judged once more data
                // has come.
                done = tag;
                break;
            }
            // Rules out elements whose name merely begins with "row".
            const char after = pending.at(tag + rowTag.size());
            if (isSpace(after) || after == '>' || after == '/') {
                const int number = rowNumberIn(pending.constData() + tag, end - tag);
                // A row without a number follows the one before it: after r="5", which is index 4,
                // it is index 5. The first row of all becomes 0.
                row = number > 0 ? number - 1 : row + 1;
                // With 5 rows kept, copying stops right before the row numbered 6, and write()
                // goes on from index 5.
                if (row >= m_sheet.keptRows())
                    return out.write(pending.constData(), tag) == tag;
            }
            tag = end + 1;
        }
        if (out.write(pending.constData(), done) != done)
            return false;
        if (closeAt >= 0 && done == closeAt)
            return true;
        pending.remove(0, done);
        const QByteArray more = file.read(ChunkBytes);
        // The data ended before the end tag of the cells, so the copy is not complete.
        if (more.isEmpty())
            return false;
        pending += more;
    }
}

// Works on the tail first, then the head, and writes only after both are ready. Removals in the
// part lie behind the cells, so the offsets of the sheetData element stay valid for the head.
// False means the part is not valid, the kept rows could not be copied, or the device took less
// than given; some output may have been written by then.
bool XlsxSheetPart::write(QIODevice &out)
{
    if (!m_valid)
        return false;
    // hyperlinks() needs an entry for each link. If relationships() has not run since
    // keepCellsOf(), the ids are made here as for a sheet without old relationships.
    if (m_linkIds.size() != m_sheet.hyperlinkCount())
        relationships(QByteArray());
    const QByteArray p = m_prefix;
    QByteArray part = m_part;
    const Element data = find(part, p + "sheetData");
    const int tailFrom = data.end;
    QByteArray tail;
    const QByteArray links = hyperlinks();
    if (keepsCells()) {
        tail = part.mid(tailFrom);
        // Merged ranges the rows appended were written over go.
        if (m_sheet.mergesRemoved()) {
            const Element oldMerges = find(tail, p + "mergeCells", 0, find(tail, p + "extLst").start);
            if (oldMerges.isValid())
                tail.remove(oldMerges.start, oldMerges.end - oldMerges.start);
            const QByteArray mergeText = merges();
            if (!mergeText.isEmpty())
                tail.insert(placeBefore(tail, p, AfterMerges, 0, tail.lastIndexOf("</" + p + "worksheet")),
                            mergeText);
        }
        // The old links stay; new ones join them.
        const Element old = find(tail, p + "hyperlinks", 0, find(tail, p + "extLst").start);
        // Three cases: without an old list a new one is put in at its place, a list closed in
        // itself is opened, and one with content gets the new links at its end.
        if (!links.isEmpty() && !old.isValid())
            tail.insert(placeBefore(tail, p, AfterLinks, 0, tail.lastIndexOf("</" + p + "worksheet")),
                        '<' + p + "hyperlinks>" + links + "</" + p + "hyperlinks>");
        else if (!links.isEmpty() && old.selfClosing)
            tail.replace(old.end - 2, 2, '>' + links + "</" + p + "hyperlinks>");
        else if (!links.isEmpty())
            tail.insert(old.contentEnd, links);
    } else {
        // The pieces the sheet's cells make go, from the end of the part.
        for (const char *name : {"hyperlinks", "mergeCells"}) {
            // The search stops before the extension list, whose content is not the sheet's own.
            // Its start is found anew in each round, because a removal moves it.
            const int until = find(part, p + "extLst", tailFrom).start;
            const Element old = find(part, p + name, tailFrom, until);
            if (old.isValid())
                part.remove(old.start, old.end - old.start);
        }
        tail = part.mid(tailFrom);
        const int end = tail.lastIndexOf("</" + p + "worksheet");
        if (!links.isEmpty())
            tail.insert(placeBefore(tail, p, AfterLinks, 0, end),
                        '<' + p + "hyperlinks>" + links + "</" + p + "hyperlinks>");
        // The links just inserted are among the names in AfterMerges, so the merged ranges land
        // before them. The end tag is sought again as the links have moved it.
        const QByteArray mergeText = merges();
        if (!mergeText.isEmpty())
            tail.insert(placeBefore(tail, p, AfterMerges, 0, tail.lastIndexOf("</" + p + "worksheet")), mergeText);
    }

    QByteArray head = part.left(data.start);
    if (!keepsCells()) {
        // The old column settings give way to those columns() appends below; with kept cells the
        // old ones stay.
        const Element oldColumns = find(head, p + "cols");
        if (oldColumns.isValid())
            head.remove(oldColumns.start, oldColumns.end - oldColumns.start);
    }
    const Element dimension = find(head, p + "dimension");
    if (dimension.isValid()) {
        SpreadsheetRange used;
        used.firstRow = m_sheet.firstRow();
        used.firstColumn = m_sheet.firstColumn();
        // The last row and column are one past the end, hence the minus one. In a sheet without
        // cells the range must not end before it starts, so it shrinks to a single cell.
        used.lastRow = qMax(m_sheet.lastRow() - 1, used.firstRow);
        used.lastColumn = qMin(qMax(m_sheet.lastColumn() - 1, used.firstColumn), MaximumColumns - 1);
        head.replace(dimension.start, dimension.end - dimension.start,
                     '<' + p + "dimension ref=\"" + rangeText(used) + "\"/>");
    }
    if (!keepsCells())
        head += columns();

    QByteArray buffer = head + '<' + p + "sheetData>";
    int first = 0;
    if (keepsCells()) {
        // The head and the start tag have to be out before the kept rows follow them directly on
        // the device.
        if (out.write(buffer) != buffer.size() || !writeKeptCells(out))
            return false;
        buffer.clear();
        first = m_sheet.keptRows();
    }
    const int rows = int(m_sheet.rows().size());
    // The format ends at 1048576 rows (1 << 20); what lies beyond is not written.
    for (int r = first; r < rows && r < (1 << 20); ++r) {
        buffer += cells(r);
        if (buffer.size() >= ChunkBytes) {
            if (out.write(buffer) != buffer.size())
                return false;
            buffer.clear();
        }
    }
    buffer += "</" + p + "sheetData>" + tail;
    return out.write(buffer) == buffer.size();
}
