#pragma once

#include "io/spreadsheet/xlscellrecords.h"

#include <QHash>
#include <QString>

#include <memory>

class SpreadsheetBook;
class SpreadsheetFormat;
class SpreadsheetSheet;

// Reads an .xls file into a workbook through libfreexl: sheet names and
// texts. Numbers, booleans, errors, the last results of formulas, number
// formats, hidden rows and columns, merged ranges, hyperlinks and the date
// system come from the records themselves, which the library does not
// report. Widths, formulas' texts and other cell formats read as none.
class XlsBookReader
{
public:
    bool read(const QString &path, SpreadsheetBook &book, QString *error);

private:
    bool readSheet(const void *handle, int index, SpreadsheetBook &book, QString *error);
    SpreadsheetFormat *dateFormat(SpreadsheetBook &book, int numberFormat);
    SpreadsheetFormat *numberFormat(SpreadsheetBook &book, int numberFormat);
    void appendRecordCell(SpreadsheetBook &book, SpreadsheetSheet &sheet, const XlsCellRecords::Cell &known);
    void addRecordSettings(const XlsCellRecords::Sheet &known, SpreadsheetSheet &sheet) const;

    SpreadsheetFormat *m_dateFormats[3] = {nullptr, nullptr, nullptr};
    QHash<int, SpreadsheetFormat *> m_numberFormats;
    std::unique_ptr<XlsCellRecords> m_records;
};
