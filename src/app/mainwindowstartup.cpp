// The parts of start-up that follow the panes: the tool bar's help buttons,
// the actions and keys not wired elsewhere, and what a user meets once the
// window shows (the getting-started window, the first tip, the check of the
// settings file and the scheduled update check).
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "core/appaccess.h"
#include "core/application.h"
#include "core/enumtexts.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/theme.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/widgets/gettingstarteddialog.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/openrecentdialog.h"
#include "ui/widgets/tips.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int updateCheckDelayMs = 2000;

} // namespace

void MainWindow::addHelpToToolBar()
{
    m_mainToolBar->addSeparator();
    m_howDoIButton = new HowDoIButton(m_mainToolBar);
    m_mainToolBar->addWidget(m_howDoIButton);
    m_mainToolBar->addAction(m_helpAction);
}

void MainWindow::connectMoreActions()
{
    connect(m_editPreferencesAction, &QAction::triggered, this, &MainWindow::onEditPreferences);
    connect(m_editLocaleAction, &QAction::triggered, this, &MainWindow::onEditLocale);
    connect(m_helpCheckForUpdatesAction, &QAction::triggered, this, &MainWindow::onHelpCheckForUpdates);
    connect(m_viewTimingProfileAction, &QAction::toggled, this, &MainWindow::onViewTimingProfileToggled);
    connect(m_viewToolBarAction, &QAction::toggled, this, &MainWindow::onToolBarVisibilityToggled);
    connect(m_mainToolBar, &QToolBar::visibilityChanged, this, &MainWindow::onToolBarVisibilityChanged);
    connect(m_viewTwoScreensAction, &QAction::toggled, this, &MainWindow::onTwoScreenModeToggled);
    connect(m_graphView, &GraphPane::showNodeFullscreenRequested, this, &MainWindow::onShowNodeFullscreen);
    // These keys are set here rather than in the form; Undo and Redo get theirs again.
    m_editLocaleAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+L")));
    m_viewZoomMagnifyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    m_viewCompareHeadersAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    m_viewCompareDataAction->setShortcut(QKeySequence(QStringLiteral("Alt+D")));
    m_editUndoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_editRedoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    auto *rightPane = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, nullptr, nullptr,
                                    Qt::ApplicationShortcut);
    connect(rightPane, &QShortcut::activated, this, &MainWindow::onRightPaneFocus);
}

QString MainWindow::chooseRecentDocumentAtStart()
{
    // An empty list leaves the command disabled, and nothing is asked.
    if (!m_fileOpenRecentAction->isEnabled())
        return QString();
    OpenRecentDialog dialog(this, m_recentDocsWindow, m_documentPath);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFile() : QString();
}

void MainWindow::showGettingStartedOnce()
{
    Settings *store = settings();
    if (!store->showGettingStarted())
        return;
    // Stored first: closing the window any way counts as seen.
    store->setShowGettingStarted(false);
    NoticeQueue::post(QStringLiteral("GettingStartedDialog"), [this] {
        GettingStartedDialog dialog(this);
        dialog.exec();
    });
}

void MainWindow::refreshStartUpView()
{
    QApplication::setWindowIcon(themedIcon(QStringLiteral("DFX_128.png")));
    updateItemActions();
    updateZoomActions();
    const QSignalBlocker blocker(m_viewToolBarAction);
    m_viewToolBarAction->setChecked(m_mainToolBar->isVisible());
}

void MainWindow::finishStartUp()
{
    Settings *store = settings();
    if (store->storage() == Settings::IniFileStorage && !store->isWritable()) {
        NoticeQueue::post(QStringLiteral("unwritable_settings"), [this] {
            criticalMessage(this, QStringLiteral("Cannot write preferences to '%1'.\nMake sure the file and folder "
                                                 "have write permission\nor store 'Preferences' in the %2.")
                                      .arg(QDir::toNativeSeparators(app()->iniFilePath()), settingsStorageText(0)));
        });
    }
    // The first tip comes after every window a new user has yet to close; a
    // document that already reads data needs no word on how to add some.
    NoticeQueue::postTip(TipKeys::inputButton, [this] {
        if (m_actionPane && m_scene->inputNodes().isEmpty())
            m_actionPane->showInputTip();
    });
    QTimer::singleShot(updateCheckDelayMs, this, &MainWindow::onAutoCheckForUpdates);
}

void MainWindow::onToolBarVisibilityToggled(bool on)
{
    m_mainToolBar->setVisible(on);
}

void MainWindow::onToolBarVisibilityChanged()
{
    const QSignalBlocker blocker(m_viewToolBarAction);
    m_viewToolBarAction->setChecked(m_mainToolBar->isVisible());
}
