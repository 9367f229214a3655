// The recently used documents: the Recent menu and the Open Recent window.
#include "app/mainwindow.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/messagebox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "ui/widgets/openrecentdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Two lists are kept: a short one for the menu and a longer one for the Open Recent window, each
// stored under its own key.
const int menuEntries = 7;
const int windowEntries = 15;
const QString menuKey = QStringLiteral("recent_docs");
const QString windowKey = QStringLiteral("recent_docs_window");

// Removing the entry first makes a reopened document move to the top and not appear twice. With a
// limit of 7, a new entry makes a full list 8 long and the oldest is dropped.
void putFirst(QStringList &list, const QString &entry, int limit)
{
    list.removeAll(entry);
    list.prepend(entry);
    while (list.size() > limit)
        list.removeLast();
}

// Relative entries are resolved against the application folder, the same base that
// addRecentDocument() stores them against.
bool entryExists(const QString &entry)
{
    const QString base = app() ? app()->applicationFolder() : QString();
    return QFileInfo::exists(QFileInfo(entry).isRelative() ? absolutePathFrom(entry, base) : entry);
}

} // namespace

void MainWindow::connectRecentDocuments()
{
    connect(m_fileOpenRecentAction, &QAction::triggered, this, &MainWindow::onFileOpenRecentAction);
    // Loading has to come first, because the menu is built from the lists in memory.
    loadRecentDocuments();
    onUpdateRecentDocs();
}

void MainWindow::loadRecentDocuments()
{
    const Settings *store = settings();
    m_recentDocs = store ? store->value(menuKey, QStringList()).toStringList() : QStringList();
    m_recentDocsWindow = store ? store->value(windowKey, QStringList()).toStringList() : QStringList();
    // An empty window list starts out as a copy of the menu's list.
    if (m_recentDocsWindow.isEmpty())
        m_recentDocsWindow = m_recentDocs;
}

void MainWindow::saveRecentDocuments()
{
    if (Settings *store = settings()) {
        store->setValue(menuKey, m_recentDocs);
        store->setValue(windowKey, m_recentDocsWindow);
    }
}

void MainWindow::addRecentDocument(const QString &path)
{
    // Command-line runs leave the user's lists alone.
    if (m_commandLineMode)
        return;
    QString entry = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const Settings *store = settings();
    // With the settings in an INI file, entries are kept relative to the application folder, so
    // they still resolve when the program and its documents are moved together.
    if (store && store->storage() == Settings::IniFileStorage && app())
        entry = QDir::toNativeSeparators(relativePathFrom(entry, app()->applicationFolder()));
    putFirst(m_recentDocs, entry, menuEntries);
    putFirst(m_recentDocsWindow, entry, windowEntries);
    saveRecentDocuments();
    onUpdateRecentDocs();
}

void MainWindow::onUpdateRecentDocs()
{
    m_fileRecentDocsMenu->clear();
    QSet<QString> keys;
    int added = 0;
    for (const QString &entry : qAsConst(m_recentDocs)) {
        const QString shown = QDir::toNativeSeparators(entry);
        // Compared trimmed and in lower case, so entries that differ only in case are shown once.
        const QString key = shown.trimmed().toLower();
        // Skipped entries stay in m_recentDocs, so a document whose file is missing for now shows
        // up again once the file is back.
        if (entry == m_documentPath || !entryExists(entry) || keys.contains(key))
            continue;
        keys.insert(key);
        QAction *action = m_fileRecentDocsMenu->addAction(shown, this, &MainWindow::onRecentDocSelected);
        action->setStatusTip(QStringLiteral("Open this .transform document."));
        ++added;
    }
    if (added > 0) {
        m_fileRecentDocsMenu->addSeparator();
        m_fileRecentDocsMenu->addAction(QStringLiteral("&Clear Menu"), this, &MainWindow::onClearRecentDocSelected)
            ->setStatusTip(QStringLiteral("Clear the recent .transform documents menu."));
    }
    m_fileRecentDocsMenu->setEnabled(added > 0);
    // Judged from the window's own list, so Open Recent can stay enabled while the menu is empty.
    const bool openable = std::any_of(m_recentDocsWindow.cbegin(), m_recentDocsWindow.cend(),
                                      [this](const QString &entry) {
                                          return entry != m_documentPath && entryExists(entry);
                                      });
    m_fileOpenRecentAction->setEnabled(openable);
}

void MainWindow::onRecentDocSelected()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // The action's text doubles as the path, so the menu entries must show the plain entry and
    // nothing else.
    const QString path = action->text();
    // The file may have gone since the menu was built, so it is looked for again.
    if (!entryExists(path)) {
        criticalMessage(this, QStringLiteral("'%1' not found.").arg(path));
        return;
    }
    if (!maybeSave())
        return;
    m_viewZoomFitAction->setChecked(true);
    const QString base = app() ? app()->applicationFolder() : QString();
    // After a failed opening the menu is rebuilt, so that it matches what can be opened now.
    if (!openDocument(QFileInfo(path).isRelative() ? absolutePathFrom(path, base) : path))
        onUpdateRecentDocs();
}

// Empties the menu's list only; the Open Recent window keeps its entries.
void MainWindow::onClearRecentDocSelected()
{
    m_recentDocs.clear();
    saveRecentDocuments();
    onUpdateRecentDocs();
}

void MainWindow::onFileOpenRecentAction()
{
    if (m_scene && m_scene->isRunning())
        return;
    OpenRecentDialog dialog(this, m_recentDocsWindow, m_documentPath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = dialog.selectedFile();
    // The run is tested again because one may have started while the dialog was open. maybeSave()
    // stands last, so the user is asked about saving only when there is a file to open.
    if (file.isEmpty() || (m_scene && m_scene->isRunning()) || !maybeSave())
        return;
    // If the opening fails, the recovery file is kept.
    if (openDocument(file))
        removeOwnAutoRecoveryFile();
}
