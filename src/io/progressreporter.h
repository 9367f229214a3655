#pragma once

#include <QtCore/QtGlobal>

// What a writer or reader tells the item it works for about its progress.
// The item decides how often to repaint; the caller may be no item at all,
// so writers take a pointer that may be null.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;

    // Progress of index out of count, shown when index is a multiple of step,
    // scaled into the range start..end of the whole task.
    virtual void reportProgress(qint64 index, qint64 count, int step, double start,
                                double end) = 0;
};
