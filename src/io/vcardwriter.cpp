#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/textwriters.h"

#include <QtCore/QTextStream>
#include <QtCore/QVector>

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

void writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                LineEnding lineEnding, ProgressReporter *progress)
{
    prepareTextStream(stream, bom, encoding);
    const QString eol = lineEndingChars(lineEnding);
    const QStringList names = outputColumnNames(dataset);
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
        for (const int c : qAsConst(written))
            out += names.at(c) + QLatin1Char(':') + vCardValue(row.value(c)) + eol;
        out += QLatin1String("END:VCARD") + eol;
        stream << out;
    }
    stream.flush();
}
