#include "io/xmlelementname.h"

#include "core/codepoints.h"
#include "core/memoryceiling.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "io/xmlwriter.h"
#include "io/xmlnamecharacters.h"

#include <QtCore/QStringList>

namespace {

// Why a name (an element's, or an attribute's without its "_") is not
// written as it is, or empty: by the rules the writer forms names by, each
// character named as the name holds it.
QString nameProblem(const QString &name)
{
    if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return QStringLiteral("starts with 'xml'");
    // Character by character, without a copy of a long name; half of a
    // character counts as U+FFFD.
    const auto characterAt = [&name](int i) {
        const uint c = codePointAt(name, i);
        return QChar::isSurrogate(c) ? uint(QChar::ReplacementCharacter) : c;
    };
    if (!isXmlNameStart(characterAt(0)))
        return QStringLiteral("doesn't start with a letter");
    for (int i = codePointUnitsAt(name, 0); i < name.size(); i += codePointUnitsAt(name, i)) {
        // A space is written as "-".
        const uint c = characterAt(i);
        if (c != ' ' && !isXmlNameCharacter(c))
            return QStringLiteral("invalid character '%1'").arg(codePointText(c));
    }
    return QString();
}

// The problem of one dotted part: the last one, when it begins with "_", is
// an attribute of the element before it.
QString partProblem(const QString &part, bool last, bool whole)
{
    if (last && part.startsWith(QLatin1Char('_'))) {
        const QString bare = part.mid(1);
        if (bare.isEmpty())
            return QStringLiteral("an attribute without a name, not written");
        const QString problem = nameProblem(bare);
        if (problem.isEmpty())
            return QString();
        return QStringLiteral("attribute name '%1' %2, written as '%3'").arg(bare, problem, xmlAttributeName(bare));
    }
    if (part.isEmpty())
        return whole ? QStringLiteral("empty name") : QStringLiteral("empty part between dots, written as '_'");
    const QString problem = nameProblem(part);
    if (problem.isEmpty() || whole)
        return problem;
    // Names that begin with "xml" are kept, reserved as they are.
    const QString written = xmlName(part);
    if (written == part)
        return QStringLiteral("part '%1' %2").arg(part, problem);
    return QStringLiteral("part '%1' %2, written as '%3'").arg(part, problem, written);
}

// The problems of every dotted part in turn, then of what the encoding
// cannot hold; `columns`: the last part may be an attribute.
QString namePartsProblem(const QString &name, const QString &encoding, bool columns)
{
    if (name.startsWith(QLatin1Char('!')))
        return QString();
    MemoryCeiling::requireCopy(double(name.size()) * sizeof(QChar));
    const QStringList parts = name.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString problem = partProblem(parts.at(i), columns && i + 1 == parts.size(), parts.size() == 1);
        if (!problem.isEmpty())
            return problem;
    }
    if (encoding.isEmpty())
        return QString();
    // The name as written, of what the encoding holds.
    const WrittenCharacters characters(writingCodec(encoding), WrittenCharacters::References::None, QStringList());
    for (int i = 0; i < name.size(); i += codePointUnitsAt(name, i)) {
        if (characters.holdsAll(name.constData() + i, codePointUnitsAt(name, i)))
            continue;
        QStringList written = parts;
        for (int p = 0; p < written.size(); ++p) {
            const bool attribute = columns && p + 1 == written.size() && written.at(p).startsWith(QLatin1Char('_'));
            written[p] = attribute ? xmlAttributeNameIn(written.at(p).mid(1), characters) : xmlNameIn(written.at(p), characters);
        }
        return QStringLiteral("the encoding %1 cannot hold '%2', written as '%3'")
            .arg(characters.encodingName(), name.mid(i, codePointUnitsAt(name, i)), written.join(QLatin1Char('.')));
    }
    return QString();
}

} // namespace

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
    return namePartsProblem(name, encoding, true);
}

QString xmlElementNameProblem(const QString &name)
{
    return namePartsProblem(name, QString(), true);
}

QString xmlPathProblem(const QString &name, const QString &encoding)
{
    return namePartsProblem(name, encoding, false);
}
