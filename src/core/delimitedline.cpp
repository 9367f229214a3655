#include "core/delimitedline.h"

namespace {

constexpr int QuoteAlways = 1;
constexpr int QuoteNever = 2;

// Appends to a string, as appendDelimitedLine's output.
struct StringOutput
{
    QString &line;
    void append(const QChar *text, qsizetype size) { line.append(text, int(size)); }
};

} // namespace

const QString &delimitedValueText(const QString &value, const QString &delimiter, int quoting, bool *quoted,
                                  QString *scratch, int *changedValues)
{
    const QChar quote = QLatin1Char('"');
    // The first unit: a value holding it may hold the delimiter.
    const QChar lead = delimiter.isEmpty() ? QChar() : delimiter.at(0);
    if (quoting == QuoteNever) {
        *quoted = false;
        const QChar replacement = delimitedReplacementChar(lead);
        const bool holdsDelimiter = !delimiter.isEmpty() && value.contains(delimiter);
        if (!holdsDelimiter && !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
            return value;
        *scratch = value;
        scratch->replace(QLatin1Char('\r'), replacement);
        scratch->replace(QLatin1Char('\n'), replacement);
        if (holdsDelimiter)
            scratch->replace(delimiter, QString(replacement));
        if (changedValues)
            ++*changedValues;
        return *scratch;
    }
    // One pass over the characters tells both whether the value needs quotes
    // and whether it holds any.
    bool hasQuote = false;
    *quoted = quoting == QuoteAlways;
    // Letters and digits lie above all four characters as a rule: one test passes them.
    const ushort highest = qMax(lead.unicode(), quote.unicode());
    for (const QChar c : value) {
        if (c.unicode() > highest)
            continue;
        if (c == quote) {
            hasQuote = true;
            *quoted = true;
            break;
        }
        // A pair's first unit alone may quote a value that needs none: harmless.
        if (c == lead || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            *quoted = true;
    }
    if (!hasQuote)
        return value;
    *scratch = value;
    scratch->replace(quote, QLatin1String("\"\""));
    return *scratch;
}

QString joinDelimitedLine(const QStringList &values, const QString &delimiter, int quoting, int *changedValues)
{
    // Room for every value, its delimiter and a pair of quotes, so that the
    // line grows once.
    int length = 0;
    for (const QString &value : values)
        length += value.size() + 3;
    QString line;
    line.reserve(length);
    StringOutput output{line};
    appendDelimitedLine(output, values, delimiter, quoting, changedValues);
    return line;
}

QChar delimitedReplacementChar(QChar delimiter)
{
    return delimiter == QLatin1Char(' ') ? QLatin1Char('_') : QLatin1Char(' ');
}
