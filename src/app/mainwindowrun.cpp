// Run control: the Auto Run toggle, the run commands, the window lock during
// a run and the feedback of a run.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/tips.h"

#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <iterator>

namespace {

// Starts and stops runs of the scene and keeps the window in step with them. The run commands go
// through runScene, and Stop only raises a flag shared by all nodes. onAllowUserInteraction locks
// the window with false; with true it unlocks it and then rebuilds what waited: the run layout,
// the state of the actions and the counts. During a run the event loop still turns, so slots here
// can be called in the middle of it; several of them test isRunning and leave their work to that
// unlocking.
constexpr int runTipMs = 4000;
constexpr int achievementMs = 20000;
constexpr quint64 firstNoticedRows = 1000000;

} // namespace

namespace {

// Tallies the nodes by statusIcon, which serves directly as the array index, so a kind outside 0
// to 5 must be skipped before counting.
void showNodeStatusCounts(const GraphScene &scene, StatusBar &bar)
{
    int counts[6] = {};
    for (const Node *node : scene.nodes()) {
        const int kind = node->statusIcon(); // notes have none of the six
        if (kind >= 0 && kind < 6)
            ++counts[kind];
    }
    // The bar takes the counts in its own order, not by icon number; kind 1 is counted but not
    // passed on.
    bar.setNodeStatusCounts(counts[2], counts[5], counts[3], counts[4], counts[0]);
}

} // namespace

void MainWindow::runScene(int mode)
{
    // The event loop turns during a run, so a second command can arrive before the first has
    // returned; it is dropped, not queued.
    if (m_scene->isRunning())
        return;
    // The flag is static and outlives a run: one left set from earlier would reach the new run.
    Node::setStopRequest(false);
    m_scene->run(mode, false);
    // Cleared again so that a stop raised during this run does not linger after it.
    Node::setStopRequest(false);
}

void MainWindow::onRunChangesAction()
{
    runScene(GraphScene::Changes);
}

void MainWindow::onRunEverythingAction()
{
    runScene(GraphScene::Everything);
}

void MainWindow::onRunSelectedAction()
{
    runScene(GraphScene::Selected);
}

// Asks for a stop and returns at once; the run ends later by itself. Auto run is switched off too,
// and a tip then points at the button that brings it back.
void MainWindow::onRunStopAction()
{
    showStatusMessage(QStringLiteral("Run stopped by user"), 2000);
    Node::setStopRequest(true);
    if (!m_runAutoAction->isChecked())
        return;
    m_runAutoAction->setChecked(false);
    // A run stopped while a document opens ends before its notices: the tip
    // waits for them instead of being lost.
    NoticeQueue::postTip(TipKeys::restartAutoRun, [this] {
        if (QWidget *button = m_mainToolBar->widgetForAction(m_runAutoAction))
            showTipOnce(button, nullptr, TipKeys::restartAutoRun, QStringLiteral("Auto run"),
                        QStringLiteral("Click here to go back to auto running changes."), QString(), runTipMs, true,
                        false, true);
    });
}

// Swaps the manual commands in or out, then refreshes their state, and only then starts a run.
// Switching on runs at once if items need updating; items in error alone do not start one.
void MainWindow::onRunAutoToggled(bool on)
{
    // During a run the layout follows when the run ends.
    if (m_scene->isRunning())
        return;
    updateRunLayout(on);
    onUpdateRunStatus();
    if (on && !m_scene->nodesInState(int(ItemStatus::NeedsUpdating)).isEmpty())
        runScene(GraphScene::Changes);
    setWindowModified(true);
}

// Shows Run changed, Run selected and Run everything only while auto run is off; the tool bar
// never gains Run everything here. Each action is tested for presence first, so repeated calls
// with the same value add nothing twice.
void MainWindow::updateRunLayout(bool on)
{
    {
        const UpdateBlocker blocker(m_mainToolBar);
        for (QAction *action : {m_runChangedAction, m_runSelectedAction}) {
            const bool present = m_mainToolBar->actions().contains(action);
            if (!on && !present)
                m_mainToolBar->insertAction(m_runStopAction, action);
            else if (on && present)
                m_mainToolBar->removeAction(action);
        }
    }
    {
        const UpdateBlocker blocker(m_menuRun);
        // actions() returns a copy of the list, so removing from the menu inside the loop does not
        // disturb it. All separators go first because new ones are added below; otherwise they
        // would pile up with each call.
        for (QAction *action : m_menuRun->actions()) {
            if (action->isSeparator())
                m_menuRun->removeAction(action);
        }
        const QList<QAction *> manual{m_runChangedAction, m_runSelectedAction, m_runEverythingAction};
        for (QAction *action : manual) {
            const bool present = m_menuRun->actions().contains(action);
            if (!on && !present) {
                // Each action goes in directly before Stop, so the order of the list becomes the
                // order in the menu: changed, selected, everything, Stop.
                m_menuRun->insertAction(m_runStopAction, action);
                action->setStatusTip(action->toolTip());
            } else if (on && present) {
                m_menuRun->removeAction(action);
            }
        }
        // Run changed is in the menu only in manual mode, so it can serve as the anchor only then.
        if (!on)
            m_menuRun->insertSeparator(m_runChangedAction);
        m_menuRun->insertSeparator(m_runStopAction);
    }
}

// Derives the state of the three manual commands from auto run and the scene. It must follow
// updateRunLayout, since the tip needs the button that the layout puts on the tool bar.
void MainWindow::onUpdateRunStatus()
{
    const bool automatic = m_runAutoAction->isChecked();
    const bool hasItems = !m_scene->nodes().isEmpty();
    m_runEverythingAction->setEnabled(!automatic && hasItems);
    // Failed items count as unprocessed as well, so a run can be repeated after an error without a
    // further edit.
    const bool unprocessed = !m_scene->nodesInState(int(ItemStatus::NeedsUpdating)).isEmpty()
                             || !m_scene->nodesInState(int(ItemStatus::Error)).isEmpty();
    m_runChangedAction->setEnabled(!automatic && unprocessed);
    m_graphView->clearToolTip();
    m_runSelectedAction->setEnabled(!automatic && !m_scene->nodes(true).isEmpty());
    m_itemPane->updateRunButton();
    // Null while auto run keeps the action off the tool bar; the tip then has nothing to point at.
    QWidget *button = m_mainToolBar->widgetForAction(m_runChangedAction);
    if (m_runChangedAction->isEnabled() && button)
        showTipOnce(button, nullptr, TipKeys::runUnprocessed, QStringLiteral("Run unprocessed"),
                    QStringLiteral("Click here to run unprocessed changes."), QString(), runTipMs, true, false,
                    true);
}

// Called with false to lock the window and with true to release it. Stop gets the opposite state
// of everything else, so it is the one command usable during a run.
void MainWindow::onAllowUserInteraction(bool allow)
{
    const UpdateBlocker toolBarBlocker(m_mainToolBar);
    const UpdateBlocker menuBlocker(menuBar());
    for (QAction *action : m_mainToolBar->actions())
        action->setEnabled(action == m_runStopAction ? !allow : allow);
    for (QAction *menuAction : menuBar()->actions()) {
        if (menuAction->menu() == m_menuRun) {
            // The Run menu itself stays open to the user during a run, or Stop could not be
            // reached from the menu bar.
            menuAction->setEnabled(true);
            for (QAction *action : m_menuRun->actions())
                action->setEnabled(action == m_runStopAction ? !allow : allow);
        } else {
            menuAction->setEnabled(allow);
        }
    }
    // The panes are disabled one by one because the item pane may be a window of its own; the
    // action pane may be null.
    const QList<QWidget *> panes{m_actionPane.data(), m_graphView, m_itemPane, m_logPane, QMainWindow::statusBar()};
    for (QWidget *pane : panes) {
        if (pane)
            pane->setEnabled(allow);
    }
    m_runStopAction->setEnabled(!allow);
    if (allow) {
        // A stop during an auto run switched auto run off while the run held the layout.
        updateRunLayout(m_runAutoAction->isChecked());
        // The loops above enabled every action without regard to its conditions. These calls
        // switch off again those that do not apply, so they must come after the loops.
        updateItemActions();
        updateZoomActions();
        updateUndoRedoActions();
        onUpdateRecentDocs();
        onEnableTwoScreenMode();
        m_graphView->setInteractive(true);
        onUpdateRunStatus();
        // The run has ended: the last counts are due now, and the memory
        // that its items gave back.
        showNodeStatusCounts(*m_scene, *m_statusBar);
        m_statusBar->updateMemoryUsage();
    } else {
        m_graphView->setInteractive(false);
    }
}

// Paints the progress over the window icon: a half-transparent grey over all of it, then green
// from the left. At 0 and 100 the plain icon is set, which removes the overlay after a run.
void MainWindow::onShowProgress(int percentage)
{
    QPixmap icon = themedPixmap(QStringLiteral("DFX_128.png"));
    if (!icon.isNull() && percentage >= 1 && percentage <= 99) {
        QPainter painter(&icon);
        QColor grey(Qt::lightGray);
        grey.setAlpha(128);
        painter.setPen(grey);
        painter.setBrush(grey);
        painter.drawRect(icon.rect());
        QColor green(Qt::green);
        green.setAlpha(128);
        painter.setPen(green);
        painter.setBrush(green);
        // Integer arithmetic: an icon 128 pixels wide at 25 percent gets 128 * 25 / 100 = 32 green
        // pixels.
        painter.drawRect(0, 0, icon.width() * percentage / 100, icon.height());
    }
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(icon));
    m_statusBar->setProgress(percentage);
    updateNodeStatusCounts();
}

void MainWindow::updateNodeStatusCounts()
{
    // Every item reports its end during a run, and the run lets the event
    // loop turn after each: counting all items each time would grow with
    // their square. While a run goes on, a count at most every 200 ms shows
    // the same.
    const QString name = QStringLiteral("nodeStatusCounts");
    // The timer is found by its object name among the window's direct children, so it is made
    // once, on first need, and then reused.
    auto *timer = findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
    if (!m_scene->isRunning()) {
        if (timer)
            timer->stop();
        // Outside a run the counts are shown directly, after stopping a timer that would only
        // repeat them.
        showNodeStatusCounts(*m_scene, *m_statusBar);
        return;
    }
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setSingleShot(true);
        timer->setInterval(200);
        connect(timer, &QTimer::timeout, this, [this] { showNodeStatusCounts(*m_scene, *m_statusBar); });
    }
    // A timer already ticking is left alone; restarting it at each report would put the count off
    // for as long as items keep finishing quickly.
    if (!timer->isActive())
        timer->start();
}

void MainWindow::onItemStatesChanged()
{
    updateNodeStatusCounts();
    // A run locks the window and brings the rest up to date when it ends.
    if (m_scene->isRunning())
        return;
    onUpdateRunStatus();
    if (m_viewTimingProfileAction->isChecked())
        showTimingProfile();
}

void MainWindow::onSelectIconsOfType(int kind)
{
    m_scene->clearSelection();
    for (Node *node : m_scene->nodes()) {
        if (node->statusIcon() == kind)
            node->setSelected(true);
    }
    m_graphView->fitSelectedItems();
}

void MainWindow::onCompletedTransforms()
{
    showStatusMessage(QStringLiteral("Processing completed"), 2000);
    if (m_viewTimingProfileAction->isChecked())
        showTimingProfile();
    showRowsProcessedNotice();
    m_viewCompareHeadersAction->setEnabled(m_scene->severalSelectedUpToDate());
    m_viewCompareDataAction->setEnabled(m_scene->twoSelectedUpToDate());
}

void MainWindow::showRowsProcessedNotice()
{
    // A run without a window has nowhere to show the tip (the toolkit would
    // complain on standard error): the window's next run shows it.
    if (m_commandLineMode)
        return;
    Settings *store = settings();
    const quint64 total = store->totalRowsProcessed() + GraphScene::pendingRowsProcessed();
    // This also keeps zero away from the logarithm below and makes the level at least 6.
    if (total < firstNoticedRows)
        return;
    // The level is the number of whole powers of ten: 2,500,000 rows give log10 of about 6.4, so
    // level 6.
    const int level = int(std::log10(double(total)));
    if (level < store->totalNextExpRowsToNotify())
        return;
    const QString lines[] = {
        QStringLiteral("Take that, Excel!"),
        QStringLiteral("Maybe have a lie down?"),
        QStringLiteral("We're glad to see you're getting value for money."),
        QStringLiteral("Welcome to the billion rows club."),
        QStringLiteral("We think your boss should give you a raise!"),
        QStringLiteral("To infinity, and beyond!"),
        QStringLiteral("Please post a screenshot of this on the user forum at forum.dartfold.com!"),
    };
    // Level 6 takes the first line and level 12 the seventh; from 13 on the general cheer is used.
    const int line = level - 6;
    const QString cheer = line >= 0 && line < int(std::size(lines)) ? lines[line] : QStringLiteral("Awesome!!");
    quint64 power = 1;
    // Whole-number multiplication keeps the figure shown exact: level 6 gives 1,000,000.
    for (int k = 0; k < level; ++k)
        power *= 10;
    BalloonTip::showBalloon(this, QStringLiteral("Achievement"),
                            QStringLiteral("You have now transformed more than %1 rows of data in Dartfold.\n%2")
                                .arg(QLocale().toString(power), cheer),
                            achievementMs, false);
    // Storing the next level gives one notice per power of ten. A total that jumps from level 6 to
    // 8 brings one notice, for 8, and the next comes at level 9.
    store->setTotalNextExpRowsToNotify(level + 1);
}

void MainWindow::onViewTimingProfileToggled(bool on)
{
    if (on)
        showTimingProfile();
    else
        clearTimingProfile();
    m_graphView->viewport()->update();
}

// Works in two passes, since a share needs the full total first. Only up-to-date items that show
// timing take part: 300 ms and 100 ms give shares of 0.75 and 0.25.
void MainWindow::showTimingProfile()
{
    QList<Node *> timed;
    qint64 total = 0;
    for (Node *node : m_scene->nodes()) {
        if (node->showsTiming() && node->state() == int(ItemStatus::UpToDate)) {
            timed.append(node);
            total += node->processingMsecs();
        }
    }
    // With no measurable time there is nothing to divide by, so old shares are removed instead.
    if (total < 1) {
        clearTimingProfile();
        return;
    }
    for (Node *node : m_scene->nodes()) {
        if (timed.contains(node))
            node->showTiming(double(node->processingMsecs()) / double(total));
        else
            node->hideTiming();
    }
    m_graphView->viewport()->update();
}

void MainWindow::clearTimingProfile()
{
    for (Node *node : m_scene->nodes())
        node->hideTiming();
}

void MainWindow::onShowStatusBarMessage(const QString &message)
{
    showStatusMessage(message, 0);
}

void MainWindow::onShowTempMessage(const QString &message)
{
    showStatusMessage(message, 5000);
}

void MainWindow::onShowWarningMessage(const QString &message)
{
    warningBox(this, message, QMessageBox::Ok);
}

void MainWindow::onShowCriticalMessage(const QString &message)
{
    criticalMessage(this, message, QMessageBox::Ok);
}

void MainWindow::onShowLogMessage(const QString &message)
{
    m_logPane->appendMessage(message);
}

void MainWindow::onLogVisibilityToggled(bool on)
{
    m_logPane->setVisible(on);
    const QList<int> sizes = m_centreSplitter->sizes();
    if (!on || m_logPane->height() >= 200 || sizes.size() != 2)
        return;
    // The height is taken from the other pane and the sum kept: 700 and 100 become 600 and 200.
    // With less than 200 in all, the other pane gets 0, not a negative size.
    const int total = sizes[0] + sizes[1];
    m_centreSplitter->setSizes({qMax(0, total - 200), 200});
}

void MainWindow::onLogPaneSizeChanged()
{
    // The check mark follows the height, so a pane dragged shut counts as hidden; blocked signals
    // keep this from acting as a user's toggle.
    const QSignalBlocker blocker(m_viewLogAction);
    m_viewLogAction->setChecked(m_logPane->height() > 0);
}
