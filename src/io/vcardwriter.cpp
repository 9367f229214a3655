#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/textwriters.h"
#include "io/vcardproperties.h"
#include "io/writtencharacters.h"

#include <QtCore/QSet>
#include <QtCore/QTextStream>
#include <QtCore/QVector>

namespace {

// Characters that would end the property's name or its line, or that no
// reader takes there: a line break, a control character, a ":" outside a
// quoted value; before the parameters also a tab and the line separators
// U+0085, U+2028 and U+2029, which a parameter's value may hold.
bool breaksPropertyLine(QChar c, bool inParameters, bool quoted)
{
    const ushort u = c.unicode();
    if (u == 0x7F || (u < 0x20 && (u != '\t' || !inParameters)))
        return true;
    if (u == ':')
        return !quoted;
    return !inParameters && (u == 0x85 || u == 0x2028 || u == 0x2029);
}

// Whether the column's repeat number ends a plain parameter value and no
// column of the name without it (nor its first element's, ".0") stands
// beside it: the number may be the value's own, as the names read before
// such values were quoted had it (EMAIL;PID=1.1 alone).
bool isLoneNumberedValue(const QString &column, const QSet<QString> &columns)
{
    const int dot = vCardRepeatNumberStart(column);
    if (dot < 0 || vCardNameWithLastValueQuoted(column).isEmpty())
        return false;
    const QString base = column.left(dot);
    const QString first = base + QLatin1String(".0");
    return !columns.contains(base) && (first == column || !columns.contains(first));
}

// The first of the columns a writer takes for repeats that may not be.
struct LoneNumberedValues
{
    int count = 0;
    QString column;
    QString written;

    void add(const QString &name, const QString &property)
    {
        if (count++ == 0) {
            column = name;
            written = property;
        }
    }

    void addWarning(QStringList *warnings) const
    {
        if (count > 0 && warnings)
            warnings->append(QStringLiteral("%1 column name(s) end in '.' and a number after a parameter value, "
                                            "which names a repeated property's column, though no column of the "
                                            "name without the number stands beside them: the first '%2' is "
                                            "written as '%3'. A parameter value that itself ends so is kept in "
                                            "double quotes in the column name (EMAIL;PID=\"1.1\").")
                                 .arg(count)
                                 .arg(column, written));
    }
};

} // namespace

QString vCardPropertyName(const QString &name)
{
    if (isVCardPropertyName(name))
        return name;
    QString written = name;
    // A double quote left open would take the line's colon into the name.
    if (written.count(QLatin1Char('"')) % 2 == 1)
        written[written.lastIndexOf(QLatin1Char('"'))] = QLatin1Char('-');
    bool quoted = false;
    bool inParameters = false;
    for (QChar &c : written) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(';') && !quoted)
            inParameters = true;
        else if (breaksPropertyLine(c, inParameters, quoted))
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

QString vCardValueAsWritten(const QString &text)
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
    QVector<bool> asWritten(names.size());
    QString scratch;
    LoneNumberedValues lone;
    for (int c = 0; c < names.size(); ++c) {
        const QString property = vCardColumnProperty(names.at(c));
        if (isLoneNumberedValue(names.at(c), nameSet))
            lone.add(names.at(c), property);
        const QString &held = characters.guarded(property, scratch, -1, c);
        const QString written = vCardPropertyName(held);
        if (warnings && !isVCardPropertyName(held)) {
            warnings->append(QStringLiteral("Column name '%1' is not a vCard property name (letters, "
                                            "digits and '-', with a group and parameters), written as "
                                            "'%2': other programs may not read its lines.")
                                 .arg(names.at(c), written));
        }
        names[c] = written;
        asWritten[c] = keepsVCardValueAsWritten(written);
    }
    lone.addWarning(warnings);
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
            out += names.at(c) + QLatin1Char(':') + (asWritten.at(c) ? vCardValueAsWritten(held) : vCardValue(held)) + eol;
        }
        out += QLatin1String("END:VCARD") + eol;
        stream << out;
    }
    stream.flush();
    if (warnings)
        *warnings += characters.warnings();
}
