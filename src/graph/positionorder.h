#pragma once

#include <QList>

class Node;

// The orders of items by their positions (the top-left corners of their boxes).
// Both are total orders, so that sorting with them is well defined: positions
// are compared first by one coordinate rounded down to whole units, then by
// the other, then by the exact first coordinate, then by id. Items whose
// first coordinates lie within the same unit are thus ordered by the other.
//
// Rows first: the neighbour lists of an item and the inputs of a transform,
// top to bottom.
bool rowsFirstLess(const Node *a, const Node *b);
// Columns first: the run engine's starting items and the scene's searches,
// left to right.
bool columnsFirstLess(const Node *a, const Node *b);

void sortRowsFirst(QList<Node *> &nodes);
void sortColumnsFirst(QList<Node *> &nodes);

template<typename NodeKind>
void sortColumnsFirst(QList<NodeKind *> &nodes)
{
    std::sort(nodes.begin(), nodes.end(),
              [](const NodeKind *a, const NodeKind *b) { return columnsFirstLess(a, b); });
}
