#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class BiffRecordStream;
class SpreadsheetSheet;
class XlsFormulaCompiler;
class XlsSharedStringTable;
class XlsStyleTable;
struct SpreadsheetCell;
struct SpreadsheetHyperlink;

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
    // substream's start, and move with it.
    QByteArray append(const QByteArray &old, qint64 start, qint64 end, const SpreadsheetSheet &sheet,
                      int firstRow);

    // Links longer than a record holds, written as their text alone.
    int linksLeftOut() const { return m_linksLeftOut; }
    // Rows appended that fell past the last row, below cells the sheet held
    // that were not read (those with only a format).
    int rowsLeftOut() const { return m_rowsLeftOut; }
    QString firstCellWithoutLink() const { return m_firstCellWithoutLink; }
    // The formulas written as their text, as the format cannot hold them,
    // and the first of them as "cell B2 of sheet 'S'".
    int textFormulas() const { return m_textFormulas; }
    QString firstTextFormula() const { return m_firstTextFormula; }

private:
    void writeColumns(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const;
    void writeRows(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int firstRow = 0,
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
    int m_rowShift = 0; // rows an appended sheet's records hold beyond those read
    int m_linksLeftOut = 0;
    int m_rowsLeftOut = 0;
    QString m_firstCellWithoutLink;
    int m_textFormulas = 0;
    QString m_firstTextFormula;
};
