#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

class MarkdownLine;

// Markdown read piece by piece, block by block, as cmark-gfm reads it with
// its table extension (block quotes and list items holding blocks, lazy
// paragraph lines, fences, HTML blocks, indented code), for what rows
// appended at its end would join: whether it ends inside a code fence or an
// HTML block such as a comment, and whether its last block is a table that
// rows written after it continue, HTML comments after it aside. Holds the
// blocks open and the last table's header line, never the text.
class MarkdownBlocks
{
public:
    void feed(QStringView text);
    void finish();

    // What is left open at the end ("a code fence (```)", "an HTML comment"), or nothing.
    QString openBlock() const;
    // Why the last block takes no rows though it is a table or shaped like
    // one ("a table inside a block quote"), or nothing.
    QString lastBlockShape() const;
    int tables() const { return m_tables; }
    // The last block is a table that no block quote or list item holds.
    bool endsWithTable() const { return m_last == Last::Table && m_lastIn == Holder::None; }
    // The last table's header cells as cmark-gfm shows them (io/markdowncells.h).
    QStringList lastHeader() const;
    int tableColumns() const { return m_columns; }
    // Its header line is longer than a line is read whole.
    bool headerCut() const { return m_headerCut; }
    // Where the line after the last table begins, in characters of the
    // text; -1 when its last row is the text's last line.
    qint64 tableEnd() const { return m_tableEnd; }

private:
    enum class Holder : char { None, Quote, List, Item };
    enum class Leaf : char { None, Paragraph, Table, Fence, Code, Html };
    enum class Last : char { None, Table, Code, Other };
    struct Container
    {
        Holder kind = Holder::None;
        int width = 0;   // a list item's: the columns its text is indented by
        QChar marker;    // a list's: its bullet, or the delimiter after its number
        bool ordered = false;
        bool hasChild = false; // a list item's: a blank line goes on with it
    };

    void readLine(QStringView text, bool cut);
    bool continuesTable(QStringView text);
    int matchContainers(MarkdownLine &line);
    bool closesFence(const MarkdownLine &line) const;
    bool matchLeaf(MarkdownLine &line);
    bool startsBlocks(MarkdownLine &line);
    bool startsLeaf(QStringView rest);
    bool startsListItem(MarkdownLine &line);
    void addText(MarkdownLine &line);
    void closeForNewBlock(bool item);
    void enter(Holder kind);
    void openLeaf(Leaf leaf, Last last);
    void setLast(Last last);
    void startTable(QStringView delimiter, int columns);
    void tableRow();
    void paragraphLine(QStringView text);
    void codeLine(QStringView code);
    void htmlLine(QStringView text);

    // Lines, however they end.
    QString m_partial;
    bool m_partialCut = false;
    bool m_afterCr = false;
    qint64 m_offset = 0;    // the characters fed
    qint64 m_lineStart = 0; // of the line being read
    bool m_lineCut = false;
    // The line being read: how many containers it goes on with, the leaf
    // it continues (None: it ends the open one), whether it starts a block.
    int m_matched = 0;
    Leaf m_into = Leaf::None;
    bool m_lineOpens = false;

    // The blocks open: containers, and the leaf block inside the last.
    QVector<Container> m_open;
    Leaf m_leaf = Leaf::None;
    QString m_fence; // the open fence's characters
    int m_fenceIndent = 0;
    int m_htmlType = 0;
    QString m_htmlName;
    QString m_paragraphLine; // the open paragraph's last line, which a delimiter row makes a header
    bool m_paragraphCut = false;
    bool m_definitionsOnly = false; // the paragraph holds link reference definitions so far
    QStringList m_definitions;      // their lines, which links in the header may refer to
    int m_definitionCharacters = 0;

    // The last block, HTML comments aside, and what holds it.
    Last m_last = Last::None;
    Holder m_lastIn = Holder::None;
    Last m_beforeComment = Last::None;
    Holder m_beforeCommentIn = Holder::None;
    bool m_codeTableShaped = false; // the indented code block holds a table's header and delimiter row
    QString m_codeLine;             // its line before

    // The last table.
    int m_tables = 0;
    int m_columns = 0;
    QString m_headerLine;
    QString m_delimiterLine;
    bool m_headerCut = false;
    bool m_rowBefore = false; // the line before was one of the last table's
    qint64 m_tableEnd = -1;
};
