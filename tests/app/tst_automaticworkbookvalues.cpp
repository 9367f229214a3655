// Values written by Automatic formatting into .xlsx and .xls workbooks come
// back as they were, or as their text with a warning that counts every such
// cell: numbers of more significant digits than a spreadsheet keeps, dates
// before the calendar's first day, formulas never calculated. Each through
// real "-cli" runs, read back by openpyxl, xlrd and the program itself.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString extension(int fileType)
{
    return fileType == 2 ? QStringLiteral("xls") : QStringLiteral("xlsx");
}

// A document copying one file into another: a CSV file into a workbook's
// sheet "Out" (formats: the output's manual column formats, empty for
// Automatic), or a workbook's first sheet into a CSV file.
QByteArray copyDocument(const QString &from, int fromType, const QString &to, int toType,
                        const QString &formats = QString(), const QString &locale = QString())
{
    const QString formatting = formats.isEmpty() ? QStringLiteral("excel_output=\"0\"")
                                                 : QStringLiteral("excel_output=\"2\" excel_manual_col_formats=\"%1\"")
                                                       .arg(formats);
    const QString meta = locale.isEmpty() ? QString() : QStringLiteral("<locale value=\"%1\"/>").arg(locale);
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/>%1</meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" ignore_empty=\"0\" "
                          "trim=\"0\" simplify=\"0\" path=\"%2\" file_type=\"%3\" alias=\"in\" pos=\"0^0\"/></inputs>\n"
                          "<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%4\" worksheet=\"Out\" "
                          "file_type=\"%5\" alias=\"out\" %6 enable_output=\"1\" delimiter=\"1\" quote=\"0\" "
                          "bom=\"0\" line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(meta, encoded(from), QString::number(fromType), encoded(to), QString::number(toType), formatting)
        .toUtf8();
}

// What openpyxl (.xlsx) or xlrd (.xls) reads of a workbook's first sheet:
// every cell as [kind, value], kinds "number" (its repr), "text", "date"
// (ISO text), "formula" (its cached value, "" for none) and "empty". Given
// a file of texts too, only how many cells of the first column below the
// header are texts, how many cells it has, and whether they hold the texts.
const char JudgeSheet[] = R"(
import json, sys
path = sys.argv[1]
rows = []
if path.endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(["number", repr(cell.value)])
            elif cell.ctype == xlrd.XL_CELL_DATE:
                row.append(["date", xlrd.xldate_as_datetime(cell.value, book.datemode).isoformat()])
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                row.append(["text", cell.value])
            else:
                row.append(["empty", ""])
        rows.append(row)
else:
    import datetime, openpyxl
    values = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    formulas = openpyxl.load_workbook(path).worksheets[0]
    for cells in values.iter_rows():
        row = []
        for cell in cells:
            value = cell.value
            if formulas[cell.coordinate].data_type == "f":
                row.append(["formula", "" if value is None else str(value)])
            elif value is None:
                row.append(["empty", ""])
            elif isinstance(value, (int, float)) and not isinstance(value, bool):
                row.append(["number", repr(float(value))])
            elif isinstance(value, datetime.datetime):
                row.append(["date", value.isoformat()])
            else:
                row.append(["text", str(value)])
        rows.append(row)
if len(sys.argv) > 2:
    # A column of texts, one a line below a header, to hold the first column to.
    texts = open(sys.argv[2]).read().split()[1:]
    column = [row[0] for row in rows[1:]]
    print(json.dumps([[cell[0] for cell in column].count("text"), len(column), [cell[1] for cell in column] == texts]))
else:
    print(json.dumps(rows))
)";

// A value of a column written by Automatic: the kind the readers find,
// and the text the program reads back.
struct WrittenValue
{
    const char *name;
    const char *text;
    const char *kind; // "number" or "text"
    const char *read;
};

const WrittenValue WrittenValues[] = {
    {"15 digits", "123456789012345", "number", "123456789012345"},
    {"15 digits of a fraction", "0.123456789012345", "number", "0.123456789012345"},
    {"trailing zeros", "1.50", "number", "1.5"},
    {"one significant digit of 20", "10000000000000000000", "number", "10000000000000000000"},
    {"a card number", "4111111111111111", "text", "4111111111111111"},
    {"an id of 20 digits", "10000000000079190000", "text", "10000000000079190000"},
    {"16 digits of a fraction", "0.1000000000000001", "text", "0.1000000000000001"},
    {"17 digits", "1.0000000000000002", "text", "1.0000000000000002"},
    {"16 digits, one after the point", "123456789012345.6", "text", "123456789012345.6"},
    {"17 digits a double gives back", "12345678901234568", "text", "12345678901234568"},
    {"16 digits, negative", "-9007199254740993", "text", "-9007199254740993"},
    {"21 digits", "123456789012345678901", "text", "123456789012345678901"},
    {"25 digits", "1234567890123456789012345", "text", "1234567890123456789012345"},
    {"17 digits with an exponent", "1.2345678901234567e+20", "text", "1.2345678901234567e+20"},
    {"a leading zero", "007", "text", "007"},
};

// The dates of a workbook made by openpyxl with ISO date cells, as the
// program reads them: a date and time column and a date column.
const char *const IsoDates[][2] = {
    {"1850-01-01T06:00:00", "1850-01-01"}, {"1899-12-29T00:00:00", "1899-12-29"},
    {"1899-12-30T00:00:00", "1899-12-30"}, {"1899-12-31T06:30:00", "1899-12-31"},
    {"1903-12-31T00:00:00", "1903-12-31"}, {"1904-01-01T00:00:00", "1904-01-01"},
    {"2024-03-05T14:30:05", "2024-03-05"},
};

QString digitsWarning(int count, const QString &column, const QString &cell)
{
    return QStringLiteral("%1 number(s) in column '%2' were written as text to keep their digits (a leading zero, "
                          "or more digits than a number holds), first in cell %3.")
        .arg(count)
        .arg(column, cell);
}

} // namespace

class TestAutomaticWorkbookValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesComeBackAsTheyWere_data();
    void valuesComeBackAsTheyWere();
    void idColumnIsOneKind_data();
    void idColumnIsOneKind();
    void datesBeforeTheFirstDay_data();
    void datesBeforeTheFirstDay();
    void formulaColumnsWarnAlike_data();
    void formulaColumnsWarnAlike();

private:
    ProgramResult copy(const QString &from, int fromType, const QString &to, int toType,
                       const QString &formats = QString(), const QString &locale = QString());
    // The first sheet of a workbook as the program reads it, into a CSV file.
    QString readBack(const QString &book, int fileType, ProgramResult *result = nullptr);
    QJsonArray judged(const QString &book);

    ProgramRunner m_runner;
    // Per file type, the run writing every value, and what the readers read.
    QMap<int, ProgramResult> m_valueRuns;
    QMap<int, QJsonArray> m_valueSheets;
    QMap<int, QString> m_valuesReadBack;
};

void TestAutomaticWorkbookValues::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd")))
        QSKIP("python3-openpyxl and python3-xlrd are needed (scripts/setup.sh installs them)");
}

ProgramResult TestAutomaticWorkbookValues::copy(const QString &from, int fromType, const QString &to, int toType,
                                                const QString &formats, const QString &locale)
{
    m_runner.writeFile(QStringLiteral("copy.transform"), copyDocument(from, fromType, to, toType, formats, locale));
    return m_runner.run({m_runner.path(QStringLiteral("copy.transform")), QStringLiteral("-cli"),
                         QStringLiteral("-verbose")});
}

QString TestAutomaticWorkbookValues::readBack(const QString &book, int fileType, ProgramResult *result)
{
    const QString csv = m_runner.path(QStringLiteral("read.csv"));
    QFile::remove(csv);
    const ProgramResult run = copy(book, fileType, csv, 0);
    if (result)
        *result = run;
    if (run.exitCode != 0)
        qWarning().noquote() << run.report();
    return QString::fromUtf8(m_runner.readFile(csv));
}

QJsonArray TestAutomaticWorkbookValues::judged(const QString &book)
{
    QByteArray output;
    if (!PythonScripts::runCode(QString::fromLatin1(JudgeSheet), {book}, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).array();
}

void TestAutomaticWorkbookValues::valuesComeBackAsTheyWere_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("index");
    for (const int type : {1, 2}) {
        for (int i = 0; i < int(std::size(WrittenValues)); ++i)
            QTest::addRow("%s, .%s", WrittenValues[i].name, qPrintable(extension(type))) << type << i;
    }
}

// A spreadsheet program keeps 15 significant digits of a number cell: a
// number with more is written as its text, counted in a warning, so that
// no digit is lost when the cell is edited or the workbook saved again.
// The cases are the columns of one sheet, written and read once per type.
void TestAutomaticWorkbookValues::valuesComeBackAsTheyWere()
{
    QFETCH(int, fileType);
    QFETCH(int, index);
    if (!m_valueRuns.contains(fileType)) {
        QStringList names;
        QStringList texts;
        for (int c = 0; c < int(std::size(WrittenValues)); ++c) {
            names.append(QStringLiteral("c%1").arg(c));
            texts.append(QLatin1String(WrittenValues[c].text));
        }
        m_runner.writeFile(QStringLiteral("values.csv"), (names.join(QLatin1Char(',')) + QLatin1Char('\n')
                                                          + texts.join(QLatin1Char(',')) + QLatin1Char('\n'))
                                                             .toUtf8());
        const QString book = m_runner.path(QStringLiteral("values.") + extension(fileType));
        QFile::remove(book);
        m_valueRuns.insert(fileType, copy(m_runner.path(QStringLiteral("values.csv")), 0, book, fileType));
        m_valueSheets.insert(fileType, judged(book));
        m_valuesReadBack.insert(fileType, readBack(book, fileType));
    }
    const ProgramResult &run = m_valueRuns[fileType];
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const WrittenValue &value = WrittenValues[index];
    const QJsonArray cell = m_valueSheets[fileType].at(1).toArray().at(index).toArray();
    QCOMPARE(cell.at(0).toString(), QLatin1String(value.kind));
    const QString text = QLatin1String(value.text);
    if (cell.at(0).toString() == QLatin1String("number"))
        QCOMPARE(cell.at(1).toString().toDouble(), text.toDouble());
    else
        QCOMPARE(cell.at(1).toString(), text);

    const QString column = QStringLiteral("c%1").arg(index);
    const bool asText = QLatin1String(value.kind) == QLatin1String("text");
    const QString cellName = QStringLiteral("%1%2").arg(QLatin1Char(char('A' + index))).arg(2);
    QCOMPARE(run.standardOutput.contains(digitsWarning(1, column, cellName)), asText);
    QCOMPARE(run.standardOutput.count(QStringLiteral("in column '%1'").arg(column)), asText ? 1 : 0);

    const QStringList readBack = m_valuesReadBack[fileType].split(QLatin1Char('\n'));
    QCOMPARE(readBack.value(1).split(QLatin1Char(',')).value(index), QLatin1String(value.read));
}

void TestAutomaticWorkbookValues::idColumnIsOneKind_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("locale");
    for (const int type : {1, 2}) {
        QTest::addRow(".%s", qPrintable(extension(type))) << type << QString();
        QTest::addRow(".%s, a German document", qPrintable(extension(type))) << type << QStringLiteral("de_DE");
    }
}

// 50,000 ids of 20 digits, 16 to 20 of them significant; a double gives the
// digits of some back, and a spreadsheet would still round them: the whole
// column is text, and the warning counts every cell.
void TestAutomaticWorkbookValues::idColumnIsOneKind()
{
    QFETCH(int, fileType);
    QFETCH(QString, locale);
    const int rows = 50000;
    QByteArray csv = "id\n10000000000079190000\n";
    for (int i = 1; i < rows; ++i)
        csv.append("10000000000").append(QByteArray::number(100000000 + i)).append('\n');
    m_runner.writeFile(QStringLiteral("ids.csv"), csv);
    const QString book = m_runner.path(QStringLiteral("ids.") + extension(fileType));
    QFile::remove(book);
    const ProgramResult run = copy(m_runner.path(QStringLiteral("ids.csv")), 0, book, fileType, QString(), locale);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QVERIFY2(run.warnsOf(digitsWarning(rows, QStringLiteral("id"), QStringLiteral("A2"))), qPrintable(run.report()));

    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QString::fromLatin1(JudgeSheet), {book, m_runner.path(QStringLiteral("ids.csv"))},
                                    &output),
             output.constData());
    QCOMPARE(QString::fromUtf8(output).trimmed(), QStringLiteral("[%1, %1, true]").arg(rows));
    QCOMPARE(readBack(book, fileType).toUtf8(), csv);
}

void TestAutomaticWorkbookValues::datesBeforeTheFirstDay_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<int>("fileType");
    for (const bool date1904 : {false, true}) {
        for (const int type : {1, 2})
            QTest::addRow("%s book into .%s", date1904 ? "1904" : "1900", qPrintable(extension(type)))
                << date1904 << type;
    }
}

// openpyxl writes ISO date cells, also for days before the calendar's first
// day. The program reads each as the date it holds, with its column's time;
// Automatic writes the dates a new workbook holds as dates, the others as
// their text, told; read back, every value is as it was.
void TestAutomaticWorkbookValues::datesBeforeTheFirstDay()
{
    QFETCH(bool, date1904);
    QFETCH(int, fileType);
    const QString source = m_runner.path(QStringLiteral("iso.xlsx"));
    QStringList dates;
    for (const auto &row : IsoDates)
        dates.append(QLatin1String(row[0]));
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import datetime, sys, openpyxl\n"
                                                   "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                                                   "book = openpyxl.Workbook(iso_dates=True)\n"
                                                   "if sys.argv[2] == '1': book.epoch = CALENDAR_MAC_1904\n"
                                                   "sheet = book.active\n"
                                                   "sheet.append(['at', 'on'])\n"
                                                   "for r, text in enumerate(sys.argv[3:], start=2):\n"
                                                   "    at = datetime.datetime.fromisoformat(text)\n"
                                                   "    sheet.cell(r, 1, at).number_format = 'yyyy-mm-dd hh:mm:ss'\n"
                                                   "    sheet.cell(r, 2, at.date()).number_format = 'yyyy-mm-dd'\n"
                                                   "book.save(sys.argv[1])\n"),
                                    QStringList{source, date1904 ? QStringLiteral("1") : QStringLiteral("0")} + dates,
                                    &output),
             output.constData());
    QString expected = QStringLiteral("at,on\n");
    for (const auto &row : IsoDates)
        expected += QStringLiteral("%1,%2\n").arg(QLatin1String(row[0]), QLatin1String(row[1]));
    ProgramResult run;
    QCOMPARE(readBack(source, 1, &run), expected);
    QVERIFY2(run.warnsOf(QString()), qPrintable(run.report()));

    const QString book = m_runner.path(QStringLiteral("dates.") + extension(fileType));
    QFile::remove(book);
    run = copy(source, 1, book, fileType);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    // A new workbook counts from 1900: the four days before it are texts.
    QVERIFY2(run.warnsOf(QStringLiteral("4 date(s) in column 'on' lie outside the dates of the workbook (1900 to "
                                        "9999) and were written as text, first in cell B2.")),
             qPrintable(run.report()));
    const QJsonArray cells = judged(book);
    for (int i = 0; i < int(std::size(IsoDates)); ++i) {
        const QJsonArray row = cells.at(i + 1).toArray();
        const QString at = QLatin1String(IsoDates[i][0]);
        QCOMPARE(row.at(0).toArray(), (QJsonArray{QStringLiteral("text"), at}));
        const QString on = QLatin1String(IsoDates[i][1]);
        const bool inCalendar = on >= QLatin1String("1900");
        QCOMPARE(row.at(1).toArray(), inCalendar ? (QJsonArray{QStringLiteral("date"), QString(on + QStringLiteral("T00:00:00"))})
                                                 : (QJsonArray{QStringLiteral("text"), on}));
    }
    QCOMPARE(readBack(book, fileType, &run), expected);
    QVERIFY2(run.warnsOf(QString()), qPrintable(run.report()));
}

void TestAutomaticWorkbookValues::formulaColumnsWarnAlike_data()
{
    QTest::addColumn<int>("fileType");
    QTest::newRow(".xlsx") << 1;
    QTest::newRow(".xls") << 2;
}

// A formula column is written as formulas no program has calculated yet:
// they read back empty in both kinds of workbook, and the program says so.
void TestAutomaticWorkbookValues::formulaColumnsWarnAlike()
{
    QFETCH(int, fileType);
    m_runner.writeFile(QStringLiteral("formulas.csv"), "f,n\n=1+2,1\n=B3*2,2\n42,3\n");
    const QString book = m_runner.path(QStringLiteral("formulas.") + extension(fileType));
    QFile::remove(book);
    ProgramResult run = copy(m_runner.path(QStringLiteral("formulas.csv")), 0, book, fileType, QStringLiteral("6"));
    QVERIFY2(run.exitCode == 0 && run.warnsOf(QString()), qPrintable(run.report()));

    // xlrd reads the empty text an .xls formula holds until it is calculated.
    const QJsonArray cells = judged(book);
    const QString empty = fileType == 2 ? QStringLiteral("text") : QStringLiteral("formula");
    QCOMPARE(cells.at(1).toArray().at(0).toArray(), (QJsonArray{empty, QString()}));
    QCOMPARE(cells.at(2).toArray().at(0).toArray(), (QJsonArray{empty, QString()}));
    QCOMPARE(cells.at(3).toArray().at(0).toArray(), (QJsonArray{QStringLiteral("text"), QStringLiteral("42")}));

    QCOMPARE(readBack(book, fileType, &run), QStringLiteral("f,n\n,1\n,2\n42,3\n"));
    QVERIFY2(run.warnsOf(QStringLiteral("2 formula(s) have no stored result and read as empty, the first in cell A2. "
                                        "Open and save the workbook in a spreadsheet program to calculate them.")),
             qPrintable(run.report()));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAutomaticWorkbookValues)
#include "tst_automaticworkbookvalues.moc"
