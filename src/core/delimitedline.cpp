#include "core/delimitedline.h"

namespace {

constexpr int QuoteAlways = 1;
constexpr int QuoteNever = 2;

void appendQuoted(QString &line, const QString &value, QChar delimiter, bool always)
{
    const QChar quote = QLatin1Char('"');
    // One pass over the characters tells both whether the value needs quotes
    // and whether it holds any.
    bool hasQuote = false;
    bool quoted = always;
    // Letters and digits lie above all four characters as a rule: one test passes them.
    const ushort highest = qMax(delimiter.unicode(), quote.unicode());
    for (const QChar c : value) {
        if (c.unicode() > highest)
            continue;
        if (c == quote) {
            hasQuote = true;
            quoted = true;
            break;
        }
        if (c == delimiter || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            quoted = true;
    }
    if (quoted)
        line += quote;
    if (hasQuote) {
        QString doubled = value;
        doubled.replace(quote, QLatin1String("\"\""));
        line += doubled;
    } else {
        line += value;
    }
    if (quoted)
        line += quote;
}

void appendReplaced(QString &line, const QString &value, QChar delimiter, int *changedValues)
{
    const QChar replacement = delimitedReplacementChar(delimiter);
    QString text = value;
    text.replace(QLatin1Char('\r'), replacement);
    text.replace(QLatin1Char('\n'), replacement);
    text.replace(delimiter, replacement);
    if (changedValues && text != value)
        ++*changedValues;
    line += text;
}

} // namespace

QString joinDelimitedLine(const QStringList &values, QChar delimiter, int quoting, int *changedValues)
{
    // Room for every value, its delimiter and a pair of quotes, so that the
    // line grows once.
    int length = 0;
    for (const QString &value : values)
        length += value.size() + 3;
    QString line;
    line.reserve(length);
    for (int i = 0, size = values.size(); i < size; ++i) {
        if (i > 0)
            line += delimiter;
        if (quoting == QuoteNever)
            appendReplaced(line, values.at(i), delimiter, changedValues);
        else
            appendQuoted(line, values.at(i), delimiter, quoting == QuoteAlways);
    }
    return line;
}

QChar delimitedReplacementChar(QChar delimiter)
{
    return delimiter == QLatin1Char(' ') ? QLatin1Char('_') : QLatin1Char(' ');
}
