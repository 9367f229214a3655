/*
 * Checks the removal, selection and marking of duplicate rows, both through the transform with its
 * options and through the static search findDuplicateGroups. The search takes 1-based column
 * numbers and a threshold, 100 for exact matching and less for fuzzy, and returns its two counts
 * through reference arguments. The larger tests rebuild the expected groups with a plain loop over
 * rowKey and compare. Two stop states are shared with the search, exploreDuplicatesStopRequested
 * and ItemStop; a test that sets one must put it back, or the searches of later tests stop early.
 */
#include <QtTest>

#include "core/itemstop.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/dedupeprogress.h"
#include "transforms/row/transformdedupe.h"
#include "transform/editdistance.h"

#include <QRandomGenerator>

namespace {

// The sources and columnsValue must use the same item id, since a column is selected by item id
// and number together.
const int itemId = 5;

// Turns 1-based column numbers into the value of the "Columns" option. A number beyond the
// source's columns, such as 9, still makes an id, one that matches no column.
QVariant columnsValue(const QList<int> &numbers)
{
    QList<ColumnId> ids;
    for (const int number : numbers)
        ids.append(ColumnId(itemId, uint(number)));
    return ColumnId::listToVariant(ids);
}

} // namespace

class TestTransformDedupe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void noColumnSelected_data();
    void noColumnSelected();
    void drilldown();
    void exactSearchMatchesPlainGrouping_data();
    void exactSearchMatchesPlainGrouping();
    void keysMatchHoweverCellsAreStored_data();
    void keysMatchHoweverCellsAreStored();
    void rowKey_data();
    void rowKey();
    void counts_data();
    void counts();
    void fuzzySearchFindsWhatEveryPairFinds_data();
    void fuzzySearchFindsWhatEveryPairFinds();
    void stopRequested();
    void stopReachesLongComparisons_data();
    void stopReachesLongComparisons();
    void progress_data();
    void progress();
    void wrongInputsOrMissingParameters();
};

void TestTransformDedupe::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformDedupe::identityAndParameters()
{
    TransformDedupe transform;
    QCOMPARE(transform.typeId(), 14);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Dedupe"));
    QCOMPARE(transform.typeName(), QStringLiteral("Dedupe"));
    QCOMPARE(transform.description(),
             QStringLiteral("Remove duplicate rows by matching values in all the selected columns."));
    QVERIFY(!transform.isAdvanced());
    QVERIFY(transform.keepsCellMarks());
    QVERIFY(transform.supportsExploreDuplicates());
    QVERIFY(!transform.supportsExploreKeys());
    QCOMPARE(transform.caseSensitiveParameterName(), QStringLiteral("Case_Sensitive"));
    QCOMPARE(transform.columnsParameterName(), QStringLiteral("Columns"));
    QCOMPARE(transform.matchTypeParameterName(), QStringLiteral("Match_Type"));
    QCOMPARE(transform.ignoreSpacesParameterName(), QStringLiteral("Ignore_Spaces"));
    QCOMPARE(transform.ignorePunctuationParameterName(), QStringLiteral("Ignore_Punctuation"));
    QCOMPARE(transform.fuzzinessParameterName(), QStringLiteral("Fuzziness"));
    QCOMPARE(transform.dedupeModeParameterName(), QStringLiteral("Dedupe_Mode"));
    for (const char *word : {"dedupe", "rows", "dupe", "distinct", "fuzzy", "same", "duplicates", "removes",
                             "unique", "deduplication", "dedupes"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    auto source = sourceFromLines({"#a|b", "1|2"}, itemId);
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Match_Type", "Fuzziness", "Case_Sensitive",
                                                  "Ignore_Spaces", "Ignore_Punctuation", "Dedupe_Mode", "Drilldown"}));
    const Parameter *fuzziness = transform.optionByName("Fuzziness");
    // The range ends at 99 because a full match is not a degree of fuzziness: it is chosen with
    // Match_Type.
    QCOMPARE(fuzziness->toInt(), 80);
    QCOMPARE(fuzziness->minimum(), 40);
    QCOMPARE(fuzziness->maximum(), 99);
    QCOMPARE(fuzziness->suffix(), QStringLiteral("%"));
    const Parameter *mode = transform.optionByName("Dedupe_Mode");
    QCOMPARE(mode->options().toStringList(),
             QStringList({"Remove duplicates", "Keep only duplicates", "Add duplicate information"}));
    QCOMPARE(mode->toolTip(),
             QStringLiteral("Remove duplicates: Removes all duplicate rows.\n"
                            "Keep only duplicates: Keeps only the duplicate rows (the inverse of 'Remove duplicates').\n"
                            "Add duplicate information: Adds extra columns with information about duplicates. "
                            "Reorders rows, but does not remove them."));
    // Column ids contain the id of an item and mean nothing for another input, so the selection
    // starts empty and is not remembered as a default, unlike Drilldown.
    QVERIFY(transform.optionByName("Columns")->toColumnIds().isEmpty());
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.optionByName("Drilldown")->remembersDefault());
}

// Fuzziness goes with fuzzy matching. Drilldown needs both exact matching and the removal of
// duplicates, so changing either one of them turns it off.
void TestTransformDedupe::parameterStates_data()
{
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fuzziness");
    QTest::addColumn<bool>("drilldown");

    QTest::newRow("exact, remove") << "Exact" << "Remove duplicates" << false << true;
    QTest::newRow("exact, keep") << "Exact" << "Keep only duplicates" << false << false;
    QTest::newRow("fuzzy, remove") << "Fuzzy" << "Remove duplicates" << true << false;
}

void TestTransformDedupe::parameterStates()
{
    QFETCH(QString, matchType);
    QFETCH(QString, mode);
    QFETCH(bool, fuzziness);
    QFETCH(bool, drilldown);
    TransformDedupe transform;
    transform.createParameters({}, false);
    setOptions(transform, {{"Match_Type", matchType}, {"Dedupe_Mode", mode}});
    const ParameterStates expected{{QStringLiteral("Fuzziness"), fuzziness}, {QStringLiteral("Drilldown"), drilldown}};
    QCOMPARE(transform.parameterStates(), expected);
}

void TestTransformDedupe::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QStringList letters{"#k|n", "a|1", "b|2", "a|3", "c|4", "b|5"};
    // a is in rows 1 and 3, b in rows 2 and 5. The first row of each key stays, in the input's
    // order.
    QTest::newRow("remove") << letters << QList<int>{1} << QVariantMap() << QStringList{"#k|n", "a|1", "b|2", "c|4"}
                            << "2 rows removed";
    // The rows kept are the second and later ones of a key, not the whole group. Rows 3 and 5
    // stay, so 3 of the 5 rows are removed.
    QTest::newRow("keep only duplicates") << letters << QList<int>{1}
                                          << QVariantMap{{"Dedupe_Mode", "Keep only duplicates"}}
                                          << QStringList{"#k|n", "a|3", "b|5"} << "3 rows removed";
    QTest::newRow("one row removed") << QStringList{"x", "y", "x"} << QList<int>{1} << QVariantMap()
                                     << QStringList{"x", "y"} << "1 row removed";
    // Column n differs in each row, so keys made of both columns are all different.
    QTest::newRow("all columns must match") << letters << QList<int>{1, 2} << QVariantMap() << letters << "No changes";
    // Column 9 does not exist; the key is then column 1 alone and the outcome that of the first
    // row of this table.
    QTest::newRow("columns gone from the input are left out") << letters << QList<int>{1, 9} << QVariantMap()
                                                              << QStringList{"#k|n", "a|1", "b|2", "c|4"}
                                                              << "2 rows removed";
    QTest::newRow("case sensitive") << QStringList{"Abc", "abc"} << QList<int>{1} << QVariantMap()
                                    << QStringList{"Abc", "abc"} << "No changes";
    QTest::newRow("case insensitive") << QStringList{"Abc", "abc"} << QList<int>{1}
                                      << QVariantMap{{"Case_Sensitive", false}} << QStringList{"Abc"}
                                      << "1 row removed";
    // Whitespace includes the tab and the no-break space, so the three texts share the key ab. The
    // output shows the cell as it was, not the key.
    QTest::newRow("ignore whitespace") << QStringList{"a b", "ab", "a\tb\u00a0"} << QList<int>{1}
                                       << QVariantMap{{"Ignore_Spaces", true}} << QStringList{"a b"}
                                       << "2 rows removed";
    QTest::newRow("whitespace counts") << QStringList{"a b", "ab"} << QList<int>{1} << QVariantMap()
                                       << QStringList{"a b", "ab"} << "No changes";
    // The apostrophe and the hyphen are punctuation and are dropped, but + is a mathematical
    // symbol and remains part of the key.
    QTest::newRow("ignore punctuation, not symbols")
        << QStringList{"O'Neil", "ONeil", "O-Neil", "O+Neil"} << QList<int>{1}
        << QVariantMap{{"Ignore_Punctuation", true}} << QStringList{"O'Neil", "O+Neil"} << "2 rows removed";
    // One edit in five characters makes the names 80% alike, and a score equal to the threshold is
    // enough.
    QTest::newRow("fuzzy 80") << QStringList{"Smith", "Smyth"} << QList<int>{1}
                              << QVariantMap{{"Match_Type", "Fuzzy"}} << QStringList{"Smith"} << "1 row removed";
    QTest::newRow("fuzzy 81") << QStringList{"Smith", "Smyth"} << QList<int>{1}
                              << QVariantMap{{"Match_Type", "Fuzzy"}, {"Fuzziness", 81}}
                              << QStringList{"Smith", "Smyth"} << "No changes";
    // The edits are weighed against the whole key. Smith|ay is one edit in 7 characters from
    // Smith|ab, about 86%, although its second column alone would match by only half. Smith|xy is
    // two edits away, about 71%, and starts a group.
    QTest::newRow("fuzzy, one allowance for the whole key")
        << QStringList{"Smith|ab", "Smith|xy", "Smith|ay"} << QList<int>{1, 2}
        << QVariantMap{{"Match_Type", "Fuzzy"}} << QStringList{"Smith|ab", "Smith|xy"} << "1 row removed";
    // abcdx is one edit from abcde, 80%, and joins its group. abcxy is two edits from it, 60%, and
    // is kept.
    QTest::newRow("fuzzy compares with the first row of each group")
        << QStringList{"abcde", "abcdx", "abcxy"} << QList<int>{1} << QVariantMap{{"Match_Type", "Fuzzy"}}
        << QStringList{"abcde", "abcxy"} << "1 row removed";
    // Rows are reordered so that groups stand together, with Row holding the original position.
    // The first row of a group carries the number of its duplicates and no closeness; a duplicate
    // carries its closeness and no number. The headerless column gets the name 1.
    QTest::newRow("information, exact")
        << QStringList{"A", "B", "A"} << QList<int>{1} << QVariantMap{{"Dedupe_Mode", "Add duplicate information"}}
        << QStringList{"#1|Group|Row|Closeness|Duplicate|Duplicates", "A|1|1||false|1", "A|1|3|100|true|",
                       "B|2|2||false|0"}
        << "Duplicate information added";
    // aabb is two edits in four characters from both aaaa and bbbb, 50% each, and is put in group
    // 1.
    QTest::newRow("information, fuzzy tie goes to the earlier group")
        << QStringList{"#v", "aaaa", "bbbb", "aabb"} << QList<int>{1}
        << QVariantMap{{"Dedupe_Mode", "Add duplicate information"}, {"Match_Type", "Fuzzy"}, {"Fuzziness", 50}}
        << QStringList{"#v|Group|Row|Closeness|Duplicate|Duplicates", "aaaa|1|1||false|1", "aabb|1|3|50|true|",
                       "bbbb|2|2||false|0"}
        << "Duplicate information added";
    // Within a group the duplicates run from closest to farthest, not in input order: original
    // rows 5, 4 and 2 with 100, 90 and 80. The two X in row 2 are two edits in ten characters.
    QTest::newRow("information, closest duplicates first")
        << QStringList{"abcdefghij", "abcdefghXX", "zzzz", "abcdefghiX", "abcdefghij"} << QList<int>{1}
        << QVariantMap{{"Dedupe_Mode", "Add duplicate information"}, {"Match_Type", "Fuzzy"}}
        << QStringList{"#1|Group|Row|Closeness|Duplicate|Duplicates", "abcdefghij|1|1||false|3",
                       "abcdefghij|1|5|100|true|", "abcdefghiX|1|4|90|true|", "abcdefghXX|1|2|80|true|",
                       "zzzz|2|3||false|0"}
        << "Duplicate information added";
    QTest::newRow("no rows") << QStringList{"#a"} << QList<int>{1} << QVariantMap() << QStringList{"#a"}
                             << "No changes";
}

void TestTransformDedupe::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformDedupe transform;
    transform.createParameters({source.get()}, false);
    // Set after createParameters, because setOptions changes options that must already exist. The
    // rows of the table leave the columns out of their options.
    options.insert("Columns", columnsValue(columns));
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    QVERIFY(transform.information().isEmpty());
    // The loop covers the input's columns, since the information mode appends columns of its own
    // after them. In each mode the original ones must keep their ids.
    for (int column = 0; column < source->dataset().columnCount(); ++column)
        QCOMPARE(output.columnId(column), source->dataset().columnId(column));
}

void TestTransformDedupe::noColumnSelected_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    QTest::newRow("remove") << "Remove duplicates" << QStringList{"#k", "a", "a"} << "No changes";
    // The five columns are added even without a selection, but left blank, as no groups were
    // formed.
    QTest::newRow("information") << "Add duplicate information"
                                 << QStringList{"#k|Group|Row|Closeness|Duplicate|Duplicates", "a|||||", "a|||||"}
                                 << "Duplicate information added";
}

void TestTransformDedupe::noColumnSelected()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    auto source = sourceFromLines({"#k", "a", "a"}, itemId);
    // A drill-down record is planted on the first input row. The last check makes sure that it is
    // not carried over to an output that was not grouped.
    source->mutableDataset().addSourceRow(0, DataIndex(), 7);
    TransformDedupe transform;
    transform.createParameters({source.get()}, false);
    setOptions(transform, {{"Dedupe_Mode", mode}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(output.sourceRows(0, DataIndex()).isEmpty());
}

void TestTransformDedupe::drilldown()
{
    auto source = sourceFromLines({"a", "b", "a", "a"}, itemId);
    int groups = 0;
    int duplicates = 0;
    // After the columns come the flags for case, whitespace and punctuation, in the order rowKey
    // takes them, then threshold, action, and whether to record drill-down rows. A null first
    // argument means that no progress is reported.
    const Dataset withRecords = TransformDedupe::findDuplicateGroups(
        nullptr, source->dataset(), {1}, true, false, false, 100, DedupeAction::RemoveDuplicates, true, groups,
        duplicates);
    QCOMPARE(withRecords.rowCount(), 2);
    QList<DataIndex> first = withRecords.sourceRows(0, DataIndex());
    // Sorted so that the test does not depend on the order in which the records are held.
    std::sort(first.begin(), first.end());
    // The records are 0-based rows of the input and include the kept row itself. A row without
    // duplicates, like b, has a record of itself as well.
    QCOMPARE(first, QList<DataIndex>({0, 2, 3}));
    QCOMPARE(withRecords.sourceRows(1, DataIndex()), QList<DataIndex>({1}));

    const Dataset fuzzy = TransformDedupe::findDuplicateGroups(
        nullptr, source->dataset(), {1}, true, false, false, 80, DedupeAction::RemoveDuplicates, true, groups,
        duplicates);
    // A threshold below 100 searches fuzzily, and then no records are made although they were
    // asked for.
    QVERIFY(fuzzy.sourceRows(0, DataIndex()).isEmpty());
}

void TestTransformDedupe::exactSearchMatchesPlainGrouping_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("one thread") << 6000;
    QTest::newRow("enough rows for several threads") << 70000;
}

// Thousands of keys, repeated out of order and differing only in case or in
// a second column: the kept rows and the drill-down are those of a plain
// grouping by key, and only the other rows are kept as duplicates.
void TestTransformDedupe::exactSearchMatchesPlainGrouping()
{
    QFETCH(int, rowCount);
    QStringList lines;
    for (int row = 0; row < rowCount; ++row) {
        // 2311 is prime, so the product steps through all 2311 keys before one comes back: rows 0,
        // 1 and 2 give 0, 986 and 1972. Row 2311 has key 0 again, this time as k0 where row 0 had
        // K0, so the two rows match only when case is ignored. The product stays below 2^31 even
        // for 70000 rows.
        const int key = (row * 7919) % 2311;
        lines.append(QStringLiteral("%1%2|%3").arg(row % 3 ? "k" : "K").arg(key).arg(key % 2));
    }
    auto source = sourceFromLines(lines, itemId);
    const Dataset &input = source->dataset();
    for (const bool caseSensitive : {true, false}) {
        // The plain grouping to compare with. It maps a key to its position in members, whose
        // lists begin with the first row of the group. That row goes to expected and later ones to
        // expectedDuplicates, so both follow the input's order.
        QHash<QStringList, int> groupOf;
        QList<QList<DataIndex>> members;
        QStringList expected;
        QStringList expectedDuplicates;
        for (int row = 0; row < input.rowCount(); ++row) {
            const QStringList key = TransformDedupe::rowKey(input, row, {1, 2}, caseSensitive, false, false);
            const auto found = groupOf.constFind(key);
            if (found == groupOf.constEnd()) {
                groupOf.insert(key, members.size());
                members.append({DataIndex(row)});
                expected.append(input.constRow(row).join(QLatin1Char('|')));
            } else {
                members[found.value()].append(DataIndex(row));
                expectedDuplicates.append(input.constRow(row).join(QLatin1Char('|')));
            }
        }
        int groups = 0;
        int duplicates = 0;
        const Dataset output = TransformDedupe::findDuplicateGroups(
            nullptr, input, {1, 2}, caseSensitive, false, false, 100, DedupeAction::RemoveDuplicates, true,
            groups, duplicates);
        QStringList kept;
        for (int row = 0; row < output.rowCount(); ++row)
            kept.append(output.constRow(row).join(QLatin1Char('|')));
        QCOMPARE(kept, expected);
        QCOMPARE(groups, members.size());
        // Each group keeps one row, so the rows that are left over are the duplicates.
        QCOMPARE(duplicates, input.rowCount() - members.size());
        // Every 97th group is a large enough sample. The group number can index the output because
        // kept rows appear in the order in which their groups were first met, as the check of kept
        // has shown.
        for (int group = 0; group < members.size(); group += 97) {
            QList<DataIndex> rows = output.sourceRows(group, DataIndex());
            std::sort(rows.begin(), rows.end());
            QCOMPARE(rows, members.at(group));
        }

        const Dataset onlyDuplicates = TransformDedupe::findDuplicateGroups(
            nullptr, input, {1, 2}, caseSensitive, false, false, 100, DedupeAction::KeepOnlyDuplicates, false,
            groups, duplicates);
        QStringList duplicateRows;
        for (int row = 0; row < onlyDuplicates.rowCount(); ++row)
            duplicateRows.append(onlyDuplicates.constRow(row).join(QLatin1Char('|')));
        QCOMPARE(duplicateRows, expectedDuplicates);
        // The number of groups does not depend on the action, although this output leaves out
        // their first rows.
        QCOMPARE(groups, members.size());
    }
}

void TestTransformDedupe::keysMatchHoweverCellsAreStored_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("one thread") << 3000;
    QTest::newRow("enough rows for several threads") << 70000;
}

// One text stored as bytes in some rows and as a shared string in others,
// texts beyond ASCII, a lone surrogate beside the '?' that UTF-8 makes of it,
// and rows too narrow for the second key column: the kept rows are those of
// a plain grouping by the keys' texts.
void TestTransformDedupe::keysMatchHoweverCellsAreStored()
{
    QFETCH(int, rowCount);
    const QStringList texts{QStringLiteral("Z\u00fcrich"), QStringLiteral("z\u00fcrich"), QStringLiteral("\u65e5\u672c"),
                            QStringLiteral("a?"), QStringLiteral("a") + QChar(0xD800), QString(),
                            QStringLiteral("plain")};
    Dataset input;
    input.setColumnCount(2);
    for (int row = 0; row < rowCount; ++row) {
        QStringList cells;
        // Rows 0, 11, 22 and so on get one cell, which leaves the second key column outside them.
        for (int column = 0; column < (row % 11 ? 2 : 1); ++column) {
            const int kinds = texts.size();
            // The first column moves on with each row and the second after every seven, so the
            // pairs repeat after 49 rows. Row 15, for instance, takes texts 1 and 2. As 3 and 7
            // share no factor, the same text turns up in both ways of storing it.
            const QString &text = texts.at(column == 0 ? row % kinds : row / kinds % kinds);
            // A copy shares the held text; a new string is packed as bytes.
            cells.append(row % 3 ? QString(text.constData(), text.size()) : text);
        }
        input.appendRow(cells, false);
    }
    // Holds the numbers of the first rows of the keys, as text, not their cells.
    QStringList expected;
    QSet<QStringList> seen;
    for (int row = 0; row < input.rowCount(); ++row) {
        const QStringList key = TransformDedupe::rowKey(input, row, {1, 2}, true, false, false);
        if (!seen.contains(key)) {
            seen.insert(key);
            expected.append(QString::number(row));
        }
    }
    // Guards the test itself: with few distinct keys, the comparison below would prove little.
    QVERIFY(expected.size() > 20);
    int groups = 0;
    int duplicates = 0;
    const Dataset output = TransformDedupe::findDuplicateGroups(
        nullptr, input, {1, 2}, true, false, false, 100, DedupeAction::RemoveDuplicates, true, groups, duplicates);
    QCOMPARE(groups, expected.size());
    QCOMPARE(output.rowCount(), expected.size());
    // Walks through the output in step with expected, so the order of the kept rows is checked
    // too. cellOrEmpty is used because some rows have no second cell.
    int at = 0;
    for (const QString &row : qAsConst(expected)) {
        for (int column = 0; column < 2; ++column)
            QCOMPARE(output.cellOrEmpty(at, column), input.cellOrEmpty(row.toInt(), column));
        ++at;
    }
}

void TestTransformDedupe::rowKey_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("ignoreSpaces");
    QTest::addColumn<bool>("ignorePunctuation");
    QTest::addColumn<QStringList>("key");

    // A key follows the order of the dataset's columns, not that of the selection, and repeats are
    // dropped: 3, 1, 3 gives columns 1 and 3.
    QTest::newRow("column order, each once") << QList<int>{3, 1, 3} << true << false << false
                                             << QStringList{"A b.", "C-d e"};
    QTest::newRow("lower case") << QList<int>{1} << false << false << false << QStringList{"a b."};
    QTest::newRow("no whitespace") << QList<int>{1, 3} << true << true << false << QStringList{"Ab.", "C-de"};
    QTest::newRow("no punctuation") << QList<int>{1, 3} << true << false << true << QStringList{"A b", "Cd e"};
    // Numbers start at 1 and the row has three columns, so 0 and 4 both fall outside and nothing
    // is left for the key.
    QTest::newRow("outside the dataset") << QList<int>{0, 4} << true << false << false << QStringList();
}

void TestTransformDedupe::rowKey()
{
    QFETCH(QList<int>, columns);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, ignoreSpaces);
    QFETCH(bool, ignorePunctuation);
    QFETCH(QStringList, key);
    auto source = sourceFromLines({"A b.|x|C-d e"}, itemId);
    QCOMPARE(TransformDedupe::rowKey(source->dataset(), 0, columns, caseSensitive, ignoreSpaces, ignorePunctuation),
             key);
}

void TestTransformDedupe::counts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("duplicates");

    // The modes are cast to DedupeAction: 0 removes, 1 keeps only duplicates, 2 adds information.
    // Three times abc, twice abd and one xyz make 3 groups, and 6 - 3 = 3 duplicates in any mode.
    QTest::newRow("remove, exact") << 0 << 100 << 3 << 3;
    QTest::newRow("keep, exact") << 1 << 100 << 3 << 3;
    QTest::newRow("information, exact") << 2 << 100 << 3 << 3;
    // abd is one edit in three characters from abc, about two thirds alike and so above 60. It
    // joins that group, leaving 2 groups and 4 duplicates.
    QTest::newRow("information, fuzzy") << 2 << 60 << 2 << 4;
}

void TestTransformDedupe::counts()
{
    QFETCH(int, mode);
    QFETCH(int, threshold);
    QFETCH(int, groups);
    QFETCH(int, duplicates);
    auto source = sourceFromLines({"abc", "abd", "abc", "xyz", "abd", "abc"}, itemId);
    // Neither count can be -1, so a search that failed to set them would be noticed.
    int foundGroups = -1;
    int foundDuplicates = -1;
    TransformDedupe::findDuplicateGroups(nullptr, source->dataset(), {1}, true, false, false, threshold,
                                         DedupeAction(mode), false, foundGroups, foundDuplicates);
    QCOMPARE(foundGroups, groups);
    QCOMPARE(foundDuplicates, duplicates);
}

void TestTransformDedupe::fuzzySearchFindsWhatEveryPairFinds_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("columns");
    // The longest text, and how often a text is empty (one in so many; 0: by length only).
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("emptyEvery");
    // The longest text here is 30 characters, and 0 means that a text is empty only when its
    // random length happens to be 0.
    for (const int threshold : {40, 51, 55, 70, 80, 95}) {
        for (const int columns : {1, 2, 3})
            QTest::addRow("%d%%, %d column(s)", threshold, columns) << threshold << columns << 30 << 0;
    }
    QTest::newRow("50%, texts of up to 3 characters") << 50 << 2 << 3 << 3;
    QTest::newRow("51%, 3 columns, most texts empty") << 51 << 3 << 30 << 2;
    QTest::newRow("99%, 2 columns, some texts empty") << 99 << 2 << 30 << 4;
    // Long texts and many edits: bounds above the bit-parallel search's start.
    QTest::newRow("80%, long texts") << 80 << 1 << 300 << 0;
    QTest::newRow("60%, 2 columns, long texts, some empty") << 60 << 2 << 300 << 4;
    QTest::newRow("98%, long texts") << 98 << 1 << 300 << 0;
}

// The search compares a row only with the keys that can be close enough: it
// must find exactly what comparing with every earlier key finds.
void TestTransformDedupe::fuzzySearchFindsWhatEveryPairFinds()
{
    QFETCH(int, threshold);
    QFETCH(int, columns);
    QFETCH(int, longest);
    QFETCH(int, emptyEvery);
    // Words of a small alphabet and of every length up to the longest (empty
    // and single characters among them), each followed by copies with random
    // edits, up to a sixth of the longest.
    QRandomGenerator random(threshold * 10 + columns + longest);
    // bounded leaves out its upper limit, hence the + 1 to reach the longest length; the letters
    // run from a to f. The generator is seeded from the row's values, so a failing row can be
    // repeated with the same texts.
    auto word = [&] {
        QString text;
        if (emptyEvery > 0 && random.bounded(emptyEvery) == 0)
            return text;
        const int length = random.bounded(longest + 1);
        for (int i = 0; i < length; ++i)
            text.append(QChar(u'a' + random.bounded(6)));
        return text;
    };
    auto edited = [&](QString text) {
        // With a longest text of 30 this gives 0 to 3 edits, and with 300 it gives 0 to 48.
        for (int edits = random.bounded(4 + (longest - 30) / 6); edits > 0; --edits) {
            const int at = random.bounded(text.size() + 1);
            const int kind = random.bounded(3);
            // The position may lie just past the last character, where there is nothing to remove
            // or replace. An insertion is made there whatever the kind, which also covers an empty
            // text.
            if (kind == 0 || at == text.size())
                text.insert(at, QChar(u'a' + random.bounded(6)));
            else if (kind == 1)
                text.remove(at, 1);
            else
                text[at] = QChar(u'a' + random.bounded(6));
        }
        return text;
    };
    QStringList lines;
    // A round adds a row and up to two changed copies of it, so the loop ends with 600 to 602
    // rows.
    while (lines.size() < 600) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells.append(word());
        lines.append(cells.join(QLatin1Char('|')));
        for (int copies = random.bounded(3); copies > 0; --copies) {
            QStringList changed;
            for (const QString &cell : qAsConst(cells))
                changed.append(edited(cell));
            lines.append(changed.join(QLatin1Char('|')));
        }
    }
    auto source = sourceFromLines(lines, itemId);
    const Dataset &input = source->dataset();
    QList<int> selected;
    for (int column = 1; column <= columns; ++column)
        selected.append(column);

    // Every earlier group's first key, the closest (earliest of equals) winning.
    QVector<QStringList> groupKeys;
    QStringList expected;
    for (int row = 0; row < input.rowCount(); ++row) {
        const QStringList key = TransformDedupe::rowKey(input, row, selected, true, false, false);
        int group = 0;
        int closeness = 0;
        for (int candidate = 0; candidate < groupKeys.size(); ++candidate) {
            const int score = similarityPercentLists(key, groupKeys.at(candidate), threshold);
            // A group needs at least the threshold, and a strictly higher score to take over from
            // an earlier group. With scores of 85, 90 and 90 the second group is chosen.
            if (score >= threshold && score > closeness) {
                group = candidate + 1;
                closeness = score;
            }
        }
        // No group was close enough, so the row starts one of its own and becomes the key that
        // later rows are compared with. Its closeness stays 0.
        if (group == 0) {
            groupKeys.append(key);
            group = groupKeys.size();
        }
        expected.append(QStringLiteral("%1 %2 %3").arg(row + 1).arg(group).arg(closeness));
    }

    int groups = 0;
    int duplicates = 0;
    const Dataset result = TransformDedupe::findDuplicateGroups(nullptr, input, selected, true, false, false,
                                                                threshold, DedupeAction::AddDuplicateInformation,
                                                                false, groups, duplicates);
    QStringList found;
    for (int row = 0; row < result.rowCount(); ++row) {
        // The added columns follow the input's, counted from 0: Group is at columns, Row at
        // columns + 1 and Closeness at columns + 2. The first row of a group has no closeness,
        // which is written as 0 below to match the expected lines.
        const QString closeness = result.cell(row, columns + 2);
        found.append(QStringLiteral("%1 %2 %3")
                         .arg(result.cell(row, columns + 1), result.cell(row, columns),
                              closeness.isEmpty() ? QStringLiteral("0") : closeness));
    }
    // The output is ordered by group and closeness, the expected lines by row. The row numbers are
    // compared as numbers, since as text 10 would come before 9.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char(' '), 0, 0).toInt() < b.section(QLatin1Char(' '), 0, 0).toInt();
    });
    QCOMPARE(found, expected);
    QCOMPARE(groups, groupKeys.size());
    // The near copies give the search something to find.
    QVERIFY(duplicates > 0);

    // Removing duplicates keeps the first row of each group: the rows that
    // are close enough to no earlier kept row.
    const Dataset kept = TransformDedupe::findDuplicateGroups(nullptr, input, selected, true, false, false, threshold,
                                                              DedupeAction::RemoveDuplicates, false, groups,
                                                              duplicates);
    QCOMPARE(kept.rowCount(), groupKeys.size());
    for (int row = 0; row < kept.rowCount(); ++row)
        QCOMPARE(TransformDedupe::rowKey(kept, row, selected, true, false, false), groupKeys.at(row));
}

void TestTransformDedupe::stopRequested()
{
    auto source = sourceFromLines({"a", "a", "b"}, itemId);
    // Set before the search starts, so the search finds the request in place from the beginning.
    exploreDuplicatesStopRequested = true;
    int groups = -1;
    int duplicates = -1;
    const Dataset result = TransformDedupe::findDuplicateGroups(
        nullptr, source->dataset(), {1}, true, false, false, 100, DedupeAction::RemoveDuplicates, false, groups,
        duplicates);
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and the
    // flag would stay set for the tests that follow.
    exploreDuplicatesStopRequested = false;
    // A stopped search returns no rows but keeps the input's column. With no group formed, the
    // three rows count as duplicates, the number of rows less that of groups.
    QCOMPARE(result.rowCount(), 0);
    QCOMPARE(result.columnCount(), 1);
    QCOMPARE(groups, 0);
    QCOMPARE(duplicates, 3);
}

void TestTransformDedupe::stopReachesLongComparisons_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("remove") << int(DedupeAction::RemoveDuplicates);
    QTest::newRow("information") << int(DedupeAction::AddDuplicateInformation);
}

// Fewer rows than a report's 25, but long keys that pass every cheap bound
// and differ too much: the comparisons themselves report, so a stop pressed
// meanwhile ends the search before its last row.
void TestTransformDedupe::stopReachesLongComparisons()
{
    QFETCH(int, mode);
    // The fixed seed keeps the texts, and with them the course of the search, the same from run to
    // run.
    QRandomGenerator random(17);
    QStringList lines;
    for (int row = 0; row < 16; ++row) {
        QString text;
        for (int i = 0; i < 8000; ++i)
            text.append(QChar(u'a' + random.bounded(6)));
        lines.append(text);
    }
    auto source = sourceFromLines(lines, itemId);
    DedupeProgress progress;
    double stoppedAt = -1;
    // Reports of 0 and 1 mark the start and the end and prove nothing, so the stop is recorded at
    // the first fraction strictly between them. With 16 rows such a fraction cannot come from the
    // report made every 25 rows. stoppedAt is -1 until then and is set once.
    connect(&progress, QOverload<double>::of(&DedupeProgress::processed), this, [&stoppedAt](double fraction) {
        if (fraction > 0 && fraction < 1 && stoppedAt < 0) {
            stoppedAt = fraction;
            ItemStop::record();
        }
    });
    // Clears any stop recorded earlier, which would end the search before its comparisons are
    // reached.
    ItemStop::reset();
    int groups = 0;
    int duplicates = 0;
    // Unlike the flag in stopRequested, which yields an empty result, a stop recorded in ItemStop
    // leaves the search as an exception.
    QVERIFY_EXCEPTION_THROWN(TransformDedupe::findDuplicateGroups(&progress, source->dataset(), {1}, true, false,
                                                                  false, 70, DedupeAction(mode), false, groups,
                                                                  duplicates),
                             ItemStoppedException);
    QVERIFY(stoppedAt > 0 && stoppedAt < 1);
    // Cleared again, or the searches in the tests below would be stopped as well.
    ItemStop::reset();
}

void TestTransformDedupe::progress_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<double>>("fractions");
    QTest::addColumn<int>("countSignals");

    // An exact search reports every 1000 rows: 1000 / 2500 is 0.4 and 2000 / 2500 is 0.8, between
    // the 0 at the start and the 1 at the end.
    QTest::newRow("exact") << 2500 << 0 << 100 << QList<double>{0.0, 0.4, 0.8, 1.0} << 0;
    QTest::newRow("fuzzy every 25 rows") << 60 << 0 << 90 << QList<double>{0.0, 25.0 / 60, 50.0 / 60, 1.0} << 0;
    // Here three signals with counts are expected besides the three plain fractions.
    QTest::newRow("information with counts") << 1500 << 2 << 100 << QList<double>{0.0, 1000.0 / 1500, 1.0} << 3;
    // No rows means no signal at all, not even the 0 and the 1.
    QTest::newRow("no rows, no progress") << 0 << 0 << 100 << QList<double>() << 0;
}

void TestTransformDedupe::progress()
{
    QFETCH(int, rows);
    QFETCH(int, mode);
    QFETCH(int, threshold);
    QFETCH(QList<double>, fractions);
    QFETCH(int, countSignals);
    TableSource source({QStringLiteral("N")}, numberedRows(rows));
    DedupeProgress progress;
    // processed is overloaded, so the signal has to be picked by its parameter types: one spy
    // takes the plain fractions, the other the signals that carry counts.
    QSignalSpy spy(&progress, QOverload<double>::of(&DedupeProgress::processed));
    QSignalSpy countSpy(&progress, QOverload<double, int, int>::of(&DedupeProgress::processed));
    int groups = 0;
    int duplicates = 0;
    TransformDedupe::findDuplicateGroups(&progress, source.dataset(), {1}, true, false, false, threshold,
                                         DedupeAction(mode), false, groups, duplicates);
    QList<double> seen;
    for (const QList<QVariant> &signal : qAsConst(spy))
        seen.append(signal.first().toDouble());
    QCOMPARE(seen, fractions);
    QCOMPARE(countSpy.size(), countSignals);
    if (countSignals > 0)
        QCOMPARE(countSpy.last().at(1).toInt(), rows);
}

void TestTransformDedupe::wrongInputsOrMissingParameters()
{
    auto source = sourceFromLines({"a", "a"}, itemId);
    TransformDedupe transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // Without an input the result has no columns, although the transform has its parameters.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    // This one has an input but no parameters, as createParameters was not called. It returns an
    // empty dataset and sets no result text.
    TransformDedupe bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());

    // The transform passes on the search's progress.
    TableSource rows({QStringLiteral("N")}, numberedRows(1200));
    transform.createParameters({&rows}, false);
    // The id is taken from the source itself, because columnsValue would build one with itemId,
    // which this source was not given.
    setOptions(transform, {{"Columns", ColumnId::listToVariant({rows.dataset().columnId(0)})}});
    QSignalSpy spy(&transform, &Transform::processed);
    transform.execute({&rows}, error);
    // 1200 rows give reports at 0, at 1000 / 1200 and at 1.
    QCOMPARE(spy.size(), 3);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformDedupe)
#include "tst_transformdedupe.moc"
