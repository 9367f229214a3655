#pragma once

#include "io/rowwidthstatistics.h"

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
struct TextReadOptions;

// The row sink of the text readers: cleans each cell as the options ask,
// drops empty rows when asked, and keeps the rows until the read ends, so
// that a widening row never pads the rows before it one by one.
class RowCollector
{
public:
    // Cell texts are pooled in the dataset's value stores while reading.
    RowCollector(Dataset &dataset, const TextReadOptions &options);

    // Cleans and stores one cell of the row being read; the text may share
    // a reader's buffer, which stays with the reader.
    void addCell(QStringList &row, const QString &text);
    // Ends a row of cells added with addCell; inputRow is the 1-based record
    // number counting skipped rows. Kept rows are counted by width when
    // recordWidths is on.
    void addRow(QStringList &row, int inputRow, bool recordWidths = true);

    int emptyRowCount() const { return m_emptyRows; }
    const RowWidthStatistics &widths() const { return m_widths; }

    // Moves the rows into the dataset, padded to the widest.
    void finish();

private:
    Dataset &m_dataset;
    bool m_trim;
    bool m_simplify;
    bool m_skipEmptyRows;
    bool m_pooled;
    int m_emptyRows = 0;
    int m_widest = 0;
    QList<QStringList> m_rows;
    RowWidthStatistics m_widths;
};
