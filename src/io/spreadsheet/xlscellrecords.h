#pragma once

#include "io/spreadsheet/spreadsheetrange.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

#include "io/spreadsheet/xlsworkbookstream.h"

// What the records of a binary workbook say that the cell library leaves
// out: the exact numbers of cells and their formats, the last results of
// formulas, booleans and errors, row and column settings (hidden, heights,
// widths, formats), merged ranges, hyperlinks and the date system.
class XlsCellRecords
{
public:
    struct Cell
    {
        quint16 row = 0;
        quint16 column = 0;
        quint8 kind = 0;       // a SpreadsheetCellKind; Blank or Empty for a formula without a result
        bool formula = false;
        quint16 xf = 0;        // its cell format record
        int numberFormat = 0;  // built-in number, or FirstCustom and up for the workbook's codes
        double number = 0.0;
        QString text;

        quint32 key() const { return (quint32(row) << 16) | column; }
    };

    struct Sheet
    {
        std::vector<Cell> cells; // by row, then column
        QVector<int> hiddenRows;
        QVector<int> hiddenColumns;
        QMap<int, double> rowHeights;   // in points, of the rows of a height of their own
        QMap<int, int> rowXfs;          // of the rows of a format of their own
        QMap<int, double> columnWidths; // in characters
        QMap<int, int> columnXfs;
        QVector<SpreadsheetRange> merges;
        QVector<SpreadsheetHyperlink> hyperlinks;
        int endRow = 0; // one past the last row a cell or row record holds, read or not
        // With the cells left out (setLeavesCellsOut): the block they span,
        // that of those with a value, and whether there are any.
        SpreadsheetRange usedCells;
        SpreadsheetRange valueCells;
        bool hasUsedCells = false;
        bool hasValueCells = false;
    };

    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The stream was checked by xlsRecordProblem; with readSheets false only
    // its globals are read, and sheets are read one by one with readSheetAt.
    explicit XlsCellRecords(const QByteArray &stream, bool readSheets = true);

    bool isDate1904() const { return m_date1904; }
    // The code of one of the workbook's own formats.
    QString formatCode(int numberFormat) const { return m_formatCodes.value(numberFormat); }
    bool isDateFormat(int numberFormat) const;
    // The number format of a cell format record.
    int formatOfXf(int xf) const { return xf >= 0 && xf < m_xfFormats.size() ? m_xfFormats.at(xf) : 0; }
    // The data of a cell format record, and of a font record by the number
    // a cell format gives it (there is no font 4); empty for none.
    QByteArray xfData(int xf) const { return m_xfData.value(xf); }
    QByteArray fontData(int font) const { return m_fontData.value(font < 4 ? font : font - 1); }
    // An indexed colour, by the workbook's own palette where it has one;
    // invalid for the automatic and system colours.
    QColor color(int index) const;
    // Whether sheets read give their cells that hold only a format (BLANK,
    // MULBLANK) as Blank cells.
    void setReadsFormatOnlyCells(bool reads) { m_formatOnlyCells = reads; }
    // Whether sheets read leave their cells out, giving only the blocks
    // they span (Sheet::usedCells and valueCells); a cell with only a
    // format counts as used.
    void setLeavesCellsOut(bool leaves) { m_cellsLeftOut = leaves; }
    // The sheet of that name; an empty one for a name not found.
    const Sheet &sheet(const QString &name) const;
    // The sheet whose BOF lies at the offset, with its texts from the shared
    // strings given; progress is told as bytes of the sheet's records done.
    Sheet readSheetAt(const XlsWorkbookStream &workbook, int index, const Progress &progress) const;

private:
    void readGlobals(const QByteArray &stream, bool readSheets);
    static void noteCellsLeftOut(Sheet &sheet);
    void readSheet(const QByteArray &stream, qint64 offset, Sheet &sheet,
                   const XlsWorkbookStream *strings = nullptr,
                   const Progress &progress = Progress(), qint64 end = 0) const;

    int m_version = 8;
    bool m_date1904 = false;
    QVector<int> m_xfFormats;
    QVector<QByteArray> m_xfData;
    QVector<QByteArray> m_fontData;
    QVector<QRgb> m_palette; // from index 8 on, when the workbook has its own
    bool m_formatOnlyCells = false;
    bool m_cellsLeftOut = false;
    QHash<int, QString> m_formatCodes;
    QHash<QString, Sheet> m_sheets;
    Sheet m_none;
};
