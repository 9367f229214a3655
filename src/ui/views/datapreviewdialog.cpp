/*
 * Shows a dataset in a small window of its own around a DataTableView. The constructor hands the
 * dataset to the table without a node or upstream dataset, so it is shown as up to date and
 * without change marks. One key string links the constructor, which restores the window geometry,
 * to the destructor, which saves it.
 */
#include "ui/views/datapreviewdialog.h"

#include "core/busycursor.h"
#include "core/windowutils.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/tips.h"
#include "ui_datapreviewdialog.h"

#include <QShortcut>

namespace {

const QString geometryKey = QStringLiteral("preview_data_window_geometry");

} // namespace

DataPreviewDialog::DataPreviewDialog(QWidget *parent, const QPoint &position, const QString &title,
                                     const Dataset &dataset)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DataPreviewDialog>())
{
    m_ui->setupUi(this);
    const BusyCursor busy;
    setWindowTitle(QStringLiteral("%1 - Data Preview").arg(title));
    m_ui->m_tableView->setDataset(&dataset, nullptr, nullptr);
    // The saved size with the caller's position.
    restoreWindowGeometry(this, geometryKey);
    move(position);
    // Two keys close the window; # is the one the tip in showEvent() names.
    for (const QString &key : {QStringLiteral("#"), QStringLiteral("=")}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

DataPreviewDialog::~DataPreviewDialog()
{
    saveWindowGeometry(this, geometryKey);
}

DataTableView *DataPreviewDialog::tableView() const
{
    return m_ui->m_tableView;
}

void DataPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Widths are fitted at each show, after the base class has handled the event.
    m_ui->m_tableView->fitColumnWidths();
    showTipOnce(this, nullptr, TipKeys::closeDataPreview, QStringLiteral("Close preview"),
                QStringLiteral("Press the '%1' key again to close this window.").arg(QLatin1Char('#')));
}
