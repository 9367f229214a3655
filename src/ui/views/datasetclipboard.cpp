/*
 * Asks before a large copy and then puts the whole dataset on the clipboard, so that a refusal
 * leaves the clipboard as it was and builds no data for it.
 */
#include "ui/views/datasetclipboard.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/messagebox.h"
#include "core/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

const qint64 questionCells = 1000000;

} // namespace

bool confirmLargeCopy(QWidget *parent, int rows, int columns)
{
    // Widened before multiplying: 100000 rows x 100000 columns is 10000000000 cells, more than an
    // int holds.
    if (qint64(rows) * columns < questionCells)
        return true;
    const QString question = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                 .arg(rows)
                                 .arg(columns);
    return warningBox(parent, question, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool copyDatasetToClipboard(QWidget *parent, const Dataset &dataset)
{
    if (!confirmLargeCopy(parent, dataset.rowCount(), dataset.columnCount()))
        return false;
    const BusyCursor busy;
    // Without a settings object format 0 is used.
    const int format = settings() ? settings()->copyDataAs() : 0;
    QApplication::clipboard()->setMimeData(dataset.toMimeData(format));
    return true;
}
