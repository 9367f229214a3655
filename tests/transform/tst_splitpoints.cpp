/*
 * Runs splitPoints over a table of column names and split settings, and checks the positions at
 * which a row is cut as well as the column count of the widest piece. Modes 0, 1 and 2 cut at
 * matching names, at a repeated name and at fixed intervals. Each data row builds its own dataset
 * and split settings, while date formats go into the shared settings(), where name matching picks
 * them up.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/settings.h"
#include "transform/splitpoints.h"

#include <memory>

namespace {

// Marks widest as not written by splitPoints.
constexpr int untouched = -99;
// A start position that names a column of another item.
constexpr int foreignColumn = -2;

// The names are stored even when hasHeader is false, so the flag alone decides whether they count.
// Item id 7 differs from the 99 behind foreignColumn.
Dataset datasetWithNames(const QStringList &names, bool hasHeader)
{
    Dataset dataset;
    dataset.setColumnCount(names.size());
    dataset.setHeader(names);
    dataset.setHasHeader(hasHeader);
    dataset.assignColumnIds(7);
    return dataset;
}

QStringList numbered(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("c%1").arg(i));
    return names;
}

} // namespace

class TestSplitPoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void splitPoints_data();
    void splitPoints();
    void aliasGivesTheSamePoints();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestSplitPoints::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestSplitPoints::cleanupTestCase()
{
    m_test.reset();
}

// Qt Test pairs this with splitPoints by the _data suffix. QFETCH needs the same names and types,
// hence the operators cast to int.
void TestSplitPoints::splitPoints_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("dateFormats");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("widest");

    const QStringList abcabc = {"a", "b", "c", "a", "b", "c"};
    const int equal = int(ComparisonOperator::EqualTo);
    const int greater = int(ComparisonOperator::GreaterThan);
    const QStringList dates = {"x", "10/12/2019", "01/02/2020"};

    // "a" stands at 0 and 3, but a match at 0 gives no cut, which leaves two pieces of 3 columns.
    QTest::newRow("matching name, never the first column")
        << abcabc << true << 0 << equal << "a" << -1 << 1 << 1 << false << "" << QList<int>{3} << 3;
    QTest::newRow("matching name, none")
        << abcabc << true << 0 << equal << "z" << -1 << 1 << 1 << false << "" << QList<int>{} << untouched;
    // Without a header, column numbers counted from 1 are compared: 3 and 4 exceed 2, giving
    // positions 2 and 3 and pieces of 2, 1 and 1 columns.
    QTest::newRow("matching name, numbers without header")
        << QStringList{"p", "q", "r", "s"} << false << 0 << greater << "2" << -1 << 1 << 1 << false << ""
        << QList<int>{2, 3} << 2;
    QTest::newRow("matching name as text")
        << dates << true << 0 << greater << "05/01/2020" << -1 << 1 << 1 << false << "" << QList<int>{1} << 2;
    // The formats reverse the text result above: 10 December 2019 is before 5 January 2020, 1
    // February 2020 after it.
    QTest::newRow("matching name as date")
        << dates << true << 0 << greater << "05/01/2020" << -1 << 1 << 1 << false << "yyyy-MM-dd\ndd/MM/yyyy"
        << QList<int>{2} << 2;

    const QStringList people = {"Name", "Age", "name", "age"};
    QTest::newRow("repeated name ignoring case")
        << people << true << 1 << equal << "" << -1 << 1 << 1 << false << "" << QList<int>{2} << 2;
    QTest::newRow("repeated name, case-sensitive")
        << people << true << 1 << equal << "" << -1 << 1 << 1 << true << "" << QList<int>{} << untouched;
    // "b" at 3 and "c" at 5 repeat too but add no cuts, so the pieces have 2 and 4 columns.
    QTest::newRow("only the first repeated name cuts")
        << QStringList{"a", "b", "a", "b", "c", "c"} << true << 1 << equal << "" << -1 << 1 << 1 << true << ""
        << QList<int>{2} << 4;
    QTest::newRow("repeated name needs a header")
        << abcabc << false << 1 << equal << "" << -1 << 1 << 1 << true << "" << QList<int>{} << untouched;

    // The next cut would be at 11, past the tenth column, so only three of the five allowed are
    // made.
    QTest::newRow("intervals up to the last column")
        << numbered(10) << true << 2 << equal << "" << 2 << 3 << 5 << true << "" << QList<int>{2, 5, 8} << 3;
    QTest::newRow("intervals limited by times")
        << numbered(10) << true << 2 << equal << "" << 2 << 3 << 2 << true << "" << QList<int>{2, 5} << 5;
    QTest::newRow("intervals, times 0")
        << numbered(10) << true << 2 << equal << "" << 2 << 3 << 0 << true << "" << QList<int>{} << untouched;
    QTest::newRow("intervals without a start column")
        << numbered(10) << true << 2 << equal << "" << -1 << 3 << 5 << true << "" << QList<int>{} << untouched;
    QTest::newRow("intervals from a column not in the dataset")
        << numbered(10) << true << 2 << equal << "" << foreignColumn << 3 << 5 << true << "" << QList<int>{}
        << untouched;
    // Unlike a matching name, an interval may cut at 0.
    QTest::newRow("intervals from the first column")
        << numbered(4) << true << 2 << equal << "" << 0 << 2 << 9 << true << "" << QList<int>{0, 2} << 2;
    QTest::newRow("intervals that do not advance cut once")
        << numbered(6) << true << 2 << equal << "" << 3 << 0 << 2147483647 << true << "" << QList<int>{3} << 3;
    QTest::newRow("intervals that go backwards cut once")
        << numbered(6) << true << 2 << equal << "" << 3 << -2 << 5 << true << "" << QList<int>{3} << 3;
    // "a" and start 1 would give cuts in modes 0 and 2, so the empty result is due to the mode.
    QTest::newRow("unknown mode")
        << abcabc << true << 3 << equal << "a" << 1 << 1 << 5 << true << "" << QList<int>{} << untouched;
}

void TestSplitPoints::splitPoints()
{
    QFETCH(QStringList, names);
    QFETCH(bool, hasHeader);
    QFETCH(int, mode);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(int, start);
    QFETCH(int, every);
    QFETCH(int, times);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, dateFormats);
    QFETCH(QList<int>, expected);
    QFETCH(int, widest);

    // Set for every row, even to an empty text, because formats from the date row would otherwise
    // carry over.
    settings()->setDateFormats(dateFormats);
    const Dataset dataset = datasetWithNames(names, hasHeader);
    SplitRowsSettings split;
    split.mode = mode;
    split.matchOperator = op;
    split.matchValue = value;
    split.every = every;
    split.times = times;
    // A start of -1 matches neither branch, so startColumn stays unset.
    if (start >= 0)
        split.startColumn = dataset.columnId(start);
    else if (start == foreignColumn)
        split.startColumn = ColumnId(99, 1);

    int actualWidest = untouched;
    // The slot of the same name hides the free function, hence the leading ::. Without cuts,
    // actualWidest has to keep its starting value.
    QCOMPARE(::splitPoints(split, dataset, actualWidest, caseSensitive), expected);
    QCOMPARE(actualWidest, widest);
}

void TestSplitPoints::aliasGivesTheSamePoints()
{
    const Dataset dataset = datasetWithNames({"a", "b", "a", "b"}, true);
    SplitRowsSettings split;
    split.mode = SplitRowsSettings::RepeatedColumnNames;
    int widest = 0;
    QCOMPARE(splitRows(split, dataset, widest, true), QList<int>{2});
    QCOMPARE(widest, 2);
}

DARTFOLD_TEST_APPLESS_MAIN(TestSplitPoints)
#include "tst_splitpoints.moc"
