#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class BiffRecordStream;
class SpreadsheetSheet;
class XlsFormulaCompiler;
class XlsLoadedSheet;
class XlsSharedStringTable;
class XlsSheetFilter;
class XlsStyleTable;
struct SpreadsheetCell;
struct SpreadsheetHyperlink;
struct SpreadsheetRow;

// Writes the record stream of one worksheet of a binary workbook: column
// settings, rows with their cells, the window, merged ranges and hyperlinks.
// Texts go into the workbook's shared string table.
class XlsSheetWriter
{
public:
    XlsSheetWriter(const XlsStyleTable &styles, XlsSharedStringTable &strings,
                   XlsFormulaCompiler &compiler);

    QByteArray write(const SpreadsheetSheet &sheet, bool active);
    // A sheet appended to: its own records (its substream, old from start
    // to end) as they stand, with the sheet's rows from firstRow on and
    // their links added below its last row, and its DIMENSIONS, INDEX and
    // DBCELL records made to match. The INDEX's places count from the
    // substream's start, and move with it. In pieces, to be written one
    // after the other: the first holds the BOF and the INDEX, and what
    // stays as it stood is given as views of old, which must outlive them.
    QVector<QByteArray> append(const QByteArray &old, qint64 start, qint64 end, const SpreadsheetSheet &sheet,
                               int firstRow);
    // A sheet read from a kept workbook and written again: its own records
    // (its substream, old from start to end) as they stand, but for what
    // the sheet now holds otherwise. Its cell table is made anew: a loaded
    // cell whose place was not cleared (see SpreadsheetSheet::isCleared)
    // keeps its records, with the format the sheet gives it; the sheet's
    // other cells are written from it. A row keeps its ROW record with the
    // height, hidden state and format the sheet gives it; a row left without
    // cells or settings goes. Links in cleared places go and the sheet's
    // links there are written, as are those of rows appended (a sheet that
    // keeps its loaded rows, see SpreadsheetSheet::keepLoadedRows); column settings and merged ranges the sheet
    // changed are written from it, each column keeping its outline level.
    // DIMENSIONS, INDEX and DBCELL records match the new cell table; the
    // INDEX's places count from the substream's start.
    // The sheet's autofilter is fitted as filter says. In pieces, the new
    // cell table one of them, to be written one after the other.
    QVector<QByteArray> rewrite(const QByteArray &old, qint64 start, qint64 end, const SpreadsheetSheet &sheet,
                                const XlsSheetFilter &filter);

    // Links longer than a record holds, written as their text alone.
    int linksLeftOut() const { return m_linksLeftOut; }
    QString firstCellWithoutLink() const { return m_firstCellWithoutLink; }
    // The formulas written as their text, as the format cannot hold them,
    // and the first of them as "cell B2 of sheet 'S'".
    int textFormulas() const { return m_textFormulas; }
    QString firstTextFormula() const { return m_firstTextFormula; }

private:
    void writeColumns(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const;
    QByteArray rowData(const SpreadsheetSheet &sheet, int r, const SpreadsheetRow &row, int firstColumn,
                       int lastColumn) const;
    bool rewriteColumns(const XlsLoadedSheet &loaded, const SpreadsheetSheet &sheet, QByteArray *records) const;
    QByteArray rewrittenRow(const XlsLoadedSheet &loaded, const SpreadsheetSheet &sheet, int r, int firstColumn,
                            int lastColumn) const;
    // Every row of the sheet, or those appended from firstRow on.
    void writeRows(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int firstRow = -1,
                   QVector<qint64> *dbCells = nullptr);
    void writeCell(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                   const SpreadsheetCell &cell);
    bool writeFormula(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                      const SpreadsheetCell &cell);
    void writeMerges(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const;
    void writeHyperlink(BiffRecordStream &stream, const SpreadsheetHyperlink &link);

    const XlsStyleTable &m_styles;
    XlsSharedStringTable &m_strings;
    XlsFormulaCompiler &m_compiler;
    int m_linksLeftOut = 0;
    QString m_firstCellWithoutLink;
    int m_textFormulas = 0;
    QString m_firstTextFormula;
};
