/*
 * Checks how the records behind compound parameters are turned into nested QVariant lists and read
 * back. Each record becomes an inner list with its fields in a fixed order, and the readers must
 * cope with lists that are too short, of the wrong type or out of range. The remaining tests cover
 * the helpers that work on the lists: lookup by column, counting, defaults, and deciding whether a
 * set of replacements does anything.
 */
#include <QtTest>

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/columnoption.h"
#include "transform/renameentry.h"
#include "transform/replaceterm.h"
#include "transform/sortlevel.h"
#include "transform/splitrowssettings.h"

// QVariant needs these types as meta-types; the QList form is the column type in the data tables
// below.
Q_DECLARE_METATYPE(ReplaceTerm)
Q_DECLARE_METATYPE(QList<ReplaceTerm>)

class TestParameterRecords : public QObject
{
    Q_OBJECT

private slots:
    void renameEntriesRoundTrip();
    void renameEntriesSkipShortEntries();
    void renameEntriesToHashLaterWins();

    void replaceTermsRoundTrip();
    void replaceTermsRead_data();
    void replaceTermsRead();
    void replaceTermsHaveNoEffect_data();
    void replaceTermsHaveNoEffect();

    void splitRowsSettingsRoundTrip();
    void splitRowsSettingsShortListIsDefault();

    void columnOptionsRoundTrip();
    void columnOptionsRead();
    void columnOptionLists();
    void defaultColumnOptions();

    void sortLevelsRoundTrip();
};

void TestParameterRecords::renameEntriesRoundTrip()
{
    // An entry with a null column and an empty name is kept, and control characters, ^ and % come
    // back unchanged, so names need no escaping before they are stored.
    const QList<RenameEntry> entries{{ColumnId(3, 1), "New"},
                                     {ColumnId(), ""},
                                     {ColumnId(3, 7), "a\x1f" "b ^ %2A"}};
    const QVariant stored = renameEntriesToVariant(entries);
    QCOMPARE(stored.toList().size(), 3);
    QCOMPARE(stored.toList().at(0).toList(),
             (QVariantList{ColumnId(3, 1).toVariant(), QString("New")}));
    QCOMPARE(renameEntriesFromVariant(stored), entries);
    QVERIFY(renameEntriesFromVariant(renameEntriesToVariant({})).isEmpty());
    QCOMPARE(noRenameMarker(), QStringLiteral("*NORENAME*"));
    QCOMPARE(RenameEntry().column, ColumnId(-1, 0));
}

void TestParameterRecords::renameEntriesSkipShortEntries()
{
    // The first entry has an id but no name and is skipped, as are the text and the null. The
    // second has one item too many; the extra is ignored and the entry is read as "x".
    const QVariantList stored{QVariant(QVariantList{ColumnId(1, 1).toVariant()}),
                              QVariant(QVariantList{ColumnId(1, 2).toVariant(), "x", "extra"}),
                              QVariant("not a list"), QVariant()};
    QCOMPARE(renameEntriesFromVariant(stored), (QList<RenameEntry>{RenameEntry{ColumnId(1, 2), "x"}}));
    QVERIFY(renameEntriesFromVariant(QVariant()).isEmpty());
}

void TestParameterRecords::renameEntriesToHashLaterWins()
{
    // Column (1, 1) appears twice, so three entries give two keys, and its later name "uno"
    // replaces "one".
    const QHash<ColumnId, QString> hash = renameEntriesToHash(
        {{ColumnId(1, 1), "one"}, {ColumnId(1, 2), "two"}, {ColumnId(1, 1), "uno"}});
    QCOMPARE(hash.size(), 2);
    QCOMPARE(hash.value(ColumnId(1, 1)), QStringLiteral("uno"));
    QCOMPARE(hash.value(ColumnId(1, 2)), QStringLiteral("two"));
}

void TestParameterRecords::replaceTermsRoundTrip()
{
    const QList<ReplaceTerm> terms{{2, "a|b", "x"}, {0, "a,b", "c"}, {10, "", ""}, {3, "kept", ""}};
    QCOMPARE(replaceTermsFromVariant(replaceTermsToVariant(terms)), terms);
    // Pins the stored order of the three fields. Changing it would make values stored earlier read
    // wrongly.
    QCOMPARE(replaceTermsToVariant(terms).toList().at(0).toList(),
             (QVariantList{2, QString("a|b"), QString("x")}));
    QCOMPARE(defaultReplaceTerms(), (QList<ReplaceTerm>{ReplaceTerm{0, "", ""}}));
}

void TestParameterRecords::replaceTermsRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QList<ReplaceTerm>>("terms");

    QTest::newRow("match type 7") << QVariant(QVariantList{QVariantList{7, "a", "b"}})
                                  << QList<ReplaceTerm>{{7, "a", "b"}};
    // A match type that is out of range, such as 12 or -1, or that is not a number becomes 0, and
    // the two texts are kept. Type 7 above is in range and stays.
    QTest::newRow("match type 12") << QVariant(QVariantList{QVariantList{12, "a", "b"}})
                                   << QList<ReplaceTerm>{{0, "a", "b"}};
    QTest::newRow("match type -1") << QVariant(QVariantList{QVariantList{-1, "a", "b"}})
                                   << QList<ReplaceTerm>{{0, "a", "b"}};
    QTest::newRow("match type text") << QVariant(QVariantList{QVariantList{"abc", "a", "b"}})
                                     << QList<ReplaceTerm>{{0, "a", "b"}};
    // Three fields are needed: the two-item list and the plain 5 are skipped, and the complete
    // term between them is still read.
    QTest::newRow("short entries skipped")
        << QVariant(QVariantList{QVariantList{1, "a"}, QVariantList{1, "x", "y"}, QVariant(5)})
        << QList<ReplaceTerm>{{1, "x", "y"}};
    QTest::newRow("null") << QVariant() << QList<ReplaceTerm>();
}

void TestParameterRecords::replaceTermsRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QList<ReplaceTerm>, terms);
    QCOMPARE(replaceTermsFromVariant(stored), terms);
}

// For types 0 and 1 a term is idle when its search text is empty or equal to the replacement. Type
// 2 is idle with an empty search text, but "a" to "a" still counts as acting. Types 3 and 10 act
// even with both texts empty.
void TestParameterRecords::replaceTermsHaveNoEffect_data()
{
    QTest::addColumn<QList<ReplaceTerm>>("terms");
    QTest::addColumn<bool>("noEffect");

    QTest::newRow("empty list") << QList<ReplaceTerm>() << true;
    QTest::newRow("default") << defaultReplaceTerms() << true;
    QTest::newRow("text same") << QList<ReplaceTerm>{{0, "a", "a"}} << true;
    QTest::newRow("exact same") << QList<ReplaceTerm>{{1, "a", "a"}} << true;
    QTest::newRow("exact empty replace") << QList<ReplaceTerm>{{1, "", "x"}} << true;
    QTest::newRow("text differs") << QList<ReplaceTerm>{{0, "a", "b"}} << false;
    QTest::newRow("text case differs") << QList<ReplaceTerm>{{0, "a", "A"}} << false;
    QTest::newRow("regex same") << QList<ReplaceTerm>{{2, "a", "a"}} << false;
    QTest::newRow("regex empty") << QList<ReplaceTerm>{{2, "", "x"}} << true;
    QTest::newRow("empty match type") << QList<ReplaceTerm>{{3, "", ""}} << false;
    QTest::newRow("non-ascii") << QList<ReplaceTerm>{{10, "", ""}} << false;
    // One acting term is enough: "c" to "d" makes the whole list count, although the two before it
    // are idle.
    QTest::newRow("one acting term among idle ones")
        << QList<ReplaceTerm>{{0, "", "x"}, {1, "b", "b"}, {0, "c", "d"}} << false;
}

void TestParameterRecords::replaceTermsHaveNoEffect()
{
    QFETCH(QList<ReplaceTerm>, terms);
    QFETCH(bool, noEffect);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function inside the class.
    QCOMPARE(::replaceTermsHaveNoEffect(terms), noEffect);
}

void TestParameterRecords::splitRowsSettingsRoundTrip()
{
    const SplitRowsSettings defaults;
    QCOMPARE(defaults.mode, 0);
    QCOMPARE(defaults.times, 1);
    QCOMPARE(defaults.every, 1);
    QVERIFY(defaults.startColumn.isNull());
    QCOMPARE(defaults.matchOperator, int(ComparisonOperator::EqualTo));
    QVERIFY(defaults.matchValue.isEmpty());
    QCOMPARE(splitRowsSettingsFromVariant(splitRowsSettingsToVariant(defaults)), defaults);

    // Values outside the editor's ranges are kept as stored.
    SplitRowsSettings settings;
    settings.mode = 7;
    settings.times = 0;
    settings.every = 12000;
    settings.startColumn = ColumnId(4, 3);
    settings.matchOperator = 25;
    settings.matchValue = "Name";
    const QVariant stored = splitRowsSettingsToVariant(settings);
    // The stored list has six items in this order: mode, times, every, start column, operator,
    // value. The reader goes by position.
    QCOMPARE(stored.toList(), (QVariantList{7, 0, 12000, ColumnId(4, 3).toVariant(), 25,
                                            QString("Name")}));
    QCOMPARE(splitRowsSettingsFromVariant(stored), settings);
}

void TestParameterRecords::splitRowsSettingsShortListIsDefault()
{
    // Five items instead of six give the full defaults. The fields that are present are not used,
    // so mode 2 here does not survive.
    QCOMPARE(splitRowsSettingsFromVariant(QVariantList{2, 3, 4, QVariant(), 5}),
             SplitRowsSettings());
    QCOMPARE(splitRowsSettingsFromVariant(QVariant()), SplitRowsSettings());
}

void TestParameterRecords::columnOptionsRoundTrip()
{
    const QList<ColumnOption> options{ColumnOption(ColumnId(2, 1), 0),
                                      ColumnOption(ColumnId(2, 2), 16), ColumnOption()};
    QCOMPARE(columnOptionsFromVariant(columnOptionsToVariant(options)), options);
    QCOMPARE(columnOptionsToVariant(options).toList().at(1).toList(),
             (QVariantList{ColumnId(2, 2).toVariant(), 16}));
    // A lone ColumnOption starts as KeepFirst with a null column, whereas the list from
    // defaultColumnOptions starts with KeepUnique.
    QCOMPARE(ColumnOption().option, int(Aggregate::KeepFirst));
    QVERIFY(ColumnOption().column.isNull());
}

void TestParameterRecords::columnOptionsRead()
{
    // The first entry lacks an option and is skipped. "Sum" is not a number and null has no value,
    // so both become option 0, while the text "3" converts to 3.
    const QVariantList stored{QVariant(QVariantList{ColumnId(1, 1).toVariant()}),
                              QVariant(QVariantList{ColumnId(1, 2).toVariant(), "Sum"}),
                              QVariant(QVariantList{ColumnId(1, 3).toVariant(), "3"}),
                              QVariant(QVariantList{ColumnId(1, 4).toVariant(), QVariant()})};
    QCOMPARE(columnOptionsFromVariant(stored),
             (QList<ColumnOption>{ColumnOption(ColumnId(1, 2), 0), ColumnOption(ColumnId(1, 3), 3),
                                  ColumnOption(ColumnId(1, 4), 0)}));
}

void TestParameterRecords::columnOptionLists()
{
    // Column (1, 2) is listed twice, first with option 3 and then with 0. The list helpers look at
    // each entry, so it counts once under each option; the hash keeps the last one, 0.
    const QList<ColumnOption> options{ColumnOption(ColumnId(1, 1), 0),
                                      ColumnOption(ColumnId(1, 2), 3),
                                      ColumnOption(ColumnId(1, 3), 0),
                                      ColumnOption(ColumnId(1, 2), 0)};
    QCOMPARE(columnsWithOption(options, 0),
             (QList<ColumnId>{ColumnId(1, 1), ColumnId(1, 3), ColumnId(1, 2)}));
    QCOMPARE(countColumnsWithOption(options, 0), 3);
    QCOMPARE(countColumnsWithOption(options, 3), 1);
    QCOMPARE(countColumnsWithOption(options, 5), 0);
    QCOMPARE(countColumnsWithOption({}, 0), 0);

    const QHash<ColumnId, int> hash = columnOptionsToHash(options);
    QCOMPARE(hash.size(), 3);
    QCOMPARE(hash.value(ColumnId(1, 2)), 0);
    QCOMPARE(hash.value(ColumnId(1, 3)), 0);
}

void TestParameterRecords::defaultColumnOptions()
{
    Dataset dataset;
    // A dataset without columns gives an empty list. With three columns the result is still one
    // entry, for the first column.
    QVERIFY(::defaultColumnOptions(dataset).isEmpty());
    dataset.setColumnCount(3);
    dataset.assignColumnIds(9);
    QCOMPARE(::defaultColumnOptions(dataset),
             QList<ColumnOption>{ColumnOption(dataset.columnId(0), int(Aggregate::KeepUnique))});
}

void TestParameterRecords::sortLevelsRoundTrip()
{
    const QList<SortLevel> levels{{ColumnId(1, 3), false}, {ColumnId(1, 1), true}};
    QCOMPARE(sortLevelsFromVariant(sortLevelsToVariant(levels)), levels);
    // An entry without its second item is skipped, and a stored 0 is read as false.
    const QVariantList stored{QVariant(QVariantList{ColumnId(1, 1).toVariant()}),
                              QVariant(QVariantList{ColumnId(1, 2).toVariant(), 0})};
    QCOMPARE(sortLevelsFromVariant(stored), (QList<SortLevel>{{ColumnId(1, 2), false}}));
}

// The moc output is included after the class because the Q_OBJECT class is declared in a .cpp.
DARTFOLD_TEST_MAIN(TestParameterRecords)
#include "tst_parameterrecords.moc"
