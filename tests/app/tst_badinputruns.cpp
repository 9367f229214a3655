// The real program started with "-cli" on bad input: damaged, odd or hostile
// files and documents end with a clear message, never a crash, a hang or a
// file written where it must not be.
#include <QtTest>

#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/damagedworkbooks.h"
#include "../io/pythonscripts.h"
#include "copydocument.h"
#include "programrun.h"

#include <sys/stat.h>

namespace {

const QChar unitSeparator(0x1F);

// A workbook of one sheet "Data" whose sheet part holds, by the second
// argument: "far" the cells A1 and XFD1048576; "link" A1 under a link over
// the whole sheet; "endless" 1100 MB of blanks after its first row, "long"
// 600 MB, packed into a few.
const char CraftedWorkbook[] =
    "import sys, zipfile\n"
    "path, kind = sys.argv[1], sys.argv[2]\n"
    "main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
    "package = 'http://schemas.openxmlformats.org/package/2006/relationships'\n"
    "office = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
    "def cell(ref, text):\n"
    "    return '<c r=\"%s\" t=\"inlineStr\"><is><t>%s</t></is></c>' % (ref, text)\n"
    "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
    "    z.writestr('_rels/.rels', '<Relationships xmlns=\"%s\"><Relationship Id=\"r1\" Type=\"%s/officeDocument\"'\n"
    "               ' Target=\"xl/workbook.xml\"/></Relationships>' % (package, office))\n"
    "    z.writestr('xl/workbook.xml', '<workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets><sheet name=\"Data\" sheetId=\"1\"'\n"
    "               ' r:id=\"r1\"/></sheets></workbook>' % (main, office))\n"
    "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"%s\"><Relationship Id=\"r1\"'\n"
    "               ' Type=\"%s/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>' % (package, office))\n"
    "    with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as sheet:\n"
    "        sheet.write(('<worksheet xmlns=\"%s\"><sheetData><row r=\"1\">' % main).encode())\n"
    "        if kind == 'far':\n"
    "            sheet.write((cell('A1', 'a') + '</row><row r=\"1048576\">' + cell('XFD1048576', 'z')).encode())\n"
    "            sheet.write(b'</row></sheetData></worksheet>')\n"
    "        elif kind == 'link':\n"
    "            sheet.write((cell('A1', 'a') + '</row></sheetData><hyperlinks>').encode())\n"
    "            sheet.write(b'<hyperlink ref=\"A1:XFD1048576\" location=\"Data!A1\"/></hyperlinks></worksheet>')\n"
    "        else:\n"
    "            sheet.write(b'</row>')\n"
    "            block = b' ' * (1 << 20)\n"
    "            for i in range(1100 if kind == 'endless' else 600):\n"
    "                sheet.write(block)\n"
    "            sheet.write(b'</sheetData></worksheet>')\n";

} // namespace

class TestBadInputRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badInputFiles_data();
    void badInputFiles();
    void hostileWorkbooks_data();
    void hostileWorkbooks();
    void refusedDocuments_data();
    void refusedDocuments();
    void valuesOutOfRangeRun();
    void refusedOutputs_data();
    void refusedOutputs();
    void fullDiskGivesTheReason();
    void killedNewWriteLeavesTheNameFree();
    void longChainRuns();

private:
    QString path(const QString &name) const { return m_runner.path(name); }
    void checkRefusedInput(const QString &name, const QString &message, const QString &shellSetup = QString());

    TestApplication m_application;
    TransformRegistry m_registry;
    ProgramRunner m_runner;
};

void TestBadInputRuns::initTestCase()
{
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("a.csv"), "name,qty\nApple,3\nPear,5\n");
    writeCopyDocument(m_runner, QStringLiteral("copy.transform"), path(QStringLiteral("a.csv")), path(QStringLiteral("out.csv")));
}

void TestBadInputRuns::badInputFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // %1: the input's path

    QTest::newRow("xls whose root entry has a name of 65535 bytes")
        << "damaged.xls" << 1
        << "Unable to load Excel workbook '%1' information: directory entry 0 has a name of 65535 bytes, more than 64.";
    QTest::newRow("xlsx whose styles do not unpack")
        << "damaged.xlsx" << 1 << "Unable to load Excel workbook '%1' information: styles: ";
    QTest::newRow("pipe") << "pipe.csv" << 1 << "Unable to read '%1': it is not a regular file.";
    QTest::newRow("folder") << "folder.csv" << 1 << "Unable to read '%1': it is not a regular file.";
    QTest::newRow("XML record of 100,000 attributes") << "wide.xml" << 0 << "";
}

void TestBadInputRuns::badInputFiles()
{
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString input = path(name);
    if (name == QLatin1String("damaged.xls")) {
        QByteArray bytes = damaged::sampleWorkbook(SpreadsheetBook::Kind::Binary, input);
        damaged::setU16(bytes, damaged::directoryEntry(bytes, 0) + 64, 0xFFFF);
        m_runner.writeFile(name, bytes);
    } else if (name == QLatin1String("damaged.xlsx")) {
        QByteArray bytes = damaged::sampleWorkbook(SpreadsheetBook::Kind::Xml, input);
        QVERIFY(damaged::damageZipPart(bytes, "xl/styles.xml"));
        m_runner.writeFile(name, bytes);
    } else if (name == QLatin1String("pipe.csv")) {
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    } else if (name == QLatin1String("folder.csv")) {
        QVERIFY(QDir(m_runner.folder()).mkdir(name));
    } else {
        QByteArray text = "<root><r ";
        // Appending a built piece reserves only what it needs: without room
        // to spare, each append would copy the whole text.
        text.reserve(2 * 1024 * 1024);
        for (int i = 0; i < 100000; ++i)
            text += "a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\" ";
        m_runner.writeFile(name, text + "/></root>\n");
    }
    if (exitCode != 0) {
        checkRefusedInput(name, message);
        return;
    }
    const QString output = path(name + QStringLiteral(".csv"));
    const ProgramResult result =
        m_runner.run({writeCopyDocument(m_runner, name + QStringLiteral(".transform"), input, output), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY(m_runner.readFile(output).startsWith("_a0,_a1,_a10,"));
}

// Runs the input file name into a CSV file that holds "earlier": the input
// ends in error with the message (%1: its path), the output is never run and
// says why, and its file stays as it was.
void TestBadInputRuns::checkRefusedInput(const QString &name, const QString &message, const QString &shellSetup)
{
    const QString input = path(name);
    const QString output = path(name + QStringLiteral(".csv"));
    const QString document = writeCopyDocument(m_runner, name + QStringLiteral(".transform"), input, output);
    m_runner.writeFile(name + QStringLiteral(".csv"), "earlier\n");
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")}, QString(), shellSetup);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // A workbook's line names the sheet the input reads.
    const QStringList errors = result.errorLines();
    QVERIFY2(errors.contains(QStringLiteral("Input file: %1, Error").arg(input))
                 || errors.contains(QStringLiteral("Input file: %1[Data], Error").arg(input)),
             qPrintable(result.standardError));
    // Only a message that names the input has the path filled in.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(input) : message;
    QVERIFY2(result.standardOutput.contains(expected), qPrintable(result.standardOutput));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("\n  Warning: Not processed because '%1").arg(name)),
             qPrintable(result.standardOutput));
    QCOMPARE(m_runner.readFile(output), QByteArray("earlier\n"));
    // The toolkit has nothing to complain of either.
    QVERIFY2(!result.standardError.contains(QStringLiteral("QIODevice")), qPrintable(result.standardError));
    QVERIFY2(!result.standardError.contains(QStringLiteral("QString::arg")), qPrintable(result.standardError));
}

// Small files that ask for far more memory than they hold end at once, under
// the default memory ceiling, with the reason on the item.
void TestBadInputRuns::hostileWorkbooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // %1: the input's path
    QTest::addColumn<QByteArray>("settings");

    const QString ceiling =
        QStringLiteral("Maximum memory exceeded: the item needed more than the 4 GB allowed in 'Preferences'.");
    const QString sheetTooBig =
        QStringLiteral("Unable to load Excel workbook '%1' information: sheet 'Data' is too big to read.");
    QTest::newRow("xlsx of the cells A1 and XFD1048576") << "far.xlsx" << ceiling << QByteArray();
    QTest::newRow("xlsx of A1 under a link over the whole sheet") << "link.xlsx" << ceiling << QByteArray();
    // One piece of text longer than a buffer can hold.
    QTest::newRow("xlsx whose sheet unpacks to 1100 MB of blanks") << "endless.xlsx" << sheetTooBig << QByteArray();
    QTest::newRow("xlsx whose sheet unpacks to 600 MB of blanks, ceiling 0.5 GB")
        << "long.xlsx" << sheetTooBig << QByteArray("[General]\nmax_memory_usage=0.5\n");
    // Only the sheet asked for is read, as other programs read it: the
    // other grids are never made (an empty message: the read succeeds).
    QTest::newRow("xls of 20 sheets of A1 and IV65536")
        << "full.xls" << QString() << QByteArray("[General]\nmax_memory_usage=1\n");
    QTest::newRow("xls of 20 sheets of A1 and IV65536 without DIMENSION records")
        << "undimensioned.xls" << QString() << QByteArray("[General]\nmax_memory_usage=1\n");
}

void TestBadInputRuns::hostileWorkbooks()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QByteArray, settings);
    // Each run unpacks, or is refused, hundreds of megabytes.
    m_runner.setRunWait(slowProgramRunMs);
    const auto quickRuns = qScopeGuard([this] { m_runner.setRunWait(programRunMs); });
    const QString input = path(name);
    if (name.endsWith(QLatin1String(".xls"))) {
        // What the library of the binary format makes of it: a table of every
        // place of each sheet's grid, some 270 MB a sheet.
        SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
        for (int i = 1; i <= 20; ++i) {
            SpreadsheetSheet *sheet = book.addSheet(i == 1 ? QStringLiteral("Data") : QStringLiteral("S%1").arg(i));
            QVERIFY(sheet);
            sheet->writeText(0, 0, QStringLiteral("a"));
            sheet->writeText(65535, 255, QStringLiteral("z"));
        }
        QVERIFY(book.save(input));
        if (name.startsWith(QLatin1String("undimensioned"))) {
            // Each DIMENSION record (type 0x0200, 14 bytes) becomes one of a
            // type no reader of sheets knows.
            QByteArray bytes = m_runner.readFile(name);
            const QByteArray header("\x00\x02\x0e\x00", 4);
            int replaced = 0;
            for (int at = bytes.indexOf(header); at >= 0; at = bytes.indexOf(header, at + 4), ++replaced)
                damaged::setU16(bytes, at, 0x1001);
            QCOMPARE(replaced, 20);
            m_runner.writeFile(name, bytes);
        }
    } else {
        QByteArray output;
        QVERIFY2(PythonScripts::runCode(QString::fromLatin1(CraftedWorkbook),
                                        {input, name.section(QLatin1Char('.'), 0, 0)}, &output),
                 output.constData());
    }
    QVERIFY(QFileInfo(input).size() < 8 * 1024 * 1024);
    const QString settingsFile = QStringLiteral(".config/Penwick/Dartfold.conf");
    if (!settings.isEmpty()) {
        QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
        m_runner.writeFile(settingsFile, settings);
    }
#ifdef __SANITIZE_ADDRESS__
    const QString limit; // the sanitizer reserves far more address space than it uses
#else
    // Should a read grow after all, it fails there instead of taking the machine.
    const QString limit = QStringLiteral("ulimit -v 4000000");
#endif
    if (message.isEmpty()) {
        const QString output = path(name + QStringLiteral(".csv"));
        const ProgramResult result = m_runner.run(
            {writeCopyDocument(m_runner, name + QStringLiteral(".transform"), input, output), QStringLiteral("-cli")},
            QString(), limit);
        QVERIFY(result.finished);
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
        const QByteArray read = m_runner.readFile(output);
        QVERIFY(read.contains('a'));
        QVERIFY(read.trimmed().endsWith('z'));
    } else {
        checkRefusedInput(name, message, limit);
    }
    QFile::remove(path(settingsFile));
}

void TestBadInputRuns::refusedDocuments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // after "Unable to open '<document>': "

    const int depth = 100000;
    QTest::newRow("nested 100,000 deep")
        << "deep.transform"
        << QByteArray("<!DOCTYPE Dartfold>\n<root>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
                      + "</root>\n")
        << "Format error 'elements nested more than 1000 deep' detected at line 2 column 3006.";
    QTest::newRow("one long entity used 50,000 times")
        << "entity.transform"
        << QByteArray("<!DOCTYPE Dartfold [<!ENTITY e \"" + QByteArray(50000, 'x') + "\">]>\n<root><meta notes=\""
                      + QByteArray("&e;").repeated(50000) + "\"/></root>\n")
        << "Format error 'entities expand to more than ";
    QTest::newRow("pipe") << "pipe.transform" << QByteArray() << "Unable to read '%1': it is not a regular file.";
}

void TestBadInputRuns::refusedDocuments()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString document = path(name);
    if (content.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(document).constData(), 0600), 0);
    else
        m_runner.writeFile(name, content);
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 255);
    QVERIFY(!result.errorLines().isEmpty());
    if (message.contains(QLatin1String("%1")))
        message = message.arg(document);
    const QString expected = QStringLiteral("Unable to open '%1': ").arg(document) + message;
    QVERIFY2(result.errorLines().first().startsWith(expected), qPrintable(result.standardError));
}

void TestBadInputRuns::valuesOutOfRangeRun()
{
    // Ids, positions and column numbers at the ends of their ranges, with
    // the grid snapping on.
    QString text = QStringLiteral(
        "<!DOCTYPE Dartfold>\n<root><meta><version value=\"81\"/><snap_to_grid value=\"1\"/></meta>"
        "<inputs><input id=\"1\" path=\"%1\" header=\"1\" alias=\"in\" pos_v12=\"inf{US}nan\"/></inputs>"
        "<transforms><transform id=\"2\" name=\"Sort\" pos_v12=\"1e300{US}-1e300\"><parameters>"
        "<parameter name=\"Columns\" value=\"-2147483648{US}-1\"/></parameters></transform></transforms>"
        "<outputs><output id=\"3\" path=\"%2\" bom=\"0\" line_endings=\"2\" alias=\"out\" pos_v12=\"nan{US}1e308\"/></outputs>"
        "<notes><note id=\"2147483647\" comment=\"n\" pos_v12=\"0{US}0\"/></notes>"
        "<connections><connection start_id=\"1\" end_id=\"2\"/><connection start_id=\"2\" end_id=\"3\"/></connections>"
        "</root>\n")
                       .arg(path(QStringLiteral("a.csv")), path(QStringLiteral("range.csv")));
    text.replace(QStringLiteral("{US}"), unitSeparator);
    m_runner.writeFile(QStringLiteral("range.transform"), text.toUtf8());
    const ProgramResult result = m_runner.run({path(QStringLiteral("range.transform")), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("range.csv")), QByteArray("name,qty\nPear,5\nApple,3\n"));
}

void TestBadInputRuns::refusedOutputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // %1: the output's path

    QTest::newRow("pipe") << "pipe.out" << "Unable to write '%1': it is not a regular file.";
    QTest::newRow("the document") << "copy.transform" << "Unable to write '%1': it is this .transform document.";
    QTest::newRow("the input") << "a.csv" << "Unable to write '%1': it is an input file of this flow.";
    QTest::newRow("a dot-file of the home folder")
        << ".profile" << "The extension for this file is blocked in 'Preferences>Output Extensions':\n%1";
}

void TestBadInputRuns::refusedOutputs()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString output = path(name);
    if (name == QLatin1String("pipe.out"))
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    // Reading a pipe would wait for a writer.
    const bool regular = QFileInfo(output).isFile();
    const bool exists = QFileInfo::exists(output);
    const QByteArray before = regular ? m_runner.readFile(name) : QByteArray();
    const ProgramResult result = m_runner.run({path(QStringLiteral("copy.transform")), QStringLiteral("-cli"),
                                               QStringLiteral("-file"), QStringLiteral("out=") + output});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.standardOutput.contains(message.arg(output)), qPrintable(result.standardOutput));
    QCOMPARE(QFileInfo(output).isFile(), regular);
    QCOMPARE(QFileInfo::exists(output), exists);
    if (regular)
        QCOMPARE(m_runner.readFile(name), before);
}

void TestBadInputRuns::fullDiskGivesTheReason()
{
    QByteArray rows = "n,text\n";
    for (int i = 0; i < 2000; ++i)
        rows += QByteArray::number(i) + ",a longer text to fill the file\n";
    m_runner.writeFile(QStringLiteral("big.csv"), rows);
    m_runner.writeFile(QStringLiteral("full.csv"), "earlier\n");
    // Files may grow to 16 blocks; the signal of a larger write is ignored,
    // so the write fails as on a full disk.
    const ProgramResult result = m_runner.run({path(QStringLiteral("copy.transform")), QStringLiteral("-cli"),
                                               QStringLiteral("-file"), QStringLiteral("in=") + path(QStringLiteral("big.csv")),
                                               QStringLiteral("-file"), QStringLiteral("out=") + path(QStringLiteral("full.csv"))},
                                              QString(), QStringLiteral("trap '' XFSZ; ulimit -f 16"));
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.standardOutput.contains(
                 QStringLiteral("Unable to write '%1': File too large").arg(path(QStringLiteral("full.csv")))),
             qPrintable(result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("full.csv")), QByteArray("earlier\n"));
}

void TestBadInputRuns::killedNewWriteLeavesTheNameFree()
{
    QByteArray rows = "n,text\n";
    for (int i = 0; i < 2000; ++i)
        rows += QByteArray::number(i) + ",a longer text to fill the file\n";
    m_runner.writeFile(QStringLiteral("many.csv"), rows);
    const QString output = path(QStringLiteral("new.csv"));
    const QString document = writeCopyDocument(m_runner, QStringLiteral("new.transform"),
                                               path(QStringLiteral("many.csv")), output, WriteMode::New);
    // The program is killed by the system when the file grows past 16 blocks.
    const ProgramResult killed = m_runner.run({document, QStringLiteral("-cli")}, QString(),
                                              QStringLiteral("ulimit -f 16"));
    QVERIFY(killed.finished);
    QCOMPARE(killed.exitCode, -2);
    QVERIFY(!QFileInfo::exists(output));
    // So the next run finds the name free and writes the whole file.
    const ProgramResult again = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(again.finished);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(m_runner.readFile(output), rows);
}

void TestBadInputRuns::longChainRuns()
{
    // Loading, running and saving grow with the items, not their square.
    const int count = 10000;
    GraphScene scene;
    auto *in = new InputNode(0, path(QStringLiteral("a.csv")), QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    Node *last = in;
    const Transform *clone = transformByTypeName(QStringLiteral("Clone"));
    QVERIFY(clone);
    for (int i = 1; i < count; ++i) {
        auto *item = new TransformNode(clone->clone());
        scene.addItem(item);
        item->setCentre({(i % 100) * GraphScene::gridColumnSpacing, (i / 100) * GraphScene::gridRowSpacing});
        scene.addItem(new Connection(last, item));
        last = item;
    }
    auto *out = new OutputNode(0, path(QStringLiteral("chain.csv")), QString(), QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    scene.addItem(new Connection(last, out));
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), path(QStringLiteral("chain.transform")), true, &error),
             qPrintable(error));
    const ProgramResult result = m_runner.run({path(QStringLiteral("chain.transform")), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(m_runner.readFile(QStringLiteral("chain.csv")), QByteArray("name,qty\nApple,3\nPear,5\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestBadInputRuns)
#include "tst_badinputruns.moc"
