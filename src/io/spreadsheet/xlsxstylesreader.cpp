/*
 * Reads fonts, fills, borders, cell formats and number format codes into lists in file order, then
 * copies them into the workbook. The position in a list is the number that cell formats refer to,
 * so an entry is appended for each element even when little of it is understood. Theme colours are
 * read by a separate call and must be handed to read, since colours are resolved while fonts,
 * fills and borders are parsed. The workbook is changed only after the whole part has parsed, when
 * the links between the lists can be followed in any order.
 */
#include "io/spreadsheet/xlsxstylesreader.h"

#include "io/spreadsheet/excelpalette.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/xlsxstylenames.h"

#include <QXmlStreamReader>

namespace {

using namespace XlsxStyleNames;

// The position in the table is the model's number for the name. The match is exact, case included,
// and a missing attribute arrives as an empty name and so gives the fallback.
template <size_t N>
int indexOfName(const char *const (&names)[N], const QStringRef &name, int fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int(i);
    }
    return fallback;
}

// An attribute that switches something on: absent value or "1"/"true".
bool flagValue(const QXmlStreamAttributes &attributes, const char *name = "val")
{
    const QStringRef value = attributes.value(QLatin1String(name));
    return value.isEmpty() || value == QLatin1String("1") || value == QLatin1String("true");
}

// Unlike flagValue, a missing attribute counts as off here.
bool isOn(const QXmlStreamAttributes &attributes, const char *name)
{
    const QStringRef value = attributes.value(QLatin1String(name));
    return value == QLatin1String("1") || value == QLatin1String("true");
}

// A missing attribute fails to convert just like a malformed one, so both give the fallback.
int intValue(const QXmlStreamAttributes &attributes, const char *name, int fallback)
{
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}

// A negative tint scales the lightness towards black, a positive one moves it towards white. With
// lightness 0.4, a tint of -0.25 gives 0.4 * 0.75 = 0.3 and a tint of 0.5 gives 0.4 * 0.5 + 0.5 =
// 0.7. The result is opaque, as the alpha is not passed on.
QColor tinted(const QColor &color, double tint)
{
    if (!color.isValid() || tint == 0.0)
        return color;
    qreal hue, saturation, lightness, alpha;
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    lightness = tint < 0 ? lightness * (1.0 + tint) : lightness * (1.0 - tint) + tint;
    // The clamp keeps a tint outside -1 to 1 from leaving the range fromHslF accepts.
    return QColor::fromHslF(hue, saturation, qBound(0.0, lightness, 1.0));
}

} // namespace

// On a parse error the colours found up to then are still returned, with the reason in error.
QVector<QColor> XlsxStylesReader::readThemeColors(QIODevice *device, QString *error)
{
    // The scheme lists dark 1, light 1, dark 2, light 2; styles number the
    // light ones first.
    QVector<QColor> scheme;
    QXmlStreamReader xml(device);
    bool inScheme = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Colours after the scheme belong to other parts of the theme and would get numbers of
        // their own if reading went on.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("clrScheme"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("clrScheme")) {
            inScheme = true;
        } else if (inScheme && xml.name() == QLatin1String("srgbClr")) {
            scheme.append(QColor(QLatin1Char('#') + xml.attributes().value(QLatin1String("val"))));
        } else if (inScheme && xml.name() == QLatin1String("sysClr")) {
            // A system colour is named by its role, and lastClr holds the RGB value it last had.
            scheme.append(QColor(QLatin1Char('#') + xml.attributes().value(QLatin1String("lastClr"))));
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("theme: %1").arg(xml.errorString());
    // Turns dark 1, light 1, dark 2, light 2 into light 1, dark 1, light 2, dark 2, so that
    // theme="0" finds light 1. A scheme with fewer than four colours is left in file order.
    if (scheme.size() >= 4) {
        std::swap(scheme[0], scheme[1]);
        std::swap(scheme[2], scheme[3]);
    }
    return scheme;
}

// Takes the first of rgb, theme and indexed that is given, then applies the tint. With none of
// them the colour stays invalid, which stands for "not set", and tinted passes it through.
QColor XlsxStylesReader::readColor(const QXmlStreamAttributes &attributes) const
{
    QColor color;
    const QStringRef rgb = attributes.value(QLatin1String("rgb"));
    if (!rgb.isEmpty()) {
        // ARGB; the alpha is not used by spreadsheet programs.
        color = QColor(QLatin1Char('#') + rgb.right(6));
    } else if (attributes.hasAttribute(QLatin1String("theme"))) {
        // A number outside the theme, or the fallback -1, gives an invalid colour and no failure.
        color = m_themeColors.value(intValue(attributes, "theme", -1));
    } else if (attributes.hasAttribute(QLatin1String("indexed"))) {
        color = ExcelPalette::color(intValue(attributes, "indexed", -1));
    }
    bool ok = false;
    const double tint = attributes.value(QLatin1String("tint")).toDouble(&ok);
    return ok ? tinted(color, tint) : color;
}

// Expects the reader on the font's start tag and leaves it on the matching end tag, as the other
// item readers here do. The callers' loops over siblings depend on that.
void XlsxStylesReader::readFont(QXmlStreamReader &xml)
{
    FontData font;
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringRef name = xml.name();
        if (name == QLatin1String("b"))
            font.bold = flagValue(attributes);
        else if (name == QLatin1String("i"))
            font.italic = flagValue(attributes);
        else if (name == QLatin1String("strike"))
            font.strikeOut = flagValue(attributes);
        else if (name == QLatin1String("u"))
            font.underline = attributes.hasAttribute(QLatin1String("val"))
                                 ? indexOfName(UnderlineNames, attributes.value(QLatin1String("val")), 1)
                                 : 1;
        else if (name == QLatin1String("vertAlign"))
            font.script = attributes.value(QLatin1String("val")) == QLatin1String("superscript") ? 1
                          : attributes.value(QLatin1String("val")) == QLatin1String("subscript") ? 2
                                                                                                  : 0;
        else if (name == QLatin1String("sz"))
            font.size = attributes.value(QLatin1String("val")).toDouble();
        else if (name == QLatin1String("color"))
            font.color = readColor(attributes);
        else if (name == QLatin1String("name"))
            font.name = attributes.value(QLatin1String("val")).toString();
        // Moves to the end of this child. Without it the loop would step into the child's own
        // children or stop at its end tag.
        xml.skipCurrentElement();
    }
    m_fonts.append(font);
}

// Only pattern fills are understood. Another kind, such as a gradient, is skipped but still
// appended as an empty fill, so that the fills after it keep their numbers.
void XlsxStylesReader::readFill(QXmlStreamReader &xml)
{
    FillData fill;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("patternFill")) {
            xml.skipCurrentElement();
            continue;
        }
        fill.pattern = indexOfName(PatternNames, xml.attributes().value(QLatin1String("patternType")), 0);
        // This loop runs to the end tag of the pattern fill, so no skip is needed after it.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("fgColor"))
                fill.foreground = readColor(xml.attributes());
            else if (xml.name() == QLatin1String("bgColor"))
                fill.background = readColor(xml.attributes());
            xml.skipCurrentElement();
        }
    }
    m_fills.append(fill);
}

void XlsxStylesReader::readBorder(QXmlStreamReader &xml)
{
    BorderData border;
    const QXmlStreamAttributes attributes = xml.attributes();
    // Bit 1 is the upward diagonal and bit 2 the downward one, so a cross is 3.
    border.diagonal = (isOn(attributes, "diagonalUp") ? 1 : 0) | (isOn(attributes, "diagonalDown") ? 2 : 0);
    while (xml.readNextStartElement()) {
        QStringRef name = xml.name();
        // "start" and "end" are the right-to-left names of left and right.
        const int side = name == QLatin1String("start") ? 0
                         : name == QLatin1String("end") ? 1
                                                        : indexOfName(BorderSides, name, -1);
        // Children that are not one of the five sides give -1 and are skipped; the side number
        // indexes both the styles and the colours.
        if (side >= 0) {
            // The style is an attribute of the side itself, so it is read before the loop below
            // moves the reader on to the colour.
            border.styles[side] = indexOfName(BorderStyleNames, xml.attributes().value(QLatin1String("style")), 0);
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("color"))
                    border.colors[side] = readColor(xml.attributes());
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    m_borders.append(border);
}

void XlsxStylesReader::readCellFormat(QXmlStreamReader &xml)
{
    FormatData format;
    // Copied before the loop, because the reader's attributes change with each element it reaches.
    const QXmlStreamAttributes attributes = xml.attributes();
    format.numberFormat = intValue(attributes, "numFmtId", 0);
    format.font = intValue(attributes, "fontId", 0);
    format.fill = intValue(attributes, "fillId", 0);
    format.border = intValue(attributes, "borderId", 0);
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes inner = xml.attributes();
        if (xml.name() == QLatin1String("alignment")) {
            format.horizontal = indexOfName(HorizontalNames, inner.value(QLatin1String("horizontal")), 0);
            // A missing or unknown vertical alignment is bottom, number 2, as for a format with no
            // alignment element.
            format.vertical = indexOfName(VerticalNames, inner.value(QLatin1String("vertical")), 2);
            format.wrap = isOn(inner, "wrapText");
            format.shrink = isOn(inner, "shrinkToFit");
            format.indent = intValue(inner, "indent", 0);
            format.rotation = intValue(inner, "textRotation", 0);
        } else if (xml.name() == QLatin1String("protection")) {
            // Cells are locked unless the file says otherwise, so only a locked attribute that is
            // present and not on clears it.
            format.locked = !inner.hasAttribute(QLatin1String("locked")) || isOn(inner, "locked");
            format.hidden = isOn(inner, "hidden");
        }
        xml.skipCurrentElement();
    }
    m_formats.append(format);
}

// Returns false with the reason in error, and the workbook untouched, when the XML is malformed.
// The lists are not emptied first, so use a new reader for each workbook.
bool XlsxStylesReader::read(QIODevice *device, const QVector<QColor> &themeColors,
                            SpreadsheetBook &book, QString *error)
{
    // Must come before parsing, as readColor looks theme numbers up here.
    m_themeColors = themeColors;
    QXmlStreamReader xml(device);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        // Matched at whatever depth it is met, so the numFmts element around it needs no branch of
        // its own.
        if (name == QLatin1String("numFmt")) {
            m_numberFormatCodes.insert(intValue(xml.attributes(), "numFmtId", -1),
                                       xml.attributes().value(QLatin1String("formatCode")).toString());
        } else if (name == QLatin1String("fonts")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("font"))
                    readFont(xml);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("fills")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("fill"))
                    readFill(xml);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("borders")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("border"))
                    readBorder(xml);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("cellXfs")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("xf"))
                    readCellFormat(xml);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("cellStyleXfs") || name == QLatin1String("dxfs")) {
            // Differential formats can hold numFmt elements too. Skipping the section whole keeps
            // their codes from replacing those that cell formats refer to.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("styles: %1").arg(xml.errorString());
        return false;
    }
    build(book);
    return true;
}

void XlsxStylesReader::build(SpreadsheetBook &book) const
{
    for (int i = 0; i < m_fonts.size(); ++i) {
        // The workbook's font 0 is overwritten and the others are added, which keeps the file's
        // numbers as long as the workbook starts with just that one font. Formats below work the
        // same way.
        SpreadsheetFont *font = i == 0 ? book.font(0) : book.addFont();
        // Without this font the later ones would no longer sit at their file numbers, so copying
        // stops.
        if (!font)
            break;
        const FontData &data = m_fonts.at(i);
        font->setName(data.name);
        font->setSize(data.size > 0.0 ? data.size : 11.0);
        font->setBold(data.bold);
        font->setItalic(data.italic);
        font->setStrikeOut(data.strikeOut);
        font->setUnderline(SpreadsheetFont::Underline(data.underline));
        font->setScript(SpreadsheetFont::Script(data.script));
        font->setColor(data.color);
    }
    for (int i = 0; i < m_formats.size(); ++i) {
        SpreadsheetFormat *format = i == 0 ? book.format(0) : book.addFormat();
        if (!format)
            break;
        const FormatData &data = m_formats.at(i);
        // The fonts must be in the workbook by now. A number that names none of them falls back to
        // font 0.
        format->setFont(book.font(data.font) ? book.font(data.font) : book.font(0));
        // A code given in the file wins over the bare number, which otherwise goes to the format
        // as it is.
        if (m_numberFormatCodes.contains(data.numberFormat))
            format->setNumberFormatCode(m_numberFormatCodes.value(data.numberFormat));
        else
            format->setNumberFormat(data.numberFormat);
        format->setHorizontalAlignment(SpreadsheetFormat::HorizontalAlignment(data.horizontal));
        format->setVerticalAlignment(SpreadsheetFormat::VerticalAlignment(data.vertical));
        format->setWrap(data.wrap);
        format->setShrinkToFit(data.shrink);
        format->setIndent(data.indent);
        format->setRotation(data.rotation);
        format->setLocked(data.locked);
        format->setHidden(data.hidden);
        // A number outside the list gives a default fill, that is none. The border below is looked
        // up in the same way.
        const FillData fill = m_fills.value(data.fill);
        format->setFillPattern(fill.pattern);
        format->setPatternForeground(fill.foreground);
        format->setPatternBackground(fill.background);
        const BorderData border = m_borders.value(data.border);
        // The side numbers follow the order of BorderSides, which readBorder used to store them.
        for (int side = 0; side < 5; ++side)
            format->setBorder(SpreadsheetFormat::Side(side), {border.styles[side], border.colors[side]});
        format->setDiagonal(SpreadsheetFormat::Diagonal(border.diagonal));
    }
}
