/*
 * Puts together the final message list: the stored messages, then a count of those left out, such
 * as "+ 3 others" for seven bad values and four listed.
 */
#include "transform/badvaluemessages.h"

QStringList BadValueMessages::lines() const
{
    QStringList result = m_messages;
    const int unlisted = m_count - m_messages.size();
    if (unlisted > 0)
        result.append(othersLine(unlisted));
    return result;
}

QString othersLine(int count)
{
    return QStringLiteral("+ %1 %2").arg(count).arg(count == 1 ? QStringLiteral("other")
                                                               : QStringLiteral("others"));
}
