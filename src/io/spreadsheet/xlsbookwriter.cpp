/*
 * Builds the workbook as one record stream, held as a list of byte pieces, and stores it as the
 * "Workbook" stream of a compound file. A workbook without loaded records is made from nothing;
 * one with them is made by walking the old global records and carrying over what did not change.
 * On both paths the sheets are written before the globals, because the sheet writer shares the
 * style table, the string table and the formula compiler whose results the globals then hold. The
 * place of a sheet is known only once the globals have their full length, so it is first written
 * as a blank or stale value and patched at the end. Pieces may be views of the loaded stream, so
 * the book has to stay alive and unchanged until they are on disk.
 */
#include "io/spreadsheet/xlsbookwriter.h"

#include "core/memoryceiling.h"
#include "io/outputfile.h"
#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/compoundfilewriter.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsformulacompiler.h"
#include "io/spreadsheet/xlsformulareferences.h"
#include "io/spreadsheet/xlssharedstringtable.h"
#include "io/spreadsheet/xlssheetfilter.h"
#include "io/spreadsheet/xlssheetwriter.h"
#include "io/spreadsheet/xlsstyletable.h"
#include "io/spreadsheet/xlsworkbookstream.h"

#include <QtEndian>

#include <limits>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 Utf16CodePage = 0x04B0;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ExtSstRecord = 0x00FF;
constexpr quint16 SupBookRecord = 0x01AE;
constexpr quint16 IndexRecord = 0x020B;

// A sheet's entry in the globals; its position is set once it is known.
QByteArray boundSheet(const SpreadsheetSheet &sheet, bool mayHide)
{
    // The layout is four bytes of place, one of visibility, one of kind, then the name, cut to 31
    // characters. The place comes first, so callers find it right behind the record's four header
    // bytes. A sheet asked to be hidden is shown all the same when mayHide is false, which callers
    // pass for the only sheet.
    QByteArray data;
    BiffBytes::appendU32(data, 0);
    BiffBytes::appendU8(data, sheet.isHidden() && mayHide ? 1 : 0);
    BiffBytes::appendU8(data, 0); // worksheet
    BiffBytes::appendString(data, sheet.name().left(31), true);
    return data;
}

// The places of a sheet's own INDEX records (not those of a chart inside
// it), from start to end; the bytes lie inside the sheet when insideSheet.
QVector<qint64> indexRecords(const QByteArray &stream, qint64 start, qint64 end, bool insideSheet)
{
    // Depth counts the open BOF records: the sheet's own makes it 1 and a chart inside makes it 2,
    // so a chart's INDEX is passed over. A later piece of a sheet has no BOF of its own, hence the
    // start at 1 with insideSheet.
    QVector<qint64> places;
    int depth = insideSheet ? 1 : 0;
    for (qint64 at = start; at + 4 <= end;) {
        const auto *bytes = reinterpret_cast<const uchar *>(stream.constData()) + at;
        const quint16 type = qFromLittleEndian<quint16>(bytes);
        const int size = qFromLittleEndian<quint16>(bytes + 2);
        if (type == BofRecord)
            ++depth;
        else if (type == EofRecord && --depth == 0)
            break;
        // The last condition keeps a record cut off by the end out of the list, so callers may
        // read the whole of its data.
        if (type == IndexRecord && depth == 1 && size >= 16 && at + 4 + size <= end)
            places.append(at);
        at += 4 + size;
    }
    return places;
}

// The INDEX records of a sheet copied to another place give the places of
// its records in the stream: they move with it.
void moveIndexRecords(QByteArray &stream, qint64 start, qint64 shift, bool insideSheet = false)
{
    for (const qint64 at : indexRecords(stream, start, stream.size(), insideSheet)) {
        const int size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // The places are four-byte fields from byte 12 of the data on: a record of 20 bytes has
        // two, at 12 and 16. A zero field stays zero, so that a field without a place does not
        // come to look like one. The shift may be negative.
        for (int field = 12; field + 4 <= size; field += 4) {
            const int place = int(at) + 4 + field;
            const quint32 value = qFromLittleEndian<quint32>(stream.constData() + place);
            if (value != 0)
                BiffBytes::putU32(stream, place, quint32(value + shift));
        }
    }
}

// A sheet of the file carried over as it stands, moved by shift: its head
// up to its INDEX record copied and moved, the rest a view of the old bytes.
QVector<QByteArray> movedSheet(const QByteArray &old, qint64 start, qint64 end, qint64 shift)
{
    // The result is one view when there is no INDEX record to change, otherwise a patched copy and
    // a view. A view does not own its bytes: old must outlive the pieces.
    const QVector<qint64> indexes = indexRecords(old, start, end, false);
    if (indexes.isEmpty())
        return {QByteArray::fromRawData(old.constData() + start, int(end - start))};
    // The head ends behind the last INDEX record: one at 200 with 24 bytes of data gives 200 + 4 +
    // 24 = 228. Only these bytes are copied, however large the sheet is.
    const qint64 headEnd = indexes.last() + 4 + qFromLittleEndian<quint16>(old.constData() + indexes.last() + 2);
    QByteArray head(old.constData() + start, int(headEnd - start));
    // The head is a copy that starts at the sheet's BOF, so it is walked from 0, while the shift
    // still counts in the whole stream.
    moveIndexRecords(head, 0, shift);
    return {head, QByteArray::fromRawData(old.constData() + headEnd, int(end - headEnd))};
}

// Summed in 64 bits, as the pieces together may pass what an int holds.
qint64 sizeOf(const QVector<QByteArray> &pieces)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}

// Used for new workbooks only; a loaded one keeps its own records of these kinds. BOF has to be
// the first record of the stream.
void writeGlobalsStart(BiffRecordStream &stream, const SpreadsheetBook &book, int activeSheet)
{
    QByteArray bof;
    BiffBytes::appendU16(bof, 0x0600);
    BiffBytes::appendU16(bof, 0x0005); // workbook globals
    BiffBytes::appendU16(bof, 0x0DBB);
    BiffBytes::appendU16(bof, 0x07CC);
    BiffBytes::appendU32(bof, 0);
    BiffBytes::appendU32(bof, 0x00000006);
    stream.write(BofRecord, bof);

    QByteArray codePage;
    BiffBytes::appendU16(codePage, Utf16CodePage);
    stream.write(CodePageRecord, codePage);

    QByteArray window;
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 25000);
    BiffBytes::appendU16(window, 15000);
    BiffBytes::appendU16(window, 0x0038); // scroll bars and sheet tabs shown
    // This field lies at byte 10 of the data, behind five two-byte fields, where writeKept reads
    // it back.
    BiffBytes::appendU16(window, quint16(activeSheet));
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 1);
    BiffBytes::appendU16(window, 600);
    stream.write(Window1Record, window);

    // The flag tells which day the numbers of date cells count from, so it has to agree with the
    // numbers the sheets hold.
    QByteArray dateMode;
    BiffBytes::appendU16(dateMode, book.isDate1904() ? 1 : 0);
    stream.write(DateModeRecord, dateMode);
}

// A FORMAT record's code.
QString formatCode(const QByteArray &data)
{
    // The data is a two-byte id, a two-byte count of characters, a flags byte and the characters.
    // A record too short for its count gives an empty code: 4 wide characters need 5 + 8 = 13
    // bytes.
    if (data.size() < 5)
        return QString();
    const int count = qFromLittleEndian<quint16>(data.constData() + 2);
    const bool wide = data.at(4) & 0x01;
    const int bytes = count * (wide ? 2 : 1);
    if (5 + bytes > data.size())
        return QString();
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + 5), count);
    return QString::fromLatin1(data.constData() + 5, count);
}

// What the written sheets could not hold as asked.
void addWarnings(const XlsStyleTable &styles, const XlsSheetWriter &sheets, QStringList *warnings)
{
    // The counts grow while the sheets are written, so this runs after the last of them.
    if (styles.formatsLeftOut() > 0)
        warnings->append(QStringLiteral("The workbook's table of cell formats is full (%1, the most an .xls file "
                                        "holds): %2 cell format(s) could not be added, and their cells were "
                                        "written in the default format (dates and times as plain numbers).")
                             .arg(XlsStyleTable::MaximumXfCount)
                             .arg(styles.formatsLeftOut()));
    if (sheets.linksLeftOut() > 0)
        warnings->append(QStringLiteral("%1 link(s) were longer than an .xls file holds; their cells keep the "
                                        "text without the link, first in cell %2.")
                             .arg(sheets.linksLeftOut())
                             .arg(sheets.firstCellWithoutLink()));
    if (sheets.textFormulas() > 0)
        warnings->append(QStringLiteral("%1 formula(s) written as text, as the .xls format cannot hold them (another "
                                        "workbook, a name the workbook does not define, an unknown function); the "
                                        "first in %2.")
                             .arg(sheets.textFormulas())
                             .arg(sheets.firstTextFormula()));
}

} // namespace

bool XlsBookWriter::write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error,
                          QStringList *warnings)
{
    // The whole stream is built before the output file is opened, so a workbook that cannot be
    // built leaves the target untouched.
    QVector<QByteArray> stream;
    QStringList notes;
    if (!(book.loadedRecords() ? writeKept(book, &stream, error, &notes) : writeNew(book, &stream, error, &notes)))
        return false;
    // Sheet places are 32-bit fields, so a longer stream could not be addressed.
    if (sizeOf(stream) > 0xFFFFFFFFLL) {
        *error = QStringLiteral("the workbook is too large for the .xls format");
        return false;
    }
    OutputFile file(path, mode);
    if (file.open() != OutputFile::OpenResult::Opened) {
        *error = file.errorString();
        return false;
    }
    if (!CompoundFileWriter::write(*file.device(), QStringLiteral("Workbook"), stream, book.loadedContainer())) {
        *error = file.writeFailureReason();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    // Handed over only after the commit: a failed write reports its error and leaves the caller's
    // warnings as they were.
    if (warnings)
        *warnings += notes;
    return true;
}

bool XlsBookWriter::writeNew(const SpreadsheetBook &book, QVector<QByteArray> *result, QString *error,
                             QStringList *warnings)
{
    // The sheet writer works with these tables and the compiler throughout, so one set serves the
    // sheets of the whole workbook.
    XlsStyleTable styles(book);
    XlsSharedStringTable strings;
    XlsFormulaCompiler compiler;
    XlsSheetWriter sheetWriter(styles, strings, compiler);

    // Worksheets only. From here on a sheet's number is its position in this list, which differs
    // from the book's once the book holds another kind of sheet.
    QList<const SpreadsheetSheet *> sheets;
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetKind(i) == SpreadsheetBook::SheetKind::Worksheet)
            sheets.append(book.sheet(i));
    }
    // A workbook needs a sheet; Excel cannot open one without.
    std::unique_ptr<SpreadsheetBook> placeholder;
    if (sheets.isEmpty()) {
        // The placeholder owns its sheet, so it has to live until the function is done with the
        // list.
        placeholder = std::make_unique<SpreadsheetBook>(SpreadsheetBook::Kind::Binary);
        sheets.append(placeholder->addSheet(QStringLiteral("Sheet1")));
    }
    // The first sheet not hidden becomes the active one. The search stops at the last sheet: with
    // three sheets all hidden it gives 2.
    int active = 0;
    while (active < sheets.size() - 1 && sheets.at(active)->isHidden())
        ++active;

    QStringList sheetNames;
    for (const SpreadsheetSheet *sheet : qAsConst(sheets))
        sheetNames.append(sheet->name());
    XlsFormulaReferences references(sheetNames);
    QList<QByteArray> sheetStreams;
    for (int i = 0; i < sheets.size(); ++i) {
        // Formulas are compiled against the book as seen from one sheet, so this is set before
        // that sheet is written.
        compiler.setBook(references.book(i));
        sheetStreams.append(sheetWriter.write(*sheets.at(i), i == active));
    }
    addWarnings(styles, sheetWriter, warnings);

    BiffRecordStream globals;
    writeGlobalsStart(globals, book, active);
    styles.write(globals);
    QList<int> offsetPositions;
    for (const SpreadsheetSheet *sheet : qAsConst(sheets)) {
        // The place to patch lies behind the four header bytes of the record about to be written:
        // a record that starts at 500 has it at 504.
        offsetPositions.append(int(globals.size()) + 4);
        globals.write(BoundSheetRecord, boundSheet(*sheet, sheets.size() > 1));
    }
    references.writeTables(globals);
    strings.write(globals);
    globals.write(EofRecord, QByteArray());

    // Nothing is added to the globals from here on; the places are overwritten without changing
    // the length. With globals of 4000 bytes and sheets of 1000 and 2000, the sheets start at 4000
    // and 5000.
    qint64 position = globals.size();
    for (int i = 0; i < sheets.size(); ++i) {
        BiffBytes::putU32(globals.bytes(), offsetPositions.at(i), quint32(position));
        position += sheetStreams.at(i).size();
    }
    QVector<QByteArray> &stream = *result;
    stream = {globals.bytes()};
    for (const QByteArray &sheetStream : qAsConst(sheetStreams))
        stream.append(sheetStream);
    return true;
}

bool XlsBookWriter::writeKept(const SpreadsheetBook &book, QVector<QByteArray> *result, QString *error,
                              QStringList *warnings)
{
    // The steps depend on each other: take stock of the old globals, write the changed sheets,
    // settle the string table over the cells of all sheets, write the globals, and only then place
    // the sheets and move their INDEX records.
    const XlsWorkbookStream &kept = *book.loadedRecords();
    const QVector<XlsWorkbookStream::Record> &records = kept.globals();
    const QVector<XlsWorkbookStream::Sheet> &keptSheets = kept.sheets();
    const QByteArray &old = kept.stream();

    // Where the new records go: each kind after the file's own.
    XlsStyleTable::Kept counts;
    int lastFont = -1;
    int lastFormat = -1;
    int lastXf = -1;
    int lastBoundSheet = -1;
    int activeSheet = 0;
    for (int i = 0; i < records.size(); ++i) {
        const XlsWorkbookStream::Record &record = records.at(i);
        // Past the type and the size, two bytes each.
        const char *data = old.constData() + record.at + 4;
        switch (record.type) {
        case FontRecord:
            ++counts.fontRecords;
            counts.fonts.append(kept.data(record));
            lastFont = i;
            break;
        case FormatRecord:
            if (record.size >= 2) {
                const quint16 id = qFromLittleEndian<quint16>(data);
                // The highest id counts even when the code cannot be read. Of two records with the
                // same code, the first one's id is kept.
                counts.lastNumberFormat = qMax<int>(counts.lastNumberFormat, id);
                const QString code = formatCode(kept.data(record));
                if (!code.isEmpty() && !counts.numberFormats.contains(code))
                    counts.numberFormats.insert(code, id);
            }
            lastFormat = i;
            break;
        case XfRecord:
            ++counts.xfRecords;
            counts.cellXfs.append(kept.data(record));
            lastXf = i;
            break;
        case BoundSheetRecord:
            lastBoundSheet = i;
            break;
        case Window1Record:
            // The active sheet is in bytes 10 and 11, so a shorter record leaves it at 0.
            if (record.size >= 12)
                activeSheet = qFromLittleEndian<quint16>(data + 10);
            break;
        default:
            break;
        }
    }
    // New records are placed after the last font, XF and sheet entry, so a file lacking one of
    // these has no place for them. The XF that cells use by default must exist too. Missing FORMAT
    // records do no harm: new ones then follow the fonts.
    if (lastFont < 0 || counts.xfRecords <= XlsStyleTable::DefaultCellXf || lastBoundSheet < 0) {
        *error = QStringLiteral("the workbook's formats or sheets could not be read");
        return false;
    }
    XlsStyleTable styles(book, counts);
    XlsSharedStringTable strings;
    strings.keep(kept);
    XlsFormulaCompiler compiler;
    XlsSheetWriter sheetWriter(styles, strings, compiler);
    // Sheets of all kinds are named here, so that positions match the book's own numbering, which
    // the loops below use.
    QStringList sheetNames;
    for (int i = 0; i < book.sheetCount(); ++i)
        sheetNames.append(book.sheetName(i));
    XlsFormulaReferences references(kept, sheetNames);

    // The sheets added are written anew; a sheet read keeps its records,
    // with what the sheet changed (its cells, and the rows appended to it);
    // the others stay as they are.
    QList<QVector<QByteArray>> written; // in pieces
    QList<int> writtenIndexes;
    QList<int> carriedIndexes;
    QHash<int, XlsSheetFilter> filterNames; // by the record of the filter's name
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (i < keptSheets.size() && !book.sheetWasRead(i))
            continue;
        if (book.sheetKind(i) != SpreadsheetBook::SheetKind::Worksheet)
            continue;
        compiler.setBook(references.book(i));
        const SpreadsheetSheet &sheet = *book.sheet(i);
        if (i < keptSheets.size()) {
            const XlsWorkbookStream::Sheet &records = keptSheets.at(i);
            const XlsSheetFilter filter =
                sheet.isWrittenOver() ? XlsSheetFilter(kept, i, sheet) : XlsSheetFilter();
            // The filter's name is a global record, written long after the sheet, so the filter is
            // kept under that record's number until then.
            if (filter.nameRecord() >= 0)
                filterNames.insert(filter.nameRecord(), filter);
            if (!filter.warning().isEmpty())
                warnings->append(filter.warning());
            // Rows appended over rows the file holds (of settings alone) take
            // their places in the cell table, and merged ranges written over
            // go: the table is made anew.
            if (sheet.keepsLoadedRows() && !sheet.loadedRowsBeyondKept() && !sheet.mergesRemoved())
                written.append(sheetWriter.append(old, records.start, records.end, sheet, sheet.keptRows()));
            else
                written.append(sheetWriter.rewrite(old, records.start, records.end, sheet, filter));
            // These pieces later have their INDEX records moved by the sheet's whole new position,
            // so the places in them must count from the start of the sheet. Newly written sheets
            // are not moved.
            carriedIndexes.append(i);
        } else {
            written.append({sheetWriter.write(sheet, i == activeSheet)});
        }
        writtenIndexes.append(i);
    }
    addWarnings(styles, sheetWriter, warnings);

    // The string table keeps what the cells of every sheet refer to, and
    // no text twice: written into again and again, the file stays its size.
    // A sheet in pieces is inside its substream once a piece held its BOF.
    for (int i = 0; i < book.sheetCount(); ++i) {
        // Below zero for a sheet that was not written again; its cells are then read from the old
        // bytes.
        const int index = writtenIndexes.indexOf(i);
        if (index >= 0) {
            qint64 before = 0;
            for (const QByteArray &piece : written.at(index)) {
                strings.noteCells(piece, 0, piece.size(), before > 0);
                before += piece.size();
            }
        } else if (i < keptSheets.size()) {
            strings.noteCells(old, keptSheets.at(i).start, keptSheets.at(i).end);
        }
    }
    // Settling needs the cells of all sheets noted first, and renumbering needs it done. Only the
    // written pieces are renumbered: a sheet carried over keeps the string numbers in its old
    // bytes.
    strings.settle();
    for (QVector<QByteArray> &sheet : written) {
        qint64 before = 0;
        for (QByteArray &piece : sheet) {
            strings.renumber(piece, 0, piece.size(), before > 0);
            before += piece.size();
        }
    }

    // The globals are written anew, their string table above all, and take
    // their room at once: what the other records took, and the table.
    BiffRecordStream globals;
    // A CONTINUE record counts only while it follows the string table, since other records may go
    // on in one as well. A table of 8224 bytes with a CONTINUE of 100 makes 8228 + 104 = 8332.
    qint64 keptTable = 0;
    for (int i = 0, inTable = false; i < records.size(); ++i) {
        const quint16 type = records.at(i).type;
        inTable = type == SstRecord || type == ExtSstRecord || (inTable && type == BiffRecordStream::ContinueRecord);
        if (inTable)
            keptTable += 4 + records.at(i).size;
    }
    // Reckoned in double, so that large sizes cannot overflow, and capped below before it becomes
    // an int. The 65536 bytes are room for records added.
    const double globalsRoom =
        double(records.isEmpty() ? 0 : records.last().end() - keptTable) + strings.bytes() + 65536.0;
    MemoryCeiling::requireBytes(globalsRoom);
    globals.bytes().reserve(int(qMin(globalsRoom, double(std::numeric_limits<int>::max() / 2))));
    // A sheet left at -1 has no entry in the globals and is passed over when the sheets are
    // placed.
    QVector<int> offsetPositions(book.sheetCount(), -1);
    bool stringsWritten = false;
    for (int i = 0; i < records.size(); ++i) {
        const XlsWorkbookStream::Record &record = records.at(i);
        // The ending record is written last, behind a string table that the file may have lacked.
        if (record.type == EofRecord)
            break;
        // This record gives places inside the old string table, which is not copied.
        if (record.type == ExtSstRecord)
            continue;
        if (record.type == SstRecord) {
            strings.write(globals);
            stringsWritten = true;
            // The old table's continuations go with it; left in, they would be read as more of the
            // new table.
            while (i + 1 < records.size() && records.at(i + 1).type == BiffRecordStream::ContinueRecord)
                ++i;
            continue;
        }
        if (references.writeInstead(i, globals))
            continue;
        if (filterNames.contains(i)) {
            globals.write(record.type, filterNames.value(i).fittedName(kept.data(record)));
            continue;
        }
        // Taken before the record is appended, as the patches below need its place in the new
        // globals, not in the old stream.
        const qint64 at = globals.size();
        globals.append(old.mid(int(record.at), 4 + record.size));
        if (record.type == BoundSheetRecord) {
            // The copied record still holds the old place; noting where it lies lets the last loop
            // overwrite it.
            for (int s = 0; s < keptSheets.size(); ++s) {
                if (keptSheets.at(s).boundSheetRecord == i && s < offsetPositions.size())
                    offsetPositions[s] = int(at) + 4;
            }
        }
        if (record.type == SupBookRecord && record.size == 4
            && qFromLittleEndian<quint16>(old.constData() + record.at + 6) == 0x0401) {
            // The workbook's own references count its sheets.
            BiffBytes::putU16(globals.bytes(), int(at) + 4, quint16(book.sheetCount()));
        }
        // Fonts and XFs are referred to by their position, so new ones go behind the file's own
        // and leave the old numbers valid.
        if (i == lastFont) {
            styles.writeAddedFonts(globals);
            if (lastFormat < 0)
                styles.writeAddedNumberFormats(globals);
        }
        if (i == lastFormat)
            styles.writeAddedNumberFormats(globals);
        if (i == lastXf)
            styles.writeAddedCellXfs(globals);
        // The added sheets follow the file's own, in the book's order, so sheet numbers already in
        // use keep their meaning.
        if (i == lastBoundSheet) {
            for (int s = keptSheets.size(); s < book.sheetCount(); ++s) {
                if (book.sheetKind(s) != SpreadsheetBook::SheetKind::Worksheet)
                    continue;
                offsetPositions[s] = int(globals.size()) + 4;
                globals.write(BoundSheetRecord, boundSheet(*book.sheet(s), book.sheetCount() > 1));
            }
        }
        references.writeAfter(i, globals);
    }
    if (!stringsWritten)
        strings.write(globals);
    globals.write(EofRecord, QByteArray());

    // The stream in pieces: the globals, then each sheet, a sheet carried
    // over as it stands (and most of one appended to) as views of the old
    // bytes. The places in the globals and the INDEX records follow.
    QVector<QByteArray> &stream = *result;
    stream = {globals.bytes()};
    qint64 position = globals.size();
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (offsetPositions.at(i) < 0)
            continue;
        // Checked before the cast, which would wrap around and point the entry at a wrong place.
        if (position > std::numeric_limits<quint32>::max()) {
            *error = QStringLiteral("the workbook is too large for the .xls format");
            return false;
        }
        BiffBytes::putU32(stream.first(), offsetPositions.at(i), quint32(position));
        const int index = writtenIndexes.indexOf(i);
        QVector<QByteArray> pieces;
        if (index >= 0) {
            pieces = written.at(index);
            // Emptying the shared list leaves pieces as its only holder, so patching below does
            // not copy the list again.
            written[index].clear();
            qint64 before = 0;
            for (QByteArray &piece : pieces) {
                if (carriedIndexes.contains(i))
                    moveIndexRecords(piece, 0, position, before > 0);
                before += piece.size();
            }
        } else {
            // Only a sheet of the file gets here, since an added one with an entry was written
            // above. One that moves from 9000 to 9500 has its INDEX places shifted by 500.
            const XlsWorkbookStream::Sheet &sheet = keptSheets.at(i);
            pieces = movedSheet(old, sheet.start, sheet.end, position - sheet.start);
        }
        position += sizeOf(pieces);
        stream += pieces;
    }
    return true;
}
