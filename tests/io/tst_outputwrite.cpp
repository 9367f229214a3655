// The output item's write path with real files: write modes, header and
// byte-order-mark rules, checks before and after writing, the routes of the
// formats written elsewhere, and files read back by an independent reader.
#include "core/appaccess.h"
#include "core/paths.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputfile.h"
#include "io/excelsheetreader.h"
#include "io/outputnode.h"
#include "io/spreadsheetoutput.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include "outputtestsupport.h"
#include "pythonscripts.h"

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"

#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Items write this mark by default, so expected contents are built as the mark plus the text.
// Tests that compare plain bytes turn it off with setBom(false).
const QByteArray utf8Bom("\xef\xbb\xbf");
// Compared as a whole, the trailing line break included. It is expected only while the line
// endings are left on Automatic; tests that set them explicitly check that information() is empty.
const QString crlfNote = QStringLiteral(
    "Line endings=Automatic sets line endings as Windows (CRLF). Set 'Line endings' option to change.\n");

// Two columns and one row, written as "a,b\r\n1,2\r\n" in the default CSV form. Tests where the
// content hardly matters share it, and their expected rowCount() of 1 and bytes such as
// "ab\r\n12\r\n" depend on these exact values.
Dataset smallTable()
{
    return makeDataset({"a", "b"}, {{"1", "2"}});
}

} // namespace

// Most tests make an OutputNode, join it to an input dataset through OutputFlow, run the flow, and
// then compare the item's state, warnings and information and the bytes on disk. Each slot ending
// in _data fills the table for the slot of the same name, which Qt Test then calls once per row.
// All of them share m_dir, so no test may rely on a file that another one left there.
class TestOutputWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void csvInputToTsvOutput();
    void neverQuotingReplacesAndWarns();
    void writeModes_data();
    void writeModes();
    void disabledTouchesNothing();
    void noUpstreamItem();
    void blockedExtensionAsEntered();
    void blockedExtensionAfterMacros();
    void extensionOfAnotherType_data();
    void extensionOfAnotherType();
    void unwritableLocationFails();
    void refusedTargets_data();
    void refusedTargets();
    void fullDiskGivesTheReason_data();
    void fullDiskGivesTheReason();
    void newTakesOnlyAFreeName_data();
    void newTakesOnlyAFreeName();
    void failedWriteLeavesNoPartialFile_data();
    void failedWriteLeavesNoPartialFile();
    void failedCopyIntoAFileOfTwoNames_data();
    void failedCopyIntoAFileOfTwoNames();
    void workbooksThroughTheItem_data();
    void workbooksThroughTheItem();
    void structuredFormatsThroughTheItem_data();
    void structuredFormatsThroughTheItem();
    void markupFormatsThroughTheItem();
    void recordSeparatorThroughTheItem();
    void duplicateHeadersWarned();
    void macrosInPathAreRecorded();
    void readBackByPython_data();
    void readBackByPython();
    void workbookHandlingTable_data();
    void workbookHandlingTable();
    void columnMapsWithoutColumn();

private:
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Declared first, so the application object exists before the temporary folder is made and
    // outlives it.
    TestApplication m_application;
    QTemporaryDir m_dir;
};

// Qt Test calls this once, before the first test. The settings need the format catalog before any
// item is made or run.
void TestOutputWrite::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

// Qt Test calls this before every test and every data row, so rows that reuse a name such as
// "full.csv" start without it. Hidden files go too, because some tests count everything in the
// folder and a leftover dot-file would spoil the next count. Folders and pipes are not matched by
// QDir::Files; the test that makes them uses a directory of its own.
void TestOutputWrite::init()
{
    QVERIFY(m_dir.isValid());
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_dir.filePath(name));
}

void TestOutputWrite::csvInputToTsvOutput()
{
    const QString csv = filePath(QStringLiteral("input.csv"));
    QVERIFY(writeBytes(csv, "name,comment\r\nAnn,\"likes \"\"tea\"\", coffee\"\r\nBob,plain\r\n"));
    TextReadOptions options;
    options.path = csv;
    TextReadResult read = readTextFile(options);
    // With the first of the three lines taken as the header, only Ann and Bob remain as rows,
    // hence the row count of 2 below.
    read.dataset.setHasHeader(true);

    const QString tsv = filePath(QStringLiteral("result.tsv"));
    auto *output = new OutputNode(0, tsv, QString(), QStringLiteral("result"));
    // Nothing was set on the item: file type 0 is the same as for the CSV tests, so tab (4) and no
    // quoting (2) follow from the .tsv name.
    QCOMPARE(output->delimiterType(), 4);
    QCOMPARE(output->quote(), 2);
    OutputFlow flow(output, read.dataset);
    flow.run();

    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->warnings(), QStringList());
    QCOMPARE(output->information(), QStringList{crlfNote});
    // The reader has already resolved the doubled quotes of the CSV text. The value then goes out
    // bare, since its comma is no delimiter in a tab-separated file and quoting is off.
    QCOMPARE(fileBytes(tsv), utf8Bom + "name\tcomment\r\nAnn\tlikes \"tea\", coffee\r\nBob\tplain\r\n");
    QCOMPARE(output->lastWrittenPath(), tsv);
    QCOMPARE(output->rowCount(), 2);
    if (hasPython()) {
        // The utf-8-sig codec drops the byte order mark; plain utf-8 would leave it stuck to the
        // first header name. Quotes in the middle of a field are ordinary characters to Python's
        // reader, so the value comes back whole.
        QCOMPARE(readByPythonCsv(tsv, QLatin1Char('\t'), QStringLiteral("utf-8-sig")),
                 (Rows{{"name", "comment"}, {"Ann", "likes \"tea\", coffee"}, {"Bob", "plain"}}));
    }
}

// Without quotes a delimiter inside a value would split it into two fields, so it is replaced by a
// space: "a,b" and "c" become the line "a b,c". The warning counts the values changed, here 1. It
// is only a warning, and the item still ends up to date.
void TestOutputWrite::neverQuotingReplacesAndWarns()
{
    const QString path = filePath(QStringLiteral("never.csv"));
    auto *output = new OutputNode(0, path, QString(), QString());
    output->setQuote(2);
    // Line ending 2 is a plain line feed. As it is chosen explicitly, the note about automatic
    // CRLF must not appear.
    output->setLineEndings(2);
    OutputFlow flow(output, makeDataset({"x", "y"}, {{"a,b", "c"}}));
    flow.run();
    QCOMPARE(fileBytes(path), utf8Bom + "x,y\na b,c\n");
    QCOMPARE(output->warnings().size(), 1);
    QVERIFY(output->warnings().first().startsWith(QStringLiteral(
        "Delimiter, Line Feed or Carriage Return characters were found within 1 unquoted data value(s).")));
    QVERIFY(output->information().isEmpty());
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
}

// Write modes are 1 overwrite, 2 append and 3 new. State 2 is the outcome of a finished write and
// 3 that of a failed one. A %1 in the warning is filled with the path when the row runs, because
// the temporary folder is not known by a fixed name.
void TestOutputWrite::writeModes_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("headerFirstOnly");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("warning");

    // The header and the row are kept apart because appending adds either both or only the row,
    // depending on what the file already holds.
    const QByteArray table = "a,b\r\n1,2\r\n";
    const QByteArray row = "1,2\r\n";
    const QByteArray old = "x,y\r\n8,9\r\n";
    // Rows appended under a header of their own columns.
    const QByteArray sameHeader = "a,b\r\n8,9\r\n";
    QTest::newRow("overwrite replaces") << 1 << true << true << old << utf8Bom + table << 2 << "";
    QTest::newRow("overwrite creates") << 1 << true << false << QByteArray() << utf8Bom + table << 2 << "";
    QTest::newRow("append creates with header and mark")
        << 2 << true << false << QByteArray() << utf8Bom + table << 2 << "";
    QTest::newRow("append to an empty file: header and mark")
        << 2 << true << true << QByteArray() << utf8Bom + table << 2 << "";
    // The file has three bytes but no text yet, so the header is still due, while a second mark
    // would end up as a stray character inside the file.
    QTest::newRow("append to a mark only: header, no second mark")
        << 2 << true << true << utf8Bom << utf8Bom + table << 2 << "";
    // Three bytes still count as a file without a header, even when they are ordinary text rather
    // than a mark. The header is added, but no mark, since that belongs only at the very start.
    // The ten bytes of sameHeader in the next row are enough for the header to be left out.
    QTest::newRow("append to 3 bytes: header") << 2 << true << true << QByteArray("x\r\n")
                                               << QByteArray("x\r\n") + table << 2 << "";
    QTest::newRow("append to content: rows only") << 2 << true << true << sameHeader << sameHeader + row << 2 << "";
    // With headerFirstOnly off the header is repeated in the middle of the file. The columns of
    // the old content, x and y, differ from a and b here, and this passes without a warning.
    QTest::newRow("append with header every time") << 2 << false << true << old << old + table << 2 << "";
    QTest::newRow("new creates") << 3 << true << false << QByteArray() << utf8Bom + table << 2 << "";
    // The old content must come through byte for byte, and the run must end as an error rather
    // than quietly doing nothing.
    QTest::newRow("new leaves an existing file, fails")
        << 3 << true << true << old << old << 3 << "Write mode='New' and '%1' already exists";
}

void TestOutputWrite::writeModes()
{
    QFETCH(int, writeMode);
    QFETCH(bool, headerFirstOnly);
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, state);
    QFETCH(QString, warning);

    const QString path = filePath(QStringLiteral("modes.csv"));
    if (exists)
        QVERIFY(writeBytes(path, before));
    auto *output = new OutputNode(0, path, QString(), QString());
    output->setWriteMode(writeMode);
    output->setWriteHeader(true, headerFirstOnly);
    OutputFlow flow(output, smallTable());
    flow.run();
    QCOMPARE(fileBytes(path), after);
    QCOMPARE(flow.state(), state);
    // An empty warning column stands for an empty list, not for a list holding one empty string,
    // so the two cases are built separately.
    QCOMPARE(output->warnings(), warning.isEmpty() ? QStringList() : QStringList{warning.arg(path)});
    // The count is that of the data offered for writing, so it is 1 in the failing row as well.
    QCOMPARE(output->rowCount(), 1);
    QCOMPARE(output->resultText(), state == 3 ? QStringLiteral("Error writing") : QStringLiteral("Written"));
}

// Write mode 0 leaves the file alone but still lets the data pass: the item's dataset equals that
// of its input, processing is announced once, and the state is up to date with a warning instead
// of an error.
void TestOutputWrite::disabledTouchesNothing()
{
    const QString path = filePath(QStringLiteral("disabled.csv"));
    QVERIFY(writeBytes(path, "keep"));
    auto *output = new OutputNode(0, path, QString(), QString());
    output->setWriteMode(0);
    OutputFlow flow(output, smallTable());
    QSignalSpy started(output, &Node::processingStart);
    flow.run();
    QCOMPARE(fileBytes(path), QByteArray("keep"));
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->warnings(), QStringList{QStringLiteral("Write mode='Disabled'")});
    QCOMPARE(output->dataset(), flow.input->dataset());
    QCOMPARE(started.size(), 1);
    QCOMPARE(output->resultText(), QStringLiteral("Disabled"));
}

// OutputFlow would join an input, so the item is placed alone in a scene and the scene is run
// directly. An item without an input is not processed: neither signal is sent, its dataset has no
// columns, and no file is made. The state is nevertheless up to date, with the reason as a
// warning.
void TestOutputWrite::noUpstreamItem()
{
    TestScene scene;
    auto *output = scene.place(new OutputNode(0, filePath(QStringLiteral("alone.csv")), QString(), QString()),
                               {0, 0});
    QSignalSpy started(output, &Node::processingStart);
    QSignalSpy ended(output, &Node::processingEnd);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->warnings(), QStringList{QStringLiteral("No transforms or inputs connected")});
    QVERIFY(output->dataset().hasNoColumns());
    QCOMPARE(started.size(), 0);
    QCOMPARE(ended.size(), 0);
    QVERIFY(!QFile::exists(filePath(QStringLiteral("alone.csv"))));
}

// The extension can be judged from the text as typed, despite the macro in the middle of the name.
// The refusal therefore comes before processing starts, and the warning shows the path with {date}
// unexpanded.
void TestOutputWrite::blockedExtensionAsEntered()
{
    const QString path = filePath(QStringLiteral("run.{date}.sh"));
    auto *output = new OutputNode(0, path, QString(), QString());
    OutputFlow flow(output, smallTable());
    QSignalSpy started(output, &Node::processingStart);
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    QCOMPARE(output->warnings(),
             QStringList{QStringLiteral("The extension for this file is blocked in "
                                        "'Preferences>Output Extensions':\n%1").arg(path)});
    // No start signal tells this early refusal apart from the disabled item, which does send one.
    QCOMPARE(started.size(), 0);
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// The extension is itself a macro here, so it is known only once the path is expanded: {in.ext}
// takes "sh" from the input with the alias "in", which turns "out.{in.ext}" into "out.sh". A
// second check has to catch this, and its message has its own wording and names the expanded path.
void TestOutputWrite::blockedExtensionAfterMacros()
{
    auto *output = new OutputNode(0, filePath(QStringLiteral("out.{in.ext}")), QString(), QString());
    OutputFlow flow(output, smallTable());
    // The test makes no such file. The path only gives the macro something to take an extension
    // from, while the rows come from smallTable().
    flow.input->setPathAndSheet(QStringLiteral("/data/script.sh"), QString());
    flow.input->setAlias(QStringLiteral("in"));
    flow.run();
    const QString expanded = filePath(QStringLiteral("out.sh"));
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    QVERIFY(output->warnings().contains(
        QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.").arg(expanded)));
    QVERIFY(!QFile::exists(expanded));
}

// File type 10 is plain text. An extension that the table assigns to another type brings a
// warning, while one the table does not know, such as "dat", is accepted silently.
void TestOutputWrite::extensionOfAnotherType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");

    QTest::newRow("csv written as plain text")
        << "plain.csv" << "'%1' extension is 'csv' but file type is Plain text.";
    QTest::newRow("extension of the same type") << "plain.txt" << "";
    QTest::newRow("extension not in the table") << "plain.dat" << "";
}

void TestOutputWrite::extensionOfAnotherType()
{
    QFETCH(QString, name);
    QFETCH(QString, warning);

    const QString path = filePath(name);
    auto *output = new OutputNode(10, path, QString(), QString());
    OutputFlow flow(output, smallTable());
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->warnings(), warning.isEmpty() ? QStringList() : QStringList{warning.arg(path)});
    // The file type decides the content, not the extension: even plain.csv gets the values run
    // together without a delimiter, "a" and "b" as "ab".
    QCOMPARE(fileBytes(path), utf8Bom + "ab\r\n12\r\n");
}

// The folders are not there and the item does not create them. Each write mode names its own
// action in the warning, so all three are run on the same path.
void TestOutputWrite::unwritableLocationFails()
{
    const QString path = filePath(QStringLiteral("missing/folder/out.csv"));
    for (const int mode : {1, 2, 3}) {
        auto *output = new OutputNode(0, path, QString(), QString());
        output->setWriteMode(mode);
        OutputFlow flow(output, smallTable());
        flow.run();
        const QString expected = mode == 1   ? QStringLiteral("Unable to write '%1'")
                                 : mode == 2 ? QStringLiteral("Unable to append to '%1'")
                                             : QStringLiteral("Unable to create '%1'");
        // With the system's reason.
        QCOMPARE(output->warnings(), QStringList{expected.arg(path) + QStringLiteral(": No such file or directory")});
        QCOMPARE(flow.state(), int(ItemStatus::Error));
        // The failed write still shows the data it would have written.
        QCOMPARE(output->rowCount(), 1);
    }
}

// The first two rows are not regular files, the next three would destroy something the flow itself
// depends on, and the last two are places in the home folder. The whole text is compared, so each
// row also proves which check refused the target.
void TestOutputWrite::refusedTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("warning");
    QTest::newRow("pipe") << "pipe.csv" << "Unable to write '%1': it is not a regular file.";
    QTest::newRow("folder") << "folder.csv" << "Unable to write '%1': it is not a regular file.";
    QTest::newRow("the open document") << "flow.transform" << "Unable to write '%1': it is this .transform document.";
    QTest::newRow("an input file") << "in.csv" << "Unable to write '%1': it is an input file of this flow.";
    // The check has to look at the file behind the link, yet the warning names the path the user
    // entered, which is the link.
    QTest::newRow("a link to an input file") << "link.csv" << "Unable to write '%1': it is an input file of this flow.";
    QTest::newRow("a dot-file of the home folder")
        << "home/.bashrc" << "The extension for this file is blocked in 'Preferences>Output Extensions':\n%1";
    // The csv extension is acceptable elsewhere, so it is the hidden folder that causes this
    // refusal, although the message speaks of the extension.
    QTest::newRow("a hidden folder of the home folder")
        << "home/.config/autostart/run.csv"
        << "The extension for this file is blocked in 'Preferences>Output Extensions':\n%1";
}

void TestOutputWrite::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, warning);
    // A separate directory, because this test makes folders and a pipe, which init() would not
    // clear from the shared one.
    QTemporaryDir dir;
    auto path = [&dir](const QString &name) { return dir.filePath(name); };
    QVERIFY(writeBytes(path(QStringLiteral("flow.transform")), "<!DOCTYPE Dartfold>\n"));
    QVERIFY(writeBytes(path(QStringLiteral("in.csv")), "a,b\n1,x\n"));
    QVERIFY(QFile::link(path(QStringLiteral("in.csv")), path(QStringLiteral("link.csv"))));
    // Opening a pipe for writing can block until someone reads from it, so the item has to
    // recognise the pipe before it opens the target; otherwise the test would hang rather than
    // fail.
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.csv")));
    // Only .config is made and not autostart, so the last check can show that the item created no
    // folder either.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home/.config")));
    // The home folder is moved into the temporary directory so that the rows for .bashrc and
    // .config never touch the real one. A failing check returns from the function at once, so the
    // old value is put back right after the run and before the first comparison.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
    // Gives the run an open document for the row that targets flow.transform. The window has to
    // exist while the flow runs.
    DocumentWindow window(path(QStringLiteral("flow.transform")));

    auto *output = new OutputNode(0, path(target), QString(), QString());
    output->setBom(false);
    OutputFlow flow(output, smallTable());
    // Setting the path is what makes in.csv an input file of this flow. The rows still come from
    // smallTable(), not from that file.
    flow.input->setPathAndSheet(path(QStringLiteral("in.csv")), QString());
    flow.run();
    qputenv("HOME", savedHome);
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    QCOMPARE(output->warnings(), QStringList{warning.arg(path(target))});
    // Nothing was replaced or made.
    QCOMPARE(fileBytes(path(QStringLiteral("flow.transform"))), QByteArray("<!DOCTYPE Dartfold>\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("in.csv"))), QByteArray("a,b\n1,x\n"));
    QVERIFY(QFileInfo(path(QStringLiteral("link.csv"))).isSymLink());
    // The pipe must still be a pipe. Replacing it with a regular file of the same name would also
    // leave something at this path, so a mere existence check would prove little.
    QVERIFY(isNonRegularFile(path(QStringLiteral("pipe.csv"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("home/.bashrc"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("home/.config/autostart"))));
}

// Each format meets the limit through its own writer, and each must report the system's reason and
// restore the earlier state. An empty earlier content means that the test supplies a placeholder
// file, or no file when the mode is new.
void TestOutputWrite::fullDiskGivesTheReason_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("warning"); // %1 the path, %2 the reason
    QTest::addColumn<QByteArray>("earlier"); // the file before

    // A small file fails only when its buffered bytes go out at the end.
    const QString write = QStringLiteral("Unable to write '%1': %2");
    const QString append = QStringLiteral("Unable to append to '%1': %2");
    // About 73,000 bytes in 2000 rows, so the limit is met while rows are still being written and
    // not only in the last flush.
    QTest::newRow("large delimited") << 0 << "full.csv" << 1 << 2000 << write << QByteArray();
    QTest::newRow("small delimited") << 0 << "full.csv" << 1 << 3 << write << QByteArray();
    // Seven bytes already present are enough for the header to be skipped, so the limit is 15
    // bytes and the first appended row, 34 bytes with its line ending, already breaks it.
    QTest::newRow("small delimited, append") << 0 << "full.csv" << 2 << 3 << append << QByteArray("n,text\n");
    QTest::newRow("small delimited, new")
        << 0 << "full.csv" << 3 << 3 << QStringLiteral("Unable to create '%1': %2") << QByteArray();
    // Rows added inside a document write over its end, which comes back.
    QTest::newRow("JSON, append") << 4 << "full.json" << 2 << 3 << append << QByteArray("[\n  {\"n\": \"x\"}\n]\n");
    QTest::newRow("XML, append") << 5 << "full.xml" << 2 << 3 << append << QByteArray("<root>\n</root>\n");
    QTest::newRow("HTML, append") << 8 << "full.html" << 2 << 3 << append
                                  << QByteArray("<table>\n<tr><th>n</th><th>text</th></tr>\n</table>\n");
    QTest::newRow("JSON") << 4 << "full.json" << 1 << 3 << write << QByteArray();
    QTest::newRow("XML") << 5 << "full.xml" << 1 << 3 << write << QByteArray();
    QTest::newRow("vCard") << 6 << "full.vcf" << 1 << 3 << write << QByteArray();
    QTest::newRow("YAML") << 7 << "full.yaml" << 1 << 3 << write << QByteArray();
    QTest::newRow("HTML") << 8 << "full.html" << 1 << 3 << write << QByteArray();
    QTest::newRow("Markdown") << 9 << "full.md" << 1 << 3 << write << QByteArray();
    QTest::newRow("plain text") << 10 << "full.txt" << 1 << 3 << write << QByteArray();
    // Both workbook formats report a failed save in one wording, whether the mode is overwrite or
    // new.
    const QString workbook = QStringLiteral("Unable to save to '%1'. If this file is already open, close it and "
                                            "click the refresh button in the 'Data' tab. Reason: %2");
    QTest::newRow("Excel XLSX") << 1 << "full.xlsx" << 1 << 3 << workbook << QByteArray();
    QTest::newRow("Excel XLSX, new") << 1 << "full.xlsx" << 3 << 3 << workbook << QByteArray();
    QTest::newRow("Excel XLS") << 2 << "full.xls" << 1 << 3 << workbook << QByteArray();
    QTest::newRow("Excel XLS, new") << 2 << "full.xls" << 3 << 3 << workbook << QByteArray();
}

void TestOutputWrite::fullDiskGivesTheReason()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(int, writeMode);
    QFETCH(int, rows);
    QFETCH(QString, warning);
    QFETCH(QByteArray, earlier);

    // A file size limit fails the write as a full disk does, with a reason;
    // the file is left as it was, or not made.
    const QString path = filePath(name);
    // The placeholder lets an untouched file be told from a replaced one. It also sets the limit:
    // its 8 bytes plus 8 allow 16, while the mark, the header and the first row of a CSV file need
    // 45.
    if (earlier.isEmpty())
        earlier = "earlier\n";
    // Mode 3 needs a free name. With a file in place the item would fail because of that file and
    // never reach the size limit.
    if (writeMode != 3)
        QVERIFY(writeBytes(path, earlier));
    Rows table;
    for (int i = 0; i < rows; ++i)
        table.append({QString::number(i), QStringLiteral("a longer text to fill the file")});
    auto *output = new OutputNode(fileType, path, QStringLiteral("Out"), QString());
    output->setWriteMode(writeMode);
    // The earlier content is not a workbook. Asked to keep the other sheets, the item would fail
    // on loading the file, with a different message from the one expected here.
    output->setOverwriteSheet(0);
    OutputFlow flow(output, makeDataset({"n", "text"}, table));
    {
        // The inner scope ends the limit as soon as the run is over, so that the checks and the
        // test log are not subject to it.
        const FileSizeLimit limit(earlier.size() + 8);
        QVERIFY(limit.isSet());
        flow.run();
    }
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    QCOMPARE(output->warnings(), QStringList{warning.arg(path, FileSizeLimit::reason())});
    // A new file that failed must be gone altogether, whereas an existing one must hold exactly
    // its earlier bytes, also when the rows were to go inside a JSON, XML or HTML document.
    if (writeMode == 3)
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(fileBytes(path), earlier);
    // Nor is a new file left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), writeMode == 3 ? 0 : 1);
}

// One row for the delimited writer and one for a workbook, since the two formats are written by
// different routes but must both respect a name taken at the last moment.
void TestOutputWrite::newTakesOnlyAFreeName_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");

    QTest::newRow("delimited") << 0 << "taken.csv";
    QTest::newRow("Excel XLS") << 2 << "taken.xls";
}

void TestOutputWrite::newTakesOnlyAFreeName()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);

    // Someone else makes the file while the new one goes to disk: theirs stays.
    const QString path = filePath(name);
    // The name is free when the item first looks, so the early check passes. The hook creates the
    // file only at the Replacing stage, which leaves the final step as the only place where the
    // clash can be noticed. A plain rename there would overwrite the other file without a word.
    OutputFile::setCommitHold([&path](OutputFile::Stage stage) {
        if (stage == OutputFile::Stage::Replacing)
            writeBytes(path, "someone else's\n");
    });
    // The hook is static and holds a reference to the local path, so it must not outlast this
    // function. The guard clears it even when a failing check returns early.
    const auto release = qScopeGuard([] { OutputFile::setCommitHold({}); });
    auto *output = new OutputNode(fileType, path, QStringLiteral("Out"), QString());
    output->setWriteMode(3);
    OutputFlow flow(output, smallTable());
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    QCOMPARE(output->warnings(), QStringList{QStringLiteral("Write mode='New' and '%1' already exists").arg(path)});
    QCOMPARE(fileBytes(path), QByteArray("someone else's\n"));
    // The folder holds the other file alone, so the finished but unused result has been removed as
    // well.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestOutputWrite::failedWriteLeavesNoPartialFile_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("exists");

    QTest::newRow("overwrite keeps the old file") << 1 << true;
    QTest::newRow("append cuts back to the old end") << 2 << true;
    QTest::newRow("append removes the file it made") << 2 << false;
    QTest::newRow("new removes the file it made") << 3 << false;
}

// Works on OutputFile directly, without an item, because the rule belongs to that class: whatever
// was written counts only after commit(), and destroying the object without it restores the state
// before open().
void TestOutputWrite::failedWriteLeavesNoPartialFile()
{
    QFETCH(int, writeMode);
    QFETCH(bool, exists);

    const QString path = filePath(QStringLiteral("partial.csv"));
    if (exists)
        QVERIFY(writeBytes(path, "old content\n"));
    {
        OutputFile file(path, WriteMode(writeMode));
        QCOMPARE(file.open(), OutputFile::OpenResult::Opened);
        // A positive result shows that the device accepted the bytes, so there is something to
        // undo when the scope closes.
        QVERIFY(file.device()->write("half of a new") > 0);
        // Abandoned without commit, as after a failure or an exception.
    }
    QCOMPARE(QFile::exists(path), exists);
    if (exists)
        QCOMPARE(fileBytes(path), QByteArray("old content\n"));

    // The same path must be usable again after the abandoned attempt. In mode 3 this also proves
    // that the name was freed, as open() would otherwise not succeed.
    OutputFile committed(path, WriteMode(writeMode));
    QCOMPARE(committed.open(), OutputFile::OpenResult::Opened);
    committed.device()->write("whole\n");
    QVERIFY(committed.commit());
    // Only append on an existing file keeps what was there, giving "old content\nwhole\n". In the
    // other rows the file holds just "whole\n".
    QCOMPARE(fileBytes(path), (writeMode == 2 && exists ? QByteArray("old content\n") : QByteArray()) + "whole\n");
}

void TestOutputWrite::failedCopyIntoAFileOfTwoNames_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("warning"); // %1 the path, %2 the reason

    const QString write = QStringLiteral("Unable to write '%1': %2");
    QTest::newRow("delimited") << 0 << "csv" << write;
    QTest::newRow("JSON") << 4 << "json" << write;
    QTest::newRow("XML") << 5 << "xml" << write;
    QTest::newRow("vCard") << 6 << "vcf" << write;
    QTest::newRow("YAML") << 7 << "yaml" << write;
    QTest::newRow("HTML") << 8 << "html" << write;
    QTest::newRow("Markdown") << 9 << "md" << write;
    QTest::newRow("plain text") << 10 << "txt" << write;
    const QString workbook = QStringLiteral("Unable to save to '%1'. If this file is already open, close it and "
                                            "click the refresh button in the 'Data' tab. Reason: %2");
    QTest::newRow("Excel XLSX") << 1 << "xlsx" << workbook;
    QTest::newRow("Excel XLS") << 2 << "xls" << workbook;
}

// A file of two names is written into, not replaced; when that fails partway
// (the file may grow no further) it holds only part of the result, so the
// whole result is kept beside it and the warning says where.
void TestOutputWrite::failedCopyIntoAFileOfTwoNames()
{
    QFETCH(int, fileType);
    QFETCH(QString, suffix);
    QFETCH(QString, warning);
    const bool workbook = isExcelFormat(fileType);
    // Workbooks are compared through a Python script that needs xlrd for xls and openpyxl for
    // xlsx. The other formats are compared byte by byte and run without Python modules.
    if (workbook && !PythonScripts::hasModule(QLatin1String(suffix == QLatin1String("xls") ? "xlrd" : "openpyxl")))
        QSKIP("the judge's Python module is missing (scripts/setup.sh installs it)");

    const QString path = filePath(QStringLiteral("linked.") + suffix);
    const QString other = filePath(QStringLiteral("other.") + suffix);
    QVERIFY(writeBytes(path, "earlier\n"));
    // A second hard link to the same file. Renaming a new file over one name would leave the other
    // name on the old content, which is why such a file has to be written in place.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    Rows table;
    // The result must be well over the 2048 bytes allowed later. Multiplying by 7919 makes every
    // text different (0, 7919, 15838 and so on), so that a compressed workbook does not shrink
    // below the limit.
    for (int i = 0; i < 600; ++i)
        table.append({QString::number(i), QStringLiteral("text number %1 to fill the file").arg(i * 7919)});
    const Dataset dataset = makeDataset({"n", "text"}, table);
    // What the item writes to a file of one name.
    const QString fresh = filePath(QStringLiteral("fresh.") + suffix);
    // The file comment is cleared on both items, since it becomes part of the output. The two
    // results can then be compared, apart from the path they mention.
    auto *reference = new OutputNode(fileType, fresh, QStringLiteral("Out"), QString());
    reference->setFileComment(QString());
    OutputFlow written(reference, dataset);
    written.run();
    QCOMPARE(written.state(), int(ItemStatus::UpToDate));

    std::unique_ptr<FileSizeLimit> limit;
    // The limit starts only when the finished result is about to be put into the file. Set
    // earlier, it would already stop the result from being built, and there would be nothing whole
    // to keep. The guard is declared after the pointer and so runs first, clearing the hook while
    // its reference is still valid.
    ReplacementFile::setPutHold([&limit] { limit = std::make_unique<FileSizeLimit>(2048); });
    const auto release = qScopeGuard([] { ReplacementFile::setPutHold({}); });
    auto *output = new OutputNode(fileType, path, QStringLiteral("Out"), QString());
    output->setOverwriteSheet(0);
    output->setFileComment(QString());
    OutputFlow flow(output, dataset);
    flow.run();
    // Proves that the hook ran, that is, that the item really took the way of writing into the
    // file. The limit is then lifted before any other file work or Python process begins.
    QVERIFY(limit && limit->isSet());
    limit.reset();

    // The kept file gets "new" in front of its suffix, so linked.csv is kept as linked.new.csv.
    const QString kept = filePath(QStringLiteral("linked.new.") + suffix);
    QCOMPARE(flow.state(), int(ItemStatus::Error));
    // value(0) gives an empty string when there is no warning, so a missing one fails the
    // comparison instead of reading past the end of the list. Passing both strings to one arg()
    // call fills them in a single pass, so a percent sign in the path is not mistaken for a
    // placeholder.
    QCOMPARE(output->warnings().value(0),
             warning.arg(path, QStringLiteral("%1. Only part of the result reached the file; the whole result is kept "
                                              "in '%2'.")
                                   .arg(FileSizeLimit::reason(), kept)));
    // Two saves of the same rows need not give identical workbook files, so the rows of the sheet
    // are compared and not the bytes.
    if (workbook) {
        QByteArray keptRows;
        QByteArray freshRows;
        QVERIFY2(PythonScripts::run(QStringLiteral("judge_sheet_rows.py"), {kept, QStringLiteral("Out")}, &keptRows),
                 keptRows.constData());
        QVERIFY2(PythonScripts::run(QStringLiteral("judge_sheet_rows.py"), {fresh, QStringLiteral("Out")}, &freshRows),
                 freshRows.constData());
        QCOMPARE(keptRows, freshRows);
    } else {
        // An HTML page's title is the path the item was given.
        QCOMPARE(fileBytes(kept), fileBytes(fresh).replace(QFile::encodeName(fresh), QFile::encodeName(path)));
    }
    // Equal inode numbers show that both names still lead to one file. Had the item replaced it,
    // the link would have been broken without any other sign here.
    struct stat first;
    struct stat second;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &first), 0);
    QCOMPARE(::stat(QFile::encodeName(other).constData(), &second), 0);
    QCOMPARE(first.st_ino, second.st_ino);
    // Nothing hidden is left beside them.
    QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected{QFileInfo(fresh).fileName(), QFileInfo(path).fileName(), QFileInfo(kept).fileName(),
                         QFileInfo(other).fileName()};
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void TestOutputWrite::workbooksThroughTheItem_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("overwriteSheet");
    QTest::addColumn<bool>("written");

    // A file that is no workbook is replaced as a whole, but never when the
    // item is to keep the workbook's other sheets.
    QTest::newRow("Excel XLSX") << 1 << "a.xlsx" << 0 << true;
    QTest::newRow("Excel XLS") << 2 << "a.xls" << 0 << true;
    // Overwriting only the sheet means loading the workbook first. The text "before" cannot be
    // loaded, so the item must stop and leave it in place rather than discard what might be
    // someone's data.
    QTest::newRow("Excel XLSX, only the sheet") << 1 << "a.xlsx" << 1 << false;
}

// Every row starts from a file holding "before", which is no workbook. Depending on the sheet
// option it is either replaced by a proper workbook or refused untouched.
void TestOutputWrite::workbooksThroughTheItem()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(int, overwriteSheet);
    QFETCH(bool, written);

    const QString path = filePath(name);
    QVERIFY(writeBytes(path, "before"));
    auto *output = new OutputNode(fileType, path, QStringLiteral("Out"), QString());
    output->setOverwriteSheet(overwriteSheet);
    OutputFlow flow(output, smallTable());
    flow.run();
    if (!written) {
        QCOMPARE(flow.state(), int(ItemStatus::Error));
        QCOMPARE(output->warnings(),
                 QStringList{QStringLiteral("Unable to load Excel workbook '%1' information: not a zip container.").arg(path)});
        QCOMPARE(fileBytes(path), QByteArray("before"));
        return;
    }
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->warnings(), QStringList());
    // Automatic formatting reports the format chosen for each column. The values are text in the
    // dataset, yet "1" and "2" are recognised as numbers.
    QCOMPARE(output->information(),
             (QStringList{"Formatting=Automatic sets Excel column formats as:", "a: Number", "b: Number",
                          "Set 'Formatting' option to change.\n"}));
    ExcelSheetRead read;
    QVERIFY(readExcelSheet(FileFormat(fileType), path, QStringLiteral("Out"), ExcelReadOptions(), read));
    // The reader returns the header as an ordinary first row, so one row of data gives a count of
    // 2.
    QCOMPARE(read.dataset.rowCount(), 2);
    QCOMPARE(read.dataset.constRow(0), (QStringList{"a", "b"}));
    QCOMPARE(read.dataset.constRow(1), (QStringList{"1", "2"}));
}

// The expected text is only a fragment typical of each format. The rows show that the item reaches
// the right writer, without fixing the layout of the whole file.
void TestOutputWrite::structuredFormatsThroughTheItem_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("JSON") << 4 << "a.json" << QByteArray("\"Ann\"");
    QTest::newRow("XML") << 5 << "a.xml" << QByteArray("<root>");
    QTest::newRow("vCard") << 6 << "a.vcf" << QByteArray("BEGIN:VCARD");
    QTest::newRow("YAML") << 7 << "a.yaml" << QByteArray("Ann");
}

void TestOutputWrite::structuredFormatsThroughTheItem()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    const QString path = filePath(name);
    auto *output = new OutputNode(fileType, path, QString(), QString());
    OutputFlow flow(output, makeDataset({"name"}, {{"Ann"}}));
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    QVERIFY2(fileBytes(path).contains(expected), fileBytes(path).constData());
}

// An HTML page and a Markdown table both need values escaped so that they do not turn into markup.
// The page's title is the path the item was given.
void TestOutputWrite::markupFormatsThroughTheItem()
{
    const QString page = filePath(QStringLiteral("page.html"));
    auto *html = new OutputNode(8, page, QString(), QString());
    html->setFileComment(QStringLiteral("made -- here"));
    OutputFlow htmlFlow(html, makeDataset({"h"}, {{"<b>x</b>"}}));
    htmlFlow.run();
    const QString htmlText = QString::fromUtf8(fileBytes(page));
    QVERIFY(htmlText.contains(QStringLiteral("<title>%1</title>").arg(page)));
    QVERIFY(htmlText.contains(QStringLiteral("<td>&lt;b&gt;x&lt;/b&gt;</td>")));
    // Two hyphens in a row could end an HTML comment early, so "made -- here" is written as "made
    // - - here". The order matters as well: the mark comes first in the file, then the comment,
    // then the doctype.
    QVERIFY2(fileBytes(page).startsWith(utf8Bom + "<!--made - - here-->\r\n<!DOCTYPE html>"),
             fileBytes(page).left(60).constData());

    const QString markdown = filePath(QStringLiteral("table.md"));
    auto *md = new OutputNode(9, markdown, QString(), QString());
    md->setFileComment(QString());
    md->setBom(false);
    md->setLineEndings(2);
    OutputFlow mdFlow(md, makeDataset({"c"}, {{"a|b"}, {"two\nlines"}}));
    mdFlow.run();
    // A bare pipe would start a new cell and a line break would end the row, so they become an
    // escaped pipe and a br tag. The widest cell, "two<br>lines", has 12 characters; with a space
    // on each side this gives the 14 dashes, and the other cells are padded to match.
    QCOMPARE(QString::fromUtf8(fileBytes(markdown)),
             QStringLiteral("| c            |\n|--------------|\n| a\\|b         |\n| two<br>lines |\n"));
}

void TestOutputWrite::recordSeparatorThroughTheItem()
{
    const QString path = filePath(QStringLiteral("records.txt"));
    auto *output = new OutputNode(10, path, QString(), QString());
    output->setLineEndings(4);
    output->setBom(false);
    OutputFlow flow(output, makeDataset({"v"}, {{"1"}, {"2"}}));
    flow.run();
    // Line ending 4 ends every line with the record separator, the header and the last row
    // included. The literal is split because a hex escape takes in all hex digits that follow:
    // "\x1e1" would be read as one escape, not as the separator and a "1".
    QCOMPARE(fileBytes(path), QByteArray("v\x1e" "1\x1e" "2\x1e"));
    QVERIFY(output->information().isEmpty());
}

// Two columns of the same name are allowed: the item is up to date and the duplicates are only
// reported. The warning has a heading and one line for each repeated name, with a final line
// break.
void TestOutputWrite::duplicateHeadersWarned()
{
    const QString path = filePath(QStringLiteral("dup.csv"));
    auto *output = new OutputNode(0, path, QString(), QString());
    OutputFlow flow(output, makeDataset({"a", "a"}, {{"1", "2"}}));
    flow.run();
    QCOMPARE(output->warnings(), QStringList{QStringLiteral("Duplicate column header names:\n'a' occurs 2 times\n")});
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
}

// The macro {in.fname} drops only the last suffix, so "sales.2024.csv" gives "sales.2024". The
// expanded path is recorded for display and as the last one written.
void TestOutputWrite::macrosInPathAreRecorded()
{
    auto *output = new OutputNode(0, filePath(QStringLiteral("out_{in.fname}_{year}.csv")), QString(), QString());
    OutputFlow flow(output, smallTable());
    flow.input->setAlias(QStringLiteral("in"));
    flow.input->setPathAndSheet(QStringLiteral("/data/sales.2024.csv"), QString());
    flow.run();
    const QString expected = filePath(QStringLiteral("out_sales.2024_%1.csv").arg(QDate::currentDate().year()));
    QCOMPARE(output->lastWrittenPath(), expected);
    QCOMPARE(output->displayPath(true), expected);
    QVERIFY(QFile::exists(expected));
    // The item's own path keeps its macros. Storing the expanded form there would freeze the year
    // and the input's name for later runs.
    QCOMPARE(output->path(), filePath(QStringLiteral("out_{in.fname}_{year}.csv")));
}

// The four rows vary delimiter, quoting, line ending and encoding together instead of trying every
// combination. The Python codecs utf-8-sig and utf-16 remove the mark on reading; Latin-1 has no
// way to store one.
void TestOutputWrite::readBackByPython_data()
{
    QTest::addColumn<int>("delimiterType");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<int>("lineEnding");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("pythonEncoding");

    QTest::newRow("comma as needed CRLF UTF-8 mark") << 1 << 0 << 0 << "UTF-8" << "utf-8-sig";
    QTest::newRow("semicolon always LF") << 2 << 1 << 2 << "UTF-8" << "utf-8-sig";
    QTest::newRow("pipe as needed CR UTF-16") << 5 << 0 << 3 << "UTF-16" << "utf-16";
    QTest::newRow("tab always Latin-1") << 4 << 1 << 1 << "ISO-8859-1" << "latin-1";
}

void TestOutputWrite::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    QFETCH(int, delimiterType);
    QFETCH(int, quoting);
    QFETCH(int, lineEnding);
    QFETCH(QString, encoding);
    QFETCH(QString, pythonEncoding);

    // The values contain each of the four delimiters used by the rows, so every row has one that
    // needs quoting. Line feeds and carriage returns inside values must survive whatever line
    // ending is chosen. There are also an empty value, outer spaces and a value of just two
    // quotes, which must not come back empty. The accented letter exists in Latin-1 too, so all
    // the encodings can hold it.
    const Rows rows{{"plain", "with,comma", "say \"hi\"", "semi;colon"},
                    {"line\nfeed", "cr\rhere", "tab\there", "pipe|bar"},
                    {QString::fromUtf8("caf\xc3\xa9"), "", " spaced ", "\"\""}};
    const QStringList header{"first", "sec ond", "th,ird", "four"};
    const QString path = filePath(QStringLiteral("python.csv"));
    auto *output = new OutputNode(0, path, QString(), QString());
    output->setDelimiterType(delimiterType);
    output->setQuote(quoting);
    output->setLineEndings(lineEnding);
    output->setEncoding(encoding);
    OutputFlow flow(output, makeDataset(header, rows));
    flow.run();
    QCOMPARE(flow.state(), int(ItemStatus::UpToDate));
    const QChar delimiter = delimiterChar(delimiterType, QChar());
    // Python's reader does not treat the header specially, so it is expected as the first row.
    QCOMPARE(readByPythonCsv(path, delimiter, pythonEncoding), Rows{header} + rows);
}

// Covers how a workbook that may already exist is treated. A file written earlier by the item
// changes the outcome for modes 1 and 3: instead of replacing or refusing it, the sheet is added
// and the workbook kept. Append keeps the workbook in either case, and mode 1 also keeps it when
// only the sheet is to be overwritten.
void TestOutputWrite::workbookHandlingTable_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<int>("overwriteSheet");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("refuse");

    QTest::newRow("overwrite the file") << 1 << 0 << false << false << false << false;
    QTest::newRow("overwrite the file, written earlier: add the sheet")
        << 1 << 0 << true << true << false << false;
    QTest::newRow("overwrite the sheet") << 1 << 1 << false << true << false << false;
    QTest::newRow("append") << 2 << 0 << false << true << true << false;
    QTest::newRow("append, written earlier") << 2 << 1 << true << true << true << false;
    QTest::newRow("new") << 3 << 1 << false << false << false << true;
    QTest::newRow("new, written earlier: add the sheet") << 3 << 0 << true << true << false << false;
}

// The decision is a plain function of three values, so it is checked here without writing any
// workbook.
void TestOutputWrite::workbookHandlingTable()
{
    QFETCH(int, writeMode);
    QFETCH(int, overwriteSheet);
    QFETCH(bool, earlier);
    QFETCH(bool, keep);
    QFETCH(bool, append);
    QFETCH(bool, refuse);

    const WorkbookHandling handling = workbookHandling(writeMode, overwriteSheet, earlier);
    QCOMPARE(handling.keepWorkbook, keep);
    QCOMPARE(handling.appendRows, append);
    QCOMPARE(handling.refuseExisting, refuse);
}

// The map is keyed by column index, so removing a column must also renumber those after it.
// Without column 1 its String entry goes, 2 becomes 1 and 4 becomes 3, while 0 stays. Columns
// without an entry still count in the shift. Index 7 lies beyond all entries, so nothing changes.
void TestOutputWrite::columnMapsWithoutColumn()
{
    const JsonColumnTypes types{{0, JsonValueType::Number}, {1, JsonValueType::String},
                                {2, JsonValueType::Boolean}, {4, JsonValueType::RawData}};
    const JsonColumnTypes expected{{0, JsonValueType::Number}, {1, JsonValueType::Boolean},
                                   {3, JsonValueType::RawData}};
    QCOMPARE(withoutColumn(types, 1), expected);
    QCOMPARE(withoutColumn(types, 7), types);
}

// The test class holds the application object itself, as its member m_application. Because the
// class with Q_OBJECT is defined in this source file, its moc output has to be included below.
DARTFOLD_TEST_APPLESS_MAIN(TestOutputWrite)
#include "tst_outputwrite.moc"
