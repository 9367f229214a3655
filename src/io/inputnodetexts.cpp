// The texts an input item gives of itself: its name, description, options
// and properties for summaries and tool tips.
#include "io/inputnode.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "graph/nodetexts.h"
#include "io/fileformat.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Builds the texts that describe an input item, from a one-line name to lists of labelled rows.
// Nothing here changes the item; the texts follow its current medium, type, state and options each
// time they are asked for. The option rows can stand alone or be appended to the property rows,
// and both lists form their own rows through the same two helpers, which keeps the look uniform.
QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

SummaryRow row(const QString &label, const QString &text)
{
    return toHtmlText(label, text, false, true);
}

} // namespace

// The tests go from the most special case to the plainest: an example has a fixed name whatever
// its path, and an item that is not a file never gets as far as its path. For /data/sales.xlsx and
// the sheet Q1 the result is "sales.xlsx[Q1]".
QString InputNode::displayName() const
{
    if (isExample())
        return QStringLiteral("Input.csv");
    if (!isFile())
        return QStringLiteral("Clipboard");
    if (path().isEmpty())
        return QStringLiteral("<unset>");
    // A path written on Windows names its file after the last backslash.
    const QString fileName = QFileInfo(normalizedPath(path())).fileName();
    if (sheetName().isEmpty())
        return fileName;
    // Both values go in with one arg() call, so a "%2" inside a file name is not taken for the
    // sheet's place.
    return QStringLiteral("%1[%2]").arg(fileName, sheetName());
}

QString InputNode::description() const
{
    return QStringLiteral("Input from %1.").arg(sourceText(medium(), false));
}

QString InputNode::helpTopic() const
{
    return QStringLiteral("Input_data");
}

// Only the Error state is told apart; in every other state, even before a first read, the text is
// "Read".
QString InputNode::resultText() const
{
    return state() == int(ItemStatus::Error) ? QStringLiteral("Error reading") : QStringLiteral("Read");
}

// Rows appear in the order they are appended. Those that make sense for some formats only are
// guarded by the type; whitespace, empty rows and columns, meta information and schema are listed
// for every type.
SummaryRows InputNode::optionRows() const
{
    const int type = fileType();
    const bool delimited = type == int(FileFormat::DelimitedText);
    const bool excel = isExcel();
    SummaryRows rows;
    if (delimited) {
        rows.append(row(QStringLiteral("Delimiter"), delimiterText(delimiterType())));
        rows.append(row(QStringLiteral("Ignore repeated delim"), yesNo(m_ignoreRepeatedDelimiters)));
        rows.append(row(QStringLiteral("Quoting"), quotingText(m_quoting)));
    }
    if (isFixedWidth())
        rows.append(row(QStringLiteral("Columns"), fixedWidthModeText(m_fixedWidthMode)));
    if (supportsEncoding())
        rows.append(row(QStringLiteral("Encoding"), encoding()));
    if (isJsonOrXml())
        rows.append(row(QStringLiteral("Format"), reshapeDirectionText(m_jsonArraysAsRows)));
    if (supportsIgnoredRows())
        rows.append(row(QStringLiteral("Ignore"), QStringLiteral("First %1 row(s)").arg(m_ignoredRows)));
    if (isTabularFileType())
        rows.append(row(QStringLiteral("Has header"), yesNo(hasHeader())));
    rows.append(row(QStringLiteral("Trim whitespace"), yesNo(m_trimWhitespace)));
    rows.append(row(QStringLiteral("Simplify whitespace"), yesNo(m_simplifyWhitespace)));
    rows.append(row(QStringLiteral("Ignore empty rows"), yesNo(m_ignoreEmptyRows)));
    rows.append(row(QStringLiteral("Ignore empty columns"), yesNo(m_ignoreEmptyColumns)));
    if (excel) {
        rows.append(row(QStringLiteral("Ignore hidden Excel rows"), yesNo(m_ignoreHiddenExcelRows)));
        rows.append(row(QStringLiteral("Ignore hidden Excel columns"), yesNo(m_ignoreHiddenExcelColumns)));
    }
    rows.append(row(QStringLiteral("Meta information"), metaInfoPositionText(m_metaInfoPosition)));
    rows.append(row(QStringLiteral("Uses schema"), yesNo(m_schema.inUse)));
    if (!alias().isEmpty())
        rows.append(row(QStringLiteral("Alias"), alias()));
    return rows;
}

// The two flags are independent: forToolTip picks the short or the full set of properties, and
// longer adds the options to either.
SummaryRows InputNode::propertyRows(bool forToolTip, bool longer) const
{
    const QString typeName = fileFormatName(fileType());
    const QString location = QDir::toNativeSeparators(path());
    SummaryRows rows;
    if (forToolTip) {
        rows.append(row(QStringLiteral("Type"), typeName));
        if (isFile())
            rows.append(row(QStringLiteral("File"), location));
    } else {
        rows.append(row(QStringLiteral("Connections out"), formatInt(connections(Outgoing).size(), true)));
        rows.append(row(QStringLiteral("Source"), sourceText(medium(), true)));
        rows.append(row(QStringLiteral("Type"), typeName));
        // Pasted text has no file to describe, so its length stands in. QString counts UTF-16
        // units, so an emoji counts as two characters or more.
        if (isFile())
            rows += fileRows(location, true, false);
        else
            rows.append(row(QStringLiteral("Size"),
                            QStringLiteral("%1 characters").arg(formatInt(m_text.size(), true))));
    }
    if (longer)
        rows += optionRows();
    return rows;
}
