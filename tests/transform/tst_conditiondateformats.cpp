/*
 * Checks which date format Transform::conditionDateFormats picks for the columns it is asked
 * about, and which warnings it gives for later cells that the format doesn't settle. Each test
 * first puts its list of formats into the shared settings(), since the call takes no formats of
 * its own, then fills a Dataset in memory and compares the returned map, keyed by column index.
 * The settings carry over from one test or data row to the next, so a test can't rely on what an
 * earlier one left there.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transform/transform.h"

#include <memory>

class TestConditionDateFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void formats_data();
    void formats();
    void onlyTheFirstCellsAreSampled();
    void cellsComparedAsTextAreNamed_data();
    void cellsComparedAsTextAreNamed();

private:
    // Lives from before the first test until after the last: Qt Test calls initTestCase() and
    // cleanupTestCase() once each, not around each data row.
    std::unique_ptr<TestApplication> m_test;
};

void TestConditionDateFormats::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestConditionDateFormats::cleanupTestCase()
{
    m_test.reset();
}

void TestConditionDateFormats::formats_data()
{
    QTest::addColumn<QString>("userFormats");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected"); // empty: the column is not in the map

    const QString both = QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd");
    // The first format can't read a cell that starts with the year, so the second is taken. The
    // empty cell between the dates doesn't count against it.
    QTest::newRow("second format") << both << QStringList{"2021-02-03", "", "1999-12-31"} << "yyyy-MM-dd";
    // Both formats read 03/02/2021, so their order in the preferences decides.
    QTest::newRow("first format wins") << QStringLiteral("d/M/yyyy\ndd/MM/yyyy") << QStringList{"03/02/2021"}
                                       << "d/M/yyyy";
    QTest::newRow("one cell no date") << both << QStringList{"2021-02-03", "soon"} << QString();
    // Each cell reads in one of the two formats, but no single format reads both, so the column
    // gets none.
    QTest::newRow("formats mixed") << both << QStringList{"2021-02-03", "03/02/2021"} << QString();
    QTest::newRow("only empty cells") << both << QStringList{"", ""} << QString();
    QTest::newRow("no user formats") << QString() << QStringList{"2021-02-03"} << QString();
}

void TestConditionDateFormats::formats()
{
    QFETCH(QString, userFormats);
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);

    settings()->setDateFormats(userFormats);
    Dataset dataset;
    dataset.setColumnCount(2);
    // Column 0 holds dates that would earn it a format in the rows using both formats, so finding
    // it in the map would mean that a column nobody asked for was looked at.
    for (const QString &cell : cells)
        dataset.appendRow({QStringLiteral("2021-02-03"), cell}, true);

    // Only the asked columns are looked at; unknown indexes are passed over.
    const ColumnDateFormats formats = Transform::conditionDateFormats(dataset, {1, 5, -1});
    QVERIFY(!formats.contains(0));
    if (expected.isEmpty()) {
        QVERIFY(formats.isEmpty());
    } else {
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats.value(1).format, expected);
        // Cells the format misses are tried with the other formats.
        QCOMPARE(formats.value(1).formats, settings()->dateFormatList());
    }
}

void TestConditionDateFormats::onlyTheFirstCellsAreSampled()
{
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    Dataset dataset;
    dataset.setColumnCount(1);
    // The 51st cell is no date, and one such cell within the sample would leave the column out of
    // the map. That the format is still found shows that the sample ends within the first 50 rows.
    for (int row = 0; row < 50; ++row)
        dataset.appendRow({QStringLiteral("2021-02-03")}, true);
    dataset.appendRow({QStringLiteral("not a date")}, true);

    QCOMPARE(Transform::conditionDateFormats(dataset, {0}).value(0).format, QStringLiteral("yyyy-MM-dd"));
}

void TestConditionDateFormats::cellsComparedAsTextAreNamed_data()
{
    QTest::addColumn<QStringList>("lateCells");
    QTest::addColumn<QStringList>("warnings");

    // Rows are counted from 1 without the header. The 60 rows of good dates come first, so
    // 13-5-2021 is row 61, 5-6-2021 row 62 and "soon" row 63. The first of these reads one way
    // only, which leaves two values, starting in row 62.
    const QString twoWays = QStringLiteral("In column 'when' 2 value(s) read as dates neither in its format "
                                           "'d/M/yyyy' nor one way only in another date format of the "
                                           "preferences, and are compared as text, the first in row 62.");
    // 1/2/2021 could be read with day and month swapped, but the column's own format reads it, so
    // no warning is due.
    QTest::newRow("every cell in its format") << QStringList{"13/5/2021", "1/2/2021"} << QStringList();
    // No cell here has two meanings: 13 can't be a month, the second starts with the year, and
    // 4-4-2021 is the same day whichever part comes first.
    QTest::newRow("late cells one way in another format")
        << QStringList{"13-5-2021", "2021-5-1", "4-4-2021"} << QStringList();
    QTest::newRow("late cells two ways") << QStringList{"13-5-2021", "5-6-2021", "soon"} << QStringList{twoWays};
}

// The column's warning comes once, after the columns before it; a column of
// no dates and one that reads throughout have none.
void TestConditionDateFormats::cellsComparedAsTextAreNamed()
{
    QFETCH(QStringList, lateCells);
    QFETCH(QStringList, warnings);

    settings()->setDateFormats(Settings::defaultDayFirstDateFormats());
    Dataset dataset;
    dataset.setColumnCount(3);
    dataset.setHeader({QStringLiteral("id"), QStringLiteral("when"), QStringLiteral("also")});
    // 60 rows push the late cells past the sampled ones, so they can't change the choice of format
    // and matter only for the warnings.
    for (int row = 0; row < 60; ++row)
        dataset.appendRow({QString::number(row), QStringLiteral("14/3/2021"), QStringLiteral("2021-3-14")}, true);
    for (const QString &cell : lateCells)
        dataset.appendRow({QString(), cell, QStringLiteral("2021-3-14")}, true);

    QStringList named;
    // The columns are asked for in descending order, yet the keys come back ascending. Column 0
    // holds plain numbers and is missing from them.
    const ColumnDateFormats formats = Transform::conditionDateFormats(dataset, {2, 1, 0}, &named);
    QCOMPARE(named, warnings);
    QCOMPARE(formats.keys(), (QList<int>{1, 2}));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class.
DARTFOLD_TEST_APPLESS_MAIN(TestConditionDateFormats)
#include "tst_conditiondateformats.moc"
