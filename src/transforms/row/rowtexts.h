#pragma once

#include <QString>

// "%1 %2 removed" for result lines: the count with the locale's digit
// grouping, then "row" or "rows".
QString removedRowsText(qint64 count);

// "%1 new %2 added", counted the same way.
QString newRowsAddedText(qint64 count);
