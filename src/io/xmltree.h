#pragma once

#include "io/flattable.h"

class DataTreeNode;
class QDomNode;

// Builds the DOM node under the parent. The record (a node whose parent has
// no parent) has no name; attributes are named with a leading "_", other
// nodes lose their leading "_"s; "." in names becomes "-". Attributes come
// first, by name; the text of child text nodes is added to the node's value.
void buildXmlTree(const QDomNode &domNode, DataTreeNode *parent, bool trim, bool simplify);

// Flattens the tree into the table's columns and the rows: every node with a
// path or a value has the column of its dotted full path. Without
// arraysAsRows a repeated element goes to the numbered columns path.1,
// path.2, ...; with it, repeated elements multiply the rows, the last
// occurrence first.
void flattenXmlTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                    bool arraysAsRows, const TreeProgress &progress);
