#pragma once

#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

class SpreadsheetBook;
class SpreadsheetFont;
class SpreadsheetFormat;

// Adds the cell formats a workbook gained since it was loaded to the styles
// part it was loaded from. What the part holds keeps its number: fonts,
// fills, borders, number formats and cell formats are only appended, and a
// format the part holds already (as the workbook read it) is used again.
class XlsxStylesUpdate
{
public:
    // part: the styles part as the file holds it; empty when it has none.
    XlsxStylesUpdate(const SpreadsheetBook &book, int loadedFormats, int loadedFonts, const QByteArray &part);

    // For a part made anew: the first cell formats and differential formats
    // are numbers other parts already use; they stay General and empty.
    void keepInUse(int cellFormats, int differentialFormats);
    // The number in the part of the workbook's format index.
    int styleOf(int formatIndex);
    bool isChanged() const { return m_changed; }
    // The part with what was added.
    QByteArray part() const;

private:
    struct Section
    {
        QByteArray name;
        QVector<QByteArray> items; // the children as the part holds them
        int original = 0;          // how many the part held
    };

    int fontOf(const SpreadsheetFont *font);
    int itemOf(Section &section, const QByteArray &item, bool reuse);
    int numberFormatOf(const SpreadsheetFormat &format);
    QByteArray sectionText(const Section &section) const;

    const SpreadsheetBook &m_book;
    int m_loadedFormats;
    int m_loadedFonts;
    QByteArray m_part;
    QByteArray m_prefix;
    bool m_changed = false;
    Section m_numberFormats;
    Section m_fonts;
    Section m_fills;
    Section m_borders;
    Section m_formats;
    Section m_styleFormats; // only ever made when missing: new formats name the first
    Section m_styleNames;
    Section m_differentialFormats;
    QHash<int, QString> m_codes; // number format codes by id
    int m_nextCode = 164;
    QHash<QString, int> m_loadedFormatKeys;
    QHash<QString, int> m_loadedFontKeys;
    QHash<int, int> m_styles; // workbook format index -> part's number
};
