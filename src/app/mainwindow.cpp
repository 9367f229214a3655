/*
 * Builds the main window, chooses the document to start with and ties the scene's signals to the
 * panes, the actions and the status bar. The constructor does the whole start-up in order:
 * arguments, panes, scene, actions, then the document; a command-line run is carried out inside it
 * and ends there. Scene signals then keep the run status, the item counts and the modified mark
 * current. Closing asks about unsaved work first and stores the window's state only if the close
 * goes ahead, while the destructor stores folders and pane widths.
 */
#include "app/mainwindow.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/colorutils.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/messagebox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"
#include "ui/widgets/finditemsdialog.h"
#include "ui/widgets/insufficientmemorydialog.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/stalekeyfilter.h"
#include "ui/widgets/statusbar.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QDate>
#include <QScreen>
#include <QStatusTipEvent>
#include <QSplitter>
#include <QTimer>
#include <QStandardPaths>

#include <optional>

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_programPath(arguments.value(0))
{
    setupUi(this);
    Settings *store = settings();
    store->setLocale(store->locale());
    if (store->uiFont() != app()->defaultFont())
        QApplication::setFont(store->uiFont());
    if (!store->totalRowsProcessedStartDate().isValid())
        store->setTotalRowsProcessedStartDate(QDate::currentDate());
    Dataset::setOptimizeFor(store->optimizeFor());

    QString documentArgument;
    // Read this early because m_commandLineMode decides, from the next line to the end of the
    // constructor, whether anything may be shown or asked.
    readArguments(arguments, &documentArgument);
    if (!m_commandLineMode) {
        // Before anything runs: the first run of a document opened with the
        // window asks as every later one does.
        InsufficientMemoryDialog::install();
        new NoticeQueue(this);
        QCoreApplication::instance()->installEventFilter(new StaleKeyFilter(this));
    }
    applyToolbarIconSize();
    addHelpToToolBar();

    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(m_mainSplitter);
    createActionPane();
    m_centreSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    QSizePolicy centrePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch gives the centre the extra width when the window grows, rather than the panes
    // beside it.
    centrePolicy.setHorizontalStretch(1);
    m_centreSplitter->setSizePolicy(centrePolicy);
    m_mainSplitter->addWidget(m_centreSplitter);
    m_graphView = new GraphPane(m_centreSplitter);
    m_centreSplitter->addWidget(m_graphView);
    m_logPane = new LogPane(m_centreSplitter);
    m_centreSplitter->addWidget(m_logPane);
    // The stored state is applied before toggled is connected, so restoring it does not run
    // onLogVisibilityToggled.
    m_viewLogAction->setChecked(store->logPaneShown());
    m_logPane->setVisible(m_viewLogAction->isChecked());
    connect(m_viewLogAction, &QAction::toggled, this, &MainWindow::onLogVisibilityToggled);
    connect(m_logPane, &LogPane::sizeChange, this, &MainWindow::onLogPaneSizeChanged);
    // A settings write that failed is told where the person looks, besides standard error.
    Settings::setWriteFailureListener([this](const QString &text) {
        m_settingsNotices.append(text);
        m_logPane->appendMessage(text);
    });
    createItemPane();
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
    connect(app(), &Application::heartBeat, m_statusBar, &StatusBar::onHeartBeat);
    // With an interval of 0 the timeout waits for the next pass of the event loop, so many state
    // changes in a row lead to a single call of onItemStatesChanged.
    m_itemStatesTimer.setSingleShot(true);
    m_itemStatesTimer.setInterval(0);
    connect(&m_itemStatesTimer, &QTimer::timeout, this, &MainWindow::onItemStatesChanged);
    // The views must exist by now: setScene hands the scene to the graph view and connects the
    // panes to it.
    setScene(new GraphScene(this));
    connectGraphPane();
    connectItemCommands();

    m_viewCommentsAction->setChecked(store->showComments());
    m_viewChangesAction->setChecked(store->showChanges());
    m_viewWarningsAction->setChecked(store->showWarnings());
    connectViewActions();
    connectExplorationActions();
    applyStoredLocale();
    m_statusBar->updateLocaleLabel();
    m_statusBar->updateMemoryUsage();

    if (!m_commandLineMode) {
        show();
        // Fails when no geometry is stored yet, as on a first run. A free area of 1920 x 1040 at
        // the origin then gives a 1400 x 900 window at 260, 70; on 1366 x 768 the window is
        // maximized instead.
        if (!restoreGeometry(store->value(QStringLiteral("geometry")).toByteArray())) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            const QRect area = screen ? screen->availableGeometry() : QRect();
            if (!screen || area.width() <= 1400 || area.height() <= 900)
                showMaximized();
            else
                setGeometry(area.left() + (area.width() - 1400) / 2, area.top() + (area.height() - 900) / 2,
                            1400, 900);
        }
        // Toolbars are matched by their object names, so they must already be in the window when
        // the state is restored.
        restoreState(store->value(QStringLiteral("window_state")).toByteArray());
    }

    connect(m_fileNewAction, &QAction::triggered, this, &MainWindow::onFileNewAction);
    connect(m_fileOpenAction, &QAction::triggered, this, &MainWindow::onFileOpenAction);
    connect(m_fileSaveAction, &QAction::triggered, this, &MainWindow::onFileSaveAction);
    connect(m_fileSaveAsAction, &QAction::triggered, this, &MainWindow::onFileSaveAsAction);
    connect(m_fileNewWindowAction, &QAction::triggered, this, &MainWindow::onFileNewWindowAction);
    connect(m_fileExitAction, &QAction::triggered, this, &MainWindow::onFileExitAction);
    connect(m_fileBatchProcessAction, &QAction::triggered, this, &MainWindow::onBatchProcessAction);
    connect(m_fileCommandLineAction, &QAction::triggered, this, &MainWindow::onCommandLineAction);
    connect(m_editUndoAction, &QAction::triggered, this, &MainWindow::onEditUndo);
    connect(m_editRedoAction, &QAction::triggered, this, &MainWindow::onEditRedo);
    connect(m_editSelectAllAction, &QAction::triggered, this, &MainWindow::onEditSelectAllAction);
    connect(m_editSnapToGridAction, &QAction::toggled, this, &MainWindow::onSnapToGridToggled);
    connect(m_runEverythingAction, &QAction::triggered, this, &MainWindow::onRunEverythingAction);
    connect(m_runChangedAction, &QAction::triggered, this, &MainWindow::onRunChangesAction);
    connect(m_runSelectedAction, &QAction::triggered, this, &MainWindow::onRunSelectedAction);
    connect(m_runStopAction, &QAction::triggered, this, &MainWindow::onRunStopAction);
    connect(m_runAutoAction, &QAction::toggled, this, &MainWindow::onRunAutoToggled);
    connectHelpActions();
    connectToolActions();
    connectRecentDocuments();
    connectMoreActions();
    m_undoRedoTimer.setSingleShot(true);
    connect(&m_undoRedoTimer, &QTimer::timeout, this, &MainWindow::onProcessUndoRedoChanges);

    // The documents folder is the fallback for each of the three folders until the destructor has
    // stored one.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    app()->setDocumentFolder(store->value(QStringLiteral("last_doc_dir"), documents).toString());
    app()->setInputFolder(store->value(QStringLiteral("last_data_dir"), documents).toString());
    app()->setOutputFolder(store->value(QStringLiteral("last_output_data_dir"), documents).toString());
    updateWindowTitle();
    // Lets the window appear and settle before a question or a long document load holds up the
    // event loop.
    app()->processEvents();

    // What opening the document raises (the locale notice, its tips) and the
    // getting-started window come after the document, one at a time.
    std::optional<NoticeQueue::Hold> startUpNotices;
    // Released by the reset near the end, or by leaving the constructor on one of the early
    // returns.
    startUpNotices.emplace();
    QString chosen;
    // Claimed before counting: two windows that start together see each other.
    if (!m_commandLineMode)
        m_recoveryClaim = std::make_unique<AutoRecoveryClaim>();
    const QString recovery = m_commandLineMode ? QString() : autoRecoveryFileToOffer();
    if (!recovery.isEmpty()) {
        // Offered to this window alone: it is this window's from now on.
        m_recoveryClaim->takeSnapshot(recovery);
        const QString question = QStringLiteral("An automatic recovery file was created %1 ago. Do you wish to open it?")
                                     .arg(durationText(autoRecoveryFileAgeSeconds(recovery)));
        // Cancel moves on to the other candidates below; the snapshot has been taken over by this
        // window either way.
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
            chosen = recovery;
    }
    // The candidates in falling order: the accepted recovery file, the document argument, then the
    // previous document (setting 1) or one picked from the recent ones (setting 2). Each is
    // considered only while nothing has been chosen, and the last two never apply to a
    // command-line run or a window asked for as new.
    if (chosen.isEmpty())
        chosen = documentArgument;
    if (chosen.isEmpty() && !m_commandLineMode && !m_newWindow && store->openPreviousAtStart() == 1)
        chosen = absolutePathFrom(store->previousPath(), app()->applicationFolder());
    if (chosen.isEmpty() && !m_commandLineMode && !m_newWindow && store->openPreviousAtStart() == 2)
        chosen = chooseRecentDocumentAtStart();
    // The whole run happens in this call, before the constructor returns; main then asks
    // isCommandLineFinished and leaves with the exit code without entering the event loop.
    if (m_commandLineMode) {
        runCommandLine(chosen);
        return;
    }
    // A previous document that has since been moved or deleted is passed over, and the document
    // already open is not loaded a second time.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen) && chosen != m_documentPath) {
        try {
            openDocument(chosen);
        } catch (const MaxMemoryException &) {
            // The person chose to close the program at the document's first
            // run. The application's event guard closes it in order (the
            // message, the recovery document, the exit code) once its event
            // loop runs: there is none yet to end.
            QTimer::singleShot(0, app(), [] { throw MaxMemoryException(); });
            return;
        }
    }
    refreshStartUpView();
    // findChildren also returns the submenus that setMenuStatusTips reaches by itself; visiting
    // one twice only sets the same text again.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        setMenuStatusTips(menu);
    addShortcutsToToolBarTips();
    m_statusBar->updateMemoryUsage();
    showGettingStartedOnce();
    // Notices held back since before the recovery question may show from here on, after the
    // getting-started window has had its turn.
    startUpNotices.reset();
    finishStartUp();
    // Installed last, so the filter sees the program's events only once every pane and action it
    // may use is in place.
    QCoreApplication::instance()->installEventFilter(this);
    onUpdateRunStatus();
    updateUndoRedoActions();
}

MainWindow::~MainWindow()
{
    // Items deleted with the scene must not report their last selection changes to the panes.
    if (m_scene)
        m_scene->disconnect(this);
    // Panes hidden by the base destructor still emit; their slots here would
    // run on a half-destroyed window.
    disconnectChildren(this);
    // The listener holds this window's pointer and writes to its log pane, so a failed settings
    // write after this point must not reach it.
    Settings::setWriteFailureListener(nullptr);
    m_undoRedoTimer.stop();
    m_itemStatesTimer.stop();
    GraphScene::flushRowsProcessed();
    // A command-line run counts as no session and leaves the person's remembered folders and
    // layout untouched.
    if (!m_commandLineMode) {
        // No window is left to ask in.
        MemoryCeiling::setDialog(nullptr);
        Settings *store = settings();
        store->incrementSessions();
        openInstallPageOnce();
        store->setValue(QStringLiteral("last_doc_dir"), app()->documentFolder());
        store->setValue(QStringLiteral("last_data_dir"), app()->inputFolder());
        store->setValue(QStringLiteral("last_output_data_dir"), app()->outputFolder());
        // Widths are stored only when all three panes are in the splitter; with the item pane in a
        // window of its own there are fewer, and the widths stored earlier stay.
        if (m_mainSplitter->count() == 3)
            store->setSplitterWidths(rememberPaneWidths());
        store->setLogPaneShown(m_viewLogAction->isChecked());
    }
    clearUndoList();
}

bool MainWindow::isAutoRun() const
{
    return m_runAutoAction->isChecked();
}

// Appends to the present texts, so it must run only once for an action: a second call would turn
// "Open (Ctrl+O)" into "Open (Ctrl+O) (Ctrl+O)".
void MainWindow::addShortcutsToToolBarTips()
{
    for (QAction *action : m_mainToolBar->actions()) {
        if (action->shortcut().isEmpty())
            continue;
        const QString suffix = QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::PortableText));
        action->setToolTip(action->toolTip() + suffix);
        action->setStatusTip(action->statusTip() + suffix);
    }
}

// Works down through the submenus. Qt makes a tool tip from the action's text when none is set, so
// an entry without a tip of its own still shows its name.
void MainWindow::setMenuStatusTips(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            setMenuStatusTips(action->menu());
        else
            action->setStatusTip(action->toolTip());
    }
}

void MainWindow::applyToolbarIconSize()
{
    // The setting is an index: 0, 1 and 2 stand for 16, 24 and 32 pixels, and another value leaves
    // the toolbar's size as it is.
    switch (settings()->toolbarIconSize()) {
    case 0:
        m_mainToolBar->setIconSize(QSize(16, 16));
        break;
    case 1:
        m_mainToolBar->setIconSize(QSize(24, 24));
        break;
    case 2:
        m_mainToolBar->setIconSize(QSize(32, 32));
        break;
    default:
        break;
    }
}

bool MainWindow::event(QEvent *event)
{
    // The filter below takes the tips of the whole program once start-up is
    // over; before that, and for the window's own, they come here.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->showStatusTip(static_cast<QStatusTipEvent *>(event)->tip());
        // Handled here, because QMainWindow would otherwise show the tip in its own way as well.
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Every status tip of the program shows in this window's status bar.
    if (event->type() == QEvent::StatusTip)
        return MainWindow::event(event);
    // A key taken for the data preview stops here and does not reach the widget that has the
    // focus.
    if (previewDataForKey(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Makes a scene the current one for the view, the find dialog and the signals. The former scene is
// neither disconnected nor deleted here, so that stays with the caller.
void MainWindow::setScene(GraphScene *scene)
{
    m_scene = scene;
    m_scene->setBackgroundBrush(app()->color(ColorRole::Background));
    m_graphView->setScene(m_scene);
    // The find dialog may not exist yet; one that does must not go on searching the former scene.
    if (m_findItemsDialog)
        m_findItemsDialog->setScene(m_scene);
    connectSceneSignals();
    // Every state shown so far belonged to the scene that went.
    m_itemStatesTimer.start();
}

void MainWindow::connectSceneSignals()
{
    connect(m_scene, &GraphScene::nodesAdded, this, &MainWindow::onNodesChanged);
    connect(m_scene, &GraphScene::nodesDeleted, this, &MainWindow::onNodesChanged);
    connect(m_scene, &GraphScene::nodeDataChanged, this, &MainWindow::onNodeDataChanged);
    // Starting a running timer restarts it: fifty items changing state in one pass give one
    // refresh, not fifty.
    connect(m_scene, &GraphScene::nodeStateChanged, this, [this] { m_itemStatesTimer.start(); });
    connect(m_scene, &GraphScene::nodeParametersChanged, this, &MainWindow::onNodeParameterChanged);
    connect(m_scene, &GraphScene::nodesPosChanged, this, &MainWindow::onNodesPosChanged);
    connect(m_scene, &GraphScene::completedTransforms, this, &MainWindow::onCompletedTransforms);
    connect(m_scene, &GraphScene::fileOpen, this, &MainWindow::onFileOpen);
    connect(m_scene, &GraphScene::showStatusBarMessage, this, &MainWindow::onShowStatusBarMessage);
    connect(m_scene, &GraphScene::showWarningMessage, this, &MainWindow::onShowWarningMessage);
    connect(m_scene, &GraphScene::showCriticalMessage, this, &MainWindow::onShowCriticalMessage);
    connect(m_scene, &GraphScene::showTempMessage, this, &MainWindow::onShowTempMessage);
    connect(m_scene, &GraphScene::showLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showNodeLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showProgress, this, &MainWindow::onShowProgress);
    connect(m_scene, &GraphScene::allowUserInteraction, this, &MainWindow::onAllowUserInteraction);
    connect(m_scene, &GraphScene::doubleClickNode, this, &MainWindow::onShowNodeFullscreen);
    connectActionPane();
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &MainWindow::onGraphSelectionChanged);
    connectItemPaneToScene();
    // Undo copies come back to life with their connections to the pane kept.
    connect(m_scene, &GraphScene::nodesAdded, m_graphView, &GraphPane::onNodesAdded, Qt::UniqueConnection);
    connect(m_scene, &GraphScene::nodesDeleted, m_graphView, &GraphPane::onNodesDeleted, Qt::UniqueConnection);
}

void MainWindow::applyStoredLocale()
{
    const QLocale stored = settings()->locale();
    // QLocale() is the program's current default. Changing it affects only QLocale objects made
    // afterwards, so the window is given the locale explicitly and hands it on to its child
    // widgets.
    if (stored != QLocale())
        QLocale::setDefault(stored);
    setLocale(stored);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Asks about unsaved work first, and a refusal leaves the window, its stored state and the
    // recovery snapshot as they were.
    const bool accepted = maybeSave();
    event->setAccepted(accepted);
    // The pane's own window goes with the main window.
    if (accepted)
        attachItemPane();
    if (accepted && !m_commandLineMode && app()) {
        Settings *store = settings();
        store->setValue(QStringLiteral("geometry"), saveGeometry());
        store->setValue(QStringLiteral("window_state"), saveState());
        // When an ini file exists the path is stored relative to the application's folder, so the
        // two can move together. The constructor resolves it against the same folder with
        // absolutePathFrom.
        if (!m_documentPath.isEmpty())
            store->setPreviousPath(app()->iniFilePath().isEmpty() || !QFileInfo::exists(app()->iniFilePath())
                                       ? m_documentPath
                                       : relativePathFrom(m_documentPath, app()->applicationFolder()));
    }
    // Only a close that goes ahead ends the session whose work the snapshot keeps.
    if (!accepted)
        return;
    m_documentHold.release();
    removeOwnAutoRecoveryFile();
    if (m_commandLineMode)
        return;
    // The other windows (help, previews) close with this one and keep their places.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Leaving this window out keeps the close from calling itself, and windows that are
        // already hidden have nothing to close.
        if (window != this && window->isVisible())
            window->close();
    }
    // main connects this to quit through a queued connection, so the close event has returned
    // before the event loop ends.
    emit closed();
}

void MainWindow::onNodesChanged()
{
    updateItemActions();
    onUpdateRunStatus();
    updateNodeStatusCounts();
    setWindowModified(true);
}

void MainWindow::onNodeDataChanged(Node *node)
{
    updateNodeStatusCounts();
    // The node may be null, in which case only the counts are refreshed. Other states give no
    // message, so a failed item is not announced as updated.
    if (node && node->state() == int(ItemStatus::UpToDate))
        showStatusMessage(QStringLiteral("%1 updated").arg(node->displayName()), 2000);
}

void MainWindow::onNodeParameterChanged(TransformNode *)
{
    setWindowModified(true);
}

void MainWindow::onNodesPosChanged()
{
    m_graphView->onAutoZoom();
    // The moved marks are cleared once this move has been dealt with, so they do not carry over
    // into the next one.
    for (Node *node : m_scene->nodes())
        node->setMoved(false);
    setWindowModified(true);
}

void MainWindow::onSnapToGridToggled(bool on)
{
    // A document that restores the flag it already has is no edit.
    if (on == m_scene->snapToGrid())
        return;
    // Made before the flag and the positions change, so that both fall within the one checkpoint.
    UndoCheckpoint checkpoint(on ? QStringLiteral("snap on") : QStringLiteral("snap off"));
    m_scene->setSnapToGrid(on);
    // Turning the grid on passes every item through onPosChanged, as if all had just been moved;
    // turning it off leaves them where they are.
    if (on)
        m_scene->onPosChanged(m_scene->nodes());
    setWindowModified(true);
}

void MainWindow::onEditSelectAllAction()
{
    // The selection is left alone while the scene is running.
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    m_scene->selectAll();
}

void MainWindow::onChangeNeedsSave()
{
    setWindowModified(true);
}

void MainWindow::showStatusMessage(const QString &text, int timeoutMs)
{
    m_statusBar->showTimedMessage(text, timeoutMs);
}
