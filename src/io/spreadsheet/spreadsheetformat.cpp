/*
 * Keeps a format's number format and the two flags derived from it in step, and copies formats
 * between workbooks. Both number format setters end in updateIsDate, which judges by the code when
 * there is one and by the number otherwise.
 */
#include "io/spreadsheet/spreadsheetformat.h"

#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/spreadsheetfont.h"

SpreadsheetFormat::SpreadsheetFormat(SpreadsheetBook *book, int index, SpreadsheetFont *font)
    : m_book(book), m_index(index), m_font(font)
{
}

// The font stays as it was, since the other format's may belong to another workbook, which setFont
// refuses.
void SpreadsheetFormat::copyFrom(const SpreadsheetFormat &other)
{
    m_numberFormat = other.m_numberFormat;
    m_numberFormatCode = other.m_numberFormatCode;
    m_isDate = other.m_isDate;
    m_isDuration = other.m_isDuration;
    m_horizontal = other.m_horizontal;
    m_vertical = other.m_vertical;
    m_wrap = other.m_wrap;
    m_shrink = other.m_shrink;
    m_indent = other.m_indent;
    m_rotation = other.m_rotation;
    for (int i = 0; i < 5; ++i)
        m_borders[i] = other.m_borders[i];
    m_diagonal = other.m_diagonal;
    m_pattern = other.m_pattern;
    m_foreground = other.m_foreground;
    m_background = other.m_background;
    m_locked = other.m_locked;
    m_hidden = other.m_hidden;
}

bool SpreadsheetFormat::setFont(SpreadsheetFont *font)
{
    if (!font || font->book() != m_book)
        return false;
    m_font = font;
    return true;
}

void SpreadsheetFormat::setNumberFormat(int builtInId)
{
    m_numberFormat = builtInId;
    // A code left from before would win over the new number in updateIsDate.
    m_numberFormatCode.clear();
    updateIsDate();
}

void SpreadsheetFormat::setNumberFormatCode(const QString &code)
{
    m_numberFormat = NumberFormats::FirstCustom;
    m_numberFormatCode = code;
    updateIsDate();
}

void SpreadsheetFormat::updateIsDate()
{
    m_isDate = m_numberFormatCode.isEmpty() ? NumberFormats::isBuiltInDate(m_numberFormat)
                                            : NumberFormats::isDateCode(m_numberFormatCode);
    m_isDuration = m_numberFormatCode.isEmpty() ? m_numberFormat == NumberFormats::ElapsedTime
                                                : NumberFormats::isDurationCode(m_numberFormatCode);
}

QString SpreadsheetFormat::durationCode() const
{
    if (!m_isDuration)
        return QString();
    // The built-in format stores no code, so its code is spelled out here. [h] counts past a day:
    // 1.5 shows as 36:00:00.
    return m_numberFormatCode.isEmpty() ? QStringLiteral("[h]:mm:ss") : m_numberFormatCode;
}
