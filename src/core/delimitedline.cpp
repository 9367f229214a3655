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

const QString &delimitedValueText(const QString &value, QChar delimiter, int quoting, bool *quoted,
                                  QString *scratch, int *changedValues)
{
    const QChar quote = QLatin1Char('"');
    if (quoting == QuoteNever) {
        *quoted = false;
        const QChar replacement = delimitedReplacementChar(delimiter);
        bool replaced = false;
        for (const QChar c : value) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == delimiter) {
                replaced = true;
                break;
            }
        }
        if (!replaced)
            return value;
        *scratch = value;
        scratch->replace(QLatin1Char('\r'), replacement);
        scratch->replace(QLatin1Char('\n'), replacement);
        scratch->replace(delimiter, replacement);
        if (changedValues)
            ++*changedValues;
        return *scratch;
    }
    // One pass over the characters tells both whether the value needs quotes
    // and whether it holds any.
    bool hasQuote = false;
    *quoted = quoting == QuoteAlways;
    // Letters and digits lie above all four characters as a rule: one test passes them.
    const ushort highest = qMax(delimiter.unicode(), quote.unicode());
    for (const QChar c : value) {
        if (c.unicode() > highest)
            continue;
        if (c == quote) {
            hasQuote = true;
            *quoted = true;
            break;
        }
        if (c == delimiter || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            *quoted = true;
    }
    if (!hasQuote)
        return value;
    *scratch = value;
    scratch->replace(quote, QLatin1String("\"\""));
    return *scratch;
}

QString joinDelimitedLine(const QStringList &values, QChar delimiter, int quoting, int *changedValues)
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
