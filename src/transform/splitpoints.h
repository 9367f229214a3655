#pragma once

#include "transform/splitrowssettings.h"

#include <QList>

class Dataset;

// The column positions, ascending, before which every row of the dataset is
// cut into pieces. widest receives the width of the widest piece and is left
// alone when the list is empty. Column names are compared as dates when the
// match value reads as one in the date formats of the settings.
QList<int> splitPoints(const SplitRowsSettings &settings, const Dataset &dataset, int &widest,
                       bool caseSensitive);

// The name the row transforms use for splitPoints.
inline QList<int> splitRows(const SplitRowsSettings &settings, const Dataset &dataset,
                            int &widest, bool caseSensitive)
{
    return splitPoints(settings, dataset, widest, caseSensitive);
}
