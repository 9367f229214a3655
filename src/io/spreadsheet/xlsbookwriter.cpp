#include "io/spreadsheet/xlsbookwriter.h"

#include "io/outputfile.h"
#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/biffrecordstream.h"
#include "io/spreadsheet/compoundfilewriter.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsformulacompiler.h"
#include "io/spreadsheet/xlssharedstringtable.h"
#include "io/spreadsheet/xlssheetwriter.h"
#include "io/spreadsheet/xlsstyletable.h"

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 Utf16CodePage = 0x04B0;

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
    BiffBytes::appendU16(window, quint16(activeSheet));
    BiffBytes::appendU16(window, 0);
    BiffBytes::appendU16(window, 1);
    BiffBytes::appendU16(window, 600);
    stream.write(Window1Record, window);

    QByteArray dateMode;
    BiffBytes::appendU16(dateMode, book.isDate1904() ? 1 : 0);
    stream.write(DateModeRecord, dateMode);
}

} // namespace

bool XlsBookWriter::write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error)
{
    XlsStyleTable styles(book);
    XlsSharedStringTable strings;
    XlsFormulaCompiler compiler;
    XlsSheetWriter sheetWriter(styles, strings, compiler);

    QList<const SpreadsheetSheet *> sheets;
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetKind(i) == SpreadsheetBook::SheetKind::Worksheet)
            sheets.append(book.sheet(i));
    }
    // A workbook needs a sheet; Excel cannot open one without.
    std::unique_ptr<SpreadsheetBook> placeholder;
    if (sheets.isEmpty()) {
        placeholder = std::make_unique<SpreadsheetBook>(SpreadsheetBook::Kind::Binary);
        sheets.append(placeholder->addSheet(QStringLiteral("Sheet1")));
    }
    int active = 0;
    while (active < sheets.size() - 1 && sheets.at(active)->isHidden())
        ++active;

    QList<QByteArray> sheetStreams;
    for (int i = 0; i < sheets.size(); ++i)
        sheetStreams.append(sheetWriter.write(*sheets.at(i), i == active));

    BiffRecordStream globals;
    writeGlobalsStart(globals, book, active);
    styles.write(globals);
    QList<int> offsetPositions;
    for (const SpreadsheetSheet *sheet : qAsConst(sheets)) {
        QByteArray data;
        offsetPositions.append(int(globals.size()) + 4);
        BiffBytes::appendU32(data, 0); // the sheet's position, set below
        BiffBytes::appendU8(data, sheet->isHidden() && sheets.size() > 1 ? 1 : 0);
        BiffBytes::appendU8(data, 0); // worksheet
        BiffBytes::appendString(data, sheet->name().left(31), true);
        globals.write(BoundSheetRecord, data);
    }
    strings.write(globals);
    globals.write(EofRecord, QByteArray());

    qint64 position = globals.size();
    for (int i = 0; i < sheets.size(); ++i) {
        BiffBytes::putU32(globals.bytes(), offsetPositions.at(i), quint32(position));
        position += sheetStreams.at(i).size();
    }
    if (position > 0xFFFFFFFFLL) {
        *error = QStringLiteral("the workbook is too large for the .xls format");
        return false;
    }
    QByteArray stream = globals.bytes();
    globals.bytes().clear();
    for (QByteArray &sheetStream : sheetStreams) {
        stream.append(sheetStream);
        sheetStream.clear();
    }

    OutputFile file(path, mode);
    if (file.open() != OutputFile::OpenResult::Opened) {
        *error = file.errorString();
        return false;
    }
    if (!CompoundFileWriter::write(*file.device(), QStringLiteral("Workbook"), stream)) {
        *error = file.writeFailureReason();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
