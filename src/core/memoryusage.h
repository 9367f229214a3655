#pragma once

#include <functional>

// The memory the process holds now (resident set) in GB of 2^30 bytes; 0 when unknown.
double processMemoryUsageGB();

// Hands memory that was freed back to the system, after an item failed or
// stopped: the allocator keeps it otherwise, and it still counts. The
// program sets how its allocator does it; the C library's is always asked.
void setFreedMemoryReturn(const std::function<void()> &giveBack);
void returnFreedMemory();
