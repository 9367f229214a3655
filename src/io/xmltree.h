#pragma once

#include "io/flattable.h"

#include <memory>
#include <vector>

class DataTreeNode;

struct XmlRecordsRead
{
    QString error; // empty when the whole text was read
    int line = 0;
    int column = 0;
    // References to entities declared outside the text, kept as written.
    int unreadReferences = 0;
    QString firstUnreadReference;
    int firstUnreadLine = 0;
};

// Reads the XML text into one tree per child of the document element, each
// under a holder of its own, as a DOM would hold them. The record has no name;
// attributes are named with a leading "_", other nodes lose their leading
// "_"s; "." in names becomes "-". Attributes come first, by name; the text of
// an element is its value, comments, CDATA sections and processing
// instructions are children of their own. On a syntax error the records read
// up to it stay, with the error's text and place.
XmlRecordsRead readXmlRecords(const QString &text, bool trim, bool simplify,
                              std::vector<std::unique_ptr<DataTreeNode>> &records);

// Flattens the tree into the table's columns and the rows: every node with a
// path or a value has the column of its dotted full path. Without
// arraysAsRows a repeated element goes to the numbered columns path.1,
// path.2, ...; with it, repeated elements multiply the rows, the last
// occurrence first.
void flattenXmlTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                    bool arraysAsRows, const TreeProgress &progress);
