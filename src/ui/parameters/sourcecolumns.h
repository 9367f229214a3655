#pragma once

#include <QStringList>

class SourceItem;

// The column names of an upstream item with their sample texts (the first
// three values, each cut to 20 characters), as the column choosers show them.
struct SourceColumns
{
    QStringList names;
    QStringList samples;
};

// The source's columns, whatever its state; none without a source.
SourceColumns sourceColumns(const SourceItem *source);
// Columns are offered only while the source is "Up to date" or "Error".
SourceColumns processedSourceColumns(const SourceItem *source);
