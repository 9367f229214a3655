#pragma once

#include "io/htmltokenizer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

// An HTML page read piece by piece, as HTML's parser builds its tables, for
// the table that rows appended to it go into: the last table that no other
// holds, where its last body ends, how many columns its rows reach (cells
// spanning several counted), its first row as a reader reads its text, and
// what follows it. Holds the tables open and the first row's text, never
// the page.
class HtmlTableScan : private HtmlTokenSink
{
public:
    void feed(QStringView text) { m_tokenizer.feed(text, *this); }
    void finish();

    bool hasTable() const { return m_found; }
    bool tableUnclosed() const { return !m_tables.isEmpty(); }
    // Only blanks, comments and end tags follow the last table.
    bool endsWithTable() const { return m_found && m_onlyEndFollows; }
    // Where rows go, in characters of the text: where the table's last body
    // ends; in a table without one, before its footer or its end tag, in a
    // body of their own (rowsNeedBody).
    qint64 rowsAt() const;
    bool rowsNeedBody() const { return m_last.bodyEnd < 0; }
    // The end tags of the cell and the row left open where rows go, which
    // the rows must be put after: their line breaks and indents would be
    // the cell's text.
    QString openAtRows() const;
    int rows() const { return m_last.rows; }
    int columns() const { return m_last.width; }
    // The names of the columns: the table's head, the rows of header cells
    // it begins with, each column named by the lowest of them that names it
    // (pandas writes a header of several levels so); else its first row.
    // Each cell's text is read as HTML reads it, once for each column it
    // spans.
    QStringList header() const { return m_last.names; }
    // Whether the header is of header cells, not the first row of data.
    bool headerHeads() const { return m_last.firstRowHeads; }

private:
    // The part of a table that its next tokens go into.
    enum class Part { Table, Caption, ColumnGroup, Body, Row, Cell };
    enum class Group { None, Head, Body, Foot };
    struct Cell
    {
        QString text;
        int column = 0;
        int span = 1;
    };
    struct Table
    {
        Part part = Part::Table;
        Group group = Group::None;
        QString cellName;     // "td" or "th", of the cell open
        qint64 end = -1;      // of the tag that ends it
        qint64 bodyEnd = -1;  // of the tag that ends its last body
        qint64 footStart = -1;
        QString openAtEnd;    // openAtRows() at each
        QString openAtBodyEnd;
        QString openAtFootStart;
        int rows = 0;
        int width = 0;
        int column = 0;       // where the row's next cell goes
        QVector<int> spans;   // per column, the rows a cell above still covers
        // The rows of the head, read while the rows hold only header cells.
        bool inHead = true;
        QVector<Cell> cells;    // of the head's row being read
        bool rowHeads = true;   // it holds only header cells
        QStringList names;
        bool firstRowHeads = false;
        bool afterCr = false;   // the cell's text ended with a carriage return
    };

    HtmlText startTag(const HtmlTag &tag) override;
    void endTag(const HtmlTag &tag) override;
    void characters(QStringView text) override;

    void tableStartTag(const HtmlTag &tag);
    void tableEndTag(const HtmlTag &tag);
    void openTable();
    void closeTable(qint64 at);
    void clearToTable(Table &table, qint64 at);
    void openGroup(Table &table, Group group, qint64 at);
    void closeGroup(Table &table, qint64 at);
    void openRow(Table &table);
    void closeRow(Table &table);
    void openCell(Table &table, const HtmlTag &tag);
    void closeCell(Table &table);
    void addCellText(QStringView text);
    QString openBeforeToken(const Table &table) const;
    void endHeadRow(Table &table);
    void leaveForeignContent();

    HtmlTokenizer m_tokenizer;
    QVector<Table> m_tables; // open, the innermost last
    Part m_partBeforeToken = Part::Table; // of the innermost table, before the token taken
    int m_deepTables = 0;    // open inside the innermost of m_tables, past the depth followed
    QStringList m_foreign;   // the SVG and MathML elements open
    Table m_last;
    bool m_found = false;
    bool m_onlyEndFollows = false;
};
