// The .xlsx side of the spreadsheet layer: workbooks made by openpyxl read to
// the expected cells and layout, and workbooks the layer writes read back by
// openpyxl to the same values and types.
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Lets QVariant hold the enum, which QTest::addColumn and QFETCH need to carry a cell kind through
// a data table. It has to stand at global scope and ahead of the first column of this type.
Q_DECLARE_METATYPE(SpreadsheetCellKind)

class TestSpreadsheetXlsx : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase before the tests, and each slot ending in _data just before the
    // test of the same name, which then runs once per row of that table.
    void initTestCase();
    void readsCells_data();
    void readsCells();
    void readsDates_data();
    void readsDates();
    void readsLayout();
    void readsIsoDateCells_data();
    void readsIsoDateCells();
    void refusesFilesThatAreNoWorkbook_data();
    void refusesFilesThatAreNoWorkbook();
    void writtenCellsReadBack_data();
    void writtenCellsReadBack();
    void writtenLayoutReadsBack_data();
    void writtenLayoutReadsBack();
    void rewritingKeepsOtherSheets();
    void failedSaveLeavesFile();
    void longTextIsCutToTheCellLimit();

private:
    QJsonObject dump(const QString &path, const QString &sheet);
    void writeSample(const QString &path, bool withMerge);

    // Holds the fixture and the files the tests write. Each test uses its own file name there, and
    // the folder goes with its content when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_fixture;
    // Loaded once in initTestCase and shared by the reading tests, which leave it unchanged. Tests
    // that write or alter a workbook make a local SpreadsheetBook, so the order of the tests does
    // not matter to this one.
    std::unique_ptr<SpreadsheetBook> m_book;
    // Sheet 0 of m_book, taken after the load and not deleted here; null until initTestCase has
    // run.
    SpreadsheetSheet *m_data = nullptr;
};

// When a check fails here, QtTest runs none of the test functions. That is why the reading tests
// use m_book and m_data without testing them for null.
void TestSpreadsheetXlsx::initTestCase()
{
    // Comes before the first script run, because both the fixture and the read-back of written
    // files depend on openpyxl.
    REQUIRE_PYTHON_MODULE("openpyxl");
    QVERIFY(m_dir.isValid());
    m_fixture = m_dir.filePath(QStringLiteral("fixture.xlsx"));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("make_xlsx_fixture.py"), {m_fixture}, &output), output.constData());
    m_book = std::make_unique<SpreadsheetBook>(SpreadsheetBook::Kind::Xml);
    QVERIFY2(m_book->load(m_fixture), m_book->errorMessage().constData());
    m_data = m_book->sheet(0);
    QVERIFY(m_data);
}

// Rows and columns count from 0, while formulas use Excel's names: row 1, column 1 is B2. Columns
// that do not apply to a kind hold what the reader must give for it, an empty text or 0.0.
void TestSpreadsheetXlsx::readsCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<SpreadsheetCellKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("formula");

    using Kind = SpreadsheetCellKind;
    QTest::newRow("text") << 1 << 0 << Kind::Text << "alpha" << 0.0 << "";
    QTest::newRow("number") << 1 << 1 << Kind::Number << "" << 1234567.25 << "";
    QTest::newRow("negative") << 2 << 1 << Kind::Number << "" << -0.5 << "";
    QTest::newRow("true") << 1 << 2 << Kind::Boolean << "" << 1.0 << "";
    QTest::newRow("false") << 2 << 2 << Kind::Boolean << "" << 0.0 << "";
    // The cell is G2 and its formula names B2, the "number" row above: 1234567.25 * 2 = 2469134.5.
    // The formula is expected without its leading "=".
    QTest::newRow("formula number") << 1 << 6 << Kind::FormulaNumber << "" << 2469134.5 << "B2*2";
    // A formula with a text result has the kind Text, not a formula kind of its own; isFormula and
    // readFormula tell it from typed text.
    QTest::newRow("formula text") << 2 << 6 << Kind::Text << "beta!" << 0.0 << "A3&\"!\"";
    QTest::newRow("non-ASCII") << 1 << 7 << Kind::Text << QString::fromUtf8("Grüße 日本") << 0.0 << "";
    QTest::newRow("accents") << 2 << 7 << Kind::Text << QString::fromUtf8("naïve") << 0.0 << "";
    // A line break within a cell is expected as CR LF.
    QTest::newRow("line break") << 7 << 0 << Kind::Text << "two\r\nlines" << 0.0 << "";
    QTest::newRow("empty") << 1 << 8 << Kind::Empty << "" << 0.0 << "";
    // Row 100 and column 100 lie beyond the last row 8 and last column 9 that readsLayout expects.
    // Such a cell must read as empty, without a failure.
    QTest::newRow("off the sheet") << 100 << 100 << Kind::Empty << "" << 0.0 << "";
}

void TestSpreadsheetXlsx::readsCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(SpreadsheetCellKind, kind);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QString, formula);

    QCOMPARE(m_data->cellKind(row, column), kind);
    QCOMPARE(m_data->readText(row, column), text);
    // The number column doubles as the truth value, 1.0 for true and 0.0 for false. Other kinds go
    // through readNumber, text and empty cells too, which must give 0.0.
    if (kind == SpreadsheetCellKind::Boolean)
        QCOMPARE(m_data->readBoolean(row, column), number != 0.0);
    else
        QCOMPARE(m_data->readNumber(row, column), number);
    QCOMPARE(m_data->readFormula(row, column), formula);
    // The two ways to ask about a formula must agree: isFormula is true exactly where the expected
    // formula is not empty.
    QCOMPARE(m_data->isFormula(row, column), !formula.isEmpty());
    // None of these cells is a date, so a plain number such as 1234567.25 must not be taken for a
    // serial.
    QVERIFY(!m_data->isDate(row, column));
}

// Dates are serial numbers: whole days counted from 1900-01-01 as day 1, with the time as the
// fraction. A time alone lies below 1, so it falls on day 0 and is expected as "1900-01-00"; 14:30
// is 870 of 1440 minutes, about 0.604.
void TestSpreadsheetXlsx::readsDates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("date") << 1 << 3 << "2024-03-05 00:00:00.000";
    QTest::newRow("date and time") << 1 << 4 << "2024-03-05 14:30:05.000";
    QTest::newRow("time") << 1 << 5 << "1900-01-00 14:30:00.000";
    QTest::newRow("first day") << 2 << 3 << "1900-01-01 00:00:00.000";
    QTest::newRow("one second") << 2 << 5 << "1900-01-00 00:00:01.000";
}

void TestSpreadsheetXlsx::readsDates()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    // The stored value is just a number, so the cell has to say that it is a date before unpacking
    // makes sense.
    QVERIFY(m_data->isDate(row, column));
    ExcelDateParts parts;
    // The book does the unpacking, not the sheet, since the calendar the serials count in belongs
    // to the workbook (see isDate1904).
    QVERIFY(m_book->unpackDate(m_data->readNumber(row, column), &parts));
    // Puts the parts together by hand because QDate cannot hold day 0, which a time alone has. The
    // padding keeps the widths fixed: 2024, 3, 5, 14, 30, 5, 0 gives "2024-03-05 14:30:05.000".
    const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
                             .arg(parts.year, 4, 10, QLatin1Char('0'))
                             .arg(parts.month, 2, 10, QLatin1Char('0'))
                             .arg(parts.day, 2, 10, QLatin1Char('0'))
                             .arg(parts.hour, 2, 10, QLatin1Char('0'))
                             .arg(parts.minute, 2, 10, QLatin1Char('0'))
                             .arg(parts.second, 2, 10, QLatin1Char('0'))
                             .arg(parts.millisecond, 3, 10, QLatin1Char('0'));
    QCOMPARE(text, expected);
}

// Each row is the raw text of one cell and the calendar of its workbook. 2024-03-05 is serial
// 45356 from 1900 and 1462 less from 1904; 06:00 adds a quarter of a day, hence 45356.25.
void TestSpreadsheetXlsx::readsIsoDateCells_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<SpreadsheetCellKind>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("isoDate"); // what readIsoDate gives
    QTest::newRow("date and time") << "2024-03-05T06:00:00" << false << SpreadsheetCellKind::Number << 45356.25
                                   << "";
    QTest::newRow("time alone") << "06:00:00" << false << SpreadsheetCellKind::Number << 0.25 << "";
    // A real serial 0. The empty isoDate sets it apart from the dates before the calendar, which
    // also give the number 0.0 but keep their text.
    QTest::newRow("the first day of 1904") << "1904-01-01" << true << SpreadsheetCellKind::Number << 0.0 << "";
    // Before the calendar's first day no serial holds the date: the cell
    // keeps its ISO text, the date it reads as.
    QTest::newRow("before 1900") << "1850-01-01T06:00:00" << false << SpreadsheetCellKind::Number << 0.0
                                 << "1850-01-01T06:00:00";
    // The blanks around the value are dropped: the date is recognised, and readIsoDate gives it
    // without them.
    QTest::newRow("day 0 of 1900") << " 1899-12-31 " << false << SpreadsheetCellKind::Number << 0.0 << "1899-12-31";
    QTest::newRow("1899-12-30 in 1904") << "1899-12-30" << true << SpreadsheetCellKind::Number << 0.0
                                        << "1899-12-30";
    QTest::newRow("before 1904") << "1903-12-31" << true << SpreadsheetCellKind::Number << 0.0 << "1903-12-31";
    QTest::newRow("no date at all") << "soon" << false << SpreadsheetCellKind::Text << 0.0 << "";
    // 24:00 is the next day's midnight, in either calendar.
    QTest::newRow("24:00:00") << "2024-03-05T24:00:00" << false << SpreadsheetCellKind::Number << 45357.0 << "";
    QTest::newRow("24:00:00.000 in 1904") << "2024-03-05T24:00:00.000" << true << SpreadsheetCellKind::Number
                                          << 43895.0 << "";
    // Carries into the next year: 2024-12-31 is 45657, and its 24:00 is 2025-01-01, 45658.
    QTest::newRow("24:00 at the end of a year") << "2024-12-31T24:00" << false << SpreadsheetCellKind::Number
                                                << 45658.0 << "";
    // Excel's 1900 calendar has a 29 February that never was, serial 60. The midnight after 28
    // February (59) is the real 1 March, so the result is 61 and not 60.
    QTest::newRow("24:00 at the end of February 1900") << "1900-02-28T24:00:00" << false
                                                       << SpreadsheetCellKind::Number << 61.0 << "";
    // The text names a day before the calendar, but the midnight it means is 1900-01-01, serial 1.
    // The carry to the next day has to come before the test for "too early"; the next row does the
    // same for 1904.
    QTest::newRow("24:00 on the last day of 1899") << "1899-12-31T24:00:00" << false << SpreadsheetCellKind::Number
                                                   << 1.0 << "";
    QTest::newRow("24:00 on the last day of 1903") << "1903-12-31T24:00:00" << true << SpreadsheetCellKind::Number
                                                   << 0.0 << "";
    // Here the next day is still before 1900, so the cell keeps its text as written, 24:00
    // included.
    QTest::newRow("24:00 before 1900") << "1850-12-31T24:00:00" << false << SpreadsheetCellKind::Number << 0.0
                                       << "1850-12-31T24:00:00";
    QTest::newRow("24:00 alone, a whole day") << "24:00:00" << false << SpreadsheetCellKind::Number << 1.0 << "";
    // Hour 24 stands for midnight and nothing after it, so a single second more makes the value
    // plain text.
    QTest::newRow("24:00:01") << "2024-03-05T24:00:01" << false << SpreadsheetCellKind::Text << 0.0 << "";
    QTest::newRow("24:00:01 alone") << "24:00:01" << false << SpreadsheetCellKind::Text << 0.0 << "";
    // The next day would be in the year 10000, past the last date of the calendar, so no serial is
    // given and the cell is text.
    QTest::newRow("24:00 after 9999") << "9999-12-31T24:00:00" << false << SpreadsheetCellKind::Text << 0.0 << "";
}

// Cells of type "d" hold ISO 8601 text.
void TestSpreadsheetXlsx::readsIsoDateCells()
{
    QFETCH(QString, value);
    QFETCH(bool, date1904);
    QFETCH(SpreadsheetCellKind, kind);
    QFETCH(double, number);
    QFETCH(QString, isoDate);
    // Each data row writes this file anew, along with the "iso.xlsx.in" it is made from.
    const QString path = m_dir.filePath(QStringLiteral("iso.xlsx"));
    QByteArray output;
    // openpyxl first saves a workbook with a placeholder in A1, so that there is a cell to
    // replace. The second part copies the archive entry by entry and swaps that cell, from its
    // "<c" to the end of "</c>" (4 bytes, hence the + 4), for one of type "d" holding the value
    // unchanged. The value goes into the XML unescaped, so the data rows must not hold "<" or "&".
    QVERIFY2(PythonScripts::runCode(
                 QStringLiteral("import sys, zipfile, openpyxl\n"
                                "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                                "book = openpyxl.Workbook()\n"
                                "if sys.argv[3] == '1': book.epoch = CALENDAR_MAC_1904\n"
                                "book.active['A1'] = 'placeholder'\n"
                                "book.save(sys.argv[1] + '.in')\n"
                                "with zipfile.ZipFile(sys.argv[1] + '.in') as old, "
                                "zipfile.ZipFile(sys.argv[1], 'w') as new:\n"
                                "    for item in old.infolist():\n"
                                "        data = old.read(item.filename)\n"
                                "        if item.filename == 'xl/worksheets/sheet1.xml':\n"
                                "            start = data.index(b'<c r=\"A1\"'); end = data.index(b'</c>', start) + 4\n"
                                "            data = data[:start] + b'<c r=\"A1\" t=\"d\"><v>' + sys.argv[2].encode() "
                                "+ b'</v></c>' + data[end:]\n"
                                "        new.writestr(item, data)\n"),
                 {path, value, date1904 ? QStringLiteral("1") : QStringLiteral("0")}, &output),
             output.constData());
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY2(book.load(path), book.errorMessage().constData());
    // Checked before the number, because the same date has another serial in the other calendar.
    QCOMPARE(book.isDate1904(), date1904);
    const SpreadsheetSheet *sheet = book.sheet(0);
    QCOMPARE(sheet->cellKind(0, 0), kind);
    // A value that is no date must come back exactly as written. The others are numbers, which is
    // 0.0 for a date before the calendar.
    if (kind == SpreadsheetCellKind::Text)
        QCOMPARE(sheet->readText(0, 0), value);
    else
        QCOMPARE(sheet->readNumber(0, 0), number);
    QCOMPARE(sheet->readIsoDate(0, 0), isoDate);
    // A text that is no date is told of.
    QCOMPARE(sheet->isNoDate(0, 0), kind == SpreadsheetCellKind::Text);
}

void TestSpreadsheetXlsx::readsLayout()
{
    QCOMPARE(m_book->sheetCount(), 3);
    QCOMPARE(m_book->sheetName(0), QStringLiteral("Data"));
    QCOMPARE(m_book->sheetName(1), QStringLiteral("Empty"));
    QCOMPARE(m_book->sheetKind(2), SpreadsheetBook::SheetKind::Worksheet);

    QCOMPARE(m_data->firstRow(), 0);
    QCOMPARE(m_data->lastRow(), 8);
    QCOMPARE(m_data->firstColumn(), 0);
    QCOMPARE(m_data->lastColumn(), 9);
    // Index 3 is row 4 in Excel's count, the number openpyxl reports in rewritingKeepsOtherSheets.
    QVERIFY(m_data->rowHidden(3));
    QVERIFY(!m_data->rowHidden(2));
    QVERIFY(m_data->columnHidden(8));
    QVERIFY(!m_data->columnHidden(0));
    // The file stores 20 with the cell margins; Excel shows 19.29 characters.
    QCOMPARE(m_data->columnWidth(0), 19.29);

    QCOMPARE(m_data->mergeCount(), 1);
    // A range is first row, last row, first column, last column, so this is A6:B6. The parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(m_data->merge(0), (SpreadsheetRange{5, 5, 0, 1}));
    QCOMPARE(m_data->hyperlinkCount(), 1);
    QCOMPARE(m_data->hyperlink(0).target, QStringLiteral("https://example.com/"));
    QCOMPARE(m_data->hyperlink(0).range, (SpreadsheetRange{6, 6, 0, 0}));

    // Cells keep their style: the built-in number format the file gave B2.
    QCOMPARE(m_data->cellFormat(1, 1)->numberFormat(), 4);

    // A sheet without cells gives 0 for its last row and column, no error and no negative number.
    const SpreadsheetSheet *empty = m_book->sheet(1);
    QCOMPARE(empty->lastRow(), 0);
    QCOMPARE(empty->lastColumn(), 0);
    // Cells that begin away from A1 move the first row and column too; a caller cannot assume that
    // the used range starts at 0.
    const SpreadsheetSheet *offset = m_book->sheet(2);
    QCOMPARE(offset->firstRow(), 2);
    QCOMPARE(offset->firstColumn(), 2);
    QCOMPARE(offset->lastRow(), 4);
    QCOMPARE(offset->lastColumn(), 4);
}

// Contents that open as files but hold no workbook. The test wants the same outcome for each: load
// fails, a message is there and no sheet is left in the book.
void TestSpreadsheetXlsx::refusesFilesThatAreNoWorkbook_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("a,b,c\n1,2,3\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zip without workbook") << QByteArray::fromBase64(
        "UEsDBAoAAAAAAAAAIQAAAAAAAAAAAAAAAAAFAAAAYS50eHRQSwECFAAKAAAAAAAAACEAAAAAAAAAAAAAAAAABQAAAAAAAAAAAAAAAAAAAAAAYS50eHRQSwUGAAAAAAEAAQAzAAAAIwAAAAAA");
}

void TestSpreadsheetXlsx::refusesFilesThatAreNoWorkbook()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("broken.xlsx"));
    QFile file(path);
    // Truncates because the data rows share one path; a longer content from the row before would
    // otherwise leave its tail behind.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closed before the load, so that the buffered bytes are on disk.
    file.close();
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(!book.load(path));
    QVERIFY(!book.errorMessage().isEmpty());
    QCOMPARE(book.sheetCount(), 0);
}

// Writes the workbook both read-back tests compare with, so a change here has to be followed
// there. QVERIFY returns from the function it stands in: a check that fails here ends this helper,
// and the calling test goes on to its own checks.
void TestSpreadsheetXlsx::writeSample(const QString &path, bool withMerge)
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Out"));
    QVERIFY(sheet);
    SpreadsheetFont *bold = book.addFont();
    bold->setBold(true);
    SpreadsheetFormat *header = book.addFormat();
    header->setFont(bold);
    header->setNumberFormat(49);
    // The value written with this format is a plain number; the format is what makes both readers
    // take it for a date.
    SpreadsheetFormat *date = book.addFormat();
    date->setNumberFormat(14);
    SpreadsheetFormat *time = book.addFormat();
    time->setNumberFormat(21);

    sheet->writeText(0, 0, QStringLiteral("Name"), header);
    sheet->writeText(0, 1, QStringLiteral("Value"), header);
    sheet->writeText(1, 0, QString::fromUtf8("Grüße"));
    sheet->writeNumber(1, 1, 3.5);
    sheet->writeBoolean(2, 1, true);
    sheet->writeNumber(3, 1, book.packDate(2024, 3, 5, 0, 0, 0, 0), date);
    // Zeros for year, month and day make a time alone. openpyxl reads it back as "14:30:00",
    // without a day.
    sheet->writeNumber(4, 1, book.packDate(0, 0, 0, 14, 30, 0, 0), time);
    sheet->writeFormula(5, 1, QStringLiteral("=B2+1"));
    // A text may begin with "=". Written with writeText it must stay text, unlike the cell above
    // from writeFormula.
    sheet->writeText(6, 0, QStringLiteral("=not a formula"));
    sheet->writeText(7, 0, QStringLiteral("link"));
    // The range is the single cell A8, and the space in the address is deliberate: a target need
    // not be a well-formed URL.
    sheet->addHyperlink(QStringLiteral("https://example.org/a b"), {7, 7, 0, 0});
    sheet->setRow(8, 30.0, nullptr, true);
    sheet->writeText(8, 0, QStringLiteral("hidden"));
    // Set after cells have been written, and still expected in the file: column D is hidden and
    // 12.5 characters wide.
    sheet->setColumn(3, 3, 12.5, nullptr, true);
    // A merged range changes how the rows are written, as the names in writtenCellsReadBack_data
    // say: kept in memory instead of streamed. The cells above are the same in both cases, so both
    // ways have to give the same file content.
    if (withMerge) {
        sheet->writeText(9, 0, QStringLiteral("merged"));
        QVERIFY(sheet->addMerge({9, 9, 0, 2}));
    }
    QVERIFY2(book.save(path), book.errorMessage().constData());
}

// Has openpyxl read the file and picks one sheet from the script's output. A script that fails is
// logged and gives an empty object, which the callers' checks then turn into a test failure.
QJsonObject TestSpreadsheetXlsx::dump(const QString &path, const QString &sheet)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("dump_xlsx.py"), {path}, &output)) {
        qWarning() << output;
        return QJsonObject();
    }
    return PythonScripts::sheetDump(output, sheet);
}

void TestSpreadsheetXlsx::writtenCellsReadBack_data()
{
    QTest::addColumn<bool>("withMerge");
    QTest::newRow("streamed rows") << false;
    QTest::newRow("rows in memory (merged range)") << true;
}

void TestSpreadsheetXlsx::writtenCellsReadBack()
{
    QFETCH(bool, withMerge);
    const QString path = m_dir.filePath(QStringLiteral("written.xlsx"));
    writeSample(path, withMerge);
    const QJsonObject sheet = dump(path, QStringLiteral("Out"));
    QVERIFY(!sheet.isEmpty());

    // Cells are addressed from 1 here, as in Excel: cell(2, 1) is what writeText(1, 0) wrote. In
    // the array, item 2 is the type, 3 the value, 4 whether it is bold and 5 the number format.
    auto cell = [&](int row, int column) { return PythonScripts::dumpedCell(sheet, row, column); };
    QCOMPARE(cell(1, 1).at(2).toString(), QStringLiteral("text"));
    QCOMPARE(cell(1, 1).at(3).toString(), QStringLiteral("Name"));
    QVERIFY(cell(1, 1).at(4).toBool()); // bold header
    // The cell was written without a format, so the header's bold must not spread to it.
    QVERIFY(!cell(2, 1).at(4).toBool());
    QCOMPARE(cell(2, 1).at(3).toString(), QString::fromUtf8("Grüße"));
    QCOMPARE(cell(2, 2).at(2).toString(), QStringLiteral("number"));
    QCOMPARE(cell(2, 2).at(3).toDouble(), 3.5);
    QCOMPARE(cell(3, 2).at(2).toString(), QStringLiteral("bool"));
    QCOMPARE(cell(3, 2).at(3).toBool(), true);
    QCOMPARE(cell(4, 2).at(2).toString(), QStringLiteral("date"));
    QCOMPARE(cell(4, 2).at(3).toString(), QStringLiteral("2024-03-05T00:00:00"));
    QCOMPARE(cell(5, 2).at(2).toString(), QStringLiteral("date"));
    QCOMPARE(cell(5, 2).at(3).toString(), QStringLiteral("14:30:00"));
    QCOMPARE(cell(6, 2).at(2).toString(), QStringLiteral("formula"));
    // openpyxl gives the formula itself with one "=", neither doubled nor lost.
    QCOMPARE(cell(6, 2).at(3).toString(), QStringLiteral("=B2+1"));
    QCOMPARE(cell(7, 1).at(2).toString(), QStringLiteral("text"));
    QCOMPARE(cell(7, 1).at(3).toString(), QStringLiteral("=not a formula"));
    QCOMPARE(cell(8, 1).at(3).toString(), QStringLiteral("link"));
}

void TestSpreadsheetXlsx::writtenLayoutReadsBack_data()
{
    writtenCellsReadBack_data();
}

void TestSpreadsheetXlsx::writtenLayoutReadsBack()
{
    QFETCH(bool, withMerge);
    const QString path = m_dir.filePath(QStringLiteral("layout.xlsx"));
    writeSample(path, withMerge);
    const QJsonObject sheet = dump(path, QStringLiteral("Out"));
    // Row index 8 in writeSample is row 9 here, and column index 3 is D.
    QCOMPARE(sheet.value(QStringLiteral("hiddenRows")).toArray(), QJsonArray{9});
    QCOMPARE(sheet.value(QStringLiteral("hiddenColumns")).toArray(), QJsonArray{QStringLiteral("D")});
    // Stored with the margins: 12.5 characters are 93 pixels.
    QCOMPARE(sheet.value(QStringLiteral("widths")).toObject().value(QStringLiteral("D")).toDouble(), 3401.0 / 256.0);
    const QJsonArray links = sheet.value(QStringLiteral("hyperlinks")).toArray();
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.at(0).toArray().at(0).toString(), QStringLiteral("A8"));
    // Compares just the part before the space, which may be stored escaped.
    QVERIFY(links.at(0).toArray().at(1).toString().startsWith(QLatin1String("https://example.org/a")));
    QCOMPARE(sheet.value(QStringLiteral("merged")).toArray(),
             withMerge ? QJsonArray{QStringLiteral("A10:C10")} : QJsonArray());

    // What the layer writes, it reads back the same way.
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    const SpreadsheetSheet *read = book.sheet(0);
    QVERIFY(read->rowHidden(8));
    QVERIFY(read->columnHidden(3));
    QCOMPARE(read->rowHeight(8), 30.0);
    // Widths go through whole pixels, so 12.5 does not come back. At 7 pixels a character and 5
    // for the margins, 12.5 * 7 + 5 = 92.5 rounds to 93; (93 - 5) / 7 = 12.57. The stored width
    // above is 93 / 7 cut to a 256th, 3401 / 256.
    QCOMPARE(read->columnWidth(3), 12.57);
    QCOMPARE(read->readText(1, 0), QString::fromUtf8("Grüße"));
    QVERIFY(read->cellFormat(0, 0)->font()->bold());
    QVERIFY(read->isDate(3, 1));
    QCOMPARE(read->readFormula(5, 1), QStringLiteral("B2+1"));
}

void TestSpreadsheetXlsx::rewritingKeepsOtherSheets()
{
    const QString path = m_dir.filePath(QStringLiteral("rewritten.xlsx"));
    // Works on a copy, so the fixture stays as the script made it.
    QVERIFY(QFile::copy(m_fixture, path));
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    SpreadsheetSheet *offset = book.sheet(2);
    // Covers the whole grid of an .xlsx sheet, rows 0 to 1048575 and columns 0 to 16383.
    offset->clear(0, 0xFFFFF, 0, 0x3FFF);
    offset->writeText(0, 0, QStringLiteral("new"));
    QVERIFY2(book.save(path), book.errorMessage().constData());

    // This sheet was loaded and saved without a change. What is checked below stands for each
    // thing a rewrite could lose: number format, type, date, formula, non-ASCII text, merge,
    // hidden row and link.
    const QJsonObject data = dump(path, QStringLiteral("Data"));
    auto cell = [&](int row, int column) { return PythonScripts::dumpedCell(data, row, column); };
    QCOMPARE(cell(2, 2).at(3).toDouble(), 1234567.25);
    QCOMPARE(cell(2, 2).at(5).toString(), QStringLiteral("#,##0.00"));
    QCOMPARE(cell(2, 3).at(2).toString(), QStringLiteral("bool"));
    QCOMPARE(cell(2, 4).at(3).toString(), QStringLiteral("2024-03-05T00:00:00"));
    QCOMPARE(cell(2, 7).at(3).toString(), QStringLiteral("=B2*2"));
    QCOMPARE(cell(2, 8).at(3).toString(), QString::fromUtf8("Grüße 日本"));
    QCOMPARE(data.value(QStringLiteral("merged")).toArray(), QJsonArray{QStringLiteral("A6:B6")});
    QCOMPARE(data.value(QStringLiteral("hiddenRows")).toArray(), QJsonArray{4});
    QCOMPARE(data.value(QStringLiteral("hyperlinks")).toArray().size(), 1);

    const QJsonObject rewritten = dump(path, QStringLiteral("Offset"));
    // Exactly one cell: the old ones are gone from the file, not just blank.
    QCOMPARE(rewritten.value(QStringLiteral("cells")).toArray().size(), 1);
    QCOMPARE(PythonScripts::dumpedCell(rewritten, 1, 1).at(3).toString(), QStringLiteral("new"));
    QVERIFY(!dump(path, QStringLiteral("Empty")).isEmpty());
}

// The folder in the path does not exist, so nothing can be created there. The save has to return
// false with a message.
void TestSpreadsheetXlsx::failedSaveLeavesFile()
{
    const QString path = m_dir.filePath(QStringLiteral("missing folder/out.xlsx"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    book.addSheet(QStringLiteral("Sheet1"))->writeText(0, 0, QStringLiteral("x"));
    QVERIFY(!book.save(path));
    QVERIFY(!book.errorMessage().isEmpty());
    QVERIFY(!QFile::exists(path));
    // The temporary file beside the target never stays behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".out.xlsx")).size(), 0);
}

// A cell holds at most 32767 characters in Excel. Of the 40000 written, the first 32767 are kept
// and the save still succeeds.
void TestSpreadsheetXlsx::longTextIsCutToTheCellLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("long.xlsx"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("S"));
    sheet->writeText(0, 0, QString(40000, QLatin1Char('x')));
    // The row after the long one shows that the cut leaves the following cell whole.
    sheet->writeText(1, 0, QStringLiteral("next"));
    QVERIFY(book.save(path));
    SpreadsheetBook read(SpreadsheetBook::Kind::Xml);
    QVERIFY(read.load(path));
    QCOMPARE(read.sheet(0)->readText(0, 0), QString(32767, QLatin1Char('x')));
    QCOMPARE(read.sheet(0)->readText(1, 0), QStringLiteral("next"));
}

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp; it has
// to come after the class.
DARTFOLD_TEST_GUILESS_MAIN(TestSpreadsheetXlsx)
#include "tst_spreadsheetxlsx.moc"
