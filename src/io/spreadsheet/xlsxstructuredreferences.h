#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class XlsxPackageEdits;

// Formulas name a table's columns by their names ("=SUM(Sales[Units])"):
// when a table takes new names from a written header, the formulas that
// name its old ones fail. Each such table is told, with its first formula.
namespace XlsxStructuredReferences {

struct RenamedTable
{
    QString name;
    QString sheetName;
    QStringList lostNames; // the column names it no longer has
};

struct Sheet
{
    QString name;
    QString partName;
};

// Looks through the cells of the sheets and the workbook's names.
void warnOfLostColumns(const QVector<RenamedTable> &tables, const QVector<Sheet> &sheets,
                       const QString &workbookPartName, XlsxPackageEdits &edits);

// The column names a formula gives after the table's name ("Sales[Units]",
// "Sales[[#This Row],[Units]:[Price]]", "Sales[@Units]"), as written.
QStringList columnsNamed(const QString &formula, const QString &table);

} // namespace XlsxStructuredReferences
