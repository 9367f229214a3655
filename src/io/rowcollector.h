#pragma once

#include "core/cellstore.h"
#include "io/fieldpool.h"
#include "io/rowwidthstatistics.h"
#include "io/undecodabletext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class Dataset;
struct TextReadOptions;

// The row sink of the text readers: makes each cell from its raw field,
// cleans it as the options ask, drops empty rows when asked, and packs the
// rows until the read ends, so that a widening row never pads the rows
// before it one by one.
class RowCollector
{
public:
    // Repeated fields share one cell text per column while reading, unless
    // the dataset is set to optimize for speed.
    RowCollector(Dataset &dataset, const TextReadOptions &options);

    // Adds one cell to the row being read, made from a field of UTF-16 text
    // or of UTF-8 bytes; the field stays with the reader.
    void addField(const QChar *text, qsizetype size);
    void addField(const char *utf8, qsizetype size);
    // Ends the row of cells added with addField; inputRow is the 1-based
    // record number counting skipped rows. Rows are counted by width when
    // recordWidths is on, those dropped as empty too.
    void addRow(int inputRow, bool recordWidths = true);

    int emptyRowCount() const { return m_emptyRows; }
    int rowCount() const { return m_cells.rowCount(); }
    // Room for this many rows in all, taken once before later parts are appended.
    void reserveRows(int count) { m_cells.reserveRows(count); }
    const RowWidthStatistics &widths() const { return m_widths; }
    // The cells that hold bytes the encoding could not decode: invalid UTF-8,
    // or in text that a codec decoded a lone surrogate (read as U+FFFD) and,
    // unless the codec reads U+FFFD only as itself, U+FFFD.
    const UndecodableText &undecodable() const { return m_undecodable; }
    // The text comes from a codec that decodes nothing as U+FFFD (UTF-16
    // and UTF-32): every U+FFFD it holds is its own.
    void setReplacementIsCharacter(bool character) { m_replacementIsCharacter = character; }

    // Takes over the rows of a later part of the same input, read by
    // another collector; its row numbers start after rowOffset records.
    void append(RowCollector &&later, int rowOffset);

    // Moves the rows into the dataset, padded to the widest.
    void finish();

private:
    template <typename Char>
    void addPooledField(const Char *text, qsizetype size);
    bool addNewField(const QChar *text, qsizetype size, bool shared, quint32 &slot);
    bool addNewField(const char *utf8, qsizetype size, bool shared, quint32 &slot);
    bool addNewCell(QString cell, qsizetype undecodable, bool shared, quint32 &slot);
    bool isStoredAsItIs(const char *utf8, qsizetype size) const;
    void clean(QString &cell) const;
    void noteUndecodable(qsizetype count, int column);

    Dataset &m_dataset;
    bool m_trim;
    bool m_simplify;
    bool m_skipEmptyRows;
    bool m_pooled;
    bool m_replacementIsCharacter = false;
    int m_emptyRows = 0;
    int m_widest = 0;
    CellStore m_cells;
    std::vector<FieldPool> m_pools; // one per column
    RowWidthStatistics m_widths;
    UndecodableText m_undecodable;
    // Of the row being read, known once the row ends.
    qsizetype m_rowUndecodable = 0;
    int m_rowFirstUndecodableColumn = 0;
};

// Hands a parser's fields and rows to a row collector, leaving out the rows
// that the options skip.
class CollectorSink
{
public:
    CollectorSink(RowCollector &rows, int ignoredRows) : m_rows(rows), m_ignoredRows(ignoredRows) {}

    template <typename Char>
    void addField(const Char *text, qsizetype size)
    {
        if (m_rowIndex >= m_ignoredRows)
            m_rows.addField(text, size);
    }
    void endRow()
    {
        if (m_rowIndex >= m_ignoredRows)
            m_rows.addRow(m_rowIndex + 1);
        ++m_rowIndex;
    }
    // Records ended so far, skipped ones included.
    int recordCount() const { return m_rowIndex; }

private:
    RowCollector &m_rows;
    int m_ignoredRows;
    int m_rowIndex = 0;
};
