/*
 * Adds the formats and fonts a workbook has gained since loading to its styles part, leaving
 * untouched sections as they were. The constructor splits the part into sections holding the raw
 * text of each item, whose position is its number in the file. For each format, styleOf returns
 * the number cells should use, looking for an equal one before it appends a new entry and whatever
 * font, fill, border or number format that needs. Items are only ever appended, so part can tell a
 * changed section by its size. Call part last, after the styles have been asked for and keepInUse
 * has run.
 */
#include "io/spreadsheet/xlsxstylesupdate.h"

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/xlsxstylenames.h"

#include <algorithm>

using namespace XlsxXmlPieces;
using namespace XlsxStyleNames;

namespace {

// The order the styles part keeps its sections in.
const char *const SectionOrder[] = {"numFmts", "fonts",  "fills",      "borders", "cellStyleXfs", "cellXfs",
                                    "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

// Fifteen significant digits write 0.1 as "0.1", where 17 would show the binary rounding.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 15);
}

// Writes ARGB in eight digits: opaque red is "FFFF0000". The padding matters when the alpha is
// below 16, since the number then has fewer than eight hex digits.
QByteArray colorText(const QColor &color)
{
    return "rgb=\"" + QByteArray::number(color.rgba(), 16).toUpper().rightJustified(8, '0') + '"';
}

// An unset colour gets a mark of its own, so that it does not compare equal to black.
QString colorKey(const QColor &color)
{
    return color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("-");
}

// Joins what a font shows and leaves out its index, so that equal fonts with different numbers get
// the same key. A bold Arial of size 10 starts "Arial|10|100|", the three digits being bold,
// italic and strikeout.
QString fontKey(const SpreadsheetFont &font)
{
    return QStringLiteral("%1|%2|%3%4%5|%6|%7|%8")
        .arg(font.name())
        .arg(font.size())
        .arg(font.bold())
        .arg(font.italic())
        .arg(font.strikeOut())
        .arg(int(font.underline()))
        .arg(int(font.script()))
        .arg(colorKey(font.color()));
}

// What a format shows, whatever its number in either workbook.
QString formatKey(const SpreadsheetFormat &format)
{
    // The font goes in by its own key and not by its number. Anything a format gains that should
    // tell two formats apart has to be added here, or styleOf will merge them.
    QString key = QStringLiteral("%1|%2|%3|%4|%5%6|%7|%8|%9")
                      .arg(format.numberFormat())
                      .arg(format.numberFormatCode())
                      .arg(format.font() ? fontKey(*format.font()) : QString())
                      .arg(int(format.horizontalAlignment()) * 10 + int(format.verticalAlignment()))
                      .arg(format.wrap())
                      .arg(format.shrinkToFit())
                      .arg(format.indent())
                      .arg(format.rotation())
                      .arg(int(format.diagonal()));
    for (int side = 0; side < 5; ++side) {
        const SpreadsheetFormat::Border border = format.border(SpreadsheetFormat::Side(side));
        key += QStringLiteral("|%1 %2").arg(border.style).arg(colorKey(border.color));
    }
    key += QStringLiteral("|%1 %2 %3|%4%5")
               .arg(format.fillPattern())
               .arg(colorKey(format.patternForeground()), colorKey(format.patternBackground()))
               .arg(format.locked())
               .arg(format.hidden());
    return key;
}

// The prefix p goes straight before each element name, so it has to bring its own colon, or be
// empty for a default namespace.
QByteArray fontItem(const QByteArray &p, const SpreadsheetFont &font)
{
    QByteArray item = '<' + p + "font>";
    if (font.bold())
        item += '<' + p + "b/>";
    if (font.italic())
        item += '<' + p + "i/>";
    if (font.strikeOut())
        item += '<' + p + "strike/>";
    // The remainder keeps the index within the five names of the table.
    if (font.underline() != SpreadsheetFont::Underline::None)
        item += '<' + p + "u val=\"" + UnderlineNames[int(font.underline()) % 5] + "\"/>";
    if (font.script() != SpreadsheetFont::Script::Normal)
        item += '<' + p + "vertAlign val=\""
                + (font.script() == SpreadsheetFont::Script::Superscript ? "superscript" : "subscript") + "\"/>";
    // A font without a size gets 11, the same as when reading.
    item += '<' + p + "sz val=\"" + number(font.size() > 0.0 ? font.size() : 11.0) + "\"/>";
    if (font.color().isValid())
        item += '<' + p + "color " + colorText(font.color()) + "/>";
    if (!font.name().isEmpty())
        item += '<' + p + "name val=\"" + escaped(font.name()) + "\"/>";
    return item + "</" + p + "font>";
}

QByteArray fillItem(const QByteArray &p, const SpreadsheetFormat &format)
{
    // 18 is the last index of PatternNames, so the clamp keeps the lookup inside the table.
    QByteArray item = '<' + p + "fill><" + p + "patternFill patternType=\""
                      + PatternNames[qBound(0, format.fillPattern(), 18)] + "\">";
    if (format.patternForeground().isValid())
        item += '<' + p + "fgColor " + colorText(format.patternForeground()) + "/>";
    if (format.patternBackground().isValid())
        item += '<' + p + "bgColor " + colorText(format.patternBackground()) + "/>";
    return item + "</" + p + "patternFill></" + p + "fill>";
}

// Looks at the line styles alone: a colour or a diagonal direction without a style draws nothing
// and needs no border entry.
bool hasBorders(const SpreadsheetFormat &format)
{
    for (int side = 0; side < 5; ++side) {
        if (format.border(SpreadsheetFormat::Side(side)).style > 0)
            return true;
    }
    return false;
}

QByteArray borderItem(const QByteArray &p, const SpreadsheetFormat &format)
{
    // The diagonal's directions are attributes of the border as a whole, while its line style and
    // colour are written as the fifth side.
    QByteArray item = '<' + p + "border";
    const int diagonal = int(format.diagonal());
    if (diagonal & int(SpreadsheetFormat::Diagonal::Up))
        item += " diagonalUp=\"1\"";
    if (diagonal & int(SpreadsheetFormat::Diagonal::Down))
        item += " diagonalDown=\"1\"";
    item += '>';
    for (int side = 0; side < 5; ++side) {
        const SpreadsheetFormat::Border border = format.border(SpreadsheetFormat::Side(side));
        const QByteArray name = p + BorderSides[side];
        // A side without a line is still written, as an empty element, so each border lists all
        // five sides in the same order.
        if (border.style <= 0) {
            item += '<' + name + "/>";
            continue;
        }
        item += '<' + name + " style=\"" + BorderStyleNames[qBound(0, border.style, 13)] + "\">";
        if (border.color.isValid())
            item += '<' + p + "color " + colorText(border.color) + "/>";
        item += "</" + name + '>';
    }
    return item + "</" + p + "border>";
}

// A section the part lacks starts with what its first numbers stand for.
QVector<QByteArray> defaultItems(const QByteArray &name, const QByteArray &p)
{
    if (name == "fonts")
        return {'<' + p + "font><" + p + "sz val=\"11\"/><" + p + "name val=\"Calibri\"/></" + p + "font>"};
    // Fills 0 and 1 are reserved by Excel for "none" and "gray125". With both in place, the first
    // fill added gets number 2.
    if (name == "fills")
        return {'<' + p + "fill><" + p + "patternFill patternType=\"none\"/></" + p + "fill>",
                '<' + p + "fill><" + p + "patternFill patternType=\"gray125\"/></" + p + "fill>"};
    if (name == "borders")
        return {'<' + p + "border><" + p + "left/><" + p + "right/><" + p + "top/><" + p + "bottom/><" + p
                + "diagonal/></" + p + "border>"};
    // The zeros point at the first font, fill and border above, and xfId at the first entry of
    // cellStyleXfs.
    if (name == "cellXfs")
        return {'<' + p + "xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
    if (name == "cellStyleXfs")
        return {'<' + p + "xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"};
    if (name == "cellStyles")
        return {'<' + p + "cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"};
    // Sections such as numFmts and dxfs have no defaults, and part leaves them out while they stay
    // empty.
    return {};
}

} // namespace

XlsxStylesUpdate::XlsxStylesUpdate(const SpreadsheetBook &book, int loadedFormats, int loadedFonts,
                                   const QByteArray &part)
    : m_book(book), m_loadedFormats(loadedFormats), m_loadedFonts(loadedFonts), m_part(part)
{
    // A workbook without a styles part starts from an empty style sheet. It is marked as changed
    // at once, so that the default sections are written even if no format is added.
    if (m_part.isEmpty()) {
        m_part = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"></styleSheet>";
        m_changed = true;
    }
    m_prefix = rootPrefix(m_part, "styleSheet");
    const struct
    {
        Section *section;
        const char *name;
    } sections[] = {{&m_numberFormats, "numFmts"}, {&m_fonts, "fonts"},
                    {&m_fills, "fills"},           {&m_borders, "borders"},
                    {&m_styleFormats, "cellStyleXfs"}, {&m_formats, "cellXfs"},
                    {&m_styleNames, "cellStyles"}, {&m_differentialFormats, "dxfs"}};
    for (const auto &entry : sections) {
        entry.section->name = entry.name;
        const Element element = find(m_part, m_prefix + entry.name);
        if (element.isValid()) {
            // Items are kept as raw text, so those already in the file go back byte for byte, with
            // whatever the workbook model does not know about.
            for (const Element &child : children(m_part, element))
                entry.section->items.append(m_part.mid(child.start, child.end - child.start));
            entry.section->original = entry.section->items.size();
        } else {
            entry.section->items = defaultItems(entry.name, m_prefix);
            // No real size can equal -1, so part sees the section as new whenever it has items.
            entry.section->original = -1; // to be inserted
        }
    }
    const Element numberFormats = find(m_part, m_prefix + "numFmts");
    for (const Element &child : children(m_part, numberFormats)) {
        const int id = attribute(m_part, child, "numFmtId").toInt();
        m_codes.insert(id, unescaped(attribute(m_part, child, "formatCode")));
        // Stays above the highest id in use: after 164 and 170 the next one is at least 171.
        m_nextCode = qMax(m_nextCode, id + 1);
    }
    // Runs downwards so that of several equal formats the lowest number is inserted last and
    // stays: if 3 and 7 are alike, the key leads to 3. The fonts below are handled alike.
    for (int i = m_loadedFormats - 1; i >= 0; --i) {
        if (const SpreadsheetFormat *format = book.format(i))
            m_loadedFormatKeys.insert(formatKey(*format), i);
    }
    for (int i = m_loadedFonts - 1; i >= 0; --i) {
        if (const SpreadsheetFont *font = book.font(i))
            m_loadedFontKeys.insert(fontKey(*font), i);
    }
}

// Makes sure that numbers up to these counts have an entry to point to. With 12 cell formats in
// the part and 15 asked for, three general ones are appended; sections already long enough do not
// grow.
void XlsxStylesUpdate::keepInUse(int cellFormats, int differentialFormats)
{
    const QByteArray general = defaultItems("cellXfs", m_prefix).constFirst();
    while (m_formats.items.size() < cellFormats)
        m_formats.items.append(general);
    while (m_differentialFormats.items.size() < differentialFormats)
        m_differentialFormats.items.append('<' + m_prefix + "dxf/>");
    m_changed = true;
}

// Returns the item's position, which is its number in the file. With reuse an item of exactly the
// same text is shared; the same content written differently does not match and is added.
int XlsxStylesUpdate::itemOf(Section &section, const QByteArray &item, bool reuse)
{
    if (reuse) {
        const int found = section.items.indexOf(item);
        if (found >= 0)
            return found;
    }
    section.items.append(item);
    m_changed = true;
    return section.items.size() - 1;
}

// Tries the cheapest answer first: a loaded font keeps its number, a new one equal to a loaded
// font takes that number, and only then is an item looked up by text or added. No font at all
// means font 0.
int XlsxStylesUpdate::fontOf(const SpreadsheetFont *font)
{
    if (!font)
        return 0;
    if (font->index() < m_loadedFonts)
        return font->index();
    const auto loaded = m_loadedFontKeys.constFind(fontKey(*font));
    if (loaded != m_loadedFontKeys.constEnd())
        return loaded.value();
    return itemOf(m_fonts, fontItem(m_prefix, *font), true);
}

int XlsxStylesUpdate::numberFormatOf(const SpreadsheetFormat &format)
{
    // A format without a code of its own is known by its number alone, which needs no entry in the
    // part.
    if (format.numberFormatCode().isEmpty())
        return format.numberFormat();
    for (auto it = m_codes.constBegin(); it != m_codes.constEnd(); ++it) {
        if (it.value() == format.numberFormatCode())
            return it.key();
    }
    const int id = m_nextCode++;
    m_codes.insert(id, format.numberFormatCode());
    // No reuse is needed, as the id is new and the text therefore cannot be there yet.
    itemOf(m_numberFormats,
           '<' + m_prefix + "numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\""
               + escaped(format.numberFormatCode()) + "\"/>",
           false);
    return id;
}

// Gives the number to write for cells of this format. Loaded formats keep theirs, a negative index
// or a format the workbook does not have gives 0, and the rest are worked out once and remembered
// in m_styles.
int XlsxStylesUpdate::styleOf(int formatIndex)
{
    if (formatIndex < m_loadedFormats)
        return qMax(formatIndex, 0);
    const auto known = m_styles.constFind(formatIndex);
    if (known != m_styles.constEnd())
        return known.value();
    const SpreadsheetFormat *format = m_book.format(formatIndex);
    if (!format)
        return 0;
    // A new format that shows the same as a loaded one shares its number, so no entry is added.
    int style = m_loadedFormatKeys.value(formatKey(*format), -1);
    if (style < 0) {
        const int numberFormat = numberFormatOf(*format);
        const int font = fontOf(format->font());
        // Pattern 0 is no fill and maps to fill 0, as a format without lines maps to border 0;
        // neither adds an item.
        const int fill = format->fillPattern() > 0 ? itemOf(m_fills, fillItem(m_prefix, *format), true) : 0;
        const int border = hasBorders(*format) ? itemOf(m_borders, borderItem(m_prefix, *format), true) : 0;
        QByteArray xf = '<' + m_prefix + "xf numFmtId=\"" + QByteArray::number(numberFormat) + "\" fontId=\""
                        + QByteArray::number(font) + "\" fillId=\"" + QByteArray::number(fill) + "\" borderId=\""
                        + QByteArray::number(border) + "\" xfId=\"0\"";
        // The apply flags tell that the entry's own value counts and not that of the cell style it
        // refers to. Number 0 is the default and needs none.
        if (numberFormat != 0)
            xf += " applyNumberFormat=\"1\"";
        if (font != 0)
            xf += " applyFont=\"1\"";
        if (fill != 0)
            xf += " applyFill=\"1\"";
        if (border != 0)
            xf += " applyBorder=\"1\"";
        // Alignment and protection are gathered before the start tag is closed, because their
        // apply flags are attributes of that tag while the settings go into child elements. Only
        // values other than the default are written.
        QByteArray alignment;
        if (format->horizontalAlignment() != SpreadsheetFormat::HorizontalAlignment::General)
            alignment += QByteArray(" horizontal=\"") + HorizontalNames[int(format->horizontalAlignment()) % 8] + '"';
        if (format->verticalAlignment() != SpreadsheetFormat::VerticalAlignment::Bottom)
            alignment += QByteArray(" vertical=\"") + VerticalNames[int(format->verticalAlignment()) % 5] + '"';
        if (format->rotation() != 0)
            alignment += " textRotation=\"" + QByteArray::number(format->rotation()) + '"';
        if (format->wrap())
            alignment += " wrapText=\"1\"";
        if (format->indent() > 0)
            alignment += " indent=\"" + QByteArray::number(format->indent()) + '"';
        if (format->shrinkToFit())
            alignment += " shrinkToFit=\"1\"";
        QByteArray protection;
        // Locked is the default, so only its absence is written; hidden is the other way round.
        if (!format->locked())
            protection += " locked=\"0\"";
        if (format->hidden())
            protection += " hidden=\"1\"";
        if (!alignment.isEmpty())
            xf += " applyAlignment=\"1\"";
        if (!protection.isEmpty())
            xf += " applyProtection=\"1\"";
        if (alignment.isEmpty() && protection.isEmpty()) {
            xf += "/>";
        } else {
            xf += '>';
            if (!alignment.isEmpty())
                xf += '<' + m_prefix + "alignment" + alignment + "/>";
            if (!protection.isEmpty())
                xf += '<' + m_prefix + "protection" + protection + "/>";
            xf += "</" + m_prefix + "xf>";
        }
        // Two new formats that come out as the same text share one number here, even if their keys
        // differ.
        style = itemOf(m_formats, xf, true);
    }
    m_styles.insert(formatIndex, style);
    return style;
}

// The count is taken from the items as they are now, so it stays right after additions.
QByteArray XlsxStylesUpdate::sectionText(const Section &section) const
{
    QByteArray text = '<' + m_prefix + section.name + " count=\"" + QByteArray::number(section.items.size()) + "\">";
    for (const QByteArray &item : section.items)
        text += item;
    return text + "</" + m_prefix + section.name + '>';
}

QByteArray XlsxStylesUpdate::part() const
{
    // With nothing added the part is returned exactly as it came in.
    if (!m_changed)
        return m_part;
    // Each section changed is put back whole; the rest stays as it was.
    struct Edit
    {
        int start;
        int end;
        QByteArray text;
        // The order in which the sections are listed, which decides between edits at the same
        // offset.
        int order;
    };
    QVector<Edit> edits;
    const Element root = find(m_part, m_prefix + "styleSheet");
    for (const Section *section : {&m_numberFormats, &m_fonts, &m_fills, &m_borders, &m_styleFormats, &m_formats,
                                   &m_styleNames, &m_differentialFormats}) {
        // Skips sections that gained nothing, and those the part lacks that have nothing to hold.
        if (section->items.size() == section->original || (section->original < 0 && section->items.isEmpty()))
            continue;
        const Element element = find(m_part, m_prefix + section->name);
        if (element.isValid()) {
            edits.append({element.start, element.end, sectionText(*section), edits.size()});
            continue;
        }
        // Before the first section that follows it, or at the end.
        int at = root.contentEnd;
        bool after = false;
        for (const char *name : SectionOrder) {
            if (after) {
                const Element next = find(m_part, m_prefix + name);
                if (next.isValid()) {
                    at = next.start;
                    break;
                }
            }
            // Set after the test above, so that the search begins with the section following this
            // one in SectionOrder.
            after = after || section->name == name;
        }
        // A root closed within its own tag has no inside to insert into, and the empty result
        // stands for that.
        if (root.selfClosing)
            return QByteArray();
        edits.append({at, at, sectionText(*section), edits.size()});
    }
    // From the end, so that the places still to change keep their offsets;
    // of two sections put at one place the later one goes in first.
    std::sort(edits.begin(), edits.end(),
              [](const Edit &a, const Edit &b) { return a.start != b.start ? a.start > b.start : a.order > b.order; });
    QByteArray result = m_part;
    for (const Edit &edit : qAsConst(edits))
        result.replace(edit.start, edit.end - edit.start, edit.text);
    return result;
}
