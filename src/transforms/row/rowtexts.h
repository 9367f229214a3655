#pragma once

#include <QString>

// "%1 %2 removed" for result lines: the count with the locale's digit
// grouping, then "row" or "rows".
QString removedRowsText(qint64 count);
