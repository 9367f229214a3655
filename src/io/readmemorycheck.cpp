#include "io/readmemorycheck.h"

#include "core/memoryceiling.h"
#include "core/roomabouttobetaken.h"

namespace {

thread_local ReadMemoryCheck::ItemReport *itemReport = nullptr;

} // namespace

ReadMemoryCheck::ItemReport::ItemReport(std::function<void()> report)
    : m_report(std::move(report))
    , m_outer(itemReport)
{
    itemReport = this;
}

ReadMemoryCheck::ItemReport::~ItemReport()
{
    itemReport = m_outer;
}

void ReadMemoryCheck::checkBeforeTaking(double bytes)
{
    const RoomAboutToBeTaken room(bytes);
    checkNow(qMax<qint64>(m_lastChecked, 0));
}

void ReadMemoryCheck::checkNow(qint64 done)
{
    m_lastChecked = done;
    if (!MemoryCeiling::check()) {
        // May throw for Stop, also one pressed while the question was open.
        if (itemReport)
            itemReport->m_report();
        return;
    }
    // The user's choice to close ends the run here as in any other item.
    MemoryCeiling::throwIfUserStopped();
    // Giving the read up releases what it holds, so the run need not end.
    throw CeilingReached();
}
