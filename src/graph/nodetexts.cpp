// The texts an item gives of itself: log line, sizes, tool tip and summary.
#include "graph/nodetexts.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/systeminfo.h"
#include "core/textutilities.h"
#include "core/codepoints.h"
#include "core/unicodecharacters.h"
#include "graph/node.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace {

const QChar ellipsis(0x2026);

QString countText(qint64 value)
{
    return QLocale::system().toString(value);
}

// Only exactly 1 takes the singular, so 0 gives "0 rows".
QString plural(qint64 count, const QString &singular, const QString &pluralText)
{
    return count == 1 ? singular : pluralText;
}

// A line break after every `width` characters since the last one.
QString breakLines(const QString &text, int width)
{
    // A width of 0 or less means no wrapping; this also keeps the division below from dividing by
    // zero.
    if (width <= 0)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / width);
    int sinceBreak = 0;
    // Counted in units, but a character outside the BMP is never split.
    forEachCodePoint(text, [&](uint c, int index, int units) {
        // The break goes in front of the next character, not behind the last one, so a text that
        // fills its line exactly gets none at the end: "abcdefgh" with width 4 becomes "abcd",
        // break, "efgh".
        if (sinceBreak >= width) {
            result.append(QLatin1Char('\n'));
            sinceBreak = 0;
        }
        result.append(text.constData() + index, units);
        sinceBreak = c == '\n' ? 0 : sinceBreak + units;
    });
    return result;
}

QString limitedCell(const QString &text, int wrapAt, int cellLimit)
{
    return clipText(breakLines(text, wrapAt), cellLimit, true);
}

// Also trims the text. The first character may take two UTF-16 units, so it is replaced as a whole
// code point.
QString firstLetterUpper(const QString &text)
{
    QString result = text.trimmed();
    if (result.isEmpty())
        return result;
    const uint first = codePointAt(result, 0);
    if (isLetterCharacter(first))
        result.replace(0, codePointUnitsAt(result, 0), codePointText(upperCaseOf(first)));
    return result;
}

} // namespace

// The label is passed on as it is; only the text is escaped. With escape off, the text must
// already be valid HTML.
QPair<QString, QString> toHtmlText(const QString &label, const QString &text, bool red, bool escape)
{
    QString value = text;
    // Escaping comes first, otherwise the inserted line break tags would be escaped too.
    if (escape)
        value = text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (red)
        value = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(value);
    return qMakePair(label, value);
}

// Gives a short count with the suffix k, m or g for the first, second and third power of base.
// With base 1000, 999 stays "999", 1500 becomes "1.5k" and 2000 becomes "2k". Values below base,
// negative ones included, are written out in full.
QString abbreviateCount(qint64 value, int base)
{
    const QLocale locale = QLocale::system();
    const double b = base;
    QString text;
    QString suffix;
    if (double(value) >= b * b * b) {
        text = locale.toString(double(value) / (b * b * b), 'f', 1);
        suffix = QStringLiteral("g");
    } else if (value < base) {
        text = locale.toString(value);
    } else if (double(value) < b * b) {
        text = locale.toString(double(value) / b, 'f', 1);
        suffix = QStringLiteral("k");
    } else {
        text = locale.toString(double(value) / (b * b), 'f', 1);
        suffix = QStringLiteral("m");
    }
    const QString point = locale.decimalPoint();
    const int pointAt = text.indexOf(point);
    // From five characters on the decimal is cut off, not rounded: 123456 gives "123.5" and then
    // "123k", while 12345 keeps its decimal as "12.3k".
    if (pointAt >= 0 && text.size() >= 5)
        text.truncate(pointAt);
    else if (pointAt >= 0 && text.endsWith(point + QLatin1Char('0')))
        text.truncate(pointAt);
    return text + suffix;
}

QString fileCreatedComment()
{
    return QStringLiteral("File created by %1 %2 at %3 %4.")
        .arg(QStringLiteral("Dartfold"),
             QStringLiteral("v%1.%2.%3").arg(versionMajor()).arg(versionMinor()).arg(versionPatch()),
             QDate::currentDate().toString(Qt::ISODate),
             QTime::currentTime().toString(Qt::TextDate));
}

// The ampersand marks the shortcut letter in Qt menus and buttons. An unknown type gives an empty
// name.
QString nodeTypeName(int type, bool withAmpersand)
{
    QString name;
    switch (type) {
    case Node::InputType:
        name = QStringLiteral("Input");
        break;
    case Node::TransformType:
        name = QStringLiteral("Transform");
        break;
    case Node::OutputType:
        name = QStringLiteral("Output");
        break;
    case Node::NoteType:
        name = QStringLiteral("Note");
        break;
    default:
        break;
    }
    return withAmpersand ? QLatin1Char('&') + name : name;
}

QString Node::typeLabel() const
{
    return nodeTypeName(type(), false);
}

// An example item has no data of its own to count, so it shows fixed numbers, which give "100 cols
// x 100k rows". Singular or plural follows the full count, not the shortened text.
QString Node::shortSizeText() const
{
    const qint64 columns = isExample() ? 100 : columnCount();
    const qint64 rows = isExample() ? 100000 : rowCount();
    return QStringLiteral("%1 %2 x %3 %4")
        .arg(abbreviateCount(columns, 1000), plural(columns, QStringLiteral("col"), QStringLiteral("cols")),
             abbreviateCount(rows, 1000), plural(rows, QStringLiteral("row"), QStringLiteral("rows")));
}

// Unlike shortSizeText(), this puts rows first and writes the counts in full.
QString Node::resultSizeText() const
{
    const qint64 rows = rowCount();
    const qint64 columns = columnCount();
    return QStringLiteral("%1 %2 x %3 %4")
        .arg(countText(rows), plural(rows, QStringLiteral("row"), QStringLiteral("rows")), countText(columns),
             plural(columns, QStringLiteral("col"), QStringLiteral("cols")));
}

QString Node::warningsText(bool skipEmpty) const
{
    QStringList lines = m_warnings;
    // Drops only lines of length zero; a line of blanks stays.
    if (skipEmpty)
        lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString Node::informationText(bool skipEmpty) const
{
    QStringList lines = m_information;
    if (skipEmpty)
        lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString Node::resultSummary() const
{
    if (type() == NoteType)
        return QString();
    // Tested before the check for columns, so a failed item gives its result text and not "No
    // data".
    if (m_storedState == int(ItemStatus::Error))
        return resultText();
    if (m_dataset.hasNoColumns())
        return QStringLiteral("No data");
    return resultText();
}

QString Node::logLine() const
{
    // All values go into one arg() call. Chained calls would replace again any place marker, such
    // as %1, that a name happens to contain.
    QString line = QStringLiteral("  Processed %1 '%2' Id=%3 (%4) in %5 [%6], %7")
                       .arg(typeLabel(), logName(), QString::number(m_id), shortSizeText(),
                            durationSecondsText(m_processingTime), resultSummary(),
                            itemStatusText(state()));
    if (hasWarnings())
        line += QStringLiteral(" - has warnings");
    return line;
}

QString Node::toolTipHtml(bool longer) const
{
    if (isExample())
        return QString();
    return summaryTableHtml(true, longer, 128, 512, 2048);
}

// The rows that open both the tool tip and the full summary. The type appears only in the summary,
// and sizes only once the item is finished.
SummaryRows Node::generalRows(bool forToolTip) const
{
    // An id is no quantity, so the separator is removed: 1,234 is shown as 1234.
    const QString idText = QLocale::system().toString(m_id).remove(QLocale::system().groupSeparator());
    const QString status = itemStatusText(state());
    SummaryRows rows;
    if (!forToolTip)
        rows.append(toHtmlText(QStringLiteral("Type"), typeLabel(), false, true));
    rows.append(toHtmlText(QStringLiteral("Name"), displayName(), false, true));
    rows.append(toHtmlText(QStringLiteral("Id"), idText, false, true));
    rows.append(toHtmlText(QStringLiteral("Status"), status, false, true));
    if (!isFinished())
        return rows;
    if (forToolTip) {
        rows.append(toHtmlText(QStringLiteral("Size"), shortSizeText(), false, true));
    } else {
        const qint64 columns = columnCount();
        const qint64 datasetRows = rowCount();
        rows.append(toHtmlText(QStringLiteral("Dataset columns"), countText(columns), false, true));
        rows.append(toHtmlText(QStringLiteral("Dataset rows"), countText(datasetRows), false, true));
        rows.append(toHtmlText(QStringLiteral("Dataset values"), countText(columns * datasetRows), false, true));
    }
    return rows;
}

// The tool tip gets the comment, warnings and information, each clipped to 64 or 128; the summary
// gets the time of the last run instead. The processing time closes both, but only for an item
// stored as up to date.
SummaryRows Node::noteRows(bool forToolTip, bool longer) const
{
    const int limit = longer ? 128 : 64;
    SummaryRows rows;
    if (forToolTip) {
        if (!m_comment.isEmpty())
            rows.append(toHtmlText(QStringLiteral("Comment"), clipText(m_comment, limit, true).trimmed(), false, true));
        if (isFinished()) {
            if (hasWarnings())
                rows.append(toHtmlText(QStringLiteral("Warnings"),
                                       clipText(warningsText(true), limit, true).trimmed(), true, true));
            if (hasInformation())
                rows.append(toHtmlText(QStringLiteral("Info"),
                                       clipText(informationText(true), limit, true).trimmed(), false, true));
        }
    } else if (m_storedState == int(ItemStatus::UpToDate) && m_processedAt.isValid()) {
        rows.append(toHtmlText(QStringLiteral("Last processed"),
                               QLocale::system().toString(m_processedAt, QLocale::LongFormat), false, true));
    }
    if (m_storedState == int(ItemStatus::UpToDate))
        rows.append(toHtmlText(QStringLiteral("Processing time"), durationSecondsText(m_processingTime), false, true));
    return rows;
}

// The two flags choose whether the rows on access are shown; the answers in them come from the
// file itself.
SummaryRows Node::fileRows(const QString &path, bool readable, bool writable) const
{
    SummaryRows rows;
    rows.append(toHtmlText(QStringLiteral("File location"), path, false, true));
    QFileInfo info(path);
    // Without caching, each question below is put to the file system again, so the rows show its
    // present state.
    info.setCaching(false);
    QString size = QStringLiteral("File not found");
    // All three texts start as the message for a missing file and are replaced only if the file
    // exists.
    QString created = size;
    QString modified = size;
    if (info.exists()) {
        const QString yes = QStringLiteral("Yes");
        const QString no = QStringLiteral("No");
        if (readable)
            rows.append(toHtmlText(QStringLiteral("File readable"), info.isReadable() ? yes : no, false, true));
        if (writable)
            rows.append(toHtmlText(QStringLiteral("File writable"), info.isWritable() ? yes : no, false, true));
        // Here the base is 1024, so 1536 bytes are shown as "1.5k bytes".
        size = QStringLiteral("%1 bytes").arg(abbreviateCount(info.size(), 1024));
        // Some file systems record no creation time; the date is then invalid and its text empty.
        created = QLocale::system().toString(info.birthTime(), QLocale::LongFormat);
        modified = QLocale::system().toString(info.lastModified(), QLocale::LongFormat);
    }
    rows.append(toHtmlText(QStringLiteral("File size"), size, false, true));
    rows.append(toHtmlText(QStringLiteral("File created"), created, false, true));
    rows.append(toHtmlText(QStringLiteral("File modified"), modified, false, true));
    return rows;
}

// Rows come in a fixed order: general, those of the item's own properties, then notes. Each cell
// is wrapped and clipped by itself, while totalLimit bounds the table as a whole; a negative
// totalLimit lifts that bound.
QString Node::summaryTableHtml(bool forToolTip, bool longer, int wrapAt, int cellLimit,
                               int totalLimit) const
{
    const SummaryRows rows = generalRows(forToolTip) + propertyRows(forToolTip, longer)
                             + noteRows(forToolTip, longer);
    QString html;
    int total = 0;
    bool added = false;
    for (const SummaryRow &row : rows) {
        const QString label = limitedCell(firstLetterUpper(row.first), wrapAt, cellLimit);
        const QString first = QStringLiteral("<td>%1: </td>").arg(label);
        const QString second = QStringLiteral("<td>") + limitedCell(row.second, wrapAt, cellLimit)
                               + QStringLiteral("</td>");
        total += first.size() + second.size();
        added = true;
        // The row that would pass the limit is replaced by a row of ellipses and the rest is
        // dropped, so the table still ends with complete rows. The count includes the cell tags
        // but not the row tags.
        if (totalLimit >= 0 && total > totalLimit) {
            html += QStringLiteral("<tr><td>%1</td><td>%1</td></tr>").arg(ellipsis);
            break;
        }
        html += QStringLiteral("<tr>") + first + second + QStringLiteral("</tr>");
    }
    if (!added)
        return QString();
    return QStringLiteral("<table>") + html + QStringLiteral("</table>");
}
