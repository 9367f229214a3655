/*
 * Shows the panel of the single selected item and decides when that panel's edits are applied. A
 * selection change closes the old panel, which applies edits still waiting, then builds the panel
 * for the new item's type and connects it. The panel's timer signals drive one single-shot delay,
 * and its timeout calls the panel's processChanges. A transform panel built before its inputs had
 * data is built again once they arrive. The other methods pass calls on to the panel and do
 * nothing when there is none.
 */
#include "app/itempane.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "ui/panels/inputitemwidget.h"
#include "ui/panels/noteitemwidget.h"
#include "ui/panels/outputitemwidget.h"
#include "ui/panels/transformitemwidget.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int paneMinimumWidth = 510;

} // namespace

ItemPane::ItemPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemPane"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    setMinimumWidth(paneMinimumWidth);
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ItemPane::onProcessChanges);
}

ItemPane::~ItemPane()
{
    // Edits still waiting are not applied here, unlike in closePanel. The panel is deleted
    // explicitly because the base destructor would do it only after m_timer and the other members
    // are gone.
    m_timer.stop();
    delete m_panel;
}

void ItemPane::showSelection(const QList<Node *> &items)
{
    // No item and several items are treated alike: the pane falls back to its prompt.
    if (items.size() == 1)
        showNode(items.first());
    else
        closePanel();
    update();
}

void ItemPane::showNode(Node *node)
{
    closePanel();
    if (!node)
        return;
    {
        // The inner block ends the busy cursor as soon as the panel is built.
        const BusyCursor busy;
        m_panel = createPanel(node);
    }
    if (!m_panel)
        return;
    // Taken from the state at building time: a transform that cannot process yet sets the flag,
    // and updateNodeStatus looks for the moment it can.
    m_panelWaitsForInputs = node->type() == Node::TransformType && !node->canProcess();
    m_layout->addWidget(m_panel);
    // Set before the signals are connected, so restoring the tab does not come back through
    // onItemCurrentTabChanged and replace the remembered one.
    m_panel->setCurrentTab(m_rememberedTab);
    connectPanel(m_panel);
    m_panel->show();
    // A new panel's table has had no refresh to fit its columns, and a panel
    // built as a mouse button is released (Ctrl+click adding to the
    // selection) would otherwise wait for the next release: fitted here, once
    // laid out in the pane.
    m_layout->activate();
    m_panel->fitDataColumns();
}

ItemWidget *ItemPane::createPanel(Node *node)
{
    switch (node->type()) {
    case Node::InputType:
        // The type picks the case and the cast confirms it; on a mismatch the result is null and
        // showNode leaves the pane without a panel.
        if (auto *input = qobject_cast<InputNode *>(node))
            return new InputItemWidget(this, input);
        break;
    case Node::TransformType:
        if (auto *transform = qobject_cast<TransformNode *>(node))
            return new TransformItemWidget(this, transform);
        break;
    case Node::OutputType:
        if (auto *output = qobject_cast<OutputNode *>(node))
            return new OutputItemWidget(this, output);
        break;
    case Node::NoteType:
        if (auto *note = qobject_cast<NoteNode *>(node))
            return new NoteItemWidget(this, note);
        break;
    default:
        break;
    }
    return nullptr;
}

void ItemPane::connectPanel(ItemWidget *panel)
{
    connect(panel, &ItemWidget::fullScreenReleased, this, &ItemPane::onFullScreenReleased);
    connect(panel, &ItemWidget::warnOverwritingOutputMoreThanOnce, this,
            &ItemPane::onWarnOverwritingOutputMoreThanOnce);
    connect(panel, &ItemWidget::flushTimer, this, &ItemPane::onFlushTimer);
    connect(panel, &ItemWidget::restartTimer, this, &ItemPane::onRestartTimer);
    connect(panel, &ItemWidget::stopTimer, this, &ItemPane::onStopTimer);
    connect(panel, &ItemWidget::restartTimerIfActive, this, &ItemPane::onRestartTimerIfActive);
    connect(panel, &ItemWidget::currentTabChanged, this, &ItemPane::onItemCurrentTabChanged);
    connect(panel, &ItemWidget::nodeStatusChanged, this, &ItemPane::nodeStatusChanged);
    connect(panel, &ItemWidget::nodeCommentChanged, this, &ItemPane::nodeCommentChanged);
    connect(panel, &ItemWidget::selectedDataCellsChanged, this, &ItemPane::selectedDataCellsChanged);
    connect(panel, &ItemWidget::changeNeedsSave, this, &ItemPane::changeNeedsSave);
}

void ItemPane::closePanel()
{
    if (!m_panel)
        return;
    if (m_timer.isActive()) {
        // Applied before the stop, so a delay that processing itself starts is cancelled too and
        // cannot fire for the next panel.
        m_panel->processChanges();
        m_timer.stop();
    }
    // Hidden while still the pane's panel: an editor going out of sight may
    // ask for its item to run (a script typed but not yet evaluated).
    ItemWidget *panel = m_panel;
    panel->hide();
    // Cleared before the delete, so slots reached while the panel is being destroyed find no panel
    // instead of a half-destroyed one.
    m_panel = nullptr;
    delete panel;
    update();
}

void ItemPane::updateNodeStatus(Node *node)
{
    if (!m_panel || m_panel->node() != node)
        return;
    m_panel->updateStatus();
    if (node->type() == Node::TransformType)
        m_panel->nodeChanged(node);
    if (m_panelWaitsForInputs && node->canProcess()) {
        // Cleared before the rebuild is queued, so further status reports for this item do not
        // queue another.
        m_panelWaitsForInputs = false;
        rebuildAfterRun(node);
    }
}

void ItemPane::rebuildAfterRun(Node *node)
{
    // Queued: the run that reported the item may have been started by the panel itself.
    QTimer::singleShot(0, this, [this, node] {
        // The captured item may be gone by now: its pointer is only compared until it proves to be
        // the item of the current panel.
        if (!m_panel || m_panel->node() != node)
            return;
        const GraphScene *scene = node->graphScene();
        // While the scene runs, this queues itself again on each pass of the event loop. If an
        // edit delay is running when the run ends, the panel stays as it is.
        if (scene && scene->isRunning())
            rebuildAfterRun(node);
        else if (!m_timer.isActive())
            showNode(node);
    });
}

void ItemPane::updateRunButton()
{
    if (m_panel)
        m_panel->updateRunButton();
}

void ItemPane::updateHeaderColors()
{
    if (m_panel)
        m_panel->updateHeaderColors();
}

void ItemPane::updateColors()
{
    if (m_panel)
        m_panel->updateHeaderFromNode();
    update();
}

void ItemPane::setDataFont(const QFont &font)
{
    if (m_panel)
        m_panel->setDataFont(font);
}

void ItemPane::fitColumnWidths()
{
    if (m_panel)
        m_panel->fitDataColumns();
}

void ItemPane::focusFirstField()
{
    if (m_panel)
        m_panel->focusFirstOption();
}

bool ItemPane::showHelp()
{
    if (!m_panel)
        return false;
    m_panel->showHelp();
    return true;
}

QString ItemPane::selectedCellsSummary() const
{
    return m_panel && m_panel->isVisible() ? m_panel->selectionSummary() : QString();
}

void ItemPane::showFullScreen()
{
    if (m_panel && !m_panel->isFullScreenShown())
        m_panel->showFullscreen(true);
}

void ItemPane::exitFullScreen()
{
    if (m_panel && m_panel->isFullScreenShown())
        m_panel->showFullscreen(false);
}

// The processing delay.

void ItemPane::onProcessChanges()
{
    if (m_panel)
        m_panel->processChanges();
}

void ItemPane::onRestartTimer()
{
    // Each call starts the delay afresh, so a burst of edits gives one timeout after the last of
    // them. A setting of 1.5 seconds becomes 1500 ms; without settings the delay is 0 and the
    // timeout comes on the next pass of the event loop.
    m_timer.stop();
    m_timer.setSingleShot(true);
    const double seconds = settings() ? settings()->processingDelay() : 0.0;
    m_timer.start(int(seconds * 1000));
}

void ItemPane::onRestartTimerIfActive()
{
    if (m_timer.isActive())
        onRestartTimer();
}

void ItemPane::onStopTimer()
{
    // Cancels the delay without applying the edits; onFlushTimer is the call that applies them at
    // once.
    m_timer.stop();
}

void ItemPane::onFlushTimer()
{
    if (!m_panel)
        return;
    if (m_timer.isActive()) {
        // Stopped first, so that a delay started by the processing itself survives, and the edits
        // are not processed a second time by the old one.
        m_timer.stop();
        m_panel->processChanges();
        return;
    }
    // With no delay running there are no edits waiting, but an item that is out of date and able
    // to process is still brought up to date.
    const Node *node = m_panel->node();
    if (node->canProcess() && node->state() == int(ItemStatus::NeedsUpdating))
        m_panel->processChanges();
}

void ItemPane::onItemCurrentTabChanged(int index)
{
    m_rememberedTab = index;
}

void ItemPane::onFullScreenReleased(ItemWidget *widget)
{
    // Adding the panel to the layout also makes it a child of the pane again.
    m_layout->addWidget(widget);
}

void ItemPane::onWarnOverwritingOutputMoreThanOnce()
{
    emit warnOverwritingOutputMoreThanOnce();
}

// Painting and the pane as a window of its own.

void ItemPane::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_panel)
        drawTextInRect(this, QStringLiteral("Select 1 item in the Center pane to view"), false);
}

void ItemPane::closeEvent(QCloseEvent *event)
{
    // Inside the main window the close is an ordinary one. As a window of its own the pane refuses
    // it and emits closed, leaving the listener to decide what becomes of the pane.
    if (parentWidget()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    emit closed();
}

void ItemPane::changeEvent(QEvent *event)
{
    // Activating the separate pane window brings the main window up with it, so the two are not
    // split by other programs' windows.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !parentWidget()) {
        if (QWidget *window = mainWindow())
            window->raise();
    }
    QWidget::changeEvent(event);
}
