#pragma once

#include <QByteArray>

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
};
