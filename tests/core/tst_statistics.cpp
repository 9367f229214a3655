/*
 * Checks free statistics functions against results worked out by hand. A slot ending in _data
 * declares typed columns and named rows, and Qt Test runs the slot of the same base name once per
 * row; QFETCH picks the values up by column name, so names and types must agree on both sides. The
 * functions report success through a bool pointer, which many tests first set to the opposite of
 * what they expect. A leading :: reaches the function where a slot or local variable hides its
 * name.
 */
#include "core/statistics.h"

#include <QtTest>

#include <cmath>

using Values = QList<double>;

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void meanMedianSum_data();
    void meanMedianSum();
    void emptyListsFail();
    void minimumMaximum();
    void modes_data();
    void modes();
    void quartiles_data();
    void quartiles();
    void percentile_data();
    void percentile();
    void standardDeviation_data();
    void standardDeviation();
    void pearsonSkewness();
    void textCounts();
    void randomBelow();
    void normalizeAngle_data();
    void normalizeAngle();
};

void TestStatistics::meanMedianSum_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");

    QTest::newRow("odd") << Values{3, 1, 2} << 6.0 << 2.0 << 2.0;
    QTest::newRow("even") << Values{4, 1, 3, 2} << 10.0 << 2.5 << 2.5;
    QTest::newRow("single") << Values{-7} << -7.0 << -7.0 << -7.0;
    // One large value pulls the mean to about 34.33 while the median stays at the middle value 2,
    // so the two cannot be confused.
    QTest::newRow("skewed") << Values{1, 2, 100} << 103.0 << 103.0 / 3 << 2.0;
}

void TestStatistics::meanMedianSum()
{
    QFETCH(Values, values);
    QFETCH(double, sum);
    QFETCH(double, mean);
    QFETCH(double, median);

    bool ok = false;
    QCOMPARE(sumOf(values), sum);
    QCOMPARE(::mean(values, &ok), mean);
    QVERIFY(ok);
    // The flag is still true from the mean, so it is lowered again to make the next check speak
    // for median alone.
    ok = false;
    QCOMPARE(::median(values, &ok), median);
    QVERIFY(ok);
}

void TestStatistics::emptyListsFail()
{
    const Values none;
    // The flag is raised before each call, so a false afterwards was written by that call and is
    // not left over.
    bool ok = true;
    QCOMPARE(sumOf(none), 0.0);
    QCOMPARE(mean(none, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(median(none, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(minimum(none, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(maximum(none, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QVERIFY(::modes(none, &ok).isEmpty());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(::quartiles(none, &ok), qMakePair(0.0, 0.0));
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(::percentile(none, 50, true, &ok), 0.0);
    QVERIFY(!ok);
    // A null flag is allowed where the caller may not care.
    QCOMPARE(mean(none), 0.0);
    QCOMPARE(median(none), 0.0);
}

void TestStatistics::minimumMaximum()
{
    bool ok = false;
    QCOMPARE(minimum({3, -2, 8}, &ok), -2.0);
    QVERIFY(ok);
    QCOMPARE(maximum({3, -2, 8}, &ok), 8.0);
    // With only negative values, a maximum that started from zero would give 0 here instead of -5;
    // the minimum of 5 and 9 guards the mirror case.
    QCOMPARE(maximum({-5, -9}, &ok), -5.0);
    QCOMPARE(minimum({5, 9}, &ok), 5.0);
}

void TestStatistics::modes_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("expected");

    QTest::newRow("two modes") << Values{1, 2, 2, 3, 3} << Values{2, 3};
    // When all values occur equally often, each one is a mode. The result comes in ascending
    // order, not in the order of the input.
    QTest::newRow("all once") << Values{5, 4} << Values{4, 5};
    QTest::newRow("one mode") << Values{7, 1, 7, 7, 1} << Values{7};
}

void TestStatistics::modes()
{
    QFETCH(Values, values);
    QFETCH(Values, expected);
    bool ok = false;
    QCOMPARE(::modes(values, &ok), expected);
    QVERIFY(ok);
}

void TestStatistics::quartiles_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("third");

    QTest::newRow("1..4") << Values{1, 2, 3, 4} << 1.5 << 3.5;
    // With an odd count the middle value belongs to neither half: 3 is left out, so the quartiles
    // are the medians of 1, 2 and of 4, 5, that is 1.5 and 4.5.
    QTest::newRow("1..5") << Values{1, 2, 3, 4, 5} << 1.5 << 4.5;
    QTest::newRow("7") << Values{7} << 7.0 << 7.0;
    QTest::newRow("1, 9") << Values{1, 9} << 1.0 << 9.0;
    QTest::newRow("unsorted") << Values{5, 3, 4, 1, 2} << 1.5 << 4.5;
    QTest::newRow("three") << Values{3, 1, 2} << 1.0 << 3.0;
}

void TestStatistics::quartiles()
{
    QFETCH(Values, values);
    QFETCH(double, first);
    QFETCH(double, third);
    bool ok = false;
    QCOMPARE(::quartiles(values, &ok), qMakePair(first, third));
    QVERIFY(ok);
}

void TestStatistics::percentile_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("expectedOk");

    const Values four{4, 2, 3, 1};
    QTest::newRow("50 inclusive") << four << 50 << true << 2.5 << true;
    QTest::newRow("50 exclusive") << four << 50 << false << 2.5 << true;
    // Inclusive ranks run from 0 to n - 1 over the sorted values: 0.10 * 3 = 0.3, which lies three
    // tenths of the way from 1 to 2, hence 1.3.
    QTest::newRow("10 inclusive") << four << 10 << true << 1.3 << true;
    // Exclusive ranks are percent * (n + 1), counted from 1: 0.10 * 5 = 0.5 lies before the first
    // value and fails. 80 percent gives rank 4, just the last value, and 90 percent gives 4.5,
    // which is past it.
    QTest::newRow("10 exclusive fails") << four << 10 << false << 0.0 << false;
    QTest::newRow("100 inclusive") << four << 100 << true << 4.0 << true;
    QTest::newRow("0 inclusive") << four << 0 << true << 1.0 << true;
    QTest::newRow("80 exclusive") << four << 80 << false << 4.0 << true;
    QTest::newRow("90 exclusive fails") << four << 90 << false << 0.0 << false;
    QTest::newRow("single value") << Values{6} << 99 << true << 6.0 << true;
}

void TestStatistics::percentile()
{
    QFETCH(Values, values);
    QFETCH(int, percent);
    QFETCH(bool, inclusive);
    QFETCH(double, expected);
    QFETCH(bool, expectedOk);
    bool ok = !expectedOk;
    QCOMPARE(::percentile(values, percent, inclusive, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

void TestStatistics::standardDeviation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("population of one") << 1 << Values{5} << 0.0 << true;
    // Kind 0 divides by n - 1, which is zero for a single value, so it fails where kind 1,
    // dividing by n, gives 0.
    QTest::newRow("sample of one") << 0 << Values{5} << 0.0 << false;
    QTest::newRow("sample of 2, 4") << 0 << Values{2, 4} << std::sqrt(2.0) << true;
    QTest::newRow("population of 2, 4") << 1 << Values{2, 4} << 1.0 << true;
    // The mean is 5 and the squared distances add up to 32: 32 / 7 under the root for the sample,
    // 32 / 8 = 4 and so 2 for the population.
    QTest::newRow("sample") << 0 << Values{2, 4, 4, 4, 5, 5, 7, 9} << std::sqrt(32.0 / 7) << true;
    QTest::newRow("population") << 1 << Values{2, 4, 4, 4, 5, 5, 7, 9} << 2.0 << true;
    QTest::newRow("unknown kind") << 2 << Values{2, 4} << 0.0 << false;
    QTest::newRow("population of none") << 1 << Values{} << 0.0 << false;
}

void TestStatistics::standardDeviation()
{
    QFETCH(int, kind);
    QFETCH(Values, values);
    QFETCH(double, expected);
    QFETCH(bool, expectedOk);
    bool ok = !expectedOk;
    QCOMPARE(::standardDeviation(kind, values, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

void TestStatistics::pearsonSkewness()
{
    bool ok = false;
    // Three times the distance of mean and median, over the deviation: 3 * (5 - 4) / 1.5 = 2. A
    // deviation of zero gives 0 and a false flag.
    QCOMPARE(::pearsonSkewness(5, 4, 1.5, &ok), 2.0);
    QVERIFY(ok);
    QCOMPARE(::pearsonSkewness(5, 4, 0, &ok), 0.0);
    QVERIFY(!ok);
}

void TestStatistics::textCounts()
{
    QMap<QString, int> counts{{"b", 3}, {"a", 3}, {"c", 1}, {"B", 3}};
    // Keys that tie for the highest count are all returned, in the map's order, where capitals
    // sort before small letters.
    QCOMPARE(mostFrequentKeys(counts), (QStringList{"B", "a", "b"}));
    QCOMPARE(mostFrequentKeys({}), QStringList());

    const QStringList texts{"x", "", "y", "x", ""};
    QCOMPARE(countDistinct(texts, false), 3);
    QCOMPARE(countDistinct(texts, true), 2);
    QCOMPARE(countValues(texts, false), 5);
    // Only empty texts are skipped; a single blank counts as a value, so x, y, x and the blank
    // make 4.
    QCOMPARE(countValues(texts + QStringList{" "}, true), 4);
}

void TestStatistics::randomBelow()
{
    for (int i = 0; i < 200; ++i)
        QCOMPARE(::randomBelow(1), 0);
    bool seen[10] = {};
    for (int i = 0; i < 2000; ++i) {
        const int value = ::randomBelow(10);
        // The range check comes first because a failing QVERIFY leaves the function, which keeps
        // the index below within the array.
        QVERIFY(value >= 0 && value < 10);
        seen[value] = true;
    }
    for (bool wasSeen : seen)
        QVERIFY(wasSeen);
    for (int i = 0; i < 2000; ++i) {
        // The bound is the largest int, so arithmetic that adds to it in int would overflow.
        const int value = ::randomBelow(2147483647);
        QVERIFY(value >= 0 && value < 2147483647);
    }
}

void TestStatistics::normalizeAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");

    const double turn = 2 * M_PI;
    QTest::newRow("-0.1") << -0.1 << turn - 0.1;
    // The range is half open: a full turn maps to 0, not to 2 pi.
    QTest::newRow("full turn") << turn << 0.0;
    QTest::newRow("just below a turn") << 6.283 << 6.283;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("three turns and a bit") << 3 * turn + 1 << 1.0;
    QTest::newRow("minus two turns and a bit") << -2 * turn - 1 << turn - 1;
    // fmod is exact, so even an angle far beyond any whole-turn precision has one definite
    // expected result.
    QTest::newRow("huge") << 1e300 << std::fmod(1e300, turn);
    QTest::newRow("infinite") << qInf() << 0.0;
    QTest::newRow("not a number") << qQNaN() << 0.0;
}

void TestStatistics::normalizeAngle()
{
    QFETCH(double, angle);
    QFETCH(double, expected);
    const double result = ::normalizeAngle(angle);
    QVERIFY(result >= 0 && result < 2 * M_PI);
    // The sums in the rows are rounded, hence a tolerance; 17 digits print a double without loss
    // if the check fails.
    QVERIFY2(std::fabs(result - expected) < 1e-9, qPrintable(QString::number(result, 'g', 17)));
}

DARTFOLD_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
