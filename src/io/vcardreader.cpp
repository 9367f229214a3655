#include "io/vcardreader.h"

#include "core/textutilities.h"
#include "io/flattable.h"
#include "io/textreadoptions.h"

#include <QtCore/QRegularExpression>

namespace {

constexpr qint64 LineProgressStep = 100;

// A line break followed by a space or a tab continues the line before it.
QString unfolded(const QString &text)
{
    static const QRegularExpression folding(QStringLiteral("\\r?\\n[ \\t]"));
    QString result = text;
    result.remove(folding);
    return result;
}

} // namespace

TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress)
{
    TextReadResult result;
    if (text.isEmpty()) {
        result.warnings.append(QStringLiteral("The vCard text is empty."));
        result.state = ItemStatus::Error;
        return result;
    }
    const QString begin = QStringLiteral("BEGIN:VCARD");
    const QString end = QStringLiteral("END:VCARD");
    const QString version = QStringLiteral("VERSION");

    const QStringList lines = splitLines(unfolded(text), true);
    FlatTable table;
    FlatRows rows;
    QStringList current;
    bool inCard = false;
    int begins = 0;
    int ends = 0;
    for (int k = 0; k < lines.size(); ++k) {
        reportReadProgress(progress, k, lines.size(), LineProgressStep);
        const QString &line = lines.at(k);
        const QString trimmed = line.trimmed();
        if (trimmed == begin) {
            inCard = true;
            ++begins;
        } else if (trimmed == end) {
            rows.append(current);
            current.clear();
            inCard = false;
            ++ends;
        } else if (inCard) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString name = line.left(colon).trimmed();
            if (name == version)
                continue;
            QString value = line.mid(colon + 1);
            if (options.trimWhitespace)
                value = value.trimmed();
            if (options.simplifyWhitespace)
                flattenWhitespace(value);
            table.storeValue(current, table.columnPosition(name), value);
        }
    }
    if (begins != ends)
        result.warnings.append(QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'")
                                   .arg(begins)
                                   .arg(ends));
    table.appendRows(rows);
    table.fillDataset(result.dataset, options.ignoreEmptyRows);
    return result;
}
