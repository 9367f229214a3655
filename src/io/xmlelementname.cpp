#include "io/xmlelementname.h"

#include "core/codepoints.h"
#include "core/textutilities.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "io/xmlwriter.h"
#include "io/xmlnamecharacters.h"

#include <QtCore/QTextCodec>
#include <QtCore/QVector>

// A colon would make a namespace prefix that no declaration binds.
bool isXmlNameStart(uint c)
{
    return c != ':' && xmlNameStartChar(c);
}

bool isXmlNameCharacter(uint c)
{
    return c != ':' && xmlNameChar(c);
}

QString xmlElementNameProblem(const QString &name, const QString &encoding)
{
    const QString problem = xmlElementNameProblem(name);
    if (!problem.isEmpty() || name.startsWith(QLatin1Char('!')))
        return problem;
    // The name as written, of what the encoding holds.
    const WrittenCharacters characters(writingCodec(encoding), WrittenCharacters::References::None, QStringList());
    const QString bare = name.startsWith(QLatin1Char('_')) ? name.mid(1) : name;
    for (int i = 0; i < bare.size(); i += codePointUnitsAt(bare, i)) {
        if (characters.holdsAll(bare.constData() + i, codePointUnitsAt(bare, i)))
            continue;
        // Each dotted part is an element of its own.
        QStringList written = bare.split(QLatin1Char('.'));
        for (QString &part : written)
            part = xmlNameIn(part, characters);
        return QStringLiteral("the encoding %1 cannot hold '%2', written as '%3'")
            .arg(characters.encodingName(), bare.mid(i, codePointUnitsAt(bare, i)), written.join(QLatin1Char('.')));
    }
    return QString();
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
