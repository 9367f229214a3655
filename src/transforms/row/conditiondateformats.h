#pragma once

#include "transform/condition.h"

#include <QList>

class Dataset;

// The date format of each listed column (0-based) whose first 50 non-empty
// cells all read as dates in one of the preferred formats; columns without
// such a format get no entry and are compared as numbers or texts.
ColumnDateFormats conditionDateFormats(const Dataset &dataset, const QList<int> &columns);
