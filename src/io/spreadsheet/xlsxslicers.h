#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class XlsxPackageEdits;

// The slicers of tables and pivot tables removed from a sheet: they would
// filter what is no longer there, and Excel repairs such a file. Each goes
// with its cache, its place in its sheet's drawing and its name in the
// workbook.
class XlsxSlicers
{
public:
    struct Sheet
    {
        QString partName;
        QString sheetId; // as the workbook numbers it
    };

    // The slicers of the tables of these ids, and of the pivot tables of
    // these names on the sheet of that id. The sheet written over is given
    // as its part stands so far (its cells left out); other sheets are read
    // whole when a slicer of theirs goes.
    static void removeFor(const QSet<int> &tableIds, const QString &pivotSheetId, const QStringList &pivotNames,
                          const QString &workbookPartName, const QVector<Sheet> &sheets,
                          const QString &ownPartName, QByteArray &ownPart, XlsxPackageEdits &edits);
};
