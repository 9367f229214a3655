#include "io/vcardproperties.h"

#include <QtCore/QStringList>

QString vCardPropertyOf(const QString &name)
{
    const QString property = name.section(QLatin1Char(';'), 0, 0).trimmed();
    return property.mid(property.lastIndexOf(QLatin1Char('.')) + 1);
}

bool hasVCardParts(const QString &name)
{
    // The structured values and the lists of vCard 3.0 and 4.0; GEO is two
    // numbers apart in 3.0, and a URI in 4.0, which is never escaped.
    static const QStringList withParts{QStringLiteral("N"),          QStringLiteral("ADR"),
                                       QStringLiteral("ORG"),        QStringLiteral("GENDER"),
                                       QStringLiteral("CLIENTPIDMAP"), QStringLiteral("GEO"),
                                       QStringLiteral("CATEGORIES"), QStringLiteral("NICKNAME")};
    return withParts.contains(vCardPropertyOf(name), Qt::CaseInsensitive);
}
