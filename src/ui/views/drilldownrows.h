#pragma once

#include "core/dataindex.h"

#include <QList>
#include <QStringList>

class Dataset;

// Copies the listed rows of the source that lie inside it, in list order,
// into shown, and returns their 1-based source row numbers as row labels.
QStringList appendDrilldownRows(Dataset &shown, const Dataset &source, const QList<DataIndex> &rows);
