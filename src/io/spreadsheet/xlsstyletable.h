#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class BiffRecordStream;
class SpreadsheetBook;
class SpreadsheetFont;
class SpreadsheetFormat;

// The fonts, number formats and cell formats (XF records) of a binary
// workbook, made from the formats of the workbook being saved. Format i of
// the workbook becomes XF 15 + i: the first 15 XF records are the styles the
// file format asks for.
class XlsStyleTable
{
public:
    static constexpr int MaximumXfCount = 4050;
    static constexpr quint16 DefaultCellXf = 15;

    explicit XlsStyleTable(const SpreadsheetBook &book);

    void write(BiffRecordStream &stream) const;
    quint16 xfIndex(int formatIndex) const;

private:
    quint16 fontIndex(const SpreadsheetFont *font) const;
    quint16 numberFormatId(const SpreadsheetFormat &format) const;
    void writeFont(BiffRecordStream &stream, const SpreadsheetFont &font) const;
    void writeCellXf(BiffRecordStream &stream, const SpreadsheetFormat &format) const;

    const SpreadsheetBook &m_book;
    QHash<QString, quint16> m_customCodes;
    QStringList m_customCodeOrder;
};
