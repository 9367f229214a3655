/*
 * Checks a merge that takes rows out of a top dataset when their key also occurs in a bottom
 * dataset: which rows go in each match mode, what is reported, and what happens when inputs or
 * options are missing. The tests build sources from text lines, where a leading # marks the header
 * and | parts the cells, then create the parameters, set the options and compare the executed
 * output as lines again. Column options hold 1-based column numbers, so they must be set for the
 * inputs in the order passed to execute. One TestApplication spans the whole run.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/merge/transformsubtract.h"

#include <memory>

class TestTransformSubtract : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by itself: initTestCase runs first, cleanupTestCase last,
    // and a slot ending in _data runs before the slot it feeds, which is then called once per data
    // row. Renaming one half of such a pair breaks the link.
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void execute_data();
    void execute();
    void removalLines_data();
    void removalLines();
    void oneInputOrNoKeys();
    void movingInputsSwapsKeys();

private:
    std::unique_ptr<TestApplication> m_test;
};

namespace {

// Writes each key with its 1-based row number beside it, so that rows with equal keys can still be
// told apart after the removal. The header takes index 0, which makes a line's index equal to its
// row number: keys a, b give "#k|n", "a|1", "b|2", and at(2) is row 2.
QStringList keyLines(const QStringList &keys)
{
    QStringList lines{"#k|n"};
    for (int row = 0; row < keys.size(); ++row)
        lines.append(keys.at(row) + QLatin1Char('|') + QString::number(row + 1));
    return lines;
}

} // namespace

void TestTransformSubtract::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // A fixed default locale keeps text that depends on it the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformSubtract::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformSubtract::identityAndParameters()
{
    TransformSubtract subtract;
    QCOMPARE(subtract.typeId(), 64);
    QCOMPARE(subtract.category(), int(Transform::Merge));
    QCOMPARE(subtract.typeName(), QStringLiteral("Subtract"));
    QVERIFY(subtract.isAdvanced());
    QVERIFY(subtract.supportsExploreKeys());
    QCOMPARE(subtract.bottomKeyParameterName(), QStringLiteral("Column_2"));
    for (const char *word : {"subtract", "differences", "anti", "setdiff", "removes", "subtracts"})
        QVERIFY2(subtract.keywords().contains(QLatin1String(word)), word);

    // The options must exist even without inputs. Their order matters too: oneInputOrNoKeys takes
    // out index 2 and expects that to be Match.
    subtract.createParameters({}, true);
    QCOMPARE(optionNames(subtract), QStringList({"Column_1", "Column_2", "Match", "Case_Sensitive"}));
    const Parameter *match = subtract.optionByName("Match");
    QCOMPARE(match->label(), QStringLiteral("Remove"));
    // The rows of execute_data pass these texts as the value of Match. A text that is not in the
    // list does not fail but removes all matches, so a changed wording must be carried over to
    // those rows.
    QCOMPARE(match->options().toStringList(), QStringList({"All matches", "First match", "Last match"}));
    QVERIFY(match->toolTip().startsWith("All matches: Remove every row from the top dataset"));
    QVERIFY(match->toolTip().contains("\nLast match: Remove 1 row"));
    QVERIFY(match->remembersDefault());
    QCOMPARE(subtract.optionByName("Column_2")->toolTip(),
             QStringLiteral("Select a common (key) column in the bottom input data."));
}

void TestTransformSubtract::execute_data()
{
    QTest::addColumn<QStringList>("topKeys");
    QTest::addColumn<QStringList>("bottomKeys");
    QTest::addColumn<QString>("match");
    QTest::addColumn<bool>("caseSensitive");
    // Holds the 1-based numbers of the top rows that stay, in output order, while the next column
    // lists the messages in the order of removal.
    QTest::addColumn<QList<int>>("keptRows");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QString>("result");

    QTest::newRow("all matches")
        << QStringList{"a", "b", "a", "c"} << QStringList{"a", "a"} << "All matches" << true << QList<int>{2, 4}
        << QStringList{"Subtracted row 1 with key 'a'", "Subtracted row 3 with key 'a'"} << "2 row(s) removed";
    // Each bottom row uses up one top row: the first 'a' takes row 1, the second takes row 3, the
    // next one left. The outcome equals "All matches" because there are as many bottom rows as
    // matching top rows.
    QTest::newRow("first match, one top row per bottom row")
        << QStringList{"a", "b", "a", "c"} << QStringList{"a", "a"} << "First match" << true << QList<int>{2, 4}
        << QStringList{"Subtracted row 1 with key 'a'", "Subtracted row 3 with key 'a'"} << "2 row(s) removed";
    QTest::newRow("first match removes the first")
        << QStringList{"a", "a", "a"} << QStringList{"a"} << "First match" << true << QList<int>{2, 3}
        << QStringList{"Subtracted row 1 with key 'a'"} << "1 row(s) removed";
    QTest::newRow("last match removes the last, order kept")
        << QStringList{"a", "a", "a"} << QStringList{"a"} << "Last match" << true << QList<int>{1, 2}
        << QStringList{"Subtracted row 3 with key 'a'"} << "1 row(s) removed";
    // The first bottom 'a' takes row 4 and the second takes row 3, so the messages run backwards
    // while the kept rows 1 and 2 stay in input order.
    QTest::newRow("last match, two of three")
        << QStringList{"a", "b", "a", "a"} << QStringList{"a", "a"} << "Last match" << true << QList<int>{1, 2}
        << QStringList{"Subtracted row 4 with key 'a'", "Subtracted row 3 with key 'a'"} << "2 row(s) removed";
    QTest::newRow("nothing in common") << QStringList{"a", "b"} << QStringList{"c"} << "All matches" << true
                                       << QList<int>{1, 2} << QStringList() << "No changes";
    QTest::newRow("bottom without rows") << QStringList{"a"} << QStringList() << "First match" << true
                                         << QList<int>{1} << QStringList() << "No changes";
    QTest::newRow("case insensitive shows the top text")
        << QStringList{"ABC", "x"} << QStringList{"abc"} << "All matches" << false << QList<int>{2}
        << QStringList{"Subtracted row 1 with key 'ABC'"} << "1 row(s) removed";
    QTest::newRow("unknown mode removes all matches")
        << QStringList{"a", "a"} << QStringList{"a"} << "Some" << true << QList<int>()
        << QStringList{"Subtracted row 1 with key 'a'", "Subtracted row 2 with key 'a'"} << "2 row(s) removed";
}

void TestTransformSubtract::execute()
{
    QFETCH(QStringList, topKeys);
    QFETCH(QStringList, bottomKeys);
    QFETCH(QString, match);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, keptRows);
    QFETCH(QStringList, information);
    QFETCH(QString, result);

    const QStringList topLines = keyLines(topKeys);
    const auto top = sourceFromLines(topLines, 1);
    // The bottom header is "key" and the top one "k", which shows that the columns are paired by
    // the chosen numbers and not by name.
    const auto bottom = sourceFromLines(QStringList{"#key"} + bottomKeys, 2);
    TransformSubtract subtract;
    subtract.createParameters({top.get(), bottom.get()}, false);
    setOptions(subtract, {{"Column_1", 1}, {"Column_2", 1}, {"Match", match}, {"Case_Sensitive", caseSensitive}});
    bool error = false;
    const Dataset output = subtract.execute({top.get(), bottom.get()}, error);

    QStringList expected{topLines.first()};
    for (int row : keptRows)
        expected.append(topLines.at(row));
    QCOMPARE(linesOf(output), expected);
    // Removing rows must leave the column identities of the top input as they were.
    QCOMPARE(output.columnIds(), top->dataset().columnIds());
    QCOMPARE(subtract.information(), information);
    QCOMPARE(subtract.warnings(), QStringList());
    QCOMPARE(subtract.resultText(), result);
}

void TestTransformSubtract::removalLines_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("last");
    QTest::newRow("six") << 6 << "+ 1 other";
    QTest::newRow("seven") << 7 << "+ 2 others";
    QTest::newRow("eight") << 8 << "+ 3 others";
}

// Covers the shortening of long removal reports. Five removals are told one by one and the rest
// become a count, so 6 removed rows end in "+ 1 other" and 7 in "+ 2 others".
void TestTransformSubtract::removalLines()
{
    QFETCH(int, removed);
    QFETCH(QString, last);
    QStringList keys;
    for (int row = 0; row < removed; ++row)
        keys.append(QStringLiteral(" k"));
    // The "z" row matches nothing and is the one row left. The leading space in " k" is
    // deliberate: it is on both sides, so the keys match, and it also triggers the whitespace
    // reports checked below.
    const auto top = sourceFromLines(keyLines(keys + QStringList{"z"}), 1);
    const auto bottom = sourceFromLines({"#key", " k"}, 2);
    TransformSubtract subtract;
    subtract.createParameters({top.get(), bottom.get()}, false);
    // Match is left at its default, which has to be the removal of all matches: a single bottom
    // row clears every " k" row.
    setOptions(subtract, {{"Column_1", 1}, {"Column_2", 1}});
    bool error = false;
    QCOMPARE(subtract.execute({top.get(), bottom.get()}, error).rowCount(), 1);
    const QStringList information = subtract.information();
    QCOMPARE(information.at(4), QStringLiteral("Subtracted row 5 with key ' k'"));
    QCOMPARE(information.at(5), last);
    // The whitespace reports follow, top first.
    QCOMPARE(information.at(6),
             QStringLiteral("%1 values with leading or trailing whitespace in the Top key column:").arg(removed));
    // Counted from the end, because the length of the Top report before it may vary with the
    // number of removed rows.
    QCOMPARE(information.at(information.size() - 4),
             QStringLiteral("1 values with leading or trailing whitespace in the Bottom key column:"));
    QCOMPARE(subtract.resultText(), QStringLiteral("%1 row(s) removed").arg(removed));
}

void TestTransformSubtract::oneInputOrNoKeys()
{
    const auto top = sourceFromLines({"#k|v", "a|1"}, 1);
    const auto bottom = sourceFromLines({"#k", "a"}, 2);
    TransformSubtract subtract;
    subtract.createParameters({top.get(), bottom.get()}, false);
    bool error = false;
    QCOMPARE(linesOf(subtract.execute({top.get()}, error)), QStringList({"#k|v", "a|1"}));
    QCOMPARE(subtract.resultText(), QStringLiteral("Connect a second dataset"));
    // Both inputs hold the key 'a', yet nothing is removed, since the test has not chosen the key
    // columns.
    QCOMPARE(linesOf(subtract.execute({top.get(), bottom.get()}, error)), QStringList({"#k|v", "a|1"}));
    QCOMPARE(subtract.resultText(), QStringLiteral("No changes"));
    subtract.clearMessages();
    QVERIFY(subtract.execute({}, error).hasNoColumns());

    QList<Parameter *> options = subtract.options();
    // Takes Match out of the list. The unique_ptr owns it from here, as it is no longer among the
    // options handed back to the transform.
    std::unique_ptr<Parameter> removed(options.takeAt(2));
    subtract.setOptions(options);
    QVERIFY(subtract.execute({top.get(), bottom.get()}, error).hasNoColumns());
    // An execution that lacks an option must leave no result text, so the "No changes" of the
    // earlier run may not linger.
    QCOMPARE(subtract.resultText(), QString());
}

void TestTransformSubtract::movingInputsSwapsKeys()
{
    const auto upper = sourceFromLines({"#a|k", "1|x"}, 1);
    const auto lower = sourceFromLines({"#k", "x", "y"}, 2);
    TransformSubtract subtract;
    subtract.createParameters({upper.get(), lower.get()}, false);
    setOptions(subtract, {{"Column_1", 2}, {"Column_2", 1}});
    // Reordering the inputs must carry the key choices along: Column_1 goes from 2 to 1 and
    // Column_2 from 1 to 2. Now x, found in the new bottom, is removed from the new top and y
    // stays. Without the swap, Column_1 would point at a second column that the new top does not
    // have.
    QVERIFY(subtract.orderInputs({lower.get(), upper.get()}));
    bool error = false;
    QCOMPARE(linesOf(subtract.execute({lower.get(), upper.get()}, error)), QStringList({"#k", "y"}));
}

// The moc output is included after this because a Q_OBJECT class declared in a .cpp file is
// visible nowhere else.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformSubtract)
#include "tst_transformsubtract.moc"
