/*
 * Turns a dataset into vCard 3.0 text in two passes. The first goes over the columns and settles
 * each one's written name, whether its values are kept as written and whether it is left out; the
 * second goes over the rows, building one card at a time and streaming it. Names and values pass
 * through WrittenCharacters before they are escaped, so that a substitute is escaped like any
 * other text. Warnings gather on the way and are handed over only at the end, if the caller gave a
 * list.
 */
#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/textwriters.h"
#include "io/vcardproperties.h"
#include "io/vcardpropertyname.h"
#include "io/writtencharacters.h"

#include <QtCore/QSet>
#include <QtCore/QTextStream>
#include <QtCore/QVector>

namespace {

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
    // EMAIL;PID=1.1 gives the base EMAIL;PID=1 and the first element EMAIL;PID=1.0; with neither
    // among the columns it is lone. A column that itself ends in ".0" equals first and would find
    // itself in the set, so that case is let through before the lookup.
    return !columns.contains(base) && (first == column || !columns.contains(first));
}

// The first of the columns a writer takes for repeats that may not be.
struct LoneNumberedValues
{
    // All are counted, but only the first name and its written form are kept, as the example in
    // the warning.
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

    void addWarning(QStringList &warnings) const
    {
        // Both names go into one arg() call, so that a "%3" within a column name is not taken for
        // a place marker.
        if (count > 0)
            warnings.append(QStringLiteral("%1 column name(s) end in '.' and a number after a parameter value, "
                                           "which names a repeated property's column, though no column of the "
                                           "name without the number stands beside them: the first '%2' is "
                                           "written as '%3'. A parameter value that itself ends so is kept in "
                                           "double quotes in the column name (EMAIL;PID=\"1.1\").")
                                .arg(count)
                                .arg(column, written));
    }
};

// Whether the text written so far ends in a backslash of its own, which
// would escape what follows.
bool endsInLoneBackslash(const QString &out)
{
    // Backslashes pair up from the left, so only an odd run at the end leaves one open: two are a
    // finished escape, three are one escape and a lone backslash.
    int backslashes = 0;
    while (backslashes < out.size() && out.at(out.size() - 1 - backslashes) == QLatin1Char('\\'))
        ++backslashes;
    return backslashes % 2 == 1;
}

// The values vCardValueAsWritten wrote a backslash of twice, counted for
// their warning with the first cell.
class DoubledBackslashes
{
public:
    void add(int row, int column)
    {
        // Cells arrive row by row and by rising column, so the first call holds the first cell of
        // the file.
        if (m_count++ == 0) {
            m_row = row;
            m_column = column;
        }
    }
    void addWarning(QStringList &warnings, const QStringList &columnNames) const
    {
        if (m_count > 0)
            warnings.append(QStringLiteral("%1 value(s) of columns written as they are hold a backslash before "
                                           "'n' or 'N', which readers take for a line break: the backslash is "
                                           "written as '\\\\', vCard's escape of a backslash; the first in %2.")
                                .arg(m_count)
                                .arg(cellPlace(m_row, columnNames.value(m_column))));
    }

private:
    int m_count = 0;
    int m_row = 0;
    int m_column = 0;
};

} // namespace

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
            // CR LF is one break: its LF is skipped here, so that it gives one "\n" and not two. A
            // CR alone gives the same.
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

// Sets backslashDoubled but does not clear it, so the caller has to start it as false.
QString vCardValueAsWritten(const QString &text, bool *backslashDoubled)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size() + 4);
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == QLatin1Char('n') || c == QLatin1Char('N')) {
            // "\n" would read as a line break.
            if (endsInLoneBackslash(out)) {
                // The cell C:\new has one backslash before the "n" and becomes C:\\new; with two
                // there already, the run is even and nothing is added.
                out += QLatin1Char('\\');
                if (backslashDoubled)
                    *backslashDoubled = true;
            }
            out += c;
            continue;
        }
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < trimmed.size() && trimmed.at(i + 1) == QLatin1Char('\n'))
            ++i;
        // A backslash left alone before the break would escape its "n".
        if (endsInLoneBackslash(out))
            out += QLatin1Char('\\');
        // A cell of "a", a backslash, a line feed and "b" comes out as a\\\nb: the doubled
        // backslash first, then the break.
        out += QLatin1String("\\n");
    }
    return out;
}

void writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                LineEnding lineEnding, ProgressReporter *progress, QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    // Made after prepareTextStream, which is given the encoding, since it judges characters by the
    // stream's codec. With References::None, what the codec cannot hold becomes "?".
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::None,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    QStringList names = outputColumnNames(dataset);
    // Taken before the loop, which overwrites names with the written forms: the lone-number check
    // has to compare the dataset's own names.
    const QSet<QString> nameSet(names.cbegin(), names.cend());
    QVector<bool> asWritten(names.size());
    QStringList nameWarnings;
    QVector<int> written;
    QString scratch;
    LoneNumberedValues lone;
    for (int c = 0; c < names.size(); ++c) {
        const QString property = vCardColumnProperty(names.at(c));
        if (isLoneNumberedValue(names.at(c), nameSet))
            lone.add(names.at(c), property);
        // Row -1 stands for the column names in the warnings (see cellPlace). The result may refer
        // to scratch, so it is used up before the next guarded call.
        const QString &held = characters.guarded(property, scratch, -1, c);
        const QString name = vCardPropertyName(held);
        if (name.compare(QLatin1String("VERSION"), Qt::CaseInsensitive) == 0) {
            // The card's own version line stands for it; a second one would
            // contradict it.
            nameWarnings.append(QStringLiteral("Column '%1' is not written: every card has its own version "
                                               "line, 'VERSION:3.0'.")
                                    .arg(names.at(c)));
        } else {
            if (name != held)
                nameWarnings.append(QStringLiteral("Column name '%1' is written as '%2': %3.")
                                        .arg(names.at(c), name, vCardNameChangeReasons(held)));
            // Holds dataset column numbers, so that names, asWritten and the row's cells share one
            // index even when a column is left out.
            written.append(c);
        }
        names[c] = name;
        asWritten[c] = keepsVCardValueAsWritten(name);
    }
    lone.addWarning(nameWarnings);
    DoubledBackslashes doubledBackslashes;

    QString out;
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        const QStringList &row = dataset.constRow(r);
        // Keeps the string's memory from card to card.
        out.truncate(0);
        out += QLatin1String("BEGIN:VCARD") + eol + QLatin1String("VERSION:3.0") + eol;
        for (const int c : qAsConst(written)) {
            // A row shorter than the columns gives an empty value, and its property is still
            // written. Trimming comes before the check for carriage returns, so that one at the
            // cell's ends, which is not written, is not told.
            const QString value = row.value(c).trimmed();
            // Readers take the written line break for a line feed.
            if (value.contains(QLatin1Char('\r')))
                characters.note(WrittenCharacters::CarriageReturn, r, c);
            const QString &held = characters.guarded(value, scratch, r, c);
            bool doubled = false;
            out += names.at(c) + QLatin1Char(':')
                   + (asWritten.at(c) ? vCardValueAsWritten(held, &doubled) : vCardValue(held)) + eol;
            if (doubled)
                doubledBackslashes.add(r, c);
        }
        out += QLatin1String("END:VCARD") + eol;
        stream << out;
    }
    // Pushes out what the stream still buffers, so that the text has left it when the function
    // returns.
    stream.flush();
    if (warnings) {
        *warnings += nameWarnings;
        *warnings += characters.warnings();
        // The column names are asked for again, because names now holds the written forms and the
        // warning has to name the dataset's columns.
        doubledBackslashes.addWarning(*warnings, outputColumnNames(dataset));
    }
}
