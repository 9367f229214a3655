// Reading a sheet of a workbook into a dataset: the sheet lookup, cell texts
// with dates, numbers and hyperlinks, and the reader's options, on workbooks
// made by openpyxl and xlwt.
#include "io/excelfiles.h"
#include "io/excelsheetreader.h"
#include "io/progressreporter.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using Rows = QList<QStringList>;

// Checks the path from a workbook file to a dataset: Python scripts write real workbooks into a
// temporary directory, the reader loads a sheet, and the tests compare rows, counts and messages.
// Several tests read one shared workbook that is made before the first of them, so they must leave
// it unchanged; others write their own. readExcelSheet is called where the plain outcome and its
// error text matter, readExcelInput where the state, warnings and information matter. A test with
// a _data slot runs once for each row of that table. The default locale is state shared by the
// tests and is put back after each of them.
class TestExcelReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sheetLookup_data();
    void sheetLookup();
    void readsEveryKindOfCell();
    void readsUsedRangeFromItsFirstColumn();
    void options_data();
    void options();
    void skippingEveryRowGivesNoRows();
    void lateTimesSetTheColumnsPrecision_data();
    void lateTimesSetTheColumnsPrecision();
    void numbersFollowTheLocale();
    void notesTellOfTheCellsKept_data();
    void notesTellOfTheCellsKept();
    void readsXlsWorkbooks();
    void missingFileIsAnErrorWithoutText();
    void runningOutOfMemoryIsTooBig();
    void listsSheetsWithCells();
    void versionText();

private:
    QString makeWorkbook(const QString &name, const QString &code);
    static Rows rowsOf(const Dataset &dataset);

    // Holds the workbooks the scripts write and is removed along with the test object. File names
    // such as lookup.xlsx and errors.xlsx are used again by each data row, so a later row
    // overwrites the workbook of the one before.
    QTemporaryDir m_dir;
    QString m_fixture;
};

namespace {

// Sheets named and filled as the list says: name, then the text of A1.
const char LookupWorkbook[] =
    "import sys, openpyxl\n"
    "book = openpyxl.Workbook()\n"
    "book.remove(book.active)\n"
    "names = sys.argv[2].split(',')\n"
    "for name in names:\n"
    "    book.create_sheet(name)['A1'] = 'cell of ' + name\n"
    "book.save(sys.argv[1])\n";

// A package whose workbook lists no sheet at all.
const char NoSheetsWorkbook[] =
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
    "    z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>')\n"
    "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
    "               '<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>')\n"
    "    z.writestr('xl/workbook.xml', '<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>')\n";

} // namespace

// Runs once before the other slots. The locale is fixed first because expected texts such as
// "1234567.25" need a decimal point, whatever the machine's own settings are. If the script fails,
// its output becomes the failure message.
void TestExcelReading::initTestCase()
{
    REQUIRE_PYTHON_MODULE("openpyxl");
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_fixture = m_dir.filePath(QStringLiteral("fixture.xlsx"));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("make_xlsx_fixture.py"), {m_fixture}, &output), output.constData());
}

// Runs after every test and every data row, also when a check has failed. A failing QVERIFY or
// QCOMPARE returns from the test at once, so numbersFollowTheLocale could not be relied on to
// restore the locale itself.
void TestExcelReading::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Passes the script its output path as argv[1] and the file name up to the first dot as argv[2],
// so "errors.xlsx" gives "errors". A failing script is only logged and the path is returned all
// the same; the caller then notices it when its read does not give what it expects.
QString TestExcelReading::makeWorkbook(const QString &name, const QString &code)
{
    const QString path = m_dir.filePath(name);
    QByteArray output;
    if (!PythonScripts::runCode(code, {path, name.section(QLatin1Char('.'), 0, 0)}, &output))
        qWarning() << output;
    return path;
}

// Copies the dataset into nested lists, so that a single comparison covers the number of rows, the
// width of each row and every text.
Rows TestExcelReading::rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

void TestExcelReading::sheetLookup_data()
{
    QTest::addColumn<QString>("sheets");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("error");

    // No sheet is called "2", so the request counts as a position starting at 1: the second of
    // Alpha, Beta and Gamma is Beta.
    QTest::newRow("a number that names no sheet is a position") << "Alpha,Beta,Gamma" << "2" << "cell of Beta" << "";
    // Here the two readings of "2" disagree. As a position it would give Y, as a name it gives the
    // third sheet, and the name has to win.
    QTest::newRow("a sheet named 2 wins by name") << "X,Y,2" << "2" << "cell of 2" << "";
    QTest::newRow("letter case does not matter") << "Sheet1,Sheet2" << "sheet1" << "cell of Sheet1" << "";
    QTest::newRow("an empty name is the first sheet") << "Alpha,Beta" << "" << "cell of Alpha" << "";
    // The number matches no name and, with two sheets, no position either. The message quotes the
    // request as it was given.
    QTest::newRow("a number past the sheets") << "Alpha,Beta" << "3" << "" << "Sheet '3' not found.";
    QTest::newRow("an unknown name") << "Alpha,Beta" << "Delta" << "" << "Sheet 'Delta' not found.";
}

void TestExcelReading::sheetLookup()
{
    QFETCH(QString, sheets);
    QFETCH(QString, request);
    QFETCH(QString, cell);
    QFETCH(QString, error);

    const QString path = m_dir.filePath(QStringLiteral("lookup.xlsx"));
    QByteArray output;
    // The sheet list travels as argv[2] and is split at the commas. The script removes openpyxl's
    // default sheet first, so positions count the listed names alone.
    QVERIFY2(PythonScripts::runCode(QString::fromLatin1(LookupWorkbook), {path, sheets}, &output), output.constData());
    ExcelSheetRead read;
    const bool ok = readExcelSheet(FileFormat::ExcelXlsx, path, request, ExcelReadOptions(), read);
    // The expected error also says whether the read should succeed: an empty one means success.
    // The cell is looked at only then, since the rows that fail have no cell to expect.
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(read.error, error);
    if (ok)
        QCOMPARE(read.dataset.cell(0, 0), cell);
}

void TestExcelReading::readsEveryKindOfCell()
{
    const QString path = m_dir.filePath(QStringLiteral("none.xlsx"));
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QString::fromLatin1(NoSheetsWorkbook), {path}, &output), output.constData());
    ExcelSheetRead none;
    // An empty name normally means the first sheet, but this workbook has none to fall back on, so
    // the read must fail with a message that quotes the empty name.
    QVERIFY(!readExcelSheet(FileFormat::ExcelXlsx, path, QString(), ExcelReadOptions(), none));
    QCOMPARE(none.error, QStringLiteral("Sheet '' not found."));

    ExcelSheetRead read;
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Data"), ExcelReadOptions(), read));
    // Every row is nine cells wide, padded with empty texts. A time without a date reads with the
    // day 1900-01-00, a formula as its value, a link as text and address joined by "|", and a
    // merged range as text in one cell only. One time with seconds sets its whole column:
    // 2024-03-05 at midnight reads as "2024-03-05T00:00:00" because the cell above it holds
    // 14:30:05.
    const Rows expected = {
        {"Text", "Number", "Bool", "Date", "DateTime", "Time", "Formula", "Unicode", ""},
        {"alpha", "1234567.25", "true", "2024-03-05", "2024-03-05T14:30:05", "1900-01-00T14:30:00", "2469134.5",
         QString::fromUtf8("Grüße 日本"), ""},
        {"beta", "-0.5", "false", "1900-01-01", "2024-03-05T00:00:00", "1900-01-00T00:00:01", "beta!",
         QString::fromUtf8("naïve"), ""},
        {"hidden row", "3", "", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "", "", "hidden column"},
        {"merged", "", "", "", "", "", "", "", ""},
        {"Site|https://example.com/", "", "", "", "", "", "", "", ""},
        {"two\nlines", "", "", "", "", "", "", "", ""},
    };
    QCOMPARE(rowsOf(read.dataset), expected);
    // The titles "Text", "Number" and so on stay an ordinary first row. With default options the
    // hidden row and the hidden column are kept too, so nothing is counted as removed.
    QVERIFY(!read.dataset.hasHeader());
    QCOMPARE(read.hiddenRowsRemoved, 0);
}

void TestExcelReading::readsUsedRangeFromItsFirstColumn()
{
    ExcelSheetRead read;
    // The sheet is listed as "Offset", so the lower case request also goes through the lookup that
    // ignores letter case.
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("offset"), ExcelReadOptions(), read));
    // Column C comes first; the two rows above the first used row stay.
    const Rows expected = {{"", ""}, {"", ""}, {"first", ""}, {"", "7"}};
    QCOMPARE(rowsOf(read.dataset), expected);

    ExcelReadOptions skipping;
    // Skipped rows are counted from the top of the sheet, not from the first used row. Of the four
    // rows, two empty ones and "first" go and the row with "7" stays; counted from the first used
    // row, nothing would be left. The same read object is used again, so the second read must
    // replace the earlier rows. The empty first column stays, as the columns do not depend on the
    // skip.
    skipping.rowsToSkip = 3;
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Offset"), skipping, read));
    QCOMPARE(rowsOf(read.dataset), (Rows{{"", "7"}}));
}

void TestExcelReading::options_data()
{
    QTest::addColumn<bool>("hiddenRows");
    QTest::addColumn<bool>("hiddenColumns");
    QTest::addColumn<bool>("emptyRows");
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QString>("lastCell");
    QTest::addColumn<QStringList>("information");

    // The sheet has 8 rows and 9 columns, and the other rows of this table are differences from
    // that. The last cell is the first column of the last row, whose line break becomes a space
    // only when white space is simplified.
    QTest::newRow("nothing ignored") << false << false << false << false << 8 << 9 << "two\nlines" << QStringList();
    QTest::newRow("simplified") << false << false << false << true << 8 << 9 << "two lines" << QStringList();
    QTest::newRow("hidden rows") << true << false << false << false << 7 << 9 << "two\nlines"
                                 << QStringList{"1 hidden row(s) ignored"};
    // One row has its only text in the hidden column. Once that column is left out the row is
    // empty and goes as well, giving 7 rows and 8 columns, so emptiness has to be judged after the
    // hidden columns are removed.
    QTest::newRow("hidden columns and the row they leave empty")
        << false << true << true << false << 7 << 8 << "two\nlines"
        << QStringList{"1 hidden column(s) ignored", "1 empty row(s) ignored"};
    // One hidden row and one emptied row leave 8 - 1 - 1 = 6 rows. The notes must come in this
    // order: hidden rows, hidden columns, empty rows.
    QTest::newRow("all") << true << true << true << false << 6 << 8 << "two\nlines"
                         << QStringList{"1 hidden row(s) ignored", "1 hidden column(s) ignored",
                                        "1 empty row(s) ignored"};
}

void TestExcelReading::options()
{
    QFETCH(bool, hiddenRows);
    QFETCH(bool, hiddenColumns);
    QFETCH(bool, emptyRows);
    QFETCH(bool, simplify);
    QFETCH(int, rowCount);
    QFETCH(int, columnCount);
    QFETCH(QString, lastCell);
    QFETCH(QStringList, information);

    ExcelReadOptions options;
    options.ignoreHiddenRows = hiddenRows;
    options.ignoreHiddenColumns = hiddenColumns;
    options.ignoreEmptyRows = emptyRows;
    options.simplifyWhitespace = simplify;
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Data"), options);
    QCOMPARE(result.state, ItemStatus::UpToDate);
    // Leaving out rows and columns on request is reported as information, never as a warning, and
    // the state stays up to date.
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(result.information, information);
    QCOMPARE(result.dataset.rowCount(), rowCount);
    QCOMPARE(result.dataset.columnCount(), columnCount);
    QCOMPARE(result.dataset.cell(rowCount - 1, 0), lastCell);
    // The row count cannot tell which row was left out. With all nine columns kept, the hidden row
    // would be found here by its full text.
    if (hiddenRows)
        QVERIFY(!rowsOf(result.dataset).contains(QStringList{"hidden row", "3", "", "", "", "", "", "", ""}));
}

void TestExcelReading::skippingEveryRowGivesNoRows()
{
    ExcelReadOptions options;
    // The sheet has exactly 8 rows, so all of them are skipped. That is a successful read with an
    // empty error, and the column count drops to 0 along with the rows.
    options.rowsToSkip = 8;
    ExcelSheetRead read;
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Data"), options, read));
    QCOMPARE(read.dataset.rowCount(), 0);
    QCOMPARE(read.dataset.columnCount(), 0);
    QVERIFY(read.error.isEmpty());
}

void TestExcelReading::lateTimesSetTheColumnsPrecision_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("lateTime");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("lateText");

    // Both formats have to give the same texts. The first text is always a date at midnight, yet
    // it changes with the late time: "14:30" makes it "2024-03-05T00:00", and without a late time
    // it stays a plain date.
    for (const QString suffix : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QByteArray name = suffix.toLatin1();
        QTest::newRow(QByteArray(name + ", dates alone").constData()) << suffix << "" << "2024-03-05" << "2024-03-06";
        QTest::newRow(QByteArray(name + ", minutes").constData()) << suffix << "14:30" << "2024-03-05T00:00" << "2024-03-06T14:30";
        QTest::newRow(QByteArray(name + ", seconds").constData()) << suffix << "14:30:45" << "2024-03-05T00:00:00" << "2024-03-06T14:30:45";
        QTest::newRow(QByteArray(name + ", milliseconds").constData())
            << suffix << "14:30:45.250" << "2024-03-05T00:00:00.000" << "2024-03-06T14:30:45.250";
    }
}

// Thousands of dates at midnight, then one with a time far below them: the
// time is kept, and every date of the column is read to the same precision.
void TestExcelReading::lateTimesSetTheColumnsPrecision()
{
    QFETCH(QString, suffix);
    QFETCH(QString, lateTime);
    QFETCH(QString, firstText);
    QFETCH(QString, lateText);

    if (suffix == QLatin1String("xls"))
        REQUIRE_PYTHON_MODULE("xlwt");
    // The time comes as argv[3] and its form picks the pattern: a dot means milliseconds, two
    // colons mean seconds, otherwise hours and minutes. The .xls branch writes day numbers counted
    // from 1899-12-30, so 2024-03-05 is 45356 and 14:30 adds 52200 / 86400. All its cells carry a
    // format with milliseconds, even where a plain date is expected, so the precision must come
    // from the values and not from the number format.
    const QString code = QStringLiteral(
        "import sys, datetime\n"
        "late = datetime.datetime(2024, 3, 6)\n"
        "if sys.argv[3]:\n"
        "    t = datetime.datetime.strptime(sys.argv[3], '%H:%M:%S.%f' if '.' in sys.argv[3] else\n"
        "                                   '%H:%M:%S' if sys.argv[3].count(':') == 2 else '%H:%M')\n"
        "    late = late.replace(hour=t.hour, minute=t.minute, second=t.second, microsecond=t.microsecond)\n"
        "rows = 3000\n"
        "if sys.argv[1].endswith('.xls'):\n"
        "    import xlwt\n"
        "    book = xlwt.Workbook()\n"
        "    sheet = book.add_sheet('s')\n"
        "    style = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss.000')\n"
        "    serial = lambda d: (d - datetime.datetime(1899, 12, 30)).total_seconds() / 86400\n"
        "    for row in range(rows):\n"
        "        sheet.write(row, 0, serial(datetime.datetime(2024, 3, 5)), style)\n"
        "    sheet.write(rows, 0, serial(late), style)\n"
        "    book.save(sys.argv[1])\n"
        "else:\n"
        "    import openpyxl\n"
        "    book = openpyxl.Workbook()\n"
        "    sheet = book.active\n"
        "    for row in range(1, rows + 1):\n"
        "        sheet.cell(row, 1, datetime.datetime(2024, 3, 5))\n"
        "    sheet.cell(rows + 1, 1, late)\n"
        "    book.save(sys.argv[1])\n");
    // Numbers the files across the data rows, so each row gets a workbook of its own.
    static int made = 0;
    const QString path = m_dir.filePath(QStringLiteral("late%1.%2").arg(++made).arg(suffix));
    QByteArray output;
    // The "x" only fills argv[2], so that the time arrives as argv[3]. An empty time is still
    // passed, and the script then leaves the late date at midnight.
    QVERIFY2(PythonScripts::runCode(code, {path, QStringLiteral("x"), lateTime}, &output), output.constData());
    ExcelSheetRead read;
    // The empty name picks the first sheet, which is needed because the two branches of the script
    // name their sheets differently.
    QVERIFY(readExcelSheet(suffix == QLatin1String("xls") ? FileFormat::ExcelXls : FileFormat::ExcelXlsx, path,
                           QString(), ExcelReadOptions(), read));
    QCOMPARE(read.dataset.rowCount(), 3001);
    QCOMPARE(read.dataset.cell(0, 0), firstText);
    // Index 2999 is the last of the 3000 midnight dates and 3000 is the late one. Checking both
    // ends shows that the precision found at the bottom reaches the whole column.
    QCOMPARE(read.dataset.cell(2999, 0), firstText);
    QCOMPARE(read.dataset.cell(3000, 0), lateText);
}

void TestExcelReading::numbersFollowTheLocale()
{
    ExcelSheetRead read;
    // Must be set before the read, because the numbers become text while the sheet is read. German
    // gives a decimal comma, and no separators between thousands are expected. cleanup() puts the
    // locale back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Data"), ExcelReadOptions(), read));
    QCOMPARE(read.dataset.cell(1, 1), QStringLiteral("1234567,25"));
    QCOMPARE(read.dataset.cell(2, 1), QStringLiteral("-0,5"));
}

void TestExcelReading::notesTellOfTheCellsKept_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("ignoreHidden");
    QTest::addColumn<QStringList>("warnings");
    // The first arg() fills %1 with the count, and the call with two texts then fills %2 and %3
    // with the cell and its error.
    const QString errors = QStringLiteral("%1 cell(s) hold an error value and read as empty, the first in cell %2 (%3).");
    QTest::newRow("every cell") << 0 << false
                                << QStringList{errors.arg(4).arg(QStringLiteral("A1"), QStringLiteral("#N/A"))};
    // Without the first row, B2, C2 and A3 remain. The first is still called B2, its place in the
    // sheet, although it is now in the first row of the dataset.
    QTest::newRow("rows skipped") << 1 << false
                                  << QStringList{errors.arg(3).arg(QStringLiteral("B2"), QStringLiteral("#REF!"))};
    // Row 2 and column C are hidden, which takes away B2 and C2. A1 and A3 are left, so the count
    // is 2.
    QTest::newRow("hidden rows and columns left out")
        << 0 << true << QStringList{errors.arg(2).arg(QStringLiteral("A1"), QStringLiteral("#N/A"))};
}

// The warnings count the cells of the dataset, named as the sheet names them.
void TestExcelReading::notesTellOfTheCellsKept()
{
    QFETCH(int, skip);
    QFETCH(bool, ignoreHidden);
    QFETCH(QStringList, warnings);
    // openpyxl stores texts such as "#N/A" as error cells, so the sheet holds four of them: A1,
    // B2, C2 and A3.
    const QString path = makeWorkbook(QStringLiteral("errors.xlsx"),
                                      QStringLiteral("import sys, openpyxl\n"
                                                     "book = openpyxl.Workbook(); sheet = book.active\n"
                                                     "sheet.append(['#N/A', 'a', 'b'])\n"
                                                     "sheet.append(['c', '#REF!', '#NUM!'])\n"
                                                     "sheet.append(['#DIV/0!', 'd', 'e'])\n"
                                                     "sheet.row_dimensions[2].hidden = True\n"
                                                     "sheet.column_dimensions['C'].hidden = True\n"
                                                     "book.save(sys.argv[1])\n"));
    ExcelReadOptions options;
    options.rowsToSkip = skip;
    options.ignoreHiddenRows = ignoreHidden;
    options.ignoreHiddenColumns = ignoreHidden;
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, path, QString(), options);
    // Error values in cells only warn; the input itself still counts as read.
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.warnings, warnings);
}

void TestExcelReading::readsXlsWorkbooks()
{
    REQUIRE_PYTHON_MODULE("xlwt");
    const QString path = m_dir.filePath(QStringLiteral("fixture.xls"));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("make_xls_fixture.py"), {path}, &output), output.constData());
    ExcelSheetRead read;
    QVERIFY(readExcelSheet(FileFormat::ExcelXls, path, QStringLiteral("data"), ExcelReadOptions(), read));
    // Only the first six columns are compared here, joined into one text. The time reads to the
    // minute, "1900-01-00T14:30", where the .xlsx workbook gives seconds because another time in
    // that column has them.
    const QStringList expected = {"alpha", "1234567.25", "true", "2024-03-05", "2024-03-05T14:30:05",
                                  "1900-01-00T14:30"};
    QCOMPARE(read.dataset.constRow(1).mid(0, 6).join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
    QCOMPARE(read.dataset.cell(1, 7), QString::fromUtf8("Grüße 日本"));
    QCOMPARE(read.dataset.cell(2, 3), QStringLiteral("1900-01-01"));
    QCOMPARE(excelSheetNames(FileFormat::ExcelXls, path), (QStringList{"Data", "Offset"}));
}

void TestExcelReading::missingFileIsAnErrorWithoutText()
{
    // A file that does not exist gives the error state without any warning text, unlike the two
    // failures below, which both explain themselves.
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, m_dir.filePath(QStringLiteral("gone.xlsx")),
                                                 QString(), ExcelReadOptions());
    QCOMPARE(result.state, ItemStatus::Error);
    QVERIFY(result.propagateState);
    QVERIFY(result.warnings.isEmpty());

    const QString text = m_dir.filePath(QStringLiteral("text.xlsx"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    // Closing writes the buffered text to disk, so that the reader finds the content and fails on
    // its format.
    file.close();
    const TextReadResult broken = readExcelInput(FileFormat::ExcelXlsx, text, QString(), ExcelReadOptions());
    QCOMPARE(broken.state, ItemStatus::Error);
    QCOMPARE(broken.warnings,
             QStringList{QStringLiteral("Unable to load Excel workbook '%1' information: not a zip container.").arg(text)});

    // The workbook is readable but has no such sheet; the lookup's error text arrives unchanged as
    // the only warning.
    const TextReadResult missingSheet = readExcelInput(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Nope"),
                                                       ExcelReadOptions());
    QCOMPARE(missingSheet.warnings, QStringList{QStringLiteral("Sheet 'Nope' not found.")});
}

void TestExcelReading::runningOutOfMemoryIsTooBig()
{
    // The item's progress reporter stops a read over its memory ceiling.
    class CeilingReached : public ProgressReporter
    {
    public:
        // Called from inside the read, so the exception passes through the reader's own code.
        // Reports with start at 0.0 are let through, which puts the failure in the middle of the
        // work and not at its beginning.
        void reportProgress(qint64, qint64, int, double start, double) override
        {
            if (start > 0.0) // once the cells are being read
                throw std::bad_alloc();
        }
    };
    CeilingReached reporter;
    const TextReadResult result = readExcelInput(FileFormat::ExcelXlsx, m_fixture, QStringLiteral("Data"),
                                                 ExcelReadOptions(), &reporter);
    // The exception must not leave readExcelInput. It becomes an error result with one warning and
    // a dataset without columns, so no partly read rows are handed on.
    QCOMPARE(result.state, ItemStatus::Error);
    QVERIFY(result.propagateState);
    QVERIFY(result.dataset.hasNoColumns());
    QCOMPARE(result.warnings, QStringList{QStringLiteral("'%1' is too big for Dartfold to read.").arg(m_fixture)});
}

void TestExcelReading::listsSheetsWithCells()
{
    QCOMPARE(excelSheetNames(FileFormat::ExcelXlsx, m_fixture), (QStringList{"Data", "Offset"}));
    // No test creates gone.xlsx. Listing the sheets of a missing file gives an empty list, and the
    // caller gets no error text from it.
    QVERIFY(excelSheetNames(FileFormat::ExcelXlsx, m_dir.filePath(QStringLiteral("gone.xlsx"))).isEmpty());
}

void TestExcelReading::versionText()
{
    // The full text is fixed here, so a change of the reported version needs a change of this line
    // too.
    QCOMPARE(spreadsheetLibraryVersionText(), QStringLiteral("4.6.0.0"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included after it; without that the program would not link.
DARTFOLD_TEST_GUILESS_MAIN(TestExcelReading)
#include "tst_excelreading.moc"
