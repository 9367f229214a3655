#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

// An HTML page read piece by piece for the table that rows appended to it
// go into: the last table that no other holds, where it ends, its first row
// and what follows it. Holds the tags open and the first row's text, never
// the page.
class HtmlTableScan
{
public:
    void feed(QStringView text);
    void finish();

    bool hasTable() const { return m_found; }
    bool tableUnclosed() const { return !m_open.isEmpty(); }
    // Only blanks, comments and the end tags of the body and the page follow
    // the last table.
    bool endsWithTable() const { return m_found && m_onlyEndFollows; }
    // Where rows go, in characters of the text: the start of the end tag of
    // the table's last body, or else of its own.
    qint64 rowsAt() const { return m_last.bodyEnd >= 0 ? m_last.bodyEnd : m_last.end; }
    int rows() const { return m_last.rows; }
    // The cells of the first row, as text, and whether all are header cells.
    QStringList firstRow() const { return m_last.firstRow; }
    bool firstRowHeads() const { return m_last.firstRowHeads; }

private:
    enum class State { Text, Open, Bang, BangDash, Comment, EndOpen, Name, Tag, Declaration, RawText };
    struct Table
    {
        qint64 end = -1;     // of its end tag
        qint64 bodyEnd = -1; // of the end tag of its last body
        int rows = 0;
        bool firstRowOpen = false;
        bool firstRowHeads = true; // the first row holds only header cells
        bool inCell = false;
        QStringList firstRow;
    };

    void take(QChar c);
    void startName(QChar c, bool closing);
    void textCharacter(QChar c);
    void startMarkup();
    void tag();
    void endCell(Table &table);

    State m_state = State::Text;
    qint64 m_offset = 0;      // of the character taken
    qint64 m_markupStart = 0; // of the '<' that began the markup read
    QString m_name;           // the tag's, in lower case
    bool m_closing = false;
    QChar m_quote;
    int m_dashes = 0;
    QString m_rawName; // the element whose text runs until its end tag
    QString m_rawRecent;
    QVector<Table> m_open;
    QString m_cell;        // the text of the first row's open cell, markup and all
    int m_cellBeforeMarkup = 0;
    Table m_last;
    bool m_found = false;
    bool m_onlyEndFollows = false;
};
