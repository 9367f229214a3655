// The check made before one value is copied: a copy of a few bytes costs an
// addition, one long value (or many short ones together) is checked with
// the copy counted before it is made, and in the window the person is
// asked first and may raise the ceiling.
#include <QtTest/QtTest>

#include "core/appaccess.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/parallelparts.h"
#include "core/settings.h"

#include "testapplication.h"

#include <vector>

namespace {

constexpr double megabyte = double(1 << 20);
constexpr double gigabyte = double(1 << 30);

} // namespace

class TestMemoryCeilingCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiesAreCheckedBeforeTheyAreMade_data();
    void copiesAreCheckedBeforeTheyAreMade();
    void refusedCopyThrows();
    void partWaitsForTheCheckOfTheReportingThread();

private:
    TestApplication m_application;
};

void TestMemoryCeilingCopies::init()
{
    // Whatever an earlier test left counted on this thread is checked now.
    MemoryCeiling::setReader([] { return 0.0; });
    MemoryCeiling::allowsCopy(MemoryCeiling::copyCheckBytes);
}

void TestMemoryCeilingCopies::cleanup()
{
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::reset();
    settings()->setMaxMemoryUsage(Settings::defaultMaxMemoryUsageGB);
}

void TestMemoryCeilingCopies::copiesAreCheckedBeforeTheyAreMade_data()
{
    QTest::addColumn<double>("usedGB");
    QTest::addColumn<QList<double>>("copies"); // in MB, one after the other
    QTest::addColumn<int>("answer");           // 0: no window, 1: raise the ceiling, 2: exit now
    QTest::addColumn<int>("refusedAt");        // the copy refused, -1 for none
    QTest::addColumn<double>("neededMB");      // what the question said the copy needs, 0: not asked
    QTest::addColumn<double>("limitGB");       // the ceiling afterwards

    // The ceiling is 1 GB.
    QTest::newRow("a short copy past the ceiling waits for the next check")
        << 1.5 << QList<double>{0.5} << 0 << -1 << 0.0 << 1.0;
    QTest::newRow("a long copy that fits") << 0.5 << QList<double>{200.0} << 0 << -1 << 0.0 << 1.0;
    QTest::newRow("a long copy that would pass the ceiling")
        << 0.9 << QList<double>{200.0} << 0 << 0 << 0.0 << 1.0;
    QTest::newRow("short copies that add up to a long one")
        << 1.5 << QList<double>{0.3, 0.3, 0.3, 0.3, 0.3} << 0 << 3 << 0.0 << 1.0;
    // 200 MB take 100 large pages, and a part of one more before them.
    QTest::newRow("in the window the ceiling raised")
        << 0.9 << QList<double>{200.0, 200.0} << 1 << -1 << 202.0 << 1.5;
    QTest::newRow("in the window exit now") << 0.9 << QList<double>{200.0} << 2 << 0 << 202.0 << 1.0;
    QTest::newRow("a long copy that fits but for its pages")
        << 0.8 << QList<double>{204.0} << 0 << 0 << 0.0 << 1.0;
}

void TestMemoryCeilingCopies::copiesAreCheckedBeforeTheyAreMade()
{
    QFETCH(double, usedGB);
    QFETCH(QList<double>, copies);
    QFETCH(int, answer);
    QFETCH(int, refusedAt);
    QFETCH(double, neededMB);
    QFETCH(double, limitGB);
    settings()->setMaxMemoryUsage(1.0);
    MemoryCeiling::setReader([usedGB] { return usedGB; });
    double asked = 0.0;
    if (answer > 0) {
        MemoryCeiling::setDialog([answer, &asked](double, double, double needed) {
            asked = needed;
            MemoryCeiling::Answer reply;
            reply.exitChosen = answer == 2;
            reply.newLimitGB = 1.5;
            return reply;
        });
    }
    int refused = -1;
    for (int i = 0; i < copies.size() && refused < 0; ++i) {
        if (!MemoryCeiling::allowsCopy(copies.at(i) * megabyte))
            refused = i;
    }
    QCOMPARE(refused, refusedAt);
    QCOMPARE(qRound(asked * gigabyte / megabyte), qRound(neededMB));
    QCOMPARE(settings()->maxMemoryUsage(), limitGB);
    // Only the person's choice to close is recorded: it closes the program.
    QCOMPARE(MemoryCeiling::exceeded(), answer == 2);
}

void TestMemoryCeilingCopies::refusedCopyThrows()
{
    settings()->setMaxMemoryUsage(1.0);
    MemoryCeiling::setReader([] { return 0.9; });
    MemoryCeiling::requireCopy(0.5 * megabyte);
    QVERIFY_EXCEPTION_THROWN(MemoryCeiling::requireCopy(200.0 * megabyte), MaxMemoryException);
}

// A part cannot ask: it waits while the thread that reports checks the
// memory with the copy counted, and the run ends from there.
void TestMemoryCeilingCopies::partWaitsForTheCheckOfTheReportingThread()
{
    settings()->setMaxMemoryUsage(1.0);
    MemoryCeiling::setReader([] { return 0.1; });
    // Sets the ceiling the parts keep to.
    QVERIFY(!MemoryCeiling::check());
    std::vector<int> copied(2, 0);
    bool endedByCeiling = false;
    try {
        runParts(
            2,
            [&copied](int part) {
                MemoryCeiling::requireCopy(2.0 * gigabyte);
                copied[std::size_t(part)] = 1;
            },
            [] {
                if (MemoryCeiling::check())
                    MemoryCeiling::throwIfExceeded();
            });
    } catch (const MaxMemoryException &) {
        endedByCeiling = true;
    }
    QVERIFY(endedByCeiling);
    QCOMPARE(copied, std::vector<int>(2, 0));
}

DARTFOLD_TEST_APPLESS_MAIN(TestMemoryCeilingCopies)
#include "tst_memoryceilingcopies.moc"
