/*
 * Takes apart and checks the part of a vCard line before its colon: an optional group, the
 * property, and parameters separated by semicolons. The end of the name is found first; the text
 * before it can then be split into parts, tested against the name grammar or looked up by its bare
 * property. The splitting goes through one helper that leaves quoted separators alone. The last
 * functions deal with column names, where a trailing ".2" numbers a repeated property, and with
 * the quotes that keep a parameter value ending the same way from being read as such a number.
 */
#include "io/vcardproperties.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

bool isNameCharacter(QChar c)
{
    // Plain ASCII ranges, since QChar's own letter and digit tests would also accept characters
    // such as "é".
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
}

bool isName(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isNameCharacter);
}

// A control character other than the tab: no parameter value holds one.
bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return (u < 0x20 && u != '\t') || u == 0x7F;
}

// The text split at each separator outside double quotes.
QStringList partsOutsideQuotes(const QString &text, QChar separator)
{
    // The quotes stay in the parts, and an unclosed quote keeps the rest of the text in one part.
    QStringList parts;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Added even when empty, so the list has at least one part: callers take first(), last() and
    // begin() + 1 without a check.
    parts.append(text.mid(start));
    return parts;
}

bool isParameterValue(const QString &value)
{
    if (std::any_of(value.begin(), value.end(), isControl))
        return false;
    // Between quotes, semicolons, colons and commas are allowed, but no further quote. An empty
    // unquoted value passes below, so "TYPE=" is accepted.
    if (value.startsWith(QLatin1Char('"')))
        return value.size() >= 2 && value.endsWith(QLatin1Char('"')) && value.count(QLatin1Char('"')) == 2;
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        return c == QLatin1Char('"') || c == QLatin1Char(';') || c == QLatin1Char(':') || c == QLatin1Char(',');
    });
}

// name ["=" value *("," value)]; vCard 2.1 writes a type without its name
// (TEL;WORK;VOICE).
bool isParameter(const QString &parameter)
{
    // Only the first "=" divides: "X=a=b" has the value "a=b".
    const int equals = parameter.indexOf(QLatin1Char('='));
    if (!isName(equals < 0 ? parameter : parameter.left(equals)))
        return false;
    if (equals < 0)
        return true;
    const QStringList values = partsOutsideQuotes(parameter.mid(equals + 1), QLatin1Char(','));
    return std::all_of(values.begin(), values.end(), isParameterValue);
}

// The last value of the name's last parameter, with which the name ends;
// empty when that parameter has no "=" (no parameter, or vCard 2.1's type
// alone: TEL;WORK).
QString lastParameterValue(const QString &name)
{
    // The result keeps its quotes and is exactly the tail of the name, so callers can cut it off
    // by its length: "TEL;TYPE=a,b" gives "b".
    const QStringList parts = partsOutsideQuotes(name, QLatin1Char(';'));
    const int equals = parts.last().indexOf(QLatin1Char('='));
    if (parts.size() < 2 || equals < 0)
        return QString();
    return partsOutsideQuotes(parts.last().mid(equals + 1), QLatin1Char(',')).last();
}

} // namespace

QString vCardPropertyOf(const QString &name)
{
    // "item1.TEL;TYPE=home" gives "TEL". Without a dot lastIndexOf is -1, and mid(0) keeps the
    // whole text.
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

bool keepsVCardValueAsWritten(const QString &name)
{
    // The properties of vCard 2.1, 3.0 (RFC 2426) and 4.0 (RFC 6350) and
    // those registered since (RFC 6474, 6715, 8605, 9554), whose values are
    // text, URIs, dates or binary data.
    static const QSet<QString> typed{
        QStringLiteral("SOURCE"),      QStringLiteral("KIND"),          QStringLiteral("XML"),
        QStringLiteral("FN"),          QStringLiteral("PHOTO"),         QStringLiteral("BDAY"),
        QStringLiteral("ANNIVERSARY"), QStringLiteral("TEL"),           QStringLiteral("EMAIL"),
        QStringLiteral("IMPP"),        QStringLiteral("LANG"),          QStringLiteral("TZ"),
        QStringLiteral("TITLE"),       QStringLiteral("ROLE"),          QStringLiteral("LOGO"),
        QStringLiteral("MEMBER"),      QStringLiteral("RELATED"),       QStringLiteral("NOTE"),
        QStringLiteral("PRODID"),      QStringLiteral("REV"),           QStringLiteral("SOUND"),
        QStringLiteral("UID"),         QStringLiteral("URL"),           QStringLiteral("KEY"),
        QStringLiteral("FBURL"),       QStringLiteral("CALADRURI"),     QStringLiteral("CALURI"),
        QStringLiteral("NAME"),        QStringLiteral("PROFILE"),       QStringLiteral("LABEL"),
        QStringLiteral("MAILER"),      QStringLiteral("AGENT"),         QStringLiteral("SORT-STRING"),
        QStringLiteral("CLASS"),       QStringLiteral("VERSION"),       QStringLiteral("BIRTHPLACE"),
        QStringLiteral("DEATHPLACE"),  QStringLiteral("DEATHDATE"),     QStringLiteral("EXPERTISE"),
        QStringLiteral("HOBBY"),       QStringLiteral("INTEREST"),      QStringLiteral("ORG-DIRECTORY"),
        QStringLiteral("CONTACT-URI"), QStringLiteral("CREATED"),       QStringLiteral("GRAMGENDER"),
        QStringLiteral("LANGUAGE"),    QStringLiteral("PRONOUNS"),      QStringLiteral("SOCIALPROFILE")};
    // The set is compared by exact case, hence toUpper. A property in neither list, such as an X-
    // extension, gives true.
    return hasVCardParts(name) || !typed.contains(vCardPropertyOf(name).toUpper());
}

int vCardNameEnd(const QString &line, bool *quoteLeftOpen)
{
    // In TEL;TYPE="a:b":1 the colon at 11 is inside quotes, so the result is 14. Without the
    // closing quote, as in TEL;TYPE="a:1, the scan runs out and the colon at 11 is taken after
    // all. The result is -1 when there is no colon.
    bool inParameters = false;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char(':')) {
            return i;
        } else if (c == QLatin1Char(';')) {
            inParameters = true;
        } else if (c == QLatin1Char('"') && inParameters && i > 0
                   && (line.at(i - 1) == QLatin1Char('=') || line.at(i - 1) == QLatin1Char(','))) {
            // Only a parameter's value is quoted; a quote elsewhere is text.
            quoted = true;
        }
    }
    // The flag is only ever set, not cleared, so the caller has to start it at false.
    if (quoted && quoteLeftOpen)
        *quoteLeftOpen = true;
    // A quote never closed would take the whole line: the name ends at the
    // first colon.
    return quoted ? line.indexOf(QLatin1Char(':')) : -1;
}

QStringList vCardNameParts(const QString &name)
{
    return partsOutsideQuotes(name, QLatin1Char(';'));
}

bool isVCardPropertyName(const QString &name)
{
    const QStringList parts = vCardNameParts(name);
    const QString &head = parts.first();
    const int dot = head.indexOf(QLatin1Char('.'));
    // Without a dot, mid(0) tests the whole head. With one, both sides must be names, so ".TEL"
    // and "a.b.TEL" fail.
    if (!isName(head.mid(dot + 1)) || (dot >= 0 && !isName(head.left(dot))))
        return false;
    return std::all_of(parts.begin() + 1, parts.end(), isParameter);
}

bool isQuotedPrintableParameter(const QString &parameter)
{
    // vCard 2.1 also writes the encoding without "ENCODING=".
    const QString trimmed = parameter.trimmed();
    return trimmed.compare(QLatin1String("ENCODING=QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0
           || trimmed.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
}

int vCardRepeatNumberStart(const QString &name)
{
    // For "TEL.2" the digits start at 4 and the result is 3, the dot's index. "TEL.02" gives -1
    // because of its leading zero, while "TEL.0" counts. What precedes the dot must itself be a
    // valid property name.
    int start = name.size();
    while (start > 0 && name.at(start - 1) >= QLatin1Char('0') && name.at(start - 1) <= QLatin1Char('9'))
        --start;
    const int digits = name.size() - start;
    if (digits == 0 || start < 2 || name.at(start - 1) != QLatin1Char('.')
        || (digits > 1 && name.at(start) == QLatin1Char('0')) || !isVCardPropertyName(name.left(start - 1)))
        return -1;
    return start - 1;
}

QString vCardColumnProperty(const QString &column)
{
    QString name = column;
    // Numbers can be stacked: "TEL.2.3" becomes "TEL.2", then "TEL".
    for (int dot = vCardRepeatNumberStart(name); dot >= 0; dot = vCardRepeatNumberStart(name))
        name.truncate(dot);
    // Only a value with which the name would end in a repeat number was
    // quoted to keep it apart.
    const QString value = lastParameterValue(name);
    if (value.size() < 3 || !value.startsWith(QLatin1Char('"')) || !isParameterValue(value))
        return name;
    // TEL;TYPE="a.2" becomes TEL;TYPE=a.2, but TYPE="home" keeps its quotes, as does "a;b.2",
    // which is not valid without them.
    const QString unquoted = name.left(name.size() - value.size()) + value.mid(1, value.size() - 2);
    if (!isParameterValue(value.mid(1, value.size() - 2)) || vCardRepeatNumberStart(unquoted) < 0)
        return name;
    return unquoted;
}

QString vCardNameWithLastValueQuoted(const QString &name)
{
    // The reverse of the unquoting in vCardColumnProperty: TEL;TYPE=x,a.2 becomes
    // TEL;TYPE=x,"a.2". An empty result means there is no value to quote, or that it already holds
    // a quote.
    const QString value = lastParameterValue(name);
    if (value.isEmpty() || value.contains(QLatin1Char('"')))
        return QString();
    return name.left(name.size() - value.size()) + QLatin1Char('"') + value + QLatin1Char('"');
}
