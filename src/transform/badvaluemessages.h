#pragma once

#include <QString>
#include <QStringList>

// Messages about bad cells: the first few are listed one by one and the rest
// are summed up in one closing line, so that a column full of bad values
// gives a short list.
class BadValueMessages
{
public:
    explicit BadValueMessages(int listedLimit = 4) : m_listedLimit(listedLimit) { }

    // Counts one more bad value; its message is made and kept only while
    // fewer than the limit are listed, so that counting stays cheap.
    template<typename MakeMessage> void add(MakeMessage makeMessage)
    {
        ++m_count;
        if (m_messages.size() < m_listedLimit)
            m_messages.append(makeMessage());
    }

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int listedCount() const { return m_messages.size(); }
    // The listed messages, then the closing line when some were not listed.
    QStringList lines() const;

private:
    int m_listedLimit;
    int m_count = 0;
    QStringList m_messages;
};

// "+ %1 other" or "+ %1 others": the closing line of a shortened list.
QString othersLine(int count);
