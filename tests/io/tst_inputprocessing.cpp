// An input item in a flow, reading real files: the checks before the read,
// the readers' texts, and the steps after every read.
#include <QtTest>

#include "core/appaccess.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "inputtesting.h"

#include <sys/stat.h>

// Runs an input item inside a small graph and compares its state, warnings, information texts and
// dataset with what the file or pasted text should give. A test builds its own scene, sets the
// options on the item, calls scene.run() and then checks the results, so an option set after the
// run would have no effect on them. Where a linked output is placed, its state and write count
// show whether the result went down the branch. Settings, the stop request and the memory ceiling
// are shared by the whole process, and the temporary folder by the whole class, so tests must put
// back or tolerate what others leave.
class TestInputProcessing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void automaticGuesses_data();
    void automaticGuesses();
    void optionsReachTheReaders_data();
    void optionsReachTheReaders();
    void encodingsReadTheSameText_data();
    void encodingsReadTheSameText();
    void raggedRowsCountEveryRow_data();
    void raggedRowsCountEveryRow();
    void headerDecision_data();
    void headerDecision();
    void fixedWidth();
    void fixedWidthManual();
    void plainText();
    void missingFileStopsTheBranch();
    void blockedExtensionPropagates();
    void nonRegularFilesAreRefused_data();
    void nonRegularFilesAreRefused();
    void unreadableFileWhenNotRoot();
    void extensionOfAnotherType_data();
    void extensionOfAnotherType();
    void tooBigToRead_data();
    void tooBigToRead();
    void schemaFailureLeavesError();
    void schemaRebuildsColumns();
    void metaInformation_data();
    void metaInformation();
    void emptyColumnsIgnoredAfterIdentities();
    void duplicateHeaders();
    void clipboardInput_data();
    void clipboardInput();
    void spreadsheetsThroughTheItem_data();
    void spreadsheetsThroughTheItem();
    void structuredFormats_data();
    void structuredFormats();
    void upToDateItemIsNotReadAgain();

private:
    // The file type is a plain number. The tests use 0 for delimited text, 1 for .xlsx, 2 for
    // .xls, 3 for fixed width, 4 for JSON, 5 for XML, 6 for vCard and 10 for plain text.
    InputNode *placeFile(TestScene &scene, const QString &path, int fileType = 0,
                         QPointF centre = QPointF(0, 0));

    // A member, so that it is constructed with the test object, before initTestCase() touches the
    // settings.
    TestApplication m_application;
    // Shared by all tests and their data rows, and removed with the test object. A file written
    // for one row is still there for the next, so names must not clash by accident.
    QTemporaryDir m_dir;
};

void TestInputProcessing::initTestCase()
{
    // Done once, before the first test: settings are process-wide and stay in force for all the
    // tests that follow.
    Settings::setFileFormatCatalog(fileFormatCatalog());
    // The accepted date formats are separated by line breaks, two of them here.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestInputProcessing::init()
{
    // The stop request is static, so one left set would reach the scenes of later tests.
    Node::setStopRequest(false);
}

void TestInputProcessing::cleanup()
{
    Node::setStopRequest(false);
    // The reader installed by tooBigToRead() refers to a local variable of that test. Qt Test
    // calls cleanup() even after a failed check has returned early, so removing the reader here
    // keeps it from being called once that variable is gone.
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::reset();
}

InputNode *TestInputProcessing::placeFile(TestScene &scene, const QString &path, int fileType, QPointF centre)
{
    // The four-argument constructor takes a path, with the sheet name third. The two-argument one
    // used elsewhere takes the text itself, which the item then holds without any file.
    return scene.place(new InputNode(fileType, path, QString(), QString()), centre);
}

void TestInputProcessing::automaticGuesses_data()
{
    // The values streamed into a row must follow the order and types of these columns, and QFETCH
    // must ask for the same name and type, or the test aborts.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("comma file") << "comma.csv" << commaFileGuesses() << commaFileRows();
    QTest::newRow("tab file keeps its quotes") << "tab.tsv" << tabFileGuesses() << tabFileRows();
}

void TestInputProcessing::automaticGuesses()
{
    QFETCH(QString, file);
    QFETCH(QStringList, information);
    QFETCH(Rows, rows);
    TestScene scene;
    InputNode *input = placeFile(scene, fixture(file));
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->information(), information);
    QVERIFY(input->warnings().isEmpty());
    // No header option is set here, so the item's own default is what takes the first line as
    // names.
    QVERIFY(input->hasHeader());
    // The expected rows include the header line: the first is compared with the column names, the
    // rest with the data.
    QCOMPARE(input->dataset().header(), rows.first());
    QCOMPARE(rowsOf(input->dataset()), rows.mid(1));
    // The guesses are not stored: every read guesses again.
    QCOMPARE(input->delimiterType(), 0);
    QCOMPARE(input->quoting(), 0);
}

void TestInputProcessing::optionsReachTheReaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("ignoreRepeated");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<Rows>("rows");

    const Rows abcd{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF") << "crlf.csv" << 1 << false << 0 << true << abcd;
    QTest::newRow("lone CR, unquoted") << "lone_cr.csv" << 2 << false << 0 << true << abcd;
    // With cleaning off the cell keeps its line break exactly, CR LF included. The next row reads
    // the same file with cleaning on, where the break becomes one space.
    QTest::newRow("doubled quote and CR LF kept inside quotes")
        << "quoted_crlf.csv" << 1 << false << 0 << false << Rows{{"x\"y\r\nz", "w"}};
    QTest::newRow("same cell simplified") << "quoted_crlf.csv" << 1 << false << 0 << true
                                          << Rows{{"x\"y z", "w"}};
    // Characters that follow a closing quote are joined to the quoted part, so the field gives one
    // cell, abcd.
    QTest::newRow("text after a closing quote") << "quote_then_text.csv" << 0 << false << 0 << true
                                                << Rows{{"abcd"}};
    QTest::newRow("quote inside an unquoted field") << "text_quote_text.csv" << 0 << false << 0 << true
                                                    << Rows{{"ab\"cd"}};
    // The two readers differ on the same file. This one gives no cell for the delimiters at the
    // start of the line, while the unquoted one below gives an empty first cell. Both keep an
    // empty last cell.
    QTest::newRow("repeated delimiters, quoted reader")
        << "repeated_delimiters.csv" << 1 << true << 0 << true << Rows{{"a", "b", ""}};
    QTest::newRow("repeated delimiters, unquoted reader")
        << "repeated_delimiters.csv" << 2 << true << 0 << true << Rows{{"", "a", "b", ""}};
    // Ignoring 2 skips two records, not two lines of text. The first record kept has a line break
    // inside its first cell, which survives because cleaning is off.
    QTest::newRow("ignored rows count records")
        << "multiline_records.csv" << 1 << false << 2 << false << Rows{{"two\nlines", "2"}, {"keep", "3"}};
    // Rows such as a;b,c hold one semicolon and one comma. The tie goes to the comma, so the
    // semicolon stays inside the cell.
    QTest::newRow("as many semicolons as commas") << "semicolon_equals_comma.csv" << 0 << false << 0 << true
                                                  << Rows{{"a;b", "c"}, {"d;e", "f"}};
}

void TestInputProcessing::optionsReachTheReaders()
{
    QFETCH(QString, file);
    QFETCH(int, quoting);
    QFETCH(bool, ignoreRepeated);
    QFETCH(int, ignoredRows);
    QFETCH(bool, clean);
    QFETCH(Rows, rows);
    TestScene scene;
    InputNode *input = placeFile(scene, fixture(file));
    // Without a header all records read are compared as rows, including the first.
    input->setHasHeader(false);
    input->setQuoting(quoting);
    input->setIgnoreRepeatedDelimiters(ignoreRepeated);
    input->setIgnoredRows(ignoredRows);
    // One flag of the data row drives both options, so trimming and simplifying are tested
    // together, not apart.
    input->setTrimWhitespace(clean);
    input->setSimplifyWhitespace(clean);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(rowsOf(input->dataset()), rows);
    // A header choice made by hand must come through the read unchanged.
    QCOMPARE(input->header(), 0);
}

void TestInputProcessing::encodingsReadTheSameText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("reported");

    QTest::newRow("UTF-8") << "utf8.csv" << "Automatic" << "UTF-8";
    QTest::newRow("UTF-8 with BOM") << "utf8_bom.csv" << "Automatic" << "UTF-8";
    // The mark switched the stream: the text names what was used.
    QTest::newRow("UTF-16LE with BOM") << "utf16le_bom.csv" << "Automatic" << "UTF-16LE";
    // Nothing in the bytes names this encoding, so it has to be set on the item.
    QTest::newRow("Windows-1252 set by hand") << "windows1252.csv" << "windows-1252" << "";
}

void TestInputProcessing::encodingsReadTheSameText()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QString, reported);
    TestScene scene;
    InputNode *input = placeFile(scene, fixture(file));
    input->setEncoding(encoding);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    // This checks both directions: a row that names an encoding must have its text first, and a
    // row with no name must start with some other text. The list must hold at least one text,
    // since first() on an empty list is not allowed.
    QCOMPARE(input->information().first() == encodingText(reported), !reported.isEmpty());
    QCOMPARE(input->dataset().header(), (QStringList{"name", "city"}));
    // The euro sign is in Windows-1252 but not in Latin-1, so reading the file as Latin-1 would
    // show up here.
    QCOMPARE(rowsOf(input->dataset()),
             (Rows{{QStringLiteral("Zoë"), QStringLiteral("Zürich")},
                   {QStringLiteral("Renée"), QStringLiteral("Malmö €5")}}));
}

void TestInputProcessing::raggedRowsCountEveryRow_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("no header") << false;
    QTest::newRow("header") << true;
}

// The header is split off after the read: it counts as input row 1 either way.
void TestInputProcessing::raggedRowsCountEveryRow()
{
    QFETCH(bool, header);
    TestScene scene;
    // Both items go through one run, which also shows that the row counts of one file do not leak
    // into the warnings of the other.
    InputNode *ragged = placeFile(scene, fixture("ragged.csv"), 0, {0, 0});
    InputNode *emptyLine = placeFile(scene, fixture("empty_line.csv"), 0, {0, 200});
    ragged->setHasHeader(header);
    emptyLine->setHasHeader(header);
    scene.run(GraphScene::Everything, true);
    // Rows are grouped by their number of values, smallest first, and each group names its first
    // row. Here rows 1 and 3 have 2 values and row 2 has 3.
    QCOMPARE(ragged->warnings(),
             (QStringList{"Number of values per row vary:", "2 input rows have 2 values: E.g. input row 1",
                          "1 input row has 3 values: E.g. input row 2"}));
    const Rows rows{{"a", "b", ""}, {"c", "d", "e"}, {"f", "g", ""}};
    // Short rows are filled with empty cells up to the widest row, so a,b becomes three cells.
    QCOMPARE(rowsOf(ragged->dataset()), header ? rows.mid(1) : rows);
    // The empty line is dropped, and still counted as a row of 1 value.
    QCOMPARE(emptyLine->warnings(),
             (QStringList{"Number of values per row vary:", "1 input row has 1 value: E.g. input row 2",
                          "2 input rows have 3 values: E.g. input row 1"}));
    QCOMPARE(emptyLine->information().last(), QStringLiteral("1 empty row(s) ignored"));
    // Three lines are read and the empty one is dropped, which leaves 2 rows, or 1 once the header
    // is split off.
    QCOMPARE(emptyLine->rowCount(), header ? 1 : 2);
    QCOMPARE(emptyLine->dataset().columnCount(), 3);
}

void TestInputProcessing::headerDecision_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("decided");
    QTest::addColumn<int>("rows");

    // In the header column, 2 leaves the choice to the read, 1 means a header and 0 none. This
    // file has two lines: the first is taken as names, so one row remains.
    QTest::newRow("names over values") << "header_names.csv" << 2 << 1 << 1;
    QTest::newRow("date in the first row") << "header_date.csv" << 2 << 0 << 2;
    QTest::newRow("currency amount in the first row") << "header_currency.csv" << 2 << 0 << 2;
    // A single row is kept as data: taking it as names would leave an empty dataset.
    QTest::newRow("one row") << "header_one_row.csv" << 2 << 0 << 1;
    // A failed read must also settle the choice, to no header, and not leave it at 2.
    QTest::newRow("missing file") << "no such file.csv" << 2 << 0 << 0;
    QTest::newRow("header set") << "header_date.csv" << 1 << 1 << 1;
    QTest::newRow("no header set") << "header_names.csv" << 0 << 0 << 2;
}

void TestInputProcessing::headerDecision()
{
    QFETCH(QString, file);
    QFETCH(int, header);
    QFETCH(int, decided);
    QFETCH(int, rows);
    // Needed for the rows where the header is left undecided, and made before the item so that the
    // item starts with header() at 2. Being declared before the scene, it also outlives it.
    AutoRunWindow window(header == 2);
    TestScene scene;
    InputNode *input = placeFile(scene, fixture(file));
    if (header != 2)
        input->setHasHeader(header == 1);
    // Confirms the starting point, so that the value checked after the run is known to come from
    // the read when it differs.
    QCOMPARE(input->header(), header);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->header(), decided);
    QCOMPARE(input->dataset().hasHeader(), decided == 1);
    QCOMPARE(input->rowCount(), rows);
}

void TestInputProcessing::fixedWidth()
{
    TestScene scene;
    InputNode *input = placeFile(scene, fixture("fixed_two_lines.txt"), 3);
    input->setHasHeader(false);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->information(),
             (QStringList{encodingText("UTF-8"),
                          "Columns=Automatic guesses 2 columns. Set 'Columns' option to 'Manual' to change.\n"}));
    // The columns are cut where the padding ends on both lines: "Name" and two spaces make 6
    // characters, "Age" makes 3. The second line has only 2 characters left for the last column,
    // which is accepted.
    QCOMPARE(input->fixedWidths(), (QList<int>{6, 3}));
    QCOMPARE(rowsOf(input->dataset()), (Rows{{"Name", "Age"}, {"Bob", "42"}}));
    // The preview keeps the lines with their padding, while the cells above have lost it.
    QCOMPARE(input->fixedWidthPreviewLines(), (QStringList{"Name  Age", "Bob   42"}));
    // A file that is not delimited has no ragged rows report.
    QVERIFY(input->warnings().isEmpty());
}

void TestInputProcessing::fixedWidthManual()
{
    TestScene scene;
    InputNode *input = scene.place(new InputNode(3, QStringLiteral("abcdefgh\nabcd\n")), QPointF(0, 0));
    input->setHasHeader(false);
    // Mode 0 is the manual one: the widths below are used as given and not guessed.
    input->setFixedWidthMode(0);
    input->setFixedWidths({3, 3, 3});
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    // Neither an encoding nor a guess is reported, since the text is held by the item and the
    // widths were set.
    QVERIFY(input->information().isEmpty());
    // Widths of 3, 3 and 3 cut abcdefgh into abc, def and gh. The shorter abcd gives abc and d,
    // and its third column, which starts past the end of the line, is an empty cell.
    QCOMPARE(rowsOf(input->dataset()), (Rows{{"abc", "def", "gh"}, {"abc", "d", ""}}));
    QCOMPARE(input->fixedWidths(), (QList<int>{3, 3, 3}));
}

void TestInputProcessing::plainText()
{
    TestScene scene;
    InputNode *input = placeFile(scene, fixture("plain.log"), 10);
    input->setHasHeader(false);
    scene.run(GraphScene::Everything, true);
    // A line becomes one cell whatever it contains, so the comma in the second row does not split
    // it.
    QCOMPARE(rowsOf(input->dataset()), (Rows{{"first line"}, {"third, with comma"}, {"fourth"}}));
    QCOMPARE(input->information(), (QStringList{encodingText("UTF-8"), "1 empty row(s) ignored"}));
}

void TestInputProcessing::missingFileStopsTheBranch()
{
    TestScene scene;
    // The name is used by no other test, so the file does not exist in the shared folder.
    const QString path = m_dir.filePath(QStringLiteral("gone.csv"));
    InputNode *input = placeFile(scene, path);
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(input->warnings(), QStringList{QStringLiteral("File '%1' not found").arg(path)});
    // A missing file stops the run at the item: the output is left waiting. This differs from a
    // blocked extension or a file that is not regular, where the output ends in error itself.
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->writes, 0);
    QCOMPARE(input->resultText(), QStringLiteral("Error reading"));
}

void TestInputProcessing::blockedExtensionPropagates()
{
    const QString path = m_dir.filePath(QStringLiteral("script.bat"));
    // The content is good delimited text, so the extension alone is the reason for the refusal.
    writeFile(path, "a,b\n1,2\n");
    settings()->setBlockedInputExtensions(QStringLiteral("exe,bat"));
    TestScene scene;
    InputNode *input = placeFile(scene, path);
    TransformNode *transform = scene.placeTransform({240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, transform);
    scene.link(transform, output);
    scene.run(GraphScene::Everything, true);
    // Restored straight after the run and before the first check, because a failed QCOMPARE
    // returns at once and would leave bat and exe as the whole list for later tests.
    settings()->setBlockedInputExtensions(Settings::defaultBlockedExtensions());
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(input->warnings(),
             QStringList{QStringLiteral("The extension for this file is blocked in "
                                        "'Preferences>Input Extensions':\n%1")
                             .arg(path)});
    QVERIFY(input->dataset().hasNoColumns());
    // The error passes through the transform to the output, with nothing written on the way.
    QCOMPARE(transform->state(), int(ItemStatus::Error));
    QCOMPARE(output->state(), int(ItemStatus::Error));
    QCOMPARE(output->writes, 0);
}

void TestInputProcessing::nonRegularFilesAreRefused_data()
{
    // The file type goes with the extension, so the delimited, workbook and JSON paths all have to
    // refuse before they open anything.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileType");
    QTest::newRow("folder") << "folder.csv" << 0;
    QTest::newRow("pipe") << "pipe.csv" << 0;
    QTest::newRow("pipe named as a workbook") << "pipe.xlsx" << 1;
    QTest::newRow("link to a pipe") << "link.json" << 4;
}

void TestInputProcessing::nonRegularFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(int, fileType);
    // A pipe would block the read, a device never end it.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder.csv"))));
    // This runs again for each data row in the same folder. From the second row on, the pipes and
    // the link already exist and the calls fail, which is harmless because their results are not
    // checked and the first ones remain.
    for (const char *pipe : {"pipe.csv", "pipe.xlsx"})
        ::mkfifo(QFile::encodeName(m_dir.filePath(QLatin1String(pipe))).constData(), 0600);
    QFile::link(m_dir.filePath(QStringLiteral("pipe.csv")), m_dir.filePath(QStringLiteral("link.json")));
    const QString path = m_dir.filePath(name);
    TestScene scene;
    InputNode *input = placeFile(scene, path, fileType);
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(input->warnings(), QStringList{QStringLiteral("Unable to read '%1': it is not a regular file.").arg(path)});
    QCOMPARE(output->state(), int(ItemStatus::Error));
    QCOMPARE(output->writes, 0);
}

void TestInputProcessing::unreadableFileWhenNotRoot()
{
    const QString path = m_dir.filePath(QStringLiteral("private.csv"));
    writeFile(path, "a,b\n");
    // Sets the exact permissions, so the owner loses the right to read. The content must be
    // written before this, while the file still has its normal permissions.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    // Root can open the file in spite of its permissions. The refusal cannot be tested then, so
    // the test is skipped instead of failing.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("This user reads files whatever their permissions.");
    TestScene scene;
    InputNode *input = placeFile(scene, path);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(input->warnings(), QStringList{QStringLiteral("Unable to open '%1': Permission denied").arg(path)});
}

void TestInputProcessing::extensionOfAnotherType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("warnings");

    // The %1 is filled in by the test, which builds the path from the name.
    QTest::newRow("txt registered as fixed width")
        << "data.txt" << 0
        << QStringList{QStringLiteral("'%1' extension is 'txt' but file type is Delimited text.")};
    QTest::newRow("csv read as delimited") << "data.csv" << 0 << QStringList();
    QTest::newRow("unknown extension") << "data.dat" << 0 << QStringList();
}

void TestInputProcessing::extensionOfAnotherType()
{
    QFETCH(QString, name);
    QFETCH(int, fileType);
    QFETCH(QStringList, warnings);
    const QString path = m_dir.filePath(name);
    writeFile(path, "a,b\n1,2\n");
    TestScene scene;
    InputNode *input = placeFile(scene, path, fileType);
    scene.run(GraphScene::Everything, true);
    // The mismatch is a warning and no more: the file is still read with the type set on the item.
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    for (QString &warning : warnings)
        warning = warning.arg(path);
    QCOMPARE(input->warnings(), warnings);
    QCOMPARE(input->rowCount(), 1);
    // Guards the last data row: it tests an unknown extension only as long as dat is not
    // registered.
    QVERIFY(!settings()->inputFileExtensions().contains(QStringLiteral("dat")));
}

void TestInputProcessing::tooBigToRead_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<int>("fileType");
    // The position, counted from 0, of the memory reading that comes out too high. With 2, the
    // first two readings are normal and the third is over the limit.
    QTest::addColumn<int>("highAtCall");
    QTest::addColumn<bool>("raised");

    QTest::newRow("quoted") << 1 << 0 << 0 << false;
    QTest::newRow("quoted, found by the progress report") << 1 << 0 << 2 << false;
    QTest::newRow("unquoted") << 2 << 0 << 0 << false;
    QTest::newRow("fixed width") << 0 << 3 << 0 << false;
    QTest::newRow("plain text") << 0 << 10 << 0 << false;
    QTest::newRow("ceiling raised: the read goes on") << 1 << 0 << 0 << true;
}

void TestInputProcessing::tooBigToRead()
{
    QFETCH(int, quoting);
    QFETCH(int, fileType);
    QFETCH(int, highAtCall);
    QFETCH(bool, raised);
    // Big enough for every reader to report progress more than once.
    QByteArray bytes;
    // The 4000 lines come to about 107 kB: 22 characters of names, one to four digits and a line
    // break apiece.
    for (int i = 0; i < 4000; ++i)
        bytes += "alpha,beta,gamma,delta" + QByteArray::number(i) + "\n";
    const QString path = m_dir.filePath(QStringLiteral("big.csv"));
    writeFile(path, bytes);
    const QString small = m_dir.filePath(QStringLiteral("small.csv"));
    writeFile(small, "a,b\n1,2\n");

    TestScene scene;
    InputNode *input = placeFile(scene, path, fileType, {0, 0});
    input->setQuoting(quoting);
    input->setHasHeader(false);
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    InputNode *other = placeFile(scene, small, 0, {0, 200});
    // The limit is in GB, as the expected message shows, and so the readings of 1.0 and 100.0
    // below fall on either side of it.
    settings()->setMaxMemoryUsage(4.0);
    // The process holds too much once, while the first item reads.
    int calls = 0;
    // The counter goes up at each reading and one single reading gives 100. Later ones give 1
    // again, so the second item can be read in the same run.
    MemoryCeiling::setReader([&calls, highAtCall] { return calls++ == highAtCall ? 100.0 : 1.0; });
    // The answer carries 200, above the reading of 100, so the read may go on.
    if (raised)
        MemoryCeiling::setDialog([](double, double, double) { return MemoryCeiling::Answer{false, 200.0}; });

    scene.run(GraphScene::Everything, true);
    // The dialog and the limit are put back before any check, since a failed one leaves the
    // function at once.
    MemoryCeiling::setDialog(nullptr);
    settings()->setMaxMemoryUsage(4.0);

    // Proves that the high reading was really given. Without this, a reader that asked too seldom
    // could not be told from one that ignored the answer.
    QVERIFY(calls > highAtCall);
    // Once the run is over the ceiling is no longer marked as exceeded and no stop is pending: one
    // item that is too big must not end the run for the others.
    QVERIFY(!MemoryCeiling::exceeded());
    QVERIFY(!Node::stopRequest());
    QCOMPARE(other->state(), int(ItemStatus::UpToDate));
    QCOMPARE(other->rowCount(), 1);
    if (raised) {
        QCOMPARE(input->state(), int(ItemStatus::UpToDate));
        QCOMPARE(input->rowCount(), 4000);
        QCOMPARE(output->writes, 1);
        return;
    }
    QCOMPARE(input->state(), int(ItemStatus::Error));
    // The extension check that follows the read may add its own warning.
    // The ceiling's message, not one that blames the file.
    QCOMPARE(input->warnings().first(),
             QStringLiteral("Maximum memory exceeded: the item needed more than the 4 GB allowed in 'Preferences'."));
    // The rows read before the ceiling was met are thrown away, not passed on as a short result.
    QVERIFY(input->dataset().hasNoColumns());
    QCOMPARE(output->state(), int(ItemStatus::Error));
    QCOMPARE(output->writes, 0);
}

void TestInputProcessing::schemaFailureLeavesError()
{
    TestScene scene;
    InputNode *input = placeFile(scene, fixture("comma.csv"));
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    // The file has name, age, city and the schema wants name, city, zip. So city is out of place,
    // zip is missing and age is extra. The two options set to 1 make the first two errors, while
    // the extra column, whose option is left at its default, is reported as a change.
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{"name", "city", "zip"};
    schema.missingCols = 1;
    schema.reorderCols = 1;
    input->setSchema(schema);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(input->warnings(),
             (QStringList{"Schema error: Column 'city' at position 3 when 2 expected.",
                          "Schema error: Missing column 'zip'.",
                          "Schema change: Added extra column 'age' from position 2 to position 2.",
                          "Schema validation failed."}));
    // Skips the first three texts, which come from the read, and compares those added by the
    // schema step.
    QCOMPARE(input->information().mid(3),
             (QStringList{"Input does not match schema.", "", "Before schema:",
                          "Column position=1 name='name' [No change]",
                          "Column position=2 name='age' [Extra, added to position 2]",
                          "Column position=3 name='city' [Out of order]"}));
    // The dataset stays as read.
    QCOMPARE(input->dataset().header(), (QStringList{"name", "age", "city"}));
    QCOMPARE(input->rowCount(), 2);
    QCOMPARE(input->inputColumnNames(), (QStringList{"name", "age", "city"}));
    // As with a missing file, the output is left waiting, although the dataset still has its
    // columns.
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->writes, 0);
}

void TestInputProcessing::schemaRebuildsColumns()
{
    TestScene scene;
    InputNode *input = placeFile(scene, fixture("comma.csv"));
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{"city", "name", "zip"};
    // Matches the column names by position, so zip, which the file lacks, is filled with 00000 on
    // both rows.
    schema.missingValues = QStringList{"", "", "00000"};
    schema.extraCols = 1;
    input->setSchema(schema);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->dataset().header(), (QStringList{"city", "name", "zip"}));
    // The cells move with their names: Ann, 31, "Paris, FR" becomes "Paris, FR", Ann, 00000, and
    // 31 goes with the ignored age column.
    QCOMPARE(rowsOf(input->dataset()), (Rows{{"Paris, FR", "Ann", "00000"}, {"Rome", "Bob", "00000"}}));
    QCOMPARE(input->warnings().size(), 4);
    QCOMPARE(input->warnings().last(), QStringLiteral("Schema change: Ignored extra column 'age' at position 2."));
    // The names as read stay available next to the rebuilt dataset, in the order of the file.
    QCOMPARE(input->inputColumnNames(), (QStringList{"name", "age", "city"}));
    // Identities are given after the schema: one per column of the result.
    const int id = input->id();
    QCOMPARE(input->dataset().columnIds(), (QList<ColumnId>{ColumnId(id, 1), ColumnId(id, 2), ColumnId(id, 3)}));
}

void TestInputProcessing::metaInformation_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("headerNames");
    QTest::addColumn<Rows>("rows");

    // The number is the count of data rows with the header split off. The added row does not count
    // itself: the dataset has three rows in the next two cases, yet the text says 2.
    const QString meta = QStringLiteral("comma.csv 2");
    // An added row holds the text in its first cell and is filled with empty cells to the width of
    // the dataset.
    QTest::newRow("at start") << 1 << true << QStringList{"name", "age", "city"}
                              << Rows{{meta, "", ""}, {"Ann", "31", "Paris, FR"}, {"Bob", "42", "Rome"}};
    QTest::newRow("at end") << 2 << true << QStringList{"name", "age", "city"}
                            << Rows{{"Ann", "31", "Paris, FR"}, {"Bob", "42", "Rome"}, {meta, "", ""}};
    QTest::newRow("every row") << 3 << true << QStringList{"name", "age", "city", "Source"}
                               << Rows{{"Ann", "31", "Paris, FR", meta}, {"Bob", "42", "Rome", meta}};
    // Without a header the line of names is data, so the count is 3, and the column title Source
    // has no place to go.
    QTest::newRow("every row without header")
        << 3 << false << QStringList()
        << Rows{{"name", "age", "city", "comma.csv 3"}, {"Ann", "31", "Paris, FR", "comma.csv 3"},
                {"Bob", "42", "Rome", "comma.csv 3"}};
    QTest::newRow("not added") << 0 << true << QStringList{"name", "age", "city"}
                               << Rows{{"Ann", "31", "Paris, FR"}, {"Bob", "42", "Rome"}};
}

void TestInputProcessing::metaInformation()
{
    QFETCH(int, position);
    QFETCH(bool, header);
    QFETCH(QStringList, headerNames);
    QFETCH(Rows, rows);
    TestScene scene;
    InputNode *input = placeFile(scene, fixture("comma.csv"));
    input->setHasHeader(header);
    // The placeholders are replaced when the item is read. The last argument is the column title,
    // which shows up only at position 3 with a header.
    input->setMetaInfo(position, QStringLiteral("$(FileName) $(DataRows)"), QStringLiteral("Source"));
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->dataset().hasHeader(), header);
    QCOMPARE(input->dataset().header(), headerNames);
    QCOMPARE(rowsOf(input->dataset()), rows);
}

void TestInputProcessing::emptyColumnsIgnoredAfterIdentities()
{
    TestScene scene;
    // Four columns, of which the second and fourth are empty in both the header and the data.
    InputNode *input = scene.place(new InputNode(0, QStringLiteral("a,,c,\n1,,3,\n")), QPointF(0, 0));
    input->setIgnoreEmptyColumns(true);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->information().last(), QStringLiteral("2 empty column(s) ignored"));
    QCOMPARE(input->dataset().header(), (QStringList{"a", "c"}));
    const int id = input->id();
    // Identities are numbered before the empty columns go, so c keeps number 3 and does not become
    // 2. Numbering afterwards would change the identity of a column whenever an empty one before
    // it came or went.
    QCOMPARE(input->dataset().columnIds(), (QList<ColumnId>{ColumnId(id, 1), ColumnId(id, 3)}));
}

void TestInputProcessing::duplicateHeaders()
{
    TestScene scene;
    // The names come back sorted, a before b, although b is first in the file.
    InputNode *input = scene.place(new InputNode(0, QStringLiteral("b,a,b,a,b\n1,2,3,4,5\n")), QPointF(0, 0));
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->warnings(),
             QStringList{QStringLiteral("Duplicate column header names:\n'a' occurs 2 times\n'b' occurs 3 times\n")});
    input->setHasHeader(false);
    // The item is up to date after the first run, and a run of changes would pass over it without
    // this.
    input->setState(int(ItemStatus::NeedsUpdating), false);
    scene.run(GraphScene::Changes, true);
    // The warning of the first read must be gone, not carried over.
    QVERIFY(input->warnings().isEmpty());
}

void TestInputProcessing::clipboardInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("information");

    // Empty text is not an error: the item ends up to date with no rows, and the output is still
    // written once.
    QTest::newRow("empty text") << "" << Rows() << 0;
    QTest::newRow("semicolons") << "x;y\n1;2\n" << Rows{{"1", "2"}} << 2;
}

void TestInputProcessing::clipboardInput()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(int, information);
    TestScene scene;
    // The type is detected from the text, as there is no extension to go by.
    InputNode *input = scene.place(new InputNode(int(detectTextFormat(text)), text), QPointF(0, 0));
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(rowsOf(input->dataset()), rows);
    // Text held by the item names no encoding.
    QCOMPARE(input->information().size(), information);
    QCOMPARE(output->writes, 1);
    QCOMPARE(input->logName(), QStringLiteral("Clipboard"));
}

void TestInputProcessing::spreadsheetsThroughTheItem_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("ignoreHidden");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("warning"); // <path> stands for the workbook

    // The cells as text: the number 1.0 reads as 1, a linked cell has its address added after a
    // bar, and the date comes out in year, month, day order. The header row is left out.
    const Rows all{{"1", "true"}, {"hidden", ""}, {"Site|https://example.com/", "2024-03-05"}};
    QTest::newRow("xlsx") << 1 << "" << false << QStringList() << all << "";
    // The sheet is called Data, so this row also shows that its name is found whatever the case.
    QTest::newRow("xls") << 2 << "data" << false << QStringList() << all << "";
    QTest::newRow("hidden row ignored") << 1 << "Data" << true << QStringList{"1 hidden row(s) ignored"}
                                        << Rows{all.at(0), all.at(2)} << "";
    QTest::newRow("hidden .xls row ignored") << 2 << "Data" << true << QStringList{"1 hidden row(s) ignored"}
                                             << Rows{all.at(0), all.at(2)} << "";
    QTest::newRow("missing sheet") << 1 << "Other" << false << QStringList() << Rows()
                                   << "Sheet 'Other' not found.";
    QTest::newRow("no workbook") << 1 << "broken" << false << QStringList() << Rows()
                                 << "Unable to load Excel workbook '<path>' information: not a zip container.";
}

void TestInputProcessing::spreadsheetsThroughTheItem()
{
    QFETCH(int, fileType);
    QFETCH(QString, sheet);
    QFETCH(bool, ignoreHidden);
    QFETCH(QStringList, information);
    QFETCH(Rows, rows);
    QFETCH(QString, warning);

    const QString path = m_dir.filePath(fileType == 2 ? QStringLiteral("book.xls") : QStringLiteral("book.xlsx"));
    // Not a sheet name here but a switch: the file gets bytes that are no workbook, and the sheet
    // name is cleared so that loading is what fails. This replaces the book.xlsx of earlier rows.
    if (sheet == QLatin1String("broken")) {
        writeFile(path, "content");
        sheet.clear();
    } else {
        SpreadsheetBook book(fileType == 2 ? SpreadsheetBook::Kind::Binary : SpreadsheetBook::Kind::Xml);
        SpreadsheetSheet *data = book.addSheet(QStringLiteral("Data"));
        SpreadsheetFormat *date = book.addFormat();
        date->setNumberFormat(14);
        data->writeText(0, 0, QStringLiteral("Name"));
        data->writeText(0, 1, QStringLiteral("Value"));
        data->writeNumber(1, 0, 1.0);
        data->writeBoolean(1, 1, true);
        data->writeText(2, 0, QStringLiteral("hidden"));
        // The last argument hides the row. It counts from 0, so this is the second data row, the
        // one missing from the results when hidden rows are ignored.
        data->setRow(2, -1.0, nullptr, true);
        data->writeText(3, 0, QStringLiteral("Site"));
        data->addHyperlink(QStringLiteral("https://example.com/"), {3, 3, 0, 0});
        // A workbook stores a date as a number, so the format has to go with it for the reader to
        // give a date.
        data->writeNumber(3, 1, book.packDate(2024, 3, 5, 0, 0, 0, 0), date);
        // The workbook must be on disk before the item reads it, and a failed save ends the test
        // here.
        QVERIFY(book.save(path));
    }
    TestScene scene;
    InputNode *input = scene.place(new InputNode(fileType, path, sheet, QString()), QPointF(0, 0));
    input->setIgnoreHiddenExcelRows(ignoreHidden);
    scene.run(GraphScene::Everything, true);
    if (!warning.isEmpty()) {
        QCOMPARE(input->state(), int(ItemStatus::Error));
        QCOMPARE(input->warnings(), QStringList{QString(warning).replace(QLatin1String("<path>"), path)});
        QVERIFY(input->dataset().hasNoColumns());
        return;
    }
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(input->warnings(), QStringList());
    QCOMPARE(input->information(), information);
    QVERIFY(input->dataset().hasHeader());
    QCOMPARE(input->dataset().header(), (QStringList{"Name", "Value"}));
    QCOMPARE(rowsOf(input->dataset()), rows);
}

void TestInputProcessing::structuredFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("decided");
    QTest::addColumn<QStringList>("headerNames");
    QTest::addColumn<Rows>("rows");

    const QByteArray json = R"([{"name": "Ann", "age": 31}, {"name": "Bob", "age": 42}])";
    // The columns come in alphabetical order, although the objects have name before age.
    const QStringList names{"age", "name"};
    const Rows rows{{"31", "Ann"}, {"42", "Bob"}};
    // The reader names the columns; the header decision keeps or returns them.
    QTest::newRow("json, header decided") << "people.json" << 4 << json << false << 2 << 1 << names << rows;
    // With no header the names are not lost: they return as the first row, so the two people give
    // three rows.
    QTest::newRow("json, no header: names back as a row")
        << "people.json" << 4 << json << false << 0 << 0 << QStringList() << (Rows{names} + rows);
    QTest::newRow("json text") << "" << 4 << json << true << 1 << 1 << names << rows;
    QTest::newRow("xml") << "people.xml" << 5
                         << QByteArray("<people><person><name>Ann</name></person>"
                                       "<person><name>Bob</name></person></people>")
                         << false << 1 << 1 << QStringList{"name"} << Rows{{"Ann"}, {"Bob"}};
    // The lines that begin and end a card and give its version make no columns, which leaves FN
    // alone.
    QTest::newRow("vcard") << "people.vcf" << 6
                           << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEND:VCARD\r\n")
                           << false << 1 << 1 << QStringList{"FN"} << Rows{{"Ann"}, {"Bob"}};
}

void TestInputProcessing::structuredFormats()
{
    QFETCH(QString, name);
    QFETCH(int, fileType);
    QFETCH(QByteArray, content);
    QFETCH(bool, clipboard);
    QFETCH(int, header);
    QFETCH(int, decided);
    QFETCH(QStringList, headerNames);
    QFETCH(Rows, rows);
    AutoRunWindow window(header == 2);
    TestScene scene;
    InputNode *input = nullptr;
    // Text goes in through the two-argument constructor, and the name of the data row is not used.
    if (clipboard) {
        input = scene.place(new InputNode(fileType, QString::fromUtf8(content)), QPointF(0, 0));
    } else {
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        input = placeFile(scene, path, fileType);
    }
    if (header != 2)
        input->setHasHeader(header == 1);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    // The texts are joined into the failure message, so a failed row shows which warnings came up.
    QVERIFY2(input->warnings().isEmpty(), qPrintable(input->warnings().join('\n')));
    QCOMPARE(input->header(), decided);
    QCOMPARE(input->dataset().header(), headerNames);
    QCOMPARE(rowsOf(input->dataset()), rows);
}

void TestInputProcessing::upToDateItemIsNotReadAgain()
{
    const QString path = m_dir.filePath(QStringLiteral("changing.csv"));
    writeFile(path, "a,b\n1,2\n");
    TestScene scene;
    InputNode *input = placeFile(scene, path);
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    scene.run(GraphScene::Everything, true);
    const QDateTime first = input->lastProcessed();
    // The file now has a second data row, but the item is still marked up to date.
    writeFile(path, "a,b\n1,2\n3,4\n");
    scene.run(GraphScene::Changes, true);
    // A run of changes goes by the state of the item and not by the file on disk: the old row
    // count and time stay, and the output is not written again.
    QCOMPARE(input->rowCount(), 1);
    QCOMPARE(input->lastProcessed(), first);
    QCOMPARE(output->writes, 1);
    // Marking the item by hand is what brings in the new content: the next run reads 2 rows and
    // the output is written a second time.
    input->setState(int(ItemStatus::NeedsUpdating), true);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(input->rowCount(), 2);
    QCOMPARE(output->writes, 2);
}

DARTFOLD_TEST_APPLESS_MAIN(TestInputProcessing)
#include "tst_inputprocessing.moc"
