/*
 * Counts all problems of a run but keeps messages only up to a limit, summing up the rest in one
 * closing line.
 */
#include "transforms/column/cappedmessages.h"

void CappedMessages::add(const QString &message)
{
    // Asked before the count moves: with a limit of 5, the fifth problem sees a count of 4 and
    // keeps its message.
    if (wantsMessage())
        m_messages.append(message);
    ++m_count;
}

QStringList CappedMessages::lines() const
{
    QStringList lines = m_messages;
    const int others = m_count - m_messages.size();
    if (others > 0) {
        lines.append(QStringLiteral("+ %1 %2").arg(QString::number(others),
                                                    others == 1 ? QStringLiteral("other")
                                                                : QStringLiteral("others")));
    }
    return lines;
}
