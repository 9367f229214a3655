#pragma once

#include "graph/node.h"
#include "io/progressreporter.h"

// Passes a reader's or writer's progress on to the item it works for, which
// repaints now and then and checks the memory ceiling.
class NodeProgressReporter : public ProgressReporter
{
public:
    explicit NodeProgressReporter(Node *node) : m_node(node) {}

    void reportProgress(qint64 index, qint64 count, int step, double start, double end) override
    {
        if (m_node)
            m_node->reportProgress(index, count, step, start, end);
    }

private:
    Node *m_node;
};
