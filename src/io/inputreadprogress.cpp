#include "io/inputreadprogress.h"

#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "graph/node.h"

void InputReadProgress::reportProgress(qint64 done, qint64 total, int every, double from, double to)
{
    const bool stopBefore = Node::stopRequest();
    try {
        m_memory.check(done);
        m_node->reportProgress(done, total, every, from, to);
    } catch (const MaxMemoryException &) {
        // The user chose to close the program: the whole run ends.
        if (MemoryCeiling::asksUser()) {
            Node::setStopRequest(true);
            throw;
        }
        // The ceiling's own stop: the read gives up instead of the run.
        Node::setStopRequest(stopBefore);
        throw ReadMemoryCheck::CeilingReached();
    }
}

ReadProgress InputReadProgress::readProgress()
{
    return [this](qint64 done, qint64 total, qint64 every) {
        reportProgress(done, total, int(every), 0.0, 1.0);
    };
}
