#pragma once

#include "io/spreadsheet/spreadsheetrange.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class SpreadsheetSheet;
class XlsxPackageEdits;

// The tables of an .xlsx sheet. A table's column names must be the texts of
// its header cells, or Excel repairs the file by removing it. On a sheet
// written over, a table whose header row is the written header follows it
// (its names, and its range when the written data starts at its top-left
// cell) where it then meets no other table that stays; every other table
// goes, told.
class XlsxSheetTables
{
public:
    struct Table
    {
        QString partName;
        QString relationshipId; // of the sheet's relationship to it
        QString name;
        int id = 0;
        SpreadsheetRange range;
        QStringList columnNames;
        QStringList lostNames; // column names a new header no longer has
        bool known = false;    // its part could be read
    };

    XlsxSheetTables(const QString &sheetPartName, const XlsxPackageEdits &edits);

    // Fits the tables to the sheet written over: the parts of the tables that
    // follow are replaced, of those that go dropped.
    void fitTo(const SpreadsheetSheet &sheet, XlsxPackageEdits &edits);
    const QVector<Table> &tables() const { return m_tables; }
    const QVector<Table> &removed() const { return m_removed; }
    // The sheet part without the references to the tables removed.
    QByteArray sheetPartWithout(const QByteArray &part) const;

private:
    // Empty when the table can follow the written header, with its range and names.
    QString removalReason(const SpreadsheetSheet &sheet, const Table &table, bool headerRow, bool totalsRow,
                          SpreadsheetRange *fitted, QStringList *names) const;

    QVector<Table> m_tables;
    QVector<Table> m_removed;
    QSet<QString> m_removedIds;
};
