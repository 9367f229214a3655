#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class BiffRecordStream;
class SpreadsheetBook;
class SpreadsheetFont;
class SpreadsheetFormat;

// The fonts, number formats and cell formats (XF records) of a binary
// workbook, made from the formats of the workbook being saved. In a new file
// format i of the workbook becomes XF 15 + i: the first 15 XF records are
// the styles the file format asks for. Added to a kept file, the workbook's
// fonts and formats after the first go after the file's own records, whose
// numbers stay, and its first font and format are the file's.
class XlsStyleTable
{
public:
    static constexpr int MaximumXfCount = 4050;
    static constexpr quint16 DefaultCellXf = 15;

    // What a kept file holds already.
    struct Kept
    {
        int fontRecords = 0;
        int xfRecords = 0;
        int lastNumberFormat = 0;
    };

    explicit XlsStyleTable(const SpreadsheetBook &book);
    XlsStyleTable(const SpreadsheetBook &book, const Kept &kept);

    // A new file's records, in their order.
    void write(BiffRecordStream &stream) const;
    // The records added to a kept file, each kind after the file's own.
    void writeAddedFonts(BiffRecordStream &stream) const;
    void writeAddedNumberFormats(BiffRecordStream &stream) const;
    void writeAddedCellXfs(BiffRecordStream &stream) const;
    quint16 xfIndex(int formatIndex) const;

private:
    void collectCodes(quint16 first);
    quint16 fontIndex(const SpreadsheetFont *font) const;
    quint16 numberFormatId(const SpreadsheetFormat &format) const;
    void writeFont(BiffRecordStream &stream, const SpreadsheetFont &font) const;
    void writeCellXf(BiffRecordStream &stream, const SpreadsheetFormat &format) const;

    const SpreadsheetBook &m_book;
    int m_fontBase = 4;         // the record of the workbook's second font
    int m_xfBase = DefaultCellXf + 1; // the XF of its second format
    QHash<QString, quint16> m_customCodes;
    QStringList m_customCodeOrder;
};
