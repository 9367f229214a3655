// The batch run on real documents and files: which runs it makes, what it
// writes, what it reports per file, and how a stop ends it.
#include <QtTest>

#include "app/batchitems.h"
#include "app/batchrun.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/excelsheetwriter.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The three inputs share a header and differ in one data row, so the bytes of an output tell which
// input it came from. Their "\n" endings and missing byte order mark match what openDocument()
// sets on the outputs, so a plain copy compares byte for byte.
const QByteArray fileA = "name,qty\nApple,3\n";
const QByteArray fileB = "name,qty\nPear,5\n";
const QByteArray fileC = "name,qty\nPlum,7\n";

// Lines as the log shows them; warnings marked "!".
QStringList markedLines(const QList<QPair<QString, bool>> &lines)
{
    QStringList marked;
    // The mark goes before the line's own indentation: a warning "  Output: ..." becomes "!
    // Output: ...". Expected lines in the tests must be put together the same way.
    for (const auto &line : lines)
        marked.append(line.second ? QStringLiteral("! ") + line.first : line.first);
    return marked;
}

// Times vary from run to run.
QStringList withoutTimes(QStringList lines)
{
    // The character class takes in "e" and "-" as well, so that a very short time in exponent form
    // such as 5e-05 is replaced too. "Completed in 0.012 second(s)" becomes "Completed in T
    // second(s)".
    const QRegularExpression seconds(QStringLiteral("in [0-9.e-]+ second\\(s\\)$"));
    const QRegularExpression at(QStringLiteral("(batch run at:) .*$"));
    for (QString &line : lines) {
        line.replace(seconds, QStringLiteral("in T second(s)"));
        // The captured label stays and only the time after it goes, so "Started batch run at: ..."
        // and "Finished batch run at: ..." remain different lines.
        line.replace(at, QStringLiteral("\\1 T"));
    }
    return lines;
}

// The header rule of an append looks into a workbook by its kind, as the
// program knows the kinds, while one of these lives.
class ProgramFileKinds
{
public:
    // The initializer saves the catalogue in force before the body replaces it. The destructor
    // puts it back even where a failed QVERIFY returns early, so the following tests see the
    // setting they expect.
    ProgramFileKinds() : m_before(Settings::fileFormatCatalog()) { Settings::setFileFormatCatalog(fileFormatCatalog()); }
    ~ProgramFileKinds() { Settings::setFileFormatCatalog(m_before); }

private:
    FileFormatCatalog m_before;
};

// A workbook made by tests/io/data/make_rows_book.py, and a sheet's rows as
// tests/io/data/judge_sheet_rows.py reads them.
bool makeRowsBook(const QString &path, const QString &kind, QByteArray *output)
{
    // On failure the callers show what the script put in output as the test's failure message.
    return PythonScripts::run(QStringLiteral("../../io/data/make_rows_book.py"), {path, kind}, output);
}

// Output that is no JSON object gives an empty object here, and compact() then turns each missing
// key into "[]". A test that expects "[]" for one key should therefore also compare "rows", which
// is not empty in a sheet that was read.
QJsonObject judgedRows(const QString &path)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("../../io/data/judge_sheet_rows.py"), {path, QStringLiteral("Out")},
                            &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

// A missing or non-array value counts as an empty array and gives "[]". The compact form leaves
// out spaces, so expected texts are written without them or passed through the same formatter.
QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
}

// openpyxl handles .xlsx, while .xls needs xlwt for writing and xlrd for reading. Tests that go
// through both formats ask for all three at once and skip without them.
bool canMakeAndJudgeBooks()
{
    for (const char *module : {"openpyxl", "xlwt", "xlrd"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            return false;
    }
    return true;
}

// Everything but the two Excel suffixes counts as delimited text; the tests use this for "csv".
FileFormat formatOfSuffix(const QString &suffix)
{
    if (suffix == QLatin1String("xls"))
        return FileFormat::ExcelXls;
    return suffix == QLatin1String("xlsx") ? FileFormat::ExcelXlsx : FileFormat::DelimitedText;
}

} // namespace

// A test places its files in a temporary folder, lets openDocument() save and reload a small
// document into m_scene, and passes rows of locations to runBatch(). It then compares the returned
// log lines and the files on disk. init() must have made the folder before any of these helpers is
// used.
class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void runsPerMatchingFile_data();
    void runsPerMatchingFile();
    void logOfOneRow();
    void errorsReportedPerFile();
    void stopBetweenRuns_data();
    void stopBetweenRuns();
    void combinations();
    void clearBeforeFirstAppendOnly_data();
    void clearBeforeFirstAppendOnly();
    void clearGoesNoFurtherThanTheWrite_data();
    void clearGoesNoFurtherThanTheWrite();
    void clearEmptiesOnlyTheWorkbooksSheet();
    void clearWritesTheSheetFromItsTop_data();
    void clearWritesTheSheetFromItsTop();
    void clearsATargetOnceByEveryName_data();
    void clearsATargetOnceByEveryName();
    void overwritesEveryNameOfATarget_data();
    void overwritesEveryNameOfATarget();
    void logIsNoOutputLocation_data();
    void logIsNoOutputLocation();
    void clearingFailureIsAnError_data();
    void clearingFailureIsAnError();
    void overwrittenLocationsCounted();
    void logFile_data();
    void logFile();
    void missingInputKeepsDocumentLocation();
    void sheetLists_data();
    void sheetLists();

private:
    // Names must be relative, because QTemporaryDir::filePath() returns an empty string for an
    // absolute one. The folder is looked up at each call, so paths made earlier do not follow when
    // a test replaces m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    // A saved and reopened document: input "in" reading a.csv into output
    // "out" at outputPath; with a second input, "ref" reading c.csv into
    // output "refout".
    void openDocument(const QString &outputPath, WriteMode mode, bool secondInput = false,
                      FileFormat outputType = FileFormat::DelimitedText);
    // Runs the rows; stopAfter > 0 asks to stop once that many runs completed.
    QStringList runBatch(const QList<BatchRow> &rows, const BatchRunOptions &options = {}, int stopAfter = 0);
    BatchRow row(const QString &input, const QString &output) const;

    // Declared first and so destroyed last: the scene and the folder go while the application
    // object still exists.
    TestApplication m_application;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GraphScene> m_scene;
};

// Qt Test calls this before each test function and again before each of its data rows, so no row
// sees files, links or a scene left by another.
void TestBatchRun::init()
{
    // The old scene goes before the folder that its locations name is replaced and deleted.
    m_scene.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("in"));
    // Outputs have a folder of their own, so listing "out" shows exactly what a batch wrote, with
    // no inputs among it.
    QDir(m_dir->path()).mkpath(QStringLiteral("out"));
    writeFile(QStringLiteral("in/a.csv"), fileA);
    writeFile(QStringLiteral("in/b.csv"), fileB);
    writeFile(QStringLiteral("in/c.csv"), fileC);
}

// An existing file is truncated. Without the Text flag the bytes go out as given, "\r\n" included,
// and the QFile closes on return, so a batch started next reads the full content. A failed QVERIFY
// leaves only this helper; the calling test runs on, already marked as failed.
void TestBatchRun::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as empty, just like an empty one. The comparisons with non-empty content
// therefore fail for a file that was never written.
QByteArray TestBatchRun::readFile(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document is built in a local scene, saved, and loaded into a new m_scene, so the batch works
// with what the document file carries and not with the objects made here. The local scene owns its
// items and deletes them on return.
void TestBatchRun::openDocument(const QString &outputPath, WriteMode mode, bool secondInput, FileFormat outputType)
{
    GraphScene scene;
    auto addPair = [&](const QString &inAlias, const QString &input, const QString &outAlias, const QString &output,
                       double y) {
        auto *in = new InputNode(0, input, QString(), inAlias);
        in->setHasHeader(true);
        scene.addItem(in);
        in->setCentre({0, y});
        // Only the output "out" takes outputType. The second pair's output keeps type 0, so a test
        // that asks for a workbook changes one output alone.
        auto *out = new OutputNode(outAlias == QLatin1String("out") ? int(outputType) : 0, output, QString(), outAlias);
        // No byte order mark and Unix line endings: with these an output that passes its input
        // through equals fileA, fileB or fileC exactly.
        out->setBom(false);
        out->setLineEndings(int(LineEnding::Unix));
        out->setWriteMode(int(mode));
        scene.addItem(out);
        out->setCentre({240, y});
        scene.addItem(new Connection(in, out));
    };
    addPair(QStringLiteral("in"), path(QStringLiteral("in/a.csv")), QStringLiteral("out"), outputPath, 0);
    if (secondInput)
        addPair(QStringLiteral("ref"), path(QStringLiteral("in/c.csv")), QStringLiteral("refout"),
                path(QStringLiteral("out/ref.csv")), 120);
    QString error;
    const QString document = path(QStringLiteral("batch.transform"));
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    // Saving and loading go through "batch.transform" in the test's folder, the same path that
    // runBatch() hands to BatchRun.
    m_scene = std::make_unique<GraphScene>();
    DocumentContent content;
    QVERIFY2(loadTransformDocument(m_scene.get(), document, &content, &error), qPrintable(error));
}

// Cells are keyed by alias. Only the first pair is filled in, so a test that opens the document
// with its second input adds the cells for "ref" and "refout" itself.
BatchRow TestBatchRun::row(const QString &input, const QString &output) const
{
    BatchRow cells;
    cells.insert(QStringLiteral("in"), {input, false});
    cells.insert(QStringLiteral("out"), {output, false});
    return cells;
}

// Each call makes a new BatchRun over the same m_scene. What one call passes on to the next is the
// files on disk and the scene, not the state of the run object.
QStringList TestBatchRun::runBatch(const QList<BatchRow> &rows, const BatchRunOptions &options, int stopAfter)
{
    const BatchItems items = BatchItems::fromScene(*m_scene);
    // The document path matters beyond naming the document: logFile() expects the macro
    // {transformfname} to become "batch", which comes from this file name.
    BatchRun run(m_scene.get(), items.inputs, items.outputs, path(QStringLiteral("batch.transform")));
    QList<QPair<QString, bool>> lines;
    int completed = 0;
    // Sender and receiver live in one thread, so the lambda is called directly while run() is
    // still working. That keeps the lines in order and lets the stop request arrive in the middle
    // of the batch.
    connect(&run, &BatchRun::lineWritten, this, [&](const QString &text, bool warning) {
        lines.append({text, warning});
        // The count is raised before it is compared, so it starts at 1 and the default stopAfter
        // of 0 never matches. With stopAfter 1 the first "Completed in" line asks for the stop; a
        // second one would count 2 and ask nothing.
        if (text.startsWith(QStringLiteral("Completed in")) && ++completed == stopAfter)
            run.requestStop();
    });
    run.run(rows, options);
    return markedLines(lines);
}

void TestBatchRun::runsPerMatchingFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("totals");

    // The pattern's upper-case suffix must still find a.csv, b.csv and c.csv. Three files make
    // three runs, each with one read and one write.
    QTest::newRow("wildcard, any case") << QStringLiteral("in/*.CSV")
                                        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                        << QStringList{QStringLiteral("3 runs of the .transform file"),
                                                       QStringLiteral("3 file inputs read"),
                                                       QStringLiteral("-Alias='in', 3 reads"),
                                                       QStringLiteral("3 single file outputs written"),
                                                       QStringLiteral("-Alias='out', 3 writes"),
                                                       QStringLiteral("0 multi file outputs written"),
                                                       QStringLiteral("0 input/transform/output errors")};
    // Counts of one take the singular: "1 run", "1 file input", "1 read", "1 write".
    QTest::newRow("one file") << QStringLiteral("in/b.csv") << QStringList{QStringLiteral("b")}
                              << QStringList{QStringLiteral("1 run of the .transform file"),
                                             QStringLiteral("1 file input read"), QStringLiteral("-Alias='in', 1 read"),
                                             QStringLiteral("1 single file output written"),
                                             QStringLiteral("-Alias='out', 1 write")};
    // A file named outright that does not exist is an error, while the wildcard in the next case
    // that finds nothing is none. Neither makes a run.
    QTest::newRow("missing file") << QStringLiteral("in/none.csv") << QStringList()
                                  << QStringList{QStringLiteral("0 runs of the .transform file"),
                                                 QStringLiteral("! 1 input/transform/output error")};
    QTest::newRow("no match") << QStringLiteral("in/*.tsv") << QStringList()
                              << QStringList{QStringLiteral("0 single file outputs written"),
                                             QStringLiteral("0 input/transform/output errors")};
}

// The output cell holds the macro {in}, which each run replaces with the base name of its input:
// in/b.csv goes to out/result_b.csv.
void TestBatchRun::runsPerMatchingFile()
{
    QFETCH(QString, input);
    QFETCH(QStringList, written);
    QFETCH(QStringList, totals);
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite);
    const QStringList lines =
        runBatch({row(path(input), path(QStringLiteral("out/result_{in}.csv")))});
    for (const QString &line : totals)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n--\n") + lines.join(QLatin1Char('\n'))));
    // The whole folder is compared, sorted by name, so a file too many fails as well as one too
    // few. In particular the document's own out/default.csv must not appear.
    const QStringList produced = QDir(path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    QStringList expected;
    for (const QString &stem : written)
        expected.append(QStringLiteral("result_%1.csv").arg(stem));
    QCOMPARE(produced, expected);
    const QHash<QString, QByteArray> contents{{QStringLiteral("a"), fileA}, {QStringLiteral("b"), fileB},
                                              {QStringLiteral("c"), fileC}};
    for (const QString &stem : written)
        QCOMPARE(readFile(QStringLiteral("out/result_%1.csv").arg(stem)), contents.value(stem));
    // The document's own items keep their locations.
    QCOMPARE(m_scene->inputNodes().first()->path(), path(QStringLiteral("in/a.csv")));
    // The rows' locations hold for the batch only. If they were left in the scene's nodes, the
    // user's open document would be changed by running it.
    QCOMPARE(m_scene->outputNodes().first()->path(), path(QStringLiteral("out/default.csv")));
}

void TestBatchRun::logOfOneRow()
{
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite);
    const QString output = path(QStringLiteral("out/result_{in}.csv"));
    // Without c.csv the wildcard finds two files, enough to show how the block of lines repeats
    // for each run.
    QVERIFY(QFile::remove(path(QStringLiteral("in/c.csv"))));
    const QStringList lines = withoutTimes(runBatch({row(path(QStringLiteral("in/*.csv")), output)}));
    // The input is logged as the file found for this run, but the output as the cell has it, with
    // {in} still unreplaced. Both runs therefore show the same output location.
    auto runLines = [&](const QString &input) {
        return QStringList{QString(),
                           QStringLiteral("Aliases:"),
                           QStringLiteral("  Input: alias='in', location='%1'").arg(path(input)),
                           QStringLiteral("  Output: alias='out', location='%1', write mode=Overwrite, "
                                          "action=doesn't exist, create")
                               .arg(output),
                           QStringLiteral("Processing..."),
                           QStringLiteral("Completed in T second(s)"),
                           QStringLiteral("0 errors")};
    };
    // The list is compared whole, so an added, missing or moved line fails. The row is announced
    // once, each run adds its own block that opens with an empty line, and the totals close the
    // log.
    QStringList expected{QStringLiteral("Started batch run at: T"), QString(), QStringLiteral("Processing row=1")};
    expected << runLines(QStringLiteral("in/a.csv")) << runLines(QStringLiteral("in/b.csv"));
    expected << QString() << QStringLiteral("Finished batch run at: T") << QString()
             << QStringLiteral("Finished in T second(s)") << QStringLiteral("2 runs of the .transform file")
             << QStringLiteral("2 file inputs read") << QStringLiteral("-Alias='in', 2 reads")
             << QStringLiteral("2 single file outputs written") << QStringLiteral("-Alias='out', 2 writes")
             << QStringLiteral("0 multi file outputs written") << QStringLiteral("0 input/transform/output errors");
    QCOMPARE(lines, expected);
}

// The first row makes three runs, of which the one for b.csv fails; the second row's input is
// missing, so it makes none. That gives 3 runs but 2 writes, and 1 + 1 = 2 errors in total.
void TestBatchRun::errorsReportedPerFile()
{
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite);
    // A folder where the second run's file would go.
    QDir(path(QStringLiteral("out"))).mkpath(QStringLiteral("result_b.csv"));
    const QStringList lines = runBatch({row(path(QStringLiteral("in/*.csv")), path(QStringLiteral("out/result_{in}.csv"))),
                                        row(path(QStringLiteral("in/gone.csv")), path(QStringLiteral("out/x.csv")))});
    // filter() looks for a part of a line and minds letter case, so "Input file '" is not caught
    // by "File '". Only the failed write may remain.
    QCOMPARE(lines.filter(QStringLiteral("File '")),
             QStringList{QStringLiteral("! File '%1' not written.").arg(path(QStringLiteral("out/result_b.csv")))});
    // count() compares whole lines, so the summary "! 2 input/transform/output errors" does not
    // count here. The failing run has one error, the runs for a.csv and c.csv have none.
    QCOMPARE(lines.count(QStringLiteral("! 1 error")), 1);
    QCOMPARE(lines.count(QStringLiteral("0 errors")), 2);
    QVERIFY(lines.contains(QStringLiteral("! Input file '%1' not found.").arg(path(QStringLiteral("in/gone.csv")))));
    QVERIFY(lines.contains(QStringLiteral("3 runs of the .transform file")));
    QVERIFY(lines.contains(QStringLiteral("-Alias='out', 2 writes")));
    QVERIFY(lines.contains(QStringLiteral("! 2 input/transform/output errors")));
    // c.csv comes after the failing run, so its output shows that one failed file does not end the
    // row.
    QCOMPARE(readFile(QStringLiteral("out/result_c.csv")), fileC);
}

// The two cases differ in what is left when the stop arrives: further files of the same row, or
// only another row.
void TestBatchRun::stopBetweenRuns_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("stoppedLine");
    QTest::addColumn<QString>("runs");
    // The stop comes during the first run.
    QTest::newRow("more runs in the row") << QStringList{QStringLiteral("in/*.csv")} << true
                                          << QStringLiteral("1 run of the .transform file");
    QTest::newRow("last run of its row") << QStringList{QStringLiteral("in/a.csv"), QStringLiteral("in/b.csv")}
                                         << false << QStringLiteral("1 run of the .transform file");
}

// Either way the run under way is finished, so result_a.csv exists and one run is counted. Only a
// stop that cuts a row short is reported as "Stopped by user"; between two rows the batch just
// ends without starting the next.
void TestBatchRun::stopBetweenRuns()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, stoppedLine);
    QFETCH(QString, runs);
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite);
    QList<BatchRow> rows;
    for (const QString &input : inputs)
        rows.append(row(path(input), path(QStringLiteral("out/result_{in}.csv"))));
    const QStringList lines = runBatch(rows, {}, 1);
    QCOMPARE(lines.contains(QStringLiteral("! Stopped by user")), stoppedLine);
    // In the first case the second run still lists its aliases before the stop takes effect, which
    // makes two lists for one counted run.
    QCOMPARE(lines.count(QStringLiteral("Aliases:")), stoppedLine ? 2 : 1);
    QCOMPARE(lines.count(QStringLiteral("Processing row=2")), 0);
    QVERIFY(lines.contains(runs));
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("result_a.csv")});
}

void TestBatchRun::combinations()
{
    BatchRun::AliasTable table;
    table.insert(QStringLiteral("x"), {QStringLiteral("x1"), QStringLiteral("x2")});
    table.insert(QStringLiteral("y"), {QStringLiteral("y1"), QStringLiteral("y2"), QStringLiteral("y3")});
    // The expected pairs follow the table's own key order, so the test does not depend on which
    // alias the container puts first.
    const QStringList order = table.keys();
    const QStringList first = table.value(order.at(0));
    const QStringList second = table.value(order.at(1));
    QList<QStringList> expected;
    // The last alias varies fastest. With x first, the 2 * 3 = 6 combinations run x1 y1, x1 y2, x1
    // y3, x2 y1, x2 y2, x2 y3.
    for (const QString &a : first) {
        for (const QString &b : second)
            expected.append({a, b});
    }
    QCOMPARE(BatchRun::locationCombinations(table), expected);
    // An empty table gives no combination at all, not a single empty one; otherwise a row without
    // locations would still count as one run.
    QCOMPARE(BatchRun::locationCombinations({}), QList<QStringList>());
    // One alias without locations empties the whole product: 2 * 3 * 0 = 0 combinations.
    table.insert(QStringLiteral("z"), {});
    QCOMPARE(BatchRun::locationCombinations(table), QList<QStringList>());
}

void TestBatchRun::clearBeforeFirstAppendOnly_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain location") << QStringLiteral("out/all.csv") << QStringLiteral("out/all.csv");
    // The file is the one the macros name in each run.
    QTest::newRow("location with macros") << QStringLiteral("out/{in.fname}_all.csv") << QStringLiteral("out/a_all.csv");
}

// Two equal rows append to a file that already holds a row "Old". The first clears it and writes
// header and Apple, the second adds Apple alone, so the header stands once and Old is gone.
void TestBatchRun::clearBeforeFirstAppendOnly()
{
    QFETCH(QString, location);
    QFETCH(QString, written);
    const QString target = path(location);
    // The old content uses the same header as the input. If it were not cleared, the row "Old,1"
    // would still be there in the result.
    writeFile(written, "name,qty\nOld,1\n");
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Append);
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const BatchRow cells = row(path(QStringLiteral("in/a.csv")), target);
    QStringList lines = runBatch({cells, cells}, options);
    // The location is logged as the cell has it, macros included, although the file cleared is the
    // one that the macros name: {in.fname}_all.csv stands for a_all.csv when a.csv is read.
    const QString output = QStringLiteral("  Output: alias='out', location='%1', write mode=Append, action=").arg(target);
    QCOMPARE(lines.filter(QStringLiteral("  Output:")),
             (QStringList{output + QStringLiteral("already exists, cleared before first append"),
                          output + QStringLiteral("already exists, append")}));
    QCOMPARE(readFile(written), QByteArray("name,qty\nApple,3\nApple,3\n"));
    // Without the option the content stays.
    lines = runBatch({cells});
    // A third Apple joins the two already there, again without a second header, which shows that
    // the clearing above came from the option and not from the Append mode.
    QCOMPARE(readFile(written), QByteArray("name,qty\nApple,3\nApple,3\nApple,3\n"));
}

void TestBatchRun::clearGoesNoFurtherThanTheWrite_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("refusal"); // empty: cleared

    QTest::newRow("a link") << "link" << QString();
    QTest::newRow("a pipe") << "pipe" << "it is not a regular file.";
    // Its owner made it read-only, in a folder that lets others delete it.
    QTest::newRow("a write-protected file") << "protected" << "Permission denied.";
}

// Clearing an Append target before its first append does no more than the
// write that follows would: a link's target is emptied through the link,
// and what the output refuses is refused with its reason and counted.
void TestBatchRun::clearGoesNoFurtherThanTheWrite()
{
    QFETCH(QString, what);
    QFETCH(QString, refusal);

    // Permission bits do not hold back root, so the write-protected case has to run as another
    // user, and only root can switch to one.
    const bool anotherUser = what == QLatin1String("protected");
    if (anotherUser && ::geteuid() != 0)
        QSKIP("acting as a second user needs the rights to become one");
    // A folder every user may reach.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/dartfold-batch-XXXXXX"));
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("in")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("out")));
    writeFile(QStringLiteral("in/a.csv"), fileA);
    // QTemporaryDir makes its folder for the owner alone. "X" adds search permission to folders
    // without making plain files executable. With the folders open to all, only the target's own
    // mode can protect it, so this must run before the target is made.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rwX"), m_dir->path()});
    const QByteArray old("name,qty\nOld,1\n");
    const QString target = path(QStringLiteral("out/target.csv"));
    QString file = target;
    if (what == QLatin1String("link")) {
        file = path(QStringLiteral("out/real.csv"));
        writeFile(QStringLiteral("out/real.csv"), old);
        QVERIFY(QFile::link(file, target));
    } else if (what == QLatin1String("pipe")) {
        // Opening a pipe for writing normally waits for a reader, and there is none here. The
        // target has to be refused by its kind before it is opened, or the test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
    } else {
        writeFile(QStringLiteral("out/target.csv"), old);
        // The mode is changed after the content is written, and it is the 0444 of the file itself,
        // not of the folder, that must lead to "Permission denied."
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    }
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Append);
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    // A refusal is a warning, marked "!".
    const QString line = (refusal.isEmpty() ? QString() : QStringLiteral("! "))
                         + QStringLiteral("  Output: alias='out', location='%1', write mode=Append, action=").arg(target)
                         + (refusal.isEmpty() ? QStringLiteral("already exists, cleared before first append")
                                              : QStringLiteral("already exists, unable to clear before first "
                                                               "append: %1").arg(refusal));
    // A refused target costs two errors: one for the clearing and one for the write that follows,
    // which is refused as well.
    const QString errors = refusal.isEmpty() ? QStringLiteral("0 input/transform/output errors")
                                             : QStringLiteral("! 2 input/transform/output errors");
    // The result is returned as a bool instead of checked in place, because in the write-protected
    // case this runs in a child process whose test failures would not reach the parent.
    auto batchSays = [&] {
        const QStringList lines = runBatch({row(path(QStringLiteral("in/a.csv")), target)}, options);
        return lines.contains(line) && lines.contains(errors);
    };
    if (anotherUser) {
        // The change of user happens in a child process, since a process that gives up root in
        // this way cannot take it back and the remaining tests need their rights.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The group goes first: once the user id is no longer root's, setgid() would be
            // refused. Exit code 100 tells a failed switch from a failed batch, which gives 1.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            ::_exit(batchSays() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // WEXITSTATUS means something only after a normal exit, so a child ended by a signal must
        // fail here first.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QVERIFY(batchSays());
    }
    if (what == QLatin1String("link")) {
        // Both halves matter: the name is still a link, and the new rows are in the file it points
        // to. Replacing the link with a regular file would fail the first check.
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(readFile(QStringLiteral("out/real.csv")), QByteArray("name,qty\nApple,3\n"));
    } else if (what == QLatin1String("pipe")) {
        // The pipe must still be one: present, but not turned into a regular file by a write that
        // removes and recreates the target.
        QVERIFY(QFileInfo(target).exists() && !QFileInfo(target).isFile());
    } else {
        QCOMPARE(readFile(QStringLiteral("out/target.csv")), old);
    }
}

// An Excel output owns its sheet, not the workbook: clearing before the
// first append empties that sheet as an Overwrite of it would, and the
// workbook's other sheets stay; later runs append.
void TestBatchRun::clearEmptiesOnlyTheWorkbooksSheet()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl is needed (scripts/setup.sh installs it)");
    const QString book = path(QStringLiteral("out/book.xlsx"));
    QByteArray output;
    // The sheet "Out" stands between two others, so the check at the end covers the neighbours on
    // both sides and the order of the sheets.
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, openpyxl\n"
                                                   "book = openpyxl.Workbook(); book.active.title = 'First'\n"
                                                   "book['First']['A1'] = 'kept first'\n"
                                                   "out = book.create_sheet('Out')\n"
                                                   "for row in (['name', 'qty'], ['Old', 1], ['Older', 2]):\n"
                                                   "    out.append(row)\n"
                                                   "book.create_sheet('Last')['B2'] = 'kept last'\n"
                                                   "book.save(sys.argv[1])\n"),
                                    {book}, &output),
             output.constData());
    openDocument(path(QStringLiteral("out/default.xlsx")), WriteMode::Append, false, FileFormat::ExcelXlsx);
    // Must be alive for the whole of runBatch(), since the header rule looks up the workbook's
    // kind during the appends.
    const ProgramFileKinds kinds;
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const BatchRow cells = row(path(QStringLiteral("in/a.csv")), book + QStringLiteral("[Out]"));
    const QStringList lines = runBatch({cells, cells}, options);
    // The log gives the workbook's path without the "[Out]" of the cell and names the sheet in the
    // action instead.
    const QString line = QStringLiteral("  Output: alias='out', location='%1', write mode=Append, action=").arg(book);
    QCOMPARE(lines.filter(QStringLiteral("  Output:")),
             (QStringList{line + QStringLiteral("already exists, cleared sheet 'Out' before first append"),
                          line + QStringLiteral("already exists, append to sheet 'Out'")}));
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(lines.join('\n')));

    // str() turns every value into text, so 3 and "3" compare alike and an empty cell reads
    // "None". The sheet "Last" holds only B2, yet its rows start at A1, which makes a grid of two
    // by two with three "None".
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import json, sys, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(json.dumps([[sheet.title, [[str(c.value) for c in r] "
                                                   "for r in sheet.iter_rows()]] for sheet in book.worksheets]))\n"),
                                    {book}, &output),
             output.constData());
    QCOMPARE(output.trimmed(), QByteArray("[[\"First\", [[\"kept first\"]]], "
                                          "[\"Out\", [[\"name\", \"qty\"], [\"Apple\", \"3\"], [\"Apple\", \"3\"]]], "
                                          "[\"Last\", [[\"None\", \"None\"], [\"None\", \"kept last\"]]]]"));
}

void TestBatchRun::clearWritesTheSheetFromItsTop_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QByteArray>("hidden");
    QTest::addColumn<QByteArray>("tall");
    // Each format gets both kinds of book. The three runs write four rows, the header and three
    // times Apple, so the merged range D1:E2 and the rows 7 to 9 lie outside the written rows and
    // columns or below them.
    for (const char *book : {"book.xlsx", "book.xls"}) {
        // The range over the rows the batch writes goes; the other stays.
        QTest::addRow("%s, merged ranges", book) << book << "merges" << QByteArray("[\"D1:E2\"]") << QByteArray("[]")
                                                 << QByteArray("[]");
        // The rows written are shown at the default height; the rows of
        // settings alone below them stay as they were.
        QTest::addRow("%s, rows of settings", book) << book << "settings" << QByteArray("[]")
                                                    << QByteArray("[7, 8, 9]") << QByteArray("[7, 8, 9]");
    }
}

// Clearing an Excel target's sheet before the batch's first append is an
// overwrite of the sheet: the first append writes it from its first row,
// whatever merged ranges and rows of settings the sheet held, and the next
// runs append below, in either format.
void TestBatchRun::clearWritesTheSheetFromItsTop()
{
    QFETCH(QString, book);
    QFETCH(QString, kind);
    QFETCH(QByteArray, merged);
    QFETCH(QByteArray, hidden);
    QFETCH(QByteArray, tall);
    const bool xls = book.endsWith(QLatin1String(".xls"));
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    // From here on book is the full path. The format was decided from the bare name above, and the
    // suffix is the same in both.
    book = path(QStringLiteral("out/") + book);
    QByteArray output;
    QVERIFY2(makeRowsBook(book, kind, &output), output.constData());
    openDocument(path(xls ? QStringLiteral("out/default.xls") : QStringLiteral("out/default.xlsx")), WriteMode::Append,
                 false, xls ? FileFormat::ExcelXls : FileFormat::ExcelXlsx);
    const ProgramFileKinds kinds;
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const BatchRow cells = row(path(QStringLiteral("in/a.csv")), book + QStringLiteral("[Out]"));
    // One clearing and two plain appends: the second and third run must find the end of the rows
    // just written, not the end of the rows with settings further down.
    const QStringList lines = runBatch({cells, cells, cells}, options);
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(lines.join('\n')));
    const QJsonObject sheet = judgedRows(book);
    QCOMPARE(compact(sheet.value(QStringLiteral("rows"))),
             QByteArray("[[\"name\",\"qty\"],[\"Apple\",\"3\"],[\"Apple\",\"3\"],[\"Apple\",\"3\"]]"));
    // The expected text goes through the same formatter as the result, so the spaces in "[7, 8,
    // 9]" make no difference.
    QCOMPARE(compact(sheet.value(QStringLiteral("merged"))), QJsonDocument::fromJson(merged).toJson(QJsonDocument::Compact));
    QCOMPARE(compact(sheet.value(QStringLiteral("hidden"))), QJsonDocument::fromJson(hidden).toJson(QJsonDocument::Compact));
    QCOMPARE(compact(sheet.value(QStringLiteral("tall"))), QJsonDocument::fromJson(tall).toJson(QJsonDocument::Compact));
}

void TestBatchRun::clearsATargetOnceByEveryName_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("hardLink"); // else a symbolic link
    QTest::addColumn<bool>("linkFirst"); // the first row names the link

    for (const char *suffix : {"csv", "xlsx", "xls"}) {
        QTest::addRow("%s, symbolic link first", suffix) << QString::fromLatin1(suffix) << false << true;
        QTest::addRow("%s, hard link first", suffix) << QString::fromLatin1(suffix) << true << true;
        QTest::addRow("%s, hard link second", suffix) << QString::fromLatin1(suffix) << true << false;
    }
}

// A target named by a link in one row and by its own name in the next is
// one target: it is cleared before the first append only, and every name
// reads the rows of both.
void TestBatchRun::clearsATargetOnceByEveryName()
{
    QFETCH(QString, suffix);
    QFETCH(bool, hardLink);
    QFETCH(bool, linkFirst);
    const bool workbook = suffix != QLatin1String("csv");
    if (workbook && !canMakeAndJudgeBooks())
        QSKIP("python3-openpyxl, python3-xlwt and python3-xlrd are needed (scripts/setup.sh installs them)");
    const QString real = path(QStringLiteral("out/real.") + suffix);
    const QString link = path(QStringLiteral("out/link.") + suffix);
    QByteArray output;
    if (workbook) {
        QVERIFY2(makeRowsBook(real, QStringLiteral("plain"), &output), output.constData());
    } else {
        writeFile(QStringLiteral("out/real.csv"), "name,qty\nOld,1\n");
    }
    // A hard link is a second equal name of the file, while a symbolic link is a file of its own
    // that points to the first. Only the former shows up in the link count checked at the end.
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
    else
        QVERIFY(QFile::link(real, link));
    const FileFormat type = formatOfSuffix(suffix);
    openDocument(path(QStringLiteral("out/default.") + suffix), WriteMode::Append, false, type);
    const ProgramFileKinds kinds;
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const QString bracket = workbook ? QStringLiteral("[Out]") : QString();
    const QString first = linkFirst ? link : real;
    const QString second = linkFirst ? real : link;
    const QStringList lines = runBatch(
        {row(path(QStringLiteral("in/a.csv")), first + bracket), row(path(QStringLiteral("in/b.csv")), second + bracket)},
        options);
    const QStringList actions = lines.filter(QStringLiteral("  Output:"));
    QCOMPARE(actions.size(), 2);
    QVERIFY2(actions.at(0).contains(QStringLiteral("action=already exists, cleared")), qPrintable(actions.at(0)));
    QVERIFY2(actions.at(1).endsWith(workbook ? QStringLiteral("action=already exists, append to sheet 'Out'")
                                              : QStringLiteral("action=already exists, append")),
             qPrintable(actions.at(1)));
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(lines.join('\n')));
    // The second name must keep its kind: writing through a symbolic link may not put a regular
    // file in its place.
    QCOMPARE(QFileInfo(link).isSymLink(), !hardLink);
    for (const QString &name : {real, link}) {
        if (!workbook) {
            // readFile() wants a name relative to the folder, so the folder's path and the slash
            // after it are cut off: with the folder "/tmp/x" of 6 characters, mid(7) turns
            // "/tmp/x/out/real.csv" into "out/real.csv".
            QCOMPARE(readFile(name.mid(m_dir->path().size() + 1)), QByteArray("name,qty\nApple,3\nPear,5\n"));
            continue;
        }
        QCOMPARE(compact(judgedRows(name).value(QStringLiteral("rows"))),
                 QByteArray("[[\"name\",\"qty\"],[\"Apple\",\"3\"],[\"Pear\",\"5\"]]"));
    }
    if (hardLink) {
        struct stat status;
        // A count of 2 shows that both names still belong to one file. Writing a new file and
        // renaming it over one name would leave that name with a count of 1 and the other with the
        // old rows.
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &status), 0);
        QCOMPARE(status.st_nlink, nlink_t(2));
    }
}

void TestBatchRun::overwritesEveryNameOfATarget_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("overwriteSheet"); // of a workbook: 1 keeps the book's other sheets

    QTest::newRow("csv") << "csv" << 0;
    QTest::newRow("xlsx, the whole file") << "xlsx" << 0;
    QTest::newRow("xlsx, one sheet") << "xlsx" << 1;
    QTest::newRow("xls, the whole file") << "xls" << 0;
    QTest::newRow("xls, one sheet") << "xls" << 1;
}

// Each row overwrites the file by another of its names: every name reads the
// last run's rows.
void TestBatchRun::overwritesEveryNameOfATarget()
{
    QFETCH(QString, suffix);
    QFETCH(int, overwriteSheet);
    const bool workbook = suffix != QLatin1String("csv");
    if (workbook && !canMakeAndJudgeBooks())
        QSKIP("python3-openpyxl, python3-xlwt and python3-xlrd are needed (scripts/setup.sh installs them)");
    const QString first = path(QStringLiteral("out/first.") + suffix);
    const QString second = path(QStringLiteral("out/second.") + suffix);
    QByteArray output;
    if (workbook) {
        QVERIFY2(makeRowsBook(first, QStringLiteral("plain"), &output), output.constData());
    } else {
        writeFile(QStringLiteral("out/first.csv"), "name,qty\nOld,1\n");
    }
    // Both names are hard links, so an overwrite that puts a new file in place of one name would
    // part them. Alternating between the names makes this show.
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    const FileFormat type = formatOfSuffix(suffix);
    openDocument(path(QStringLiteral("out/default.") + suffix), WriteMode::Overwrite, false, type);
    // openDocument() has no parameter for this setting, so it is made on the loaded scene before
    // the batch starts. The cast holds because outputNodes() lists the output items as their base
    // type.
    for (IONode *item : m_scene->outputNodes())
        static_cast<OutputNode *>(item)->setOverwriteSheet(overwriteSheet);
    const ProgramFileKinds kinds;
    const QString bracket = workbook ? QStringLiteral("[Out]") : QString();
    // The rows write a, b, c and b in turn to the first and second name. The last run writes Pear,
    // so both names must hold fileB's rows, although the last row names only the second.
    const QStringList lines = runBatch({row(path(QStringLiteral("in/a.csv")), first + bracket),
                                        row(path(QStringLiteral("in/b.csv")), second + bracket),
                                        row(path(QStringLiteral("in/c.csv")), first + bracket),
                                        row(path(QStringLiteral("in/b.csv")), second + bracket)});
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(lines.join('\n')));
    for (const QString &name : {first, second}) {
        if (!workbook) {
            QCOMPARE(readFile(name.mid(m_dir->path().size() + 1)), fileB);
            continue;
        }
        QCOMPARE(compact(judgedRows(name).value(QStringLiteral("rows"))),
                 QByteArray("[[\"name\",\"qty\"],[\"Pear\",\"5\"]]"));
    }
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(first).constData(), &status), 0);
    QCOMPARE(status.st_nlink, nlink_t(2));
}

void TestBatchRun::logIsNoOutputLocation_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("appendToLog");
    QTest::newRow("Append, cleared before the first append") << int(WriteMode::Append) << true << true;
    QTest::newRow("Append") << int(WriteMode::Append) << false << true;
    QTest::newRow("Overwrite, the log overwritten") << int(WriteMode::Overwrite) << false << false;
}

// The batch's own log is no place for an output, as the document is none:
// it is neither cleared nor written, each run says so and counts it, and the
// log keeps its earlier lines and every line of the batch.
void TestBatchRun::logIsNoOutputLocation()
{
    QFETCH(int, writeMode);
    QFETCH(bool, clear);
    QFETCH(bool, appendToLog);
    // The log's path is also the output's location in the rows below, so each run tries to write
    // to the file that the batch is logging to.
    const QString log = path(QStringLiteral("out/batch.log"));
    writeFile(QStringLiteral("out/batch.log"), "earlier\r\n");
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode(writeMode));
    BatchRunOptions options;
    options.clearBeforeAppend = clear;
    options.logFile = log;
    options.appendToLog = appendToLog;
    const BatchRow cells = row(path(QStringLiteral("in/a.csv")), log);
    const QStringList lines = runBatch({cells, cells}, options);
    const QString notWritten = QStringLiteral("! File '%1' not written.").arg(log);
    QCOMPARE(lines.count(notWritten), 2);
    if (clear) {
        // Clearing is tried before the first append only, so two runs give this refusal once,
        // while the refused write is reported by each of them.
        QCOMPARE(lines.filter(QStringLiteral("unable to clear before first append: it is the log file of this run."))
                     .size(),
                 1);
    }
    // Two refused writes, and with clearing one more error for the refused clearing: 2 + 1 = 3.
    const int errors = clear ? 3 : 2;
    QVERIFY2(lines.contains(QStringLiteral("! %1 input/transform/output errors").arg(errors)),
             qPrintable(lines.join('\n')));
    const QByteArray written = readFile(QStringLiteral("out/batch.log"));
    // Only the log's own append option decides whether the earlier line stays; the refused output
    // has no say in it.
    QVERIFY2(written.startsWith(appendToLog ? "earlier\r\nStarted batch run at: " : "Started batch run at: "),
             written.constData());
    // In the log file a warning stands between "** " and " **" instead of behind the "! " that
    // markedLines() adds, so mid(2) cuts that mark off first.
    QVERIFY2(written.contains(QStringLiteral("** %1 **\r\n").arg(notWritten.mid(2)).toUtf8()), written.constData());
    // The error total is the last line, also in Overwrite mode: nothing was written, so no line
    // about locations overwritten several times may follow it.
    QVERIFY2(written.endsWith(QStringLiteral("** %1 input/transform/output errors **\r\n").arg(errors).toUtf8()),
             written.constData());
    QVERIFY(!written.contains("Apple"));
}

void TestBatchRun::clearingFailureIsAnError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // how the reason starts, %1 the workbook's path
    QTest::newRow("not a workbook") << "text" << "Unable to load Excel workbook '%1' information: ";
    QTest::newRow("the sheet named in another letter case")
        << "OUT" << "the workbook's sheet 'OUT' differs from 'Out' only in letter case, which Excel takes for the "
                    "same name.";
}

// A sheet that cannot be cleared is an error with its reason, not an append.
void TestBatchRun::clearingFailureIsAnError()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString book = path(QStringLiteral("out/book.xlsx"));
    // Plain text under an .xlsx name exists as a file but cannot be opened as a workbook. The
    // other case is a readable workbook whose sheet name clashes in letter case.
    if (kind == QLatin1String("text")) {
        writeFile(QStringLiteral("out/book.xlsx"), "name,qty\nOld,1\n");
    } else {
        if (!PythonScripts::hasModule(QStringLiteral("openpyxl")))
            QSKIP("python3-openpyxl is needed (scripts/setup.sh installs it)");
        QByteArray output;
        QVERIFY2(makeRowsBook(book, kind, &output), output.constData());
    }
    // Kept to show at the end that neither the failed clearing nor the run after it touched a
    // byte.
    const QByteArray old = readFile(QStringLiteral("out/book.xlsx"));
    openDocument(path(QStringLiteral("out/default.xlsx")), WriteMode::Append, false, FileFormat::ExcelXlsx);
    const ProgramFileKinds kinds;
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const QStringList lines = runBatch({row(path(QStringLiteral("in/a.csv")), book + QStringLiteral("[Out]"))}, options);
    // Only the start of the line is compared, because for the unreadable file the text after
    // "information: " is the loader's own message. The second reason holds no %1, so arg() leaves
    // it as it is.
    const QString line = QStringLiteral("! ") + QStringLiteral("  Output: alias='out', location='%1', write mode=Append, "
                                                               "action=already exists, unable to clear sheet 'Out' "
                                                               "before first append: ")
                                                    .arg(book)
                         + reason.arg(book);
    // first() must not be called on an empty list, so the emptiness is checked first. && stops
    // there and the log is shown instead.
    QVERIFY2(!lines.filter(QStringLiteral("  Output:")).isEmpty()
                 && lines.filter(QStringLiteral("  Output:")).first().startsWith(line),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("! File '%1[Out]' not written.").arg(book)), qPrintable(lines.join('\n')));
    // One error for the clearing and one for the output. The run does not fall back to appending
    // to a sheet that still has its old rows.
    QVERIFY2(lines.contains(QStringLiteral("! 2 input/transform/output errors")), qPrintable(lines.join('\n')));
    QCOMPARE(readFile(QStringLiteral("out/book.xlsx")), old);
}

// The file does not exist at the start, so the first of the three runs creates it and only two
// report an overwrite. The closing warning counts all three writes to the location.
void TestBatchRun::overwrittenLocationsCounted()
{
    const QString target = path(QStringLiteral("out/same.csv"));
    openDocument(target, WriteMode::Overwrite);
    const QStringList lines = runBatch({row(path(QStringLiteral("in/*.csv")), target)});
    QCOMPARE(lines.last(), QStringLiteral("! Overwrote '%1' 3 times.").arg(target));
    QCOMPARE(lines.filter(QStringLiteral("action=already exists, overwrite")).size(), 2);
}

void TestBatchRun::logFile_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<bool>("secondName"); // the log is a file of two names
    QTest::newRow("overwrite") << false << QByteArray() << false;
    QTest::newRow("append") << true << QByteArray("earlier\r\n") << false;
    QTest::newRow("overwrite, a file of two names") << false << QByteArray() << true;
    QTest::newRow("append, a file of two names") << true << QByteArray("earlier\r\n") << true;
}

void TestBatchRun::logFile()
{
    QFETCH(bool, append);
    QFETCH(QByteArray, earlier);
    QFETCH(bool, secondName);
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite);
    // The earlier line is there in every case. The column "earlier" says what must be left of it:
    // nothing when the log is overwritten, the line itself when it is appended to.
    writeFile(QStringLiteral("batch_log.txt"), "earlier\r\n");
    if (secondName) {
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("batch_log.txt"))).constData(),
                        QFile::encodeName(path(QStringLiteral("other_log.txt"))).constData()),
                 0);
    }
    BatchRunOptions options;
    // The macro stands for the document's file name without suffix, so batch.transform gives
    // batch_log.txt, the very file prepared above.
    options.logFile = path(QStringLiteral("{transformfname}_log.txt"));
    options.appendToLog = append;
    // The input does not exist, so the batch makes no run; the log must be written in full all the
    // same.
    const QStringList lines =
        runBatch({row(path(QStringLiteral("in/none.csv")), path(QStringLiteral("out/r.csv")))}, options);
    QCOMPARE(lines.first(), QStringLiteral("Writing to log file '%1'").arg(path(QStringLiteral("batch_log.txt"))));
    const QByteArray log = readFile(QStringLiteral("batch_log.txt"));
    QVERIFY(log.startsWith(earlier + "Started batch run at: "));
    QVERIFY(log.contains(QStringLiteral("\r\n** Input file '%1' not found. **\r\n")
                             .arg(path(QStringLiteral("in/none.csv")))
                             .toUtf8()));
    QVERIFY(log.endsWith("** 1 input/transform/output error **\r\n"));
    // The line that names the log goes only to those listening to the run, and the file itself
    // starts with the batch.
    QVERIFY(!log.contains("Writing to log file"));
    // Both names must show the new content, so the log has to be written into the existing file
    // and not into a new one put in its place.
    if (secondName)
        QCOMPARE(readFile(QStringLiteral("other_log.txt")), log);

    // A log that cannot be written is reported and the batch goes on.
    options.logFile = path(QStringLiteral("no/such/folder/log.txt"));
    const QStringList unlogged =
        runBatch({row(path(QStringLiteral("in/a.csv")), path(QStringLiteral("out/r.csv")))}, options);
    // Missing folders are not created for a log. The refusal comes as a warning in place of the
    // usual first line, with the system's reason.
    QCOMPARE(unlogged.first(), QStringLiteral("! Unable to write to log file '%1': No such file or directory").arg(options.logFile));
    QVERIFY(unlogged.contains(QStringLiteral("1 run of the .transform file")));
}

// With two inputs, one that is not found costs an error but not the run, as long as the other one
// is found.
void TestBatchRun::missingInputKeepsDocumentLocation()
{
    openDocument(path(QStringLiteral("out/default.csv")), WriteMode::Overwrite, true);
    BatchRow cells = row(path(QStringLiteral("in/a.csv")), path(QStringLiteral("out/r.csv")));
    cells.insert(QStringLiteral("ref"), {path(QStringLiteral("in/gone.csv")), false});
    cells.insert(QStringLiteral("refout"), {path(QStringLiteral("out/ref.csv")), false});
    const QStringList lines = runBatch({cells});
    QVERIFY(lines.contains(QStringLiteral("! Input file '%1' not found.").arg(path(QStringLiteral("in/gone.csv")))));
    QCOMPARE(lines.count(QStringLiteral("Aliases:")), 1);
    QVERIFY(lines.contains(QStringLiteral("1 run of the .transform file")));
    QVERIFY(lines.contains(QStringLiteral("! 1 input/transform/output error")));
    // The unresolved input reads the document's own file.
    QCOMPARE(readFile(QStringLiteral("out/r.csv")), fileA);
    // The cell for "ref" names a missing file, so this output holds the rows of in/c.csv, the
    // location saved in the document.
    QCOMPARE(readFile(QStringLiteral("out/ref.csv")), fileC);

    // With no input resolved the row runs nothing.
    QFile::remove(path(QStringLiteral("out/r.csv")));
    QFile::remove(path(QStringLiteral("out/ref.csv")));
    // Now both inputs are missing, which makes 2 errors and no run. The outputs of the first batch
    // were deleted before, so the empty folder shows that nothing was written this time.
    cells.insert(QStringLiteral("in"), {path(QStringLiteral("in/gone.csv")), false});
    const QStringList none = runBatch({cells});
    QCOMPARE(none.count(QStringLiteral("Aliases:")), 0);
    QVERIFY(none.contains(QStringLiteral("! 2 input/transform/output errors")));
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
}

void TestBatchRun::sheetLists_data()
{
    // %1 stands for the test's folder.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("locations");
    // The data function runs before init() makes the folder for the row, so the path is not known
    // yet and is filled in by the test.
    const QString book = QStringLiteral("%1/in/book.xlsx");
    // A sheet named outright is passed on even though the book has none of that name. Only the
    // wildcard looks into the book: Sales* finds Sales2024 and sales_old whatever their letter
    // case, in the order of the sheets.
    QTest::newRow("named and wildcard sheets")
        << book + QStringLiteral("[Missing, Sales*]")
        << QStringList{book + QStringLiteral("[Missing]"), book + QStringLiteral("[Sales2024]"),
                       book + QStringLiteral("[sales_old]")};
    // Both wildcards work together: b*.xlsx finds the book but not b.csv, and *OLD finds
    // sales_old.
    QTest::newRow("wildcard file") << QStringLiteral("%1/in/b*.xlsx[*OLD]")
                                   << QStringList{book + QStringLiteral("[sales_old]")};
    // Without a sheet list the location stays the bare file; the input's own sheet "Other" is not
    // added.
    QTest::newRow("no sheet list") << book << QStringList{book};
}

void TestBatchRun::sheetLists()
{
    QFETCH(QString, cell);
    QFETCH(QStringList, locations);
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({QStringLiteral("name")});
    table.appendRow({QStringLiteral("Apple")}, true);
    bool keep = false;
    // The first pass makes the workbook. From the second on, keep is true so that the sheets
    // already written stay; without it the wildcards would find only the last one.
    for (const QString &sheet : {QStringLiteral("Sales2024"), QStringLiteral("Other"), QStringLiteral("sales_old")}) {
        QString error;
        QVERIFY2(writeExcelSheet(FileFormat::ExcelXlsx, path(QStringLiteral("in/book.xlsx")), sheet, keep, false, table,
                                 {}, {}, true, &error),
                 qPrintable(error));
        keep = true;
    }
    GraphScene scene;
    // The run gets an empty scene and no items, as only inputLocations() is called, which takes
    // the input and the cell as arguments. The input lives on the stack and is not added to the
    // scene, which would otherwise own and delete it.
    BatchRun run(&scene, {}, {}, QString());
    InputNode input(int(FileFormat::ExcelXlsx), path(QStringLiteral("in/book.xlsx")), QStringLiteral("Other"),
                    QStringLiteral("in"));
    for (QString &location : locations)
        location = location.arg(m_dir->path());
    // The lists are compared in order, so the sequence of the names in the cell and of the matches
    // in the book counts too.
    QCOMPARE(run.inputLocations(&input, cell.arg(m_dir->path())), locations);
}

// The macro stands after the class is complete, and since the class has Q_OBJECT in a .cpp file,
// the generated .moc file has to be included here as well.
DARTFOLD_TEST_APPLESS_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
