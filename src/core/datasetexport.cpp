// The copy and clipboard forms of a whole dataset.
#include "core/dataset.h"

#include "core/clipboarddata.h"
#include "core/delimitedline.h"
#include "core/enums.h"
#include "core/textutilities.h"

#include <QMimeData>

namespace {

// Values for joinDelimitedLine's quoting argument: 2 is its never mode, and a value other than 1
// and 2 quotes just where the text needs it.
constexpr int QuoteAsNeeded = 0;
constexpr int QuoteNever = 2;

const QLatin1String lineBreak("\r\n");

bool needsEscaping(const QString &value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
        case '"':
        case '\'':
        case '<':
        case '>':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Appended in place: a table of a million rows must not build a string per cell.
void appendHtmlRow(QString &html, QLatin1String cellOpen, QLatin1String cellClose, const QStringList &values)
{
    html += QLatin1String("<tr>");
    for (const QString &value : values) {
        // An empty value still gets its pair of tags, so that the cells after it keep their
        // column.
        html += cellOpen;
        if (needsEscaping(value))
            html += escapeXml(value);
        else
            html += value;
        html += cellClose;
    }
    html += QLatin1String("</tr>");
}

} // namespace

QString Dataset::toDelimited(int copyFormat) const
{
    // Lines are separated, never terminated: a paste must not gain an empty last row.
    QString text;
    bool first = true;
    // The flag is kept apart from text because the first line may itself be empty: lines "" and
    // "a" must give "\r\na", which a test on text.isEmpty() would cut to "a".
    auto addLine = [&text, &first](const QString &line) {
        if (!first)
            text += lineBreak;
        text += line;
        first = false;
    };

    // Cells are run together with nothing between them, so "a" and "b" give "ab".
    if (copyFormat == int(ClipboardFormat::PlainText)) {
        if (m_hasHeader)
            addLine(columnNames().join(QString()));
        for (int r = 0, rowTotal = rowCount(); r < rowTotal; ++r)
            addLine(constRow(r).join(QString()));
        return text;
    }
    const bool tabs = copyFormat == int(ClipboardFormat::TabSeparated);
    const QString delimiter = tabs ? QStringLiteral("\t") : QStringLiteral(",");
    // Tab-separated text has no quotes, so joinDelimitedLine turns tabs and line breaks inside a
    // value into spaces. With commas the value stays whole and is quoted: a,b becomes "a,b".
    const int quoting = tabs ? QuoteNever : QuoteAsNeeded;
    if (m_hasHeader)
        addLine(joinDelimitedLine(m_header, delimiter, quoting));
    for (int r = 0, rowTotal = rowCount(); r < rowTotal; ++r)
        addLine(joinDelimitedLine(constRow(r), delimiter, quoting));
    return text;
}

QString Dataset::toHtmlTable() const
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table><tbody>");
    if (m_hasHeader)
        appendHtmlRow(html, QLatin1String("<th>"), QLatin1String("</th>"), m_header);
    for (int r = 0, rowTotal = rowCount(); r < rowTotal; ++r)
        appendHtmlRow(html, QLatin1String("<td>"), QLatin1String("</td>"), constRow(r));
    html += QLatin1String("</tbody></table></body></html>");
    return html;
}

// Offers one dataset as text, HTML and CSV at once. The object is created without a parent, and
// the caller takes it over.
QMimeData *Dataset::toMimeData(int copyFormat) const
{
    auto *data = new QMimeData;
    const QString text = toDelimited(copyFormat);
    data->setText(text);
    data->setHtml(toHtmlTable());
    // Must match toDelimited, where a format that is neither tabs nor plain text gives commas:
    // text is then already the CSV form and the rows need no second pass.
    const bool commaSeparated = copyFormat != int(ClipboardFormat::TabSeparated)
                                && copyFormat != int(ClipboardFormat::PlainText);
    data->setData(csvMimeType(), (commaSeparated ? text : toDelimited(int(ClipboardFormat::CommaSeparated))).toUtf8());
    return data;
}
