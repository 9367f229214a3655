/*
 * Looks up named character references by binary search in the sorted table and turns references
 * into characters. Both the prefix test and the exact lookup start from the first name that does
 * not sort below the key, which works only while the table stays sorted in the byte order used
 * here.
 */
#include "io/htmlentities.h"

#include <algorithm>

namespace {

// How `name` compares with `key`, as far as `key` goes (the names are ASCII).
int comparePrefix(const char *name, QStringView key)
{
    for (const QChar c : key) {
        const uchar n = uchar(*name++);
        if (n == 0)
            return -1;
        if (n != c.unicode())
            return n < c.unicode() ? -1 : 1;
    }
    // The key has run out, so a longer name counts as equal: "amp;" matches "am".
    return 0;
}

// The first reference whose name is not below `key`.
const HtmlEntity *lowerBound(QStringView key)
{
    const HtmlEntity *end = htmlEntityTable + htmlEntityCount;
    return std::lower_bound(htmlEntityTable, end, key, [](const HtmlEntity &entity, QStringView k) {
        return comparePrefix(entity.name, k) < 0;
    });
}

} // namespace

namespace HtmlEntities {

bool isNamePrefix(QStringView prefix)
{
    const HtmlEntity *entity = lowerBound(prefix);
    return entity != htmlEntityTable + htmlEntityCount && comparePrefix(entity->name, prefix) == 0;
}

const HtmlEntity *find(QStringView name)
{
    // Among names that share a prefix the shortest sorts first, so if the exact name exists the
    // search lands on it and comparing lengths settles the match.
    const HtmlEntity *entity = lowerBound(name);
    if (entity == htmlEntityTable + htmlEntityCount || comparePrefix(entity->name, name) != 0
        || qsizetype(qstrlen(entity->name)) != name.size())
        return nullptr;
    return entity;
}

QString text(const HtmlEntity &entity)
{
    const char32_t characters[] = {entity.first, entity.second};
    return QString::fromUcs4(characters, entity.second == 0 ? 1 : 2);
}

char32_t numericReference(quint32 code)
{
    // windows-1252 at 0x80 to 0x9F; 0 where it has no character there.
    static const char16_t windows1252[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    // Code 0x80 takes entry 0 and becomes 0x20AC, while 0x81 finds a 0 and is returned unchanged
    // below.
    if (code >= 0x80 && code <= 0x9F && windows1252[code - 0x80] != 0)
        return windows1252[code - 0x80];
    return code;
}

} // namespace HtmlEntities
