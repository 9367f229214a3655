#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The delimiter is one whole character: a pair of units outside the Basic
// Multilingual Plane.
// Quoting: 0 as needed (and any unknown value), 1 always, 2 never (line
// breaks and delimiters inside values are replaced instead; the counter, when
// given, grows by one per value so changed).

// The text one value is written as, and whether it goes between quotes. The
// text is the value itself or, with quotes doubled or characters replaced,
// the scratch string.
const QString &delimitedValueText(const QString &value, const QString &delimiter, int quoting, bool *quoted,
                                  QString *scratch, int *changedValues = nullptr);

// Appends one row (or the header) as a line of delimited text without line
// terminator to out, which takes text with append(const QChar *, qsizetype).
template <typename Output>
void appendDelimitedLine(Output &out, const QStringList &values, const QString &delimiter, int quoting,
                         int *changedValues = nullptr)
{
    const QChar quote = QLatin1Char('"');
    QString scratch;
    for (int i = 0, size = values.size(); i < size; ++i) {
        if (i > 0)
            out.append(delimiter.constData(), delimiter.size());
        bool quoted = false;
        const QString &text = delimitedValueText(values.at(i), delimiter, quoting, &quoted, &scratch,
                                                 changedValues);
        if (quoted)
            out.append(&quote, 1);
        out.append(text.constData(), text.size());
        if (quoted)
            out.append(&quote, 1);
    }
}

// The line as a string.
QString joinDelimitedLine(const QStringList &values, const QString &delimiter, int quoting,
                          int *changedValues = nullptr);

// The character that replaces forbidden characters when quoting is "never".
QChar delimitedReplacementChar(QChar delimiter);
