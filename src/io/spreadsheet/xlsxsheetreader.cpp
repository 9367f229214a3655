#include "io/spreadsheet/xlsxsheetreader.h"

#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxsharedstrings.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

QString columnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

// Files store widths with the cell margins (5 pixels of a 7-pixel digit);
// the sheet keeps them in characters as Excel shows them.
double displayWidth(double stored)
{
    const double pixels = std::floor(stored * 7.0 + 0.5);
    const double characters = pixels > 12.0 ? (pixels - 5.0) / 7.0 : pixels / 12.0;
    return std::round(characters * 100.0) / 100.0;
}

bool isTrue(const QStringRef &value)
{
    return value == QLatin1String("1") || value == QLatin1String("true");
}

double isoDateSerial(const QString &text, const SpreadsheetBook &book)
{
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dateTime.isValid()) {
        const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            return 0.0;
        return book.packDate(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec());
    }
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return book.packDate(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                         time.second(), time.msec());
}

} // namespace

XlsxSheetReader::XlsxSheetReader(const XlsxSharedStrings &strings,
                                 const QHash<QString, XlsxArchive::Relationship> &relationships,
                                 SpreadsheetSheet &sheet)
    : m_strings(strings),
      m_relationships(relationships),
      m_sheet(sheet),
      m_formatCount(sheet.book()->formatCount())
{
}

bool XlsxSheetReader::parseCellReference(const QStringRef &text, int *row, int *column)
{
    int i = 0;
    const int n = text.size();
    if (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    int c = 0;
    int letters = 0;
    for (; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (u >= 'A' && u <= 'Z')
            c = c * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            c = c * 26 + (u - 'a' + 1);
        else
            break;
        if (++letters > 3)
            return false;
    }
    if (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    int r = 0;
    int digits = 0;
    for (; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (u < '0' || u > '9' || ++digits > 7)
            return false;
        r = r * 10 + (u - '0');
    }
    if (letters == 0 || digits == 0 || r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

QString XlsxSheetReader::shiftFormula(const QString &formula, int dRow, int dColumn)
{
    QString result;
    const int n = formula.size();
    int i = 0;
    while (i < n) {
        const QChar c = formula.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Strings and quoted sheet names are copied as they stand.
            int end = i + 1;
            while (end < n) {
                if (formula.at(end) == c) {
                    if (end + 1 < n && formula.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            result += formula.midRef(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (!(c.isLetter() || c == QLatin1Char('$')) || (i > 0 && isNameCharacter(formula.at(i - 1)))) {
            result += c;
            ++i;
            continue;
        }
        // A run that may be a reference: [$]letters[$]digits.
        int end = i;
        while (end < n && (isNameCharacter(formula.at(end)) || formula.at(end) == QLatin1Char('$')))
            ++end;
        const QStringRef token = formula.midRef(i, end - i);
        int row = 0;
        int column = 0;
        const bool followedByCall = end < n && formula.at(end) == QLatin1Char('(');
        if (followedByCall || !parseCellReference(token, &row, &column)) {
            result += token;
            i = end;
            continue;
        }
        const bool columnFixed = token.startsWith(QLatin1Char('$'));
        const bool rowFixed = token.indexOf(QLatin1Char('$'), 1) > 0;
        if (!columnFixed)
            column += dColumn;
        if (!rowFixed)
            row += dRow;
        if (row < 0 || column < 0) {
            result += QLatin1String("#REF!");
        } else {
            result += (columnFixed ? QStringLiteral("$") : QString()) + columnLetters(column)
                      + (rowFixed ? QStringLiteral("$") : QString()) + QString::number(row + 1);
        }
        i = end;
    }
    return result;
}

bool XlsxSheetReader::parseRange(const QStringRef &text, SpreadsheetRange *range) const
{
    const int colon = text.indexOf(QLatin1Char(':'));
    int firstRow, firstColumn, lastRow, lastColumn;
    if (colon < 0) {
        if (!parseCellReference(text, &firstRow, &firstColumn))
            return false;
        lastRow = firstRow;
        lastColumn = firstColumn;
    } else if (!parseCellReference(text.left(colon), &firstRow, &firstColumn)
               || !parseCellReference(text.mid(colon + 1), &lastRow, &lastColumn)) {
        return false;
    }
    range->firstRow = qMin(firstRow, lastRow);
    range->lastRow = qMax(firstRow, lastRow);
    range->firstColumn = qMin(firstColumn, lastColumn);
    range->lastColumn = qMax(firstColumn, lastColumn);
    return true;
}

bool XlsxSheetReader::read(QIODevice *device, QString *error)
{
    QXmlStreamReader xml(device);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("sheetFormatPr"))
            readSheetFormat(xml);
        else if (name == QLatin1String("cols"))
            readColumns(xml);
        else if (name == QLatin1String("sheetData"))
            readSheetData(xml);
        else if (name == QLatin1String("mergeCell"))
            readMerge(xml);
        else if (name == QLatin1String("hyperlink"))
            readHyperlink(xml);
    }
    if (xml.hasError()) {
        *error = QStringLiteral("sheet '%1': %2").arg(m_sheet.name(), xml.errorString());
        return false;
    }
    return true;
}

void XlsxSheetReader::readSheetFormat(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    bool ok = false;
    const double height = attributes.value(QLatin1String("defaultRowHeight")).toDouble(&ok);
    if (ok && height > 0.0)
        m_sheet.setDefaultRowHeight(height);
    const double width = attributes.value(QLatin1String("defaultColWidth")).toDouble(&ok);
    if (ok && width > 0.0) {
        m_sheet.setDefaultColumnWidth(displayWidth(width));
    } else {
        // The base counts digits; the default adds a few pixels of margin.
        const double base = attributes.value(QLatin1String("baseColWidth")).toDouble(&ok);
        if (ok && base > 0.0)
            m_sheet.setDefaultColumnWidth(base + 0.43);
    }
}

void XlsxSheetReader::readColumns(QXmlStreamReader &xml)
{
    const int maximum = m_sheet.book()->maximumColumns();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("col")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const int first = attributes.value(QLatin1String("min")).toInt() - 1;
            const int last = qMin(attributes.value(QLatin1String("max")).toInt(), maximum) - 1;
            bool hasWidth = false;
            const double width = attributes.value(QLatin1String("width")).toDouble(&hasWidth);
            bool hasStyle = false;
            const int style = attributes.value(QLatin1String("style")).toInt(&hasStyle);
            const bool hidden = isTrue(attributes.value(QLatin1String("hidden")));
            for (int c = qMax(first, 0); c <= last; ++c) {
                SpreadsheetColumn &column = m_sheet.columnForWriting(c);
                if (hasWidth)
                    column.width = displayWidth(width);
                if (hasStyle && style > 0 && style < m_formatCount)
                    column.format = style;
                column.hidden = hidden;
            }
        }
        xml.skipCurrentElement();
    }
}

void XlsxSheetReader::readSheetData(QXmlStreamReader &xml)
{
    int row = -1;
    const int maximum = m_sheet.book()->maximumRows();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("row")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        bool ok = false;
        const int number = attributes.value(QLatin1String("r")).toInt(&ok);
        row = ok ? number - 1 : row + 1;
        if (row < 0 || row >= maximum) {
            xml.skipCurrentElement();
            continue;
        }
        const bool hidden = isTrue(attributes.value(QLatin1String("hidden")));
        const bool customHeight = isTrue(attributes.value(QLatin1String("customHeight")));
        const bool customFormat = isTrue(attributes.value(QLatin1String("customFormat")));
        if (hidden || customHeight || customFormat) {
            SpreadsheetRow &settings = m_sheet.rowForWriting(row);
            settings.hidden = hidden;
            if (customHeight)
                settings.height = attributes.value(QLatin1String("ht")).toDouble();
            const int style = attributes.value(QLatin1String("s")).toInt();
            if (customFormat && style > 0 && style < m_formatCount)
                settings.format = style;
        }
        readRow(xml, row);
    }
}

void XlsxSheetReader::readRow(QXmlStreamReader &xml, int row)
{
    int column = -1;
    const int maximum = m_sheet.book()->maximumColumns();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("c")) {
            xml.skipCurrentElement();
            continue;
        }
        int cellRow = row;
        int cellColumn = column + 1;
        const QStringRef reference = xml.attributes().value(QLatin1String("r"));
        if (!reference.isEmpty() && !parseCellReference(reference, &cellRow, &cellColumn))
            cellColumn = column + 1;
        // Cells must come left to right; one out of order or off the grid is dropped.
        if (cellColumn <= column || cellColumn >= maximum) {
            xml.skipCurrentElement();
            continue;
        }
        column = cellColumn;
        readCell(xml, row, column);
    }
}

void XlsxSheetReader::readCell(QXmlStreamReader &xml, int row, int column)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringRef type = attributes.value(QLatin1String("t"));
    const int style = attributes.value(QLatin1String("s")).toInt();

    QString value;
    QString formula;
    QString inlineText;
    bool hasValue = false;
    bool hasFormula = false;
    bool hasInline = false;
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("v")) {
            value = xml.readElementText();
            hasValue = true;
        } else if (name == QLatin1String("f")) {
            const QXmlStreamAttributes formulaAttributes = xml.attributes();
            const bool shared = formulaAttributes.value(QLatin1String("t")) == QLatin1String("shared");
            const int index = formulaAttributes.value(QLatin1String("si")).toInt();
            formula = xml.readElementText();
            hasFormula = true;
            if (shared && !formula.isEmpty()) {
                m_sharedFormulas.insert(index, {row, column, formula});
            } else if (shared) {
                const auto master = m_sharedFormulas.constFind(index);
                if (master != m_sharedFormulas.constEnd())
                    formula = shiftFormula(master->text, row - master->row, column - master->column);
            }
        } else if (name == QLatin1String("is")) {
            inlineText = XlsxSharedStrings::readStringItem(xml);
            hasInline = true;
        } else {
            xml.skipCurrentElement();
        }
    }

    SpreadsheetCell cell;
    cell.column = quint16(column);
    cell.format = style > 0 && style < m_formatCount ? quint16(style) : 0;
    cell.formula = hasFormula && !formula.isEmpty();
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < m_strings.size()) {
            cell.kind = quint8(SpreadsheetCellKind::Text);
            cell.text = m_strings.at(index);
        }
    } else if (type == QLatin1String("inlineStr")) {
        cell.kind = quint8(SpreadsheetCellKind::Text);
        cell.text = hasInline ? inlineText : value;
    } else if (type == QLatin1String("str")) {
        if (hasValue) {
            cell.kind = quint8(SpreadsheetCellKind::Text);
            cell.text = XlsxSharedStrings::unescape(value);
        }
    } else if (type == QLatin1String("b")) {
        if (hasValue) {
            cell.kind = quint8(SpreadsheetCellKind::Boolean);
            cell.number = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true") ? 1.0 : 0.0;
        }
    } else if (type == QLatin1String("e")) {
        cell.kind = quint8(SpreadsheetCellKind::Error);
        cell.text = value;
    } else if (type == QLatin1String("d")) {
        if (hasValue) {
            cell.kind = quint8(SpreadsheetCellKind::Number);
            cell.number = isoDateSerial(value.trimmed(), *m_sheet.book());
        }
    } else if (hasValue && !value.isEmpty()) {
        bool ok = false;
        cell.number = value.toDouble(&ok);
        if (ok)
            cell.kind = quint8(cell.formula ? SpreadsheetCellKind::FormulaNumber : SpreadsheetCellKind::Number);
    }
    if (cell.formula)
        m_sheet.setFormulaText(row, column, formula);
    m_sheet.appendCell(row, std::move(cell));
}

void XlsxSheetReader::readMerge(QXmlStreamReader &xml)
{
    SpreadsheetRange range;
    if (parseRange(xml.attributes().value(QLatin1String("ref")), &range))
        m_sheet.addMerge(range);
    xml.skipCurrentElement();
}

void XlsxSheetReader::readHyperlink(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    SpreadsheetRange range;
    if (parseRange(attributes.value(QLatin1String("ref")), &range)) {
        QString target;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == QLatin1String("id") && !attribute.prefix().isEmpty())
                target = m_relationships.value(attribute.value().toString()).target;
        }
        const QString location = attributes.value(QLatin1String("location")).toString();
        if (!location.isEmpty())
            target += QLatin1Char('#') + location;
        m_sheet.addHyperlink(target, range);
    }
    xml.skipCurrentElement();
}
