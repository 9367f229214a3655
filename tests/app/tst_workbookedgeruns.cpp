// Workbook cells at the edges of what a sheet holds, each through a real
// "-cli" run judged by openpyxl: date cells of the days before 1900 read
// as the dates they hold, cells beyond the sheet's last row or column are
// counted in a warning, and a new workbook written under a machine locale
// with decimal commas holds its numbers with points.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A document that reads the first sheet of a workbook, without a header,
// into a CSV file.
QByteArray readingDocument(const QString &book, const QString &csv)
{
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"0\" ignore_empty=\"0\" "
                          "trim=\"0\" simplify=\"0\" path=\"%1\" file_type=\"1\" alias=\"in\" "
                          "pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"1\" name=\"out\" pos=\"240^0\" path=\"%2\" file_type=\"0\" "
                          "alias=\"out\" delimiter=\"1\" quote=\"0\" write_header=\"0\" bom=\"0\" "
                          "line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"1\"/></connections>\n</root>\n")
        .arg(encoded(book), encoded(csv))
        .toUtf8();
}

// A document that writes a CSV file into a new workbook's sheet "Out".
QByteArray writingDocument(const QString &csv, const QString &book)
{
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" "
                          "file_type=\"0\" alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%2\" worksheet=\"Out\" "
                          "file_type=\"1\" alias=\"out\" excel_output=\"0\" enable_output=\"1\" "
                          "line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(csv), encoded(book))
        .toUtf8();
}

// openpyxl makes the workbook; the cells it cannot make (date cells of
// 1899, cells off the grid) are put into its sheet part afterwards.
const char MakeBook[] = R"(
import sys, zipfile, io, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
path, cells = sys.argv[1], sys.argv[2]
book = openpyxl.Workbook()
if sys.argv[3:] == ["1904"]:
    book.epoch = CALENDAR_MAC_1904
book.active["A1"] = "first"
# Style 1: a date format, for the date cells.
book.active["A1"].number_format = "yyyy-mm-dd"
data = io.BytesIO()
book.save(data)
with zipfile.ZipFile(data) as old, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
    for item in old.infolist():
        part = old.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            start = part.index(b'<row r="1"')
            end = part.index(b"</sheetData>")
            part = part[:start] + cells.encode() + part[end:]
            part = part.replace(b'<dimension ref="A1:A1"/>', b"")
        new.writestr(item, part)
# openpyxl reads it back; Python has no hour 24, which only its dates refuse.
try:
    openpyxl.load_workbook(path)
except ValueError as error:
    if "hour must be in" not in str(error):
        raise
)";

} // namespace

class TestWorkbookEdgeRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsAtTheEdges_data();
    void cellsAtTheEdges();
    void hourTwentyFourIsTheNextDay_data();
    void hourTwentyFourIsTheNextDay();
    void numbersWithPointsUnderACommaLocale();

private:
    ProgramRunner m_runner;
};

void TestWorkbookEdgeRuns::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl is needed (scripts/setup.sh installs it)");
}

void TestWorkbookEdgeRuns::cellsAtTheEdges_data()
{
    QTest::addColumn<QString>("cells"); // the rows of the sheet part
    QTest::addColumn<QString>("read");  // the CSV the run writes
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::addColumn<QString>("zone");    // the machine's time zone, empty for the test's own

    // No serial of the 1900 calendar holds a day before it (1899-12-31
    // would be its day 0, 1900-01-00): such cells read as the dates they
    // hold, unwarned, with their column's precision, which they take part in
    // deciding: seconds for A, minutes for C and E, dates for the others.
    QTest::newRow("date cells of the days before 1900")
        << "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"d\"><v>1899-12-30T00:00:00</v></c>"
           "<c r=\"B1\" s=\"1\" t=\"d\"><v>1899-12-31</v></c><c r=\"C1\" s=\"1\" t=\"d\"><v>1899-12-31T06:30:00</v></c>"
           "<c r=\"D1\" s=\"1\" t=\"d\"><v>1900-01-01</v></c><c r=\"E1\" s=\"1\" t=\"d\"><v>1850-01-01T06:00:00</v></c>"
           "<c r=\"F1\" s=\"1\" t=\"d\"><v>1899-12-29</v></c></row>"
           "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45356.604224537037</v></c><c r=\"B2\" s=\"1\"><v>45356</v></c>"
           "<c r=\"C2\" s=\"1\"><v>45356</v></c><c r=\"F2\" s=\"1\" t=\"d\"><v>2024-03-05</v></c></row>"
        << "1899-12-30T00:00:00,1899-12-31,1899-12-31T06:30,1900-01-01,1850-01-01T06:00,1899-12-29\n"
           "2024-03-05T14:30:05,2024-03-05,2024-03-05T00:00,,,2024-03-05\n"
        << QString() << QString();
    // 02:30 on the day Berlin's clocks skip from 2:00 to 3:00 is a time a
    // cell holds all the same, as is a time kept in another zone.
    QTest::newRow("date cells in an hour the clocks skip")
        << "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"d\"><v>2024-03-31T02:30:00</v></c></row>"
           "<row r=\"2\"><c r=\"A2\" s=\"1\" t=\"d\"><v>2024-03-05T06:00:00Z</v></c></row>"
           "<row r=\"3\"><c r=\"A3\" s=\"1\" t=\"d\"><v>1850-03-31T02:30:00+01:00</v></c></row>"
        << "2024-03-31T02:30\n2024-03-05T06:00\n1850-03-31T02:30\n" << QString() << QStringLiteral("Europe/Berlin");
    // Cells past column XFD and past row 1,048,576 are left out, counted;
    // an empty cell out there holds nothing to count.
    QTest::newRow("cells beyond the grid")
        << "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>in</t></is></c>"
           "<c r=\"XFE1\" t=\"inlineStr\"><is><t>out</t></is></c><c r=\"XFF1\"><v>2</v></c><c r=\"XFG1\" s=\"0\"/></row>"
           "<row r=\"1048577\"><c r=\"A1048577\"><v>3</v></c><c r=\"B1048577\"><f>1+1</f></c></row>"
        << "in\n"
        << "4 cell(s) lie beyond row 1048576 or column XFD, the last a sheet holds, and were not read." << QString();
}

void TestWorkbookEdgeRuns::cellsAtTheEdges()
{
    QFETCH(QString, cells);
    QFETCH(QString, read);
    QFETCH(QString, warning);
    QFETCH(QString, zone);
    const QString book = m_runner.path(QStringLiteral("edges.xlsx"));
    const QString csv = m_runner.path(QStringLiteral("read.csv"));
    QFile::remove(book);
    QFile::remove(csv);
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QString::fromLatin1(MakeBook), {book, cells}, &output), output.constData());
    m_runner.writeFile(QStringLiteral("read.transform"), readingDocument(book, csv));
    const ProgramResult result =
        m_runner.run({m_runner.path(QStringLiteral("read.transform")), QStringLiteral("-cli"), QStringLiteral("-verbose")},
                     QString(), zone.isEmpty() ? QString() : QStringLiteral("export TZ=") + zone);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.report()));
    QCOMPARE(QString::fromUtf8(m_runner.readFile(csv)), read);
}

namespace {

// One date cell per row in column A, as an .xlsx date cell holds it.
QString dateCells(const QStringList &values)
{
    QString rows;
    for (int i = 0; i < values.size(); ++i)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" s=\"1\" t=\"d\"><v>%2</v></c></row>").arg(i + 1).arg(values.at(i));
    return rows;
}

} // namespace

void TestWorkbookEdgeRuns::hourTwentyFourIsTheNextDay_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("warning");

    // The first cell's seconds give the column its precision.
    const QStringList common = {"2024-03-05T06:00:01", "2024-03-05T24:00:00", "2024-03-05T24:00",
                                "2024-03-05T24:00:00.000", "2024-04-30T24:00:00", "2024-12-31T24:00:00",
                                "2024-02-28T24:00:00", "2024-02-29T24:00:00", "2023-02-28T24:00:00"};
    const QString commonRead = "2024-03-05T06:00:01\n2024-03-06T00:00:00\n2024-03-06T00:00:00\n2024-03-06T00:00:00\n"
                               "2024-05-01T00:00:00\n2025-01-01T00:00:00\n2024-02-29T00:00:00\n2024-03-01T00:00:00\n"
                               "2023-03-01T00:00:00\n";
    QTest::newRow("1900 book") << false
                               << dateCells(common + QStringList{"1900-02-28T24:00:00", "1899-12-31T24:00:00",
                                                                 "1899-12-30T24:00:00"})
                               << commonRead + "1900-03-01T00:00:00\n1900-01-01T00:00:00\n1899-12-31T00:00:00\n"
                               << QString();
    QTest::newRow("1904 book") << true
                               << dateCells(common + QStringList{"1903-12-31T24:00:00", "1903-12-30T24:00:00"})
                               << commonRead + "1904-01-01T00:00:00\n1903-12-31T00:00:00\n" << QString();
    // Past 24:00 there is no time: the cell reads as its text, told of.
    QTest::newRow("past the day's end")
        << false
        << dateCells({"2024-03-05T06:00:01", "2024-03-05T24:00:01", "2024-03-05T24:00:00.5", "2024-03-05T24:30",
                      "9999-12-31T24:00:00", "2024-03-05T24:00:00"})
        << "2024-03-05T06:00:01\n2024-03-05T24:00:01\n2024-03-05T24:00:00.5\n2024-03-05T24:30\n9999-12-31T24:00:00\n"
           "2024-03-06T00:00:00\n"
        << "4 cell(s) stored as dates hold a text that is no date and read as that text, the first in cell A2 "
           "(2024-03-05T24:00:01).";
}

// A date cell at 24:00 reads as the next day's midnight, as other programs
// read it, through a real "-cli" run.
void TestWorkbookEdgeRuns::hourTwentyFourIsTheNextDay()
{
    QFETCH(bool, date1904);
    QFETCH(QString, cells);
    QFETCH(QString, read);
    QFETCH(QString, warning);
    const QString book = m_runner.path(QStringLiteral("hour24.xlsx"));
    const QString csv = m_runner.path(QStringLiteral("hour24.csv"));
    QFile::remove(book);
    QFile::remove(csv);
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QString::fromLatin1(MakeBook),
                                    {book, cells, date1904 ? QStringLiteral("1904") : QStringLiteral("1900")},
                                    &output),
             output.constData());
    m_runner.writeFile(QStringLiteral("hour24.transform"), readingDocument(book, csv));
    const ProgramResult result =
        m_runner.run({m_runner.path(QStringLiteral("hour24.transform")), QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.report()));
    QCOMPARE(QString::fromUtf8(m_runner.readFile(csv)), read);
}

// Under a machine locale that writes decimal commas the C library prints
// "0,7"; the file's numbers (page margins, column widths, cell values)
// must take the point whatever the locale. The locale is made for the test
// in its own folder when the machine has none.
void TestWorkbookEdgeRuns::numbersWithPointsUnderACommaLocale()
{
    const QString locales = m_runner.path(QStringLiteral("locales"));
    QDir().mkpath(locales);
    QString name;
    for (const QString &candidate : {QStringLiteral("de_DE"), QStringLiteral("fr_FR"), QStringLiteral("tr_TR")}) {
        const QString full = candidate + QStringLiteral(".UTF-8");
        QProcess make;
        make.start(QStringLiteral("localedef"),
                   {QStringLiteral("-i"), candidate, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                    locales + QLatin1Char('/') + full});
        if (make.waitForFinished(programRunMs) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0) {
            name = full;
            break;
        }
    }
    if (name.isEmpty())
        QSKIP("no locale with decimal commas can be made here (localedef and the locales package are needed)");
    // The locale really writes commas.
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCPATH"), locales);
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_NUMERIC"));
    environment.insert(QStringLiteral("LANG"), name);
    check.setProcessEnvironment(environment);
    check.start(QStringLiteral("/usr/bin/printf"), {QStringLiteral("%.1f"), QStringLiteral("0.5")});
    QVERIFY(check.waitForFinished(programRunMs));
    QCOMPARE(check.readAllStandardOutput(), QByteArray("0,5"));

    m_runner.writeFile(QStringLiteral("numbers.csv"), "name,amount\nApple,3.25\nPear,1234.5\n");
    const QString book = m_runner.path(QStringLiteral("numbers.xlsx"));
    QFile::remove(book);
    m_runner.writeFile(QStringLiteral("write.transform"),
                       writingDocument(m_runner.path(QStringLiteral("numbers.csv")), book));
    const ProgramResult result =
        m_runner.run({m_runner.path(QStringLiteral("write.transform")), QStringLiteral("-cli")}, QString(),
                     QStringLiteral("unset LC_ALL LC_NUMERIC; export LOCPATH='%1' LANG=%2").arg(locales, name));
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));

    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import json, re, sys, zipfile, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "sheet = book['Out']\n"
                                                   "margins = sheet.page_margins\n"
                                                   "parts = zipfile.ZipFile(sys.argv[1])\n"
                                                   "commas = [n for n in parts.namelist() if n.endswith('.xml') and "
                                                   "re.search(rb'=\"-?[0-9]+,[0-9]+\"', parts.read(n))]\n"
                                                   "print(json.dumps([[c.value for c in r] for r in sheet.iter_rows()]"
                                                   " + [[margins.left, margins.top], commas]))\n"),
                                    {book}, &output),
             output.constData());
    QCOMPARE(output.trimmed(), QByteArray("[[\"name\", \"amount\"], [\"Apple\", 3.25], [\"Pear\", 1234.5], "
                                          "[0.7, 0.75], []]"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookEdgeRuns)
#include "tst_workbookedgeruns.moc"
