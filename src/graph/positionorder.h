#pragma once

#include <QList>

class Node;

// The orders of items by their positions (the top-left corners of their boxes).
// Both are total orders, so that sorting with them is well defined: positions
// are compared first by one coordinate rounded down to whole units, then by
// the other, then by the exact first coordinate, then by id. Items whose
// first coordinates lie within the same unit are thus ordered by the other.
//
// Rows first, top to bottom: an item's upstream, downstream and sibling
// lists, and so the order in which a transform takes its inputs.
bool rowsFirstLess(const Node *a, const Node *b);
// Columns first, left to right: the items a run starts from or passes over,
// the items without upstream items stepped through with Ctrl+Up and
// Ctrl+Down, the n-th input or output of its shortcut, the items moved aside
// for an inserted transform, and the items the search finds.
bool columnsFirstLess(const Node *a, const Node *b);

void sortRowsFirst(QList<Node *> &nodes);
void sortColumnsFirst(QList<Node *> &nodes);

template<typename NodeKind>
void sortColumnsFirst(QList<NodeKind *> &nodes)
{
    std::sort(nodes.begin(), nodes.end(),
              [](const NodeKind *a, const NodeKind *b) { return columnsFirstLess(a, b); });
}
