#pragma once

#include "io/spreadsheet/xlsxarchive.h"

#include <QHash>
#include <QString>

#include <functional>

class QIODevice;
class SpreadsheetSheet;
class XlsxSharedStrings;
class XmlByteScanner;

// Streams one worksheet part of an .xlsx workbook into a sheet: cells with
// their values, styles and formulas, row and column settings, merged ranges
// and hyperlinks. Worksheets hold millions of elements, so they are scanned
// as bytes rather than through a general XML reader.
class XlsxSheetReader
{
public:
    XlsxSheetReader(const XlsxSharedStrings &strings,
                    const QHash<QString, XlsxArchive::Relationship> &relationships,
                    SpreadsheetSheet &sheet);

    // Told the bytes of the part read out of its unpacked size every 256 KB
    // or so; it may throw to end the read.
    void setProgress(const std::function<void(qint64 done, qint64 total)> &progress, qint64 partSize);

    // Cells only widen the sheet's used and value ranges (SpreadsheetSheet::noteCellLeftOut).
    void setCellsLeftOut(bool leftOut) { m_cellsLeftOut = leftOut; }

    bool read(QIODevice *device, QString *error);

    // "B3" as row 2, column 1; false for anything else.
    static bool parseCellReference(const QStringRef &text, int *row, int *column);
    static bool parseCellReference(const char *text, int size, int *row, int *column);
    // "B3:D7", or "B3" for one cell; false for anything else.
    static bool parseRange(const QString &text, struct SpreadsheetRange *range);
    // The formula of a cell copied from the one at (dRow, dColumn) before it:
    // relative references move by that much, "$" parts stay.
    static QString shiftFormula(const QString &formula, int dRow, int dColumn);

private:
    struct SharedFormula
    {
        int row = 0;
        int column = 0;
        QString text;
    };

    void reserveRows(const struct SpreadsheetRange &declared);
    void reportProgress();
    void readSheetFormat(XmlByteScanner &xml);
    void readColumns(XmlByteScanner &xml);
    bool readSheetData(XmlByteScanner &xml);
    bool readRow(XmlByteScanner &xml, int row);
    bool noteRowLeftOut(XmlByteScanner &xml, int row);
    bool readCell(XmlByteScanner &xml, int row, int column);
    void readMerge(XmlByteScanner &xml);
    void readHyperlink(XmlByteScanner &xml);

    const XlsxSharedStrings &m_strings;
    const QHash<QString, XlsxArchive::Relationship> &m_relationships;
    SpreadsheetSheet &m_sheet;
    int m_formatCount;
    size_t m_cellsPerRow = 0; // the last row's, to size the next
    std::function<void(qint64, qint64)> m_progress;
    qint64 m_partSize = 0;
    QIODevice *m_device = nullptr;
    qint64 m_reported = 0;
    QHash<int, SharedFormula> m_sharedFormulas;
    bool m_cellsLeftOut = false;
};
