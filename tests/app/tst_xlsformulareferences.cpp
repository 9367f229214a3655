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

    // As xlrd gives them: a cell of another sheet as a range of one cell,
    // whole numbers with a decimal point. The workbook's own EXTERNSHEET
    // entries and NAME records.
    QTest::newRow("kept, new sheet")
        << "make" << "Added"
        << QStringList{"=Data!A3*3", "=Answer+1", "=SUM(Data!$A$3:$A$4)", "='Hidden'!A1&\"x\""}
        << QStringList{"Data!A3:A3*3.0", "Answer+1.0", "SUM(Data!$A$3:$A$4)", "Hidden!A1:A1&\"x\""} << QString();
    // An entry added to the table for a sheet the file's formulas never reached.
    QTest::newRow("kept, overwrite sheet")
        << "make" << "Data" << QStringList{"=Calc!B2*2", "=Data!A2"} << QStringList{"Calc!B2:B2*2.0", "Data!A2:A2"}
        << QString();
    // A workbook without tables gets them after its list of sheets.
    QTest::newRow("kept, no tables yet")
        << "plain" << "B" << QStringList{"=A!A1*3", "=B!A2+1"} << QStringList{"A!A1:A1*3.0", "B!A2:A2+1.0"} << QString();
    QTest::newRow("kept, unknown name")
        << "make" << "Added" << QStringList{"=Data!A3", "=nosuchname+1", "=Nowhere!A1"}
        << QStringList{"Data!A3:A3"}
        << "2 formula(s) written as text, as the .xls format cannot hold them (another workbook, a name the "
           "workbook does not define, an unknown function); the first in cell A3 of sheet 'Added'.";
    // A new file holds the written sheet alone.
    QTest::newRow("new file")
        << "none" << "S" << QStringList{"=S!A2*3", "=Second!A2*3"} << QStringList{"S!A2:A2*3.0"}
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
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("written as text")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));

    // xlrd opens the file and decompiles the formulas of the written sheet
    // (its reader of formulas stops at a relative range of another sheet,
    // which the tests therefore give as fixed); the other cells are texts
    // that keep what was given.
    const QString read = QStringLiteral(
        "import json, struct, sys, xlrd, xlrd.compdoc, xlrd.formula\n"
        "path, name = sys.argv[1], sys.argv[2]\n"
        "book = xlrd.open_workbook(path)\n"
        "sheet = book.sheet_by_name(name)\n"
        "stream = xlrd.compdoc.CompDoc(open(path, 'rb').read()).get_named_stream('Workbook')\n"
        "formulas = {}\n"
        "offsets, position = [], 0\n"
        "while position + 4 <= len(stream):\n"
        "    kind, length = struct.unpack_from('<HH', stream, position)\n"
        "    body = stream[position + 4:position + 4 + length]\n"
        "    if kind == 0x0085:\n"
        "        offsets.append(struct.unpack_from('<I', body)[0])\n"
        "    position += 4 + length\n"
        "    if kind == 0x000A:\n"
        "        break\n"
        "for offset in offsets:\n"
        "    position = offset\n"
        "    records = []\n"
        "    while position + 4 <= len(stream):\n"
        "        kind, length = struct.unpack_from('<HH', stream, position)\n"
        "        records.append((kind, stream[position + 4:position + 4 + length]))\n"
        "        position += 4 + length\n"
        "        if kind == 0x000A:\n"
        "            break\n"
        "    cells = [(k, b) for k, b in records if k == 0x0006]\n"
        "    formulas[offset] = cells\n"
        "index = [i for i, s in enumerate(book.sheets()) if s.name == name][0]\n"
        "worksheets = [o for o in offsets if struct.unpack_from('<H', stream, o + 6)[0] == 0x0010]\n"
        "out = []\n"
        "for kind, body in formulas[worksheets[index]]:\n"
        "    row, column = struct.unpack_from('<HH', body)\n"
        "    size = struct.unpack_from('<H', body, 20)[0]\n"
        "    out.append(xlrd.formula.decompile_formula(book, body[22:22 + size], size, "
        "fmlatype=xlrd.formula.FMLA_TYPE_CELL, browx=row, bcolx=column, r1c1=0))\n"
        "print(json.dumps({'formulas': out, 'values': [sheet.cell_value(r, 0) for r in range(1, sheet.nrows)]}))\n");
    QVERIFY2(PythonScripts::runCode(read, {book, sheet}, &output), output.constData());
    const QJsonObject written = QJsonDocument::fromJson(output).object();
    QStringList decompiled;
    for (const QJsonValue &formula : written.value(QStringLiteral("formulas")).toArray())
        decompiled.append(formula.toString());
    QCOMPARE(decompiled, expected);
    // Each formula not compiled is its text, whole.
    const QJsonArray values = written.value(QStringLiteral("values")).toArray();
    QCOMPARE(values.size(), formulas.size());
    int texts = 0;
    for (int r = 0; r < formulas.size(); ++r) {
        if (values.at(r).toString().isEmpty())
            continue;
        QCOMPARE(values.at(r).toString(), formulas.at(r));
        ++texts;
    }
    QCOMPARE(texts, formulas.size() - expected.size());
}

DARTFOLD_TEST_APPLESS_MAIN(TestXlsFormulaReferences)
#include "tst_xlsformulareferences.moc"
