#pragma once

#include <QtGlobal>

// How often an item shows its progress: at most one repaint per 250 ms and
// only for a step of at least 0.02; the start and the end always show.
class ProgressThrottle
{
public:
    enum Decision {
        Skip,      // too soon: nothing happens, the time is not stamped
        StampOnly, // too small a step to repaint: the time is stamped
        Show       // repaint and signal
    };
    static constexpr qint64 intervalMs = 250;
    static constexpr double minimumStep = 0.02;

    // nowMs: a monotonic clock in milliseconds.
    Decision decide(double fraction, double shownProgress, qint64 nowMs);
    void reset() { m_lastMs = -1; }

private:
    qint64 m_lastMs = -1;
};
