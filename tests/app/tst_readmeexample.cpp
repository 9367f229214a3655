// The README's first flow, run as the README tells a newcomer to run it: the
// document and its data from examples/, copied elsewhere (as a fresh clone
// would be), run headless with and without the output moved by "-file".
#include <QtTest>

#include "ordersexample.h"
#include "programrun.h"

// Each data row is one headless start of the program on the same copied document, in the runner's
// folder, so the rows share the files that initTestCase puts there.
class TestReadmeExample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsHeadless_data();
    void runsHeadless();

private:
    ProgramRunner m_runner;
};

void TestReadmeExample::initTestCase()
{
    // QFile::copy creates no folders, so the target folder has to exist before the loop.
    QDir().mkpath(m_runner.path(QStringLiteral("examples")));
    for (const QString &name : {QStringLiteral("orders.transform"), QStringLiteral("orders.csv")}) {
        QVERIFY2(QFile::copy(examplesFolder() + QLatin1Char('/') + name, m_runner.path(QStringLiteral("examples/") + name)),
                 qPrintable(name));
    }
}

void TestReadmeExample::runsHeadless_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    // Holds the starts of the expected output lines, in order; an empty list means that the run
    // must print nothing.
    QTest::addColumn<QStringList>("report");

    QTest::newRow("as saved: the output lands beside the document")
        << QStringList() << QStringLiteral("examples/top-orders.csv") << QStringList();
    QTest::newRow("the output moved, with the verbose report")
        << QStringList{QStringLiteral("-file"), QStringLiteral("top=elsewhere.csv"), QStringLiteral("-verbose")}
        << QStringLiteral("elsewhere.csv")
        << QStringList{QStringLiteral("Start processing"), QStringLiteral(" Input file: "),
                       QStringLiteral(" Output file: "), QStringLiteral("Finished processing")};
    QTest::newRow("the input given again by its alias")
        << QStringList{QStringLiteral("-file"), QStringLiteral("orders=examples/orders.csv")}
        << QStringLiteral("examples/top-orders.csv") << QStringList();
}

void TestReadmeExample::runsHeadless()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QStringList, report);

    // The first and third rows expect the same output path, so without this a file left by one
    // could pass for the result of the other.
    QFile::remove(m_runner.path(output));
    const ProgramResult result =
        m_runner.run(QStringList{QStringLiteral("-cli"), QStringLiteral("examples/orders.transform")} + options);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(result.standardError, QString());
    const QStringList lines = result.outputLines();
    // The counts are compared first, which keeps lines.at(i) in range below and fails on any extra
    // line.
    QCOMPARE(lines.size(), report.size());
    // Only the start is compared, as " Input file: " and " Output file: " leave the rest of the
    // line open.
    for (int i = 0; i < report.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(report.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(m_runner.readFile(output), expectedTopOrders());
}

DARTFOLD_TEST_APPLESS_MAIN(TestReadmeExample)
#include "tst_readmeexample.moc"
