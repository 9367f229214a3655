// The .xls reader through real "-cli" runs reads what the records hold: a
// formula's long text result whole, and a workbook cut off or pointing past
// its table of texts refused as damaged, to read and to keep.
#include <QtTest>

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

const QString CaseScript = QStringLiteral("../../io/data/xls_record_cases.py");

int fileTypeOf(const QString &path)
{
    return path.endsWith(QLatin1String(".xls")) ? int(FileFormat::ExcelXls) : int(FileFormat::DelimitedText);
}

} // namespace

class TestXlsRecordsRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longFormulaResultsReadWhole_data();
    void longFormulaResultsReadWhole();
    void damagedWorkbooksAreRefused_data();
    void damagedWorkbooksAreRefused();

private:
    ProgramResult run(const QString &input, const QString &output, const QString &outputSheet);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestXlsRecordsRead::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    m_runner.writeFile(QStringLiteral("rows.csv"), "value\nnew\n");
}

// Copies sheet S of an .xls into a CSV file, or a CSV file into a sheet of a kept .xls.
ProgramResult TestXlsRecordsRead::run(const QString &input, const QString &output, const QString &outputSheet)
{
    GraphScene scene;
    const bool fromBook = fileTypeOf(input) == int(FileFormat::ExcelXls);
    auto *in = new InputNode(fileTypeOf(input), input, fromBook ? QStringLiteral("S") : QString(), QStringLiteral("in"));
    in->setHasHeader(!fromBook);
    scene.addItem(in);
    auto *out = new OutputNode(fileTypeOf(output), output, outputSheet, QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    out->setWriteMode(int(WriteMode::Overwrite));
    out->setOverwriteSheet(1);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString document = m_runner.path(QStringLiteral("run.transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), document, true, &error))
        qWarning() << error;
    return m_runner.run({document, QStringLiteral("-cli")});
}

void TestXlsRecordsRead::longFormulaResultsReadWhole_data()
{
    QTest::addColumn<QString>("kind");

    // A text result of 10,000 characters goes on over CONTINUE records,
    // each of which gives the width of its characters anew.
    QTest::newRow("one-byte characters") << "latin";
    QTest::newRow("Chinese characters") << "cjk";
    QTest::newRow("one-byte, then two-byte characters") << "mixed";
}

// The CSV holds the formula's result as xlrd reads it, and the cell after it.
void TestXlsRecordsRead::longFormulaResultsReadWhole()
{
    QFETCH(QString, kind);

    const QString book = m_runner.path(QStringLiteral("long_%1.xls").arg(kind));
    QByteArray output;
    QVERIFY2(PythonScripts::run(CaseScript, {QStringLiteral("long_result"), book, kind}, &output), output.constData());
    QVERIFY2(PythonScripts::run(CaseScript, {QStringLiteral("read"), book}, &output), output.constData());
    const QJsonArray expected = QJsonDocument::fromJson(output).array().at(0).toArray();
    QCOMPARE(expected.at(0).toString().size(), 10000);

    const QString csv = m_runner.path(QStringLiteral("long_%1.csv").arg(kind));
    const ProgramResult result = run(book, csv, QString());
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QStringList lines = QString::fromUtf8(m_runner.readFile(csv)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2); // the column names and the row
    const QStringList cells = lines.at(1).split(QLatin1Char(','));
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.at(0).size(), 10000);
    QVERIFY(cells.at(0) == expected.at(0).toString());
    QCOMPARE(cells.at(1), QStringLiteral("after"));
}

void TestXlsRecordsRead::damagedWorkbooksAreRefused_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reason");

    // 400 rows whose records stop after about 240 of them.
    QTest::newRow("cut off inside its sheet")
        << "cut" << "the workbook is cut off or damaged: the records of sheet 'S' end before the sheet does.";
    // Dropping the cell would move the cells after it one column left.
    QTest::newRow("a cell's text past the table of texts")
        << "string_past_table"
        << "the workbook is damaged: cell B1 of sheet 'S' refers to text 100 of a table of 4 shared texts (the "
              "record at byte ";
}

// xlrd refuses both files too. Reading ends in error with the reason;
// writing a sheet into the workbook ends in error and leaves it as it was.
void TestXlsRecordsRead::damagedWorkbooksAreRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, reason);

    const QString book = m_runner.path(fixture + QStringLiteral(".xls"));
    QByteArray output;
    QVERIFY2(PythonScripts::run(CaseScript, {fixture, book}, &output), output.constData());
    QVERIFY2(PythonScripts::run(CaseScript, {QStringLiteral("read"), book}, &output), output.constData());
    QVERIFY2(output.contains("\"error\""), output.constData());
    const QByteArray bytes = m_runner.readFile(book);
    const QString message = QStringLiteral("Unable to load Excel workbook '%1' information: %2").arg(book, reason);

    const QString csv = m_runner.path(fixture + QStringLiteral(".csv"));
    const ProgramResult read = run(book, csv, QString());
    QVERIFY(read.finished);
    QCOMPARE(read.exitCode, 1);
    QVERIFY2(read.standardOutput.contains(message), qPrintable(read.standardOutput));

    const ProgramResult kept = run(m_runner.path(QStringLiteral("rows.csv")), book, QStringLiteral("New"));
    QVERIFY(kept.finished);
    QCOMPARE(kept.exitCode, 1);
    QVERIFY2(kept.standardOutput.contains(message), qPrintable(kept.standardOutput));
    QVERIFY(m_runner.readFile(book) == bytes);
}

DARTFOLD_TEST_APPLESS_MAIN(TestXlsRecordsRead)
#include "tst_xlsrecordsread.moc"
