/*
 * Decides when the callback is asked next by moving m_nextAsk, the count that step() compares
 * with.
 */
#include "core/keepgoingpoll.h"

#include <algorithm>
#include <limits>

KeepGoingPoll::KeepGoingPoll(const std::function<bool(double)> &keepGoing, qint64 total, double from,
                             double share)
    : m_keepGoing(keepGoing), m_total(double(std::max<qint64>(total, 1))), m_from(from), m_share(share),
      m_nextAsk(keepGoing ? interval : std::numeric_limits<qint64>::max())
{
    // A no at the start sets the lowest threshold, so each later step reaches ask() and gets
    // false.
    if (m_keepGoing && !m_keepGoing(m_from)) {
        m_going = false;
        m_nextAsk = std::numeric_limits<qint64>::min();
    }
}

bool KeepGoingPoll::ask()
{
    if (!m_going)
        return false;
    // Work given no callback has no one to ask, a wait's step included.
    if (!m_keepGoing)
        return true;
    m_nextAsk = m_done + interval;
    // Capped because more steps than expected may come: 5000 of 4000 would be 1.25.
    const double done = std::min(double(m_done) / m_total, 0.999);
    m_going = m_keepGoing(m_from + m_share * done);
    if (!m_going)
        m_nextAsk = std::numeric_limits<qint64>::min();
    return m_going;
}
