#include "io/readmemorycheck.h"

#include "core/memoryceiling.h"
#include "core/memoryusage.h"
#include "core/parallelparts.h"
#include "core/roomabouttobetaken.h"

#include <QCoreApplication>
#include <QThread>

namespace {

thread_local ReadMemoryCheck::ItemReport *itemReport = nullptr;

// The share of the ceiling past which a copy first hands freed blocks back.
constexpr double nearCeiling = 0.9;

bool onApplicationThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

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
    stopRead();
}

void ReadMemoryCheck::checkBeforeCopy(double bytes)
{
    // Blocks freed before (a line's or a buffer's smaller copies) count as
    // held until the allocator hands them back: near the ceiling they are
    // handed back before a long copy, so that a copy that fits takes the
    // process no further than the ceiling.
    if (bytes >= MemoryCeiling::copyCheckBytes && onApplicationThread()) {
        constexpr double gigabyte = double(1ull << 30);
        if (MemoryCeiling::usedGB() + bytes / gigabyte > nearCeiling * MemoryCeiling::limitGB())
            returnFreedMemory();
    }
    if (MemoryCeiling::allowsCopy(bytes))
        return;
    // A part of a read split into parts ends with the read, from the thread
    // that waits for it.
    if (onPartThread())
        throw PartStopped();
    stopRead();
}

void ReadMemoryCheck::stopRead()
{
    // The user's choice to close ends the run here as in any other item.
    MemoryCeiling::throwIfUserStopped();
    // Giving the read up releases what it holds, so the run need not end.
    throw CeilingReached();
}
