#pragma once

#include "io/spreadsheet/spreadsheetcell.h"
#include "io/spreadsheet/spreadsheetcolumn.h"
#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/spreadsheetrow.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

#include <climits>

#include <vector>

class SpreadsheetBook;
class SpreadsheetFormat;

// One worksheet of a workbook: cells by row, row and column settings, merged
// ranges and hyperlinks. Rows and columns count from 0. The used range runs
// from the first row and column that hold a cell to one past the last ones
// (the end row and end column); a sheet without cells has an end of 0. The
// value range is the same for the cells that hold a value or a formula: a
// cell with only a format, however far out, does not widen it.
class SpreadsheetSheet
{
public:
    SpreadsheetSheet(SpreadsheetBook *book, const QString &name);

    SpreadsheetBook *book() const { return m_book; }
    QString name() const { return m_name; }

    // Cells
    SpreadsheetCellKind cellKind(int row, int column) const;
    bool isFormula(int row, int column) const;
    QString readText(int row, int column) const;
    double readNumber(int row, int column) const;
    bool readBoolean(int row, int column) const;
    QString readFormula(int row, int column) const;
    // The ISO 8601 date of an .xlsx date cell before the calendar's first
    // day, which no serial holds ("1850-01-01T06:00:00"); empty for any
    // other cell.
    QString readIsoDate(int row, int column) const;
    // A Text cell read from an .xlsx date cell whose text is no date.
    bool isNoDate(int row, int column) const;
    // A number (or number result) whose format shows a date or a time.
    bool isDate(int row, int column) const;
    // The format of a number (or number result); null for any other cell.
    const SpreadsheetFormat *numberFormat(int row, int column) const;
    // The error value of an Error cell ("#N/A").
    QString readError(int row, int column) const;

    // The writers return false for a place outside the workbook's grid. A
    // null format is the workbook's default format.
    bool writeText(int row, int column, const QString &text, const SpreadsheetFormat *format = nullptr);
    bool writeNumber(int row, int column, double value, const SpreadsheetFormat *format = nullptr);
    bool writeBoolean(int row, int column, bool value, const SpreadsheetFormat *format = nullptr);
    // The formula with or without its leading "="; its result is unknown
    // (the cell reads as Blank) until a spreadsheet program calculates it.
    bool writeFormula(int row, int column, const QString &formula, const SpreadsheetFormat *format = nullptr);
    bool writeBlank(int row, int column, const SpreadsheetFormat *format);
    // Removes the cells of the block (values and formats).
    void clear(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // Whether a block cleared since the sheet was made or loaded holds the
    // place: a save that carries a loaded sheet's records over drops those
    // of the cells and links there.
    bool isCleared(int row, int column) const;

    // The format of a stored cell; null where no cell is stored.
    SpreadsheetFormat *cellFormat(int row, int column) const;
    bool setCellFormat(int row, int column, const SpreadsheetFormat *format);

    // Used range
    int firstRow() const;
    int lastRow() const; // one past the last used row
    int firstColumn() const;
    int lastColumn() const; // one past the last used column
    int firstValueRow() const;
    int lastValueRow() const; // one past the last row with a value
    int firstValueColumn() const;
    int lastValueColumn() const; // one past the last column with a value
    // Cells holding a value that a file put beyond the sheet's last row or
    // column: they are not read, only counted.
    qint64 cellsOffGrid() const { return m_cellsOffGrid; }
    void countCellsOffGrid(qint64 count) { m_cellsOffGrid += count; }

    // Rows and columns
    bool rowHidden(int row) const;
    bool columnHidden(int column) const;
    double rowHeight(int row) const;       // points
    double columnWidth(int column) const;  // characters
    bool setRow(int row, double height, const SpreadsheetFormat *format, bool hidden);
    bool setColumn(int firstColumn, int lastColumn, double width, const SpreadsheetFormat *format,
                   bool hidden);
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double height) { m_defaultRowHeight = height; }
    double defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(double width) { m_defaultColumnWidth = width; }

    // Hyperlinks
    int hyperlinkCount() const { return m_hyperlinks.size(); }
    SpreadsheetHyperlink hyperlink(int index) const { return m_hyperlinks.value(index); }
    bool addHyperlink(const QString &target, const SpreadsheetRange &range);
    bool deleteHyperlink(int index);

    // Merged ranges; one that overlaps a range already merged is refused.
    int mergeCount() const { return m_merges.size(); }
    SpreadsheetRange merge(int index) const { return m_merges.value(index); }
    bool addMerge(const SpreadsheetRange &range);
    void removeMerge(int index)
    {
        m_merges.remove(index);
        m_mergesRemoved = true;
    }
    void clearMerges()
    {
        m_mergesRemoved = m_mergesRemoved || !m_merges.isEmpty();
        m_merges.clear();
    }
    // Whether a merged range was removed since the sheet was made or loaded:
    // a save that carries the loaded sheet's rows over writes its ranges anew.
    bool mergesRemoved() const { return m_mergesRemoved; }

    // Whether the sheet's tab is hidden in the workbook.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // For the workbook readers and writers.
    const std::vector<SpreadsheetRow> &rows() const { return m_rows; }
    const QMap<int, SpreadsheetColumn> &columns() const { return m_columns; }
    std::vector<SpreadsheetColumnRange> columnRanges() const;
    // Appends a cell to a row; cells must come in column order.
    void appendCell(int row, SpreadsheetCell &&cell);
    // Puts the cells of a row into column order; of cells given twice, the
    // last stays.
    void sortRow(int row);
    void setFormulaText(int row, int column, const QString &formula);
    SpreadsheetRow &rowForWriting(int row);
    void reserveRows(int rows) { m_rows.reserve(size_t(qMax(rows, 0))); }
    SpreadsheetColumn &columnForWriting(int column);
    // Frees the cells and row settings, keeping the used and value ranges as
    // they were until the next write.
    void releaseCells();
    // For a load that leaves the cells out (SpreadsheetBook::LoadOptions::
    // withoutCells): a cell the file holds widens the used range, and the
    // value range when it holds a value or a formula, as if the sheet held
    // it. Clearing a block that holds them all forgets them.
    void noteCellLeftOut(int row, int column, bool withValue);

    // For an append: the rows above row, and the links held so far, are the
    // file's own and a save carries them over as they stand in the file;
    // only what lies below is written from the sheet.
    void keepLoadedRows(int row);
    bool keepsLoadedRows() const { return m_keptRows >= 0; }
    int keptRows() const { return qMax(m_keptRows, 0); }
    int keptHyperlinks() const { return m_keptHyperlinks; }
    // Whether the file held row elements at or below the kept rows (rows of
    // settings alone, or empty ones): a save writes those rows anew.
    bool loadedRowsBeyondKept() const { return qMax(m_loadedRows, m_loadedEndRow) > m_keptRows; }
    // One past the last row the loaded file held, with rows of settings
    // alone, empty rows and cells not read (those with only a format).
    int loadedEndRow() const { return m_loadedEndRow; }
    void setLoadedEndRow(int row) { m_loadedEndRow = row; }

    // For a sheet cleared and written from its top: what lay on its old
    // cells (tables, filters, pivot tables) follows the rows written, the
    // first of them a header when one was written, or goes.
    void setWrittenOver(bool withHeader) { m_writtenOver = withHeader ? WrittenWithHeader : WrittenWithoutHeader; }
    bool isWrittenOver() const { return m_writtenOver != NotWrittenOver; }
    bool headerWritten() const { return m_writtenOver == WrittenWithHeader; }
    // The block a sheet written over received, from its first cell to its
    // last written row and column; false when nothing was written.
    bool writtenCells(SpreadsheetRange *range) const;

private:
    const SpreadsheetCell *findCell(int row, int column) const;
    const SpreadsheetFormat *numberFormatOf(const SpreadsheetCell *cell) const;
    SpreadsheetCell *cellForWriting(int row, int column);
    bool isInGrid(int row, int column) const;
    quint16 formatIndex(const SpreadsheetFormat *format) const;
    void updateUsedRange() const;
    struct Extent
    {
        int firstRow = 0;
        int lastRow = 0; // one past
        int firstColumn = 0;
        int lastColumn = 0; // one past
    };
    static quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 16) | quint16(column); }
    // The rows and columns a set of cells spans; firstRow < 0 for none.
    struct Span
    {
        int firstRow = -1;
        int lastRow = -1;
        int firstColumn = INT_MAX;
        int lastColumn = -1;
        void note(int row, int first, int last);
    };

    SpreadsheetBook *m_book;
    QString m_name;
    std::vector<SpreadsheetRow> m_rows;
    QMap<int, SpreadsheetColumn> m_columns;
    QHash<quint64, QString> m_formulas;
    QVector<SpreadsheetHyperlink> m_hyperlinks;
    QVector<SpreadsheetRange> m_merges;
    QVector<SpreadsheetRange> m_cleared;
    double m_defaultRowHeight;
    double m_defaultColumnWidth = 8.43;
    bool m_hidden = false;
    bool m_mergesRemoved = false;
    int m_keptRows = -1;
    int m_keptHyperlinks = 0;
    int m_loadedRows = 0;
    int m_loadedEndRow = 0;
    enum { NotWrittenOver, WrittenWithoutHeader, WrittenWithHeader } m_writtenOver = NotWrittenOver;

    qint64 m_cellsOffGrid = 0;
    mutable bool m_usedRangeStale = true;
    mutable Extent m_used;
    mutable Extent m_values;
    Span m_leftOut[2]; // of the cells a load left out, and of those among them with a value
};
