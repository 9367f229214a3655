#pragma once

#include <QString>
#include <QStringList>

// Per-row problems of one run: every problem is counted, the first few get a
// message of their own and the rest are summed up in one closing line, so a
// column of a million bad cells reports as briefly as one of six.
class CappedMessages
{
public:
    explicit CappedMessages(int limit) : m_limit(limit) {}

    // Whether the next problem still gets a message; ask before building it.
    bool wantsMessage() const { return m_count < m_limit; }
    // Counts one problem, keeping its message while the limit allows.
    void add(const QString &message);
    // Counts one problem whose message is not wanted.
    void count() { ++m_count; }

    int problemCount() const { return m_count; }
    // The kept messages, then "+ %1 other(s)" for the problems without one.
    QStringList lines() const;

private:
    int m_limit;
    int m_count = 0;
    QStringList m_messages;
};
