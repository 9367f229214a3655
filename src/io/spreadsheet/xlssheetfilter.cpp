/*
 * Fits a kept sheet's autofilter to the cells written over it. The constructor looks for the
 * sheet's filter range among the workbook's names and decides once what happens to the filter;
 * until it has decided, the action is Keep, so an early return leaves the filter alone. When the
 * filter follows, fittedName puts the new range into the name's record, while fitRecord is asked
 * about the sheet's records one after another as they are copied. Name, column count and button
 * anchors all draw on the same m_range, which keeps them in agreement.
 */
#include "io/spreadsheet/xlssheetfilter.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsloadedsheet.h"
#include "io/spreadsheet/xlsworkbookstream.h"

#include <QtEndian>

namespace {

constexpr quint16 NameRecord = 0x0018;
constexpr quint16 FilterModeRecord = 0x009B;
constexpr quint16 AutoFilterInfoRecord = 0x009D;
constexpr quint16 AutoFilterRecord = 0x009E;
constexpr quint16 AutoFilter12Record = 0x087E;
constexpr quint16 ContinueFrt12Record = 0x087F;
constexpr quint16 DrawingRecord = 0x00EC;
constexpr quint16 ObjectRecord = 0x005D;
constexpr quint8 FilterDatabaseCode = 0x0D;
constexpr int AreaBytes = 11; // a ptgArea3d token

quint16 u16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// Whether the sheet's own records (not those of a chart inside it) hold one of the kind.
bool holdsRecord(const QByteArray &stream, qint64 start, qint64 end, quint16 kind)
{
    // The sheet's own BOF takes the depth to 1 and a chart's to 2, so a record counts only at
    // depth 1. The EOF that brings the depth back to 0 ends the search.
    int depth = 0;
    for (qint64 at = start; at + 4 <= end;) {
        const quint16 type = u16(stream, int(at));
        const int size = u16(stream, int(at) + 2);
        if (type == XlsWorkbookStream::BofRecord)
            ++depth;
        else if (type == XlsWorkbookStream::EofRecord && --depth <= 0)
            return false;
        else if (type == kind && depth == 1)
            return true;
        at += 4 + size;
    }
    return false;
}

// An OBJ record of a button the filter drew (a drop-down made for the user
// interface, not one the user placed).
bool isFilterButton(const uchar *data, int size)
{
    constexpr quint16 CommonData = 0x0015;
    constexpr quint16 DropDown = 0x0014;
    constexpr quint16 MadeForInterface = 0x0100;
    return size >= 10 && qFromLittleEndian<quint16>(data) == CommonData
           && qFromLittleEndian<quint16>(data + 4) == DropDown
           && (qFromLittleEndian<quint16>(data + 8) & MadeForInterface);
}

} // namespace

XlsSheetFilter::XlsSheetFilter(const XlsWorkbookStream &kept, int sheetIndex, const SpreadsheetSheet &sheet)
{
    SpreadsheetRange written;
    if (sheetIndex < 0 || sheetIndex >= kept.sheets().size() || !sheet.writtenCells(&written))
        return;
    const QVector<XlsWorkbookStream::Record> &globals = kept.globals();
    for (int i = 0; i < globals.size() && m_nameRecord < 0; ++i) {
        // Bytes up to 15 are read below, so a shorter record is passed over.
        if (globals.at(i).type != NameRecord || globals.at(i).size < 16)
            continue;
        const QByteArray data = kept.data(globals.at(i));
        const bool builtIn = u16(data, 0) & 0x0020;
        const int length = quint8(data.at(3));
        const bool wide = data.at(14) & 0x01;
        // A built-in name is one character holding a code, two bytes wide or one as the flag in
        // byte 14 tells.
        const int code = wide && data.size() >= 17 ? u16(data, 15) : quint8(data.at(15));
        // The record counts sheets from 1: a sheetIndex of 2 matches 3.
        if (!builtIn || length != 1 || code != FilterDatabaseCode || u16(data, 8) != sheetIndex + 1)
            continue;
        // The formula follows the width byte and the single character, at 16 for a narrow name and
        // 17 for a wide one.
        const int formula = 15 + (wide ? 2 : 1);
        const quint8 token = formula < data.size() ? quint8(data.at(formula)) : 0;
        if (u16(data, 4) < AreaBytes || formula + AreaBytes > data.size()
            || (token != 0x3B && token != 0x5B && token != 0x7B))
            return; // a range not given as one block of the sheet is left alone
        m_nameRecord = i;
        m_areaAt = formula + 3;
        // The area gives both rows, then both columns. The top two bits of a column field are
        // flags, so 0xC003 is column 3.
        m_old = {u16(data, m_areaAt), u16(data, m_areaAt + 2), u16(data, m_areaAt + 4) & 0x3FFF,
                 u16(data, m_areaAt + 6) & 0x3FFF};
    }
    const XlsWorkbookStream::Sheet &entry = kept.sheets().at(sheetIndex);
    // The name may be there without any buttons, so the sheet must hold an AUTOFILTERINFO record
    // as well.
    if (m_nameRecord < 0 || !m_old.overlaps(written)
        || !holdsRecord(kept.stream(), entry.start, entry.end, AutoFilterInfoRecord))
        return;
    if (sheet.headerWritten()) {
        m_action = Action::Follow;
        // The header is row 0 and at least one row stays under it: a last row of 0 gives rows 0 to
        // 1, a last row of 9 gives 0 to 9.
        m_range = {0, qMax(written.lastRow, 1), 0, written.lastColumn};
    } else {
        m_action = Action::Remove;
        m_warning = QStringLiteral("The autofilter on sheet '%1' was removed: the write has no header row for its "
                                   "buttons.")
                        .arg(sheet.name());
    }
}

// Expects the data of the record nameRecord points to, since m_areaAt was found in it. Fields are
// overwritten in place, so the record keeps its size, and the two flag bits of each column are
// carried over.
QByteArray XlsSheetFilter::fittedName(const QByteArray &data) const
{
    QByteArray fitted = data;
    BiffBytes::putU16(fitted, m_areaAt, quint16(m_range.firstRow));
    BiffBytes::putU16(fitted, m_areaAt + 2, quint16(m_range.lastRow));
    BiffBytes::putU16(fitted, m_areaAt + 4, quint16((u16(data, m_areaAt + 4) & 0xC000) | m_range.firstColumn));
    BiffBytes::putU16(fitted, m_areaAt + 6, quint16((u16(data, m_areaAt + 6) & 0xC000) | m_range.lastColumn));
    return fitted;
}

bool XlsSheetFilter::fitRecord(const XlsLoadedSheet &loaded, int index, QByteArray &out) const
{
    if (m_action == Action::Keep)
        return false;
    const QVector<XlsLoadedSheet::Record> &records = loaded.records();
    const XlsLoadedSheet::Record &record = records.at(index);
    if (!record.own)
        return false;
    // No criteria are applied any more.
    if (record.type == AutoFilterRecord || record.type == FilterModeRecord || record.type == AutoFilter12Record)
        return true;
    // A run of continuing records belongs to the record in front of it, so the walk goes back to
    // that one. Only a run behind an AUTOFILTER12 record goes; others stay.
    if (record.type == ContinueFrt12Record) {
        int first = index;
        while (first > 0 && records.at(first).type == ContinueFrt12Record)
            --first;
        return records.at(first).type == AutoFilter12Record;
    }
    const auto append = [&](quint16 type, const QByteArray &data) {
        BiffBytes::appendU16(out, type);
        BiffBytes::appendU16(out, quint16(data.size()));
        out.append(data);
    };
    if (record.type == AutoFilterInfoRecord) {
        if (m_action == Action::Follow) {
            QByteArray data;
            // Columns 0 to 4 make a count of 5.
            BiffBytes::appendU16(data, quint16(m_range.lastColumn - m_range.firstColumn + 1));
            append(AutoFilterInfoRecord, data);
        }
        return true;
    }
    // The buttons move onto the header row, each keeping its column's place in the range.
    if (m_action == Action::Follow && record.type == DrawingRecord && index + 1 < records.size()
        && records.at(index + 1).type == ObjectRecord
        && isFilterButton(loaded.data(records.at(index + 1)), records.at(index + 1).size)) {
        QByteArray data(reinterpret_cast<const char *>(loaded.data(record)), record.size);
        static const QByteArray anchorHeader("\x00\x00\x10\xF0\x12\x00\x00\x00", 8);
        // The anchor's fields are changed only when all 18 bytes after its header are there;
        // otherwise the record is copied as it stands.
        const int at = data.lastIndexOf(anchorHeader);
        if (at < 0 || at + 8 + 18 > data.size())
            return false;
        const int anchor = at + 8;
        // A button on column 5 of a filter that began at column 3 lands on column 2 when the new
        // range begins at 0.
        const int column = u16(data, anchor + 2) - m_old.firstColumn + m_range.firstColumn;
        const int endColumn = u16(data, anchor + 10) - m_old.firstColumn + m_range.firstColumn;
        const int top = u16(data, anchor + 6);
        const int bottom = u16(data, anchor + 14);
        // A column left of the old range would come out negative and wrap around in 16 bits, hence
        // the floor of 0.
        BiffBytes::putU16(data, anchor + 2, quint16(qMax(column, 0)));
        BiffBytes::putU16(data, anchor + 10, quint16(qMax(endColumn, 0)));
        BiffBytes::putU16(data, anchor + 6, quint16(m_range.firstRow));
        // The button keeps its height in rows: one from row 4 to row 5 now goes from 0 to 1.
        BiffBytes::putU16(data, anchor + 14, quint16(m_range.firstRow + qMax(bottom - top, 0)));
        append(DrawingRecord, data);
        return true;
    }
    return false;
}
