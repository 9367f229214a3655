// Markdown read block by block for an append, judged against cmark-gfm's
// own parse of the whole text (libcmark-gfm with its table extension): how
// many tables it holds, whether its last block is a table, inside a block
// quote or a list item or at the margin, how many columns that table has
// and where the line after it begins; the same whatever pieces the text
// comes in. The header cells read as cmark-gfm shows them; the ends that
// rows would become part of.
#include "io/markdownblocks.h"

#include <QtTest>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>

namespace {

// One form for both parsers' answers. A table in a container leaves endsWithTable false and fills
// shape instead; with no last table, columns and tableEnd stay 0 and -1 on both sides.
struct Reading
{
    int tables = 0;
    bool endsWithTable = false;
    QString shape; // of a last table that a container holds
    int columns = 0;
    // Index into the QString of the line after the table, in UTF-16 units; -1 also when the text
    // ends with the table.
    qint64 tableEnd = -1;
};

// Freeing the document node frees the tree under it, so the bare child pointers in cmarkReading
// must not outlive it and are not freed themselves.
struct NodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};

// Compares names because the table node type is registered at run time by the extension and has no
// constant in cmark-gfm's enum.
bool isType(cmark_node *node, const char *type)
{
    return qstrcmp(cmark_node_get_type_string(node), type) == 0;
}

// An HTML block of comments and blanks only, which a browser shows nothing of.
bool isCommentBlock(cmark_node *node)
{
    if (cmark_node_get_type(node) != CMARK_NODE_HTML_BLOCK)
        return false;
    // Each round of the group takes blanks and one comment, so two comments in one block match and
    // text after the last one does not. The choices > and -> take the abrupt endings right after
    // the opening; the dot must match line breaks for comments of several lines.
    static const QRegularExpression comments(QStringLiteral("^(\\s*<!--(>|->|.*?-->))+\\s*$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return comments.match(QString::fromUtf8(cmark_node_get_literal(node))).hasMatch();
}

// Where the line after `line` (counted from 1) begins in the text; -1 past its end.
qint64 lineStartAfter(const QString &text, int line)
{
    int at = 0;
    for (int seen = 0; seen < line; ++seen) {
        while (at < text.size() && text.at(at) != QLatin1Char('\n') && text.at(at) != QLatin1Char('\r'))
            ++at;
        if (at >= text.size())
            return -1;
        at += text.midRef(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    }
    return at < text.size() ? at : -1;
}

// What cmark-gfm reads: the last block, HTML comments aside, inside the
// containers that hold it.
Reading cmarkReading(const QString &text)
{
    // Must come before the lookup by name below, which finds just registered extensions. The
    // extension in turn has to be attached before the text is fed, or the rows would be read as
    // plain paragraph text.
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
    // cmark-gfm reads UTF-8 while tableEnd counts QString positions. The parse is asked for a line
    // number, which is the same in both, so no byte offset needs converting. The size is passed
    // along, so a NUL does not cut the text short.
    const QByteArray bytes = text.toUtf8();
    cmark_parser_feed(parser, bytes.constData(), size_t(bytes.size()));
    const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser));
    cmark_parser_free(parser);
    Reading reading;
    cmark_iter *iter = cmark_iter_new(document.get());
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        // Nodes with children are visited twice, on entering and on leaving; counting one of the
        // two keeps a table from counting double. The walk covers tables at any depth, not just
        // the last.
        if (event == CMARK_EVENT_ENTER && isType(cmark_iter_get_node(iter), "table"))
            ++reading.tables;
    }
    cmark_iter_free(iter);
    // Overwritten on the way down, so the innermost quote or item is named: a table in a list in a
    // block quote gives the list item.
    QString holder;
    cmark_node *last = document.get();
    // Goes down by last children. Quotes, items and lists are passed through; another block, such
    // as a table, ends the descent before its own children are looked at. For a quote holding a
    // table and then a comment, the comment is stepped over and last stops at the table.
    for (;;) {
        cmark_node *child = cmark_node_last_child(last);
        while (child && isCommentBlock(child))
            child = cmark_node_previous(child);
        // An empty text, or a container with nothing but comments, ends here with last on the
        // container, which is no table.
        if (!child)
            break;
        last = child;
        if (isType(last, "block_quote"))
            holder = QStringLiteral("a table inside a block quote");
        else if (isType(last, "item"))
            holder = QStringLiteral("a table inside a list item");
        else if (!isType(last, "list"))
            break;
    }
    if (isType(last, "table")) {
        reading.endsWithTable = holder.isEmpty();
        reading.shape = holder;
        reading.columns = cmark_gfm_extensions_get_table_columns(last);
        reading.tableEnd = lineStartAfter(text, cmark_node_get_end_line(last));
    }
    return reading;
}

Reading blocksReading(const MarkdownBlocks &blocks)
{
    Reading reading;
    reading.tables = blocks.tables();
    reading.endsWithTable = blocks.endsWithTable();
    if (blocks.lastBlockShape().startsWith(QLatin1String("a table")))
        reading.shape = blocks.lastBlockShape();
    // Copied just when there is a last table, so that without one the defaults 0 and -1 stand on
    // both sides, whatever the accessors return then.
    if (reading.endsWithTable || !reading.shape.isEmpty()) {
        reading.columns = blocks.tableColumns();
        reading.tableEnd = blocks.tableEnd();
    }
    return reading;
}

void feedInPieces(MarkdownBlocks &blocks, const QString &text, int piece)
{
    // mid stops at the end of the text, so the last piece may be shorter. piece must be above 0,
    // or at would not move. An empty text gets finish alone.
    for (int at = 0; at < text.size(); at += piece)
        blocks.feed(QStringView(text).mid(at, piece));
    blocks.finish();
}

// The test compares these strings, not the fields, so a field added to Reading is checked only if
// it is added here as well.
QString describe(const Reading &reading)
{
    return QStringLiteral("%1 table(s), last %2 '%3', %4 column(s), end %5")
        .arg(reading.tables)
        .arg(reading.endsWithTable ? QStringLiteral("at the margin") : QStringLiteral("not"))
        .arg(reading.shape)
        .arg(reading.columns)
        .arg(reading.tableEnd);
}

} // namespace

class TestMarkdownBlocks : public QObject
{
    Q_OBJECT

private slots:
    void readAsCmarkReads_data();
    void readAsCmarkReads();
    void headerText_data();
    void headerText();
    void openEnds_data();
    void openEnds();
};

void TestMarkdownBlocks::readAsCmarkReads_data()
{
    QTest::addColumn<QString>("text");
    const QString table = QStringLiteral("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n");
    const struct
    {
        const char *name;
        // Just the text is given: cmark-gfm supplies the expected reading when the test runs.
        // Texts that make no table belong here too, such as a header of three cells over two
        // delimiter cells.
        QString text;
    } cases[] = {
        {"table", table},
        {"table without a final line break", QStringLiteral("| FN | NOTE |\n|---|---|\n| Ann | Nice |")},
        {"table, CRLF", QStringLiteral("| FN | NOTE |\r\n|---|---|\r\n| Ann | Nice |\r\n\r\n")},
        {"table, CR", QStringLiteral("| FN | NOTE |\r|---|---|\r| Ann | Nice |\r")},
        {"escaped pipe in the header", QStringLiteral("| F\\|N | NOTE |\n|---|---|\n| a | b |\n")},
        {"escaped backslash before a pipe", QStringLiteral("| F\\\\| N |\n|---|\n")},
        {"backslashes before a pipe", QStringLiteral("| a\\\\\\| b | c |\n|---|---|\n")},
        {"header of one cell without pipes", QStringLiteral("a\n:-:\n")},
        {"header and delimiter without outer pipes", QStringLiteral("Abc|Def\n-|-\n")},
        {"header of another width", QStringLiteral("| a | b | c |\n|---|---|\n| 1 | 2 |\n")},
        {"header after paragraph lines", QStringLiteral("Some text\nmore\n| a | b |\n|---|---|\n| 1 | 2 |\n")},
        {"indented header", QStringLiteral("abc\n   | a | b |\n  |---|---|\n")},
        {"delimiter indented as code", QStringLiteral("| a |\n    |---|\n")},
        {"a failed delimiter, then a table", QStringLiteral("x\n|---|---|\n| a | b |\n|---|---|\n")},
        {"list marker where a delimiter would be", QStringLiteral("a | b\n- | -\n")},
        {"setext underline where a delimiter would be", QStringLiteral("a | b\n---\n")},
        {"setext heading, then a table", QStringLiteral("a\n---\n| b |\n|---|\n")},
        {"table in a block quote", QStringLiteral("> | FN | NOTE |\n> |---|---|\n> | a | b |\n")},
        {"table in a block quote, then a comment", QStringLiteral("> | FN |\n> |---|\n>\n> <!-- c -->\n")},
        {"table in a block quote without blanks", QStringLiteral(">| a |\n>|---|\n")},
        {"table in nested block quotes", QStringLiteral("> > | a |\n> > |---|\n")},
        {"table in a block quote, lazy row", QStringLiteral("> | a | b |\n> |---|---|\n| 1 | 2 |\n")},
        {"lazy header after a block quote", QStringLiteral("> a\n| b | c |\n|---|---|\n")},
        {"table in a list item", QStringLiteral("- People:\n\n  | FN | NOTE |\n  |---|---|\n  | Ann | Nice |\n")},
        {"table on a list item's first line", QStringLiteral("- | a |\n  |---|\n")},
        {"table in an ordered list item", QStringLiteral("1. a\n   | b | c |\n   |---|---|\n")},
        {"table in a list item, tabs", QStringLiteral("-\t| a | b |\n\t|---|---|\n")},
        {"table in a nested list", QStringLiteral("- a\n  - b\n\n    | c |\n    |---|\n")},
        {"table in a list in a block quote", QStringLiteral("> - | a |\n>   |---|\n")},
        {"table after a list", QStringLiteral("- item\n\n    more of it\n\n") + table},
        {"table after a list with parentheses", QStringLiteral("1) a\n2) b\n\n   | c |\n   |---|\n")},
        {"lazy lines after a list item", QStringLiteral("- a\n| b |\n|---|\n")},
        {"table, then an indented line", table + QStringLiteral("    | Bob | Rome |\n")},
        {"table, then a lone pipe", table + QStringLiteral("|\n")},
        {"table, then a row of an empty cell", table + QStringLiteral("| |\n")},
        {"table, then a row without pipes", table + QStringLiteral("Bob\n")},
        {"table, then a block tag", table + QStringLiteral("<div>\n")},
        {"table, then a tag alone", table + QStringLiteral("<span>\n")},
        {"table, then a tag and text", table + QStringLiteral("<span> x\n")},
        {"table, then an ordered item from 2", table + QStringLiteral("2. x\n")},
        {"table, then an empty list item", table + QStringLiteral("-\n")},
        {"table, then a block quote", table + QStringLiteral("> q\n")},
        {"table, then an indented block quote", table + QStringLiteral("   > q\n")},
        {"table, then a heading", table + QStringLiteral("# h\n")},
        {"table, then a thematic break", table + QStringLiteral("***\n")},
        {"table, then hyphens", table + QStringLiteral("---\n")},
        {"table, then equals signs", table + QStringLiteral("===\n")},
        {"table, then a fence", table + QStringLiteral("```\ncode\n```\n")},
        {"table, then a comment", table + QStringLiteral("\n<!-- written by hand -->\n")},
        {"table, then a comment right after it", table + QStringLiteral("<!-- a -->\n")},
        {"table, then an abrupt comment", table + QStringLiteral("<!-->\n")},
        {"table, then two comments", table + QStringLiteral("<!-- a --> <!-- b -->\n")},
        {"table, then a comment of lines", table + QStringLiteral("<!-- a\n\nb -->\n")},
        {"table, then a comment and text", table + QStringLiteral("<!-- a --> b\n")},
        {"table, then a paragraph", table + QStringLiteral("\nSee a | b for more.\n")},
        {"table, then a list", table + QStringLiteral("\n- x\n")},
        {"table, then a block of HTML", table + QStringLiteral("\n<div>\n</div>\n")},
        {"table, then many blank lines", table + QString(50, QLatin1Char('\n'))},
        {"two tables", QStringLiteral("| A | B |\n|---|---|\n| 1 | 2 |\n\nThe people:\n\n") + table},
        {"table inside a comment", QStringLiteral("<!-- x\n| a |\n|---|\n-->\n")},
        {"table inside a fence", QStringLiteral("```\n| a |\n|---|\n```\n")},
        {"table inside a fence of tildes", QStringLiteral("~~~~ text\n| a |\n|---|\n~~~\n| b |\n")},
        {"table in indented code", QStringLiteral("# People\n\n    | FN | NOTE |\n    |---|---|\n")},
        {"table after a tab-indented line", QStringLiteral("\t| a |\n\n| b |\n|---|\n")},
        {"table inside a block tag", QStringLiteral("<div>\n| a |\n|---|\n</div>\n")},
        {"table after a declaration", QStringLiteral("<!DOCTYPE html>\n| a |\n|---|\n")},
        {"table after a declaration in lower case", QStringLiteral("<!doctype html>\n| a |\n|---|\n")},
        {"table after a script", QStringLiteral("<script>\nx\n</script>\n| a |\n|---|\n")},
        {"table after an open script", QStringLiteral("<script>\n| a |\n|---|\n")},
        {"table after a textarea", QStringLiteral("<textarea>\n\n| a |\n|---|\n")},
        {"table after a tag that cannot interrupt", QStringLiteral("text\n<span>\n| a |\n|---|\n")},
        {"quote, then a table after a blank line", QStringLiteral("> a\n\n| b |\n|---|\n")},
        {"NUL in the header", QStringLiteral("| a") + QChar(0) + QStringLiteral(" |\n|---|\n")},
        {"empty text", QString()},
        {"blank lines only", QStringLiteral("\n \n\t\n")},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.text;
}

// Whole and in pieces of 1, 2 and 7 characters, the reading is cmark-gfm's.
void TestMarkdownBlocks::readAsCmarkReads()
{
    QFETCH(QString, text);
    const Reading expected = cmarkReading(text);
    // Small pieces cut the text inside \r\n, escapes, fences and comment marks, so what feed
    // remembers between calls is tried. qMax keeps the size at 1 for the empty text.
    for (const int piece : {qMax(1, text.size()), 1, 2, 7}) {
        MarkdownBlocks blocks;
        feedInPieces(blocks, text, piece);
        const Reading reading = blocksReading(blocks);
        QVERIFY2(describe(reading) == describe(expected),
                 qPrintable(QStringLiteral("in pieces of %1: %2, cmark-gfm: %3")
                                .arg(piece)
                                .arg(describe(reading), describe(expected))));
    }
}

void TestMarkdownBlocks::headerText_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("escaped pipe") << QStringLiteral("| F\\|N | NOTE |") << QStringList{"F|N", "NOTE"};
    QTest::newRow("the program's own escapes")
        << QStringLiteral("| R\\&D | \\<5y | a\\`b | a\\~b | F\\|N | \\*x\\* | a\\_ | \\[l\\](u) |")
        << QStringList{"R&D", "<5y", "a`b", "a~b", "F|N", "*x*", "a_", "[l](u)"};
    // The cell with &#32; keeps its blanks, so cells are trimmed before entities are decoded. &#0;
    // becomes U+FFFD, and &ampB stays as it is for want of a semicolon.
    QTest::newRow("entities")
        << QStringLiteral("| &euml; | &copy; | &#0; | &#32;a&#32; | &amp;B | &ampB | &#x41; |")
        << QStringList{QStringLiteral("\u00eb"), QStringLiteral("\u00a9"), QStringLiteral("\ufffd"), " a ", "&B",
                       "&ampB", "A"};
    QTest::newRow("escapes") << QStringLiteral("| \\~ | \\^ | \\+ | \\= | \\$ | \\> | \\a |")
                             << QStringList{"~", "^", "+", "=", "$", ">", "\\a"};
    // Emphasis, code, links and autolinks leave their text, an image its alternative text. The
    // double tildes stay, as strikethrough is not read as markup here, and <5y stays because a tag
    // name cannot start with a digit.
    QTest::newRow("markup")
        << QStringLiteral("| *FN* | **FN** | `FN` | [FN](url) | <http://x.org/a> | <5y | ~~FN~~ | ![FN](p.png) |")
        << QStringList{"FN", "FN", "FN", "FN", "http://x.org/a", "<5y", "~~FN~~", "FN"};
    // Splitting comes first: the backslash right before a pipe keeps the pipe in the cell and is
    // removed, even when another backslash stands before it. Then come the usual escapes. F\\| N
    // becomes F\| N and then F| N; a\\\| b becomes a\\| b and then a\| b.
    QTest::newRow("pipe after an escaped backslash") << QStringLiteral("| F\\\\| N | a\\\\\\| b |")
                                                     << QStringList{"F| N", "a\\| b"};
    // Escapes do not work inside code, yet the pipe loses its backslash, because that happens when
    // the row is split, before code is looked for.
    QTest::newRow("code span holding a pipe") << QStringLiteral("| `x\\|y` | b |") << QStringList{"x|y", "b"};
    QTest::newRow("raw HTML and line breaks")
        << QStringLiteral("| <b>FN</b> | a<br>b | c<BR/>d | e<!-- x -->f |") << QStringList{"FN", "a\nb", "c\nd", "ef"};
    QTest::newRow("no outer pipes, blanks") << QStringLiteral("  FN |NOTE  ") << QStringList{"FN", "NOTE"};
    // The header comes right after a paragraph line, and there an ordered list can start only with
    // number 1, so 2. stays text.
    QTest::newRow("starts like a list item") << QStringLiteral("2. FN | NOTE") << QStringList{"2. FN", "NOTE"};
    // FN is defined at the top of the text that headerText builds; none is not, so it keeps its
    // brackets.
    QTest::newRow("reference link") << QStringLiteral("| [FN] | [x][FN] | [none] |")
                                    << QStringList{"FN", "x", "[none]"};
}

// The header read in a table at the end of a text that defines a link.
void TestMarkdownBlocks::headerText()
{
    QFETCH(QString, header);
    QFETCH(QStringList, cells);
    // One delimiter cell per expected cell: if the header splits into another number, there is no
    // table and the endsWithTable check fails first.
    QString delimiter = QStringLiteral("|");
    for (int c = 0; c < cells.size(); ++c)
        delimiter += QStringLiteral("---|");
    // No blank line parts the header from the text above it, so it has to be told apart from the
    // paragraph it would otherwise continue.
    const QString text = QStringLiteral("[FN]: /people\n\nSome text.\n") + header + QLatin1Char('\n') + delimiter
                         + QStringLiteral("\n| 1 |\n");
    MarkdownBlocks blocks;
    feedInPieces(blocks, text, 5);
    QVERIFY(blocks.endsWithTable());
    QCOMPARE(blocks.tableColumns(), cells.size());
    QCOMPARE(blocks.lastHeader(), cells);
}

// open is the name expected from openBlock; empty means that rows added at the end would not fall
// into a block left open.
void TestMarkdownBlocks::openEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    const QString table = QStringLiteral("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n");
    QTest::newRow("comment") << table + QStringLiteral("\n<!-- a note\n\nstill the note\n")
                             << QStringLiteral("an HTML comment");
    QTest::newRow("closed comment") << table + QStringLiteral("\n<!-- a note\n-->\n") << QString();
    QTest::newRow("fence") << table + QStringLiteral("\n```text\n| x | y |\n") << QStringLiteral("a code fence (```)");
    // A closing fence must be at least as long as the opening one, so three tildes do not close
    // four.
    QTest::newRow("fence of tildes") << QStringLiteral("~~~~\n~~~\n") << QStringLiteral("a code fence (~~~~)");
    QTest::newRow("closed fence") << QStringLiteral("```\nx\n  ```  \n") << QString();
    QTest::newRow("script") << QStringLiteral("<SCRIPT type=x>\nx\n") << QStringLiteral("an HTML block (script)");
    QTest::newRow("processing instruction") << QStringLiteral("<?php\nx\n") << QStringLiteral("an HTML block (<?)");
    QTest::newRow("CDATA") << QStringLiteral("<![CDATA[\nx\n") << QStringLiteral("an HTML block (CDATA)");
    // A div block ends at a blank line, so a table set off by one is read as a table.
    QTest::newRow("block tag, which a blank line ends") << QStringLiteral("<div>\nx\n") << QString();
    // A row at the margin has no > and cannot continue a fence lazily, so it ends the quote and
    // the fence with it. The list item below ends likewise, as the row is not indented under it.
    QTest::newRow("fence in a block quote, which rows end") << QStringLiteral("> ```\n> x\n") << QString();
    QTest::newRow("comment in a list item, which rows end") << QStringLiteral("- <!-- a\n\n  b\n") << QString();
}

// What is left open at the end, which rows written there would become part of.
void TestMarkdownBlocks::openEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    MarkdownBlocks blocks;
    feedInPieces(blocks, text, 3);
    QCOMPARE(blocks.openBlock(), open);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkdownBlocks)
#include "tst_markdownblocks.moc"
