#pragma once

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/xlscellrecords.h"

#include <QHash>
#include <QString>

#include <memory>

struct CompoundFileStream;
class SpreadsheetFont;
class SpreadsheetFormat;
class SpreadsheetSheet;

// Reads an .xls file into a workbook. A workbook of Excel 97 and later is
// read from its records alone: the sheet list, then only the sheets asked
// for. An older one goes through libfreexl for its sheet names and texts.
// Numbers, booleans, errors, the last results of formulas, hidden rows and
// columns, row heights, column widths, merged ranges, hyperlinks and the
// date system come from the records; each cell, row and column format is one
// that stands for its record, of which the number format is read (and the
// rest too when the load asks for whole formats). Formulas' texts read as
// none.
class XlsBookReader
{
public:
    bool read(const QString &path, SpreadsheetBook &book, const SpreadsheetBook::LoadOptions &options,
              QString *error);

private:
    bool readRecords(const CompoundFileStream &workbook, SpreadsheetBook &book,
                     const SpreadsheetBook::LoadOptions &options, QString *error);
    bool readThroughLibrary(const QString &path, CompoundFileStream &workbook, SpreadsheetBook &book,
                            QString *error);
    bool readSheet(const void *handle, int index, SpreadsheetBook &book, QString *error);
    SpreadsheetFormat *dateFormat(SpreadsheetBook &book, int numberFormat);
    SpreadsheetFormat *xfFormat(SpreadsheetBook &book, int xf);
    void readWholeFormat(SpreadsheetBook &book, SpreadsheetFormat &format, int xf);
    SpreadsheetFont *fontOf(SpreadsheetBook &book, int font);
    void appendRecordCell(SpreadsheetBook &book, SpreadsheetSheet &sheet, const XlsCellRecords::Cell &known);
    void addRecordSettings(SpreadsheetBook &book, const XlsCellRecords::Sheet &known, SpreadsheetSheet &sheet);

    SpreadsheetFormat *m_dateFormats[3] = {nullptr, nullptr, nullptr};
    QHash<int, SpreadsheetFormat *> m_xfFormats;
    QHash<int, SpreadsheetFont *> m_fonts;
    bool m_wholeFormats = false;
    std::unique_ptr<XlsCellRecords> m_records;
};
