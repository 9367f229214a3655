#pragma once

#include "io/progressreporter.h"
#include "io/readmemorycheck.h"
#include "io/textreadresult.h"

class Node;

// The progress of one read of an input item: shown on the item, and checked
// against the memory ceiling. When the ceiling holds with no one to ask, the
// read gives up as one that ran out of memory (ReadMemoryCheck::CeilingReached),
// which frees what it read, rather than ending the whole run. When the user
// chose to close the program, MaxMemoryException passes through the readers
// and ends the run, as during any other item's work.
class InputReadProgress : public ProgressReporter
{
public:
    explicit InputReadProgress(Node *node);

    void reportProgress(qint64 done, qint64 total, int every, double from, double to) override;
    // For the text readers, whose progress covers the whole item.
    ReadProgress readProgress();

private:
    Node *m_node;
    ReadMemoryCheck m_memory;
    ReadMemoryCheck::ItemReport m_itemReport;
};
