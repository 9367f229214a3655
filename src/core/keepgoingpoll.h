#pragma once

#include <QtCore/QtGlobal>

#include <functional>

// Asks the keepGoing callback of long work (see Dataset::columnProfile) from
// a loop of many small steps: at the start, then once every few thousand
// steps, so that a step costs an addition and a comparison. The callback gets
// the share of the work done, scaled into [from, from + share).
class KeepGoingPoll
{
public:
    static constexpr qint64 interval = 4096;
    // Thrown by stepOrThrow, for work in nested loops or inside an algorithm
    // (a sort's comparison) that a return cannot leave; the caller that
    // started the work catches it.
    struct Stopped
    {
    };

    // total: the steps the work is expected to take; the share never reaches
    // its end however many are taken.
    KeepGoingPoll(const std::function<bool(double)> &keepGoing, qint64 total, double from = 0.0,
                  double share = 1.0);

    // False once the callback answered false, and from then on. A step of
    // none comes from a wait for other threads (every 50 ms, see runParts):
    // it asks at once, so that a long part on another thread (the last merge
    // of a sort) still lets the window answer and see Stop.
    bool step(qint64 steps = 1)
    {
        m_done += steps;
        return (steps > 0 && m_done < m_nextAsk) || ask();
    }
    void stepOrThrow(qint64 steps = 1)
    {
        if (!step(steps))
            throw Stopped();
    }
    // Takes the steps and asks the callback now, however few they are: for
    // a thread that waits while others work, so that events keep coming.
    void askOrThrow(qint64 steps = 0)
    {
        m_done += steps;
        if (m_keepGoing && !ask())
            throw Stopped();
    }

private:
    bool ask();

    std::function<bool(double)> m_keepGoing;
    double m_total;
    double m_from;
    double m_share;
    qint64 m_done = 0;
    qint64 m_nextAsk;
    bool m_going = true;
};
