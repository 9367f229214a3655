#pragma once

#include "io/spreadsheet/xlsxarchive.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class SpreadsheetSheet;

// The tables of an .xlsx sheet whose cells were written anew. A table's
// column names must be the texts of its header cells, or Excel repairs the
// file by removing it: each table follows the header row the sheet now
// holds (its names, and its range when the written data starts at its
// top-left cell), or, where that row cannot name it, is removed.
struct XlsxSheetTables
{
    QHash<QString, QByteArray> replaced; // table parts changed, by lower-case name
    QSet<QString> dropped;               // table parts removed, by lower-case name
    QSet<QString> removedIds;            // the sheet's relationships to them
    QStringList warnings;

    void fit(const SpreadsheetSheet &sheet, const QHash<QString, XlsxArchive::Relationship> &relationships,
             const std::function<QByteArray(const QString &partName)> &readPart);
    // The sheet part without the references to the tables removed.
    QByteArray sheetPartWithout(const QByteArray &part) const;
};
