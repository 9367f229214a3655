/*
 * Turns a workbook's fonts, number codes and formats into FONT, FORMAT and XF record data and
 * gives cells the XF numbers that refer to them. The constructors settle the number codes at once.
 * In a new file fonts and XFs are numbered by plain arithmetic, which holds only because write()
 * puts the records out in the matching order. In a kept file xfIndex() compares record bytes and
 * collects what has to be added, so it must have been called for each format in use before the
 * added fonts and XFs are written.
 */
#include "io/spreadsheet/xlsstyletable.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/excelpalette.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"

namespace {

constexpr quint16 FontRecord = 0x0031;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 StyleRecord = 0x0293;
constexpr quint16 AutomaticFontColor = 0x7FFF;

// An invalid colour means none was set and gives the automatic index passed in.
quint32 colorIndex(const QColor &color, int automatic)
{
    return quint32(color.isValid() ? ExcelPalette::nearestIndex(color) : automatic);
}

QByteArray styleXf(bool first)
{
    QByteArray data;
    BiffBytes::appendU16(data, 0);      // font
    BiffBytes::appendU16(data, 0);      // number format
    BiffBytes::appendU16(data, 0xFFF5); // locked style without parent
    BiffBytes::appendU8(data, 0x20);    // aligned to the bottom
    BiffBytes::appendU8(data, 0);
    BiffBytes::appendU8(data, 0);
    BiffBytes::appendU8(data, first ? 0x00 : 0xF4);
    BiffBytes::appendU32(data, 0);
    BiffBytes::appendU32(data, 0);
    BiffBytes::appendU16(data, quint16(ExcelPalette::SystemForeground | (ExcelPalette::SystemBackground << 7)));
    return data;
}

} // namespace

XlsStyleTable::XlsStyleTable(const SpreadsheetBook &book) : m_book(book)
{
    // A new file holds no codes yet, so each distinct code gets a fresh number.
    collectCodes(NumberFormats::FirstCustom, {});
}

XlsStyleTable::XlsStyleTable(const SpreadsheetBook &book, const Kept &kept)
    : m_book(book), m_kept(true), m_fontBase(kept.fontRecords), m_xfBase(kept.xfRecords)
{
    // New codes are numbered after the file's highest, so none takes a number already in use: if
    // that is 200 and FirstCustom is lower, they start at 201.
    collectCodes(quint16(qMax<int>(NumberFormats::FirstCustom, kept.lastNumberFormat + 1)), kept.numberFormats);
    // Runs backwards because insert() replaces: of equal records the one with the lowest number
    // stays. The record at position 4 gets number 5, as in fontIndex().
    for (int i = kept.fonts.size() - 1; i >= 0; --i)
        m_fontsByData.insert(kept.fonts.at(i), quint16(i < 4 ? i : i + 1));
    for (int i = kept.cellXfs.size() - 1; i >= 0; --i) {
        // Byte 4 holds the bit that marks a style XF, hence the size test before it is read.
        const QByteArray &data = kept.cellXfs.at(i);
        // Style XFs are no cell's format.
        if (data.size() >= 6 && (quint8(data.at(4)) & 0x04) == 0)
            m_xfsByData.insert(data, quint16(i));
    }
}

// Gives each distinct code one number. A code the file holds keeps its number and stays out of
// m_customCodeOrder, so it is not written a second time.
void XlsStyleTable::collectCodes(quint16 first, const QHash<QString, quint16> &held)
{
    quint16 next = first;
    for (int i = 0; i < m_book.formatCount(); ++i) {
        const QString code = m_book.format(i)->numberFormatCode();
        if (code.isEmpty() || m_customCodes.contains(code))
            continue;
        const auto found = held.constFind(code);
        if (found != held.constEnd()) {
            m_customCodes.insert(code, found.value());
            continue;
        }
        m_customCodes.insert(code, next++);
        m_customCodeOrder.append(code);
    }
}

quint16 XlsStyleTable::xfIndex(int formatIndex) const
{
    // The first format and any index outside the workbook share the default XF.
    if (formatIndex <= 0 || formatIndex >= m_book.formatCount())
        return DefaultCellXf;
    if (m_kept)
        return keptXfIndex(formatIndex);
    // XF numbers run from 0 to 4049. With a base of 16, format 1 becomes XF 16 and format 4034
    // becomes XF 4049; format 4035 would be 4050 and falls back to the default.
    // writeAddedCellXfs() stops at the same format.
    if (m_xfBase + formatIndex - 1 >= MaximumXfCount)
        return DefaultCellXf;
    return quint16(m_xfBase + formatIndex - 1);
}

quint16 XlsStyleTable::keptXfIndex(int formatIndex) const
{
    // A format read from the file stands for its own record.
    const SpreadsheetFormat *format = m_book.format(formatIndex);
    if (format->fileXf() >= 0)
        return quint16(format->fileXf());
    // The outcome is remembered even when it is the default, so a format that found no room is
    // counted in m_leftOut only once.
    const auto known = m_xfOfFormat.constFind(formatIndex);
    if (known != m_xfOfFormat.constEnd())
        return known.value();
    // Building the XF data may add a font through fontIndex(). If the XF then finds no room, fonts
    // past this count are taken out of the list and the hash again; otherwise a later lookup would
    // return the number of a record that is never written.
    const int fontsBefore = m_addedFonts.size();
    const QByteArray data = cellXfData(*format);
    // 0 stands for not found: XF 0 is a style record, which the constructor leaves out of the
    // hash.
    quint16 xf = m_xfsByData.value(data, 0);
    if (xf == 0 && m_xfBase + m_addedXfs.size() < MaximumXfCount) {
        xf = quint16(m_xfBase + m_addedXfs.size());
        m_addedXfs.append(data);
        // A later format with the same bytes shares this record.
        m_xfsByData.insert(data, xf);
    } else if (xf == 0) {
        // No XF for the font either: it is not added.
        while (m_addedFonts.size() > fontsBefore)
            m_fontsByData.remove(m_addedFonts.takeLast());
        xf = DefaultCellXf;
        ++m_leftOut;
    }
    m_xfOfFormat.insert(formatIndex, xf);
    return xf;
}

quint16 XlsStyleTable::fontIndex(const SpreadsheetFont *font) const
{
    if (!font || font->index() <= 0)
        return 0;
    // The file format has no font 4: the fifth record is numbered 5.
    auto numbered = [](int record) { return quint16(record < 4 ? record : record + 1); };
    // In a new file the workbook's font 1 is record 4, after the four copies of font 0, and so
    // gets number 5.
    if (!m_kept)
        return numbered(m_fontBase + font->index() - 1);
    const QByteArray data = fontData(*font);
    const auto found = m_fontsByData.constFind(data);
    if (found != m_fontsByData.constEnd())
        return found.value();
    const quint16 index = numbered(m_fontBase + m_addedFonts.size());
    m_addedFonts.append(data);
    m_fontsByData.insert(data, index);
    return index;
}

quint16 XlsStyleTable::numberFormatId(const SpreadsheetFormat &format) const
{
    // A code takes precedence over the plain number. Codes are collected only in the constructor;
    // one set later is not in the hash and would give 0.
    if (!format.numberFormatCode().isEmpty())
        return m_customCodes.value(format.numberFormatCode());
    return quint16(qBound(0, format.numberFormat(), 0xFFFF));
}

// In a kept file these bytes are also the key by which equal fonts are found, so a change to the
// layout here stops the file's own fonts from matching.
QByteArray XlsStyleTable::fontData(const SpreadsheetFont &font) const
{
    QByteArray data;
    // The height is in twentieths of a point: 10 points become 200, and the upper limit of 409
    // becomes 8180.
    BiffBytes::appendU16(data, quint16(qBound(1.0, font.size(), 409.0) * 20.0));
    // Bold is the weight; the first bit says it too, for readers that look there.
    BiffBytes::appendU16(data, quint16((font.bold() ? 0x01 : 0) | (font.italic() ? 0x02 : 0)
                                       | (font.strikeOut() ? 0x08 : 0)));
    BiffBytes::appendU16(data, font.color().isValid() ? quint16(ExcelPalette::nearestIndex(font.color()))
                                                      : AutomaticFontColor);
    BiffBytes::appendU16(data, font.bold() ? 700 : 400);
    BiffBytes::appendU16(data, quint16(font.script()));
    static const quint8 underlines[] = {0x00, 0x01, 0x02, 0x21, 0x22};
    // The bounds keep the index within the table's five entries.
    BiffBytes::appendU8(data, underlines[qBound(0, int(font.underline()), 4)]);
    BiffBytes::appendU8(data, 0); // family
    BiffBytes::appendU8(data, 0); // character set
    BiffBytes::appendU8(data, 0);
    const QString name = font.name().isEmpty() ? QStringLiteral("Arial") : font.name().left(255);
    BiffBytes::appendString(data, name, true);
    return data;
}

// Makes the 20 bytes of an XF record, which also serve as the lookup key in a kept file. Calling
// it there can add a font, so it is not free of side effects although it is const.
QByteArray XlsStyleTable::cellXfData(const SpreadsheetFormat &format) const
{
    using Side = SpreadsheetFormat::Side;
    QByteArray data;
    BiffBytes::appendU16(data, fontIndex(format.font()));
    BiffBytes::appendU16(data, numberFormatId(format));
    // Bit 0x04 stays clear, which marks the record as a cell's XF and not a style's.
    BiffBytes::appendU16(data, quint16((format.locked() ? 0x01 : 0) | (format.hidden() ? 0x02 : 0)));
    // Horizontal alignment takes bits 0 to 2, wrapping bit 3 and vertical alignment bits 4 to 6: 2
    // with wrapping and vertical 1 gives 0x1A.
    BiffBytes::appendU8(data, quint8((int(format.horizontalAlignment()) & 0x07) | (format.wrap() ? 0x08 : 0)
                                     | ((int(format.verticalAlignment()) & 0x07) << 4)));
    BiffBytes::appendU8(data, quint8(qBound(0, format.rotation(), 255)));
    BiffBytes::appendU8(data, quint8(qBound(0, format.indent(), 15) | (format.shrinkToFit() ? 0x10 : 0)));
    BiffBytes::appendU8(data, 0xFC); // every attribute is the cell's own

    auto style = [&](Side side) { return quint32(qBound(0, format.border(side).style, 13)); };
    // A side without a line gets colour 0 whatever colour the format names, so formats that differ
    // only there share one XF.
    auto color = [&](Side side) {
        return format.border(side).style > 0 ? colorIndex(format.border(side).color, ExcelPalette::SystemForeground)
                                             : 0u;
    };
    // The two diagonal bits change places: value 1 sets bit 31 of the field below and value 2 sets
    // bit 30.
    const int diagonal = int(format.diagonal());
    const quint32 diagonalBits = ((diagonal & 2) ? 1u : 0u) | ((diagonal & 1) ? 2u : 0u);
    // Styles take four bits each and colours seven, so each value must stay in its range or it
    // would spill into its neighbour.
    BiffBytes::appendU32(data, style(Side::Left) | (style(Side::Right) << 4) | (style(Side::Top) << 8)
                                   | (style(Side::Bottom) << 12) | (color(Side::Left) << 16)
                                   | (color(Side::Right) << 23) | (diagonalBits << 30));
    const quint32 pattern = quint32(qBound(0, format.fillPattern(), 18));
    BiffBytes::appendU32(data, color(Side::Top) | (color(Side::Bottom) << 7) | (color(Side::Diagonal) << 14)
                                   | (style(Side::Diagonal) << 21) | (pattern << 26));
    const quint32 foreground = pattern ? colorIndex(format.patternForeground(), ExcelPalette::SystemForeground)
                                       : ExcelPalette::SystemForeground;
    const quint32 background = pattern ? colorIndex(format.patternBackground(), ExcelPalette::SystemBackground)
                                       : ExcelPalette::SystemBackground;
    // Foreground in the low seven bits, background in the next seven.
    BiffBytes::appendU16(data, quint16(foreground | (background << 7)));
    return data;
}

void XlsStyleTable::writeAddedFonts(BiffRecordStream &stream) const
{
    // Only what xfIndex() has collected so far is written here.
    if (m_kept) {
        for (const QByteArray &data : qAsConst(m_addedFonts))
            stream.write(FontRecord, data);
        return;
    }
    for (int i = 1; i < m_book.fontCount(); ++i)
        stream.write(FontRecord, fontData(*m_book.font(i)));
}

void XlsStyleTable::writeAddedNumberFormats(BiffRecordStream &stream) const
{
    for (const QString &code : m_customCodeOrder) {
        QByteArray data;
        BiffBytes::appendU16(data, m_customCodes.value(code));
        BiffBytes::appendString(data, code.left(255), false);
        stream.write(FormatRecord, data);
    }
}

void XlsStyleTable::writeAddedCellXfs(BiffRecordStream &stream) const
{
    if (m_kept) {
        for (const QByteArray &data : qAsConst(m_addedXfs))
            stream.write(XfRecord, data);
        return;
    }
    // With a base of 16 the limit is 4035, so the last format written is 4034, the last one
    // xfIndex() gives a number of its own.
    const int formats = qMin(m_book.formatCount(), MaximumXfCount - m_xfBase + 1);
    for (int i = 1; i < formats; ++i)
        stream.write(XfRecord, cellXfData(*m_book.format(i)));
}

void XlsStyleTable::write(BiffRecordStream &stream) const
{
    // Four copies of the first font fill records 0 to 3, so that the second font lands on record
    // 4, where m_fontBase expects it.
    for (int i = 0; i < 4; ++i)
        stream.write(FontRecord, fontData(*m_book.font(0)));
    writeAddedFonts(stream);
    writeAddedNumberFormats(stream);
    // Fifteen style XFs come first, which puts the workbook's first format on XF 15, the default
    // cell XF.
    for (int i = 0; i < DefaultCellXf; ++i)
        stream.write(XfRecord, styleXf(i == 0));
    stream.write(XfRecord, cellXfData(*m_book.format(0)));
    writeAddedCellXfs(stream);

    QByteArray normal;
    BiffBytes::appendU16(normal, 0x8000); // built-in style on XF 0
    BiffBytes::appendU8(normal, 0);       // "Normal"
    BiffBytes::appendU8(normal, 0xFF);
    stream.write(StyleRecord, normal);
}
