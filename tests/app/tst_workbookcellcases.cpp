// The cells a workbook reader easily drops or misreads in silence, each read
// through a real "-cli" run as openpyxl and xlrd read it, or told of in a
// warning: durations, dates outside the calendar, error values, formulas
// without a result, cells stored out of order; and the reasons given for
// workbooks that cannot be read.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

// Workbooks made once by LibreOffice (tests/io/data/make_libreoffice_books.py).
const QString FixtureFolder = QStringLiteral(TEST_DATA_DIR "/../../io/data/");

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A document that reads one sheet, without a header, into a CSV file.
QByteArray documentText(const QString &book, const QString &sheet, const QString &csv)
{
    const int fileType = book.endsWith(QLatin1String(".xls")) ? 2 : 1;
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"0\" ignore_empty=\"0\" "
                          "trim=\"0\" simplify=\"0\" path=\"%1\" worksheet=\"%2\" file_type=\"%3\" alias=\"in\" "
                          "pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"1\" name=\"out\" pos=\"240^0\" path=\"%4\" file_type=\"0\" "
                          "alias=\"out\" delimiter=\"1\" quote=\"0\" write_header=\"0\" bom=\"0\" "
                          "line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"1\"/></connections>\n</root>\n")
        .arg(encoded(book), encoded(sheet), QString::number(fileType), encoded(csv))
        .toUtf8();
}

// Lines without the empty cells at their ends, and without empty lines at
// the end: how far a sheet's used range reaches past its values is no
// matter here.
QStringList trimmedLines(QStringList lines)
{
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(',')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The warnings the program gives for the cells the judge noted, in order.
QStringList expectedWarnings(const QJsonObject &notes, bool date1904)
{
    QStringList warnings;
    const QJsonArray dates = notes.value(QStringLiteral("dates")).toArray();
    if (!dates.isEmpty())
        warnings.append(QStringLiteral("%1 cell(s) formatted as dates hold a number outside the dates of the "
                                       "workbook (%2 to 9999) and read as that number, the first in cell %3.")
                            .arg(dates.at(0).toInt())
                            .arg(date1904 ? 1904 : 1900)
                            .arg(dates.at(1).toString()));
    const QJsonArray errors = notes.value(QStringLiteral("errors")).toArray();
    if (!errors.isEmpty())
        warnings.append(QStringLiteral("%1 cell(s) hold an error value and read as empty, the first in cell %2 (%3).")
                            .arg(errors.at(0).toInt())
                            .arg(errors.at(1).toString(), errors.at(2).toString()));
    const QJsonArray formulas = notes.value(QStringLiteral("formulas")).toArray();
    if (!formulas.isEmpty())
        warnings.append(QStringLiteral("%1 formula(s) have no stored result and read as empty, the first in cell "
                                       "%2. Open and save the workbook in a spreadsheet program to calculate them.")
                            .arg(formulas.at(0).toInt())
                            .arg(formulas.at(1).toString()));
    return warnings;
}

} // namespace

class TestWorkbookCellCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAsOtherProgramsReadThem_data();
    void readAsOtherProgramsReadThem();
    void unreadableWorkbooksSayWhy_data();
    void unreadableWorkbooksSayWhy();

private:
    ProgramResult run(const QString &book, const QString &sheet);

    ProgramRunner m_runner;
    QJsonObject m_judged;
};

void TestWorkbookCellCases::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    for (const QString &name : {QStringLiteral("libreoffice_durations"), QStringLiteral("libreoffice_cells")}) {
        for (const QString &suffix : {QStringLiteral(".xls"), QStringLiteral(".xlsx")})
            QVERIFY(QFile::copy(FixtureFolder + name + suffix, m_runner.path(name + suffix)));
    }
    // One run makes the workbooks and says what the other programs read of them.
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/cell_cases.py"), {m_runner.folder()}, &output),
             output.constData());
    m_judged = QJsonDocument::fromJson(output).object();
    QVERIFY(!m_judged.isEmpty());
}

ProgramResult TestWorkbookCellCases::run(const QString &book, const QString &sheet)
{
    const QString csv = m_runner.path(QStringLiteral("read.csv"));
    QFile::remove(csv);
    m_runner.writeFile(QStringLiteral("read.transform"), documentText(m_runner.path(book), sheet, csv));
    return m_runner.run({m_runner.path(QStringLiteral("read.transform")), QStringLiteral("-cli"),
                         QStringLiteral("-verbose")});
}

void TestWorkbookCellCases::readAsOtherProgramsReadThem_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("sheet");
    // Elapsed time as the format shows it, never as a date of 1900 or 1904;
    // a date beside a duration keeps its own precision.
    for (const char *book : {"openpyxl.xlsx", "openpyxl_1904.xlsx", "xlwt.xls", "xlwt_1904.xls"})
        QTest::newRow(qPrintable(QStringLiteral("durations, %1").arg(QLatin1String(book)))) << book << "Durations";
    // PT36H30M00S saved by LibreOffice as [HH]:MM:SS, beside a date of 1850.
    for (const char *book : {"libreoffice_durations.xlsx", "libreoffice_durations.xls"})
        QTest::newRow(qPrintable(QStringLiteral("durations, %1").arg(QLatin1String(book)))) << book << "Durations";
    // Negative serials and serials past 9999 keep their number, with a
    // warning; ISO dates before the calendar read as the dates they hold.
    for (const char *book : {"openpyxl.xlsx", "openpyxl_1904.xlsx", "xlwt.xls", "xlwt_1904.xls"})
        QTest::newRow(qPrintable(QStringLiteral("dates out of range, %1").arg(QLatin1String(book)))) << book << "Range";
    // Error values and error results read as empty, with a warning, as do
    // formulas never calculated.
    for (const char *book : {"openpyxl.xlsx", "xlwt.xls"})
        QTest::newRow(qPrintable(QStringLiteral("errors, %1").arg(QLatin1String(book)))) << book << "Errors";
    for (const char *book : {"libreoffice_cells.xlsx", "libreoffice_cells.xls"})
        QTest::newRow(qPrintable(QStringLiteral("errors, %1").arg(QLatin1String(book)))) << book << "Vals";
    // Percent, currency, fraction and scientific cells read as their values;
    // a merged range's value stays in its top left cell.
    for (const char *book : {"openpyxl.xlsx", "xlwt.xls"})
        QTest::newRow(qPrintable(QStringLiteral("values kept, %1").arg(QLatin1String(book)))) << book << "Kept";
    // C1, A1, B1 stored in that order, and a cell given twice.
    for (const char *book : {"order.xlsx", "order.xls"})
        QTest::newRow(qPrintable(QStringLiteral("cells out of order, %1").arg(QLatin1String(book)))) << book << "Order";
}

void TestWorkbookCellCases::readAsOtherProgramsReadThem()
{
    QFETCH(QString, book);
    QFETCH(QString, sheet);
    const QJsonObject judged = m_judged.value(book + QLatin1Char('/') + sheet).toObject();
    QVERIFY2(!judged.isEmpty(), qPrintable(book + QLatin1Char('/') + sheet));
    QStringList expected;
    for (const QJsonValue &row : judged.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        expected.append(cells.join(QLatin1Char(',')));
    }

    const ProgramResult result = run(book, sheet);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    const QString read = QString::fromUtf8(m_runner.readFile(QStringLiteral("read.csv")));
    QCOMPARE(trimmedLines(read.split(QLatin1Char('\n'))), trimmedLines(expected));

    const QStringList warnings = expectedWarnings(judged.value(QStringLiteral("notes")).toObject(),
                                                  judged.value(QStringLiteral("date1904")).toBool());
    QVERIFY2(result.warnsOf(warnings.isEmpty() ? QString() : warnings.join(QLatin1Char('\n')) + QLatin1Char('\n')),
             qPrintable(result.report()));
    QCOMPARE(result.standardOutput.count(QLatin1String("Warning")), warnings.isEmpty() ? 0 : 1);
}

void TestWorkbookCellCases::unreadableWorkbooksSayWhy_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("reason");
    // LibreOffice reads this one (42 in A1); openpyxl refuses it too.
    QTest::newRow("binary workbook") << "binary.xlsb"
                                     << "it is an Excel binary workbook (.xlsb), a format Dartfold does not read; it "
                                        "reads .xlsx and .xls workbooks, so save it as one of those in a spreadsheet "
                                        "program.";
    QTest::newRow("sheet cut off after a whole row")
        << "cut.xlsx" << "sheet 'hidden': its data ends before it is closed (the file may have been cut short).";
}

void TestWorkbookCellCases::unreadableWorkbooksSayWhy()
{
    QFETCH(QString, book);
    QFETCH(QString, reason);
    QVERIFY2(!m_judged.value(QStringLiteral("refused")).toObject().value(book).toString().isEmpty(),
             "openpyxl reads it");
    const ProgramResult result = run(book, QString());
    QVERIFY2(result.finished && result.exitCode != 0, qPrintable(result.report()));
    const QString warning = QStringLiteral("Unable to load Excel workbook '%1' information: %2")
                                .arg(m_runner.path(book), reason);
    QVERIFY2(result.warnsOf(warning + QLatin1Char('\n')), qPrintable(result.report()));
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("read.csv"))));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookCellCases)
#include "tst_workbookcellcases.moc"
