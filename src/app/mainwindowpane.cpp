// The centre pane's side of the main window: its zoom actions, the commands
// that its menus and drops hand to the window, and the scene edits behind them.
#include "app/mainwindow.h"

#include "core/busycursor.h"
#include "core/messagebox.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"

#include <QFileInfo>
#include <QShortcut>
#include <QSignalBlocker>

namespace {

// Handed over for each folder; files dropped singly do not count towards it.
constexpr int maximumFolderFiles = 1000;
// Four files are added without a question, five bring it up.
constexpr int askFromFileCount = 5;

} // namespace

void MainWindow::connectGraphPane()
{
    GraphPane *pane = m_graphView;
    // The pane is given the window's own actions and not copies, so enabling or disabling one, as
    // onGraphSelectionChanged() does with Delete, also holds where the pane uses it.
    pane->setWindowAction(GraphPane::WindowAction::RunChanged, m_runChangedAction);
    pane->setWindowAction(GraphPane::WindowAction::RunSelected, m_runSelectedAction);
    pane->setWindowAction(GraphPane::WindowAction::ZoomSelected, m_viewZoomSelectedAction);
    pane->setWindowAction(GraphPane::WindowAction::CompareHeaders, m_viewCompareHeadersAction);
    pane->setWindowAction(GraphPane::WindowAction::CompareData, m_viewCompareDataAction);
    pane->setWindowAction(GraphPane::WindowAction::Delete, m_editDeleteAction);

    // toggled also fires when code changes the check mark, as onRecentDocSelected() does, so the
    // pane follows there too. triggered, used for the plain commands, fires only when the action
    // is activated.
    connect(m_viewZoomFitAction, &QAction::toggled, pane, &GraphPane::setZoomToFit);
    connect(m_viewZoomInAction, &QAction::triggered, pane, &GraphPane::onZoomIn);
    connect(m_viewZoomOutAction, &QAction::triggered, pane, &GraphPane::onZoomOut);
    connect(m_viewZoomSelectedAction, &QAction::triggered, pane, &GraphPane::zoomSelected);
    connect(m_viewZoomMagnifyAction, &QAction::toggled, pane, &GraphPane::onMagnifyUnderCursor);
    connect(pane, &GraphPane::zoomButtonClicked, this, &MainWindow::updateZoomActions);

    connect(pane, &GraphPane::filesDropped, this, &MainWindow::addFiles);
    connect(pane, &GraphPane::textDropped, this, &MainWindow::addClipboardText);
    connect(pane, &GraphPane::disconnectRequested, this, &MainWindow::disconnectWithConfirmation);
    connect(pane, &GraphPane::helpRequested, this, &MainWindow::onHelp);
    // The lambda looks up m_scene when the note is asked for, so it still reaches the current
    // scene after the window has switched to another.
    connect(pane, &GraphPane::addNoteRequested, this, [this](const QPointF &position) { m_scene->addNote(position); });
    // Ctrl+arrows move the selection along the connections.
    const QList<QPair<QKeySequence, void (GraphPane::*)()>> moves{
        {QKeySequence(Qt::CTRL | Qt::Key_Left), &GraphPane::selectUpstream},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), &GraphPane::selectDownstream},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), &GraphPane::selectPreviousSibling},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), &GraphPane::selectNextSibling},
    };
    for (const auto &move : moves) {
        auto *shortcut = new QShortcut(move.first, this, nullptr, nullptr, Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, pane, move.second);
    }
    // The connection above reports only later changes, so the initial state is passed on by hand.
    pane->setZoomToFit(m_viewZoomFitAction->isChecked());
}

// Carries the pane's zoom state back to the actions, the opposite direction to connectGraphPane().
// With a zoom factor of zero or less, the actions stay as they are.
void MainWindow::updateZoomActions()
{
    if (m_graphView->zoomFactor() <= 0.0)
        return;
    m_viewZoomInAction->setEnabled(m_graphView->canZoomIn());
    m_viewZoomOutAction->setEnabled(m_graphView->canZoomOut());
    // Without the blocker, setChecked() would emit toggled and call setZoomToFit() on the pane
    // whose state is only being copied here.
    const QSignalBlocker blocker(m_viewZoomFitAction);
    m_viewZoomFitAction->setChecked(m_graphView->isZoomToFit());
}

// Works in stages: collect the paths, refuse an oversized folder, look for a document to open, ask
// about many files, and only then change the scene. A return at an earlier stage therefore adds
// nothing.
void MainWindow::addFiles(const QList<QUrl> &urls, const QPointF &position)
{
    if (urls.isEmpty())
        return;
    QStringList paths;
    bool tooMany = false;
    for (const QUrl &url : urls) {
        // A URL that is not local is reported and skipped; the others are still handled.
        if (!url.isLocalFile()) {
            criticalMessage(this, QStringLiteral("'%1' is not a local file").arg(url.path(QUrl::FullyDecoded)));
            continue;
        }
        QFileInfo file(url.toLocalFile());
        // A link is replaced by its target, so the item refers to the real file and not to the
        // link.
        if (file.isSymLink())
            file.setFile(file.symLinkTarget());
        if (file.isDir())
            paths += GraphScene::filesInFolder(file.absoluteFilePath(), maximumFolderFiles, &tooMany, true);
        else
            paths.append(file.filePath());
    }
    // Tested after the loop, so one oversized folder refuses the whole drop, including the files
    // that came with it.
    if (tooMany) {
        criticalMessage(this, QStringLiteral("More than %1 files found.").arg(maximumFolderFiles));
        return;
    }
    for (const QString &path : paths) {
        // suffix() takes what follows the last dot and case is ignored, so "sales.v2.TRANSFORM"
        // counts as a document.
        if (QFileInfo(path).suffix().toLower() != QLatin1String("transform"))
            continue;
        // The first document decides alone: nothing else of the drop is added.
        if (!m_scene->isRunning() && maybeSave() && openDocument(path))
            removeOwnAutoRecoveryFile();
        return;
    }
    if (paths.size() >= askFromFileCount
        && warningBox(this, QStringLiteral("Add %1 files?").arg(paths.size()), QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    BusyCursor busy;
    // Made after the last question, so that declining it creates no checkpoint, and before the
    // scene is changed. It lives to the end of the function, around the edit.
    UndoCheckpoint checkpoint(QStringLiteral("add file(s)"));
    m_scene->addInputFiles(paths, position);
}

void MainWindow::addClipboardText(const QString &text, const QPointF &position)
{
    BusyCursor busy;
    UndoCheckpoint checkpoint(QStringLiteral("add clipboard"));
    m_scene->addClipboardInput(text, position);
}

// kind is a GraphScene::DisconnectMode sent as an int; it must hold one of that enum's values,
// since it is cast back unchecked.
void MainWindow::disconnectWithConfirmation(int kind)
{
    if (m_scene->isRunning())
        return;
    // Counted before anything is cut, while the user can still refuse. Every mode other than
    // FromSelected passes true, and a count of 0 skips the question.
    const int affected = m_scene->countAffectedColumnOptions(kind != int(GraphScene::DisconnectMode::FromSelected));
    if (affected > 0) {
        const QString question =
            QStringLiteral("This disconnection may reset %1 column related option(s) downstream. Are you sure you "
                           "want to do that?\n\nNote that you can insert a transform by selecting an exiting "
                           "connection then adding a transform.")
                .arg(affected);
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    BusyCursor busy;
    UndoCheckpoint checkpoint(QStringLiteral("disconnect"));
    m_scene->disconnectSelected(GraphScene::DisconnectMode(kind));
}
