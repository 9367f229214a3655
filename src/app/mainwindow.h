#pragma once

#include "app/commandlinelog.h"
#include "core/mainwindowinterface.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "io/batchvalues.h"
#include "io/documenthold.h"

#include <QFile>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "ui_mainwindow.h"

class ActionPane;
class AutoRecoveryClaim;
class FindItemsDialog;
class HowDoIButton;
class GraphPane;
class GraphScene;
class ItemPane;
class LogPane;
class StatusBar;

class QSplitter;


// The one window of the program: it owns the scene of the open document, its
// panes, the undo list and the command line. Its parts live in several
// files: start-up (mainwindow.cpp), the command line (mainwindowcommandline.cpp),
// documents (mainwindowdocument.cpp), undo (mainwindowundo.cpp) and run
// control (mainwindowrun.cpp).
class MainWindow : public QMainWindow, public MainWindowInterface, private Ui::MainWindow
{
    Q_OBJECT

public:
    // arguments: the program's arguments, the program path first.
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // A command-line run ends the program once the constructor returns.
    bool isCommandLineFinished() const { return m_commandLineFinished; }
    int commandLineExitCode() const { return m_commandLineExitCode; }

    GraphScene *scene() const { return m_scene; }
    void addShortcutsToToolBarTips();
    void setMenuStatusTips(QMenu *menu);
    void applyToolbarIconSize();
    bool isAutoRun() const;
    QAction *runChangedAction() const { return m_runChangedAction; }
    QAction *runSelectedAction() const { return m_runSelectedAction; }
    QAction *viewLogAction() const { return m_viewLogAction; }
    QAction *viewToggleThemeAction() const { return m_viewToggleThemeAction; }
    QAction *viewTwoScreensAction() const { return m_viewTwoScreensAction; }
    QAction *viewZoomSelectedAction() const { return m_viewZoomSelectedAction; }

    // Documents.
    bool openDocument(const QString &path);
    bool maybeSave();
    bool saveDocument();
    bool saveDocumentAs();
    bool saveDocumentTo(const QString &path);
    void setDocumentPath(const QString &path);
    void updateWindowTitle();
    void clearDocument() override;
    void warnSharedOutputFiles();
    void applyDocumentLocale(const QLocale &locale, bool warn);
    // The question asked when a document's input files are missing.
    static QString missingInputsQuestion(const QStringList &locations);
    // Where Save As proposes to save a document saved at path.
    static QString saveAsProposal(const QString &path, const QString &documentFolder);
    QString documentNotes() const { return m_documentNotes; }
    const BatchValues &batchValues() const { return m_batchValues; }
    // The example command line; why items were left out goes to warnings, one per line.
    QString commandLineText(QString *warnings) const;
    QStringList enabledOutputsSummary(int maxLines) const;
    // Sets every enabled output to write mode Disabled, after asking when ask
    // is set; true when one was changed.
    bool disableOutputs(bool ask, const QString &documentPath);

    // The command line.
    void logInfo(const QString &text);
    void logWarning(const QString &text);
    [[noreturn]] void abortWithError(const QString &text);
    void closeLogFile();
    bool applyFileOverride(const QString &alias, const QString &value);
    // All "-file" overrides; true when one replaced an input's location.
    bool applyFileOverrides();

    // Undo.
    void restoreUndoStep();
    void updateUndoRedoActions();
    void clearUndoList();
    void saveAutoRecovery();
    // The snapshot goes only when it is this window's own; another window's stays.
    void removeOwnAutoRecoveryFile();
    bool saveRecoveryAfterFailure();
    void clearAllItemData();
    int undoPosition() const { return m_undoPosition; }
    int undoCount() const { return m_undoList.size(); }

    void updateNodeStatusCounts();

    // The centre pane and what reaches the scene through it (mainwindowpane.cpp).
    GraphPane *graphPane() const { return m_graphView; }
    // Input items for dropped files and folders at a scene position; a dropped
    // ".transform" document is opened instead.
    void addFiles(const QList<QUrl> &urls, const QPointF &position);
    void addClipboardText(const QString &text, const QPointF &position);
    // kind: 0 from the selected items, 1 to them, 2 both.
    void disconnectWithConfirmation(int kind);
    void updateZoomActions();

    // The item pane on the right (mainwindowitempane.cpp).
    ItemPane *itemPane() const { return m_itemPane; }

    // View options and themes (mainwindowview.cpp).
    void applyTheme();
    void updateIcons();
    // The theme last applied: 0 none yet, else Light or Dark (UiTheme).
    int appliedUiTheme() const { return m_appliedUiTheme; }
    // Item commands (mainwindowitems.cpp), with the work below their file dialogs.
    void inputDataFromFiles(const QStringList &paths, const QPointF &position);
    void pasteFromClipboard(const QPointF &position);
    bool canAddOutputToSelection() const;
    QString proposedOutputPath() const;
    // True when an output item writing path was added to the selected item.
    bool addOutputToFile(const QString &path);
    // The status bar's text for a selection; empty for none.
    static QString selectionText(int items, int connections);

    // Start-up, hints, preferences, updates and screens (mainwindowstartup.cpp,
    // mainwindowhints.cpp, mainwindowpreferences.cpp, mainwindowupdates.cpp, mainwindowscreens.cpp).
    static constexpr int updateCheckEventType = 1002;
    HowDoIButton *howDoIButton() const { return m_howDoIButton; }
    void updateItemActions();
    void updateCommandLineAction();
    void showTimingProfile();
    void clearTimingProfile();
    void updateMemoryUsage();
    void checkForUpdates(bool automatic);
    // The waits of the update check, shortened by the tests.
    void setUpdateCheckTiming(int cycleMs, int noticeMs);
    // In two-screen mode the right pane is a window of its own.
    bool isItemPaneDetached() const;

    // MainWindowInterface
    QString documentPath() const override { return m_documentPath; }
    void clearAllDatasets() override { clearAllItemData(); }
    bool writeAutoRecoveryDocument() override { return saveRecoveryAfterFailure(); }

signals:
    // The window closed for good: the program ends with it, whatever other windows are open.
    void closed();

public slots:
    void onPrepareUndo(const QString &hint) override;
    void onFinishUndo() override;
    void onEditUndo();
    void onEditRedo();
    void onProcessUndoRedoChanges();

    void onFileNewAction();
    void onFileNewWindowAction();
    void onFileOpenAction();
    void onFileOpen(const QString &path);
    void onFileSaveAction();
    void onFileSaveAsAction();
    void onFileExitAction();

    void onRunAutoToggled(bool on);
    void onRunChangesAction();
    void onRunEverythingAction();
    void onRunSelectedAction();
    void onRunStopAction();
    void onAllowUserInteraction(bool allow);
    void onShowProgress(int percentage);
    void onUpdateRunStatus();
    void onCompletedTransforms();
    void onShowStatusBarMessage(const QString &message);
    void onShowTempMessage(const QString &message);
    void onShowWarningMessage(const QString &message);
    void onShowCriticalMessage(const QString &message);
    void onShowLogMessage(const QString &message);
    void onLogVisibilityToggled(bool on);
    void onLogPaneSizeChanged();
    void onSelectIconsOfType(int kind);
    // Items changed their states since the event loop last turned.
    void onItemStatesChanged();
    void onNodesChanged();
    void onNodeDataChanged(Node *node);
    void onNodeParameterChanged(TransformNode *node);
    void onNodesPosChanged();
    void onSnapToGridToggled(bool on);
    void onEditSelectAllAction();
    void onChangeNeedsSave();
    void onHelp();
    void onHelpQuickStart();
    void onHelpExpertTips();
    void onHelpKeyboardShortcuts();
    void onHelpIntroVideo();
    void onHelpFAQ();
    void onHelpForum();
    void onHelpSupport();
    void onHelpSubToNewsletter();
    void onHelpAbout();
    void onFeedbackClicked();
    void onViewFindToggled(bool on);
    void onUpdateRecentDocs();
    void onRecentDocSelected();
    void onClearRecentDocSelected();
    void onFileOpenRecentAction();
    void onFileNotesAction();
    void onBatchProcessAction();
    void onCommandLineAction();
    void onAddedTransform(Transform *transform);
    void onSetFocusToTransformFilter();
    void onShowCenterToolTipsOffToggled(bool on);
    void onShowCenterToolTipsBriefToggled(bool on);
    void onShowCenterToolTipsDetailedToggled(bool on);
    void onShowChangesToggled(bool on);
    void onShowCommentsToggled(bool on);
    void onShowWarningsToggled(bool on);
    void onEnableTwoScreenMode();
    void onToggleUITheme();
    void onUpdateUITheme();
    void onInputDataFromFile();
    void onInputFromClipboard();
    void onOutputDataToFile();
    void onEditDeleteAction();
    void onDuplicateBranch();
    void onCenterPaneFocus();
    void onGraphSelectionChanged();
    void onEditPreferences();
    void onEditLocale();
    void onHelpCheckForUpdates();
    void onAutoCheckForUpdates();
    void onViewTimingProfileToggled(bool on);
    void onToolBarVisibilityToggled(bool on);
    void onToolBarVisibilityChanged();
    void onTwoScreenModeToggled(bool on);
    void onItemPaneClosed();
    void onShowNodeFullscreen();
    void onNodeCommentChange(Node *node);
    void onRightPaneFocus();
    void onUpdateSelectedDataCellsSummary();
    // The windows that explore the items' datasets (mainwindowexplore.cpp).
    void onCompareDatasets();
    void onCompareHeaders();
    void onViewNodeSummary();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void customEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void readArguments(const QStringList &arguments, QString *documentArgument);
    void runCommandLine(const QString &path);
    void reportCommandLineRun(bool verbose);
    // The flow is known: the log is refused when it is one of its files, or gets the lines held for it.
    void settleLogFile();
    void reportLogFailure(const QString &warning);
    void connectSceneSignals();
    void connectHelpActions();
    void connectToolActions();
    void connectRecentDocuments();
    void loadRecentDocuments();
    void saveRecentDocuments();
    void addRecentDocument(const QString &path);
    void connectGraphPane();
    void connectItemCommands();
    void inputDataFromFileAt(const QPointF &position);
    void setScene(GraphScene *scene);
    void runScene(int mode);
    // The Run menu and tool bar with or without the manual run commands.
    void updateRunLayout(bool autoRun);
    void applyStoredLocale();
    // "#" or "=" typed in a widget that takes no text, with the pointer over the centre pane.
    bool previewDataForKey(QObject *receiver, QEvent *event);
    // Asks for new files of inputs whose files are missing; true when one was chosen.
    bool chooseMissingInputFiles(const QString &documentPath);
    // On opening a document whose auto run is on, the "open_auto_run" choice
    // (mainwindowautorun.cpp); true when it changed auto run or the outputs.
    bool applyOpenAutoRunPolicy(const QString &documentPath, bool *autoRun);
    // dismissed: set when the question was closed without a choice.
    bool disableOutputs(bool ask, const QString &documentPath, bool *dismissed);
    // Whether the document may be written to path now: no other window or run
    // holds it, and another program's change to it is written over only when
    // the user says so. target takes the hold of a file not held yet.
    bool mayWriteDocument(const QString &path, DocumentHold *target);
    void showStatusMessage(const QString &text, int timeoutMs);
    // The palette of the left pane (mainwindowactionpane.cpp).
    void createActionPane();
    void createItemPane();
    void connectItemPaneToScene();
    void showSelectionInItemPane();
    // The widths of the three panes, a hidden or collapsed one's from when it was last in sight.
    QList<int> rememberPaneWidths();
    // The right pane shows while the document has items.
    void updateItemPaneVisibility();
    // Before the scene or its items go; a pending edit of the panel is applied first.
    void closeItemPane();
    void connectActionPane();
    void connectViewActions();
    void connectExplorationActions();
    void setCenterPaneTips(bool on, int level);
    void addHelpToToolBar();
    void connectMoreActions();
    // The first window of a new user, once the document chosen at start is open.
    void showGettingStartedOnce();
    // Hints, zoom and the tool bar command once the start-up document is open.
    void refreshStartUpView();
    // The last steps of start-up outside a command-line run: notices, tips, checks.
    void finishStartUp();
    // The document the Open Recent window offers at start-up; empty for none.
    QString chooseRecentDocumentAtStart();
    void showRowsProcessedNotice();
    // At the end of the first session with this version of the program.
    void openInstallPageOnce();
    void attachItemPane();

    QString m_documentPath;
    // The open document's file; nothing is held for a new document, one opened
    // read-only or the auto-recovery document.
    DocumentHold m_documentHold;
    // Every window holds one; runs without a window write no snapshot and hold none.
    std::unique_ptr<AutoRecoveryClaim> m_recoveryClaim;
    // What the document's file held when this window last read or wrote it.
    QByteArray m_documentFingerprint;
    // The program as it was started, for New Window.
    QString m_programPath;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_centreSplitter = nullptr;
    QPointer<ActionPane> m_actionPane;
    GraphScene *m_scene = nullptr;
    GraphPane *m_graphView = nullptr;
    LogPane *m_logPane = nullptr;
    ItemPane *m_itemPane = nullptr;
    StatusBar *m_statusBar = nullptr;
    BatchValues m_batchValues;
    bool m_commandLineMode = false;
    CommandLineLog m_logFile;
    QStringList m_fileOverrides;
    bool m_verbose = false;
    QString m_documentNotes;
    // Settings files that could not be written, as the log pane was told.
    QStringList m_settingsNotices;
    QPointer<FindItemsDialog> m_findItemsDialog;
    // Most recent first: the Recent menu's and the Open Recent window's.
    QStringList m_recentDocs;
    QStringList m_recentDocsWindow;
    int m_undoPosition = -1;
    QList<GraphScene *> m_undoList;
    QTimer m_undoRedoTimer;
    // Gathers the state changes of one command (a whole branch marked at once)
    // into one update of what shows the states.
    QTimer m_itemStatesTimer;
    bool m_commandLineFinished = false;
    int m_commandLineExitCode = 0;
    bool m_newWindow = false;
    int m_appliedUiTheme = 0;
    bool m_applyingTheme = false;
    QTimer m_themeTimer;
    HowDoIButton *m_howDoIButton = nullptr;
    // The widths of the left, centre and right panes when each was last in sight.
    QList<int> m_paneWidths;
    int m_updateCheckCycleMs = 1000;
    int m_updateNoticeMs = 4000;
};
