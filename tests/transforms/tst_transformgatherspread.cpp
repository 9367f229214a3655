/*
 * Checks two opposite table transforms: gathering turns chosen columns into rows of name and
 * value, and spreading turns a key and a value column back into one column per key. Tables are
 * written as lines with cells split by '|', where a leading '#' marks the header, and results are
 * compared in the same form. The data functions supply input, options, expected lines and result
 * text, which gather() and spread() play through a fresh transform per row. The other tests cover
 * starting options, column ids, width limits, progress and the round trip.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformspread.h"

#include <memory>

namespace {

// Sets just the two column choices, so the missing-value text and the width limits keep their
// defaults. Columns count from 1: spreadBy(2, 3) on Id|Quarter|Sales takes Quarter as the key and
// Sales as the value.
QVariantMap spreadBy(int key, int value)
{
    return {{"Key_Column", key}, {"Value_Column", value}};
}

} // namespace

class TestTransformGatherSpread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void gatherParameters();
    void gather_data();
    void gather();
    void gatherIdentities();
    void spreadParameters();
    void spread_data();
    void spread();
    void spreadLimits();
    void spreadManyKeys();
    void spreadReportsWithinWideRows();
    void roundTrip();

private:
    // Exists from initTestCase() to cleanupTestCase(), so the test functions between them run with
    // it in place.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformGatherSpread::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformGatherSpread::cleanupTestCase()
{
    m_test.reset();
}

// A new gather item selects nothing by itself: even with a one-column source the column list stays
// empty, and the key name counts as missing until it is filled in.
void TestTransformGatherSpread::gatherParameters()
{
    auto source = sourceFromLines({"#Only", "1"}, 3);
    TransformGather transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Key_Column", "Value_Column"}));
    QVERIFY(transform.optionByName("Columns")->toColumnIndexes(false).isEmpty());
    for (const Parameter *parameter : transform.options())
        QVERIFY(!parameter->remembersDefault());
    QVERIFY(transform.optionByName("Key_Column")->isValueMissing());
}

void TestTransformGatherSpread::gather_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    const QStringList quarters{"#Id|Q1|Q2|Q3", "1|10|20|30", "2|40|50|60"};
    const QVariantMap names{{"Key_Column", "Quarter"}, {"Value_Column", "Sales"}};
    QVariantMap three = names;
    // The list is out of table order, yet the expected keys run Q1, Q2, Q3, so selection order has
    // no effect. Three columns become two, giving 4 - 3 + 2 = 3 columns, and 2 rows times 3
    // gathered columns give 6 rows: 1 column fewer, 4 rows more.
    three.insert(QStringLiteral("Columns"), QVariantList{4, 2, 3});
    QTest::newRow("quarters") << quarters << three
                              << QStringList{"#Id|Quarter|Sales", "1|Q1|10", "1|Q2|20", "1|Q3|30", "2|Q1|40",
                                             "2|Q2|50", "2|Q3|60"}
                              << "1 col removed, 4 rows added";
    QVariantMap one = names;
    // One column is swapped for two and each row yields one row, so just the column gain is
    // reported. The columns left alone stay in front of the new pair.
    one.insert(QStringLiteral("Columns"), QVariantList{3});
    QTest::newRow("one column") << quarters << one
                                << QStringList{"#Id|Q1|Q3|Quarter|Sales", "1|10|30|Q2|20", "2|40|60|Q2|50"}
                                << "1 col added";
    QVariantMap two = names;
    two.insert(QStringLiteral("Columns"), QVariantList{2, 3});
    QTest::newRow("two columns") << quarters << two
                                 << QStringList{"#Id|Q3|Quarter|Sales", "1|30|Q1|10", "1|30|Q2|20", "2|60|Q1|40",
                                                "2|60|Q2|50"}
                                 << "2 rows added";
    QVariantMap all = names;
    all.insert(QStringLiteral("Columns"), QVariantList{1, 2});
    QTest::newRow("all columns") << QStringList{"#A|B", "1|2"} << all
                                 << QStringList{"#Quarter|Sales", "A|1", "B|2"} << "1 row added";
    QVariantMap none = names;
    // An empty selection does not drop the rows: each stays once, with blank key and value cells.
    none.insert(QStringLiteral("Columns"), QVariantList());
    QTest::newRow("none") << QStringList{"#A|B", "1|2"} << none << QStringList{"#A|B|Quarter|Sales", "1|2||"}
                          << "2 cols added";
    // Without rows the expected result is an empty table rather than a bare header, so all three
    // columns count as removed. The options also name column 4, which this input does not have.
    QTest::newRow("no rows") << QStringList{"#A|B|C"} << three << QStringList() << "3 cols removed";
    QVariantMap numbered = names;
    // Without a header line the column numbers serve as names, so the keys become 2 and 3 and the
    // kept column is headed 1.
    numbered.insert(QStringLiteral("Columns"), QVariantList{2, 3});
    QTest::newRow("no header") << QStringList{"x|a|b"} << numbered
                               << QStringList{"#1|Quarter|Sales", "x|2|a", "x|3|b"} << "1 row added";
    QTest::newRow("empty names") << QStringList{"#A|B", "1|2"} << QVariantMap{{"Columns", QVariantList{2}}}
                                 << QStringList{"#A||", "1|B|2"} << "1 col added";
}

// QFETCH looks up each value by the name given to addColumn(), and the type must match the one
// declared there, so both functions have to change together.
void TestTransformGatherSpread::gather()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformGather transform;
    const Dataset gathered = runColumnTransform(transform, *source, options);
    QCOMPARE(linesOf(gathered), output);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformGatherSpread::gatherIdentities()
{
    auto source = sourceFromLines({"#Id|Q1|Q2|Name", "1|10|20|a"}, 3);
    TransformGather transform;
    const Dataset gathered = runColumnTransform(
        transform, *source, {{"Columns", QVariantList{2, 3}}, {"Key_Column", "K"}, {"Value_Column", "V"}});
    // Kept columns hold on to their ids: Name is still column 4 of source 3 although it now stands
    // second. The key and value columns match no single input column and get null ids.
    QCOMPARE(gathered.columnIds(), QList<ColumnId>({ColumnId(3, 1), ColumnId(3, 4), ColumnId(), ColumnId()}));
}

void TestTransformGatherSpread::spreadParameters()
{
    auto source = sourceFromLines({"#Only", "1"}, 3);
    TransformSpread transform;
    // Creating the options leaves the key at 0, no column, even though the source has just one to
    // offer. The choice is made later, by inputsChanged().
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Key_Column", "Value_Column", "Missing_Value", "Min_New_Cols", "Max_New_Cols"}));
    QCOMPARE(transform.optionByName("Key_Column")->toColumnIndex(), 0);
    QVERIFY(!transform.optionByName("Missing_Value")->isValueMissing());
    QVERIFY(transform.optionByName("Missing_Value")->remembersDefault());
    QCOMPARE(transform.optionByName("Max_New_Cols")->toInt(), 100);

    // Connecting takes the new input's only column; no input changes nothing.
    transform.inputsChanged({source.get()}, true);
    QCOMPARE(transform.optionByName("Key_Column")->toColumnIndex(), 1);
    QCOMPARE(transform.optionByName("Value_Column")->toColumnIndex(), 1);
    transform.inputsChanged({}, true);
    QCOMPARE(transform.optionByName("Key_Column")->source(), source.get());
}

void TestTransformGatherSpread::spread_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    const QStringList sales{"#Id|Quarter|Sales", "1|Q1|10", "1|Q2|20", "2|Q1|30"};
    // Id 2 has no Q2 row, so that cell takes the missing-value text. Id plus two keys is as wide
    // as the input, and three rows merge into two, so the result text mentions rows alone.
    QVariantMap missing = spreadBy(2, 3);
    missing.insert(QStringLiteral("Missing_Value"), QStringLiteral("-"));
    QTest::newRow("quarters") << sales << missing << QStringList{"#Id|Q1|Q2", "1|10|20", "2|30|-"}
                              << "1 row removed";
    // Id 2 now has both 30 and 35 for Q1. Neither is picked: the cell shows an error text, while
    // its Q2 cell stays blank because no missing-value text is set.
    QTest::newRow("several values") << sales + QStringList{"2|Q1|35"} << spreadBy(2, 3)
                                    << QStringList{"#Id|Q1|Q2", "1|10|20", "2|Error: multiple values|"}
                                    << "2 rows removed";
    QTest::newRow("keys in order of appearance")
        << QStringList{"#Id|Quarter|Sales", "1|Q2|1", "1|Q1|2", "2|Q2|3"} << spreadBy(2, 3)
        << QStringList{"#Id|Q2|Q1", "1|1|2", "2|3|"} << "1 row removed";
    // Id and Q1 would make two columns, so a blank one fills up to the input's width of three. The
    // shape is then the same as before, and the result text says "Changed" instead of giving
    // counts.
    QTest::newRow("one key padded") << QStringList{"#Id|Quarter|Sales", "1|Q1|10", "2|Q1|20"} << spreadBy(2, 3)
                                    << QStringList{"#Id|Q1|", "1|10|", "2|20|"} << "Changed";
    // Key and value are the same column, so just one column is used up: 3 - 1 + 2 = 4.
    QTest::newRow("key spread by itself") << QStringList{"#Id|Kind|Other", "1|a|x", "2|b|y"} << spreadBy(2, 2)
                                          << QStringList{"#Id|Other|a|b", "1|x|a|", "2|y||b"}
                                          << "1 col added";
    // Kept columns are numbered by their new place: the last one was column 4 and is now headed 2.
    QTest::newRow("no header") << QStringList{"x|k1|v1|o", "y|k2|v2|p"} << spreadBy(2, 3)
                               << QStringList{"#1|2|k1|k2", "x|o|v1|", "y|p||v2"} << "Changed";
    // Once key and value are taken out, no column is left to tell rows apart, and the expected
    // result is an empty table.
    QTest::newRow("two columns") << QStringList{"#K|V", "a|1"} << spreadBy(1, 2) << QStringList()
                                 << "2 cols removed, 1 row removed";
    // With no data rows, or with no key column as in the next case, the input comes back as it
    // was, header included.
    QTest::newRow("no rows") << QStringList{"#Id|K|V"} << spreadBy(2, 3) << QStringList{"#Id|K|V"}
                             << "No changes";
    QTest::newRow("no key") << sales << QVariantMap{{"Value_Column", 3}} << sales << "No changes";
    QTest::newRow("empty key value") << QStringList{"#Id|K|V", "1||v"} << spreadBy(2, 3)
                                     << QStringList{"#Id||", "1|v|"} << "Changed";
}

void TestTransformGatherSpread::spread()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformSpread transform;
    const Dataset spread = runColumnTransform(transform, *source, options);
    QCOMPARE(linesOf(spread), output);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    // A table handed back unchanged, or an empty one, is exempt from the id check. In a table that
    // was really spread even the kept columns have null ids, unlike after gathering.
    if (spread.columnCount() > 0 && output != input) {
        for (const ColumnId &id : spread.columnIds())
            QVERIFY(id.isNull());
    }
}

void TestTransformGatherSpread::spreadLimits()
{
    auto source = sourceFromLines({"#Id|Quarter|Sales", "1|Q1|10", "1|Q2|20"}, 3);
    TransformSpread transform;
    // The limits count growth over the input's width, not the number of keys. With 3 input columns
    // a minimum of 5 asks for 3 + 5 = 8 and a maximum of 2 allows 3 + 2 = 5. The minimum wins the
    // conflict, giving Id, Q1, Q2 and five blank columns along with the warning.
    const Dataset spread = runColumnTransform(
        transform, *source, {{"Key_Column", 2}, {"Value_Column", 3}, {"Min_New_Cols", 5}, {"Max_New_Cols", 2}});
    QCOMPARE(transform.warnings(), QStringList({"'Max. new cols' < 'Min. new cols'."}));
    QCOMPARE(linesOf(spread), QStringList({"#Id|Q1|Q2|||||", "1|10|20|||||"}));
}

void TestTransformGatherSpread::spreadManyKeys()
{
    QStringList lines{QStringLiteral("#Id|Key|Value")};
    for (int key = 0; key < 150; ++key)
        lines.append(QStringLiteral("1|k%1|%1").arg(key));
    auto source = sourceFromLines(lines, 3);
    TransformSpread transform;
    const Dataset spread = runColumnTransform(transform, *source, spreadBy(2, 3));
    // The default maximum of 100 allows 3 + 100 = 103 columns. Id takes one, which leaves 102 for
    // k0 to k101, and the last 48 keys are left out. All 150 rows share Id 1 and merge into one.
    QCOMPARE(spread.columnCount(), 103);
    QCOMPARE(spread.rowCount(), 1);
    QCOMPARE(spread.header().last(), QStringLiteral("k101"));
    QCOMPARE(spread.cell(0, 102), QStringLiteral("101"));
    QCOMPARE(transform.resultText(), QStringLiteral("100 cols added, 149 rows removed"));
}

// Two rows of 20,000 new columns: the wide rows are built with progress
// reports as they go, where Stop and the memory ceiling reach the work.
void TestTransformGatherSpread::spreadReportsWithinWideRows()
{
    QStringList lines{QStringLiteral("#Id|Key|Value")};
    // The remainder alternates the Id between 0 and 1, while the integer division gives each pair
    // of lines the same key. So 40,000 lines make 20,000 keys in two output rows.
    for (int row = 0; row < 40000; ++row)
        lines.append(QStringLiteral("%1|k%2|%2").arg(row % 2).arg(row / 2));
    auto source = sourceFromLines(lines, 3);
    TransformSpread transform;
    QSignalSpy spy(&transform, &Transform::processed);
    // The default maximum of 100 would cut the table short, so it is raised far above the 20,000
    // keys.
    const Dataset spread = runColumnTransform(transform, *source,
                                              {{"Key_Column", 2}, {"Value_Column", 3}, {"Max_New_Cols", 100000}});
    QCOMPARE(spread.columnCount(), 20001);
    // Grouping the rows is the first third of the progress, building them the rest.
    int whileBuilding = 0;
    // The small margins keep rounding from counting a report at exactly one third, or the one at
    // the end, as made while building.
    for (double fraction : progressFractions(spy))
        whileBuilding += fraction > 1.0 / 3 + 1e-9 && fraction < 1.0 - 1e-9 ? 1 : 0;
    // Two output rows cannot give eight reports if progress is sent once per finished row, so this
    // fails when reports stop coming from inside a row.
    QVERIFY2(whileBuilding >= 8, qPrintable(QString::number(whileBuilding)));
}

// Spreading what was gathered gives the wide table back.
void TestTransformGatherSpread::roundTrip()
{
    auto source = sourceFromLines({"#Id|Q1|Q2|Q3", "1|10|20|30", "2|40|50|60"}, 3);
    TransformGather gather;
    const Dataset longer = runColumnTransform(
        gather, *source, {{"Columns", QVariantList{2, 3, 4}}, {"Key_Column", "K"}, {"Value_Column", "V"}});
    // The gathered table becomes the input of the second transform, as source 4. Gathering leaves
    // the key and value columns with null ids, so ids are assigned before columns 2 and 3 are
    // chosen by number.
    FakeSource gathered({}, 4);
    gathered.mutableDataset() = longer;
    gathered.mutableDataset().assignColumnIds(4);
    TransformSpread spread;
    const Dataset wider = runColumnTransform(spread, gathered, spreadBy(2, 3));
    // Names and cells are compared, not ids, which spreading clears. The column order matches
    // because keys become columns in order of appearance.
    QCOMPARE(linesOf(wider), linesOf(source->dataset()));
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included here, after the class; without it the meta-object would be missing at link time.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformGatherSpread)
#include "tst_transformgatherspread.moc"
