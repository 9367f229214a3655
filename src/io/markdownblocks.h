#pragma once

#include "io/appendscan.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Markdown as GitHub renders it, read line by line for what rows appended
// at its end would join: whether it ends inside a code fence or an HTML
// block such as a comment, and whether its last block is a table that rows
// written after it continue (not one inside a list item, not an indented
// code block shaped like one), HTML comments after it aside.
class MarkdownBlocks : public LineScan
{
public:
    // What is left open at the end ("a code fence", "an HTML comment"), or nothing.
    QString openBlock() const;
    // Why the last block takes no rows though it is shaped like a table
    // ("an indented code block"), or nothing.
    QString lastBlockShape() const;
    int tables() const { return m_tables; }
    bool endsWithTable() const { return m_tableLast && !m_tableNested; }
    QStringList lastHeader() const { return m_header; }
    // Where the line after the last table begins, in characters of the
    // text; -1 when its last row is the text's last line.
    qint64 tableEnd() const { return m_tableEnd; }

protected:
    void line(const QString &text) override;

private:
    enum class Block { None, Paragraph, Table, Code, Other };
    bool continuesOpenBlock(const QString &text);
    bool startsBlock(const QString &rest);
    void codeLine(const QString &code);
    void tableLine();

    QString m_fence;   // the open fence's characters
    QString m_htmlEnd; // what ends the open HTML block
    QString m_htmlName;
    QString m_previous; // the line before, when it may be a table's header
    Block m_block = Block::None;
    bool m_blockNested = false; // the last block is inside a list item
    int m_listIndent = 0;       // where the open list item's lines begin; 0 outside lists
    bool m_tableLast = false;   // only blank lines and HTML comments follow the last table
    bool m_tableNested = false;
    bool m_tableLineBefore = false; // the line before was one of the last table's
    bool m_codeTableShaped = false;  // the indented code block holds a table's header and delimiter row
    QString m_codeLine;              // its line before
    qint64 m_tableEnd = -1;
    int m_tables = 0;
    QStringList m_header;
};
