// The run engine of the scene: which items to process, in which order, and
// the run's log frame and summary.
#include "graph/graphscene.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "graph/node.h"
#include "graph/positionorder.h"
#include "graph/progressthrottle.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

namespace {

// An item passes its progress on at most once per 250 ms (ProgressThrottle).
// Letting events through at each of those keeps the window answering at
// least twice a second; a wait of 500 ms on top of the item's own, or even
// one as long as the item's (two clocks, rounded), let every second one pass
// unanswered. The wait only stops several items' reports from piling up.
constexpr qint64 eventIntervalMs = ProgressThrottle::intervalMs * 4 / 5;
// Time between two writes of the row count to the settings, checked at the end of a run.
constexpr qint64 rowsFlushIntervalMs = 60 * 1000;

// Rows counted but not yet added to the total in the settings. One counter serves all scenes.
qint64 pendingRows = 0;

// The timer is invalid until its first start, which onProcessed takes as leave to let events
// through at once.
QElapsedTimer &lastEventProcessing()
{
    static QElapsedTimer timer;
    return timer;
}

QElapsedTimer &lastRowsFlush()
{
    static QElapsedTimer timer;
    return timer;
}

void processPendingEvents()
{
    if (Application *application = app())
        application->processEvents();
    else
        QCoreApplication::processEvents();
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

// Clears the running flag however the run ends, also when a stop for lack of
// memory unwinds it.
class RunningFlag
{
public:
    // Holds a reference, so the flag must outlive this object.
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

// The only way into runOnce, and the guard against a second run started by events that the first
// one lets through. Requests in other modes than Changes are dropped while a run is going on.
void GraphScene::run(int mode, bool silent)
{
    if (m_running) {
        // A run lets events through: an option changed meanwhile, with auto
        // run on, is run once this run ends rather than left to wait.
        if (mode == Changes)
            m_changesWaiting = true;
        return;
    }
    m_changesWaiting = false;
    runOnce(mode, silent);
    // A loop, because another change can arrive during each repeat. It ends when no change is
    // waiting, auto run is off or a stop was requested.
    while (m_changesWaiting && isAutoRunChecked() && !Node::stopRequest()) {
        m_changesWaiting = false;
        runOnce(Changes, silent);
    }
}

void GraphScene::runOnce(int mode, bool silent)
{
    RunningFlag running(m_running);
    emit allowUserInteraction(false);
    BusyCursor busy;
    processPendingEvents();
    Node::beginRun();
    emit showLogMessage(QStringLiteral("Started run at: %1").arg(nowText()));
    QElapsedTimer timer;
    timer.start();
    // Both counts are reset before any item is processed, because onProcessingEnd works out the
    // percentage from them.
    m_totalToProcess = 0;
    m_processedCount = 0;
    emit showProgress(0);

    if (mode == Selected) {
        runSelected();
    } else {
        const QList<Node *> all = nodes();
        for (Node *node : all) {
            const bool everything = mode == Everything || mode == EverythingReleasing;
            // Changes also retries failed items; up-to-date ones keep their state. The two
            // Everything modes mark all items.
            if (everything || (mode == Changes && node->state() == int(ItemStatus::Error)))
                node->setState(int(ItemStatus::NeedsUpdating), false);
        }
        // Counted after the marking above, so that newly marked items are included.
        for (const Node *node : all)
            m_totalToProcess += node->state() != int(ItemStatus::UpToDate) ? 1 : 0;
        runFromRoots(mode == EverythingReleasing);
    }

    const qint64 elapsed = timer.elapsed();
    emit showLogMessage(QStringLiteral("Ended run at: %1").arg(nowText()));
    emit completedTransforms();
    emit showProgress(100);
    if (m_processedCount >= 1)
        logRunSummary(elapsed);
    update(QRectF());
    if (!silent && app() && settings()->beepAfterProcessing())
        QApplication::beep();
    // The first run finds the timer invalid and writes at once. Later runs write at most once a
    // minute, and rows counted in between stay in pendingRows.
    if (!lastRowsFlush().isValid() || lastRowsFlush().elapsed() >= rowsFlushIntervalMs)
        flushRowsProcessed();
    emit allowUserInteraction(true);
}

void GraphScene::runFromRoots(bool releaseUpstream)
{
    QList<Node *> all = nodes();
    sortColumnsFirst(all);
    for (Node *node : all) {
        // Only items with nothing upstream are started here; the items below them depend on what
        // that process call passes on.
        if (node->upstreamNodes(false).isEmpty())
            node->process(true, releaseUpstream);
        MemoryCeiling::throwIfUserStopped();
        if (Node::stopRequest()) {
            emit showLogMessage(QStringLiteral("  Stopped by user"));
            break;
        }
    }
}

// Processes the selected items together with the upstream items they need. It makes repeated
// passes over the pending list, each taking the items whose direct upstream items are ready.
void GraphScene::runSelected()
{
    const QList<Node *> selected = nodes(true);
    for (Node *node : selected)
        node->setState(int(ItemStatus::NeedsUpdating), true);

    QList<Node *> pending;
    QSet<Node *> known;
    auto add = [&](Node *node) {
        if (!known.contains(node)) {
            known.insert(node);
            pending.append(node);
        }
    };
    for (Node *node : selected) {
        add(node);
        for (Node *upstream : node->allUpstreamNodes(false)) {
            // A failed upstream item is marked again, so the next test adds it and its dependants
            // wait for it. Up-to-date upstream items are used as they are.
            if (upstream->state() == int(ItemStatus::Error))
                upstream->setState(int(ItemStatus::NeedsUpdating), false);
            if (upstream->state() == int(ItemStatus::NeedsUpdating))
                add(upstream);
        }
    }
    m_totalToProcess = pending.size();
    sortColumnsFirst(pending);

    while (!pending.isEmpty()) {
        if (Node::stopRequest()) {
            emit showLogMessage(QStringLiteral("  Stopped by user"));
            return;
        }
        bool processedAny = false;
        // A copy, because the loop removes items from pending.
        const QList<Node *> pass = pending;
        for (Node *node : pass) {
            bool waiting = false;
            // Only NeedsUpdating holds an item back; a failed upstream item does not. For a chain
            // A, B, C listed as C, B, A, each pass processes one item; listed as A, B, C, one pass
            // can do all three.
            for (const Node *upstream : node->upstreamNodes(false))
                waiting = waiting || upstream->state() == int(ItemStatus::NeedsUpdating);
            if (waiting)
                continue;
            node->process(false, false);
            // Removed whatever the outcome, so an item is processed at most once and the list
            // shrinks with each pass that goes on.
            pending.removeAll(node);
            processedAny = true;
            MemoryCeiling::throwIfUserStopped();
        }
        // An item whose upstream item cannot be processed would wait for ever.
        if (!processedAny) {
            QStringList names;
            for (const Node *node : pending)
                names.append(QStringLiteral("'%1' (Id=%2)").arg(node->displayName()).arg(node->id()));
            emit showLogMessage(QStringLiteral("  Could not process: %1").arg(names.join(QStringLiteral(", "))));
            return;
        }
    }
}

void GraphScene::logRunSummary(qint64 elapsedMs)
{
    const QString processed = QStringLiteral("%1 item(s) processed in %2")
                                  .arg(m_processedCount)
                                  .arg(durationSecondsText(elapsedMs));
    emit showTempMessage(processed);
    emit showLogMessage(processed);
    QStringList counts;
    // These counts, and the warnings below, cover all items of the scene, not just those of this
    // run.
    for (ItemStatus status : {ItemStatus::UpToDate, ItemStatus::NeedsUpdating, ItemStatus::Error}) {
        counts.append(QStringLiteral("%1: %2")
                          .arg(itemStatusText(status))
                          .arg(nodesInState(int(status)).size()));
    }
    emit showLogMessage(counts.join(QStringLiteral(", ")));
    int withWarnings = 0;
    for (const Node *node : nodes())
        withWarnings += node->hasWarnings() ? 1 : 0;
    emit showLogMessage(QStringLiteral("%1 item(s) with warnings\n").arg(withWarnings));
}

void GraphScene::runIfAutoRun()
{
    if (isAutoRunChecked())
        run(Changes, false);
}

void GraphScene::onProcessingStart(Node *node)
{
    if (!node)
        return;
    emit nodeDataChanged(node);
    emit showStatusBarMessage(QStringLiteral("Processing '%1'").arg(node->displayName()));
}

void GraphScene::onProcessed(Node *, double fractionProcessed)
{
    QElapsedTimer &last = lastEventProcessing();
    // The first and last report of an item pass whatever the time since the last one.
    const bool endPoint = fractionProcessed >= 1.0 || fractionProcessed == 0.0;
    if (last.isValid() && last.elapsed() < eventIntervalMs && !endPoint)
        return;
    // Restarted before the events are handled, so that reports arriving from within them are held
    // back by the interval.
    last.start();
    processPendingEvents();
}

void GraphScene::onProcessingEnd(Node *node)
{
    if (!node)
        return;
    node->onProcessed(1.0);
    emit nodeDataChanged(node);
    ++m_processedCount;
    if (m_totalToProcess > 0) {
        // Integer division rounds down: 3 of 7 gives 42. More items can end than were counted, and
        // then the value stays at 100.
        const int percent = m_processedCount > m_totalToProcess ? 100 : m_processedCount * 100 / m_totalToProcess;
        emit showProgress(percent);
    } else if (m_processedCount > m_totalToProcess) {
        emit showProgress(100);
    }
    emit showNodeLogMessage(node->logLine());
}

void GraphScene::onSourceChanged(Node *node)
{
    // Reports that arrive during a run are ignored.
    if (!node || m_running)
        return;
    node->setState(int(ItemStatus::NeedsUpdating), true);
    runIfAutoRun();
}

void GraphScene::addRowsProcessed(qint64 rows)
{
    pendingRows += rows;
}

quint64 GraphScene::pendingRowsProcessed()
{
    return quint64(pendingRows);
}

void GraphScene::flushRowsProcessed()
{
    // Restarted even when there is nothing to write, so the next check waits a full interval.
    // Without an application object the rows stay pending.
    lastRowsFlush().start();
    if (pendingRows == 0 || !app())
        return;
    settings()->setTotalRowsProcessed(settings()->totalRowsProcessed() + quint64(pendingRows));
    pendingRows = 0;
}
