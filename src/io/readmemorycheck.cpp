#include "io/readmemorycheck.h"

#include "core/memoryceiling.h"

void ReadMemoryCheck::check(qint64 done)
{
    if (m_lastChecked >= 0 && done >= m_lastChecked && done - m_lastChecked < m_step)
        return;
    m_lastChecked = done;
    if (!MemoryCeiling::check())
        return;
    // Giving the read up releases what it holds, so the run need not end.
    MemoryCeiling::reset();
    throw CeilingReached();
}
