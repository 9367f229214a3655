#include "io/inputreadprogress.h"

#include "core/maxmemoryexception.h"
#include "graph/node.h"

void InputReadProgress::reportProgress(qint64 done, qint64 total, int every, double from, double to)
{
    m_memory.check(done);
    const bool stopBefore = Node::stopRequest();
    try {
        m_node->reportProgress(done, total, every, from, to);
    } catch (const MaxMemoryException &) {
        // The item's own check found the ceiling held: the read gives up
        // instead of the run.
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
