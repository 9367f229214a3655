// The scene's grid, snapping, overlap tests and placement of new items.
#include "graph/graphscene.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSet>

#include <cfloat>
#include <cmath>

namespace {

// Rounds halves up, in floating point: no position overflows an integer.
double nearestGridValue(double value, double spacing)
{
    // Flooring after adding a half sends halves upwards on both sides of zero: with a spacing of
    // 100, 150 becomes 200 and -150 becomes -100.
    return std::floor(value / spacing + 0.5) * spacing;
}

// The items' places while snapping moves them, in cells as large as the
// largest item: finding the items one overlaps looks at a few cells, and a
// move updates a few, whatever the number of items. (The scene's own index
// rebuilds part of itself after every move; snapping moves item after item.)
class ItemPlaces
{
public:
    explicit ItemPlaces(const QList<Node *> &nodes)
    {
        // The cell size must be final before the first add(): cellOf divides by it, and a size
        // that grew later would send remove() and colliding() to other cells than the ones filled.
        for (const Node *node : nodes) {
            const QRectF rect = node->sceneBoundingRect();
            m_cellWidth = qMax(m_cellWidth, rect.width());
            m_cellHeight = qMax(m_cellHeight, rect.height());
        }
        for (Node *node : nodes) {
            add(m_cells, node, node->sceneBoundingRect());
            if (node->type() == Node::NoteType)
                add(m_noteCells, node, node->sceneBoundingRect());
        }
    }

    // The nodes whose shapes meet the item's, as GraphScene::collidingNodes
    // finds them (in another order).
    QList<Node *> colliding(const Node *item) const
    {
        QList<Node *> result;
        const QRectF rect = item->sceneBoundingRect();
        forEachCell(m_cells, rect, [&](const QVector<Node *> &cell) {
            for (Node *other : cell) {
                // A node is filed in each cell its rectangle touches, so it can turn up more than
                // once, hence the contains test. The stored rectangles sort out most neighbours
                // before the shapes are compared; they are right only if each move was reported
                // through moved().
                if (other != item && !result.contains(other) && m_rects.value(other).intersects(rect)
                    && item->collidesWithItem(other, Qt::IntersectsItemShape))
                    result.append(other);
            }
        });
        return result;
    }

    // Follows the node to its place, and the notes attached to it, which
    // moved along: they lay around its former place.
    void moved(Node *node)
    {
        // Read before update() overwrites the stored rectangle, because the notes are looked for
        // around the former place.
        const QPointF before = m_rects.value(node).center();
        update(node);
        if (m_noteCells.isEmpty())
            return;
        // Four grid columns by four grid rows, centred on the node's former centre.
        const QRectF around(before.x() - 2 * GraphScene::gridColumnSpacing, before.y() - 2 * GraphScene::gridRowSpacing,
                            4 * GraphScene::gridColumnSpacing, 4 * GraphScene::gridRowSpacing);
        // Collected first and updated afterwards: update() changes the very cells that forEachCell
        // is reading.
        QVector<Node *> stale;
        forEachCell(m_noteCells, around, [&](const QVector<Node *> &cell) {
            for (Node *note : cell) {
                // A note that came along still has its former rectangle stored here, so a
                // difference from the scene shows that it moved.
                if (m_rects.value(note) != note->sceneBoundingRect() && !stale.contains(note))
                    stale.append(note);
            }
        });
        for (Node *note : qAsConst(stale))
            update(note);
    }

private:
    using Cell = QPair<int, int>;

    Cell cellOf(double x, double y) const
    {
        auto index = [](double value, double size) {
            // Floor, not truncation, so that -0.5 falls in cell -1 and the cells on both sides of
            // zero stay equally large. The bounds keep the conversion within the range of int for
            // very distant items.
            return int(qBound(-1e9, std::floor(value / size), 1e9));
        };
        return {index(x, m_cellWidth), index(y, m_cellHeight)};
    }

    using Cells = QHash<Cell, QVector<Node *>>;

    // Visits the occupied cells from the top left to the bottom right one, both included. A
    // rectangle no larger than a cell touches at most two columns and two rows, so four cells at
    // most. The visitor must not change the hash.
    template<typename Visit>
    void forEachCell(const Cells &cells, const QRectF &rect, Visit visit) const
    {
        const Cell first = cellOf(rect.left(), rect.top());
        const Cell last = cellOf(rect.right(), rect.bottom());
        for (int x = first.first; x <= last.first; ++x) {
            for (int y = first.second; y <= last.second; ++y) {
                const auto cell = cells.constFind(Cell(x, y));
                if (cell != cells.constEnd())
                    visit(cell.value());
            }
        }
    }

    void add(Cells &cells, Node *node, const QRectF &rect)
    {
        // A note is added to both hashes with the same rectangle, so the second insert stores the
        // same value again.
        m_rects.insert(node, rect);
        const Cell first = cellOf(rect.left(), rect.top());
        const Cell last = cellOf(rect.right(), rect.bottom());
        for (int x = first.first; x <= last.first; ++x) {
            for (int y = first.second; y <= last.second; ++y)
                cells[Cell(x, y)].append(node);
        }
    }

    void remove(Cells &cells, Node *node, const QRectF &rect)
    {
        // The rectangle must be the one the node was added with: the cells are worked out from it
        // again, and another rectangle would leave entries behind.
        const Cell first = cellOf(rect.left(), rect.top());
        const Cell last = cellOf(rect.right(), rect.bottom());
        for (int x = first.first; x <= last.first; ++x) {
            for (int y = first.second; y <= last.second; ++y) {
                const auto cell = cells.find(Cell(x, y));
                if (cell == cells.end())
                    continue;
                cell->removeOne(node);
                // Emptied cells are dropped, so the hash does not grow along the way of pushed
                // items.
                if (cell->isEmpty())
                    cells.erase(cell);
            }
        }
    }

    void update(Node *node)
    {
        // A copy, because add() replaces the stored rectangle while the note cells still have to
        // be cleared by the former one.
        const QRectF before = m_rects.value(node);
        const QRectF after = node->sceneBoundingRect();
        if (before == after)
            return;
        remove(m_cells, node, before);
        add(m_cells, node, after);
        if (node->type() == Node::NoteType) {
            remove(m_noteCells, node, before);
            add(m_noteCells, node, after);
        }
    }

    // Starting at 1.0 keeps cellOf from dividing by zero when there are no nodes or their
    // rectangles are empty.
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    Cells m_cells;
    Cells m_noteCells; // the notes again, for following the ones attached to a moved item
    // The rectangle each node was last filed with, which tells remove() the cells to clear.
    QHash<const Node *, QRectF> m_rects;
};

} // namespace

// Draws a dot at each grid crossing inside the exposed rectangle, and only while snapping is on
// and there are nodes; otherwise the plain background remains.
void GraphScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!m_snapToGrid || nodes().isEmpty())
        return;
    painter->save();
    const QColor dot = isLightColor(backgroundBrush().color()) ? QColor(Qt::lightGray) : QColor(Qt::darkGray);
    painter->setPen(dot);
    painter->setBrush(QBrush(dot, Qt::SolidPattern));
    double x0 = nearestGridValue(rect.left(), gridColumnSpacing);
    double y0 = nearestGridValue(rect.top(), gridRowSpacing);
    // The nearest grid value can lie just outside the rectangle: a left edge 0.3 columns past a
    // grid line rounds back to that line, and one step brings it inside.
    while (x0 < rect.left())
        x0 += gridColumnSpacing;
    while (y0 < rect.top())
        y0 += gridRowSpacing;
    for (double x = x0; x < rect.right(); x += gridColumnSpacing) {
        for (double y = y0; y < rect.bottom(); y += gridRowSpacing) {
            const int left = int(x - 1.5);
            const int top = int(y - 1.5);
            // QRect counts both corner points as inside, so the rectangle is three units wide and
            // high: for x = 120 the corners lie at 118 and 120.
            painter->drawRect(QRect(QPoint(left, top), QPoint(left + 2, top + 2)));
        }
    }
    painter->restore();
}

// Switching on snaps all nodes at once; switching off leaves them where they are.
void GraphScene::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    if (on) {
        BusyCursor busy;
        snapNodes(nodes());
    }
    // A null rectangle redraws the whole scene, since the dots appear or vanish everywhere.
    update(QRectF());
}

// Works in two passes: the first rounds each item's centre to the grid, the second pushes apart
// the items that then lie on each other. Returns the items it placed, each once, in the order of
// their first move.
QList<Node *> GraphScene::snapNodes(const QList<Node *> &items)
{
    // The connections are laid out once, after every item has its place.
    const Connection::DeferredUpdates deferred;
    // Holds all nodes of the scene, not just the given ones, so that the items also give way to
    // those outside the list. Each setCentre below must be followed by places.moved(), or the next
    // search works with old rectangles.
    ItemPlaces places(nodes());
    QList<Node *> moved;
    QSet<Node *> recorded;
    auto record = [&moved, &recorded](Node *node) {
        if (!recorded.contains(node)) {
            recorded.insert(node);
            moved.append(node);
        }
    };
    for (Node *node : items) {
        const QPointF centre = node->centre();
        const QPointF grid(nearestGridValue(centre.x(), gridColumnSpacing),
                           nearestGridValue(centre.y(), gridRowSpacing));
        // A centre within the tolerance on both axes is left alone, so items already on the grid
        // are not reported as moved.
        if (std::abs(centre.x() - grid.x()) > snapTolerance || std::abs(centre.y() - grid.y()) > snapTolerance) {
            node->setCentre(grid);
            places.moved(node);
            record(node);
        }
    }
    // An item gives way to the items before it in the list and to items not
    // in the list; the later ones move off it.
    QHash<const Node *, int> order;
    for (int i = 0; i < items.size(); ++i)
        order.insert(items.at(i), i);
    // Only the item being placed moves, so the places an item pushed off a
    // spot found taken stay taken: the next item from that spot starts at
    // the last one's place. A pile of n items costs n pushes, not n^2 / 2.
    QHash<QPair<double, double>, QPointF> lastPlaceFrom;
    for (int i = 0; i < items.size(); ++i) {
        Node *node = items.at(i);
        const QPointF start = node->centre();
        const auto spot = qMakePair(start.x(), start.y());
        const auto last = lastPlaceFrom.constFind(spot);
        // Suppose one push s clears an overlap and three items lie at P. The first stays and
        // stores P. The second finds its own start stored, is pushed and stores P + s. The third
        // jumps to P + s and needs one push to P + 2s.
        if (last != lastPlaceFrom.constEnd() && last.value() != start) {
            node->setCentre(last.value());
            places.moved(node);
            record(node);
        }
        bool pushed = true;
        while (pushed) {
            pushed = false;
            const QPointF centre = node->centre();
            for (const Node *other : places.colliding(node)) {
                // Items outside the list get -1, which is below any index, so they are never
                // skipped here.
                if (order.value(other, -1) > i)
                    continue;
                const QPointF otherCentre = other->centre();
                // Touching shapes are allowed; only centres closer than overlapDistance on both
                // axes count as lying on each other.
                if (std::abs(centre.x() - otherCentre.x()) < overlapDistance
                    && std::abs(centre.y() - otherCentre.y()) < overlapDistance) {
                    // The list of colliding items belongs to the place just left, so the loop
                    // breaks off and searches again from the new one.
                    node->setCentre(centre + QPointF(pushStep, pushStep));
                    places.moved(node);
                    record(node);
                    pushed = true;
                    break;
                }
            }
        }
        // The key is the centre the item had before any jump or push, so the next item from the
        // same spot finds this entry. Unmoved items are stored too.
        lastPlaceFrom.insert(spot, node->centre());
        node->update();
    }
    // The scene's index spreads its cells over the scene rectangle: items
    // pushed out of it would crowd the cells at its edge for the searches
    // that follow.
    if (!moved.isEmpty())
        updateSceneRect();
    // Done after the last push, when all items have their final places.
    for (Node *node : moved)
        node->refreshAttachedNotes();
    return moved;
}

// With a one-item list all other items count as outside the list, so only this item moves off
// them.
void GraphScene::snapNode(Node *item)
{
    snapNodes({item});
}

QList<Node *> GraphScene::collidingNodes(const Node *item) const
{
    // Found by bounding box first: a connection's shape is a stroked curve,
    // costly to make, and connections are not wanted here anyway.
    QList<Node *> result;
    for (QGraphicsItem *other : items(item->sceneBoundingRect(), Qt::IntersectsItemBoundingRect)) {
        const int type = other->type();
        // The range test relies on the node types being numbered without a gap from InputType to
        // NoteType; it is what permits the static_cast below.
        if (other != item && type >= Node::InputType && type <= Node::NoteType
            && item->collidesWithItem(other, Qt::IntersectsItemShape))
            result.append(static_cast<Node *>(other));
    }
    return result;
}

bool GraphScene::collides(const Node *item, const QList<Node *> &ignored) const
{
    for (Node *other : collidingNodes(item)) {
        if (!ignored.contains(other))
            return true;
    }
    return false;
}

QRectF GraphScene::nodesBoundingRect() const
{
    QRectF bounds;
    for (const Node *node : nodes())
        bounds |= node->sceneBoundingRect();
    return bounds;
}

void GraphScene::updateSceneRect()
{
    // Without nodes the bounds are null, and the result is a square of twice the margin around the
    // origin.
    setSceneRect(nodesBoundingRect().adjusted(-sceneMargin, -sceneMargin, sceneMargin, sceneMargin));
}

// Moves a note that overlaps something to a free side of the first item it overlaps, with its
// arrow towards that item. A note that overlaps nothing stays put.
void GraphScene::placeNote(NoteNode *note)
{
    const QList<Node *> neighbours = collidingNodes(note);
    if (neighbours.isEmpty())
        return;
    const Node *neighbour = neighbours.first();
    const QPointF start = note->centre();
    // The order is the preference. The arrow points at the neighbour, so Right puts the note on
    // its left; inputs try that side first and outputs the opposite one.
    QList<NoteArrow> directions{NoteArrow::Down, NoteArrow::Up, NoteArrow::Right, NoteArrow::Left};
    if (neighbour->type() == Node::InputType)
        directions = {NoteArrow::Right, NoteArrow::Down, NoteArrow::Up, NoteArrow::Left};
    else if (neighbour->type() == Node::OutputType)
        directions = {NoteArrow::Left, NoteArrow::Down, NoteArrow::Up, NoteArrow::Right};
    const QPointF target = neighbour->centre();
    for (NoteArrow direction : directions) {
        QPointF offset;
        switch (direction) {
        case NoteArrow::Up:
            // Scene y grows downwards, so an arrow pointing up belongs to a note one row below the
            // item.
            offset = QPointF(0.0, gridRowSpacing);
            break;
        case NoteArrow::Right:
            offset = QPointF(-gridColumnSpacing, 0.0);
            break;
        case NoteArrow::Down:
            offset = QPointF(0.0, -gridRowSpacing);
            break;
        default:
            offset = QPointF(gridColumnSpacing, 0.0);
            break;
        }
        note->setCentre(target + offset);
        // Nothing is ignored, so the neighbour itself must be cleared as well.
        if (!collides(note, {})) {
            note->setArrow(int(direction));
            return;
        }
    }
    // All four sides are taken: the note returns to its place and keeps its arrow.
    note->setCentre(start);
}

QPointF GraphScene::newDownstreamPosition() const
{
    double minX = DBL_MAX;
    double maxX = -DBL_MAX;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
    auto take = [&](const QPointF &c) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    };
    // With Ctrl held the new item goes one row below the lowest centre of all nodes, in line with
    // the leftmost one.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        for (const Node *node : nodes())
            take(node->sceneBoundingRect().center());
        return QPointF(minX, maxY + gridRowSpacing);
    }
    QList<Node *> sources = nodes(true);
    if (sources.isEmpty()) {
        // With no node selected, the start items of the selected connections serve as sources.
        for (const Connection *connection : connections(true))
            sources.append(connection->startNode());
    }
    for (const Node *node : sources)
        take(node->sceneBoundingRect().center());
    // One column right of the rightmost source, halfway between the highest and lowest: sources at
    // y = 0 and y = 200 give y = 100.
    return QPointF(maxX + gridColumnSpacing, (minY + maxY) / 2);
}

void GraphScene::onPosChanged(const QList<Node *> &moved)
{
    // All nodes are snapped, not only the moved ones, and before the checks below, so that these
    // see the final places.
    if (m_snapToGrid)
        snapNodes(nodes());
    bool changed = false;
    // Moved items can share downstream transforms; each transform is checked once.
    QSet<Node *> checked;
    for (Node *node : moved) {
        QSet<Node *> candidates = node->downstreamTransformNodes(true);
        if (node->type() == Node::TransformType)
            candidates.insert(node);
        for (Node *candidate : candidates) {
            if (checked.contains(candidate))
                continue;
            checked.insert(candidate);
            auto *transformNode = static_cast<TransformNode *>(candidate);
            if (transformNode->hasMultipleInputs() && transformNode->inputOrderChanged()) {
                emit nodeParametersChanged(transformNode);
                transformNode->setState(int(ItemStatus::NeedsUpdating), true);
                changed = true;
            }
        }
    }
    updateSceneRect();
    Connection::updateConnections(moved);
    // One run after all changed transforms are marked, instead of one for each.
    if (changed && isAutoRunChecked())
        run(Changes, false);
    emit nodesPosChanged();
}
