#pragma once

#include "core/dataset.h"

#include <QtCore/QStringList>

struct Schema;

// The outcome of comparing the columns read with a schema. Every difference
// is collected before the decision, so one run lists all of them.
struct SchemaCheckResult
{
    QStringList inputColumnNames; // the names read, before the schema applied
    QStringList warnings;
    QStringList information;
    bool failed = false;          // the input goes into the Error state
    bool replacesDataset = false; // when set, dataset holds the rebuilt input
    Dataset dataset;
};

// Compares the dataset's column names with the schema and, when they differ
// and no rule says "treat as an error", rebuilds the dataset to the schema's
// layout. A schema not in use only records the input column names.
SchemaCheckResult checkSchema(const Dataset &input, const Schema &schema);
