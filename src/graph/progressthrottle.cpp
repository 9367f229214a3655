/*
 * Weighs elapsed time and step size for each progress value.
 */
#include "graph/progressthrottle.h"

#include <cmath>

ProgressThrottle::Decision ProgressThrottle::decide(double fraction, double shownProgress, qint64 nowMs)
{
    if (fraction < 1.0 && m_lastMs >= 0 && nowMs - m_lastMs < intervalMs)
        return Skip;
    // Stamped before the step is judged, so StampOnly also starts a new wait.
    m_lastMs = nowMs;
    const bool endPoint = fraction == 0.0 || fraction >= 1.0;
    if (!endPoint && std::abs(fraction - shownProgress) < minimumStep)
        return StampOnly;
    return Show;
}
