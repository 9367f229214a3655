#include "core/parallelparts.h"

#include <QtTest/QtTest>

#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

class TestParallelParts : public QObject
{
    Q_OBJECT

private slots:
    void everyPartRunsOnce_data();
    void everyPartRunsOnce();
    void failingPartEndsTheRun();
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
    QCOMPARE(threads.count(std::this_thread::get_id()) == 1, onThisThread);
}

void TestParallelParts::failingPartEndsTheRun()
{
    bool caught = false;
    try {
        runPartsAside(
            1000,
            [](int part) {
                if (part == 0)
                    throw std::runtime_error("stopped");
            },
            [] {});
    } catch (const std::runtime_error &) {
        caught = true;
    }
    QVERIFY(caught);
}

DARTFOLD_TEST_APPLESS_MAIN(TestParallelParts)
#include "tst_parallelparts.moc"
