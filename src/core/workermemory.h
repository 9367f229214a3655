#pragma once

#include <QtGlobal>

// The worker processes that the program starts for its own work (the
// Javascript transform's script workers). What they hold is memory the
// program uses: it counts against the memory ceiling and shows in the status
// bar with the program's own.
namespace WorkerMemory {

void add(qint64 processId);
void remove(qint64 processId);
// What the workers hold now, but the one given, in bytes (privateResidentBytes).
qint64 heldBytes(qint64 exceptProcessId = 0);

} // namespace WorkerMemory
