#pragma once

#include "core/dataset.h"

#include <vector>

// The dataset without the rows whose flag is set, in one pass: removing rows
// one by one would move every later row each time. Header, column identities
// and the kept rows' cells (shared, not copied) stay; per-cell annotations,
// which name rows by position, do not.
Dataset withoutMarkedRows(const Dataset &dataset, const std::vector<bool> &marked);
