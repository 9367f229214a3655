/*
 * Builds its own small dataset from the given source rows and shows it in a table. The constructor
 * does all the filling; afterwards the dialog only fits column widths when shown, copies m_dataset
 * to the clipboard on request and saves its window geometry when destroyed.
 */
#include "ui/views/drilldowndialog.h"

#include "core/busycursor.h"
#include "core/theme.h"
#include "core/windowutils.h"
#include "ui/views/datasetclipboard.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/drilldownrows.h"
#include "ui_drilldowndialog.h"

namespace {

const QString geometryKey = QStringLiteral("drilldown_window_geometry");

} // namespace

DrilldownDialog::DrilldownDialog(QWidget *parent, const Dataset &source, const QList<DataIndex> &rows)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DrilldownDialog>())
{
    const BusyCursor busy;
    m_ui->setupUi(this);
    m_ui->m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_ui->m_clipboardButton->setToolTip(QStringLiteral("Copy the drilldown dataset to the clipboard."));
    connect(m_ui->m_clipboardButton, &QToolButton::clicked, this, &DrilldownDialog::onClickedClipboard);

    m_dataset.setColumnCount(source.columnCount());
    if (source.hasHeader()) {
        m_dataset.setHeader(source.header());
        m_dataset.setHasHeader(true);
    } else {
        m_dataset.setHasHeader(false);
    }
    // Indices outside the source are skipped, so labels has one entry for each row really added
    // and stays in step with m_dataset.
    const QStringList labels = appendDrilldownRows(m_dataset, source, rows);
    // The table gets the address of the member, which is already filled by now.
    m_ui->m_tableView->setDataset(&m_dataset, nullptr, nullptr);
    m_ui->m_tableView->dataModel()->setRowHeaderLabels(labels);
    restoreWindowGeometry(this, geometryKey);
}

DrilldownDialog::~DrilldownDialog()
{
    saveWindowGeometry(this, geometryKey);
}

void DrilldownDialog::showEvent(QShowEvent *event)
{
    // Widths are fitted at each show, once the restored window size is in place.
    QDialog::showEvent(event);
    m_ui->m_tableView->fitColumnWidths();
}

void DrilldownDialog::onClickedClipboard()
{
    copyDatasetToClipboard(this, m_dataset);
}
