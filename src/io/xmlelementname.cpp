#include "io/xmlelementname.h"

#include "core/textutilities.h"
#include "io/xmlnamecharacters.h"

#include <QtCore/QVector>

// A colon would make a namespace prefix that no declaration binds.
bool isXmlNameStart(uint c)
{
    return c != ':' && c <= 0xFFFF && xmlNameStartChar(c);
}

bool isXmlNameCharacter(uint c)
{
    return c != ':' && c <= 0xFFFF && xmlNameChar(c);
}

QString xmlElementNameProblem(const QString &name)
{
    if (name.startsWith(QLatin1Char('_')))
        return QString();
    if (name.isEmpty())
        return QStringLiteral("empty name");
    if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return QStringLiteral("starts with 'xml'");
    if (name.startsWith(QLatin1Char('!')))
        return QString();
    const QVector<uint> original = name.toUcs4();
    if (!isXmlNameStart(original.first()))
        return QStringLiteral("doesn't start with a letter");
    const QVector<uint> formed = escapeXml(name).replace(QLatin1Char(' '), QLatin1Char('-')).toUcs4();
    for (int i = 1; i < formed.size(); ++i) {
        if (!isXmlNameCharacter(formed.at(i))) {
            const uint c = formed.at(i);
            return QStringLiteral("invalid character '%1'").arg(QString::fromUcs4(&c, 1));
        }
    }
    return QString();
}
