#pragma once

#include "core/stringpool.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

class DataTreeNode;
class Dataset;

// Keys and values repeated over thousands of records are held once while a
// JSON or XML document is read; the readers empty the pools when they end.
StringPool &jsonStringPool();
StringPool &xmlStringPool();
void clearJsonStringPool();
void clearXmlStringPool();

// Empties a pool when it goes out of scope: a read that a stop or the
// memory ceiling ends unwinds past the reader's own emptying.
class StringPoolRelease
{
public:
    explicit StringPoolRelease(void (*clear)()) : m_clear(clear) {}
    ~StringPoolRelease() { m_clear(); }
    StringPoolRelease(const StringPoolRelease &) = delete;
    StringPoolRelease &operator=(const StringPoolRelease &) = delete;

private:
    void (*m_clear)();
};

// Makes the record trees of a dataset whose column names express nesting
// with ".": the columns a.b and a.c of a row give a node a holding b and c.
// The shape depends on the names only, so it is worked out once and each
// record is then a copy of it holding its row's values; a writer builds,
// writes and destroys one record at a time.
class DataTreeBuilder
{
public:
    explicit DataTreeBuilder(const QStringList &columnNames);

    // A record (empty name and value) under the parent, holding the row.
    DataTreeNode *buildRecord(DataTreeNode *parent, const QStringList &row) const;

private:
    struct Entry
    {
        int parent;      // entry index, -1 for the record itself
        QString name;
        int valueColumn; // the column whose cell is the node's value, or -1
        int column;      // the last column whose path passes the node
    };
    QVector<Entry> m_entries;
};

// A new root holding one record per row; with removeEmpty, nodes without a
// value or children are dropped (records of empty rows included).
DataTreeNode *buildDataTree(const Dataset &dataset, bool removeEmpty);

// The rows that make records: all, or with removeEmpty those holding a value.
QVector<int> recordRowIndexes(const Dataset &dataset, bool removeEmpty);

// A name or value read from a document, trimmed and flattened as asked.
QString cleanedTreeText(QString text, bool trim, bool simplify);
// The path of a child: the parent's path and the name joined by ".", either
// one alone when the other is empty.
QString childPath(const QString &parentPath, const QString &name);

// Destroys the empty leaves below the node, then the nodes left empty, and
// the node itself when it is left empty and has a parent.
void removeEmptyNodes(DataTreeNode *node);
