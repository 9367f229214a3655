#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/textwriters.h"
#include "io/vcardproperties.h"
#include "io/writtencharacters.h"

#include <QtCore/QSet>
#include <QtCore/QTextStream>
#include <QtCore/QVector>

#include <algorithm>

namespace {

bool isNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
}

// Characters that would end the property's name or its line, or that no
// reader takes in a line.
bool breaksPropertyLine(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || u == 0x7F || u == ':' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The property a column named by the reader's numbering of a repeated
// property stands for: "EMAIL.1" beside "EMAIL", "TEL;TYPE=CELL.2" beside
// "TEL;TYPE=CELL"; empty for any other name. Before the parameters such a
// number is no property name at all ("EMAIL.1" would be the property "1" of
// the group "EMAIL"), so there it is taken off beside any name.
QString repeatedProperty(const QString &name, const QSet<QString> &names)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot + 1 >= name.size() || name.at(dot + 1) == QLatin1Char('0'))
        return QString();
    for (int i = dot + 1; i < name.size(); ++i) {
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return QString();
    }
    const QString base = name.left(dot);
    if (names.contains(base) || (!base.contains(QLatin1Char(';')) && isVCardPropertyName(base)))
        return base;
    return QString();
}

} // namespace

bool isVCardPropertyName(const QString &name)
{
    // [group "."] name *(";" parameter), as vCard readers take a line's start.
    const int parameters = name.indexOf(QLatin1Char(';'));
    const QString head = parameters < 0 ? name : name.left(parameters);
    const int dot = head.indexOf(QLatin1Char('.'));
    const QStringList parts = dot < 0 ? QStringList{head} : QStringList{head.left(dot), head.mid(dot + 1)};
    for (const QString &part : parts) {
        if (part.isEmpty() || !std::all_of(part.begin(), part.end(), isNameCharacter))
            return false;
    }
    if (parameters < 0)
        return true;
    const QStringList list = name.mid(parameters + 1).split(QLatin1Char(';'));
    return std::none_of(list.begin(), list.end(), [](const QString &parameter) {
        return parameter.isEmpty() || std::any_of(parameter.begin(), parameter.end(), breaksPropertyLine);
    });
}

QString vCardPropertyName(const QString &name)
{
    if (isVCardPropertyName(name))
        return name;
    QString written = name;
    for (QChar &c : written) {
        if (breaksPropertyLine(c))
            c = QLatin1Char('-');
    }
    return written;
}

QString vCardValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size() + 4);
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ',': out += QLatin1String("\\,"); break;
        case ';': out += QLatin1String("\\;"); break;
        case '\r':
            if (i + 1 < trimmed.size() && trimmed.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

QString vCardPartsValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size() + 4);
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < trimmed.size() && trimmed.at(i + 1) == QLatin1Char('\n'))
            ++i;
        // A backslash left alone before the break would escape its "n".
        int backslashes = 0;
        while (backslashes < out.size() && out.at(out.size() - 1 - backslashes) == QLatin1Char('\\'))
            ++backslashes;
        if (backslashes % 2 == 1)
            out += QLatin1Char('\\');
        out += QLatin1String("\\n");
    }
    return out;
}

void writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                LineEnding lineEnding, ProgressReporter *progress, QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::None,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    QStringList names = outputColumnNames(dataset);
    const QSet<QString> nameSet(names.cbegin(), names.cend());
    QVector<bool> parts(names.size());
    QString scratch;
    for (int c = 0; c < names.size(); ++c) {
        const QString repeated = repeatedProperty(names.at(c), nameSet);
        const QString &held = characters.guarded(repeated.isEmpty() ? names.at(c) : repeated, scratch, -1, c);
        const QString written = vCardPropertyName(held);
        if (warnings && !isVCardPropertyName(held)) {
            warnings->append(QStringLiteral("Column name '%1' is not a vCard property name (letters, "
                                            "digits and '-', with a group and parameters), written as "
                                            "'%2': other programs may not read its lines.")
                                 .arg(names.at(c), written));
        }
        names[c] = written;
        parts[c] = hasVCardParts(written);
    }
    const QString version = QStringLiteral("VERSION");
    QVector<int> written;
    for (int c = 0; c < names.size(); ++c) {
        if (names.at(c).trimmed().compare(version, Qt::CaseInsensitive) != 0)
            written.append(c);
    }

    QString out;
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        const QStringList &row = dataset.constRow(r);
        out.truncate(0);
        out += QLatin1String("BEGIN:VCARD") + eol + QLatin1String("VERSION:3.0") + eol;
        for (const int c : qAsConst(written)) {
            const QString value = row.value(c).trimmed();
            // Readers take the written line break for a line feed.
            if (value.contains(QLatin1Char('\r')))
                characters.note(WrittenCharacters::CarriageReturn, r, c);
            const QString &held = characters.guarded(value, scratch, r, c);
            out += names.at(c) + QLatin1Char(':') + (parts.at(c) ? vCardPartsValue(held) : vCardValue(held)) + eol;
        }
        out += QLatin1String("END:VCARD") + eol;
        stream << out;
    }
    stream.flush();
    if (warnings)
        *warnings += characters.warnings();
}
