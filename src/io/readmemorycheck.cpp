#include "io/readmemorycheck.h"

#include "core/memoryceiling.h"

void ReadMemoryCheck::checkNow(qint64 done)
{
    m_lastChecked = done;
    if (!MemoryCeiling::check())
        return;
    // The user's choice to close ends the run here as in any other item.
    MemoryCeiling::throwIfUserStopped();
    // Giving the read up releases what it holds, so the run need not end.
    throw CeilingReached();
}
