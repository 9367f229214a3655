#pragma once

#include <QtGlobal>

// The memory the process holds now (resident set) in GB of 2^30 bytes, with
// what its worker processes hold (WorkerMemory); 0 when unknown.
double processMemoryUsageGB();

// The memory a process of ours holds that no other process shares (its
// resident pages less those mapped from files), in bytes; 0 when unknown.
qint64 privateResidentBytes(qint64 processId);
