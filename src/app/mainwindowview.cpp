// The View menu's options of the main window: how the centre pane draws the
// flow, the screens the panes use, and the light or dark theme.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/panels/itemwidget.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/finditemsdialog.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/tips.h"

#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTextStream>

namespace {

constexpr int themeCheckIntervalMs = 5000;

} // namespace

// Run once, after the actions and panes exist: applyTheme() is called from here and uses the log
// pane, item pane and status bar without testing them for null.
void MainWindow::connectViewActions()
{
    Settings *store = settings();
    auto *tipsGroup = new QActionGroup(this);
    tipsGroup->setExclusive(true);
    for (QAction *tipsAction : {m_viewToolTipsOff, m_viewToolTipsBrief, m_viewToolTipsDetailed})
        tipsGroup->addAction(tipsAction);
    // 0 is off, 1 is brief and any other stored value is taken as detailed. The action is checked
    // before its signal is connected, so restoring the saved level does not write it back to the
    // settings.
    const int tips = store->showCenterPaneTips();
    (tips == 0 ? m_viewToolTipsOff : tips == 1 ? m_viewToolTipsBrief : m_viewToolTipsDetailed)->setChecked(true);
    connect(m_viewToolTipsOff, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsOffToggled);
    connect(m_viewToolTipsBrief, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsBriefToggled);
    connect(m_viewToolTipsDetailed, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsDetailedToggled);
    connect(m_viewChangesAction, &QAction::toggled, this, &MainWindow::onShowChangesToggled);
    connect(m_viewCommentsAction, &QAction::toggled, this, &MainWindow::onShowCommentsToggled);
    connect(m_viewWarningsAction, &QAction::toggled, this, &MainWindow::onShowWarningsToggled);
    connect(m_viewToggleThemeAction, &QAction::triggered, this, &MainWindow::onToggleUITheme);
    m_viewToggleThemeAction->setEnabled(uiThemeChoiceAvailable());
    connect(qApp, &QGuiApplication::screenAdded, this, &MainWindow::onEnableTwoScreenMode);
    connect(qApp, &QGuiApplication::screenRemoved, this, &MainWindow::onEnableTwoScreenMode);
    // The two screen signals report only later changes, so the state at start-up has to be set by
    // a direct call.
    onEnableTwoScreenMode();
    applyTheme();
    // In command line mode the theme is applied once above and not followed afterwards.
    if (!m_commandLineMode) {
        m_themeTimer.setInterval(themeCheckIntervalMs);
        connect(&m_themeTimer, &QTimer::timeout, this, &MainWindow::onUpdateUITheme);
        m_themeTimer.start();
    }
}

// One choice in the exclusive group sends two toggled signals, one for the action going off and
// one for the action going on. Going from brief to detailed calls this with (false, 1) and (true,
// 2); only the second may store its level, or the result would hang on the order of the signals.
void MainWindow::setCenterPaneTips(bool on, int level)
{
    if (!on)
        return;
    m_graphView->clearToolTip();
    settings()->setShowCenterPaneTips(level);
}

void MainWindow::onShowCenterToolTipsOffToggled(bool on)
{
    setCenterPaneTips(on, 0);
}

void MainWindow::onShowCenterToolTipsBriefToggled(bool on)
{
    setCenterPaneTips(on, 1);
}

void MainWindow::onShowCenterToolTipsDetailedToggled(bool on)
{
    setCenterPaneTips(on, 2);
}

// Changes are marked for repainting on transform items only, whereas comments and warnings go
// through all nodes.
void MainWindow::onShowChangesToggled(bool on)
{
    settings()->setShowChanges(on);
    for (TransformNode *node : m_scene->transformNodes())
        node->update();
    m_graphView->viewport()->update();
}

void MainWindow::onShowCommentsToggled(bool on)
{
    settings()->setShowComments(on);
    for (Node *node : m_scene->nodes()) {
        if (!node->comment().isEmpty())
            node->update();
    }
    m_graphView->viewport()->update();
}

void MainWindow::onShowWarningsToggled(bool on)
{
    // Stored before the rest, because the counts updated at the end depend on whether warnings are
    // shown.
    settings()->setShowWarnings(on);
    // hasWarnings: a transform item's warnings are mostly its transform's.
    for (Node *node : m_scene->nodes()) {
        if (node->hasWarnings())
            node->update();
    }
    m_graphView->viewport()->update();
    // The panel's status icon is the same badge.
    if (ItemWidget *panel = m_itemPane->panel())
        panel->updateStatus();
    // An item with warnings counts under warnings only while they are shown.
    updateNodeStatusCounts();
}

void MainWindow::onEnableTwoScreenMode()
{
    const bool twoScreens = QGuiApplication::screens().size() >= 2;
    // Unchecked before it is disabled, since the user could not clear a disabled action. When a
    // second screen comes back the action is enabled again but stays unchecked until the user
    // chooses it.
    if (!twoScreens)
        m_viewTwoScreensAction->setChecked(false);
    m_viewTwoScreensAction->setEnabled(twoScreens);
}

void MainWindow::applyTheme()
{
    // While this is set, onUpdateUITheme() leaves the theme alone, so a timer tick that arrives
    // during the change cannot start a second one inside it.
    m_applyingTheme = true;
    if (effectiveUiTheme() == int(UiTheme::Dark)) {
        QFile file(QStringLiteral(":qdarkstyle/style.qss"));
        if (file.open(QFile::ReadOnly | QFile::Text))
            qApp->setStyleSheet(QTextStream(&file).readAll());
        else
            qWarning("Unable to set dark stylesheet, file not found");
        updateIcons();
        // Recorded even when the style sheet could not be opened. Otherwise the timer would find a
        // difference at each tick and try, and warn, every five seconds.
        m_appliedUiTheme = int(UiTheme::Dark);
    } else {
        // An empty sheet removes the dark one and leaves the application's own style.
        qApp->setStyleSheet(QString());
        updateIcons();
        m_appliedUiTheme = int(UiTheme::Light);
    }
    m_applyingTheme = false;
}

// Icons are made for one theme, so each change of theme has to set them all again. An action with
// a themed icon needs a row in this table, or it keeps the picture of the previous theme.
void MainWindow::updateIcons()
{
    const UpdateBlocker blocker(this);
    const QList<QPair<QAction *, const char *>> icons{
        {m_fileNewAction, "document-corner@2x.png"},
        {m_fileOpenAction, "folder-open@2x.png"},
        {m_fileOpenRecentAction, "folder-open-time@2x.png"},
        {m_fileSaveAction, "save@2x.png"},
        {m_fileBatchProcessAction, "pages-stack@2x.png"},
        {m_editUndoAction, "command-undo@2x.png"},
        {m_editRedoAction, "command-redo@2x.png"},
        {m_editSnapToGridAction, "grid@2x.png"},
        {m_editDeleteAction, "remove-button@2x.png"},
        {m_editLocaleAction, "locale@2x.png"},
        {m_editPreferencesAction, "settings@2x.png"},
        {m_runAutoAction, "run-auto@2x.png"},
        {m_runChangedAction, "run-all@2x.png"},
        {m_runSelectedAction, "run-selected@2x.png"},
        {m_runStopAction, "run-stop@2x.png"},
        {m_viewZoomFitAction, "zoom@2x.png"},
        {m_viewZoomInAction, "zoom-in@2x.png"},
        {m_viewZoomOutAction, "zoom-out@2x.png"},
        {m_viewZoomSelectedAction, "zoom-selected@2x.png"},
        {m_viewZoomMagnifyAction, "zoom-cursor@2x.png"},
        {m_viewFindAction, "zoom-item@2x.png"},
        {m_viewNodeSummaryAction, "summary@2x.png"},
        {m_viewTimingProfileAction, "time@2x.png"},
        {m_viewLogAction, "note@2x.png"},
        {m_viewToggleThemeAction, "theme@2x.png"},
        {m_viewTwoScreensAction, "screens@2x.png"},
        {m_helpAction, "question-mark-button@2x.png"},
        {m_helpIntroVideoAction, "movie@2x.png"},
        {m_helpQuickStartAction, "execute@2x.png"},
        {m_helpCheckForUpdatesAction, "cloud-download@2x.png"},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(themedIcon(QLatin1String(icon.second)));
    if (m_actionPane)
        m_actionPane->updateIcons();
    m_logPane->updateIcons();
    if (m_howDoIButton)
        m_howDoIButton->updateIcons();
    m_statusBar->updateIcons();
    m_itemPane->updateHeaderColors();
    if (m_findItemsDialog)
        m_findItemsDialog->updateIcons();
    // A balloon drawn in the old theme would look out of place.
    BalloonTip::hideBalloon();
}

void MainWindow::onToggleUITheme()
{
    // Starts from the theme that was last applied, not from the stored setting, so what is stored
    // is the opposite of what the user sees. With dark applied, light is stored, whatever the
    // setting held before.
    settings()->setUiTheme(m_appliedUiTheme == int(UiTheme::Dark) ? int(UiTheme::Light) : int(UiTheme::Dark));
    applyTheme();
    showTipOnce(this, nullptr, TipKeys::centerPaneColors, QStringLiteral("Center pane colors"),
                QStringLiteral("You can change the Center pane colors in the 'Colors' tab of the 'Preferences' window."),
                QString(), 20000, true, true);
}

void MainWindow::onUpdateUITheme()
{
    // Nothing is lost by skipping a tick: the wanted and applied themes still differ at the next
    // one, five seconds later, and the change is made then if no modal window is open.
    if (QApplication::activeModalWidget() || m_applyingTheme)
        return;
    if (effectiveUiTheme() != m_appliedUiTheme)
        applyTheme();
}
