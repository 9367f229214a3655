#pragma once

#include "io/spreadsheet/spreadsheetrange.h"

#include <QByteArray>
#include <QString>

class SpreadsheetSheet;
class XlsLoadedSheet;
class XlsWorkbookStream;

// The autofilter of an .xls sheet written over: its range is the
// workbook's hidden name _FilterDatabase of the sheet, its buttons the
// sheet's AUTOFILTERINFO record, its criteria the AUTOFILTER records. Left
// over the written cells it would hide written rows by its old criteria,
// or put its buttons on a data row: it follows the written header and rows
// with no criteria left, or, without a written header, goes, told. A filter
// away from the written cells, or one whose range the workbook does not
// name, stays as it is.
class XlsSheetFilter
{
public:
    enum class Action { Keep, Follow, Remove };

    XlsSheetFilter() = default;
    // For the sheet at its place among the kept workbook's sheets.
    XlsSheetFilter(const XlsWorkbookStream &kept, int sheetIndex, const SpreadsheetSheet &sheet);

    Action action() const { return m_action; }
    // The range followed.
    const SpreadsheetRange &range() const { return m_range; }
    // Where the filter is removed, what the user is told.
    QString warning() const { return m_warning; }

    // The name's record among the workbook's globals (-1 for none), and its
    // data giving the range followed.
    int nameRecord() const { return m_action == Action::Follow ? m_nameRecord : -1; }
    QByteArray fittedName(const QByteArray &data) const;
    // As the sheet's own records are copied one by one: true when the
    // record was written here fitted, or left out.
    bool fitRecord(const XlsLoadedSheet &loaded, int record, QByteArray &out) const;

private:
    Action m_action = Action::Keep;
    SpreadsheetRange m_old;
    SpreadsheetRange m_range;
    int m_nameRecord = -1;
    int m_areaAt = -1; // the name's area among its record's data
    QString m_warning;
};
