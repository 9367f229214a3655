// A read checks the memory ceiling before it copies one long value whole
// (ReadMemoryCheck::checkBeforeCopy) and before a value that grows takes a
// larger block (checkBeforeAppending), with the copy counted as made: one
// that fits goes on; one that does not gives the read up, or, in the
// window, asks whether to raise the ceiling or to close. Small copies are
// counted, and checked once they add up to a long one.
#include <QtTest>

#include "../core/testapplication.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "io/readmemorycheck.h"

#include <QVarLengthArray>

namespace {

constexpr double megabyte = 1 << 20;

// How a check ended.
enum class Outcome { WentOn, ReadGivenUp, RunEnded };

template <typename Check>
Outcome outcomeOf(Check check)
{
    try {
        check();
    } catch (const ReadMemoryCheck::CeilingReached &) {
        return Outcome::ReadGivenUp;
    } catch (const MaxMemoryException &) {
        return Outcome::RunEnded;
    }
    return Outcome::WentOn;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestReadMemoryCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyFitsOrStops_data();
    void copyFitsOrStops();
    void windowAsks_data();
    void windowAsks();
    void growingValueChecksItsNextBlock_data();
    void growingValueChecksItsNextBlock();

private:
    TestApplication m_application;
};

void TestReadMemoryCheck::init()
{
    // Whatever an earlier test left counted on this thread is checked now.
    MemoryCeiling::setReader([] { return 0.0; });
    MemoryCeiling::allowsCopy(MemoryCeiling::copyCheckBytes);
    // 100 MB in use under a ceiling of 0.15 GB (153.6 MB).
    m_application.application()->settings()->setMaxMemoryUsage(0.15);
    MemoryCeiling::setReader([] { return 100 * megabyte / double(1 << 30); });
}

void TestReadMemoryCheck::cleanup()
{
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::reset();
}

void TestReadMemoryCheck::copyFitsOrStops_data()
{
    QTest::addColumn<double>("usedMB");
    QTest::addColumn<QList<double>>("copies"); // in MB, one after the other
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("fits") << 100.0 << QList<double>{50.0} << Outcome::WentOn;
    // A long copy is counted in the 2 MB pages it takes, and a part of one more.
    QTest::newRow("just fits") << 100.0 << QList<double>{49.5} << Outcome::WentOn;
    QTest::newRow("fits but for its pages") << 100.0 << QList<double>{53.5} << Outcome::ReadGivenUp;
    QTest::newRow("would pass the ceiling") << 100.0 << QList<double>{54.0} << Outcome::ReadGivenUp;
    QTest::newRow("far past it") << 100.0 << QList<double>{400.0} << Outcome::ReadGivenUp;
    QTest::newRow("a short copy past the ceiling waits for the next check")
        << 160.0 << QList<double>{0.5} << Outcome::WentOn;
    QTest::newRow("short copies that add up to a long one past the ceiling")
        << 160.0 << QList<double>{0.5, 0.5} << Outcome::ReadGivenUp;
}

void TestReadMemoryCheck::copyFitsOrStops()
{
    QFETCH(double, usedMB);
    QFETCH(QList<double>, copies);
    QFETCH(Outcome, outcome);
    MemoryCeiling::setReader([usedMB] { return usedMB * megabyte / double(1 << 30); });
    QCOMPARE(outcomeOf([&] {
                 for (double copy : copies)
                     ReadMemoryCheck::checkBeforeCopy(copy * megabyte);
             }),
             outcome);
    // A read given up by the ceiling's own stop leaves the run to go on.
    QVERIFY(!MemoryCeiling::exceeded());
}

void TestReadMemoryCheck::windowAsks_data()
{
    QTest::addColumn<bool>("exit");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<double>("ceilingAfter");
    QTest::newRow("raised") << false << Outcome::WentOn << 0.5;
    QTest::newRow("closed") << true << Outcome::RunEnded << 0.15;
}

void TestReadMemoryCheck::windowAsks()
{
    QFETCH(bool, exit);
    QFETCH(Outcome, outcome);
    QFETCH(double, ceilingAfter);
    double askedUsed = 0.0;
    double askedNeeded = 0.0;
    MemoryCeiling::setDialog([&](double used, double, double needed) {
        askedUsed = used;
        askedNeeded = needed;
        MemoryCeiling::Answer answer;
        answer.exitChosen = exit;
        answer.newLimitGB = 0.5;
        return answer;
    });
    QCOMPARE(outcomeOf([] { ReadMemoryCheck::checkBeforeCopy(200 * megabyte); }), outcome);
    // Asked with what the process holds and what the copy would add.
    QCOMPARE(askedUsed * 1024, 100.0);
    QCOMPARE(askedNeeded * 1024, 202.0);
    QCOMPARE(m_application.application()->settings()->maxMemoryUsage(), ceilingAfter);
}

void TestReadMemoryCheck::growingValueChecksItsNextBlock_data()
{
    QTest::addColumn<int>("held");   // units the value holds, its room full
    QTest::addColumn<int>("added");  // units about to be appended
    QTest::addColumn<bool>("spare"); // the value has room for them
    QTest::addColumn<Outcome>("outcome");
    // 100 MB in use: a copy of 40 MB fits, one of 60 MB does not.
    QTest::newRow("room to spare: no copy") << 30 << 1 << true << Outcome::WentOn;
    QTest::newRow("a larger block takes a copy that fits") << 20 << 1 << false << Outcome::WentOn;
    QTest::newRow("a larger block takes a copy that does not") << 30 << 1 << false << Outcome::ReadGivenUp;
    QTest::newRow("one that fits, of bytes") << 40 << 1 << false << Outcome::WentOn;
    QTest::newRow("small: left to the read's own checks") << 0 << 100 << false << Outcome::WentOn;
}

void TestReadMemoryCheck::growingValueChecksItsNextBlock()
{
    QFETCH(int, held);
    QFETCH(int, added);
    QFETCH(bool, spare);
    QFETCH(Outcome, outcome);
    const int units = int(held * megabyte);
    if (QByteArray(QTest::currentDataTag()).endsWith("of bytes")) {
        // A field of UTF-8 bytes in a parser's array.
        QVarLengthArray<char, 256> bytes;
        bytes.resize(units);
        if (spare)
            bytes.reserve(units + 2 * added);
        QCOMPARE(outcomeOf([&] { ReadMemoryCheck::checkBeforeAppending(bytes, added); }), outcome);
        return;
    }
    // A line of two bytes a character.
    QString line;
    line.reserve(spare ? units + 2 * added : units);
    line.resize(units);
    QCOMPARE(outcomeOf([&] { ReadMemoryCheck::checkBeforeAppending(line, added); }), outcome);
}

DARTFOLD_TEST_APPLESS_MAIN(TestReadMemoryCheck)
#include "tst_readmemorycheck.moc"
