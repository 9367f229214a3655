/*
 * Looks up, selects, colours, searches and releases the items of a flow. The lookups keep no lists
 * of their own: each call filters the scene's current items, so the returned lists are snapshots
 * that stay iterable while items are deleted. Sibling steps, selection by number and searches put
 * their lists in column order first. On teardown the datasets are released before the items, while
 * the links between the items can still be followed.
 */
#include "graph/graphscene.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/numbertext.h"
#include "core/signalblockerlist.h"
#include "core/unicodecharacters.h"
#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/positionorder.h"
#include "graph/transformnode.h"
#include "transform/transform.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// The static_cast trusts the type number, so the caller must pass the number that belongs to Kind.
// A wrong pair compiles but yields invalid pointers.
template<typename Kind>
QList<Kind *> itemsOfType(const QGraphicsScene *scene, int type, bool selectedOnly)
{
    QList<Kind *> result;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() == type && (!selectedOnly || item->isSelected()))
            result.append(static_cast<Kind *>(item));
    }
    return result;
}

} // namespace

GraphScene::GraphScene(QObject *parent) : QGraphicsScene(parent)
{
    // Registered so that these pointers can travel as arguments of queued signals.
    qRegisterMetaType<Node *>();
    qRegisterMetaType<TransformNode *>();
}

GraphScene::~GraphScene()
{
    // The base destructor deletes the items, which changes the selection;
    // listeners must not hear of it from a scene that is no longer a GraphScene.
    blockSignals(true);
    // Has to happen here: the base destructor runs next and deletes the nodes this call walks.
    releaseDatasets();
}

// The datasets of downstream items share rows with the items they read from.
// Letting go of the downstream ones first leaves the last reference to each
// row with the item that made it, so the rows are freed in the order they were
// allocated; the other way round, a sorted million rows take a second more.
void GraphScene::releaseDatasets()
{
    // The depth of a node is its longest path from a node without upstream. With A feeding B and
    // C, and B feeding C, A gets 0, B gets 1 and C gets max(0 + 1, 1 + 1) = 2, so the order of
    // release is C, B, A. Depths are remembered, so a node reached by several paths is worked out
    // once. The recursion relies on the flow having no loops.
    QHash<const Node *, int> depths;
    const std::function<int(const Node *)> depthOf = [&](const Node *node) {
        const auto found = depths.constFind(node);
        if (found != depths.constEnd())
            return *found;
        int depth = 0;
        for (const Node *upstream : node->upstreamNodes(false))
            depth = qMax(depth, depthOf(upstream) + 1);
        depths.insert(node, depth);
        return depth;
    };
    QList<Node *> all = nodes();
    for (const Node *node : qAsConst(all))
        depthOf(node);
    // Deepest first; nodes of equal depth keep the scene's order.
    std::stable_sort(all.begin(), all.end(),
                     [&depths](const Node *a, const Node *b) { return depths.value(a) > depths.value(b); });
    for (Node *node : qAsConst(all))
        node->clearDataset();
}

// The list is allocated once and deliberately never deleted: a plain static list would be
// destroyed at exit and free the rows after all. The memory stays held from this call on, so it
// suits a process that is ending and not the closing of one document.
void GraphScene::leaveDatasetsToExit()
{
    // Copies share the rows; holding them to the end keeps the items'
    // destructors from freeing millions of cells.
    static auto *kept = new QList<Dataset>;
    for (const Node *node : nodes())
        kept->append(node->dataset());
}

// The cast relies on the node types being numbered without foreign types between InputType and
// NoteType. A new kind of node needs a number inside that range to be found here and in nodeAt().
QList<Node *> GraphScene::nodes(bool selectedOnly) const
{
    QList<Node *> result;
    for (QGraphicsItem *item : items()) {
        const int type = item->type();
        if (type >= Node::InputType && type <= Node::NoteType && (!selectedOnly || item->isSelected()))
            result.append(static_cast<Node *>(item));
    }
    return result;
}

// The scene offers candidates by bounding box, topmost first; the item's own contains() then
// decides, with the point mapped to the item's coordinates. A box that is hit while contains()
// says no lets the search go on to the item below.
Node *GraphScene::nodeAt(const QPointF &scenePoint) const
{
    for (QGraphicsItem *item : items(scenePoint, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        const int type = item->type();
        if (type >= Node::InputType && type <= Node::NoteType && item->contains(item->mapFromScene(scenePoint)))
            return static_cast<Node *>(item);
    }
    return nullptr;
}

QList<IONode *> GraphScene::inputNodes(bool selectedOnly) const
{
    return itemsOfType<IONode>(this, Node::InputType, selectedOnly);
}

QList<IONode *> GraphScene::outputNodes(bool selectedOnly) const
{
    return itemsOfType<IONode>(this, Node::OutputType, selectedOnly);
}

QList<TransformNode *> GraphScene::transformNodes(bool selectedOnly) const
{
    return itemsOfType<TransformNode>(this, Node::TransformType, selectedOnly);
}

QList<NoteNode *> GraphScene::noteNodes(bool selectedOnly) const
{
    return itemsOfType<NoteNode>(this, Node::NoteType, selectedOnly);
}

QList<Connection *> GraphScene::connections(bool selectedOnly) const
{
    QList<Connection *> result;
    for (QGraphicsItem *item : items()) {
        if (auto *connection = dynamic_cast<Connection *>(item)) {
            if (!selectedOnly || item->isSelected())
                result.append(connection);
        }
    }
    return result;
}

QList<Node *> GraphScene::nodesInState(int state, bool selectedOnly) const
{
    QList<Node *> result;
    for (Node *node : nodes(selectedOnly)) {
        if (node->state() == state)
            result.append(node);
    }
    return result;
}

// Being a root means having no incoming connection, so an item with no connections at all counts
// too.
QList<Node *> GraphScene::rootNodes() const
{
    QList<Node *> result;
    for (Node *node : nodes()) {
        if (node->connections(Node::Incoming).isEmpty())
            result.append(node);
    }
    return result;
}

Node *GraphScene::findNodeById(int id) const
{
    for (Node *node : nodes()) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

// Looks among the outputs alone: the id of an input or transform gives nullptr here, though
// findNodeById() would find it.
Node *GraphScene::findOutputNodeById(int id) const
{
    for (IONode *node : outputNodes()) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

QList<IONode *> GraphScene::inputNodesWithAlias(const QString &alias) const
{
    QList<IONode *> result;
    for (IONode *node : inputNodes()) {
        if (node->alias() == alias)
            result.append(node);
    }
    return result;
}

// Two inputs reading the same file give its path twice.
QStringList GraphScene::inputFilePaths() const
{
    QStringList paths;
    for (const IONode *input : inputNodes()) {
        if (input->isFile() && !input->path().isEmpty())
            paths.append(input->path());
    }
    return paths;
}

// A node with upstream items answers for itself; roots have no common parent, so they are treated
// as siblings of each other in column order. Of three roots, the third gives the second and the
// first gives nullptr. A node missing from the roots has index -1 and also gives nullptr.
Node *GraphScene::previousSibling(Node *node) const
{
    if (!node)
        return nullptr;
    if (!node->upstreamNodes(false).isEmpty())
        return node->previousSibling();
    QList<Node *> roots = rootNodes();
    sortColumnsFirst(roots);
    const int index = roots.indexOf(node);
    return roots.size() >= 2 && index > 0 ? roots.at(index - 1) : nullptr;
}

Node *GraphScene::nextSibling(Node *node) const
{
    if (!node)
        return nullptr;
    if (!node->upstreamNodes(false).isEmpty())
        return node->nextSibling();
    QList<Node *> roots = rootNodes();
    sortColumnsFirst(roots);
    const int index = roots.indexOf(node);
    // The test for index >= 0 matters: without it, a node not found (-1) would step to index 0 and
    // return the first root.
    return roots.size() >= 2 && index >= 0 && index + 1 < roots.size() ? roots.at(index + 1) : nullptr;
}

bool GraphScene::twoSelectedUpToDate() const
{
    const QList<Node *> selected = nodes(true);
    return selected.size() == 2 && nodesInState(int(ItemStatus::UpToDate), true).size() == 2;
}

// The number of selected nodes that are up to date must equal the number selected, so a single
// node in another state makes this false.
bool GraphScene::severalSelectedUpToDate() const
{
    const QList<Node *> selected = nodes(true);
    return selected.size() >= 2
           && nodesInState(int(ItemStatus::UpToDate), true).size() == selected.size();
}

// True for one input or one transform: (1, 0, 0) and (0, 1, 0) pass, while (1, 1, 0) and (1, 0, 1)
// do not.
bool GraphScene::isSingleSourceSelection(int inputs, int transforms, int outputs)
{
    return inputs + transforms == 1 && outputs == 0;
}

void GraphScene::selectAll()
{
    for (Node *node : nodes())
        node->setSelected(true);
}

// Counts from zero in column order and accepts 0 to 9. The range is checked before the selection
// is cleared, so asking for a missing item leaves the selection as it was. The list is taken by
// value, so sorting it does not disturb the caller's.
void GraphScene::selectNth(QList<Node *> items, int n)
{
    if (n < 0 || n > 9 || n >= items.size())
        return;
    sortColumnsFirst(items);
    clearSelection();
    Node *node = items.at(n);
    node->setSelected(true);
    if (!views().isEmpty())
        views().first()->ensureVisible(node, 50, 50);
}

void GraphScene::selectNthInput(int n)
{
    QList<Node *> items;
    for (IONode *node : inputNodes())
        items.append(node);
    selectNth(items, n);
}

void GraphScene::selectNthOutput(int n)
{
    QList<Node *> items;
    for (IONode *node : outputNodes())
        items.append(node);
    selectNth(items, n);
}

// The override wins over the application's colours. With neither present the colour starts out
// invalid, and keepAlpha hands it back that way.
QColor GraphScene::color(int role, bool keepAlpha) const
{
    QColor result;
    if (m_colorsOverride)
        result = m_colorsOverride->color(role);
    else if (app() && app()->colors())
        result = app()->colors()->color(role);
    return keepAlpha ? result : opaqueColor(result);
}

QColor GraphScene::selectionColor() const
{
    // Alpha is kept so that an unset colour arrives here still invalid and the fallback can take
    // over.
    const QColor selection = color(int(ColorRole::Selection), true);
    return selection.isValid() ? selection : highlightColor();
}

double GraphScene::connectionThickness() const
{
    if (m_colorsOverride)
        return m_colorsOverride->connectionThickness();
    return app() && app()->colors() ? app()->colors()->connectionThickness() : 1.0;
}

int GraphScene::gradientEffect() const
{
    if (m_colorsOverride)
        return m_colorsOverride->gradientEffect();
    return app() && app()->colors() ? app()->colors()->gradientEffect() : 0;
}

// The order matters. The pointers of a connection being drawn are reset first, so isConnecting()
// is already false during the deletions. The datasets go next, while the nodes and their upstream
// links still exist to give the release order. clear() then removes whatever is neither a
// connection nor a node.
void GraphScene::deleteAllItems()
{
    SignalBlockerList blocker;
    blocker.add(this);
    m_connectionGuide = nullptr;
    m_connectionStart = nullptr;
    releaseDatasets();
    // Connections first: deleting an item does not detach its connections.
    for (Connection *connection : connections())
        delete connection;
    for (Node *node : nodes())
        delete node;
    clear();
    update();
}

void GraphScene::setInputWatchActive(bool active)
{
    for (IONode *node : inputNodes())
        node->setWatchActive(active);
}

// Unlike inputFilePaths(), this uses the display paths and adds the outputs. An output that writes
// several files is left out, as it has no single path to list.
QStringList GraphScene::filePaths() const
{
    QStringList paths;
    for (IONode *node : inputNodes()) {
        if (node->isFile() && !node->displayPath(false).isEmpty())
            paths.append(node->displayPath(false));
    }
    for (IONode *node : outputNodes()) {
        if (!node->writesMultipleFiles() && !node->displayPath(false).isEmpty())
            paths.append(node->displayPath(false));
    }
    return paths;
}

// The caller must pass a valid tooMany set to false; if it is already true, the result is empty.
// With maxCount 3 and five files in the folder, the fourth makes the size 4, sets the flag and
// ends the loop, so the list then holds more than maxCount paths. A subfolder counts from zero,
// but its paths are added to the parent's before the check, so an overflow below also stops the
// levels above. Judge by the flag, not by the list's length.
QStringList GraphScene::filesInFolder(const QString &folder, int maxCount, bool *tooMany, bool recursive)
{
    QStringList paths;
    if (*tooMany)
        return paths;
    const QDir::Filters filters = recursive ? QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files;
    // A folder's own files come before its subfolders, each group by name.
    const QFileInfoList entries = QDir(folder).entryInfoList(filters, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            paths += filesInFolder(entry.absoluteFilePath(), maxCount, tooMany, recursive);
        else
            paths.append(entry.absoluteFilePath());
        if (paths.size() > maxCount) {
            *tooMany = true;
            break;
        }
    }
    return paths;
}

// The first field that matches settles it, and the search through the dataset's cells comes last
// because it can be by far the longest. Ids match on part of their digits, so 12 also finds 112.
bool GraphScene::nodeMatches(const Node *node, const QString &term, bool names, bool comments,
                             bool optionValues, bool ids, bool headers, bool data,
                             Qt::CaseSensitivity cs) const
{
    if (names && containsText(node->displayName(), term, cs))
        return true;
    if (ids && formatInt(node->id()).contains(term, Qt::CaseSensitive))
        return true;
    if (comments && containsText(node->comment(), term, cs))
        return true;
    if (optionValues) {
        for (const QString &value : node->optionValues()) {
            if (containsText(value, term, cs))
                return true;
        }
    }
    if (headers && node->dataset().headerContains(term, cs))
        return true;
    return data && node->dataset().contains(term, cs);
}

// Each term is tried on the chosen fields separately, so with matchAll one term may match the name
// and another the comment of the same node.
QList<Node *> GraphScene::findNodes(const QStringList &terms, bool matchAll, bool names, bool comments,
                                    bool optionValues, bool ids, bool headers, bool data, bool inputs,
                                    bool transforms, bool outputs, bool notes,
                                    Qt::CaseSensitivity cs) const
{
    QList<Node *> found;
    for (Node *node : nodes()) {
        const int type = node->type();
        const bool considered = (type == Node::InputType && inputs) || (type == Node::TransformType && transforms)
                                || (type == Node::OutputType && outputs) || (type == Node::NoteType && notes);
        if (!considered)
            continue;
        // The starting value is the answer if no term decides otherwise. An empty term list
        // therefore finds each considered node with matchAll, and none without it.
        bool result = matchAll;
        for (const QString &term : terms) {
            const bool matches = nodeMatches(node, term, names, comments, optionValues, ids, headers, data, cs);
            if (matchAll && !matches) {
                result = false;
                break;
            }
            if (!matchAll && matches) {
                result = true;
                break;
            }
        }
        if (result)
            found.append(node);
    }
    sortColumnsFirst(found);
    return found;
}

// Turning it off clears the highlight on each transform node, whatever the type passed. A node
// without a transform is never highlighted.
void GraphScene::onHighlightTransformNodes(bool on, int transformType)
{
    for (TransformNode *node : transformNodes()) {
        node->setHighlighted(on && node->transform() && node->transform()->typeId() == transformType);
        node->update();
    }
    update();
}
