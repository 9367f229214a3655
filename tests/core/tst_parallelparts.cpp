/*
 * Runs small batches of work through runParts and runPartsAside and checks which parts ran, on
 * which thread, and that an exception thrown inside a part comes out of the call. The work
 * functions count runs per part and collect thread ids under a mutex, and the test reads both once
 * the call has returned. The thread limit is state shared by the tests: some rows lower it before
 * they start their parts, and cleanup resets it.
 */
#include "core/parallelparts.h"

#include <QtTest/QtTest>

#include <algorithm>

#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

class TestParallelParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, also after a failed one, so a limit of 0 or 1 does
    // not leak into the next row.
    void cleanup() { setPartThreadLimit(-1); }

    void everyPartRunsOnce_data();
    void everyPartRunsOnce();
    void failingPartEndsTheRun_data();
    void failingPartEndsTheRun();
    void partsRunWhenThreadsCannotStart_data();
    void partsRunWhenThreadsCannotStart();
};

void TestParallelParts::everyPartRunsOnce_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("aside");
    QTest::addColumn<bool>("onThisThread");

    QTest::newRow("one part runs here") << 1 << false << true;
    QTest::newRow("one part set aside runs on another thread") << 1 << true << false;
    QTest::newRow("many parts run on other threads") << 24 << false << false;
    QTest::newRow("many parts set aside") << 24 << true << false;
}

// A single large part set aside (the last merge of a sort) leaves this
// thread free to keep the window answering.
void TestParallelParts::everyPartRunsOnce()
{
    QFETCH(int, parts);
    QFETCH(bool, aside);
    QFETCH(bool, onThisThread);

    std::mutex mutex;
    // Sized before any part starts, so parts only change elements and the vector never grows under
    // them.
    QVector<int> runs(parts, 0);
    std::set<std::thread::id> threads;
    const auto work = [&](int part) {
        std::lock_guard<std::mutex> lock(mutex);
        ++runs[part];
        threads.insert(std::this_thread::get_id());
    };
    if (aside)
        runPartsAside(parts, work, [] {});
    else
        runParts(parts, work, [] {});

    QCOMPARE(runs, QVector<int>(parts, 1));
    // The set holds an id at most once, so the count is 0 or 1. With 24 parts a single one run on
    // the calling thread makes it 1 and fails the row.
    QCOMPARE(threads.count(std::this_thread::get_id()) == 1, onThisThread);
}

void TestParallelParts::failingPartEndsTheRun_data()
{
    QTest::addColumn<int>("threadLimit");
    QTest::newRow("on other threads") << -1;
    QTest::newRow("no thread could start") << 0;
}

void TestParallelParts::failingPartEndsTheRun()
{
    QFETCH(int, threadLimit);
    setPartThreadLimit(threadLimit);
    bool caught = false;
    try {
        runPartsAside(
            1000,
            [](int part) {
                // An exception that leaves a std::thread's function ends the program, so it has to
                // be caught there and thrown again on the calling thread to reach the catch below.
                if (part == 0)
                    throw std::runtime_error("stopped");
            },
            [] {});
    } catch (const std::runtime_error &) {
        caught = true;
    }
    QVERIFY(caught);
}

void TestParallelParts::partsRunWhenThreadsCannotStart_data()
{
    QTest::addColumn<int>("threadLimit");
    QTest::addColumn<bool>("aside");

    QTest::newRow("none: this thread runs them") << 0 << false;
    QTest::newRow("none, set aside: this thread runs them") << 0 << true;
    QTest::newRow("one: it runs them all") << 1 << false;
    QTest::newRow("one, set aside") << 1 << true;
}

// A busy system may refuse new threads: the parts still run, each once, and
// where this thread runs them it reports after each, so that the window
// keeps answering and a stop is seen.
void TestParallelParts::partsRunWhenThreadsCannotStart()
{
    QFETCH(int, threadLimit);
    QFETCH(bool, aside);
    setPartThreadLimit(threadLimit);

    constexpr int parts = 24;
    std::mutex mutex;
    QVector<int> runs(parts, 0);
    std::set<std::thread::id> threads;
    int partsDoneAtWaits = 0;
    int waits = 0;
    const auto work = [&](int part) {
        std::lock_guard<std::mutex> lock(mutex);
        ++runs[part];
        threads.insert(std::this_thread::get_id());
    };
    const auto waiting = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++waits;
        // Overwritten at each call, so after the run it holds the count seen by the last one.
        partsDoneAtWaits = int(std::count(runs.cbegin(), runs.cend(), 1));
    };
    if (aside)
        runPartsAside(parts, work, waiting);
    else
        runParts(parts, work, waiting);

    QCOMPARE(runs, QVector<int>(parts, 1));
    // One id for either limit: with 0 it is the calling thread's, with 1 that of the single other
    // thread.
    QCOMPARE(int(threads.size()), 1);
    QCOMPARE(threads.count(std::this_thread::get_id()) == 1, threadLimit == 0);
    if (threadLimit == 0) {
        // 24 parts give 24 waits, and the last wait must already see all 24 done. With a limit of
        // 1 the number of waits is left unchecked.
        QCOMPARE(waits, parts);
        QCOMPARE(partsDoneAtWaits, parts);
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestParallelParts)
#include "tst_parallelparts.moc"
