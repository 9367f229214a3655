#pragma once

#include <QtGlobal>

#include <functional>

// The memory the process holds now (resident set) in GB of 2^30 bytes, with
// what its worker processes hold (WorkerMemory); 0 when unknown.
double processMemoryUsageGB();

// The memory a process of ours holds that no other process shares (its
// resident pages less those mapped from files), in bytes; 0 when unknown.
qint64 privateResidentBytes(qint64 processId);

// Hands memory that was freed back to the system, after an item failed or
// stopped: the allocator keeps it otherwise, and it still counts. The
// program sets how its allocator does it; the C library's is always asked.
void setFreedMemoryReturn(const std::function<void()> &giveBack);
void returnFreedMemory();
