#include "core/stringpool.h"

const QString &sharedEmptyString()
{
    // Empty but not null: null strings turn into null variants further on.
    static const QString empty = QLatin1String("");
    return empty;
}

void internString(StringPool &pool, QString &text)
{
    if (text.isEmpty()) {
        text = sharedEmptyString();
        return;
    }
    const auto pooled = pool.constFind(text);
    if (pooled != pool.constEnd()) {
        text = *pooled;
        return;
    }
    releaseSpareCapacity(text);
    pool.insert(text);
}

void releaseSpareCapacity(QString &text)
{
    if (text.capacity() > text.size())
        text.squeeze();
}
