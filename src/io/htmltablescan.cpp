#include "io/htmltablescan.h"

#include "io/appendscan.h"

#include <algorithm>
#include <climits>

namespace {

// Past this many columns a table is taken as this wide.
constexpr int maxColumns = 1 << 20;
// Cells spanning rows are followed this far to the right.
constexpr int maxSpannedColumns = 1 << 16;
// Tables nested deeper than this are only counted, so that a page of tables
// in tables costs no memory for each.
constexpr int maxNestedTables = 1000;

bool is(const QString &name, const char *tag)
{
    return name == QLatin1String(tag);
}

bool isCell(const QString &name)
{
    return is(name, "td") || is(name, "th");
}

// Tags that open a part of a table, which close a cell or a caption.
bool isTablePart(const QString &name)
{
    static const char *const parts[] = {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"};
    return std::any_of(std::begin(parts), std::end(parts), [&](const char *part) { return is(name, part); });
}

bool isRowGroup(const QString &name)
{
    return is(name, "tbody") || is(name, "thead") || is(name, "tfoot");
}

// Blanks between markup, which no reader shows: HTML's white space, the
// record separators that end the lines of pages written with them, and
// NUL, which readers drop.
bool isBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return isHtmlSpace(c) || c == QChar(0x1E) || c.unicode() == 0;
    });
}

// Start tags that end SVG or MathML content: HTML's own elements.
bool breaksOutOfForeignContent(const HtmlTag &tag)
{
    static const char *const names[] = {
        "b",  "big", "blockquote", "body", "br",      "center", "code", "dd",   "div",    "dl",    "dt",
        "em", "embed", "h1",       "h2",   "h3",      "h4",     "h5",   "h6",   "head",   "hr",    "i",
        "img", "li",  "listing",   "menu", "meta",    "nobr",   "ol",   "p",    "pre",    "ruby",  "s",
        "small", "span", "strong", "strike", "sub",  "sup",    "table", "tt",  "u",      "ul",    "var"};
    if (std::any_of(std::begin(names), std::end(names), [&](const char *name) { return is(tag.name, name); }))
        return true;
    return is(tag.name, "font")
           && (!tag.attribute(QLatin1String("color")).isNull() || !tag.attribute(QLatin1String("face")).isNull()
               || !tag.attribute(QLatin1String("size")).isNull());
}

// HTML's rules for parsing a non-negative integer: blanks, an optional
// '+', digits; -1 when there are none.
int nonNegativeInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && isHtmlSpace(text.at(i)) && text.at(i) != QLatin1Char('\r'))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('+'))
        ++i;
    qint64 value = -1;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = qMin<qint64>(qMax<qint64>(value, 0) * 10 + (text.at(i).unicode() - '0'), INT_MAX);
    return int(value);
}

} // namespace

void HtmlTableScan::finish()
{
    m_tokenizer.finish(*this);
    // A page that ends inside a tag, a comment or a script does not end
    // with its table.
    if (!m_tokenizer.endedInText())
        m_onlyEndFollows = false;
}

qint64 HtmlTableScan::rowsAt() const
{
    if (m_last.bodyEnd >= 0)
        return m_last.bodyEnd;
    return m_last.footStart >= 0 ? m_last.footStart : m_last.end;
}

QString HtmlTableScan::openAtRows() const
{
    if (m_last.bodyEnd >= 0)
        return m_last.openAtBodyEnd;
    return m_last.footStart >= 0 ? m_last.openAtFootStart : m_last.openAtEnd;
}

QString HtmlTableScan::openBeforeToken(const Table &table) const
{
    if (m_partBeforeToken == Part::Cell)
        return QStringLiteral("</") + table.cellName + QStringLiteral("></tr>");
    return m_partBeforeToken == Part::Row ? QStringLiteral("</tr>") : QString();
}

HtmlText HtmlTableScan::startTag(const HtmlTag &tag)
{
    if (!m_foreign.isEmpty()) {
        if (!breaksOutOfForeignContent(tag)) {
            if (!tag.selfClosing)
                m_foreign.append(tag.name);
            return HtmlText::Markup; // SVG's <style> or <script> holds markup
        }
        leaveForeignContent();
    }
    if (m_deepTables > 0) {
        if (is(tag.name, "table"))
            ++m_deepTables;
    } else if (m_tables.isEmpty()) {
        m_onlyEndFollows = false;
        if (is(tag.name, "table"))
            openTable();
    } else {
        tableStartTag(tag);
    }
    if ((is(tag.name, "svg") || is(tag.name, "math")) && !tag.selfClosing) {
        m_foreign.append(tag.name);
        m_tokenizer.setForeignContent(true);
    }
    return htmlTextAfter(tag.name);
}

void HtmlTableScan::endTag(const HtmlTag &tag)
{
    if (!m_foreign.isEmpty()) {
        const int open = m_foreign.lastIndexOf(tag.name);
        if (open >= 0) {
            m_foreign.erase(m_foreign.begin() + open, m_foreign.end());
            if (m_foreign.isEmpty())
                m_tokenizer.setForeignContent(false);
            return;
        }
        // The end tag of an HTML element around it closes it too.
        leaveForeignContent();
    }
    if (m_deepTables > 0) {
        if (is(tag.name, "table"))
            --m_deepTables;
    } else if (!m_tables.isEmpty()) {
        tableEndTag(tag);
    }
    else if (is(tag.name, "br"))
        m_onlyEndFollows = false; // "</br>" is a line break
}

void HtmlTableScan::leaveForeignContent()
{
    m_foreign.clear();
    m_tokenizer.setForeignContent(false);
}

void HtmlTableScan::characters(QStringView text)
{
    if (m_tables.isEmpty()) {
        if (m_onlyEndFollows && !isBlankText(text))
            m_onlyEndFollows = false;
        return;
    }
    addCellText(text);
}

void HtmlTableScan::addCellText(QStringView text)
{
    if (m_deepTables > 0)
        return;
    Table &table = m_tables.last();
    if (table.part != Part::Cell || !table.inHead)
        return;
    // Read as HTML reads it: CR LF and CR as LF, without NUL.
    QString &cell = table.cells.last().text;
    for (const QChar c : text) {
        const bool lineFeedOfCr = c == QLatin1Char('\n') && table.afterCr;
        table.afterCr = c == QLatin1Char('\r');
        if (table.afterCr)
            appendGathered(cell, QLatin1Char('\n'));
        else if (c.unicode() != 0 && !lineFeedOfCr)
            appendGathered(cell, c);
    }
}

// Tokens inside a table, as HTML's tree builder takes them in its modes
// for tables: parts of a table open and close others as their tags imply.
void HtmlTableScan::tableStartTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    Table &table = m_tables.last();
    m_partBeforeToken = table.part;
    if (table.part == Part::Cell || table.part == Part::Caption) {
        if (!isTablePart(name)) {
            // Content of the cell; a table there is one of its own.
            if (is(name, "table"))
                openTable();
            else if (is(name, "br"))
                addCellText(QStringView(u"\n"));
            return;
        }
        if (table.part == Part::Cell)
            closeCell(table);
        else
            table.part = Part::Table;
    }
    if (table.part == Part::ColumnGroup && !is(name, "col"))
        table.part = Part::Table;
    const qint64 at = tag.start;
    if (is(name, "caption") || is(name, "colgroup") || is(name, "col")) {
        clearToTable(table, at);
        table.part = is(name, "caption") ? Part::Caption : Part::ColumnGroup;
    } else if (isRowGroup(name)) {
        clearToTable(table, at);
        openGroup(table, is(name, "thead") ? Group::Head : is(name, "tfoot") ? Group::Foot : Group::Body, at);
    } else if (is(name, "tr") || isCell(name)) {
        if (table.part == Part::Table)
            openGroup(table, Group::Body, at);
        if (table.part == Part::Row && is(name, "tr"))
            closeRow(table);
        if (table.part == Part::Body)
            openRow(table);
        if (isCell(name))
            openCell(table, tag);
    } else if (is(name, "table")) {
        // A table directly in another ends it and follows it.
        closeTable(at);
        if (m_tables.isEmpty())
            m_onlyEndFollows = false;
        openTable();
    }
}

void HtmlTableScan::tableEndTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    Table &table = m_tables.last();
    m_partBeforeToken = table.part;
    const auto groupName = [&table]() {
        return table.group == Group::Head ? "thead" : table.group == Group::Foot ? "tfoot"
                                                    : table.group == Group::Body ? "tbody" : "";
    };
    if (table.part == Part::Cell) {
        if (name == table.cellName) {
            closeCell(table);
            return;
        }
        // The end of a part the cell is in closes it; other ends are the cell's.
        const bool closesCell = is(name, "table") || is(name, "tr") || (isRowGroup(name) && is(name, groupName()));
        if (!closesCell) {
            if (is(name, "br"))
                addCellText(QStringView(u"\n"));
            return;
        }
        closeCell(table);
    }
    if (table.part == Part::Caption) {
        if (is(name, "caption"))
            table.part = Part::Table;
        else if (is(name, "br"))
            addCellText(QStringView(u"\n"));
        if (!is(name, "table"))
            return;
        table.part = Part::Table;
    }
    if (table.part == Part::ColumnGroup) {
        if (is(name, "col"))
            return;
        table.part = Part::Table;
        if (is(name, "colgroup"))
            return;
    }
    if (is(name, "table")) {
        closeTable(tag.start);
    } else if (isRowGroup(name) && is(name, groupName())) {
        if (table.part == Part::Row)
            closeRow(table);
        closeGroup(table, tag.start);
    } else if (is(name, "tr") && table.part == Part::Row) {
        closeRow(table);
    }
}

void HtmlTableScan::openTable()
{
    if (m_tables.size() < maxNestedTables)
        m_tables.append(Table());
    else
        m_deepTables = 1;
}

void HtmlTableScan::closeTable(qint64 at)
{
    Table table = m_tables.takeLast();
    if (table.part == Part::Cell)
        closeCell(table);
    if (table.part == Part::Row)
        closeRow(table);
    clearToTable(table, at);
    table.end = at;
    table.openAtEnd = openBeforeToken(table);
    table.spans.clear();
    // Rows go into the last table that no other holds.
    if (m_tables.isEmpty()) {
        m_last = table;
        m_found = true;
        m_onlyEndFollows = true;
    }
}

void HtmlTableScan::clearToTable(Table &table, qint64 at)
{
    if (table.part == Part::Row)
        closeRow(table);
    if (table.group != Group::None)
        closeGroup(table, at);
    table.part = Part::Table;
}

void HtmlTableScan::openGroup(Table &table, Group group, qint64 at)
{
    table.group = group;
    table.part = Part::Body;
    if (group == Group::Foot && table.footStart < 0) {
        table.footStart = at;
        table.openAtFootStart = openBeforeToken(table);
    }
}

// Cells spanning rows reach no further than their group.
void HtmlTableScan::closeGroup(Table &table, qint64 at)
{
    if (table.group == Group::Body) {
        table.bodyEnd = at;
        table.openAtBodyEnd = openBeforeToken(table);
    }
    table.group = Group::None;
    table.spans.clear();
    table.part = Part::Table;
}

void HtmlTableScan::openRow(Table &table)
{
    table.part = Part::Row;
    table.column = 0;
    ++table.rows;
    table.cells.clear();
    table.rowHeads = true;
}

void HtmlTableScan::closeRow(Table &table)
{
    for (int &span : table.spans) {
        if (span > 0 && span < INT_MAX)
            --span;
    }
    if (table.inHead)
        endHeadRow(table);
    table.part = Part::Body;
}

// A row of header cells names the columns its cells hold text over; the
// first row that holds a data cell ends the head, and names the columns
// when it is the first row. Rows after the first belong to the head only
// inside a <thead>, which marks them as such.
void HtmlTableScan::endHeadRow(Table &table)
{
    const bool first = table.rows == 1;
    if (!table.rowHeads || table.cells.isEmpty() || (!first && table.group != Group::Head)) {
        table.inHead = false;
        if (!first)
            return;
    }
    if (first)
        table.firstRowHeads = table.inHead;
    for (const Cell &cell : qAsConst(table.cells)) {
        const bool names = first || std::any_of(cell.text.cbegin(), cell.text.cend(), [](QChar c) {
                               return !isHtmlSpace(c);
                           });
        if (!names)
            continue;
        const int end = qMin(cell.column + cell.span, maxSpannedColumns);
        while (table.names.size() < end)
            table.names.append(QString());
        for (int column = cell.column; column < end; ++column)
            table.names[column] = cell.text;
    }
    table.cells.clear();
}

// A cell takes the first column no cell above still covers, and as many
// columns as it spans (HTML's rules: a colspan of 1 to 1000, a rowspan of
// up to 65534, 0 to the end of its group).
void HtmlTableScan::openCell(Table &table, const HtmlTag &tag)
{
    while (table.column < table.spans.size() && table.spans.at(table.column) > 0)
        ++table.column;
    int colspan = nonNegativeInteger(tag.attribute(QLatin1String("colspan")));
    colspan = colspan <= 0 ? 1 : qMin(colspan, 1000);
    int rowspan = nonNegativeInteger(tag.attribute(QLatin1String("rowspan")));
    rowspan = rowspan < 0 ? 1 : rowspan == 0 ? INT_MAX : qMin(rowspan, 65534);
    const int start = table.column;
    table.column = qMin(table.column + colspan, maxColumns);
    table.width = qMax(table.width, table.column);
    if (rowspan > 1 && start < maxSpannedColumns) {
        const int end = qMin(table.column, maxSpannedColumns);
        if (table.spans.size() < end)
            table.spans.resize(end);
        std::fill(table.spans.begin() + start, table.spans.begin() + end, rowspan);
    }
    table.part = Part::Cell;
    table.cellName = tag.name;
    table.afterCr = false;
    if (table.inHead) {
        Cell cell;
        cell.column = start;
        cell.span = table.column - start;
        table.cells.append(cell);
        table.rowHeads = table.rowHeads && is(tag.name, "th");
    }
}

void HtmlTableScan::closeCell(Table &table)
{
    table.part = Part::Row;
}
