// The real program started with "-cli" on workbooks that are small on disk
// yet ask for much memory, and on good workbooks whose formatted empty cells
// lie far out: the input reads only the sheet it names, within the memory
// ceiling and an address limit, and a cell without a value never widens the
// table.
#include <QtTest>

#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "copydocument.h"
#include "programrun.h"

namespace {

// A workbook of many sheets, the first "Data" holding 1, 2 and 3 down column
// A. By the second argument, every other sheet also holds a number at
// A1048576 ("far"), or every sheet declares the whole grid as its size
// ("declared"); "big" is the one sheet "Data" with a million copies of a
// formula of 2000 characters below, 30 MB unpacked.
const char ManySheetsWorkbook[] =
    "import sys, zipfile\n"
    "path, kind, count = sys.argv[1], sys.argv[2], int(sys.argv[3])\n"
    "main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
    "package = 'http://schemas.openxmlformats.org/package/2006/relationships'\n"
    "office = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
    "names = ['Data'] + ['S%d' % i for i in range(2, count + 1)]\n"
    "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    z.writestr('_rels/.rels', '<Relationships xmlns=\"%s\"><Relationship Id=\"r1\" Type=\"%s/officeDocument\"'\n"
    "               ' Target=\"xl/workbook.xml\"/></Relationships>' % (package, office))\n"
    "    z.writestr('xl/workbook.xml', '<workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets>%s</sheets></workbook>' % (main, office,\n"
    "               ''.join('<sheet name=\"%s\" sheetId=\"%d\" r:id=\"r%d\"/>' % (n, i + 1, i + 1) for i, n in enumerate(names))))\n"
    "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"%s\">%s</Relationships>' % (package,\n"
    "               ''.join('<Relationship Id=\"r%d\" Type=\"%s/worksheet\" Target=\"worksheets/sheet%d.xml\"/>'\n"
    "                       % (i + 1, office, i + 1) for i in range(count))))\n"
    "    for i in range(count):\n"
    "        rows = ''.join('<row r=\"%d\"><c r=\"A%d\"><v>%d</v></c></row>' % (r, r, r) for r in range(1, 4))\n"
    "        if kind == 'far' and i > 0:\n"
    "            rows += '<row r=\"1048576\"><c r=\"A1048576\"><v>9</v></c></row>'\n"
    "        if kind == 'big':\n"
    "            rows += '<row><c><f t=\"shared\" si=\"0\" ref=\"A4:CV10003\">LEN(\"%s\")+A1</f></c>' % ('x' * 2000)\n"
    "            rows += '<c><f t=\"shared\" si=\"0\"/></c>' * 99 + '</row>'\n"
    "            rows += ('<row>' + '<c><f t=\"shared\" si=\"0\"/></c>' * 100 + '</row>') * 9999\n"
    "        size = '<dimension ref=\"A1:XFD1048576\"/>' if kind == 'declared' else ''\n"
    "        z.writestr('xl/worksheets/sheet%d.xml' % (i + 1),\n"
    "                   '<worksheet xmlns=\"%s\">%s<sheetData>%s</sheetData></worksheet>' % (main, size, rows))\n";

// 8 rows of 2 columns in the sheet "Data", by openpyxl (.xlsx) or xlwt
// (.xls, 20 such sheets), with a fill on the empty cell named last.
const char FormattedFarWorkbook[] =
    "import sys\n"
    "path, far = sys.argv[1], sys.argv[2]\n"
    "rows = [('name', 'qty')] + [('item%d' % i, i) for i in range(1, 8)]\n"
    "if path.endswith('.xlsx'):\n"
    "    import openpyxl\n"
    "    from openpyxl.styles import PatternFill\n"
    "    book = openpyxl.Workbook()\n"
    "    sheet = book.active\n"
    "    sheet.title = 'Data'\n"
    "    for row in rows:\n"
    "        sheet.append(row)\n"
    "    sheet[far].fill = PatternFill('solid', fgColor='FFFF00')\n"
    "else:\n"
    "    import xlwt\n"
    "    book = xlwt.Workbook()\n"
    "    fill = xlwt.easyxf('pattern: pattern solid, fore_colour yellow')\n"
    "    for n in range(20):\n"
    "        sheet = book.add_sheet('Data' if n == 0 else 'S%d' % n)\n"
    "        for r, row in enumerate(rows):\n"
    "            for c, value in enumerate(row):\n"
    "                sheet.write(r, c, value)\n"
    "        sheet.write(65535, 255, None, fill)\n"
    "book.save(path)\n";

QByteArray ceilingSettings(double gigabytes)
{
    return "[General]\nmax_memory_usage=" + QByteArray::number(gigabytes) + "\n";
}

} // namespace

class TestWorkbookMemoryRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void workbooks_data();
    void workbooks();

private:
    TestApplication m_application;
    TransformRegistry m_registry;
};

void TestWorkbookMemoryRuns::initTestCase()
{
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*m_application.application());
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl or python3-xlwt is not installed");
}

void TestWorkbookMemoryRuns::workbooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments"); // after the workbook's path
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("expected"); // the CSV written, or empty for a refusal
    QTest::addColumn<QString>("message");     // the input's warning

    const QByteArray small = "1\n2\n3\n";
    const QByteArray eightRows = "name,qty\nitem1,1\nitem2,2\nitem3,3\nitem4,4\nitem5,5\nitem6,6\nitem7,7\n";
    QTest::newRow("xlsx of 200 sheets, the others with a number at A1048576, ceiling 1 GB")
        << "far.xlsx" << ManySheetsWorkbook << QStringList{"far", "200"} << ceilingSettings(1) << small << QString();
    QTest::newRow("xlsx of 200 sheets, each declaring the whole grid")
        << "declared.xlsx" << ManySheetsWorkbook << QStringList{"declared", "200"} << QByteArray() << small
        << QString();
    QTest::newRow("xlsx of 8 x 2 and a fill on XFD1048576")
        << "fill.xlsx" << FormattedFarWorkbook << QStringList{"XFD1048576"} << QByteArray() << eightRows
        << QString();
    QTest::newRow("xlsx of 8 x 2 and a fill on ZZ1048576, ceiling 0.5 GB")
        << "fillzz.xlsx" << FormattedFarWorkbook << QStringList{"ZZ1048576"} << ceilingSettings(0.5) << eightRows
        << QString();
    QTest::newRow("xls of 20 sheets of 8 x 2 and a fill on IV65536")
        << "fill.xls" << FormattedFarWorkbook << QStringList{"IV65536"} << QByteArray() << eightRows << QString();
    // Stopped while the sheet is read, long before the 4 GB it would take.
    QTest::newRow("xlsx of a million copies of a long formula, ceiling 0.25 GB")
        << "big.xlsx" << ManySheetsWorkbook << QStringList{"big", "1"} << ceilingSettings(0.25) << QByteArray()
        << QStringLiteral("Maximum memory exceeded: the item needed more than the 0.25 GB allowed in 'Preferences'.");
}

void TestWorkbookMemoryRuns::workbooks()
{
    QFETCH(QString, name);
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, expected);
    QFETCH(QString, message);

    ProgramRunner runner;
    const QString input = runner.path(name);
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(script, QStringList{input} + arguments, &output), output.constData());
    QVERIFY(QFileInfo(input).size() < 4 * 1024 * 1024);
    if (!settings.isEmpty()) {
        QDir(runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
        runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), settings);
    }
    const QString csv = runner.path(QStringLiteral("out.csv"));
    runner.writeFile(QStringLiteral("out.csv"), "earlier\n");
    const QString document = writeCopyDocument(runner, QStringLiteral("copy.transform"), input, csv);
#ifdef __SANITIZE_ADDRESS__
    const QString limit; // the sanitizer reserves far more address space than it uses
#else
    // A read that grows past it fails instead of taking the machine.
    const QString limit = QStringLiteral("ulimit -v 4000000");
#endif
    const ProgramResult result = runner.run({document, QStringLiteral("-cli")}, QString(), limit);
    QVERIFY(result.finished);
    // Every message is filled in once: no text of the toolkit's own warnings.
    QVERIFY2(!result.standardError.contains("QString::arg"), qPrintable(result.standardError));
    if (!expected.isEmpty()) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
        QCOMPARE(runner.readFile(csv), expected);
        return;
    }
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errorLines().contains(QStringLiteral("Input file: %1[Data], Error").arg(input)),
             qPrintable(result.standardError));
    QVERIFY2(result.standardOutput.contains(message), qPrintable(result.standardOutput));
    QCOMPARE(runner.readFile(csv), QByteArray("earlier\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWorkbookMemoryRuns)
#include "tst_workbookmemoryruns.moc"
