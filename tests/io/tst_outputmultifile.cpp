// One file per value, with real files: grouping rows by the file their value
// names, the checks on every value, the confirmation, the message cap, and
// the state of an item that could not write everything.
#include "core/appaccess.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/multifileconfirmation.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"
#include "pythonscripts.h"

#include "../core/testapplication.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace {

const QByteArray utf8Bom("\xef\xbb\xbf");

// What one call of the confirmation asked, kept so that a test can check both the wording and
// whether there was a question at all.
struct Question
{
    QString title;
    QString message;
};

} // namespace

// Each test fills a small table through makeFlow(), runs it, and compares the bytes on disk with
// the messages and state of the output item. Tests that need another base folder or none replace
// m_window before they build the flow.
class TestOutputMultiFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsGoToTheFileTheirValueNames();
    void blockedValueIsRefused();
    void blockedAfterMacrosInValues();
    void rowProblems_data();
    void rowProblems();
    void unsavedDocumentWritesNothing();
    void valuesAreTrimmed();
    void confirmationLists_data();
    void confirmationLists();
    void declinedConfirmationWritesNothing();
    void newWithEveryTargetExistingAsksNothing();
    void newLeavesExistingFilesAndFails();
    void messagesAreCapped();
    void groupsAimedAtOneFileAllSurvive();
    void namesOfOneFileWriteItTogether_data();
    void namesOfOneFileWriteItTogether();
    void namesOfOneSheetWriteItTogether();
    void valuesThatMeetAreNamed();
    void noFilesColumn();
    void onlyTheFilesColumn();

private:
    // The write mode is 1 to overwrite, 2 to append and 3 to write new files only. File type 0
    // goes with .csv names here and 1 with .xlsx names.
    OutputFlow *makeFlow(const Rows &rows, int writeMode = 1, bool confirm = false, int fileType = 0);
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Declared first, so it is built before the other members and destroyed after them.
    TestApplication m_application;
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentWindow> m_window;
    std::unique_ptr<OutputFlow> m_flow;
    QList<Question> m_questions;
    // The reply the confirmation callback gives; init() sets it back to true before each test.
    bool m_answer = true;
};

void TestOutputMultiFile::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    // Set once for all tests. The callback reads m_answer at the time of the call, so a test can
    // decline one run and accept the next without setting it again.
    setMultiFileConfirmation([this](const QString &title, const QString &message) {
        m_questions.append({title, message});
        return m_answer;
    });
}

void TestOutputMultiFile::init()
{
    QVERIFY(m_dir.isValid());
    // Whatever an earlier test left would change the result of the next, above all for the modes
    // that look at existing files. The removal takes the folder itself too, so it has to be made
    // again.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    // Relative names in the "file" column are resolved against the folder of this document, so
    // "a.csv" means the file of that name in m_dir.
    m_window = std::make_unique<DocumentWindow>(filePath(QStringLiteral("flow.transform")));
    m_questions.clear();
    m_answer = true;
}

void TestOutputMultiFile::cleanup()
{
    // The flow goes first, while the window it ran under still exists.
    m_flow.reset();
    m_window.reset();
}

// Columns "name", "file" and "value"; the item writes one file per "file".
OutputFlow *TestOutputMultiFile::makeFlow(const Rows &rows, int writeMode, bool confirm, int fileType)
{
    auto *output = new OutputNode(fileType, QStringLiteral("files"), QString(), QString());
    output->setSingleOrMulti(1);
    output->setWriteMode(writeMode);
    output->setMultiFileConfirm(confirm);
    // The tests compare whole files byte for byte. These two settings give plain "\n" line ends
    // and a file that starts with the header itself.
    output->setLineEndings(2);
    output->setBom(false);
    m_flow = std::make_unique<OutputFlow>(output, makeDataset({"name", "file", "value"}, rows));
    // The reference needs the id of the input, which exists only once the flow is built. Columns
    // count from 1, so 2 is "file".
    output->setMultiFileColumnRef(ColumnId(m_flow->input->id(), 2));
    return m_flow.get();
}

void TestOutputMultiFile::rowsGoToTheFileTheirValueNames()
{
    // The rows for a.csv are not adjacent, so they have to be collected over the whole table, in
    // table order. The "file" column only steers the rows and is absent from the files.
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}, {"r2", "b.csv", "2"}, {"r3", "a.csv", "3"}});
    flow->run();
    const QString a = filePath(QStringLiteral("a.csv"));
    const QString b = filePath(QStringLiteral("b.csv"));
    QCOMPARE(flow->state(), int(ItemStatus::UpToDate));
    QCOMPARE(fileBytes(a), QByteArray("name,value\nr1,1\nr3,3\n"));
    QCOMPARE(fileBytes(b), QByteArray("name,value\nr2,2\n"));
    // Files are reported in the order in which their values first appear, a before b, which also
    // makes b the last written path.
    QCOMPARE(flow->output->information(),
             (QStringList{QStringLiteral("Written to '%1'").arg(a), QStringLiteral("Written to '%1'").arg(b),
                          QStringLiteral("2 file(s) written")}));
    QCOMPARE(flow->output->warnings(), QStringList());
    QCOMPARE(flow->output->lastWrittenPath(), b);
    QCOMPARE(flow->output->displayName(), QStringLiteral("Multiple files"));
    QCOMPARE(flow->output->rowCount(), 3);
    // A second opinion from another CSV reader, taken only where Python is found; the byte
    // comparisons above do not need it.
    if (hasPython()) {
        QCOMPARE(readByPythonCsv(a, QLatin1Char(','), QStringLiteral("utf-8")),
                 (Rows{{"name", "value"}, {"r1", "1"}, {"r3", "3"}}));
        QCOMPARE(readByPythonCsv(b, QLatin1Char(','), QStringLiteral("utf-8")),
                 (Rows{{"name", "value"}, {"r2", "2"}}));
    }
}

void TestOutputMultiFile::blockedValueIsRefused()
{
    QDir().mkpath(filePath(QStringLiteral("sub")));
    m_window = std::make_unique<DocumentWindow>(filePath(QStringLiteral("sub/flow.transform")));
    // From the folder "sub" the value "../x.sh" leads to x.sh in m_dir, and the warning names that
    // resolved path. Two rows carry the value but only one warning is expected, as the extension
    // is judged once per file and not per row.
    OutputFlow *flow = makeFlow({{"r1", "../x.sh", "1"}, {"r2", "ok.csv", "2"}, {"r3", "../x.sh", "3"}});
    flow->run();
    const QString blocked = filePath(QStringLiteral("x.sh"));
    QVERIFY(!QFile::exists(blocked));
    QCOMPARE(fileBytes(filePath(QStringLiteral("sub/ok.csv"))), QByteArray("name,value\nr2,2\n"));
    QCOMPARE(flow->output->warnings(),
             QStringList{QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.")
                             .arg(blocked)});
    // Rows were left out: the item did not do all it should.
    QCOMPARE(flow->state(), int(ItemStatus::Error));
}

void TestOutputMultiFile::blockedAfterMacrosInValues()
{
    // With the alias and path set below, {in.ext} becomes "sh" and the value turns into x.sh. The
    // raw value does not show the blocked extension, so the check has to come after the expansion.
    // The script path only supplies an extension; the test does not create that file.
    OutputFlow *flow = makeFlow({{"r1", "x.{in.ext}", "1"}, {"r2", "y.csv", "2"}});
    flow->input->setAlias(QStringLiteral("in"));
    flow->input->setPathAndSheet(QStringLiteral("/data/script.sh"), QString());
    flow->run();
    const QString blocked = filePath(QStringLiteral("x.sh"));
    QVERIFY(!QFile::exists(blocked));
    QVERIFY(QFile::exists(filePath(QStringLiteral("y.csv"))));
    QCOMPARE(flow->output->warnings(),
             QStringList{QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.")
                             .arg(blocked)});
    QCOMPARE(flow->output->information().last(), QStringLiteral("1 file(s) written"));
    QCOMPARE(flow->state(), int(ItemStatus::Error));
}

void TestOutputMultiFile::rowProblems_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");

    // Two blanks count as empty because values are trimmed first. Rows in the messages count from
    // 1.
    QTest::newRow("empty") << "  " << "Empty value for row 1";
    QTest::newRow("ends with a slash") << "sub/" << "no file name for row 1";
    QTest::newRow("ends with a backslash") << "sub\\" << "no file name for row 1";
    // rowProblems() creates "sub" but not "nowhere". That is why this value fails on its folder,
    // while "sub" and "sub/[Sales]" below fail for naming a folder where a file is needed.
    QTest::newRow("folder missing") << "nowhere/a.csv" << "Folder does not exist for 'nowhere/a.csv' at row 1";
    QTest::newRow("a folder with a sheet") << "sub/[Sales]" << "No file name for 'sub/[Sales]' at row 1";
    QTest::newRow("a folder") << "sub" << "No file name for 'sub' at row 1";
    // The system would cut the name at the NUL, or write "?" for the surrogate.
    QTest::newRow("a NUL") << QStringLiteral("a%1b.csv").arg(QChar(0))
                           << QStringLiteral("File path not valid for 'a\\0b.csv' at row 1");
    QTest::newRow("a lone surrogate") << QStringLiteral("a%1b.csv").arg(QChar(0xD800))
                                      << QStringLiteral("File path not valid for 'a%1b.csv' at row 1").arg(QChar(0xD800));
}

void TestOutputMultiFile::rowProblems()
{
    QFETCH(QString, value);
    QFETCH(QString, warning);

    QDir().mkpath(filePath(QStringLiteral("sub")));
    OutputFlow *flow = makeFlow({{"r1", value, "1"}});
    flow->run();
    // The list is compared as a whole: one warning for the row, then the summary, and nothing
    // else. The last check makes sure that no stray file was created beside the document.
    QCOMPARE(flow->output->warnings(), (QStringList{warning, QStringLiteral("0 files written")}));
    QCOMPARE(flow->state(), int(ItemStatus::Error));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

void TestOutputMultiFile::unsavedDocumentWritesNothing()
{
    // A document without a path gives relative values no folder to start from. Each row is then
    // reported by itself, and the run writes nothing.
    m_window = std::make_unique<DocumentWindow>(QString());
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}, {"r2", "b.csv", "2"}});
    flow->run();
    const QString relative = QStringLiteral(
        "Relative file path for '%1' at row %2, but .transform not saved for it to be relative to.");
    QCOMPARE(flow->output->warnings(),
             (QStringList{relative.arg(QStringLiteral("a.csv"), QStringLiteral("1")),
                          relative.arg(QStringLiteral("b.csv"), QStringLiteral("2")),
                          QStringLiteral("0 files written")}));
    QCOMPARE(flow->state(), int(ItemStatus::Error));
}

void TestOutputMultiFile::valuesAreTrimmed()
{
    const QString absolute = filePath(QStringLiteral("abs.csv"));
    // Trimming comes before grouping, so " a.csv " and "a.csv" fall into one file with both rows.
    // The absolute path is taken as it is, and does not depend on the document's folder.
    OutputFlow *flow = makeFlow({{"r1", " a.csv ", "1"}, {"r2", "a.csv", "2"}, {"r3", absolute, "3"}});
    flow->run();
    QCOMPARE(fileBytes(filePath(QStringLiteral("a.csv"))), QByteArray("name,value\nr1,1\nr2,2\n"));
    QCOMPARE(fileBytes(absolute), QByteArray("name,value\nr3,3\n"));
    QCOMPARE(flow->output->information().last(), QStringLiteral("2 file(s) written"));
    QCOMPARE(flow->state(), int(ItemStatus::UpToDate));
}

void TestOutputMultiFile::confirmationLists_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("expected");

    // %1 is the existing file, %2 and %3 are the new ones. The new files are listed by name and
    // not in row order: the table has z before m, but m must come first.
    QTest::newRow("overwrite") << 1 << 0
                               << "1 existing file(s) to be overwritten:\n%1\n\n"
                                  "2 new file(s) to be created:\n%2\n%3\n\n3 file(s) will be written";
    QTest::newRow("append") << 2 << 0
                            << "1 existing file(s) to be appended to:\n%1\n\n"
                               "2 new file(s) to be created:\n%2\n%3\n\n3 file(s) will be written";
    // The existing file is listed but not counted in the total, so three targets give "2 file(s)
    // will be written".
    QTest::newRow("new") << 3 << 0
                         << "1 existing file(s) will not be overwritten:\n%1\n\n"
                            "2 new file(s) to be created:\n%2\n%3\n\n2 file(s) will be written";
    QTest::newRow("workbooks") << 1 << 1
                               << "1 existing file(s)/sheets(s) to be overwritten:\n%1\n\n2 new "
                                  "file(s)/sheets(s) to be created:\n%2\n%3\n\n3 file(s)/sheets(s) "
                                  "will be written";
}

void TestOutputMultiFile::confirmationLists()
{
    QFETCH(int, writeMode);
    QFETCH(int, fileType);
    QFETCH(QString, expected);

    const QString suffix = fileType == 0 ? QStringLiteral("csv") : QStringLiteral("xlsx");
    const QString existing = filePath(QStringLiteral("old.") + suffix);
    QVERIFY(writeBytes(existing, "old"));
    // Only the question matters here, so it is declined and the run goes no further.
    m_answer = false;
    OutputFlow *flow = makeFlow({{"r1", "z." + suffix, "1"}, {"r2", "old." + suffix, "2"},
                                 {"r3", "m." + suffix, "3"}},
                                writeMode, true, fileType);
    flow->run();
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.first().title, QStringLiteral("Multi file output"));
    // All three paths are filled in by one arg() call, so a "%" within a path could not be taken
    // for a marker.
    QCOMPARE(m_questions.first().message,
             expected.arg(existing, filePath(QStringLiteral("m.") + suffix),
                          filePath(QStringLiteral("z.") + suffix)));
}

void TestOutputMultiFile::declinedConfirmationWritesNothing()
{
    QVERIFY(writeBytes(filePath(QStringLiteral("a.csv")), "old"));
    m_answer = false;
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}, {"r2", "b.csv", "2"}}, 1, true);
    flow->run();
    QCOMPARE(flow->output->warnings(),
             (QStringList{QStringLiteral("Output cancelled by user"), QStringLiteral("0 files written")}));
    QCOMPARE(flow->state(), int(ItemStatus::Error));
    QCOMPARE(fileBytes(filePath(QStringLiteral("a.csv"))), QByteArray("old"));
    QVERIFY(!QFile::exists(filePath(QStringLiteral("b.csv"))));

    // The same flow is run again. A refusal must hold for one run only: the error state is cleared
    // and the old content replaced.
    m_answer = true;
    flow->run();
    QCOMPARE(flow->state(), int(ItemStatus::UpToDate));
    QCOMPARE(fileBytes(filePath(QStringLiteral("a.csv"))), QByteArray("name,value\nr1,1\n"));
}

void TestOutputMultiFile::newWithEveryTargetExistingAsksNothing()
{
    QVERIFY(writeBytes(filePath(QStringLiteral("a.csv")), "old"));
    // Confirmation is on, but in mode 3 the only target already exists, so nothing is left to
    // write and no question may appear. The summary is the sole warning.
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}}, 3, true);
    flow->run();
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(flow->output->warnings(), QStringList{QStringLiteral("0 files written")});
    QCOMPARE(flow->state(), int(ItemStatus::Error));
    QCOMPARE(fileBytes(filePath(QStringLiteral("a.csv"))), QByteArray("old"));
}

void TestOutputMultiFile::newLeavesExistingFilesAndFails()
{
    const QString a = filePath(QStringLiteral("a.csv"));
    QVERIFY(writeBytes(a, "old"));
    // Confirmation is off here, so the existing file is found during the run. It gets its own
    // warning and keeps its content, b.csv is still written, and the row left out makes the state
    // an error.
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}, {"r2", "b.csv", "2"}}, 3);
    flow->run();
    QCOMPARE(fileBytes(a), QByteArray("old"));
    QCOMPARE(fileBytes(filePath(QStringLiteral("b.csv"))), QByteArray("name,value\nr2,2\n"));
    QCOMPARE(flow->output->warnings(),
             QStringList{QStringLiteral("Write mode='New' and '%1' already exists").arg(a)});
    QCOMPARE(flow->output->information().last(), QStringLiteral("1 file(s) written"));
    QCOMPARE(flow->state(), int(ItemStatus::Error));
}

void TestOutputMultiFile::messagesAreCapped()
{
    Rows rows;
    // An empty file name in each row yields one warning per row, 1200 in all, which is more than
    // the list may hold.
    for (int r = 0; r < 1200; ++r)
        rows.append({QStringLiteral("r"), QString(), QStringLiteral("v")});
    OutputFlow *flow = makeFlow(rows);
    flow->run();
    const QStringList warnings = flow->output->warnings();
    // 1000 row warnings, one line that stands for the other 200, and the summary make 1002. The
    // summary comes after the cap is applied, so it is not lost. Index 999 is row 1000, the last
    // one shown.
    QCOMPARE(warnings.size(), 1002);
    QCOMPARE(warnings.at(999), QStringLiteral("Empty value for row 1000"));
    QCOMPARE(warnings.at(1000), QStringLiteral("\n...etc"));
    QCOMPARE(warnings.at(1001), QStringLiteral("0 files written"));
}

void TestOutputMultiFile::groupsAimedAtOneFileAllSurvive()
{
    OutputFlow *flow = makeFlow({{"r1", "a.csv[S1]", "1"}, {"r2", "a.csv[S2]", "2"}});
    flow->run();
    const QString a = filePath(QStringLiteral("a.csv"));
    // A text file has no sheets: both values name it, and it is written once
    // with the rows of both, which is told.
    QCOMPARE(fileBytes(a), QByteArray("name,value\nr1,1\nr2,2\n"));
    // The message uses the first value as it was spelled, with its sheet. Since no row is lost,
    // the warning about the second value leaves the state up to date.
    QCOMPARE(flow->output->information(),
             (QStringList{QStringLiteral("Written to '%1[S1]'").arg(a), QStringLiteral("1 file(s) written")}));
    QCOMPARE(flow->output->warnings(),
             QStringList{QStringLiteral("'%1[S2]' at row 2 is the same file as '%1[S1]': their rows are written to it "
                                        "together.")
                             .arg(a)});
    QCOMPARE(flow->state(), int(ItemStatus::UpToDate));

    // A later run replaces the file once again, with both.
    flow->run();
    QCOMPARE(fileBytes(a), QByteArray("name,value\nr1,1\nr2,2\n"));
}

void TestOutputMultiFile::namesOfOneFileWriteItTogether_data()
{
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("a link to it") << true;
    QTest::newRow("a question mark for a surrogate") << false;
}

// Two values never write one file one over the other: names of one file
// write it once, with the rows of both; a name no file can have is refused.
void TestOutputMultiFile::namesOfOneFileWriteItTogether()
{
    QFETCH(bool, throughLink);

    // In the second case a lone surrogate written as "?" would turn the second name into the
    // first, "a?b.csv". The value must be refused instead of adding its row to that file.
    const QString first = throughLink ? QStringLiteral("real.csv") : QStringLiteral("a?b.csv");
    const QString second = throughLink ? QStringLiteral("link.csv") : QStringLiteral("a%1b.csv").arg(QChar(0xD800));
    // real.csv does not exist yet, so the link points at nothing until the run creates its target.
    // The two names have to be recognised as one file even so.
    QVERIFY(QFile::link(filePath(QStringLiteral("real.csv")), filePath(QStringLiteral("link.csv"))));
    OutputFlow *flow = makeFlow({{"r1", first, "1"}, {"r2", second, "2"}, {"r3", first, "3"}});
    flow->run();
    const QString warning
        = throughLink ? QStringLiteral("'%1' at row 2 is the same file as '%2': their rows are written to it together.")
                            .arg(filePath(second), filePath(first))
                      : QStringLiteral("File path not valid for '%1' at row 2").arg(second);
    // value(0) gives an empty string when there is no warning, so the comparison fails with a
    // readable message instead of an index error.
    QCOMPARE(flow->output->warnings().value(0), warning);
    // Through the link r2 joins the others in table order, between r1 and r3. In the refused case
    // only r2 is missing.
    QCOMPARE(fileBytes(filePath(first)),
             throughLink ? QByteArray("name,value\nr1,1\nr2,2\nr3,3\n") : QByteArray("name,value\nr1,1\nr3,3\n"));
    QCOMPARE(flow->output->information().last(), QStringLiteral("1 file(s) written"));
    // The link itself must survive and not be replaced by an ordinary file.
    QVERIFY(QFileInfo(filePath(QStringLiteral("link.csv"))).isSymLink());
}

// Sheets as the workbook names them: the default sheet, letter case aside,
// and names whose characters the workbook cannot hold, each replaced.
void TestOutputMultiFile::namesOfOneSheetWriteItTogether()
{
    REQUIRE_PYTHON_MODULE("openpyxl");
    // Five values give two sheets. No sheet name means the default, "Dartfold", which r2 matches
    // apart from letter case and r5 exactly. The control characters of r3 and r4 are both
    // replaced, so these two meet in one sheet.
    OutputFlow *flow = makeFlow({{"r1", "a.xlsx", "1"},
                                 {"r2", "a.xlsx[DARTFOLD]", "2"},
                                 {"r3", QStringLiteral("a.xlsx[S\u0001]"), "3"},
                                 {"r4", QStringLiteral("a.xlsx[S\u0002]"), "4"},
                                 {"r5", "a.xlsx[Dartfold]", "5"}},
                                1, false, int(FileFormat::ExcelXlsx));
    flow->run();
    const QString a = filePath(QStringLiteral("a.xlsx"));
    QCOMPARE(flow->state(), int(ItemStatus::UpToDate));
    const QString met =
        QStringLiteral("'%1' at row %2 is the same sheet as '%3': their rows are written to it together.");
    // Each value that meets an earlier one is told with the spelling that came first. The replaced
    // characters are told once, after those, though two values held them. None of this is an
    // error, as all five rows are written.
    QCOMPARE(flow->output->warnings(),
             (QStringList{met.arg(a + QStringLiteral("[DARTFOLD]")).arg(2).arg(a),
                          met.arg(a + QStringLiteral("[S\u0002]")).arg(4).arg(a + QStringLiteral("[S\u0001]")),
                          met.arg(a + QStringLiteral("[Dartfold]")).arg(5).arg(a),
                          QStringLiteral("The sheet name held characters the workbook cannot hold; each was replaced "
                                         "with \ufffd: 'S\ufffd'.")}));
    // The count is of sheets: there is one workbook, but two sheets were written.
    QCOMPARE(flow->output->information().last(), QStringLiteral("2 file(s) written"));
    QByteArray read;
    // For each sheet the script prints the number of rows below the header and the name in the
    // first of them. Sorting makes the order of the sheets irrelevant: (2, 'r3') stands for r3 and
    // r4, (3, 'r1') for r1, r2 and r5.
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(sorted((s.max_row - 1, s.cell(2, 1).value) for s in book))\n"),
                                    {a}, &read),
             read.constData());
    QCOMPARE(read.trimmed(), QByteArray("[(2, 'r3'), (3, 'r1')]"));
}

// Two spellings of one name, each with a "%" as in a place marker: the
// warning names both as they are.
void TestOutputMultiFile::valuesThatMeetAreNamed()
{
    // If the message were filled by one arg() call after another, the "%1" inside a name put in
    // first would be taken for the next marker: inserting row 2 after './p%1.csv' would turn it
    // into './p2.csv'.
    OutputFlow *flow = makeFlow({{"r1", "p%1.csv", "1"}, {"r2", "./p%1.csv", "2"}});
    flow->run();
    QCOMPARE(flow->output->warnings(),
             QStringList{QStringLiteral("'./p%1.csv' at row 2 is the same file as 'p%1.csv': their rows are written to "
                                        "it together.")});
    QCOMPARE(fileBytes(filePath(QStringLiteral("p%1.csv"))), QByteArray("name,value\nr1,1\nr2,2\n"));
}

void TestOutputMultiFile::noFilesColumn()
{
    OutputFlow *flow = makeFlow({{"r1", "a.csv", "1"}});
    // An empty reference takes back the column makeFlow() had set. The run stops at that point
    // with this one warning and without the usual count of files.
    flow->output->setMultiFileColumnRef(ColumnId());
    flow->run();
    QCOMPARE(flow->output->warnings(), QStringList{QStringLiteral("No column set for 'Files column'.\n")});
    QCOMPARE(flow->state(), int(ItemStatus::Error));
    QCOMPARE(flow->output->resultText(), QStringLiteral("Error writing"));
}

void TestOutputMultiFile::onlyTheFilesColumn()
{
    // makeFlow() always has three columns, so this flow is built by hand. Line ends and the byte
    // order mark keep their defaults, which is why only the existence of the files is checked.
    auto *output = new OutputNode(0, QStringLiteral("files"), QString(), QString());
    output->setSingleOrMulti(1);
    m_flow = std::make_unique<OutputFlow>(output, makeDataset({"file"}, {{"a.csv"}, {"b.csv"}}));
    // The table has a single column, number 1. With it taken out no column is left to write, yet
    // each value must still produce its file.
    output->setMultiFileColumnRef(ColumnId(m_flow->input->id(), 1));
    m_flow->run();
    QVERIFY(QFile::exists(filePath(QStringLiteral("a.csv"))));
    QVERIFY(QFile::exists(filePath(QStringLiteral("b.csv"))));
    QCOMPARE(m_flow->output->information().last(), QStringLiteral("2 file(s) written"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestOutputMultiFile)
#include "tst_outputmultifile.moc"
