#pragma once

#include "io/flattable.h"

#include <QtCore/QString>

class DataTreeNode;
struct JsonValue;

// Keys of one object that give the same name ("a.b" and "a-b" both give
// "a-b"): every one after the first is numbered as repeated names are
// ("a-b.1"), so that no value is lost.
struct JsonNameClashes
{
    int count = 0;
    QString firstKey;
    QString firstName;
    // Keys written twice in one object: only the last value is read.
    int repeatedKeys = 0;
    QString firstRepeatedKey;
};

// Builds the value under the parent: a node named name holding the value's
// text (numbers as written), with its elements named 0, 1, ... (nothing with
// noIndexNames) or its members, scalars first, then objects, then arrays,
// each group in ascending order of the keys. Names and texts are trimmed or
// flattened as asked and interned in the JSON string pool; a "." in a key
// becomes "-". Keys that clash, and keys an object repeats, are counted in
// clashes when given.
void buildJsonTree(const JsonValue &value, const QString &name, DataTreeNode *parent,
                   bool noIndexNames, bool trim, bool simplify, JsonNameClashes *clashes = nullptr);

// Flattens the tree into the table's columns and the rows: leaves store their
// value in the column named by their path below the record; every object at
// depth 2 starts rows of its own ("_ObjectName_" holds its name); with
// arraysAsRows each array element gets its own copy of the rows reached so far.
void flattenJsonTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                     bool arraysAsRows, const TreeProgress &progress);
