/*
 * Copies one font's properties to another and turns a palette index into the plain colour a font
 * stores.
 */
#include "io/spreadsheet/spreadsheetfont.h"

#include "io/spreadsheet/excelpalette.h"

SpreadsheetFont::SpreadsheetFont(SpreadsheetBook *book, int index)
    : m_book(book), m_index(index)
{
}

void SpreadsheetFont::copyFrom(const SpreadsheetFont &other)
{
    m_name = other.m_name;
    m_size = other.m_size;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_strikeOut = other.m_strikeOut;
    m_underline = other.m_underline;
    m_script = other.m_script;
    m_color = other.m_color;
}

void SpreadsheetFont::setColor(int paletteIndex)
{
    // The index is not kept, so color() cannot give it back.
    m_color = ExcelPalette::color(paletteIndex);
}
