#include "io/vcardpropertyname.h"

#include "io/vcardproperties.h"

#include <QtCore/QStringList>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString withoutBlanksAround(const QString &name)
{
    int start = 0;
    int end = name.size();
    while (start < end && isBlank(name.at(start)))
        ++start;
    while (end > start && isBlank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

bool isNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
}

// The text as a name of vCard's grammar: each other character as "-", and
// "-" for an empty name.
QString asName(const QString &text)
{
    QString name = text.isEmpty() ? QStringLiteral("-") : text;
    for (QChar &c : name) {
        if (!isNameCharacter(c))
            c = QLatin1Char('-');
    }
    return name;
}

// A control character other than the tab, which no parameter value holds.
bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return (u < 0x20 && u != '\t') || u == 0x7F;
}

// The text split at each separator outside a quoted value; a double quote
// opens one only where a value begins (after "=", or a "," between values).
QStringList partsOutsideValueQuotes(const QString &text, QChar separator, bool valuesStart)
{
    QStringList parts;
    bool quoted = false;
    bool atValueStart = valuesStart;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == separator) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        } else if (c == QLatin1Char('"') && atValueStart) {
            quoted = true;
        }
        atValueStart = !quoted && (c == QLatin1Char('=') || c == QLatin1Char(','));
    }
    parts.append(text.mid(start));
    return parts;
}

// A parameter's value as the grammar takes it: quoted, any character but a
// control one (which becomes "-"); plain, also no double quote, ";", ":"
// or ",".
QString asParameterValue(const QString &value)
{
    QString written = value;
    const bool quoted = written.size() >= 2 && written.startsWith(QLatin1Char('"'))
                        && written.endsWith(QLatin1Char('"')) && written.count(QLatin1Char('"')) == 2;
    for (QChar &c : written) {
        const bool separator = c == QLatin1Char('"') || c == QLatin1Char(';') || c == QLatin1Char(':')
                               || c == QLatin1Char(',');
        if (isControl(c) || (!quoted && separator))
            c = QLatin1Char('-');
    }
    return written;
}

// name ["=" value *("," value)], or vCard 2.1's type alone.
QString asParameter(const QString &parameter)
{
    const int equals = parameter.indexOf(QLatin1Char('='));
    if (equals < 0)
        return asName(parameter);
    QStringList values = partsOutsideValueQuotes(parameter.mid(equals + 1), QLatin1Char(','), true);
    for (QString &value : values)
        value = asParameterValue(value);
    return asName(parameter.left(equals)) + QLatin1Char('=') + values.join(QLatin1Char(','));
}

// A property named so would begin or end a card.
bool isCardBoundary(const QString &property)
{
    return property.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
           || property.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString vCardPropertyName(const QString &name)
{
    const QString trimmed = withoutBlanksAround(name);
    if (isVCardPropertyName(trimmed) && !isCardBoundary(vCardPropertyOf(trimmed)))
        return trimmed;
    QStringList parts = partsOutsideValueQuotes(trimmed, QLatin1Char(';'), false);
    const QString head = parts.takeFirst();
    const int dot = head.lastIndexOf(QLatin1Char('.'));
    QString property = asName(head.mid(dot + 1));
    if (isCardBoundary(property))
        property.prepend(QLatin1String("X-"));
    QString written = dot < 0 ? property : asName(head.left(dot)) + QLatin1Char('.') + property;
    for (const QString &parameter : qAsConst(parts)) {
        // An empty parameter says nothing.
        if (!parameter.isEmpty())
            written += QLatin1Char(';') + asParameter(parameter);
    }
    return written;
}

QString vCardNameChangeReasons(const QString &name)
{
    const QString trimmed = withoutBlanksAround(name);
    QStringList reasons;
    if (!name.isEmpty() && isBlank(name.front()))
        reasons.append(QStringLiteral("a line that begins with a blank goes on with the line before it"));
    if (!name.isEmpty() && isBlank(name.back()))
        reasons.append(QStringLiteral("no property name ends in a blank"));
    if (!isVCardPropertyName(trimmed))
        reasons.append(QStringLiteral("a vCard property name is letters, digits and '-', with a group and "
                                      "parameters"));
    else if (isCardBoundary(vCardPropertyOf(trimmed)))
        reasons.append(QStringLiteral("a property named BEGIN or END would begin or end a card"));
    return reasons.join(QStringLiteral("; "));
}
