#pragma once

#include <QtCore/QStringList>

// The columns an input expects, in order, and what to do when the columns
// read differ. Codes are stored in documents as plain integers.
struct Schema
{
    bool inUse = false;
    QStringList columnNames;   // compared exactly: case and whitespace count
    QStringList missingValues; // per expected column; none beyond the list means ""
    int missingCols = 0;       // 0 add as in schema, 1 treat as an error
    int reorderCols = 0;       // 0 re-order as in schema, other values treat as an error
    int extraCols = 0;         // 0 add to end, 1 ignore, other values treat as an error

    bool operator==(const Schema &other) const;
    bool operator!=(const Schema &other) const { return !(*this == other); }
};
