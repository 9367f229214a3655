/*
 * Checks that joining two datasets, by a key column or by row number, gives the expected rows,
 * messages, column identities and option states. Tables are written as lines with cells split by
 * '|', where a leading '#' marks the header, so input and expected output can be compared as plain
 * lists. The data-driven tests feed such lists through one helper that runs the join, while others
 * call the transform directly to control its inputs, options and call order. Two tests use 70000
 * top rows, and one of these computes its expectation with a simple hash lookup. A single
 * application object is created before the first test and released after the last.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "mergeruns.h"
#include "transforms/merge/transformjoin.h"

#include <QHash>

#include <memory>

// Qt Test finds the tests as private slots and runs them in declaration order. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row, so both names
// must change together.
class TestTransformJoin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void joinByKey_data();
    void joinByKey();
    void detailedReport();
    void manyTopRowsJoinInOrder();
    void threadedJoinMatchesPlainJoin_data();
    void threadedJoinMatchesPlainJoin();
    void joinByRowNumber_data();
    void joinByRowNumber();
    void columnIdentities();
    void wrongInputsOrMissingOptions();
    void movingInputsSwapsKeys();
    void newItemTakesOnlyColumns();

private:
    // Lives from initTestCase to cleanupTestCase, so every test runs while it exists.
    std::unique_ptr<TestApplication> m_test;
};

namespace {

// Gives the inherited transform the name join. The reference is bound after the base class is
// constructed, so it refers to the transform that produced output, and its messages belong to that
// run.
struct JoinRun : TwoInputRun<TransformJoin>
{
    JoinRun(const QStringList &top, const QStringList &bottom, const QVariantMap &values)
        : TwoInputRun(top, bottom, {}, values), join(transform)
    {
    }
    TransformJoin &join;
};

} // namespace

void TestTransformJoin::initTestCase()
{
    // The application exists before the locale is set, so the locale chosen here is the one in
    // force for the tests. It matters for counts in messages: a five-digit count gets a group
    // separator, as in 12,345.
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformJoin::cleanupTestCase()
{
    // Destroys the application here and not with the test object, whose lifetime is controlled
    // outside this class.
    m_test.reset();
}

void TestTransformJoin::identityAndParameters()
{
    TransformJoin join;
    QCOMPARE(join.typeId(), 28);
    QCOMPARE(join.category(), int(Transform::Merge));
    QCOMPARE(join.typeName(), QStringLiteral("Join"));
    QCOMPARE(join.iconFileName(), QStringLiteral("join.png"));
    QCOMPARE(join.minimumInputs(), 2);
    QCOMPARE(join.maximumInputs(), 2);
    QVERIFY(!join.isAdvanced());
    QVERIFY(join.supportsExploreKeys());
    QVERIFY(join.hasDependentParameters());
    QCOMPARE(join.topKeyParameterName(), QStringLiteral("Column_1"));
    QCOMPARE(join.bottomKeyParameterName(), QStringLiteral("Column_2"));
    QCOMPARE(join.caseSensitiveParameterName(), QStringLiteral("Case_Sensitive"));
    // Passing the word as the message makes a failure name the missing keyword.
    for (const char *word : {"join", "merges", "enrich", "outer", "denormalise", "joins", "2"})
        QVERIFY2(join.keywords().contains(QLatin1String(word)), word);

    const auto top = sourceFromLines({"#a|b", "1|2"}, 1);
    const auto bottom = sourceFromLines({"#c|d", "1|2"}, 2);
    join.createParameters({top.get(), bottom.get()}, true);
    // The order is part of the check, and wrongInputsOrMissingOptions relies on Detailed_Report
    // being last when it takes the last option away.
    QCOMPARE(optionNames(join), QStringList({"By", "Column_1", "Include_Non_Matching_1", "Column_2",
                                             "Include_Non_Matching_2", "Case_Sensitive", "Detailed_Report"}));
    QCOMPARE(join.optionByName("By")->options().toStringList(), QStringList({"Key", "Row number"}));
    QCOMPARE(join.optionByName("By")->toString(), QStringLiteral("Key"));
    QCOMPARE(join.optionByName("Column_1")->source(), top.get());
    QCOMPARE(join.optionByName("Column_2")->source(), bottom.get());
    QCOMPARE(join.optionByName("Column_2")->label(), QStringLiteral("Bottom key column"));
    QVERIFY(join.optionByName("Case_Sensitive")->toBool());
    QVERIFY(!join.optionByName("Detailed_Report")->toBool());
    // The option to include unmatched rows may remember a default, but a key column may not, as
    // the choice belongs to one particular dataset.
    QVERIFY(join.optionByName("Include_Non_Matching_1")->remembersDefault());
    QVERIFY(!join.optionByName("Column_1")->remembersDefault());
    // Small datasets must share many values before a pair is suggested.
    QCOMPARE(join.optionByName("Column_1")->toColumnIndex(), 0);

    // Only names and their order are compared here, not the values held by the copied options.
    const std::unique_ptr<Transform> copy = join.clone();
    QCOMPARE(optionNames(*copy), optionNames(join));
}

void TestTransformJoin::parameterStates_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("key") << "Key" << true;
    QTest::newRow("row number") << "Row number" << false;
    // A value that is neither of the two choices leaves the key options enabled, matching
    // joinByKey, where the same value really joins by key.
    QTest::newRow("unknown joins by key") << "Sideways" << true;
}

void TestTransformJoin::parameterStates()
{
    QFETCH(QString, by);
    QFETCH(bool, enabled);
    TransformJoin join;
    // The states depend on the By value alone, so no inputs are needed.
    join.createParameters({}, false);
    join.optionByName("By")->setValue(by);
    // The two Include_Non_Matching options are left out because they have an effect in both modes,
    // as joinByRowNumber shows.
    QCOMPARE(join.parameterStates(), (ParameterStates{{"Column_1", enabled},
                                                      {"Column_2", enabled},
                                                      {"Case_Sensitive", enabled},
                                                      {"Detailed_Report", enabled}}));
}

void TestTransformJoin::joinByKey_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("information");

    // Column numbers in the options start at 1; index 0 means that no column is chosen.
    const QVariantMap keys{{"Column_1", 1}, {"Column_2", 1}};
    // Adds options to the usual key pair. insert replaces an existing entry, so a row may also
    // override a key column.
    auto with = [&keys](const QVariantMap &more) {
        QVariantMap values = keys;
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        return values;
    };

    // The output follows the top order although the bottom lists key 2 before key 1. Keys 3 and 4
    // have no partner and are dropped.
    QTest::newRow("inner join, bottom key column left out")
        << QStringList{"#id|name", "1|a", "2|b", "3|c"} << QStringList{"#key|price", "2|20", "1|10", "4|40"}
        << keys << QStringList{"#id|name|price", "1|a|10", "2|b|20"} << "2 rows joined"
        << QStringList{"2 rows have keys in both datasets"};
    // Two top rows with x times three bottom rows with x give 6 rows: all three partners of x|1
    // come before those of x|2. The y row between them has no match and vanishes.
    QTest::newRow("two by three rows of one key, grouped by top row")
        << QStringList{"#k|t", "x|1", "y|0", "x|2"} << QStringList{"#v|k", "a|x", "b|x", "c|x"}
        << QVariantMap{{"Column_1", 1}, {"Column_2", 2}}
        << QStringList{"#k|t|v", "x|1|a", "x|1|b", "x|1|c", "x|2|a", "x|2|b", "x|2|c"} << "6 rows joined"
        << QStringList{"6 rows have keys in both datasets"};
    // Unmatched top row b gets an empty w. Unmatched bottom row c has its key written into the id
    // column, giving c||y. The result text counts all 4 output rows, the information only the 2
    // matched ones.
    QTest::newRow("full outer join: matches, then unmatched top, then unmatched bottom")
        << QStringList{"#id|v", "a|1", "b|2", "a|3"} << QStringList{"#w|id", "x|a", "y|c"}
        << QVariantMap{{"Column_1", 1}, {"Column_2", 2}, {"Include_Non_Matching_1", true},
                       {"Include_Non_Matching_2", true}}
        << QStringList{"#id|v|w", "a|1|x", "a|3|x", "b|2|", "c||y"} << "4 rows joined"
        << QStringList{"2 rows have keys in both datasets"};
    // The key is the second top column, so the bottom key 2 lands there and the other top cells, a
    // and b, stay empty.
    QTest::newRow("right join keeps the key in the top key column")
        << QStringList{"#a|id|b", "p|1|q"} << QStringList{"#id|w", "2|z"}
        << QVariantMap{{"Column_1", 2}, {"Column_2", 1}, {"Include_Non_Matching_2", true}}
        << QStringList{"#a|id|b|w", "|2||z"} << "1 row joined" << QStringList{"0 rows have keys in both datasets"};
    // The output shows the key as spelled in the top, ABC, since the bottom key column is left
    // out.
    QTest::newRow("case insensitive") << QStringList{"#k", "ABC"} << QStringList{"#k|v", "abc|1"}
                                      << with({{"Case_Sensitive", false}}) << QStringList{"#k|v", "ABC|1"}
                                      << "1 row joined" << QStringList{"1 rows have keys in both datasets"};
    // A join without matches still returns the header of the combined columns.
    QTest::newRow("case sensitive") << QStringList{"#k", "ABC"} << QStringList{"#k|v", "abc|1"} << keys
                                    << QStringList{"#k|v"} << "0 rows joined"
                                    << QStringList{"0 rows have keys in both datasets"};
    QTest::newRow("a trailing space never matches")
        << QStringList{"#k", "abc "} << QStringList{"#k|v", "abc|1"} << with({{"Case_Sensitive", false}})
        << QStringList{"#k|v"} << "0 rows joined" << QStringList{"0 rows have keys in both datasets"};
    // An empty key is an ordinary value: both top rows with an empty key meet the one bottom row
    // with an empty key.
    QTest::newRow("empty keys pair with each other")
        << QStringList{"#k|t", "|1", "|2"} << QStringList{"#k|v", "|a", "x|b"} << keys
        << QStringList{"#k|t|v", "|1|a", "|2|a"} << "2 rows joined"
        << QStringList{"2 rows have keys in both datasets"};
    QTest::newRow("same names on both sides")
        << QStringList{"#Name|k", "n|1"} << QStringList{"#k|Name", "1|m"}
        << QVariantMap{{"Column_1", 2}, {"Column_2", 1}} << QStringList{"#Name|k|Name", "n|1|m"} << "1 row joined"
        << QStringList{"1 rows have keys in both datasets"};
    // The bottom columns are named by their position in the bottom dataset. Its key is column 1,
    // so the remaining ones appear as 2 and 3, not renumbered from 1.
    QTest::newRow("a bottom without header gives numbers")
        << QStringList{"#id|a", "1|x"} << QStringList{"1|y|z"} << keys << QStringList{"#id|a|2|3", "1|x|y|z"}
        << "1 row joined" << QStringList{"1 rows have keys in both datasets"};
    QTest::newRow("no header on either side") << QStringList{"1|x"} << QStringList{"1|y"} << keys
                                              << QStringList{"1|x|y"} << "1 row joined"
                                              << QStringList{"1 rows have keys in both datasets"};
    // Both sides hold only the key, so the bottom adds no columns, but its two matching rows still
    // make the top row appear twice.
    QTest::newRow("stored By value unknown joins by key")
        << QStringList{"#k", "1"} << QStringList{"#k", "1", "1"} << with({{"By", "Sideways"}}) << QStringList{"#k", "1", "1"}
        << "2 rows joined" << QStringList{"2 rows have keys in both datasets"};
    // Column_1 is never set, so the rows come back unjoined, with a result text but no
    // information.
    QTest::newRow("no top key column") << QStringList{"#k", "1"} << QStringList{"#k", "1"}
                                       << QVariantMap{{"Column_2", 1}} << QStringList{"#k", "1"} << "No changes"
                                       << QStringList();
}

void TestTransformJoin::joinByKey()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    QFETCH(QStringList, information);

    JoinRun run(top, bottom, values);
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(run.join.resultText(), result);
    QCOMPARE(run.join.information(), information);
    QCOMPARE(run.join.warnings(), QStringList());
    // Joining must leave the top dataset itself unchanged.
    QCOMPARE(linesOf(run.top->dataset()), top);
}

// Enough top rows to be matched in ranges on several threads: the rows come
// in the order of the top rows, each with its bottom rows in their order.
void TestTransformJoin::manyTopRowsJoinInOrder()
{
    QStringList top{"#id|name"};
    QStringList bottom{"#key|price"};
    for (int key = 0; key < 100; ++key)
        bottom.append(QStringLiteral("%1|p%1").arg(key));
    // Key 3 now has two bottom rows, first p3 and, at the very end, again. They must come out in
    // that order for every top row with key 3.
    bottom.append("3|again");
    QStringList expected{"#id|name|price"};
    for (int row = 0; row < 70000; ++row) {
        // Keys run from 0 to 149 again and again, and 100 to 149 have no bottom row. 70000 rows
        // are 466 full rounds plus 100 rows, so each matching key occurs 467 times: 46700 joined
        // rows, plus 467 more for the second row of key 3.
        const int key = row % 150;
        top.append(QStringLiteral("%1|n%2").arg(key).arg(row));
        if (key < 100)
            expected.append(top.last() + QStringLiteral("|p%1").arg(key));
        if (key == 3)
            expected.append(top.last() + QStringLiteral("|again"));
    }
    JoinRun run(top, bottom, {{"Column_1", 1}, {"Column_2", 1}, {"Detailed_Report", true}});
    QCOMPARE(linesOf(run.output), expected);
    // Key 3 has two bottom rows but counts as one key, hence 100 and not 101.
    QVERIFY(run.join.information().contains("100 unique keys appear in both datasets"));
}

void TestTransformJoin::threadedJoinMatchesPlainJoin_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("includeTop");
    QTest::addColumn<bool>("includeBottom");
    // Three flags give eight combinations, each with its own row name, such as 'any case, top all,
    // bottom matched'.
    for (const bool caseSensitive : {true, false}) {
        for (const bool includeTop : {false, true}) {
            for (const bool includeBottom : {false, true}) {
                QTest::addRow("%s case, top %s, bottom %s", caseSensitive ? "with" : "any",
                              includeTop ? "all" : "matched", includeBottom ? "all" : "matched")
                    << caseSensitive << includeTop << includeBottom;
            }
        }
    }
}

// Enough top rows for threads, keys of every kind, each stored as a shared
// string in some rows and as bytes in others: the result is the one a plain
// lookup of every top key gives.
void TestTransformJoin::threadedJoinMatchesPlainJoin()
{
    QFETCH(bool, caseSensitive);
    QFETCH(bool, includeTop);
    QFETCH(bool, includeBottom);

    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    // Holds keys that are easily confused: pairs differing in case, the Kelvin sign that lowers to
    // a plain k, and Straße beside STRASSE, which stay different after lowering. A lone surrogate
    // next to 'a?' would show a lossy conversion to bytes, and x with a trailing null character
    // must not equal x. Others share a long beginning.
    QStringList keys{"", "a", "A", "a?", loneSurrogate, " a", "Straße", "STRASSE", "Äpfel", "äPFEL",
                     "K", "k", QString(QChar(0x212A)), "日本", "a-rather-long-key-of-many-bytes",
                     "a-rather-long-key-of-many-byteS", "12345678", "12345679", "123456789",
                     QStringLiteral("x") + QChar(0), "x"};
    for (int n = 0; n < 200; ++n)
        keys.append(QStringLiteral("n%1").arg(n));
    // Shared strings stay shared in the stored rows while this list holds
    // them, if they have no unused room.
    for (QString &key : keys)
        key.squeeze();
    // This copy is const, so reading from it cannot detach the strings and end their sharing.
    const QStringList sharedKeys = keys;
    // Every third row returns the shared string itself; the others build a deep copy with the same
    // characters. The length is passed explicitly, so the key containing a null character is not
    // cut short.
    const auto keyCell = [&](int key, int row) {
        const QString &text = sharedKeys.at(key % sharedKeys.size());
        return row % 3 == 0 ? text : QString(text.constData(), text.size());
    };

    QList<QStringList> topRows;
    for (int row = 0; row < 70000; ++row) {
        // Every eleventh row has a key of the top only.
        const QString key = row % 11 == 5 ? QStringLiteral("top only %1").arg(row % 13) : keyCell(row * 7, row);
        topRows.append({QStringLiteral("t%1").arg(row), key, row % 2 ? sharedKeys.at(1) : QString()});
    }
    QList<QStringList> bottomRows;
    for (int row = 0; row < 900; ++row) {
        // Rows 4, 13 and so on up to 895 get a key no top row has, 100 in all. Elsewhere row / 300
        // shifts the sequence by one key per block: row 300 takes (900 + 1) % 221 = 17.
        const QString key = row % 9 == 4 ? QStringLiteral("bottom only %1").arg(row) : keyCell(row * 3 + row / 300, row);
        bottomRows.append({QStringLiteral("b%1").arg(row), key, row % 4 ? QString() : sharedKeys.at(6)});
    }
    TableSource top({"name", "key", "note"}, topRows, true, 1);
    TableSource bottom({"label", "key", "extra"}, bottomRows, true, 2);
    // Confirms that both storage forms really occur, otherwise the comparison below would test
    // less than it claims. Row 3 has a shared key (3 % 3 is 0) and keeps its string pointer; row 1
    // has a copied key and is held as bytes only.
    std::vector<CellText> cells;
    top.dataset().rowTexts(3, cells);
    QVERIFY(cells[1].text);
    top.dataset().rowTexts(1, cells);
    QVERIFY(!cells[1].text && cells[1].size > 0);

    // The plain join.
    const auto keyOf = [caseSensitive](const QString &cell) { return caseSensitive ? cell : cell.toLower(); };
    QHash<QString, QList<int>> bottomByKey;
    for (int row = 0; row < bottomRows.size(); ++row)
        bottomByKey[keyOf(bottomRows.at(row).at(1))].append(row);
    QSet<QString> topKeys;
    QSet<QString> matchedKeys;
    QStringList expected{"#name|key|note|label|extra"};
    QStringList topOnly;
    int matchedRows = 0;
    for (const QStringList &row : qAsConst(topRows)) {
        const QString key = keyOf(row.at(1));
        // Records every top key, matched or not, since a bottom row is unmatched only if its key
        // is missing here.
        topKeys.insert(key);
        // value returns an empty list for an unknown key without inserting one, unlike operator[].
        const QList<int> found = bottomByKey.value(key);
        // Set aside in a separate list, because unmatched top rows follow all matched ones.
        if (found.isEmpty())
            topOnly.append(row.join('|') + "||");
        for (int bottomRow : found) {
            const QStringList &other = bottomRows.at(bottomRow);
            expected.append(row.join('|') + '|' + other.at(0) + '|' + other.at(2));
            // Holds the lowered form when case is ignored, so a and A add one key to the unique
            // count.
            matchedKeys.insert(key);
            ++matchedRows;
        }
    }
    if (includeTop)
        expected += topOnly;
    if (includeBottom) {
        for (const QStringList &row : qAsConst(bottomRows)) {
            if (!topKeys.contains(keyOf(row.at(1))))
                expected.append('|' + row.at(1) + "||" + row.at(0) + '|' + row.at(2));
        }
    }

    TransformJoin join;
    join.createParameters({&top, &bottom}, false);
    setOptions(join, {{"Column_1", 2}, {"Column_2", 2}, {"Case_Sensitive", caseSensitive},
                      {"Include_Non_Matching_1", includeTop}, {"Include_Non_Matching_2", includeBottom},
                      {"Detailed_Report", true}});
    bool error = false;
    const Dataset output = join.execute({&top, &bottom}, error);
    const QStringList lines = linesOf(output);
    // Comparing the sizes first ends the test on a mismatch, so reading expected by the same index
    // below stays in range.
    QCOMPARE(lines.size(), expected.size());
    for (int line = 0; line < lines.size(); ++line)
        QVERIFY2(lines.at(line) == expected.at(line), qPrintable(QStringLiteral("line %1: %2 instead of %3")
                                                                    .arg(line)
                                                                    .arg(lines.at(line), expected.at(line))));
    // value(0) yields an empty string if there is no message, so the comparison fails instead of
    // reading past the list. The count is formatted with the default locale, as the message is.
    QCOMPARE(join.information().value(0),
             QStringLiteral("%1 rows have keys in both datasets").arg(QLocale().toString(matchedRows)));
    QVERIFY(join.information().contains(QStringLiteral("%1 unique keys appear in both datasets").arg(matchedKeys.size())));
}

void TestTransformJoin::detailedReport()
{
    // Row a matches. In the top, b is missing twice and ' x' once; in the bottom, c is missing
    // twice.
    JoinRun run({"#k|t", "a|1", "b|2", "b|3", " x|4"}, {"#k", "a", "c", "c"},
                {{"Column_1", 1}, {"Column_2", 1}, {"Detailed_Report", true}, {"Case_Sensitive", false}});
    QCOMPARE(linesOf(run.output), QStringList({"#k|t", "a|1"}));
    // Row numbers start at 1 and skip the header, so the first b is at row 2. The top only and
    // bottom only figures count rows, not distinct keys: b, b and ' x' make 3. Empty strings
    // separate the sections.
    QCOMPARE(run.join.information(),
             QStringList({"1 rows have keys in both datasets", "3 misses in the Top key column:", "'b' at row 2",
                          "'b' at row 3", "' x' at row 4", "", "2 misses in the Bottom key column:", "'c' at row 2",
                          "'c' at row 3", "", "1 unique keys appear in both datasets", "3 top only", "2 bottom only",
                          "1 values with leading or trailing whitespace in the Top key column:", "' x' at row 4",
                          "(keys are whitespace and case sensitive)", ""}));
    // Duplicates are warnings and not information. Each repeated key is listed once with its
    // number of occurrences, and a key that occurs once on its side, like a, is not listed.
    QCOMPARE(run.join.warnings(),
             QStringList({"1 duplicated key in the Top key column:", "'b' occurs 2 times (case insensitive)", "",
                          "1 duplicated key in the Bottom key column:", "'c' occurs 2 times (case insensitive)", ""}));

    // Keys that differ only in case count once.
    JoinRun lowered({"#k", "ABC", "abc"}, {"#k", "Abc"},
                    {{"Column_1", 1}, {"Column_2", 1}, {"Detailed_Report", true}, {"Case_Sensitive", false}});
    // Both top spellings match the single bottom row, so one unique key goes with two joined rows.
    QVERIFY(lowered.join.information().contains("1 unique keys appear in both datasets"));
    QCOMPARE(lowered.join.resultText(), QStringLiteral("2 rows joined"));
}

void TestTransformJoin::joinByRowNumber_data()
{
    QTest::addColumn<bool>("includeTop");
    QTest::addColumn<bool>("includeBottom");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("information");

    const QStringList three{"#a|b|c", "1|p|x", "2|q|y", "3|r|z"};
    // With neither flag the row count is the smaller of 5 and 3, so top rows 4 and 5 are dropped.
    QTest::newRow("both off: the shorter count")
        << false << false << three << "3 rows joined"
        << QStringList{"3 rows used from 5 in top dataset", "3 rows used from 3 in bottom dataset"};
    // The top count decides, so rows 4 and 5 stay, with empty cells for the two bottom columns.
    QTest::newRow("top flag: the top count")
        << true << false << (three + QStringList{"4||", "5||"}) << "5 rows joined"
        << QStringList{"5 rows used from 5 in top dataset", "3 rows used from 3 in bottom dataset"};
    // The bottom flag sets the count to 3 even though the top is longer; it does not mean at least
    // 3 rows.
    QTest::newRow("bottom flag: the bottom count")
        << false << true << three << "3 rows joined"
        << QStringList{"3 rows used from 5 in top dataset", "3 rows used from 3 in bottom dataset"};
    // The larger of 5 and 3 applies, which here equals the result of the top flag alone.
    QTest::newRow("both flags: the larger count")
        << true << true << (three + QStringList{"4||", "5||"}) << "5 rows joined"
        << QStringList{"5 rows used from 5 in top dataset", "3 rows used from 3 in bottom dataset"};
}

void TestTransformJoin::joinByRowNumber()
{
    QFETCH(bool, includeTop);
    QFETCH(bool, includeBottom);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    QFETCH(QStringList, information);

    JoinRun run({"#a", "1", "2", "3", "4", "5"}, {"#b|c", "p|x", "q|y", "r|z"},
                {{"By", "Row number"},
                 {"Include_Non_Matching_1", includeTop},
                 {"Include_Non_Matching_2", includeBottom}});
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(run.join.resultText(), result);
    QCOMPARE(run.join.information(), information);

    // Here the bottom is the longer side, and the smaller count, 1, still wins. It also covers the
    // singular wording in all three messages.
    JoinRun single({"#a", "1"}, {"#b", "2", "3"}, {{"By", "Row number"}});
    QCOMPARE(single.join.resultText(), QStringLiteral("1 row joined"));
    QCOMPARE(single.join.information(),
             QStringList({"1 row used from 1 in top dataset", "1 row used from 2 in bottom dataset"}));
}

void TestTransformJoin::columnIdentities()
{
    JoinRun byKey({"#k|t", "1|a"}, {"#u|k", "b|1"}, {{"Column_1", 1}, {"Column_2", 2}});
    // Columns keep the identity of the input they come from, first the top ones, then the bottom
    // ones without the key: u is (2, 1), and the bottom k, (2, 2), is gone.
    QCOMPARE(byKey.output.columnIds(), QList<ColumnId>({ColumnId(1, 1), ColumnId(1, 2), ColumnId(2, 1)}));

    // One upstream item on both sides: a repeated identity becomes null.
    const auto same = sourceFromLines({"#k|v", "1|a"}, 3);
    TransformJoin join;
    join.createParameters({same.get(), same.get()}, false);
    setOptions(join, {{"By", "Row number"}});
    bool error = false;
    const Dataset output = join.execute({same.get(), same.get()}, error);
    // A join by row number leaves out no bottom column, so k and v appear twice. Their first
    // occurrences keep (3, 1) and (3, 2), so an identity never refers to two output columns.
    QCOMPARE(output.columnIds(), QList<ColumnId>({ColumnId(3, 1), ColumnId(3, 2), ColumnId(), ColumnId()}));
}

void TestTransformJoin::wrongInputsOrMissingOptions()
{
    const auto top = sourceFromLines({"#k", "1"}, 1);
    const auto bottom = sourceFromLines({"#k", "1"}, 2);
    TransformJoin join;
    join.createParameters({top.get(), bottom.get()}, false);
    bool error = false;
    // With one input its rows pass through, and the text asks for the second dataset.
    QCOMPARE(linesOf(join.execute({top.get()}, error)), QStringList({"#k", "1"}));
    QCOMPARE(join.resultText(), QStringLiteral("Connect a second dataset"));
    // Clears that text so the empty result text checked below can only come from the later runs.
    join.clearMessages();
    QVERIFY(join.execute({}, error).hasNoColumns());
    QVERIFY(join.execute({top.get(), bottom.get(), top.get()}, error).hasNoColumns());
    QCOMPARE(join.resultText(), QString());

    QList<Parameter *> options = join.options();
    // The parameter is no longer in the list handed back to the transform, so this pointer takes
    // ownership and deletes it at the end of the test.
    std::unique_ptr<Parameter> removed(options.takeLast());
    join.setOptions(options);
    // A missing option gives an empty dataset without a message, even though both inputs are
    // valid.
    QVERIFY(join.execute({top.get(), bottom.get()}, error).hasNoColumns());
    QCOMPARE(join.resultText(), QString());
    // The same flag went through all runs above: none of these situations may leave it set as an
    // error.
    QVERIFY(!error);
}

void TestTransformJoin::movingInputsSwapsKeys()
{
    const auto upper = sourceFromLines({"#a|b", "1|2"}, 1);
    const auto lower = sourceFromLines({"#c|d", "2|1"}, 2);
    TransformJoin join;
    join.createParameters({upper.get(), lower.get()}, false);
    setOptions(join, {{"Column_1", 2}, {"Column_2", 1}});
    // The inputs are already in the order of the key options, so there is nothing to swap and the
    // result is false. An empty list must be tolerated too.
    QVERIFY(!join.orderInputs({upper.get(), lower.get()}));
    QVERIFY(!join.orderInputs({}));

    // The upper item moved below the other one.
    QVERIFY(join.orderInputs({lower.get(), upper.get()}));
    const Parameter *topKey = join.optionByName("Column_1");
    const Parameter *bottomKey = join.optionByName("Column_2");
    QCOMPARE(topKey->source(), lower.get());
    QCOMPARE(topKey->columnId(), ColumnId(2, 1));
    QCOMPARE(bottomKey->source(), upper.get());
    QCOMPARE(bottomKey->columnId(), ColumnId(1, 2));
    // Repeating the same order must not swap the keys back.
    QVERIFY(!join.orderInputs({lower.get(), upper.get()}));

    bool error = false;
    const Dataset output = join.execute({lower.get(), upper.get()}, error);
    // The lower dataset is now on top with key c = 2, which meets b = 2 in the upper one. Column b
    // is left out as the bottom key, so only a is added.
    QCOMPARE(linesOf(output), QStringList({"#c|d|a", "2|1|1"}));
}

void TestTransformJoin::newItemTakesOnlyColumns()
{
    const auto top = sourceFromLines({"#x", "1"}, 1);
    const auto bottom = sourceFromLines({"#y", "2"}, 2);
    TransformJoin join;
    join.createParameters({top.get(), bottom.get()}, true);
    // Each side has a single column, so it is chosen although the values 1 and 2 have nothing in
    // common.
    QCOMPARE(join.optionByName("Column_1")->toColumnIndex(), 1);
    QCOMPARE(join.optionByName("Column_2")->toColumnIndex(), 1);

    // Loaded from a document: nothing is chosen.
    join.createParameters({top.get(), bottom.get()}, false);
    // The second call replaces the earlier choice: the index goes from 1 back to 0.
    QCOMPARE(join.optionByName("Column_1")->toColumnIndex(), 0);
}

// The .moc include that follows is needed because a Q_OBJECT class defined in a source file has
// its generated code compiled into that same file.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformJoin)
#include "tst_transformjoin.moc"
