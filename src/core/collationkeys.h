#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

class KeepGoingPoll;

// Collation sort keys of many texts in the default locale's order (the order
// of QCollator for QLocale()), kept in one block of bytes: comparing two keys
// is a byte comparison, and the first eight bytes of each key, as a number,
// settle most comparisons without touching the block.
class CollationKeys
{
public:
    CollationKeys() = default;
    // A step of the poll per text; it may throw KeepGoingPoll::Stopped.
    explicit CollationKeys(const std::vector<const QString *> &texts, KeepGoingPoll *poll = nullptr);

    quint64 prefix(int index) const { return m_prefixes[index]; }
    int compare(int indexA, int indexB) const;

private:
    std::vector<unsigned char> m_bytes;
    std::vector<size_t> m_starts; // one more than there are texts
    std::vector<quint64> m_prefixes;
};
