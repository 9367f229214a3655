#pragma once

#include "io/spreadsheet/xlsxsheettables.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class SpreadsheetSheet;
class XlsxStylesUpdate;

// The part of one worksheet of an .xlsx workbook written from what the
// sheet holds: its cells, rows, columns, merged ranges and links (or, for
// a sheet appended to, the old part's with the new rows and links added). Written
// over the sheet's old part, everything else that part holds (views, panes,
// protection, conditional formats, validations, drawings, tables, page
// set-up) stays as it was; a new sheet starts from an empty part.
class XlsxSheetPart
{
public:
    XlsxSheetPart(const SpreadsheetSheet &sheet, XlsxStylesUpdate &styles, const QByteArray &oldPart);

    // A worksheet part read without the cells of its sheetData, which may be
    // hundreds of megabytes and are written anew: only the rest is kept.
    static QByteArray readWithoutCells(QIODevice &device);

    // For a sheet appended to (see SpreadsheetSheet::keepLoadedRows): the
    // package and part whose rows, columns, merged ranges and links are
    // carried over as they stand, the new rows and links added to them.
    void keepCellsOf(const QString &packagePath, const QString &partName);

    // The sheet's relationships part: the old one (empty for none) with its
    // links replaced by the sheet's (or, when its cells are kept, the new
    // links added). Empty when the sheet needs none.
    QByteArray relationships(const QByteArray &oldPart);
    // Merged ranges of the sheet that would lie over one of the tables are
    // left out (a table's cells cannot be merged): what the user is told.
    QStringList leaveOutMergesOver(const QVector<XlsxSheetTables::Table> &tables);
    // False when the old part's structure cannot be found.
    bool isValid() const { return m_valid; }
    bool write(QIODevice &out);

private:
    bool keepsCells() const { return !m_keptPackage.isEmpty(); }
    bool writeKeptCells(QIODevice &out) const;
    QByteArray cells(int row) const;
    QByteArray columns() const;
    QByteArray merges() const;
    QByteArray hyperlinks() const;

    const SpreadsheetSheet &m_sheet;
    XlsxStylesUpdate &m_styles;
    QByteArray m_part;
    QByteArray m_prefix;
    bool m_valid = false;
    QVector<QByteArray> m_linkIds; // per hyperlink; empty for a place in the workbook
    QSet<int> m_mergesLeftOut;
    QString m_keptPackage;
    QString m_keptPart;
};
