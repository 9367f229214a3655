// The record of the transform kinds the user adds: recent list, counts, the
// kinds each usage entry shows, and the stored form.
#include <QtTest>

#include "app/transformusagehistory.h"
#include "core/settings.h"

#include <QTemporaryDir>

namespace {

using Counts = QMap<QString, int>;

// Makes comparisons ignore order: mostUsed() and lastUsed() are checked as sets, so the order of
// names in an expected list has no effect there.
QSet<QString> nameSet(const QStringList &names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

} // namespace

class TestTransformUsageHistory : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
    void recentListKeepsThirty();
    void mostUsed_data();
    void mostUsed();
    void lastUsed();
    void countsFromEntries_data();
    void countsFromEntries();
    void savedAndLoaded();
};

void TestTransformUsageHistory::record_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<Counts>("counts");
    QTest::newRow("none") << QStringList() << QStringList() << Counts();
    QTest::newRow("most recent first") << QStringList{"Sort", "Join"} << QStringList{"Join", "Sort"}
                                       << Counts{{"Join", 1}, {"Sort", 1}};
    // Sort is added twice but listed once: the second time moves it before Filter and Join and
    // raises its count to 2.
    QTest::newRow("again moves to the front") << QStringList{"Sort", "Join", "Filter", "Sort"}
                                              << QStringList{"Sort", "Filter", "Join"}
                                              << Counts{{"Filter", 1}, {"Join", 1}, {"Sort", 2}};
}

void TestTransformUsageHistory::record()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, recent);
    // The alias is needed here, because the comma in QMap<QString, int> would split the type into
    // two macro arguments.
    QFETCH(Counts, counts);
    TransformUsageHistory history;
    for (const QString &name : added)
        history.record(name);
    QCOMPARE(history.recentTransforms(), recent);
    QCOMPARE(history.transformUseCounts(), counts);
}

void TestTransformUsageHistory::recentListKeepsThirty()
{
    TransformUsageHistory history;
    // Records 31 kinds, Kind0 to Kind30, one more than the list holds. Kind0, the oldest, drops
    // off the recent list, but its count stays: the limit does not apply to the counts.
    for (int i = 0; i <= 30; ++i)
        history.record(QStringLiteral("Kind%1").arg(i));
    QCOMPARE(history.recentTransforms().size(), 30);
    QCOMPARE(history.recentTransforms().first(), QStringLiteral("Kind30"));
    QVERIFY(!history.recentTransforms().contains(QStringLiteral("Kind0")));
    QCOMPARE(history.transformUseCounts().size(), 31);
    QCOMPARE(history.transformUseCounts().value(QStringLiteral("Kind0")), 1);
}

void TestTransformUsageHistory::mostUsed_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("expected");
    // Five uses each of Filter, Join and Sort, so the counts cannot decide. With two asked for,
    // the names do, from the greatest down: Sort and Join stay, Filter is cut.
    QStringList tie;
    for (const char *name : {"Filter", "Join", "Sort"}) {
        for (int i = 0; i < 5; ++i)
            tie.append(QLatin1String(name));
    }
    QTest::newRow("tie at the cut-off: greater names first") << tie << 2 << QStringList{"Sort", "Join"};
    // Counts of 1, 2 and 3: the two highest win, although Sort has the greatest name.
    QTest::newRow("higher counts first") << (QStringList{"Sort", "Join", "Join", "Filter", "Filter", "Filter"})
                                         << 2 << QStringList{"Filter", "Join"};
    QTest::newRow("fewer than asked") << QStringList{"Sort"} << 10 << QStringList{"Sort"};
    // Names are compared with case: 's' has a higher code than 'S', so 'sort' wins the tie.
    QTest::newRow("code unit order") << QStringList{"sort", "Sort"} << 1 << QStringList{"sort"};
}

void TestTransformUsageHistory::mostUsed()
{
    QFETCH(QStringList, added);
    QFETCH(int, size);
    QFETCH(QStringList, expected);
    TransformUsageHistory history;
    for (const QString &name : added)
        history.record(name);
    QCOMPARE(history.mostUsed(size), nameSet(expected));
}

// Adding A, B, C and A again leaves the recent order A, C, B, so the last two are A and C. Asking
// for more than there are gives them all.
void TestTransformUsageHistory::lastUsed()
{
    TransformUsageHistory history;
    for (const char *name : {"A", "B", "C", "A"})
        history.record(QLatin1String(name));
    QCOMPARE(history.lastUsed(2), nameSet({"A", "C"}));
    QCOMPARE(history.lastUsed(10), nameSet({"A", "B", "C"}));
}

// An entry is a name, a colon and a whole number. Entries that do not fit are skipped without
// affecting the others, so a damaged setting costs only its own count.
void TestTransformUsageHistory::countsFromEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<Counts>("counts");
    QTest::newRow("plain") << QStringList{"Sort:3", "Join:12"} << Counts{{"Join", 12}, {"Sort", 3}};
    QTest::newRow("later entry wins") << QStringList{"Sort:3", "Sort:7"} << Counts{{"Sort", 7}};
    QTest::newRow("no colon skipped") << QStringList{"Sort", "Join:1"} << Counts{{"Join", 1}};
    // None of 'x', '1.5' and the empty text after 'Cut:' is a whole number, so no count remains.
    QTest::newRow("not a whole number skipped") << QStringList{"Sort:x", "Join:1.5", "Cut:"} << Counts();
    QTest::newRow("empty name kept") << QStringList{":4"} << Counts{{"", 4}};
}

void TestTransformUsageHistory::countsFromEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(Counts, counts);
    QCOMPARE(TransformUsageHistory::countsFromEntries(entries), counts);
}

// Checks the stored form itself as well as the way back, since a change made alike in save() and
// load() would pass the round trip but no longer read settings already stored.
void TestTransformUsageHistory::savedAndLoaded()
{
    QTemporaryDir dir;
    // The settings live in a temporary directory, so the user's own are not touched. The directory
    // is declared first and so outlives the store.
    Settings store(dir.filePath(QStringLiteral("dartfold.ini")));
    TransformUsageHistory history;
    for (const char *name : {"Sort", "Join", "Sort", "Filter"})
        history.record(QLatin1String(name));
    history.save(&store);
    // The recent list keeps its order, newest first, while the counts below come sorted by name.
    QCOMPARE(store.recentTransformsAdded(), (QStringList{"Filter", "Sort", "Join"}));
    QCOMPARE(store.allTransformsAddedCount(), (QStringList{"Filter:1", "Join:1", "Sort:2"}));

    // Loads into a new history, so that what it holds can only come from the store.
    TransformUsageHistory restored;
    restored.load(&store);
    QCOMPARE(restored.recentTransforms(), history.recentTransforms());
    QCOMPARE(restored.transformUseCounts(), history.transformUseCounts());
}

DARTFOLD_TEST_GUILESS_MAIN(TestTransformUsageHistory)
#include "tst_transformusagehistory.moc"
