#pragma once

#include <QByteArray>
#include <QString>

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
    // The formulas written as their text, as the format cannot hold them,
    // and the first of them as "cell B2 of sheet 'S'".
    int textFormulas() const { return m_textFormulas; }
    QString firstTextFormula() const { return m_firstTextFormula; }

private:
    void writeColumns(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const;
    void writeRows(BiffRecordStream &stream, const SpreadsheetSheet &sheet);
    void writeCell(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                   const SpreadsheetCell &cell);
    bool writeFormula(BiffRecordStream &stream, const SpreadsheetSheet &sheet, int row,
                      const SpreadsheetCell &cell);
    void writeMerges(BiffRecordStream &stream, const SpreadsheetSheet &sheet) const;
    void writeHyperlink(BiffRecordStream &stream, const SpreadsheetHyperlink &link) const;

    const XlsStyleTable &m_styles;
    XlsSharedStringTable &m_strings;
    XlsFormulaCompiler &m_compiler;
    int m_textFormulas = 0;
    QString m_firstTextFormula;
};
