// What a workbook sheet cannot hold is left out with a warning that says how
// much and from where, never with "OK" alone: rows appended past the last
// row, and links beyond what an .xlsx sheet holds. Each through a real "-cli"
// run, counted by openpyxl and xlrd.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

// These numbers go unchanged into the file_type attributes that documentText writes, so each must
// stay the value the program reads there. The input is written as Csv in every run; only the
// output's type varies between Xlsx and Xls.
const int Csv = 0;
const int Xlsx = 1;
const int Xls = 2;

QString encoded(const QString &text)
{
    // Encoding leaves only letters, digits and a few marks besides "%", so a quote or ampersand in
    // a path cannot break the XML attribute. A slash is encoded too: "/tmp/a b" becomes
    // "%2Ftmp%2Fa%20b". The result is plain ASCII, which Latin-1 converts without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A document writing in.csv to the book's sheet "Out"; formats is the
// output's manual column formats (empty for Automatic).
QString documentText(const QString &input, const QString &book, int bookType, int writeMode, const QString &formats)
{
    // A manual format list needs both attributes together, so they are built as one piece and put
    // in at %5.
    const QString formatting = formats.isEmpty() ? QStringLiteral("excel_output=\"0\"")
                                                 : QStringLiteral("excel_output=\"2\" excel_manual_col_formats=\"%1\"")
                                                       .arg(formats);
    // All six values go in through a single arg call, which fills the markers in one pass. Chained
    // calls would search the inserted text again and take the "%2F" of an encoded path for marker
    // %2.
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/><auto_run_on value=\"1\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" "
                          "file_type=\"%2\" alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%3\" worksheet=\"Out\" "
                          "file_type=\"%4\" alias=\"out\" %5 enable_output=\"%6\" overwrite_sheet=\"1\" "
                          "line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(input), QString::number(Csv), encoded(book), QString::number(bookType), formatting,
             QString::number(writeMode));
}

} // namespace

// Each test writes in.csv and, where it appends, has Python build a workbook to append to; run()
// then starts the program, and the exit code, the warning and the workbook read back are checked
// in turn. The files have fixed names in the folder of the shared runner, so every run replaces
// the input and the document of the one before, and a workbook must be removed before it is made
// anew.
class TestWorkbookLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendPastTheLastRow_data();
    void appendPastTheLastRow();
    void appendedHeaderIsCounted();
    void linksAnXlsxSheetHolds_data();
    void linksAnXlsxSheetHolds();

private:
    ProgramResult run(const QString &book, int bookType, int writeMode, const QString &formats = QString());
    QJsonObject python(const QString &code, const QStringList &arguments);

    ProgramRunner m_runner;
};

void TestWorkbookLimits::initTestCase()
{
    // openpyxl makes and reads the .xlsx books, xlwt makes the .xls ones and xlrd reads them. A
    // skip in initTestCase skips the whole class, so a machine with only some of the modules runs
    // none of the tests.
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
}

ProgramResult TestWorkbookLimits::run(const QString &book, int bookType, int writeMode, const QString &formats)
{
    // The input path is fixed, so callers must have written in.csv before they call run(). The
    // document is written afresh each time because book, type, mode and formats differ between
    // runs.
    m_runner.writeFile(QStringLiteral("write.transform"),
                       documentText(m_runner.path(QStringLiteral("in.csv")), book, bookType, writeMode, formats).toUtf8());
    return m_runner.run({m_runner.path(QStringLiteral("write.transform")), QStringLiteral("-cli"),
                         QStringLiteral("-verbose")});
}

QJsonObject TestWorkbookLimits::python(const QString &code, const QStringList &arguments)
{
    QByteArray output;
    // A failing script does not end the test here: its output is shown as a warning, and output
    // that is no JSON object gives an empty one. Callers must therefore check the outcome
    // themselves, by the file a script should have made or by values that an empty object cannot
    // match.
    if (!PythonScripts::runCode(code, arguments, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

void TestWorkbookLimits::appendPastTheLastRow_data()
{
    QTest::addColumn<int>("bookType");
    QTest::addColumn<int>("lastRow"); // 1-based, the sheet's last row that holds a cell
    QTest::addColumn<int>("appended");
    QTest::addColumn<QString>("warning"); // empty for none
    QTest::addColumn<QString>("tail");    // the sheet's last values, as read back
    // %1 is the number of rows left out, %2 the rows held before the run and %3 the first data row
    // left out, counted from 1 without the header. With 1048575 rows held, r1 takes row 1048576
    // and r2 and r3 are left: "2 of 3", from row 2.
    const QString xlsxWarning = QStringLiteral("%1 of 3 appended row(s) did not fit: sheet 'Out' already held %2 "
                                               "row(s) and Excel holds 1048576; they were left out, from row %3 of "
                                               "the data on.");
    const QString xlsWarning = QStringLiteral("%1 of 3 appended row(s) did not fit: sheet 'Out' already held %2 "
                                              "row(s) and Excel holds 65536; they were left out, from row %3 of "
                                              "the data on.");
    // 1048573 + 3 is exactly 1048576, so the last row is filled and there is still no warning.
    QTest::newRow(".xlsx, room for all") << Xlsx << 1048573 << 3 << "" << "[\"end\",\"r1\",\"r2\",\"r3\"]";
    QTest::newRow(".xlsx, room for one") << Xlsx << 1048575 << 1 << xlsxWarning.arg(2).arg(1048575).arg(2)
                                         << "[\"end\",\"r1\"]";
    QTest::newRow(".xlsx, a full sheet") << Xlsx << 1048576 << 0 << xlsxWarning.arg(3).arg(1048576).arg(1)
                                         << "[\"end\"]";
    QTest::newRow(".xls, room for one") << Xls << 65535 << 1 << xlsWarning.arg(2).arg(65535).arg(2)
                                        << "[\"end\",\"r1\"]";
    QTest::newRow(".xls, a full sheet") << Xls << 65536 << 0 << xlsWarning.arg(3).arg(65536).arg(1) << "[\"end\"]";
}

// Rows appended below a sheet's last row go as far as the sheet holds; the
// rest are left out, and the warning says how many and from which row.
void TestWorkbookLimits::appendPastTheLastRow()
{
    QFETCH(int, bookType);
    QFETCH(int, lastRow);
    QFETCH(int, appended);
    QFETCH(QString, warning);
    QFETCH(QString, tail);
    // The sheet already starts with its header "v", so only r1 to r3 are appended and the warnings
    // speak of 3 rows, not 4.
    m_runner.writeFile(QStringLiteral("in.csv"), "v\nr1\nr2\nr3\n");
    const QString book = m_runner.path(bookType == Xls ? QStringLiteral("full.xls") : QStringLiteral("full.xlsx"));
    // The run appends to whatever book it finds, so one left by an earlier data row would shift
    // the row counts. It would also let the existence check below pass when the script had failed.
    QFile::remove(book);
    // Only the first and the last row are written, since a single cell far down is enough to set
    // where the sheet ends. xlwt counts rows from 0 and openpyxl from 1, hence row - 1 in the
    // first branch.
    python(QStringLiteral("import sys, openpyxl, xlwt\n"
                          "row = int(sys.argv[2])\n"
                          "if sys.argv[1].endswith('.xls'):\n"
                          "    book = xlwt.Workbook(); sheet = book.add_sheet('Out')\n"
                          "    sheet.write(0, 0, 'v'); sheet.write(row - 1, 0, 'end'); book.save(sys.argv[1])\n"
                          "else:\n"
                          "    book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Out'\n"
                          "    sheet['A1'] = 'v'; sheet.cell(row, 1, 'end'); book.save(sys.argv[1])\n"),
           {book, QString::number(lastRow)});
    QVERIFY(QFile::exists(book));

    const ProgramResult result = run(book, bookType, 2);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.standardOutput));

    // Reading starts at the row that held "end", so the tail also shows that this row was not
    // overwritten. xlrd's nrows is already one past the last index, while openpyxl's max_row is
    // the last row itself and needs the + 1.
    const QJsonObject read = python(
        QStringLiteral("import json, sys, openpyxl, xlrd\n"
                       "row = int(sys.argv[2])\n"
                       "if sys.argv[1].endswith('.xls'):\n"
                       "    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Out')\n"
                       "    values = [sheet.cell_value(r, 0) for r in range(row - 1, sheet.nrows)]\n"
                       "else:\n"
                       "    sheet = openpyxl.load_workbook(sys.argv[1])['Out']\n"
                       "    values = [sheet.cell(r, 1).value for r in range(row, sheet.max_row + 1)]\n"
                       "print(json.dumps({'tail': values}))\n"),
        {book, QString::number(lastRow)});
    // Compact JSON has no spaces or line breaks, so the array can be compared with the expected
    // text as it stands.
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("tail")).toArray()).toJson(QJsonDocument::Compact),
             tail.toUtf8());
    // The tail includes "end" itself: one appended row makes two values.
    QCOMPARE(read.value(QStringLiteral("tail")).toArray().size(), appended + 1);
}

// The first append into a sheet writes its header, which takes a row of
// its own: the warning counts it among the rows the sheet held.
void TestWorkbookLimits::appendedHeaderIsCounted()
{
    QByteArray csv = "v\n";
    // Counting from 1 makes the value "rN" stand in data row N. With the header there are 65537
    // rows for a sheet of 65536, so exactly one, r65536, finds no room.
    for (int i = 1; i <= 65536; ++i)
        csv.append('r').append(QByteArray::number(i)).append('\n');
    m_runner.writeFile(QStringLiteral("in.csv"), csv);
    const QString book = m_runner.path(QStringLiteral("header.xls"));
    QFile::remove(book);
    // The book holds only the sheet "Other", so "Out" does not exist before the run and the append
    // has to start it with a header.
    python(QStringLiteral("import sys, xlwt\n"
                          "book = xlwt.Workbook(); book.add_sheet('Other').write(0, 0, 'stays'); book.save(sys.argv[1])\n"),
           {book});
    QVERIFY(QFile::exists(book));
    const ProgramResult result = run(book, Xls, 2);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("1 of 65536 appended row(s) did not fit: sheet 'Out' "
                                                           "already held 1 row(s) and Excel holds 65536; they were "
                                                           "left out, from row 65536 of the data on.")),
             qPrintable(result.standardOutput));
    const QJsonObject read = python(QStringLiteral("import json, sys, xlrd\n"
                                                   "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Out')\n"
                                                   "print(json.dumps({'rows': sheet.nrows, 'first': sheet.cell_value(0, 0), "
                                                   "'last': sheet.cell_value(sheet.nrows - 1, 0)}))\n"),
                                    {book});
    // The header takes row 1 and r1 to r65535 take rows 2 to 65536, which fills the sheet to its
    // last row.
    QCOMPARE(read.value(QStringLiteral("rows")).toInt(), 65536);
    QCOMPARE(read.value(QStringLiteral("first")).toString(), QStringLiteral("v"));
    QCOMPARE(read.value(QStringLiteral("last")).toString(), QStringLiteral("r65535"));
}

void TestWorkbookLimits::linksAnXlsxSheetHolds_data()
{
    QTest::addColumn<int>("writeMode"); // 1 a new file, 2 appended into a kept sheet
    QTest::addColumn<int>("links");
    QTest::addColumn<int>("addressLength");
    QTest::addColumn<int>("linked");      // links read back
    QTest::addColumn<QString>("warning"); // empty for none
    const QString tooLong = QStringLiteral("1 cell(s) were written without their link: its address is longer than "
                                           "the 2079 characters Excel holds, first in cell A2.");
    // The header is in row 1, so the first link is in A2 and the 65530th in A65531; the next, in
    // A65532, is the first without one. 66000 - 65530 leaves the 470 cells.
    const QString tooMany = QStringLiteral("470 cell(s) were written without their link: an Excel sheet holds at "
                                           "most 65530 links, first in cell A65532.");
    // Each case is one run: tens of thousands of links take a while in a sanitized build.
    for (const int writeMode : {1, 2}) {
        const QString mode = writeMode == 1 ? QStringLiteral(", new file") : QStringLiteral(", appended");
        QTest::newRow(qPrintable(QStringLiteral("an address of 2079 characters") + mode))
            << writeMode << 1 << 2079 << 1 << "";
        QTest::newRow(qPrintable(QStringLiteral("an address of 2080 characters") + mode))
            << writeMode << 1 << 2080 << 0 << tooLong;
        // At 30 characters the addresses stay far below the length limit, so only the number of
        // links can cause the warning.
        QTest::newRow(qPrintable(QStringLiteral("66000 links") + mode)) << writeMode << 66000 << 30 << 65530 << tooMany;
    }
}

// An .xlsx sheet holds 65,530 links, each address at most 2,079 characters
// long: the cells beyond keep their text, and the warning names the first.
void TestWorkbookLimits::linksAnXlsxSheetHolds()
{
    QFETCH(int, writeMode);
    QFETCH(int, links);
    QFETCH(int, addressLength);
    QFETCH(int, linked);
    QFETCH(QString, warning);
#ifdef __SANITIZE_ADDRESS__
    // The threshold keeps the appended cases with a single link running in sanitized builds.
    if (writeMode == 2 && links > 1000)
        QSKIP("tens of thousands of links appended to a kept sheet outlast the test's time when sanitized");
#endif
    const QByteArray start = "https://example.com/";
    QByteArray csv = "link\n";
    for (int i = 0; i < links; ++i) {
        const QByteArray number = QByteArray::number(i);
        // The number at the end makes every address different, and the padding shrinks by its
        // digits to keep the length exact. For a length of 30, the start takes 20 characters: link
        // 7 gets nine "a" and link 65999 gets five. addressLength must leave room for the start
        // and the longest number.
        csv.append(start).append(QByteArray(addressLength - start.size() - number.size(), 'a'));
        csv.append(number).append('\n');
    }
    m_runner.writeFile(QStringLiteral("in.csv"), csv);
    const QString book = m_runner.path(QStringLiteral("links.xlsx"));
    QFile::remove(book);
    // The kept sheet holds just its header, so appended links begin in row 2 as they do in a new
    // file, and both modes expect the same cell names in their warnings.
    if (writeMode == 2) {
        python(QStringLiteral("import sys, openpyxl\n"
                              "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Out'\n"
                              "sheet['A1'] = 'link'; book.save(sys.argv[1])\n"),
               {book});
    }
    // The format given here makes documentText write a manual column format; the runs of the other
    // tests leave the formats Automatic.
    const ProgramResult result = run(book, Xlsx, writeMode, QStringLiteral("8"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.standardOutput));
    QVERIFY2(result.standardError.trimmed().isEmpty(), qPrintable(result.standardError));
    // openpyxl takes minutes over tens of thousands of links: the part is counted as it stands.
    const QJsonObject read =
        python(QStringLiteral("import json, re, sys, zipfile\n"
                              "part = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                              "rows = [int(r) for r in re.findall(r'<c r=\"A(\\d+)\"', part)]\n"
                              "print(json.dumps({'texts': sum(1 for r in rows if r > 1), "
                              "'links': len(re.findall(r'<hyperlink ', part))}))\n"),
               {book});
    // This counts the cells of column A below the header, which must all be there even where the
    // link was dropped. It also catches a failed script, whose missing values read as 0 and would
    // match the expected 0 links of the 2080-character case.
    QCOMPARE(read.value(QStringLiteral("texts")).toInt(), links);
    // The space after "<hyperlink" in the pattern keeps the enclosing "<hyperlinks>" element out
    // of the count.
    QCOMPARE(read.value(QStringLiteral("links")).toInt(), linked);
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookLimits)
#include "tst_workbooklimits.moc"
