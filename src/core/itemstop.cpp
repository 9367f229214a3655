/*
 * Keeps one process-wide flag that carries a stop from the code that records it to the code that
 * throws.
 */
#include "core/itemstop.h"

#include "core/memoryceiling.h"

namespace {

bool stopRecorded = false;

} // namespace

void ItemStop::record()
{
    stopRecorded = true;
}

bool ItemStop::recorded()
{
    return stopRecorded;
}

void ItemStop::reset()
{
    stopRecorded = false;
}

void ItemStop::throwIfRecorded()
{
    MemoryCeiling::throwIfExceeded();
    if (!stopRecorded)
        return;
    // Cleared before the throw, or the next check would throw again for the same stop.
    stopRecorded = false;
    throw ItemStoppedException();
}
