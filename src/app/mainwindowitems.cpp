// The main window's commands on the items of the open document: inputs from
// files and the clipboard, outputs, deleting, duplicating,
// selecting by position, and keeping the selection-dependent state in step.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/application.h"
#include "core/clipboarddata.h"
#include "core/filedialogs.h"
#include "core/fileformatcatalog.h"
#include "core/messagebox.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "ui/widgets/statusbar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>

namespace {

// The loop below runs n from 0 to 8, which keeps Qt::Key_1 + n on the digits 1 to 9. A tenth step
// would leave the digit keys.
constexpr int maximumNthShortcut = 9;

// The scene position a context-menu action carries; the origin for any other sender.
QPointF senderPosition(const QObject *sender)
{
    // sender() is null when a slot is called directly; qobject_cast passes the null on, so such a
    // call ends at the origin too.
    const auto *action = qobject_cast<const QAction *>(sender);
    // An action whose data was never set holds an invalid QVariant, which does not convert, and so
    // also yields the origin.
    if (action && action->data().canConvert<QPointF>())
        return action->data().toPointF();
    return QPointF();
}

// Only a count of exactly 1 takes the singular.
QString countPart(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(formatInt(count, true), count == 1 ? one : many);
}

} // namespace

void MainWindow::connectItemCommands()
{
    // The action pane is optional; the graph pane and the menu actions must exist before this is
    // called.
    if (m_actionPane) {
        connect(m_actionPane, &ActionPane::inputFileClicked, this, &MainWindow::onInputDataFromFile);
        connect(m_actionPane, &ActionPane::inputClipboardClicked, this, &MainWindow::onInputFromClipboard);
        connect(m_actionPane, &ActionPane::outputFileClicked, this, &MainWindow::onOutputDataToFile);
    }
    connect(m_graphView, &GraphPane::inputFromFileRequested, this, &MainWindow::inputDataFromFileAt);
    // pasteFromClipboard() does not test for a run itself, so this lambda and
    // onInputFromClipboard() both do it first.
    connect(m_graphView, &GraphPane::inputFromClipboardRequested, this, [this](const QPointF &position) {
        if (!m_scene->isRunning())
            pasteFromClipboard(position);
    });
    connect(m_graphView, &GraphPane::outputToFileRequested, this, &MainWindow::onOutputDataToFile);
    connect(m_editDeleteAction, &QAction::triggered, this, &MainWindow::onEditDeleteAction);

    // Application-wide, so that they also work in the right pane's own window;
    // a modal dialog over the window still keeps its own keys.
    const auto addShortcut = [this](const QKeySequence &keys) {
        return new QShortcut(keys, this, nullptr, nullptr, Qt::ApplicationShortcut);
    };
    connect(addShortcut(QKeySequence(Qt::CTRL | Qt::Key_D)), &QShortcut::activated, this,
            &MainWindow::onDuplicateBranch);
    connect(addShortcut(QKeySequence(Qt::ALT | Qt::Key_Left)), &QShortcut::activated, this,
            &MainWindow::onCenterPaneFocus);
    // Ctrl+n and Ctrl+Shift+n select the n-th input and output in position order.
    for (int n = 0; n < maximumNthShortcut; ++n) {
        // n is captured by value and counts from zero: Ctrl+3 is made with n = 2 and keeps that
        // value after the loop has moved on.
        const int digit = Qt::Key_1 + n;
        connect(addShortcut(QKeySequence(Qt::CTRL | digit)), &QShortcut::activated, this, [this, n] {
            if (!m_scene->isRunning())
                m_scene->selectNthInput(n);
        });
        connect(addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | digit)), &QShortcut::activated, this, [this, n] {
            if (!m_scene->isRunning())
                m_scene->selectNthOutput(n);
        });
    }
    // Called once by hand, so that the actions start out matching the present selection and do not
    // wait for its first change.
    onGraphSelectionChanged();
}

void MainWindow::onInputDataFromFile()
{
    inputDataFromFileAt(senderPosition(sender()));
}

void MainWindow::inputDataFromFileAt(const QPointF &position)
{
    if (m_scene->isRunning())
        return;
    const QStringList paths =
        chooseOpenFileNames(this, QStringLiteral("Files to input"), app()->inputFolder(),
                                      settings()->inputFileDialogFilter(), nullptr, fileDialogOptions());
    // Pending events, such as the repaint of the area the dialog covered, are handled before the
    // files are added. inputDataFromFiles() tests for a run again, which covers one that began in
    // the meantime.
    QCoreApplication::processEvents();
    inputDataFromFiles(paths, position);
}

// Turns paths into local URLs so that chosen files take the same way through addFiles() as dropped
// and pasted ones, with the same limits and questions. An empty list changes nothing, not even the
// input folder.
void MainWindow::inputDataFromFiles(const QStringList &paths, const QPointF &position)
{
    if (paths.isEmpty() || m_scene->isRunning())
        return;
    // With several files, the first one alone decides the folder handed to the next file dialog.
    app()->setInputFolder(paths.first());
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    addFiles(urls, position);
}

void MainWindow::onInputFromClipboard()
{
    if (!m_scene->isRunning())
        pasteFromClipboard(senderPosition(sender()));
}

void MainWindow::pasteFromClipboard(const QPointF &position)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || data->formats().isEmpty())
        return;
    // URLs are tried before text because copied files may offer their paths as text as well; those
    // would otherwise be added as clipboard text.
    if (data->hasUrls()) {
        addFiles(data->urls(), position);
        return;
    }
    const QString text = mimeDataText(data);
    if (text.isEmpty()) {
        criticalMessage(this, QStringLiteral("Data type pasted not recognized."));
        return;
    }
    addClipboardText(text, position);
}

// Counts the selected inputs, transforms and outputs and leaves the verdict to the scene's rule.
// onOutputDataToFile() asks before it shows a dialog, and addOutputToFile() asks again because the
// path may reach it in another way.
bool MainWindow::canAddOutputToSelection() const
{
    return GraphScene::isSingleSourceSelection(m_scene->inputNodes(true).size(),
                                               m_scene->transformNodes(true).size(),
                                               m_scene->outputNodes(true).size());
}

// The scene's own paths are passed along because an item's file need not exist on disk yet, so the
// folder alone would not tell which names are taken.
QString MainWindow::proposedOutputPath() const
{
    return uniqueFilePath(app()->outputFolder(), QStringLiteral("output"), settings()->defaultOutputExtension(),
                          m_scene->filePaths());
}

void MainWindow::onOutputDataToFile()
{
    if (m_scene->isRunning())
        return;
    if (!canAddOutputToSelection()) {
        warningBox(this, QStringLiteral("To add an output you need to first select a single transform or input item "
                                        "in the Center pane."));
        return;
    }
    const QString proposal = proposedOutputPath();
    const QString filters = settings()->outputFileDialogFilter();
    // Passed by address to the dialog, so that it can start on the filter that fits the proposed
    // name.
    QString filter = fileFilterForPath(proposal, filters);
    const QString path = getSaveFileNameWithSuffix(this, QStringLiteral("Output"), proposal, filters, &filter);
    addOutputToFile(path);
}

// Returns true only when the scene has taken the new output. An empty path, a run in progress, an
// unsuitable selection, a blocked extension, a declined warning or a missing file type each give
// false and add no item.
bool MainWindow::addOutputToFile(const QString &path)
{
    if (path.isEmpty() || m_scene->isRunning() || !canAddOutputToSelection())
        return false;
    Settings *store = settings();
    if (store->isOutputExtensionBlocked(path)) {
        warningBox(this, QStringLiteral("The extension for this file is blocked in 'Preferences>Output "
                                        "Extensions':\n%1")
                             .arg(path));
        return false;
    }
    // The folder and the extension are remembered before the questions below, so they shape the
    // next proposal even if the user cancels there.
    app()->setOutputFolder(path);
    // A name without an extension must not make the next proposal extensionless.
    const QString suffix = fileSuffixLower(path);
    if (!suffix.isEmpty())
        store->setDefaultOutputExtension(suffix);
    if (m_scene->isInputPath(path)) {
        const QString question = QStringLiteral("Outputting to '%1' (which %2 is also inputting from) could cause a "
                                                "rip in the space-time continuum. Are you sure you want to do that?")
                                     .arg(path, QStringLiteral("Dartfold"));
        // Cancel is the default button, so pressing Enter out of habit does not go ahead. Any
        // answer other than Ok counts as a refusal.
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
    }
    // noFileType goes in as the starting value and, when it comes back, means that no type was
    // settled; the command then ends without an item.
    const int fileType = store->outputFileType(this, path, FileFormatCatalog::noFileType, true);
    if (fileType == FileFormatCatalog::noFileType)
        return false;
    if (!m_scene->addOutput(path, fileType))
        return false;
    // Comes after addOutput(), so that the new item is already in the scene when shared files are
    // looked for.
    warnSharedOutputFiles();
    return true;
}

void MainWindow::onEditDeleteAction()
{
    if (m_scene->isRunning())
        return;
    // The panel must go before the item it shows.
    closeItemPane();
    m_scene->deleteSelected();
}

void MainWindow::onDuplicateBranch()
{
    if (!m_scene->isRunning())
        m_scene->onDuplicateBranch();
}

// Moves only the keyboard focus and leaves the document alone, so it needs no test for a run.
void MainWindow::onCenterPaneFocus()
{
    m_graphView->setFocus(Qt::ShortcutFocusReason);
}

// Kinds with a count of zero are left out: 3 items and 2 connections give "3 items + 2 connections
// selected", and 3 items alone give "3 items selected". Two zeros give an empty string, which
// onGraphSelectionChanged() relies on to recognise an empty selection.
QString MainWindow::selectionText(int items, int connections)
{
    QStringList parts;
    if (items > 0)
        parts.append(countPart(items, QStringLiteral("item"), QStringLiteral("items")));
    if (connections > 0)
        parts.append(countPart(connections, QStringLiteral("conection"), QStringLiteral("connections")));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("%1 selected").arg(parts.join(QStringLiteral(" + ")));
}

void MainWindow::onGraphSelectionChanged()
{
    if (!m_scene)
        return;
    BusyCursor busy;
    const QList<Node *> selectedItems = m_scene->nodes(true);
    const QList<Connection *> selectedConnections = m_scene->connections(true);
    // Also run by Preferences, New and Open: the palette's grey buttons follow from here.
    if (m_actionPane)
        m_actionPane->updateSelection(selectedItems, selectedConnections);
    const int items = selectedItems.size();
    const int connections = selectedConnections.size();
    // Connections can be deleted but not zoomed to: with one connection and no item selected,
    // Delete is enabled (0 + 1 > 0) while Zoom Selected stays off.
    m_editDeleteAction->setEnabled(items + connections > 0);
    m_viewZoomSelectedAction->setEnabled(items > 0);
    m_viewCompareHeadersAction->setEnabled(m_scene->severalSelectedUpToDate());
    m_viewCompareDataAction->setEnabled(m_scene->twoSelectedUpToDate());
    // An empty selection leaves a message with time left, such as the end
    // of the run that an opening started, readable.
    const QString selection = selectionText(items, connections);
    // When no timed message is pending, the empty text is shown as well, which wipes the count of
    // the previous selection.
    if (!selection.isEmpty() || !m_statusBar->hasTimedMessageDue())
        showStatusMessage(selection, 0);
    onUpdateRunStatus();
    showSelectionInItemPane();
}
