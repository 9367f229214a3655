#include "io/markdownblocks.h"

#include "io/appendscan.h"
#include "io/markdowncells.h"

#include <QtCore/QRegularExpression>

namespace {

constexpr int codeIndent = 4;
constexpr int tabStop = 4;
// Lines are read whole up to this length, a longer one by its start only:
// what begins a block is at a line's start.
constexpr int lineLimit = 1 << 22;
// Link reference definitions kept for the header's links, in characters.
constexpr int definitionLimit = 1 << 20;

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// What cmark takes for a blank after a list marker or a tag name; a line's end is one.
bool isSpaceCharacter(QChar c)
{
    return isSpaceOrTab(c) || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v')
           || c == QLatin1Char('\f');
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The character at i of a line as cmark reads it: a NUL replaced, a line
// feed past the end.
QChar charAt(QStringView text, int i)
{
    if (i >= text.size())
        return QLatin1Char('\n');
    const QChar c = text.at(i);
    return c.isNull() ? QChar(QChar::ReplacementCharacter) : c;
}

bool onlySpacesOrTabsFrom(QStringView text, int i)
{
    while (i < text.size() && isSpaceOrTab(text.at(i)))
        ++i;
    return i >= text.size();
}

int runOf(QStringView text, QChar c, int from = 0)
{
    int end = from;
    while (end < text.size() && text.at(end) == c)
        ++end;
    return end - from;
}

int atxHeadingStart(QStringView rest)
{
    const int hashes = runOf(rest, QLatin1Char('#'));
    const bool ends = hashes == rest.size() || isSpaceOrTab(rest.at(hashes));
    return hashes >= 1 && hashes <= 6 && ends ? hashes : 0;
}

// A code fence's opening: three or more backticks, which its info string
// may not hold, or three or more tildes.
int openingFence(QStringView rest)
{
    const QChar c = charAt(rest, 0);
    if (c != QLatin1Char('`') && c != QLatin1Char('~'))
        return 0;
    const int run = runOf(rest, c);
    if (run < 3 || (c == QLatin1Char('`') && rest.mid(run).contains(QLatin1Char('`'))))
        return 0;
    return run;
}

bool isSetextUnderline(QStringView rest)
{
    const QChar c = charAt(rest, 0);
    return (c == QLatin1Char('=') || c == QLatin1Char('-')) && onlySpacesOrTabsFrom(rest, runOf(rest, c));
}

bool isThematicBreak(QStringView rest)
{
    const QChar c = charAt(rest, 0);
    if (c != QLatin1Char('*') && c != QLatin1Char('-') && c != QLatin1Char('_'))
        return false;
    int count = 0;
    for (const QChar d : rest) {
        if (d == c)
            ++count;
        else if (!isSpaceOrTab(d))
            return false;
    }
    return count >= 3;
}

// A list item's marker: its length, or 0. One that interrupts a paragraph
// needs text after it, and a number 1.
int listMarker(QStringView rest, bool interruptsParagraph, QChar *marker, bool *ordered)
{
    const QChar c = charAt(rest, 0);
    int length = 0;
    if (c == QLatin1Char('*') || c == QLatin1Char('-') || c == QLatin1Char('+')) {
        length = 1;
        *ordered = false;
        *marker = c;
    } else {
        int start = 0;
        while (length < 9 && isAsciiDigit(charAt(rest, length)))
            start = start * 10 + charAt(rest, length++).digitValue();
        const QChar delimiter = charAt(rest, length);
        if (length == 0 || (interruptsParagraph && start != 1)
            || (delimiter != QLatin1Char('.') && delimiter != QLatin1Char(')')))
            return 0;
        ++length;
        *ordered = true;
        *marker = delimiter;
    }
    if (!isSpaceCharacter(charAt(rest, length)) || (interruptsParagraph && onlySpacesOrTabsFrom(rest, length)))
        return 0;
    return length;
}

// The HTML blocks of CommonMark 0.29: 1 script, pre or style, 2 a comment,
// 3 a processing instruction, 4 a declaration, 5 CDATA, 6 a block-level
// tag, 7 any other whole tag alone on its line (which cannot interrupt a
// paragraph). 0 when the line starts none.
int htmlBlockStart(QStringView rest, bool seventh, QString *name)
{
    if (charAt(rest, 0) != QLatin1Char('<'))
        return 0;
    static const QRegularExpression raw(QStringLiteral("^<(script|pre|style)([ \\t\\v\\f>]|$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch rawMatch = raw.match(rest);
    if (rawMatch.hasMatch()) {
        *name = rawMatch.captured(1).toLower();
        return 1;
    }
    const struct
    {
        const char *start;
        const char *name;
        int type;
    } marked[] = {{"<!--", "comment", 2}, {"<?", "<?", 3}, {"<![CDATA[", "CDATA", 5}};
    for (const auto &block : marked) {
        if (rest.startsWith(QLatin1String(block.start))) {
            *name = QLatin1String(block.name);
            return block.type;
        }
    }
    const QChar third = charAt(rest, 2);
    if (charAt(rest, 1) == QLatin1Char('!') && third >= QLatin1Char('A') && third <= QLatin1Char('Z')) {
        *name = QStringLiteral("<!");
        return 4;
    }
    static const QRegularExpression block(
        QStringLiteral("^</?(address|article|aside|base|basefont|blockquote|body|caption|center|col|colgroup|dd|"
                       "details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|frame|frameset|"
                       "h[1-6]|head|header|hr|html|iframe|legend|li|link|main|menu|menuitem|nav|noframes|ol|"
                       "optgroup|option|p|param|section|source|summary|table|tbody|td|tfoot|th|thead|title|tr|"
                       "track|ul)([ \\t\\v\\f]|/?>|$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (block.match(rest).hasMatch())
        return 6;
    static const QRegularExpression tag(QStringLiteral(
        "^<(?:[A-Za-z][A-Za-z0-9-]*(?:[ \\t\\v\\f]+[A-Za-z_:][A-Za-z0-9:._-]*(?:[ \\t\\v\\f]*=[ \\t\\v\\f]*"
        "(?:[^ \\t\\v\\f\"'=<>`]+|'[^']*'|\"[^\"]*\"))?)*[ \\t\\v\\f]*/?>|/[A-Za-z][A-Za-z0-9-]*[ \\t\\v\\f]*>)"
        "[ \\t\\f]*$"));
    return seventh && tag.match(rest).hasMatch() ? 7 : 0;
}

// Only blanks and comments: what a browser shows nothing of.
bool onlyComments(QStringView text)
{
    for (int at = 0;;) {
        while (at < text.size() && isSpaceCharacter(text.at(at)))
            ++at;
        if (at >= text.size())
            return true;
        if (!text.mid(at).startsWith(QLatin1String("<!--")))
            return false;
        const int end = text.indexOf(QLatin1String("-->"), at + 2);
        if (end < 0)
            return false;
        at = end + 3;
    }
}

// A row of a table: a line with a cell, which one of a lone pipe lacks.
bool isTableRow(QStringView rest)
{
    int at = 0;
    if (charAt(rest, 0) == QLatin1Char('|')) {
        at = 1;
        while (at < rest.size() && (isSpaceOrTab(rest.at(at)) || rest.at(at) == QLatin1Char('\v')
                                    || rest.at(at) == QLatin1Char('\f')))
            ++at;
    }
    return at < rest.size();
}

bool isTableShaped(QStringView header, QStringView delimiter)
{
    int cells = 0;
    return header.contains(QLatin1Char('|')) && isMarkdownDelimiterRow(delimiter, &cells)
           && markdownRowCells(header).size() == cells;
}

} // namespace

// A line as cmark reads it: where the reading stands, in characters and in
// columns (a tab reaches the next multiple of four, and may be taken in
// part), past the markers of the containers the line goes on with.
class MarkdownLine
{
public:
    explicit MarkdownLine(QStringView text) : m_text(text) {}

    QChar at(int i) const { return charAt(m_text, i); }
    bool endsAt(int i) const { return i >= m_text.size(); }
    // The text from the first character that is no blank.
    QStringView rest() const { return m_text.mid(firstNonspace); }

    void findFirstNonspace()
    {
        int toTab = tabStop - column % tabStop;
        firstNonspace = offset;
        int nonspaceColumn = column;
        for (;; ++firstNonspace) {
            const QChar c = at(firstNonspace);
            if (c == QLatin1Char(' ')) {
                ++nonspaceColumn;
                toTab = toTab == 1 ? tabStop : toTab - 1;
            } else if (c == QLatin1Char('\t')) {
                nonspaceColumn += toTab;
                toTab = tabStop;
            } else {
                break;
            }
        }
        indent = nonspaceColumn - column;
        blank = endsAt(firstNonspace);
    }

    void advance(int count, bool columns)
    {
        while (count > 0 && !endsAt(offset)) {
            if (m_text.at(offset) == QLatin1Char('\t')) {
                const int toTab = tabStop - column % tabStop;
                if (columns) {
                    const bool partial = toTab > count;
                    const int taken = qMin(count, toTab);
                    column += taken;
                    offset += partial ? 0 : 1;
                    count -= taken;
                } else {
                    column += toTab;
                    ++offset;
                    --count;
                }
            } else {
                ++offset;
                ++column;
                --count;
            }
        }
    }

    void advanceTo(int position) { advance(position - offset, false); }

    int offset = 0;
    int column = 0;
    int firstNonspace = 0;
    int indent = 0;
    bool blank = false;

private:
    QStringView m_text;
};

void MarkdownBlocks::feed(QStringView text)
{
    const qint64 base = m_offset;
    m_offset += text.size();
    int from = 0;
    if (m_afterCr) {
        m_afterCr = false;
        if (!text.isEmpty() && text.at(0) == QLatin1Char('\n')) {
            from = 1;
            m_lineStart = base + 1;
        }
    }
    const QChar *data = text.data();
    for (int i = from, size = text.size(); i < size; ++i) {
        const ushort u = data[i].unicode();
        if (u != '\n' && u != '\r' && u != 0x1E)
            continue;
        const QStringView line = text.mid(from, i - from);
        if (m_partial.isEmpty() && !m_partialCut) {
            readLine(line.left(lineLimit), line.size() > lineLimit);
        } else {
            m_partialCut = m_partialCut || m_partial.size() + line.size() > lineLimit;
            m_partial.append(line.left(lineLimit - m_partial.size()));
            readLine(m_partial, m_partialCut);
            m_partial.clear();
            m_partialCut = false;
        }
        if (u == '\r' && i + 1 == size)
            m_afterCr = true;
        else if (u == '\r' && data[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
        m_lineStart = base + from;
    }
    if (from < text.size()) {
        const QStringView piece = text.mid(from);
        m_partialCut = m_partialCut || m_partial.size() + piece.size() > lineLimit;
        m_partial.append(piece.left(lineLimit - m_partial.size()));
    }
}

void MarkdownBlocks::finish()
{
    if (!m_partial.isEmpty())
        readLine(m_partial, m_partialCut);
    m_partial.clear();
    m_partialCut = false;
}

QString MarkdownBlocks::openBlock() const
{
    // Rows written at the margin would end a container, and what it holds.
    if (!m_open.isEmpty())
        return QString();
    if (m_leaf == Leaf::Fence)
        return QStringLiteral("a code fence (%1)").arg(m_fence);
    if (m_leaf == Leaf::Html && m_htmlType == 2)
        return QStringLiteral("an HTML comment");
    if (m_leaf == Leaf::Html && m_htmlType <= 5)
        return QStringLiteral("an HTML block (%1)").arg(m_htmlName);
    return QString();
}

QString MarkdownBlocks::lastBlockShape() const
{
    if (m_last == Last::Code && m_codeTableShaped)
        return QStringLiteral("an indented code block shaped like a table");
    if (m_last == Last::Table && m_lastIn == Holder::Quote)
        return QStringLiteral("a table inside a block quote");
    if (m_last == Last::Table && m_lastIn == Holder::Item)
        return QStringLiteral("a table inside a list item");
    return QString();
}

QStringList MarkdownBlocks::lastHeader() const
{
    return markdownHeaderText(m_headerLine, m_delimiterLine, m_definitions);
}

// A line, as cmark-gfm's block parser takes it: the containers it goes on
// with and the open block it continues, the blocks it starts, its text.
void MarkdownBlocks::readLine(QStringView text, bool cut)
{
    if (m_rowBefore) {
        m_tableEnd = m_lineStart;
        m_rowBefore = false;
    }
    m_lineCut = cut;
    if (continuesTable(text))
        return;
    MarkdownLine line(text);
    m_lineOpens = false;
    m_matched = matchContainers(line);
    m_into = Leaf::None;
    if (m_matched == m_open.size() && m_leaf != Leaf::None) {
        line.findFirstNonspace();
        if (closesFence(line)) {
            m_leaf = Leaf::None;
            return;
        }
        if (matchLeaf(line))
            m_into = m_leaf;
    }
    const bool literal = m_into == Leaf::Fence || m_into == Leaf::Code || m_into == Leaf::Html;
    if (literal || !startsBlocks(line))
        addText(line);
}

// The rows of a table at the margin, most of a large file, read at once.
bool MarkdownBlocks::continuesTable(QStringView text)
{
    if (m_leaf != Leaf::Table || !m_open.isEmpty())
        return false;
    int at = 0;
    int column = 0;
    for (; at < text.size() && column < codeIndent; ++at) {
        if (text.at(at) == QLatin1Char(' '))
            ++column;
        else if (text.at(at) == QLatin1Char('\t'))
            column += tabStop - column % tabStop;
        else
            break;
    }
    // Nothing that starts another block begins with a pipe.
    if (column >= codeIndent || at >= text.size() || text.at(at) != QLatin1Char('|') || !isTableRow(text.mid(at)))
        return false;
    tableRow();
    return true;
}

// How many of the open containers the line goes on with, their markers read.
int MarkdownBlocks::matchContainers(MarkdownLine &line)
{
    int depth = 0;
    for (; depth < m_open.size(); ++depth) {
        const Container &open = m_open.at(depth);
        line.findFirstNonspace();
        if (open.kind == Holder::Quote) {
            if (line.indent > 3 || line.at(line.firstNonspace) != QLatin1Char('>'))
                break;
            line.advance(line.indent + 1, true);
            if (isSpaceOrTab(line.at(line.offset)))
                line.advance(1, true);
        } else if (open.kind == Holder::Item) {
            if (line.indent >= open.width)
                line.advance(open.width, true);
            else if (line.blank && open.hasChild)
                line.advanceTo(line.firstNonspace);
            else
                break;
        }
    }
    return depth;
}

bool MarkdownBlocks::closesFence(const MarkdownLine &line) const
{
    const QChar c = m_leaf == Leaf::Fence ? m_fence.at(0) : QChar();
    const int run = runOf(line.rest(), c);
    return !c.isNull() && line.indent < codeIndent && run >= m_fence.size() && onlySpacesOrTabsFrom(line.rest(), run);
}

// Whether the open leaf block goes on with the line.
bool MarkdownBlocks::matchLeaf(MarkdownLine &line)
{
    switch (m_leaf) {
    case Leaf::Fence:
        return true;
    case Leaf::Code:
        if (line.indent >= codeIndent)
            line.advance(codeIndent, true);
        else if (line.blank)
            line.advanceTo(line.firstNonspace);
        else
            return false;
        return true;
    case Leaf::Html:
        return m_htmlType <= 5 || !line.blank;
    case Leaf::Paragraph:
        return !line.blank;
    case Leaf::Table:
        return !line.blank && isTableRow(line.rest());
    case Leaf::None:
        break;
    }
    return false;
}

// The blocks the line starts where it reached: block quotes and list
// items, which may hold more on the same line, then a leaf block, or the
// table a paragraph becomes, or its next row. True when that is all of
// the line.
bool MarkdownBlocks::startsBlocks(MarkdownLine &line)
{
    bool lazyPossible = m_leaf == Leaf::Paragraph;
    for (;;) {
        line.findFirstNonspace();
        const bool indented = line.indent >= codeIndent;
        const QStringView rest = line.rest();
        if (!indented && line.at(line.firstNonspace) == QLatin1Char('>')) {
            line.advanceTo(line.firstNonspace + 1);
            if (isSpaceOrTab(line.at(line.offset)))
                line.advance(1, true);
            enter(Holder::Quote);
            lazyPossible = false;
            continue;
        }
        if (!indented && startsLeaf(rest))
            return true;
        if (!indented && m_into == Leaf::Paragraph && isSetextUnderline(rest)) {
            m_leaf = Leaf::None; // the paragraph is a heading
            return true;
        }
        if (!indented && isThematicBreak(rest)) {
            openLeaf(Leaf::None, Last::Other);
            return true;
        }
        if (line.indent < codeIndent && startsListItem(line))
            continue;
        if (indented && !lazyPossible && !line.blank) {
            line.advance(codeIndent, true);
            openLeaf(Leaf::Code, Last::Code);
            m_codeTableShaped = false;
            m_codeLine.clear();
            line.findFirstNonspace();
            codeLine(line.rest());
            return true;
        }
        if (!indented && m_into == Leaf::Paragraph) {
            int columns = 0;
            if (!isMarkdownDelimiterRow(rest, &columns) || markdownRowCells(m_paragraphLine).size() != columns)
                return false;
            startTable(rest, columns);
            return true;
        }
        if (m_into == Leaf::Table) {
            tableRow();
            return true;
        }
        return false;
    }
}

// Headings, fences and HTML blocks, which a line starts by its first characters.
bool MarkdownBlocks::startsLeaf(QStringView rest)
{
    if (atxHeadingStart(rest) > 0) {
        openLeaf(Leaf::None, Last::Other);
        return true;
    }
    if (const int fence = openingFence(rest)) {
        openLeaf(Leaf::Fence, Last::Other);
        m_fence = rest.left(fence).toString();
        return true;
    }
    QString name;
    const int type = htmlBlockStart(rest, m_into != Leaf::Paragraph, &name);
    if (type == 0)
        return false;
    const Last before = m_last;
    const Holder beforeIn = m_lastIn;
    openLeaf(Leaf::Html, Last::Other);
    m_htmlType = type;
    m_htmlName = name;
    m_beforeComment = before;
    m_beforeCommentIn = beforeIn;
    htmlLine(rest);
    return true;
}

// A list item, and the list it begins unless it goes on with the one there.
bool MarkdownBlocks::startsListItem(MarkdownLine &line)
{
    QChar marker;
    bool ordered = false;
    const int length = listMarker(line.rest(), m_into == Leaf::Paragraph, &marker, &ordered);
    if (length == 0)
        return false;
    const int markerOffset = line.indent;
    line.advanceTo(line.firstNonspace + length);
    const MarkdownLine afterMarker = line;
    while (line.column - afterMarker.column <= 5 && isSpaceOrTab(line.at(line.offset)))
        line.advance(1, true);
    const int spaces = line.column - afterMarker.column;
    int padding = length + spaces;
    if (spaces >= 5 || spaces < 1 || line.endsAt(line.offset)) {
        // The text begins one blank past the marker: more is indented code.
        padding = length + 1;
        line = afterMarker;
        if (spaces > 0)
            line.advance(1, true);
    }
    const Container *list = m_into == Leaf::None && m_matched > 0 ? &m_open.at(m_matched - 1) : nullptr;
    if (!list || list->kind != Holder::List || list->marker != marker || list->ordered != ordered) {
        enter(Holder::List);
        m_open.last().marker = marker;
        m_open.last().ordered = ordered;
    }
    enter(Holder::Item);
    m_open.last().width = markerOffset + padding;
    return true;
}

// The text of a line that started no leaf block: a lazy line of a
// paragraph that containers no longer hold, a line of the block it goes
// on with, or a new paragraph.
void MarkdownBlocks::addText(MarkdownLine &line)
{
    line.findFirstNonspace();
    if (!m_lineOpens && m_into == Leaf::None && m_leaf == Leaf::Paragraph && !line.blank) {
        paragraphLine(line.rest());
        return;
    }
    m_open.resize(m_matched);
    if (m_into == Leaf::None)
        m_leaf = Leaf::None;
    switch (m_into) {
    case Leaf::Code:
        codeLine(line.rest());
        return;
    case Leaf::Html:
        htmlLine(line.rest());
        return;
    case Leaf::Paragraph:
        paragraphLine(line.rest());
        return;
    case Leaf::Fence:
    case Leaf::Table:
        return;
    case Leaf::None:
        break;
    }
    if (line.blank)
        return;
    openLeaf(Leaf::Paragraph, Last::Other);
    m_definitionsOnly = true;
    paragraphLine(line.rest());
}

// A new block in the container the line reached closes what the line did
// not go on with, and the open leaf, which holds no blocks.
void MarkdownBlocks::closeForNewBlock(bool item)
{
    m_open.resize(m_matched);
    m_leaf = Leaf::None;
    m_into = Leaf::None;
    // A list holds only items.
    if (!item && !m_open.isEmpty() && m_open.last().kind == Holder::List)
        m_open.removeLast();
    if (!m_open.isEmpty())
        m_open.last().hasChild = true;
    m_lineOpens = true;
}

void MarkdownBlocks::enter(Holder kind)
{
    closeForNewBlock(kind == Holder::Item);
    setLast(Last::Other);
    Container container;
    container.kind = kind;
    m_open.append(container);
    m_matched = m_open.size();
}

void MarkdownBlocks::openLeaf(Leaf leaf, Last last)
{
    closeForNewBlock(false);
    m_leaf = leaf;
    setLast(last);
}

// The last block, and the container nearest to it.
void MarkdownBlocks::setLast(Last last)
{
    m_last = last;
    m_lastIn = Holder::None;
    for (auto it = m_open.crbegin(); it != m_open.crend() && m_lastIn == Holder::None; ++it) {
        if (it->kind != Holder::List)
            m_lastIn = it->kind;
    }
}

// The open paragraph becomes a table: its last line is the header.
void MarkdownBlocks::startTable(QStringView delimiter, int columns)
{
    m_leaf = Leaf::Table;
    setLast(Last::Table);
    ++m_tables;
    m_columns = columns;
    m_headerLine = m_paragraphLine;
    m_headerCut = m_paragraphCut;
    m_delimiterLine = delimiter.toString();
    tableRow();
}

void MarkdownBlocks::tableRow()
{
    m_rowBefore = true;
    m_tableEnd = -1;
}

void MarkdownBlocks::paragraphLine(QStringView text)
{
    m_paragraphLine.resize(0);
    m_paragraphLine.append(text);
    m_paragraphCut = m_lineCut;
    // Definitions begin a paragraph; links anywhere may use them.
    m_definitionsOnly = m_definitionsOnly && text.startsWith(QLatin1Char('['))
                        && m_definitionCharacters + text.size() <= definitionLimit;
    if (m_definitionsOnly) {
        m_definitions.append(text.toString());
        m_definitionCharacters += text.size();
    }
}

void MarkdownBlocks::codeLine(QStringView code)
{
    m_codeTableShaped = m_codeTableShaped || isTableShaped(m_codeLine, code);
    m_codeLine.resize(0);
    m_codeLine.append(code);
}

// A line of an HTML block that a marker ends: the block ends on the line
// that holds the marker; a comment that only blanks and comments follow
// there is no block a reader sees.
void MarkdownBlocks::htmlLine(QStringView text)
{
    static const QStringList ends[] = {{QStringLiteral("</script>"), QStringLiteral("</pre>"), QStringLiteral("</style>")},
                                       {QStringLiteral("-->")},
                                       {QStringLiteral("?>")},
                                       {QStringLiteral(">")},
                                       {QStringLiteral("]]>")}};
    if (m_htmlType > 5)
        return;
    for (const QString &end : ends[m_htmlType - 1]) {
        const int at = text.indexOf(end, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        m_leaf = Leaf::None;
        if (m_htmlType == 2 && onlyComments(text.mid(at + end.size()))) {
            m_last = m_beforeComment;
            m_lastIn = m_beforeCommentIn;
        }
        return;
    }
}
