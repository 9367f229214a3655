/*
 * Keeps the numbers by which formula tokens name other sheets and defined names, and writes the
 * tables those numbers point into. book() hands the compiler two callbacks; looking up a sheet may
 * append to m_entries, and the entry's place is the number stored in the token. Entries are
 * therefore never moved or removed, and the formulas must be compiled before the tables are
 * written. A new workbook writes through writeTables(), a kept one through writeInstead() or
 * writeAfter() while its global records are copied.
 */
#include "io/spreadsheet/xlsformulareferences.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/xlsworkbookstream.h"

#include <QtEndian>

namespace {

constexpr quint16 SupBookRecord = 0x01AE;
constexpr quint16 ExternSheetRecord = 0x0017;
constexpr quint16 NameRecord = 0x0018;
constexpr quint16 CountryRecord = 0x008C;
constexpr quint16 InternalBookMark = 0x0401;
constexpr int EntryBytes = 6;
// As many entries as one record holds.
constexpr int MaximumEntries = (BiffRecordStream::MaximumRecordData - 2) / EntryBytes;

// The data of a SUPBOOK record that stands for the workbook itself: the number of sheets and the
// mark by which the constructor below recognizes such a record.
QByteArray internalBook(int sheets)
{
    QByteArray data;
    BiffBytes::appendU16(data, quint16(sheets));
    BiffBytes::appendU16(data, InternalBookMark);
    return data;
}

} // namespace

// The tables written here hold one SUPBOOK record, so the internal book is number 0.
XlsFormulaReferences::XlsFormulaReferences(const QStringList &sheets) : m_sheets(sheets)
{
    m_internalBook = 0;
    m_newTables = true;
}

XlsFormulaReferences::XlsFormulaReferences(const XlsWorkbookStream &kept, const QStringList &sheets)
    : m_sheets(sheets)
{
    const QVector<XlsWorkbookStream::Record> &records = kept.globals();
    const auto *bytes = reinterpret_cast<const uchar *>(kept.stream().constData());
    int books = 0;
    int names = 0;
    int lastSheetRecord = -1;
    bool continued = false;
    for (int i = 0; i < records.size(); ++i) {
        const XlsWorkbookStream::Record &record = records.at(i);
        const uchar *data = bytes + record.at + 4;
        switch (record.type) {
        case XlsWorkbookStream::BoundSheetRecord:
            lastSheetRecord = i;
            break;
        case CountryRecord:
            // A COUNTRY record directly behind the list of sheets counts as its end, so tables
            // added later go after it and not in between.
            if (lastSheetRecord == i - 1)
                lastSheetRecord = i;
            break;
        case SupBookRecord:
            // Entries name a book by its place among the SUPBOOK records, so those of other
            // workbooks are counted too. The first internal one is used.
            if (record.size == 4 && qFromLittleEndian<quint16>(data + 2) == InternalBookMark && m_internalBook < 0)
                m_internalBook = books;
            ++books;
            break;
        case ExternSheetRecord: {
            if (m_externSheetRecord >= 0 || record.size < 2)
                break;
            m_externSheetRecord = i;
            // The count in the record is cut to the entries its data can hold: 20 bytes hold (20 -
            // 2) / 6 = 3, whatever the count says.
            const int count = qMin<int>(qFromLittleEndian<quint16>(data), (record.size - 2) / EntryBytes);
            for (int e = 0; e < count; ++e) {
                const uchar *entry = data + 2 + EntryBytes * e;
                // Read with a sign, so special values such as 0xFFFE become negative and match no
                // sheet; externSheet() writes them back as the same two bytes.
                m_entries.append({qFromLittleEndian<quint16>(entry), qFromLittleEndian<qint16>(entry + 2),
                                  qFromLittleEndian<qint16>(entry + 4)});
            }
            continued = i + 1 < records.size() && records.at(i + 1).type == XlsWorkbookStream::ContinueRecord;
            break;
        }
        case NameRecord: {
            // Counted before any check, because formulas refer to a name by its place among the
            // NAME records. Those skipped below must still take up their number.
            ++names;
            if (record.size < 15)
                break;
            const quint16 flags = qFromLittleEndian<quint16>(data);
            const int length = data[3];
            if (flags & 0x0020) // a built-in name, given by its code
                break;
            const bool wide = data[14] & 0x01;
            if (15 + length * (wide ? 2 : 1) > record.size)
                break;
            Name name;
            for (int c = 0; c < length; ++c)
                name.text += wide ? QChar(qFromLittleEndian<quint16>(data + 15 + 2 * c)) : QChar(data[15 + c]);
            // The file counts sheets from 1 and uses 0 for a name of the whole workbook, which
            // becomes -1 here.
            name.sheet = qFromLittleEndian<quint16>(data + 8) - 1;
            name.index = names;
            m_names.append(name);
            break;
        }
        default:
            break;
        }
    }
    // Entries beyond this number were added for new formulas; writeInstead() rewrites the record
    // only when there are some.
    m_keptEntries = m_entries.size();
    if (books == 0 && m_externSheetRecord < 0 && lastSheetRecord >= 0) {
        // No tables yet: they go after the list of sheets.
        m_internalBook = 0;
        m_tablesAfter = lastSheetRecord;
    } else if (m_externSheetRecord < 0 || continued) {
        // Entries are added only to a table that one record holds.
        m_internalBook = -1;
    }
}

XlsFormulaCompiler::Book XlsFormulaReferences::book(int sheet)
{
    XlsFormulaCompiler::Book book;
    // The callbacks hold this object's address, so it must outlive the compiler's use of the book.
    book.sheetReference = [this](const QString &name) { return sheetReference(name); };
    book.name = [this, sheet](const QString &text) { return nameIndex(text, sheet); };
    return book;
}

int XlsFormulaReferences::sheetReference(const QString &sheet)
{
    int index = -1;
    for (int i = 0; i < m_sheets.size() && index < 0; ++i) {
        if (m_sheets.at(i).compare(sheet, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0 || m_internalBook < 0)
        return -1;
    // An entry fits only when it covers this one sheet: one that spans sheets 0 to 2 does not
    // serve for sheet 1.
    for (int e = 0; e < m_entries.size(); ++e) {
        const Entry &entry = m_entries.at(e);
        if (entry.book == m_internalBook && entry.firstSheet == index && entry.lastSheet == index)
            return e;
    }
    if (m_entries.size() >= MaximumEntries)
        return -1;
    m_entries.append({m_internalBook, index, index});
    return m_entries.size() - 1;
}

int XlsFormulaReferences::nameIndex(const QString &text, int sheet) const
{
    int workbookName = 0;
    for (const Name &name : m_names) {
        if (name.text.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        if (name.sheet == sheet)
            return name.index;
        // Only remembered, since the sheet's own name may come later. With Total as name 1 of the
        // workbook and name 4 of sheet 2, formulas of sheet 2 get 4 and those of sheet 0 get 1.
        if (name.sheet < 0 && workbookName == 0)
            workbookName = name.index;
    }
    return workbookName;
}

QByteArray XlsFormulaReferences::externSheet() const
{
    QByteArray data;
    BiffBytes::appendU16(data, quint16(m_entries.size()));
    for (const Entry &entry : m_entries) {
        BiffBytes::appendU16(data, quint16(entry.book));
        BiffBytes::appendU16(data, quint16(entry.firstSheet));
        BiffBytes::appendU16(data, quint16(entry.lastSheet));
    }
    return data;
}

void XlsFormulaReferences::writeTables(BiffRecordStream &stream) const
{
    if (!m_newTables || m_entries.isEmpty())
        return;
    stream.write(SupBookRecord, internalBook(m_sheets.size()));
    stream.write(ExternSheetRecord, externSheet());
}

bool XlsFormulaReferences::writeInstead(int record, BiffRecordStream &stream) const
{
    // With nothing added the caller copies the record unchanged.
    if (record != m_externSheetRecord || m_entries.size() == m_keptEntries)
        return false;
    stream.write(ExternSheetRecord, externSheet());
    return true;
}

void XlsFormulaReferences::writeAfter(int record, BiffRecordStream &stream) const
{
    // m_tablesAfter is -1 unless the file lacked the tables, and no record has that index.
    if (record != m_tablesAfter || m_entries.isEmpty())
        return;
    stream.write(SupBookRecord, internalBook(m_sheets.size()));
    stream.write(ExternSheetRecord, externSheet());
}
