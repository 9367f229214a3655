#include "io/markdownblocks.h"

#include "core/memoryceiling.h"

#include <QtCore/QRegularExpression>

namespace {

// The column a line's text begins at (a tab reaches the next multiple of
// four), and in *chars the characters before it.
int indentOf(const QString &text, int *chars)
{
    int column = 0;
    int i = 0;
    for (; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' '))
            ++column;
        else if (text.at(i) == QLatin1Char('\t'))
            column += 4 - column % 4;
        else
            break;
    }
    *chars = i;
    return column;
}

bool isThematicBreak(const QString &rest)
{
    static const QRegularExpression line(QStringLiteral("^(?:(?:\\*[ \\t]*){3,}|(?:-[ \\t]*){3,}|(?:_[ \\t]*){3,})$"));
    return line.match(rest).hasMatch();
}

// A list item's marker and the spaces after it: how many characters they
// take, and in *width the columns its text begins past the marker's own
// column; 0 when the text starts no list item.
int listMarker(const QString &rest, int *width)
{
    static const QRegularExpression marker(QStringLiteral("^([-+*]|[0-9]{1,9}[.)])( +|$)"));
    const QRegularExpressionMatch match = marker.match(rest);
    if (!match.hasMatch())
        return 0;
    const int spaces = match.capturedLength(2);
    // Five spaces or more begin indented code inside the item.
    *width = match.capturedLength(1) + (spaces == 0 || spaces > 4 ? 1 : spaces);
    return match.capturedLength(1) + (spaces > 4 ? 1 : spaces);
}

bool isTableShaped(const QString &header, const QString &delimiter)
{
    return header.contains(QLatin1Char('|')) && isMarkdownDelimiterRow(delimiter)
           && markdownRowCells(header).size() == markdownRowCells(delimiter).size();
}

} // namespace

QString MarkdownBlocks::openBlock() const
{
    if (!m_fence.isEmpty())
        return QStringLiteral("a code fence (%1)").arg(m_fence);
    if (m_htmlEnd == QLatin1String("-->"))
        return QStringLiteral("an HTML comment");
    if (!m_htmlEnd.isEmpty())
        return QStringLiteral("an HTML block (%1)").arg(m_htmlName);
    return QString();
}

QString MarkdownBlocks::lastBlockShape() const
{
    if (m_block == Block::Code && m_codeTableShaped)
        return QStringLiteral("an indented code block shaped like a table");
    if (m_tableLast && m_tableNested)
        return QStringLiteral("a table inside a list item");
    return QString();
}

// Lines inside a code fence or an HTML block, which run until their end,
// blank lines and all.
bool MarkdownBlocks::continuesOpenBlock(const QString &text)
{
    if (!m_fence.isEmpty()) {
        // Closed by a run of the same character at least as long, and nothing else.
        int chars = 0;
        const int indent = indentOf(text, &chars);
        const QStringRef rest = text.midRef(chars);
        int run = 0;
        while (run < rest.size() && rest.at(run) == m_fence.at(0))
            ++run;
        if (indent <= 3 && run >= m_fence.size() && rest.mid(run).trimmed().isEmpty())
            m_fence.clear();
        return true;
    }
    if (m_htmlEnd.isEmpty())
        return false;
    const int end = text.lastIndexOf(m_htmlEnd, -1, Qt::CaseInsensitive);
    if (end >= 0) {
        // A comment keeps the table last when nothing follows it on its line.
        const bool comment = m_htmlEnd == QLatin1String("-->");
        if (!comment || !text.midRef(end + m_htmlEnd.size()).trimmed().isEmpty())
            m_tableLast = false;
        m_htmlEnd.clear();
    }
    return true;
}

// Blocks that begin at a line of their own: fences, HTML blocks, headings,
// thematic breaks, block quotes. Only an HTML comment keeps the last table
// last.
bool MarkdownBlocks::startsBlock(const QString &rest)
{
    static const QRegularExpression fence(QStringLiteral("^(`{3,}|~{3,})"));
    const QRegularExpressionMatch opening = fence.match(rest);
    if (opening.hasMatch() && !(opening.captured(1).startsWith(QLatin1Char('`'))
                                && rest.midRef(opening.capturedLength()).contains(QLatin1Char('`')))) {
        m_fence = opening.captured(1);
        m_tableLast = false;
        return true;
    }
    static const QRegularExpression raw(QStringLiteral("^<(script|pre|style|textarea)(\\s|>|$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch rawMatch = raw.match(rest);
    struct HtmlBlock
    {
        bool starts;
        QString name;
        QString end;
    };
    const HtmlBlock blocks[] = {
        {rawMatch.hasMatch(), rawMatch.captured(1).toLower(),
         QStringLiteral("</%1>").arg(rawMatch.captured(1).toLower())},
        {rest.startsWith(QLatin1String("<!--")), QStringLiteral("comment"), QStringLiteral("-->")},
        {rest.startsWith(QLatin1String("<?")), QStringLiteral("<?"), QStringLiteral("?>")},
        {rest.startsWith(QLatin1String("<![CDATA[")), QStringLiteral("CDATA"), QStringLiteral("]]>")},
        {rest.startsWith(QLatin1String("<!")) && rest.size() > 2 && rest.at(2).isLetter(),
         QStringLiteral("<!"), QStringLiteral(">")},
    };
    for (const HtmlBlock &block : blocks) {
        if (!block.starts)
            continue;
        m_htmlEnd = block.end;
        m_htmlName = block.name;
        const bool comment = block.name == QLatin1String("comment");
        if (!comment)
            m_tableLast = false;
        // A block that ends on its first line ends as it would on a later one.
        const int from = block.end == QLatin1String(">") ? 2 : comment ? 4 : 1;
        if (rest.indexOf(block.end, from, Qt::CaseInsensitive) >= 0)
            continuesOpenBlock(rest);
        return true;
    }
    static const QRegularExpression heading(QStringLiteral("^#{1,6}(\\s|$)"));
    if (heading.match(rest).hasMatch() || isThematicBreak(rest) || rest.startsWith(QLatin1Char('>'))) {
        m_tableLast = false;
        return true;
    }
    return false;
}

void MarkdownBlocks::codeLine(const QString &code)
{
    m_tableLast = false;
    if (m_block != Block::Code) {
        m_block = Block::Code;
        m_codeTableShaped = false;
        m_codeLine.clear();
    }
    m_codeTableShaped = m_codeTableShaped || isTableShaped(m_codeLine, code);
    m_codeLine = code;
}

// A row of the last table, which rows appended after it would follow.
void MarkdownBlocks::tableLine()
{
    m_block = Block::Table;
    m_tableLast = true;
    m_tableLineBefore = true;
    m_tableEnd = -1;
}

void MarkdownBlocks::line(const QString &text)
{
    // The line without its indent, or trimmed, is a copy of it.
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    if (m_tableLineBefore) {
        m_tableEnd = lineStart();
        m_tableLineBefore = false;
    }
    if (continuesOpenBlock(text))
        return;
    int chars = 0;
    int indent = indentOf(text, &chars);
    QString rest = text.mid(chars);
    if (rest.trimmed().isEmpty()) {
        // A blank line ends a paragraph and a table, not indented code or a list item.
        if (m_block != Block::Code)
            m_block = Block::None;
        m_previous.clear();
        return;
    }
    const Block before = m_block;
    const QString previous = m_previous;
    const bool wasNested = m_blockNested;
    m_previous.clear();
    int width = 0;
    const bool listItem = !isThematicBreak(rest) && listMarker(rest, &width) > 0;
    // Inside a list item its text begins at the item's indent. A line less
    // indented ends the list, unless it goes on with a paragraph.
    bool nested = false;
    if (m_listIndent > 0 && indent >= m_listIndent) {
        nested = true;
        indent -= m_listIndent;
    } else if (m_listIndent > 0 && before == Block::Paragraph && !listItem) {
        if (!startsBlock(rest))
            return;
        m_listIndent = 0;
        m_blockNested = false;
        m_block = Block::Other;
        return;
    } else if (!listItem || indent > 3) {
        m_listIndent = 0;
    }
    if (indent >= 4) {
        // Indented code, unless the line goes on with a paragraph.
        if (before != Block::Paragraph) {
            m_blockNested = nested;
            codeLine(rest.trimmed());
        }
        return;
    }
    m_blockNested = nested;
    // A header row and a delimiter row of as many cells begin a table.
    if (before == Block::Paragraph && nested == wasNested && isTableShaped(previous, rest)) {
        m_header = markdownRowCells(previous);
        ++m_tables;
        m_tableNested = nested;
        tableLine();
        return;
    }
    if (startsBlock(rest)) {
        m_block = Block::Other;
        return;
    }
    m_tableLast = false;
    if (listItem) {
        m_listIndent = (nested ? m_listIndent : 0) + indent + width;
        m_blockNested = true;
        rest = rest.mid(listMarker(rest, &width));
        m_block = rest.trimmed().isEmpty() ? Block::None : Block::Paragraph;
        m_previous = rest.contains(QLatin1Char('|')) ? rest : QString();
        return;
    }
    if (before == Block::Table && nested == wasNested) {
        tableLine();
        return;
    }
    m_block = Block::Paragraph;
    m_previous = rest.contains(QLatin1Char('|')) ? rest : QString();
}
