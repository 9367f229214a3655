#include "io/inputreadprogress.h"

#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "graph/node.h"

namespace {

void reportGuarded(const std::function<void()> &report)
{
    const bool stopBefore = Node::stopRequest();
    try {
        report();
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

} // namespace

InputReadProgress::InputReadProgress(Node *node)
    : m_node(node)
    , m_itemReport([this] {
        reportGuarded([this] {
            // The progress the item shows stays as it is.
            const double shown = m_node->progress();
            m_node->reportProgress(1, 1, 1, shown, shown);
        });
    })
{
}

void InputReadProgress::reportProgress(qint64 done, qint64 total, int every, double from, double to)
{
    reportGuarded([&] {
        m_memory.check(done);
        m_node->reportProgress(done, total, every, from, to);
    });
}

ReadProgress InputReadProgress::readProgress()
{
    return [this](qint64 done, qint64 total, qint64 every) {
        reportProgress(done, total, int(every), 0.0, 1.0);
    };
}
