// Formulas written into an .xls through real "-cli" runs that refer to
// other sheets or to defined names are written as formulas, through the
// workbook's tables, as xlrd decompiles them; what the format cannot hold
// is written as text with a warning that names the first cell.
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

class TestXlsFormulaReferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formulasReachOtherSheetsAndNames_data();
    void formulasReachOtherSheetsAndNames();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestXlsFormulaReferences::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
}

void TestXlsFormulaReferences::formulasReachOtherSheetsAndNames_data()
{
    QTest::addColumn<QString>("fixture");      // make, plain (xlwt's two sheets, no tables) or none
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("formulas"); // one a row
    QTest::addColumn<QStringList>("expected"); // as xlrd decompiles each formula, in order
    QTest::addColumn<QString>("warning");      // empty for none

    // The workbook's own EXTERNSHEET entries and NAME records.
    QTest::newRow("kept, new sheet")
        << "make" << "Added"
        << QStringList{"=Data!A3*3", "=Answer+1", "=SUM(Data!A3:A4)", "='Hidden'!A1&\"x\""}
        << QStringList{"Data!A3*3", "Answer+1", "SUM(Data!A3:A4)", "Hidden!A1&\"x\""} << QString();
    // An entry added to the table for a sheet the file's formulas never reached.
    QTest::newRow("kept, overwrite sheet")
        << "make" << "Data" << QStringList{"=Calc!B2*2", "=Data!A2"} << QStringList{"Calc!B2*2", "Data!A2"}
        << QString();
    // A workbook without tables gets them after its list of sheets.
    QTest::newRow("kept, no tables yet")
        << "plain" << "B" << QStringList{"=A!A1*3", "=B!A2+1"} << QStringList{"A!A1*3", "B!A2+1"} << QString();
    QTest::newRow("kept, unknown name")
        << "make" << "Added" << QStringList{"=Data!A3", "=nosuchname+1", "=Nowhere!A1"}
        << QStringList{"Data!A3"}
        << "2 formula(s) written as text, as the .xls format cannot hold them (another workbook, a name the "
           "workbook does not define, an unknown function); the first in cell A3 of sheet 'Added'.";
    // A new file holds the written sheet alone.
    QTest::newRow("new file")
        << "none" << "S" << QStringList{"=S!A2*3", "=Second!A2*3"} << QStringList{"S!A2*3"}
        << "1 formula(s) written as text, as the .xls format cannot hold them (another workbook, a name the "
           "workbook does not define, an unknown function); the first in cell A3 of sheet 'S'.";
}

void TestXlsFormulaReferences::formulasReachOtherSheetsAndNames()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(QStringList, formulas);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);

    const QString book = m_runner.path(QStringLiteral("formulas.xls"));
    QFile::remove(book);
    QByteArray output;
    if (fixture == QLatin1String("make")) {
        QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/kept_xls_book.py"), {fixture, book}, &output),
                 output.constData());
    } else if (fixture == QLatin1String("plain")) {
        QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\n"
                                                       "b.add_sheet('A').write(0, 0, 1)\nb.add_sheet('B').write(0, 0, 2)\n"
                                                       "b.save(sys.argv[1])\n"),
                                        {book}, &output),
                 output.constData());
    }
    QStringList lines{QStringLiteral("f")};
    for (QString formula : formulas)
        lines.append(QLatin1Char('"') + formula.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    m_runner.writeFile(QStringLiteral("formulas.csv"), lines.join(QLatin1Char('\n')).toUtf8() + '\n');

    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("formulas.csv")), QString(),
                             QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::ExcelXls), book, sheet, QStringLiteral("out"));
    out->setWriteMode(int(WriteMode::Overwrite));
    out->setOverwriteSheet(fixture == QLatin1String("none") ? 0 : 1);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    in->process(false, false); // the columns the formats are given to
    out->setExcelFormatsMode(int(ExcelFormatsMode::Manual));
    out->setExcelManualFormats({int(ExcelCellFormat::Formula)});
    QString error;
    const QString document = m_runner.path(QStringLiteral("formulas.transform"));
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("written as text")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));

    // xlrd opens the file and decompiles the formulas of the written sheet;
    // the others are texts that keep what was given.
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/dump_xls_formulas.py"), {book}, &output),
             output.constData());
    QByteArray names;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                                                   "s = b.sheet_by_name(sys.argv[2])\n"
                                                   "print(b.sheet_names().index(sys.argv[2]))\n"
                                                   "for r in range(1, s.nrows):\n"
                                                   "    print(repr(s.cell_value(r, 0)))\n"),
                                    {book, sheet}, &names),
             names.constData());
    const QList<QByteArray> read = names.trimmed().split('\n');
    const int index = read.at(0).toInt();
    QStringList decompiled;
    for (const QJsonValue &formula : QJsonDocument::fromJson(output).array()) {
        const QJsonArray place = formula.toArray();
        if (place.at(0).toInt() == index)
            decompiled.append(place.at(3).toString());
    }
    QCOMPARE(decompiled, expected);
    QCOMPARE(read.size(), formulas.size() + 1);
    for (int r = 0; r < formulas.size(); ++r) {
        const bool asText = read.at(r + 1) != "''";
        QVERIFY2(!asText || read.at(r + 1).contains(formulas.at(r).mid(1).left(8).toUtf8()), read.at(r + 1).constData());
    }
    QCOMPARE(read.size() - 1 - int(std::count_if(read.begin() + 1, read.end(), [](const QByteArray &v) { return v != "''"; })),
             expected.size());
}

DARTFOLD_TEST_APPLESS_MAIN(TestXlsFormulaReferences)
#include "tst_xlsformulareferences.moc"
