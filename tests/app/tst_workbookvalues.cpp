// Every value of a workbook kept and read exactly, through real "-cli" runs
// on workbooks made by other programs and read back by other programs.
#include <QtTest>

#include "core/decimaltext.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/batchvalues.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

// Workbooks made once by LibreOffice (tests/io/data/make_libreoffice_books.py).
const QString FixtureFolder = QStringLiteral(TEST_DATA_DIR "/../../io/data/");

// Picks the format from the path's suffix, matched with its case: "numbers.csv", like any name
// ending in neither .xlsx nor .xls, counts as delimited text. The format is handed on as an int,
// the form in which the node constructors are given it below.
int fileTypeOf(const QString &path)
{
    if (path.endsWith(QLatin1String(".xlsx")))
        return int(FileFormat::ExcelXlsx);
    if (path.endsWith(QLatin1String(".xls")))
        return int(FileFormat::ExcelXls);
    return int(FileFormat::DelimitedText);
}

// One copy for runCopy() to make. The tests fill it by a brace list in the order of the fields,
// such as {book, sheet, csv, QString(), false, ignoreHidden}, so two fields of the same type must
// not change places: the lists would still compile and mean something else.
struct Copy
{
    QString input;
    // Handed to the input node only when the input is a workbook; for a text file runCopy() passes
    // an empty name instead.
    QString inputSheet;
    QString output;
    QString outputSheet;
    bool overwriteSheet = false;
    bool ignoreHidden = false;
    bool numbersByHand = false; // the first column written as Number, chosen by hand
};

} // namespace

// The tests share one runner and so one folder. Files that later rows read again, the fixtures and
// twin books, are put there once and are not written to; copy.transform, read.csv and the books
// written into are made anew for each use.
class TestWorkbookValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls a slot ending in _data before the slot of the same name, which then runs once
    // for each row added there.
    void numbersKeepEveryDigit_data();
    void numbersKeepEveryDigit();
    void xlsReadsAsItsXlsxTwin_data();
    void xlsReadsAsItsXlsxTwin();
    void otherSheetsKeepTheirCells_data();
    void otherSheetsKeepTheirCells();

private:
    // Runs a document that copies the input into the output with "-cli".
    void runCopy(const Copy &copy);
    QJsonObject cells(const QString &book);
    // The sheet read by the program, as the CSV file it writes.
    QString readThroughProgram(const QString &book, const QString &sheet, bool ignoreHidden);
    QByteArray python(const QString &code, const QStringList &arguments = {});

    // Members are built in the order they stand, so the application exists before the runner and
    // before any scene a test makes.
    TestApplication m_application;
    ProgramRunner m_runner;
};

// Puts the books that the later tests read into the runner's folder. A skip or a failed check here
// keeps Qt Test from running the test functions at all, so they need not ask for the Python
// modules again.
void TestWorkbookValues::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_twin_books.py"),
                                {m_runner.path(QStringLiteral("twin.xls")), m_runner.path(QStringLiteral("twin.xlsx"))},
                                &output),
             output.constData());
    // Gives four files, each name once as .xls and once as .xlsx, so that a test can ask for
    // either twin by adding the suffix.
    for (const QString &name : {QStringLiteral("libreoffice_cells"), QStringLiteral("libreoffice_1904")}) {
        for (const QString &suffix : {QStringLiteral(".xls"), QStringLiteral(".xlsx")})
            QVERIFY(QFile::copy(FixtureFolder + name + suffix, m_runner.path(name + suffix)));
    }
}

// Copies the sheet into read.csv through a real run and returns that text. The input is read
// without a header, so the first line written holds names the program gave the columns, not cells
// of the sheet.
QString TestWorkbookValues::readThroughProgram(const QString &book, const QString &sheet, bool ignoreHidden)
{
    const QString csv = m_runner.path(QStringLiteral("read.csv"));
    // The same file name serves every call, so a result left by the call before must not be taken
    // for this one's.
    QFile::remove(csv);
    runCopy({m_runner.path(book), sheet, csv, QString(), false, ignoreHidden});
    const QString text = QString::fromUtf8(m_runner.readFile(csv));
    // Without any line break indexOf() gives -1, and mid(0) then returns the whole text instead of
    // failing.
    return text.mid(text.indexOf(QLatin1Char('\n')) + 1); // without the line of column names
}

// Builds a graph of one input and one output, saves it as a document and runs the program on that
// document, so an option counts only if it survives the saving. QVERIFY returns from this function
// alone: after a failure the test is marked as failed, but its caller goes on with whatever file
// is there.
void TestWorkbookValues::runCopy(const Copy &copy)
{
    GraphScene scene;
    const bool inBook = isExcelFormat(fileTypeOf(copy.input));
    auto *in = new InputNode(fileTypeOf(copy.input), copy.input, inBook ? copy.inputSheet : QString(),
                             QStringLiteral("in"));
    // The first row is data too. Read as a header it would turn into column names, and its values
    // would drop out of the comparison.
    in->setHasHeader(false);
    // One flag drives both options, so a row of the tests cannot ignore hidden rows while keeping
    // hidden columns.
    in->setIgnoreHiddenExcelRows(copy.ignoreHidden);
    in->setIgnoreHiddenExcelColumns(copy.ignoreHidden);
    scene.addItem(in);
    auto *out = new OutputNode(fileTypeOf(copy.output), copy.output, copy.outputSheet, QStringLiteral("out"));
    // No byte-order mark and plain line feeds, so that a CSV file written here can be compared
    // with text in the source as it stands.
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    out->setWriteMode(int(WriteMode::Overwrite));
    out->setOverwriteSheet(copy.overwriteSheet ? 1 : 0);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    if (copy.numbersByHand) {
        in->process(false, false); // the columns the formats are given to
        out->setExcelFormatsMode(int(ExcelFormatsMode::Manual));
        // The list has one entry, for the first column; the numbers tested with it stand in a
        // single column.
        out->setExcelManualFormats({int(ExcelCellFormat::Number)});
    }
    QString error;
    const QString document = m_runner.path(QStringLiteral("copy.transform"));
    // The program gets nothing of the scene but this file, so it must be saved after the last
    // option is set.
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
}

// Runs a piece of Python and returns what it printed. A failure is only logged, since QVERIFY
// cannot be used in a function that returns a value; the caller has to check what the code was to
// make, as numbersKeepEveryDigit() does with QFile::exists().
QByteArray TestWorkbookValues::python(const QString &code, const QStringList &arguments)
{
    QByteArray output;
    if (!PythonScripts::runCode(code, arguments, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return output;
}

// The workbook as workbook_cells.py describes it, read apart from the program under test. Output
// that is no JSON object gives an empty object here, so a caller comparing two results has to make
// sure first that there are sheets in them.
QJsonObject TestWorkbookValues::cells(const QString &book)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("../../io/data/workbook_cells.py"), {book}, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

namespace {

// The cells of the first sheet of that name. An unknown name gives an empty array, which then
// differs from any list of values expected.
QJsonArray sheetCells(const QJsonObject &book, const QString &name)
{
    for (const QJsonValue &sheet : book.value(QStringLiteral("sheets")).toArray()) {
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject().value(QStringLiteral("cells")).toArray();
    }
    return QJsonArray();
}

// Doubles whose 16-digit text reads back as another double, and the largest one.
const QStringList TrickyNumbers = {
    QStringLiteral("0.30000000000000004"), QStringLiteral("1.2345678901234568e+16"),
    QStringLiteral("1.7976931348623157e+308"), QStringLiteral("5e-324"), QStringLiteral("0.1"),
    QStringLiteral("-2.2250738585072014e-308"), QStringLiteral("123456.78901234567"),
    QStringLiteral("0.6666666666666666")};

} // namespace

// Three rows rather than four: the format chosen by hand matters for the sheet written, while the
// row with a kept sheet looks at cells the program must carry over from the book.
void TestWorkbookValues::numbersKeepEveryDigit_data()
{
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("byHand");
    QTest::newRow("a new sheet, Number chosen by hand") << false << true;
    QTest::newRow("a new sheet, Automatic") << false << false;
    QTest::newRow("a kept sheet") << true << false;
}

// Each number reads back as the same double, in the sheet written and in the
// other sheets of the workbook written into. Automatic writes a number of
// more than 15 significant digits as its text, which keeps every digit.
void TestWorkbookValues::numbersKeepEveryDigit()
{
    QFETCH(bool, kept);
    QFETCH(bool, byHand);
    const QString csv = m_runner.path(QStringLiteral("numbers.csv"));
    const QString book = m_runner.path(QStringLiteral("numbers.xlsx"));
    // Without the old file the two rows with a new sheet start from no workbook at all, not from
    // the one the row before left.
    QFile::remove(book);
    m_runner.writeFile(QStringLiteral("numbers.csv"), TrickyNumbers.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (kept) {
        // openpyxl writes 16 digits unless told to write them all.
        python(QStringLiteral("import openpyxl, openpyxl.cell._writer as w, sys\n"
                              "w.safe_string = lambda v, s=w.safe_string: repr(v) if isinstance(v, float) else s(v)\n"
                              "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Kept'\n"
                              "for i, text in enumerate(sys.argv[2:]): sheet.cell(i + 1, 1, float(text))\n"
                              "book.create_sheet('Data'); book.save(sys.argv[1])\n"),
               QStringList{book} + TrickyNumbers);
        QVERIFY(QFile::exists(book));
    }
    // The book made above already has an empty sheet "Data" beside "Kept", so overwriting a sheet
    // is switched on just for that row.
    Copy copy{csv, QString(), book, QStringLiteral("Data"), kept, false};
    copy.numbersByHand = byHand;
    runCopy(copy);
    // With a kept book the sheet judged is "Kept", which the run was not asked to write; otherwise
    // it is the sheet it wrote.
    const QJsonArray found = sheetCells(cells(book), kept ? QStringLiteral("Kept") : QStringLiteral("Data"));
    QStringList values; // under the column's name in the sheet written
    for (const QJsonValue &cell : found) {
        const QString kind = cell.toArray().at(2).toString();
        // A cell is an array with its row first and its kind and value at places 2 and 3. Rows
        // count from 1: in "Data" row 1 holds the column's name, so values start at row 2, while
        // "Kept" has its first number in row 1.
        if (cell.toArray().at(0).toInt() > (kept ? 0 : 1))
            values.append(kind + QLatin1Char(' ') + cell.toArray().at(3).toString());
    }
    QStringList expected;
    for (const QString &number : TrickyNumbers) {
        // Only a new sheet under Automatic may hold text: there 0.30000000000000004, with 17
        // digits, is expected as "text 0.30000000000000004", and in the other two rows as "number
        // 0.30000000000000004". 0.1 stays a number in all three.
        const bool asText = !kept && !byHand && mayOutgrowDouble(number);
        expected.append((asText ? QStringLiteral("text ") : QStringLiteral("number ")) + number);
    }
    QCOMPARE(values, expected);
}

void TestWorkbookValues::xlsReadsAsItsXlsxTwin_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("ignoreHidden");
    QTest::addColumn<QString>("csv");
    // Errors read as empty, a formula as its last result; empty rows are left out.
    QTest::newRow("values and formula results") << "libreoffice_cells" << "Vals" << false
                                                << "1.5,ab,true,false,0.3\n,,2,3,ab,true\n";
    // Each column's dates show the time its values need; a duration
    // ([h]:mm:ss) shows as its format does, in either calendar.
    QTest::newRow("dates and times") << "libreoffice_cells" << "Dates" << false
                                     << "2024-03-05,2024-03-05T14:30:05.250,1900-01-00T14:30:05,2024-03-05T12:00,"
                                        "36:00:00,1900-01-00,1900-02-29\n";
    // The same stored number names another day in each calendar, 1462 days apart: the fourth cell
    // is 2024-03-05 in the 1900 book and 2028-03-06 here. Likewise 0 is 1900-01-00 or 1904-01-01,
    // and 60 is 1900-02-29 or 1904-03-01.
    QTest::newRow("dates of the 1904 calendar") << "libreoffice_1904" << "Dates" << false
                                                << "2024-03-05,2024-03-05T14:30:05.250,1904-01-01T14:30:05,"
                                                   "2028-03-06T12:00,36:00:00,1904-01-01,1904-03-01\n";
    QTest::newRow("hyperlinks and a merged range")
        << "libreoffice_cells" << "Links" << false
        << "Site|https://example.com/a,merged\nMail|mailto:x@example.com\nInside|#Vals!A1\n";
    // Row 2 and column 2 are the hidden ones: of the nine cells the four at the corners are left.
    QTest::newRow("hidden rows and columns ignored") << "libreoffice_cells" << "Hidden" << true
                                                     << "r1c1,r1c3\nr3c1,r3c3\n";
    // The amounts need all 17 digits to come back. The second time ends in .000 because the
    // column's other value has a quarter of a second, and a column shows its times alike.
    QTest::newRow("xlwt and openpyxl") << "twin" << "Vals" << true
                                       << "name,amount,flag,when\na,0.30000000000000004,true,2024-03-05T14:30:05.250\n"
                                          "b,12345678901234568,true,1900-01-00T14:30:05.000\nmerged\n";
}

namespace {

// Without the empty cells at the ends of the lines: how far a sheet's used
// range reaches past its values is no matter here.
QString withoutTrailingEmptyCells(const QString &csv)
{
    // Text ending in a line break splits into one empty piece too many, which is dropped before
    // the loop so that no extra line is added. "r1c1,r1c3,,\n" becomes "r1c1,r1c3\n"; a line of
    // commas alone becomes an empty line and is kept.
    QStringList lines = csv.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString result;
    for (QString line : qAsConst(lines)) {
        while (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        result += line + QLatin1Char('\n');
    }
    return result;
}

} // namespace

// The .xls reader gives what the .xlsx reader gives for the same cells.
void TestWorkbookValues::xlsReadsAsItsXlsxTwin()
{
    QFETCH(QString, book);
    QFETCH(QString, sheet);
    QFETCH(bool, ignoreHidden);
    QFETCH(QString, csv);
    // Both calls write read.csv, so the first text is held in a string before the second call
    // deletes that file.
    const QString fromXlsx = readThroughProgram(book + QStringLiteral(".xlsx"), sheet, ignoreHidden);
    const QString fromXls = readThroughProgram(book + QStringLiteral(".xls"), sheet, ignoreHidden);
    QCOMPARE(withoutTrailingEmptyCells(fromXlsx), csv);
    QCOMPARE(withoutTrailingEmptyCells(fromXls), csv);
}

// Six rows, three books in both formats, since each format has to carry over the cells it was not
// asked to write.
void TestWorkbookValues::otherSheetsKeepTheirCells_data()
{
    QTest::addColumn<QString>("book");
    for (const char *suffix : {".xls", ".xlsx"}) {
        for (const char *book : {"libreoffice_cells", "libreoffice_1904", "twin"})
            QTest::newRow(qPrintable(QString::fromLatin1(book) + QLatin1String(suffix)))
                << QString::fromLatin1(book) + QLatin1String(suffix);
    }
}

// Writing one sheet into a workbook leaves every cell of its other sheets
// as another program reads it: kind and value, merged ranges, links and
// the date system.
void TestWorkbookValues::otherSheetsKeepTheirCells()
{
    QFETCH(QString, book);
    // The run writes into a copy, so the book itself stays as it was for the other tests that read
    // it.
    const QString target = m_runner.path(QStringLiteral("kept_") + book);
    QFile::remove(target);
    QVERIFY(QFile::copy(m_runner.path(book), target));
    const QJsonObject before = cells(target);
    // Two failed readings would both be empty and so look equal; this makes sure there is
    // something to compare.
    QVERIFY(!before.value(QStringLiteral("sheets")).toArray().isEmpty());
    m_runner.writeFile(QStringLiteral("out.csv"), "x,y\n1,2\n");
    runCopy({m_runner.path(QStringLiteral("out.csv")), QString(), target, QStringLiteral("Out"), true, false});
    const QJsonObject after = cells(target);
    // The date system belongs to the whole workbook: if it changed, each stored day number in the
    // other sheets would mean a date 1462 days off.
    QCOMPARE(after.value(QStringLiteral("date1904")), before.value(QStringLiteral("date1904")));
    QJsonArray kept;
    for (const QJsonValue &sheet : after.value(QStringLiteral("sheets")).toArray()) {
        if (sheet.toObject().value(QStringLiteral("name")).toString() != QLatin1String("Out"))
            kept.append(sheet);
    }
    const QJsonArray original = before.value(QStringLiteral("sheets")).toArray();
    // Checked before the loop, which takes the sheets of both lists by the same index and so
    // expects them in the same order as well.
    QCOMPARE(kept.size(), original.size());
    for (int i = 0; i < original.size(); ++i) {
        const QJsonObject was = original.at(i).toObject();
        const QJsonObject is = kept.at(i).toObject();
        // The value is wrapped in an array because a QJsonDocument holds only an array or an
        // object. As compact text a difference is also shown in the failure message.
        for (const QString &part : {QStringLiteral("name"), QStringLiteral("merged"), QStringLiteral("hyperlinks")})
            QCOMPARE(QJsonDocument(QJsonArray{is.value(part)}).toJson(QJsonDocument::Compact),
                     QJsonDocument(QJsonArray{was.value(part)}).toJson(QJsonDocument::Compact));
        const QJsonArray wasCells = was.value(QStringLiteral("cells")).toArray();
        const QJsonArray isCells = is.value(QStringLiteral("cells")).toArray();
        // Runs to the longer of the two lists: past the end at() gives an undefined value, which
        // turns into "[]" and differs from a real cell, so a lost cell and an added one both fail.
        for (int c = 0; c < qMax(wasCells.size(), isCells.size()); ++c)
            QCOMPARE(QJsonDocument(isCells.at(c).toArray()).toJson(QJsonDocument::Compact),
                     QJsonDocument(wasCells.at(c).toArray()).toJson(QJsonDocument::Compact));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookValues)
#include "tst_workbookvalues.moc"
