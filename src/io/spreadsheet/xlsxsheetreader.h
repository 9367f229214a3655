#pragma once

#include "io/spreadsheet/xlsxarchive.h"

#include <QHash>
#include <QString>

class QIODevice;
class QXmlStreamReader;
class SpreadsheetSheet;
class XlsxSharedStrings;

// Streams one worksheet part of an .xlsx workbook into a sheet: cells with
// their values, styles and formulas, row and column settings, merged ranges
// and hyperlinks.
class XlsxSheetReader
{
public:
    XlsxSheetReader(const XlsxSharedStrings &strings,
                    const QHash<QString, XlsxArchive::Relationship> &relationships,
                    SpreadsheetSheet &sheet);

    bool read(QIODevice *device, QString *error);

    // "B3" as row 2, column 1; false for anything else.
    static bool parseCellReference(const QStringRef &text, int *row, int *column);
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

    void readSheetFormat(QXmlStreamReader &xml);
    void readColumns(QXmlStreamReader &xml);
    void readSheetData(QXmlStreamReader &xml);
    void readRow(QXmlStreamReader &xml, int row);
    void readCell(QXmlStreamReader &xml, int row, int column);
    void readMerge(QXmlStreamReader &xml);
    void readHyperlink(QXmlStreamReader &xml);
    bool parseRange(const QStringRef &text, struct SpreadsheetRange *range) const;

    const XlsxSharedStrings &m_strings;
    const QHash<QString, XlsxArchive::Relationship> &m_relationships;
    SpreadsheetSheet &m_sheet;
    int m_formatCount;
    QHash<int, SharedFormula> m_sharedFormulas;
};
