#include "graph/node.h"

#include "graph/runnumber.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/itemstop.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/memoryusage.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/positionorder.h"

#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QTimer>

#include <cmath>
#include <limits>
#include <new>

namespace {

int idCounter = 0;
bool stopRequested = false;
quint64 runNumber = 1;

// One monotonic clock for the progress throttles of all items.
qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

Node::Node(int id, const QString &comment, const QString &alias)
    : m_alias(alias.trimmed()), m_comment(comment)
{
    setId(id);
    setZValue(0.0);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    m_shadow = new QGraphicsDropShadowEffect;
    m_shadow->setBlurRadius(40.0);
    setGraphicsEffect(m_shadow);
    m_guideTimer = new QTimer(this);
    m_guideTimer->setSingleShot(true);
    connect(m_guideTimer, &QTimer::timeout, this, &Node::onUpdateConnectionGuide);
}

Node::~Node() = default;

void Node::setId(int id)
{
    if (id == -1)
        id = idCounter++;
    m_id = id;
}

void Node::setComment(const QString &comment)
{
    m_comment = comment;
}

QPointF Node::centre() const
{
    return pos() + boundingRect().center();
}

void Node::setCentre(const QPointF &centre)
{
    setPos(centre - boundingRect().center());
}

QString Node::logName() const
{
    return displayName();
}

QString Node::typeName() const
{
    return displayName();
}

QString Node::headerName() const
{
    return displayName();
}

int Node::gradientEffect() const
{
    if (const GraphScene *scene = graphScene())
        return scene->gradientEffect();
    return app() && app()->colors() ? app()->colors()->gradientEffect() : 0;
}

QPointF Node::anchorPoint(int side, double dy, double gap) const
{
    const QRectF box = boundingRect();
    if (side == 0)
        return QPointF(box.width() + gap, box.height() / 2 + dy);
    return QPointF(-gap, box.height() / 2 + dy);
}

QColor Node::roleColor(int role, bool plain) const
{
    QColor color;
    if (const GraphScene *scene = graphScene())
        color = scene->color(role, false);
    else if (app() && app()->colors())
        color = opaqueColor(app()->colors()->color(role));
    return plain ? color : lightenColor(color);
}

void Node::addLinkedItem(Connection *connection)
{
    if (connection)
        m_linkedItems.append(connection);
}

QList<Connection *> Node::connections(int which) const
{
    if (which == BothDirections)
        return m_linkedItems;
    QList<Connection *> result;
    for (Connection *connection : m_linkedItems) {
        const Node *end = which == Outgoing ? connection->startNode() : connection->endNode();
        if (end == this)
            result.append(connection);
    }
    return result;
}

void Node::removeLinkedItem(Connection *connection)
{
    if (connection)
        m_linkedItems.removeAll(connection);
}

void Node::deleteConnections(int which)
{
    const QList<Connection *> list = connections(which);
    for (Connection *connection : list)
        connection->remove();
}

void Node::deleteWithConnections()
{
    const QList<Connection *> outgoing = connections(Outgoing);
    for (Connection *connection : outgoing) {
        if (Node *end = connection->endNode())
            end->setState(int(ItemStatus::NeedsUpdating), true);
        connection->remove();
    }
    deleteConnections(Incoming);
    delete this;
}

void Node::setStoredState(int state)
{
    if (state == m_storedState)
        return;
    m_storedState = state;
    update();
    for (Connection *connection : connections(Outgoing))
        connection->update();
    emit stateChanged(this);
}

void Node::setState(int state, bool propagate)
{
    setStoredState(state);
    // Each downstream item once, however many paths lead to it.
    if (propagate) {
        for (Node *node : allDownstreamNodes(false))
            node->setStoredState(state);
    }
}

int Node::state() const
{
    return m_example ? int(ItemStatus::UpToDate) : m_storedState;
}

bool Node::isFinished() const
{
    return m_storedState == int(ItemStatus::UpToDate) || m_storedState == int(ItemStatus::Error);
}

bool Node::upstreamUpToDate() const
{
    for (const Node *node : upstreamNodes(false)) {
        if (node->state() != int(ItemStatus::UpToDate))
            return false;
    }
    return true;
}

QStringList Node::columnNames() const
{
    return m_dataset.columnNames();
}

QStringList Node::columnValuesText(int maxRows, int maxLength) const
{
    return m_dataset.valuesText(maxRows, maxLength);
}

QList<Node *> Node::upstreamNodes(bool sorted) const
{
    QList<Node *> nodes;
    for (const Connection *connection : m_linkedItems) {
        if (connection->endNode() == this && connection->startNode())
            nodes.append(connection->startNode());
    }
    if (sorted)
        sortRowsFirst(nodes);
    return nodes;
}

QList<Node *> Node::downstreamNodes(bool sorted) const
{
    QList<Node *> nodes;
    for (const Connection *connection : m_linkedItems) {
        if (connection->startNode() == this && connection->endNode())
            nodes.append(connection->endNode());
    }
    if (sorted)
        sortRowsFirst(nodes);
    return nodes;
}

QList<Node *> Node::siblingNodes(bool includeSelf) const
{
    QList<Node *> siblings;
    QSet<Node *> seen;
    for (const Node *upstream : upstreamNodes(false)) {
        for (Node *node : upstream->downstreamNodes(false)) {
            if ((node == this && !includeSelf) || seen.contains(node))
                continue;
            seen.insert(node);
            siblings.append(node);
        }
    }
    return siblings;
}

Node *Node::previousSibling() const
{
    QList<Node *> siblings = siblingNodes(true);
    sortRowsFirst(siblings);
    const int index = siblings.indexOf(const_cast<Node *>(this));
    return index > 0 ? siblings.at(index - 1) : nullptr;
}

Node *Node::nextSibling() const
{
    QList<Node *> siblings = siblingNodes(true);
    sortRowsFirst(siblings);
    const int index = siblings.indexOf(const_cast<Node *>(this));
    return index >= 0 && index + 1 < siblings.size() ? siblings.at(index + 1) : nullptr;
}

QSet<Node *> Node::reachableNodes(bool upstream, bool includeSelf) const
{
    // A visited set, so that a flow of diamonds costs items + connections,
    // not the number of paths.
    QSet<Node *> result;
    QList<const Node *> work{this};
    while (!work.isEmpty()) {
        const Node *node = work.takeLast();
        const QList<Node *> next = upstream ? node->upstreamNodes(false) : node->downstreamNodes(false);
        for (Node *neighbour : next) {
            if (result.contains(neighbour))
                continue;
            result.insert(neighbour);
            work.append(neighbour);
        }
    }
    if (includeSelf)
        result.insert(const_cast<Node *>(this));
    else
        result.remove(const_cast<Node *>(this));
    return result;
}

QSet<Node *> Node::allUpstreamNodes(bool includeSelf) const
{
    return reachableNodes(true, includeSelf);
}

QSet<Node *> Node::allDownstreamNodes(bool includeSelf) const
{
    return reachableNodes(false, includeSelf);
}

QSet<Node *> Node::allUpstreamNodesOfType(int type, bool includeSelf) const
{
    QSet<Node *> result;
    for (Node *node : allUpstreamNodes(includeSelf)) {
        if (node->type() == type)
            result.insert(node);
    }
    return result;
}

QSet<Node *> Node::allDownstreamNodesOfType(int type, bool includeSelf) const
{
    QSet<Node *> result;
    for (Node *node : allDownstreamNodes(includeSelf)) {
        if (node->type() == type)
            result.insert(node);
    }
    return result;
}

QSet<Node *> Node::downstreamTransformNodes(bool recursive) const
{
    if (recursive)
        return allDownstreamNodesOfType(TransformType, false);
    QSet<Node *> result;
    for (Node *node : downstreamNodes(false)) {
        if (node->type() == TransformType)
            result.insert(node);
    }
    return result;
}

bool Node::isUpstreamOf(const Node *other) const
{
    if (!other || other == this)
        return false;
    QSet<const Node *> seen;
    QList<const Node *> work{other};
    while (!work.isEmpty()) {
        const Node *node = work.takeLast();
        for (const Node *upstream : node->upstreamNodes(false)) {
            if (upstream == this)
                return true;
            if (!seen.contains(upstream)) {
                seen.insert(upstream);
                work.append(upstream);
            }
        }
    }
    return false;
}

bool Node::isDirectlyDownstreamOf(const Node *other) const
{
    for (const Connection *connection : m_linkedItems) {
        if (connection->endNode() == this && connection->startNode() == other)
            return true;
    }
    return false;
}

void Node::process(bool recurse, bool releaseUpstream)
{
    if (stopRequested)
        return;
    bool computed = false;
    if (state() != int(ItemStatus::UpToDate) && canProcess()) {
        runProcessing(releaseUpstream);
        computed = true;
    }
    if (m_storedState != int(ItemStatus::UpToDate) || !recurse)
        return;
    // An up-to-date item passes the call on once per run; every path through
    // a flow of diamonds would otherwise pass it on again.
    if (!computed && m_passedOnInRun == runNumber)
        return;
    m_passedOnInRun = runNumber;
    for (Node *node : downstreamNodes(true))
        node->process(recurse, releaseUpstream);
}

void Node::runProcessing(bool releaseUpstream)
{
    // Each run starts from nothing; one that ends without a result keeps the
    // columns of the last (see clearDataset).
    const Dataset layout = m_dataset.columnLayout();
    m_dataset.clear();
    m_warnings.clear();
    m_information.clear();
    setState(int(ItemStatus::Updating), false);
    // Each processing shows its first report, however soon after the last.
    m_progressThrottle.reset();
    emit processingStart(this);
    QElapsedTimer timer;
    timer.start();
    ItemStop::reset();
    ItemStatus outcome = ItemStatus::Error;
    try {
        outcome = computeUntilEnded();
    } catch (const MaxMemoryException &) {
        // The program closes and keeps the document as it stands: its
        // options name the columns of this item's last result.
        m_dataset = layout;
        throw;
    }
    ItemStop::reset();
    if (outcome != ItemStatus::UpToDate) {
        // The items after it measure what the process holds.
        returnFreedMemory();
        if (m_dataset.hasNoColumns())
            m_dataset = layout;
    }
    assignColumnIds();
    m_processingTime = timer.elapsed();
    m_processedAt = QDateTime::currentDateTime();
    m_processedInRun = runNumber;
    // A stopped item is left as the items the run did not reach, and so is
    // everything it feeds.
    setState(int(outcome), outcome == ItemStatus::NeedsUpdating);
    update();
    emit processingEnd(this);
    m_dataset.clearValueStores();
    finishProcessing();
    if (releaseUpstream)
        releaseUpstreamDatasets();
}

ItemStatus Node::computeUntilEnded()
{
    try {
        const bool ok = computeDataset();
        // A kind that reported progress without throwing leaves the stop recorded.
        if (MemoryCeiling::asksUser() || !MemoryCeiling::exceeded())
            return ok ? ItemStatus::UpToDate : ItemStatus::Error;
        MemoryCeiling::reset();
    } catch (const MaxMemoryException &) {
        // The user chose to close the program.
        if (MemoryCeiling::asksUser())
            throw;
    } catch (const ItemStoppedException &) {
        releaseUnfinishedResult();
        addWarning(QStringLiteral("Stopped by user before the item was finished"));
        return ItemStatus::NeedsUpdating;
    } catch (const std::bad_alloc &) {
        // The system had no more to give before the ceiling was reached: the
        // item ends as the ceiling ends it, and the program goes on.
        MemoryCeiling::reset();
    }
    releaseUnfinishedResult();
    addWarning(MemoryCeiling::exceededText());
    return ItemStatus::Error;
}

void Node::releaseUnfinishedResult()
{
    m_dataset.clear();
}

// Documents number the columns that options name by the columns of the item
// they read: an item that lets go of its rows keeps its columns, so that a
// document saved before its next run loses no choice.
void Node::clearDataset()
{
    m_dataset = m_dataset.columnLayout();
}

void Node::assignColumnIds()
{
    m_dataset.assignColumnIds(m_id);
}

void Node::releaseUpstreamDatasets()
{
    for (Node *upstream : upstreamNodes(false)) {
        if (upstream->m_dataset.hasNoColumns())
            continue;
        bool needed = false;
        for (const Node *node : upstream->downstreamNodes(false))
            needed = needed || node->state() == int(ItemStatus::NeedsUpdating);
        if (!needed)
            upstream->clearDataset();
    }
}

void Node::setAlias(const QString &alias)
{
    m_alias = alias.trimmed();
}

void Node::connectToScene(GraphScene *scene)
{
    connect(this, &Node::nodePosChanged, scene, &GraphScene::onPosChanged);
    connect(this, &Node::processingStart, scene, &GraphScene::onProcessingStart);
    connect(this, &Node::processed, scene, &GraphScene::onProcessed);
    connect(this, &Node::processingEnd, scene, &GraphScene::onProcessingEnd);
    connect(this, &Node::stateChanged, scene, &GraphScene::nodeStateChanged);
}

void Node::reportProgress(qint64 done, qint64 total, qint64 every, double from, double to)
{
    if (total == 0 || every < 1 || done % every != 0)
        return;
    onProcessed(from + (to - from) * double(done) / double(total));
    // Called directly by readers and writers, so the stop may unwind from here.
    ItemStop::throwIfRecorded();
}

void Node::onProcessed(double fractionProcessed)
{
    // This slot runs inside Qt's signal delivery: a stop for lack of memory is
    // recorded here and thrown by the code that reported the progress. The
    // user's choice to close ends the whole run; the ceiling's own stop (no
    // one to ask) ends the item only.
    if (MemoryCeiling::check() && MemoryCeiling::asksUser())
        stopRequested = true;
    switch (m_progressThrottle.decide(fractionProcessed, m_progress, monotonicMs())) {
    case ProgressThrottle::Skip:
        break;
    case ProgressThrottle::StampOnly:
        // Too small a step to repaint, but slow work must still let the
        // scene keep the window answering.
        emit processed(this, m_progress);
        break;
    case ProgressThrottle::Show:
        setProgress(fractionProcessed);
        update();
        // The scene lets events be processed here, so Stop may be pressed.
        emit processed(this, fractionProcessed);
        break;
    }
    // The user's Stop ends the work of an item being computed; the memory
    // ceiling's stop goes first.
    if (stopRequested && m_storedState == int(ItemStatus::Updating) && !MemoryCeiling::exceeded())
        ItemStop::record();
}

bool Node::hasWarnings() const
{
    return !m_warnings.isEmpty();
}

bool Node::hasInformation() const
{
    return !m_information.isEmpty();
}

QVariantList Node::stateValues() const
{
    return {m_id, m_alias, m_comment, m_linkedItems.size(), state()};
}

int Node::statusIcon() const
{
    if (m_example)
        return 2;
    switch (ItemStatus(state())) {
    case ItemStatus::NeedsUpdating:
        return 5;
    case ItemStatus::Updating:
        return 1;
    case ItemStatus::Error:
        return 4;
    case ItemStatus::UpToDate:
        break;
    }
    if (app() && settings()->showWarnings() && hasWarnings())
        return 3;
    return m_dataset.isEmpty() ? 0 : 2;
}

GraphScene *Node::graphScene() const
{
    return qobject_cast<GraphScene *>(scene());
}

QStringList Node::optionValues() const
{
    QStringList values;
    for (const SummaryRow &row : optionRows())
        values.append(row.second);
    return values;
}

void Node::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
}

QHash<NoteNode *, QPointF> Node::attachedNotes(bool includeSelected) const
{
    QHash<NoteNode *, QPointF> notes;
    if (type() == NoteType || !scene())
        return notes;
    const QPointF c = centre();
    const QRectF area(c.x() - 239.4, c.y() - 119.7, 478.8, 239.4);
    // Notes are boxes: their bounding boxes are their shapes.
    for (QGraphicsItem *item : scene()->items(area, Qt::IntersectsItemBoundingRect)) {
        if (item->type() != NoteType || (item->isSelected() && !includeSelected))
            continue;
        auto *note = static_cast<NoteNode *>(item);
        const QPointF n = note->centre();
        const int arrow = note->arrow();
        const bool attached = (n.x() <= c.x() && std::abs(n.y() - c.y()) <= 59.85 && arrow == 2)
                              || (n.x() >= c.x() && std::abs(n.y() - c.y()) <= 59.85 && arrow == 4)
                              || (n.y() <= c.y() && std::abs(n.x() - c.x()) <= 119.7 && arrow == 3)
                              || (n.y() >= c.y() && std::abs(n.x() - c.x()) <= 119.7 && arrow == 1);
        if (attached)
            notes.insert(note, pos() - note->pos());
    }
    return notes;
}

void Node::refreshAttachedNotes()
{
    m_attachedNoteOffsets.clear();
    if (app() && settings()->autoMoveNotes())
        m_attachedNoteOffsets = attachedNotes(true);
}

QRectF Node::boundingRect() const
{
    return QRectF(0.0, 0.0, boxWidth, boxHeight);
}

bool Node::stopRequest()
{
    return stopRequested;
}

void Node::setStopRequest(bool stop)
{
    stopRequested = stop;
}

int Node::nodeIdCounter()
{
    return idCounter;
}

void Node::raiseNodeIdCounter(int usedId)
{
    if (usedId < std::numeric_limits<int>::max())
        idCounter = std::max(idCounter, usedId + 1);
}

quint64 currentRunNumber()
{
    return runNumber;
}

void Node::beginRun()
{
    ++runNumber;
}

bool isDataNodeType(int type)
{
    return type == Node::InputType || type == Node::TransformType || type == Node::OutputType;
}

bool isDataNode(const QGraphicsItem *item)
{
    return item && isDataNodeType(item->type());
}
