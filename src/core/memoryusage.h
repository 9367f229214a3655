#pragma once

// The memory the process holds now (resident set) in GB of 2^30 bytes; 0 when unknown.
double processMemoryUsageGB();
