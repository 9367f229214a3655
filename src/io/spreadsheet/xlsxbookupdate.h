#pragma once

#include "core/enums.h"

#include <QString>
#include <QStringList>

class SpreadsheetBook;

// Saves a workbook loaded from an .xlsx file as a copy of that file in which
// only what the save must change differs: the parts of the sheets whose
// cells were read (and of the sheets added), the cell formats they gained
// (appended to the styles part), the sheet list, relationships and content
// types that follow, and the calculation chain, which the new cells make
// stale and Excel rebuilds. Every other part keeps its bytes. Like the
// writer of new workbooks, it writes beside the target and puts the file in
// place only when complete.
class XlsxBookUpdate
{
public:
    bool write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error);
    // After a failed write: whether the file loaded from is what failed
    // (a part missing or unreadable), not the writing.
    bool sourceDamaged() const { return m_sourceDamaged; }
    // What the user is told of a write that succeeded (tables removed).
    QStringList warnings() const { return m_warnings; }

private:
    bool damaged(QString *error, const QString &reason);

    bool m_sourceDamaged = false;
    QStringList m_warnings;
};
