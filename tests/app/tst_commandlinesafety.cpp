// Documents that once crashed the program, hung it, lost rows, reported the
// wrong file or let the toolkit print on standard error, run by the real
// program with "-cli": each ends with a clear report and an exit code, never
// a signal.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/filenamemacros.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "optionvalues.h"
#include "programrun.h"

#include <algorithm>

class TestCommandLineSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transformRuns_data();
    void transformRuns();
    void memoryCeilingEndsTheItemNotTheRun();
    void scriptOutOfMemoryEndsItsRows();
    void reportNamesTheWrittenFile();
    void rowMilestonePrintsNothing();

private:
    // Writes "<name>.transform": input "in" reading "<name>.csv" (with csv),
    // the transform of kind with the values (column parameters by 1-based
    // numbers), output "out" writing outputPath, and when copyPath is given
    // an output "copy" of the input writing it.
    void writeDocument(const QString &name, const QByteArray &csv, const QString &kind, const QVariantMap &values,
                       const QString &outputPath, const QString &copyPath = QString());

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestCommandLineSafety::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestCommandLineSafety::writeDocument(const QString &name, const QByteArray &csv, const QString &kind,
                                          const QVariantMap &values, const QString &outputPath,
                                          const QString &copyPath)
{
    m_runner.writeFile(name + QStringLiteral(".csv"), csv);
    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(name + QStringLiteral(".csv")), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    // Read once, so that its columns have the identities the parameters name.
    in->process(false, false);
    auto *out = new OutputNode(0, outputPath, QString(), QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    if (!copyPath.isEmpty()) {
        auto *copy = new OutputNode(0, copyPath, QString(), QStringLiteral("copy"));
        copy->setBom(false);
        copy->setLineEndings(int(LineEnding::Unix));
        scene.addItem(copy);
        copy->setCentre({2 * GraphScene::gridColumnSpacing, GraphScene::gridRowSpacing});
        scene.addItem(new Connection(in, copy));
    }
    if (kind.isEmpty()) {
        scene.addItem(new Connection(in, out));
    } else {
        const Transform *prototype = transformByTypeName(kind);
        QVERIFY2(prototype, qPrintable(kind));
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        Transform *transform = item->transform();
        transform->createParameters({in}, true);
        QString missing;
        QVERIFY2(setOptionValues(transform, values, &missing), qPrintable(missing));
    }
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name + QStringLiteral(".transform")),
                                   true, &error),
             qPrintable(error));
}

void TestCommandLineSafety::transformRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("exitCode");
    // Null when no file may be written.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("report");

    QTest::newRow("outliers among too few numbers keep every row")
        << "Outliers" << QByteArray("v\n1\nx\n2\n")
        << QVariantMap{{"Column", 1}, {"Action", "Keep outlier rows"}} << 0 << QByteArray("v\n1\nx\n2\n")
        << QString();
    // An emoji is a printable symbol: kept whole, never half of it.
    QTest::newRow("whitespace keeps an emoji whole")
        << "Whitespace" << QByteArray("t\nok \xF0\x9F\x98\x80!\n") << QVariantMap{{"Columns", 1}} << 0
        << QByteArray("t\nok \xF0\x9F\x98\x80!\n") << QString();
    QTest::newRow("reshape to a billion columns")
        << "Reshape" << QByteArray("a,b\n1,2\n") << QVariantMap{{"New_Size", 999999999}} << 1 << QByteArray()
        << "Maximum memory exceeded: a result of 1 rows x 999999999 columns";
    QTest::newRow("new rows, a billion copies")
        << "New_Rows" << QByteArray("a,b\n1,2\n") << QVariantMap{{"Number_Const_Name", 999999999}} << 1
        << QByteArray() << "Maximum memory exceeded: a result of ";
    // The value's conversion to text never ends; the watchdog's limit is 5 seconds.
    QTest::newRow("javascript value that never becomes text")
        << "Javascript" << QByteArray("a\n1\n")
        << QVariantMap{{"Script", "return {toString: function() { while (true) {} }};"}} << 1 << QByteArray()
        << "Javascript stopped: dataset row 1 ran for more than 5 seconds.";
    // One built-in call, which no interruption between instructions reaches.
    QTest::newRow("javascript array filled past the time limit")
        << "Javascript" << QByteArray("a\n1\n")
        << QVariantMap{{"Script", "var a = []; a.length = 300000000; a.fill(1);"}} << 1 << QByteArray()
        << "Javascript stopped: dataset row 1 ran for more than 5 seconds.";
}

void TestCommandLineSafety::transformRuns()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, csv);
    QFETCH(QVariantMap, values);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, written);
    QFETCH(QString, report);

    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                                              QStringLiteral("_"));
    const QString output = m_runner.path(name + QStringLiteral("_out.csv"));
    writeDocument(name, csv, kind, values, output);
    if (QTest::currentTestFailed())
        return;
    const ProgramResult result = m_runner.run({name + QStringLiteral(".transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.standardError));
    QCOMPARE(QFile::exists(output), !written.isNull());
    QCOMPARE(m_runner.readFile(output), written);
    if (report.isEmpty()) {
        QCOMPARE(result.standardError, QString());
    } else {
        const QStringList lines = result.errorLines();
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [](const QString &line) {
                                 return line.startsWith(QStringLiteral("Transform: '"))
                                        && line.endsWith(QStringLiteral("), Error"));
                             }),
                 qPrintable(result.standardError));
        QVERIFY2(result.standardOutput.contains(report) || result.standardError.contains(report),
                 qPrintable(result.standardOutput + result.standardError));
    }
}

// Passing the memory ceiling while a transform runs, with no one to ask,
// ends that item in error; the rest of the run goes on and the program
// reports and exits as usual.
void TestCommandLineSafety::memoryCeilingEndsTheItemNotTheRun()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine: resident memory stays above the ceiling.");
#endif
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), "[General]\nmax_memory_usage=0.2\n");
    // Ten thousand rows asking for 9,999 copies each: each number alone is
    // small, together they pass the ceiling long before the end.
    QByteArray csv = "n\n";
    for (int row = 0; row < 10000; ++row)
        csv += "9999\n";
    const QString copy = m_runner.path(QStringLiteral("ceiling_copy.csv"));
    const QString output = m_runner.path(QStringLiteral("ceiling_out.csv"));
    writeDocument(QStringLiteral("ceiling"), csv, QStringLiteral("New_Rows"),
                  {{"Number_How_Name", "Set from a column"}, {"Number_Col_Name", 1}}, output, copy);
    const ProgramResult result = m_runner.run({QStringLiteral("ceiling.transform"), QStringLiteral("-cli")});
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 1, qPrintable(result.standardError));
    QVERIFY(!QFile::exists(output));
    QVERIFY2(m_runner.readFile(copy) == csv, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.standardOutput.contains(
                 QStringLiteral("Maximum memory exceeded: the item needed more than the 0.2 GB allowed in 'Preferences'.")),
             qPrintable(result.standardOutput + result.standardError));
}

// A script that takes all the memory it may ends its own rows with an error
// text; the program goes on and writes the output.
void TestCommandLineSafety::scriptOutOfMemoryEndsItsRows()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("Under AddressSanitizer the script worker runs without a memory cap.");
#endif
    // Scripts may hold half of the ceiling.
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), "[General]\nmax_memory_usage=0.2\n");
    const QString output = m_runner.path(QStringLiteral("doubling_out.csv"));
    writeDocument(QStringLiteral("doubling"), "a\n1\n2\n", QStringLiteral("Javascript"),
                  {{"Script", "var s = \"x\"; while (true) { s = s + s; }"}}, output);
    const ProgramResult result = m_runner.run({QStringLiteral("doubling.transform"), QStringLiteral("-cli")});
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
    QCOMPARE(m_runner.readFile(output), QByteArray("a,Javascript\n"
                                                   "1,Error: the script used more memory than allowed\n"
                                                   "2,Error: the script used more memory than allowed\n"));
}

// The report names the file really written, its macros expanded.
void TestCommandLineSafety::reportNamesTheWrittenFile()
{
    const QString pattern = aliasFolderMacro(QStringLiteral("in")) + QStringLiteral("/copy_of_")
                            + aliasFnameMacro(QStringLiteral("in")) + QStringLiteral(".csv");
    writeDocument(QStringLiteral("macros"), "a\n1\n", QString(), QVariantMap(), pattern);
    const ProgramResult result =
        m_runner.run({QStringLiteral("macros.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    const QString written = m_runner.path(QStringLiteral("copy_of_macros.csv"));
    QCOMPARE(m_runner.readFile(written), QByteArray("a\n1\n"));
    QVERIFY2(result.outputLines().contains(QStringLiteral(" Output file: %1, Overwrite, OK").arg(written)),
             qPrintable(result.standardOutput));
}

// The run that takes the user's total of rows past a power of ten cheers in
// the window; without one it must not try, or the toolkit complains on
// standard error about the balloon it cannot place.
void TestCommandLineSafety::rowMilestonePrintsNothing()
{
    const QString settingsFile = m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf"));
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"),
                       "[General]\ntotal_rows_processed=999999\n");
    const QString output = m_runner.path(QStringLiteral("milestone_out.csv"));
    writeDocument(QStringLiteral("milestone"), "t\na\nb\n", QStringLiteral("Whitespace"), {{"Columns", 1}},
                  output);
    const ProgramResult result = m_runner.run({QStringLiteral("milestone.transform"), QStringLiteral("-cli")});
    const quint64 total =
        QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("total_rows_processed")).toULongLong();
    QFile::remove(settingsFile);
    QVERIFY(result.finished);
    QCOMPARE(result.standardError, QString());
    QCOMPARE(result.standardOutput, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(m_runner.readFile(output), QByteArray("t\na\nb\n"));
    // The rows were counted: the total did cross the power of ten.
    QVERIFY2(total >= 1000000, qPrintable(QString::number(total)));
}

DARTFOLD_TEST_APPLESS_MAIN(TestCommandLineSafety)
#include "tst_commandlinesafety.moc"
