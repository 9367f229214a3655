/*
 * Lists the recent documents that still exist and lets one be picked. The constructor fills the
 * combo boxes from the settings, then calls onChangeDateFilter, which rebuilds the whole list from
 * m_recentFiles each time the date filter changes. The caller reads the result through
 * selectedFile. The destructor writes the combo choices, column widths and geometry back, so they
 * are kept however the dialog was closed.
 */
#include "ui/widgets/openrecentdialog.h"

#include "core/theme.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/enumtexts.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "ui_openrecentdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>

namespace {

const QString geometryKey = QStringLiteral("open_recent_window_geometry");
const int defaultWidths[] = {250, 350, 200};

// One settings key for each column, such as open_recent_col_width_0 for the first.
QString widthKey(int column)
{
    return QStringLiteral("open_recent_col_width_%1").arg(column);
}

// A relative entry is relative to the application folder.
QString absoluteEntry(const QString &path)
{
    // Empty and absolute paths pass through unchanged, as does everything while there is no
    // application object to give the folder.
    if (path.isEmpty() || !QFileInfo(path).isRelative() || !app())
        return path;
    return absolutePathFrom(path, app()->applicationFolder());
}

} // namespace

OpenRecentDialog::OpenRecentDialog(QWidget *parent, const QStringList &recentFiles,
                                   const QString &excludedFile)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::OpenRecentDialog>()),
      m_recentFiles(recentFiles),
      m_excludedFile(excludedFile)
{
    m_ui->setupUi(this);
    installMouseWheelFilter(m_ui->m_lastModifiedCombo);
    installMouseWheelFilter(m_ui->m_startOpenComboBox);
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Open selected file."));

    Settings *store = settings();
    for (int filter = 0; filter < 3; ++filter)
        m_ui->m_lastModifiedCombo->addItem(recentFilterText(filter));
    for (int action = 0; action < 3; ++action)
        m_ui->m_startOpenComboBox->addItem(startupActionText(action, true));
    if (store) {
        m_ui->m_lastModifiedCombo->setCurrentIndex(store->openRecentFilter());
        m_ui->m_startOpenComboBox->setCurrentIndex(store->openPreviousAtStart());
    }

    m_ui->m_listView->setSortingEnabled(true);
    // Called by hand because the combo's signal is connected only further down, so restoring the
    // stored filter above did not fill the list.
    onChangeDateFilter();
    for (int column = 0; column < 3; ++column) {
        const int width = store ? store->value(widthKey(column), defaultWidths[column]).toInt()
                                : defaultWidths[column];
        m_ui->m_listView->setColumnWidth(column, width);
    }

    connect(m_ui->m_listView, &QTreeWidget::itemSelectionChanged, this, &OpenRecentDialog::updateButtonStatus);
    connect(m_ui->m_listView, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_ui->m_lastModifiedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OpenRecentDialog::onChangeDateFilter);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateButtonStatus();
    restoreWindowGeometry(this, geometryKey);
}

OpenRecentDialog::~OpenRecentDialog()
{
    if (Settings *store = settings()) {
        // The start-up choice counts even when the dialog was cancelled.
        store->setOpenPreviousAtStart(m_ui->m_startOpenComboBox->currentIndex());
        store->setOpenRecentFilter(m_ui->m_lastModifiedCombo->currentIndex());
        for (int column = 0; column < 3; ++column)
            store->setValue(widthKey(column), m_ui->m_listView->columnWidth(column));
    }
    saveWindowGeometry(this, geometryKey);
}

QString OpenRecentDialog::selectedFile() const
{
    const QList<QTreeWidgetItem *> selected = m_ui->m_listView->selectedItems();
    // Column 1 holds the path as absoluteEntry gave it; column 0 has just the file name. Nothing
    // selected gives a null string.
    return selected.isEmpty() ? QString() : selected.first()->text(1);
}

int OpenRecentDialog::rowCount() const
{
    return m_ui->m_listView->topLevelItemCount();
}

void OpenRecentDialog::updateButtonStatus()
{
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_ui->m_listView->selectedItems().isEmpty());
}

void OpenRecentDialog::onChangeDateFilter()
{
    QTreeWidget *tree = m_ui->m_listView;
    tree->clear();
    QSet<QString> seen;
    const QDateTime now = QDateTime::currentDateTime();
    const QIcon icon = themedIcon(QStringLiteral("DFX_16.png"));
    const int filter = m_ui->m_lastModifiedCombo->currentIndex();
    const QString excluded = absoluteEntry(m_excludedFile);
    for (const QString &entry : qAsConst(m_recentFiles)) {
        const QString path = absoluteEntry(entry);
        // Entries that differ only in case or in surrounding spaces count as one file, and the
        // first in the list wins.
        const QString key = path.trimmed().toLower();
        const QFileInfo info(path);
        if (!info.exists() || path == excluded || seen.contains(key))
            continue;
        // Counts changes of date, not spans of 24 hours: a file saved late yesterday is one day
        // old this morning. With filter 2 a file 7 days old stays and one 8 days old goes.
        const qint64 days = info.lastModified().daysTo(now);
        if ((filter == 1 && days > 30) || (filter == 2 && days > 7))
            continue;
        auto *item = new QTreeWidgetItem(tree, {QDir::toNativeSeparators(info.fileName()), path,
                                                info.lastModified().toString(Qt::ISODate)});
        item->setIcon(0, icon);
        seen.insert(key);
    }
    // Rows compare as text, and ISO dates sort as text in order of time, so this puts the newest
    // first. The current row is set after it, so that the newest file is the one preselected.
    tree->sortItems(2, Qt::DescendingOrder);
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}
