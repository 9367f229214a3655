#pragma once

#include <QString>
#include <QStringList>

class SpreadsheetSheet;
class XlsxPackageEdits;

// The pivot tables of an .xlsx sheet written over. One whose place meets
// the written cells would show its old figures over them when read: it goes,
// told, and its cache with it unless another pivot table uses that.
class XlsxPivotTables
{
public:
    // sheetPartNames: the parts of every worksheet of the workbook.
    void removeOver(const SpreadsheetSheet &sheet, const QString &sheetPartName, const QString &workbookPartName,
                    const QStringList &sheetPartNames, XlsxPackageEdits &edits);
    // The names of the pivot tables removed.
    const QStringList &removed() const { return m_removed; }

private:
    QStringList m_removed;
};
