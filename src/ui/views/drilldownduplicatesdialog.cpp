/*
 * Lists duplicate values in a tree and shows the source rows of the selected one in a table. The
 * view points at m_dataset throughout; onItemSelectionChanged empties that dataset, refills it
 * from m_source through appendDrilldownRows and then refreshes the view. The clipboard button
 * copies whatever m_dataset holds at that moment.
 */
#include "ui/views/drilldownduplicatesdialog.h"

#include "core/busycursor.h"
#include "core/numbertext.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/views/datasetclipboard.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/drilldownrows.h"
#include "ui_drilldownduplicatesdialog.h"

namespace {

const QString geometryKey = QStringLiteral("drilldown_duplicates_window_geometry");

} // namespace

DrilldownDuplicatesDialog::DrilldownDuplicatesDialog(QWidget *parent, const Dataset &source,
                                                     const QMap<QString, QList<DataIndex>> &duplicates)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DrilldownDuplicatesDialog>()),
      m_source(source),
      m_duplicates(duplicates)
{
    const BusyCursor busy;
    m_ui->setupUi(this);
    const UpdateBlocker blocker(this);
    m_ui->m_tableView->setDataset(&m_dataset, nullptr, nullptr);
    m_ui->m_tableView->setNoDataText(QStringLiteral("Select a duplicate value"));

    QTreeWidget *tree = m_ui->m_treeWidget;
    // Column 0 must hold the map key unchanged, because the selection handler looks the rows up by
    // that text.
    for (auto it = m_duplicates.cbegin(); it != m_duplicates.cend(); ++it)
        new QTreeWidgetItem(tree, {it.key(), formatInt(it.value().size(), true)});
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Counts are texts here, so they sort as texts: 9 comes before 10.
    tree->sortItems(1, Qt::DescendingOrder);
    // The dialog starts without a current value, so the table shows its prompt first.
    tree->setCurrentItem(nullptr);

    m_ui->m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_ui->m_clipboardButton->setToolTip(QStringLiteral("Copy the drilldown dataset to the clipboard."));
    connect(m_ui->m_clipboardButton, &QToolButton::clicked, this,
            &DrilldownDuplicatesDialog::onClickedClipboard);
    // Called by hand before the signal is connected, which brings the table into its empty state
    // exactly once.
    onItemSelectionChanged();
    connect(tree, &QTreeWidget::itemSelectionChanged, this,
            &DrilldownDuplicatesDialog::onItemSelectionChanged);
    restoreWindowGeometry(this, geometryKey);
}

DrilldownDuplicatesDialog::~DrilldownDuplicatesDialog()
{
    saveWindowGeometry(this, geometryKey);
}

void DrilldownDuplicatesDialog::onItemSelectionChanged()
{
    const BusyCursor busy;
    // With nothing selected the dataset stays empty and so do the labels, which removes the
    // previous value's rows and row numbers.
    m_dataset.clear();
    QStringList labels;
    const QList<QTreeWidgetItem *> selected = m_ui->m_treeWidget->selectedItems();
    if (!selected.isEmpty()) {
        m_dataset.setColumnCount(m_source.columnCount());
        m_dataset.setHeader(m_source.header());
        m_dataset.setHasHeader(m_source.hasHeader());
        // Only the first selected item counts. A text missing from the map would yield an empty
        // list and so no rows.
        labels = appendDrilldownRows(m_dataset, m_source, m_duplicates.value(selected.first()->text(0)));
    }
    m_ui->m_tableView->dataModel()->setRowHeaderLabels(labels);
    m_ui->m_tableView->refresh();
    m_ui->m_tableView->fitColumnWidths();
}

void DrilldownDuplicatesDialog::onClickedClipboard()
{
    copyDatasetToClipboard(this, m_dataset);
}
