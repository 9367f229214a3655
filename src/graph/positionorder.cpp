/*
 * Sorts items into rows or columns by one shared comparison, with the coordinates swapped.
 */
#include "graph/positionorder.h"

#include "graph/node.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

bool lessBy(double majorA, double minorA, int idA, double majorB, double minorB, int idB)
{
    // The tuples compare from left to right. Rows first, y 10.9 at x 50 comes before y 10.2 at x
    // 80: both round down to 10, so x decides.
    return std::make_tuple(std::floor(majorA), minorA, majorA, idA)
           < std::make_tuple(std::floor(majorB), minorB, majorB, idB);
}

} // namespace

bool rowsFirstLess(const Node *a, const Node *b)
{
    const QPointF pa = a->pos();
    const QPointF pb = b->pos();
    return lessBy(pa.y(), pa.x(), a->id(), pb.y(), pb.x(), b->id());
}

bool columnsFirstLess(const Node *a, const Node *b)
{
    const QPointF pa = a->pos();
    const QPointF pb = b->pos();
    return lessBy(pa.x(), pa.y(), a->id(), pb.x(), pb.y(), b->id());
}

void sortRowsFirst(QList<Node *> &nodes)
{
    std::sort(nodes.begin(), nodes.end(), rowsFirstLess);
}

void sortColumnsFirst(QList<Node *> &nodes)
{
    std::sort(nodes.begin(), nodes.end(), columnsFirstLess);
}
