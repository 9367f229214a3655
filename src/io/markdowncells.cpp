/*
 * Wraps a header line and a delimiter row in a tiny Markdown text, has cmark-gfm parse it, and
 * reads the first table's header cells back as plain strings. Each cell's node tree is flattened
 * recursively by inlineText, which leaves it to isLineBreakTag to say which raw HTML becomes a
 * newline.
 */
#include "io/markdowncells.h"

#include <QtCore/QRegularExpression>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>

namespace {

bool isLineBreakTag(const char *html)
{
    // After br only whitespace, a slash or the closing bracket may follow, so a tag with
    // attributes matches and a longer name does not.
    static const QRegularExpression br(QStringLiteral("^</?br(\\s[^>]*)?/?>$"), QRegularExpression::CaseInsensitiveOption);
    return br.match(QString::fromUtf8(html)).hasMatch();
}

QString inlineText(cmark_node *node)
{
    QString text;
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
            text += QString::fromUtf8(cmark_node_get_literal(child));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            text += QLatin1Char('\n');
            break;
        case CMARK_NODE_HTML_INLINE:
            if (isLineBreakTag(cmark_node_get_literal(child)))
                text += QLatin1Char('\n');
            break;
        default:
            // Emphasis, links and images keep their text in child nodes, so the recursion collects
            // it there.
            text += inlineText(child);
            break;
        }
    }
    return text;
}

struct NodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};

} // namespace

QStringList markdownHeaderText(const QString &header, const QString &delimiter, const QStringList &definitions)
{
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    // The lookup by name finds the extension only after the registration above.
    cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
    // A paragraph line before the header keeps it the continuation line it
    // was, which a list marker or a tag could not otherwise start.
    const QByteArray text = "x\n" + header.toUtf8() + '\n' + delimiter.toUtf8() + "\n\n"
                            + definitions.join(QStringLiteral("\n\n")).toUtf8() + '\n';
    cmark_parser_feed(parser, text.constData(), size_t(text.size()));
    // Inline text is parsed at the finish, so links in the header resolve although their
    // definitions come after the table. The finished tree belongs to the caller and outlives the
    // parser.
    const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser));
    cmark_parser_free(parser);
    QStringList cells;
    for (cmark_node *block = cmark_node_first_child(document.get()); block; block = cmark_node_next(block)) {
        if (qstrcmp(cmark_node_get_type_string(block), "table") != 0)
            continue;
        cmark_node *row = cmark_node_first_child(block);
        for (cmark_node *cell = row ? cmark_node_first_child(row) : nullptr; cell; cell = cmark_node_next(cell))
            cells.append(inlineText(cell));
        break;
    }
    return cells;
}
