#pragma once

#include "core/dataindex.h"

#include <QtCore/QString>

#include <functional>

class Dataset;

// Whether a column reads as a kind, by a verdict on each cell (-1: not
// counted, 0: not of the kind, 1: of the kind). The leading rows decide when
// their counted cells agree (all pass, or all fail). When they disagree, or
// hold no counted cell in a longer column, every cell of the column decides:
// more than half of the counted ones must pass, so that one odd cell decides
// nothing, and a column that agrees early costs no more than its leading rows.
bool columnReadsAs(const Dataset &dataset, DataIndex column, int leadingRows,
                   const std::function<int(const QString &)> &verdict);
