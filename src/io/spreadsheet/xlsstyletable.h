#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class BiffRecordStream;
class SpreadsheetBook;
class SpreadsheetFont;
class SpreadsheetFormat;

// The fonts, number formats and cell formats (XF records) of a binary
// workbook, made from the formats of the workbook being saved. In a new file
// format i of the workbook becomes XF 15 + i: the first 15 XF records are
// the styles the file format asks for. In a kept file the workbook's first
// font and format are the file's; each other format used is the file's own
// XF where it holds the same one (font and number format alike), else a new
// one after the file's records, whose numbers stay; a format read from the
// file is the record it stands for. Kept files are written
// into again and again: only reuse keeps their table from filling up.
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
        QVector<QByteArray> fonts;             // each FONT record's data, in order
        QVector<QByteArray> cellXfs;           // each XF record's data, in order
        QHash<QString, quint16> numberFormats; // each FORMAT record's code and number
    };

    explicit XlsStyleTable(const SpreadsheetBook &book);
    XlsStyleTable(const SpreadsheetBook &book, const Kept &kept);

    // A new file's records, in their order.
    void write(BiffRecordStream &stream) const;
    // The records added to a kept file, each kind after the file's own.
    void writeAddedFonts(BiffRecordStream &stream) const;
    void writeAddedNumberFormats(BiffRecordStream &stream) const;
    void writeAddedCellXfs(BiffRecordStream &stream) const;
    // In a kept file, a format met for the first time is found or added here.
    quint16 xfIndex(int formatIndex) const;
    // Formats used that a full table could not take: their cells got the default.
    int formatsLeftOut() const { return m_leftOut; }

private:
    void collectCodes(quint16 first, const QHash<QString, quint16> &held);
    quint16 fontIndex(const SpreadsheetFont *font) const;
    quint16 keptXfIndex(int formatIndex) const;
    quint16 numberFormatId(const SpreadsheetFormat &format) const;
    QByteArray fontData(const SpreadsheetFont &font) const;
    QByteArray cellXfData(const SpreadsheetFormat &format) const;

    const SpreadsheetBook &m_book;
    bool m_kept = false;
    int m_fontBase = 4;         // the record of the workbook's second font
    int m_xfBase = DefaultCellXf + 1; // the XF of its second format
    QHash<QString, quint16> m_customCodes;
    QStringList m_customCodeOrder;
    // A kept file's fonts and XFs by their data, its own and those added.
    mutable QHash<QByteArray, quint16> m_fontsByData;
    mutable QHash<QByteArray, quint16> m_xfsByData;
    mutable QHash<int, quint16> m_xfOfFormat;
    mutable QVector<QByteArray> m_addedFonts;
    mutable QVector<QByteArray> m_addedXfs;
    mutable int m_leftOut = 0;
};
