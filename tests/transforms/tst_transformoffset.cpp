/*
 * Checks a transform that moves the cells of chosen columns up or down by a number of rows,
 * filling the freed cells or wrapping the moved ones round. Tables are written as lines of text,
 * with '#' marking the header and '|' dividing the cells, and results are compared as text. Qt
 * Test calls execute_data() first and then runs execute() once for each row of that table. The
 * application object and the default locale are set up before the first test and shared by the
 * tests that follow.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/column/transformoffset.h"

#include <memory>

class TestTransformOffset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();
    void twoColumns();

private:
    // Held as a member so that it lives from initTestCase() to cleanupTestCase(), across the test
    // functions run between them.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformOffset::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformOffset::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformOffset::parameters()
{
    // Two stored defaults with different fates: New_Value must take over "-", while Offset_Amount
    // must ignore the 5 and start at 0, counted as not set. The rows of execute_data() without a
    // New_Value expect an empty fill, so the "-" stored here must not reach them.
    settings()->setTransformDefault(QStringLiteral("Offset"), QStringLiteral("New_Value"), QStringLiteral("-"));
    settings()->setTransformDefault(QStringLiteral("Offset"), QStringLiteral("Offset_Amount"), 5);
    auto source = sourceFromLines({"#A", "1"}, 3);
    TransformOffset transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Columns", "Offset_Amount", "Offset_Direction", "Wraparound", "New_Value"}));
    // Column numbers start at 1, and the single column of this source is chosen without being set.
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1}));
    // The amount describes one dataset and is never taken over.
    QCOMPARE(transform.optionByName("Offset_Amount")->toInt(), 0);
    QVERIFY(transform.optionByName("Offset_Amount")->isValueMissing());
    QCOMPARE(transform.optionByName("Offset_Direction")->toString(), QStringLiteral("Down"));
    QCOMPARE(transform.optionByName("New_Value")->toString(), QStringLiteral("-"));
    // An empty fill is a valid choice, so clearing the text must not make the option count as
    // missing.
    transform.optionByName("New_Value")->setValue(QString());
    QVERIFY(!transform.optionByName("New_Value")->isValueMissing());

    // New_Value is enabled while Wraparound is off and disabled once it is on, since a wrapped
    // shift frees no cell to fill.
    QCOMPARE(transform.parameterStates(), ParameterStates({{"New_Value", true}}));
    transform.optionByName("Wraparound")->setValue(true);
    QCOMPARE(transform.parameterStates(), ParameterStates({{"New_Value", false}}));
}

void TestTransformOffset::execute_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("shifted");
    QTest::addColumn<QString>("result");

    const QStringList oneToFour{"1", "2", "3", "4"};
    QTest::newRow("down") << oneToFour << QVariantMap{{"Offset_Amount", 1}}
                          << QStringList{"", "1", "2", "3"} << "4 changed, 0 unchanged";
    QTest::newRow("up") << oneToFour << QVariantMap{{"Offset_Amount", 1}, {"Offset_Direction", "Up"}}
                        << QStringList{"2", "3", "4", ""} << "4 changed, 0 unchanged";
    QTest::newRow("wraparound down") << oneToFour << QVariantMap{{"Offset_Amount", 1}, {"Wraparound", true}}
                                     << QStringList{"4", "1", "2", "3"} << "4 changed, 0 unchanged";
    // With wraparound the amount counts modulo the number of rows: 4 on 4 rows moves nothing.
    QTest::newRow("full turn") << oneToFour << QVariantMap{{"Offset_Amount", 4}, {"Wraparound", true}}
                               << oneToFour << "No changes";
    // 6 modulo 4 is 2, so the first row takes the value of the third.
    QTest::newRow("six up is two up")
        << oneToFour << QVariantMap{{"Offset_Amount", 6}, {"Wraparound", true}, {"Offset_Direction", "Up"}}
        << QStringList{"3", "4", "1", "2"} << "4 changed, 0 unchanged";
    // Without wraparound an amount past the last row is not reduced: 10 on 4 rows leaves nothing
    // but fill.
    QTest::newRow("beyond the rows") << oneToFour << QVariantMap{{"Offset_Amount", 10}, {"New_Value", "x"}}
                                     << QStringList{"x", "x", "x", "x"} << "4 changed, 0 unchanged";
    // Changes are counted by comparing text, not by moved cells: a, a, b becomes a, a, a, and the
    // third cell alone differs.
    QTest::newRow("fill equal to values") << QStringList{"a", "a", "b"}
                                          << QVariantMap{{"Offset_Amount", 1}, {"New_Value", "a"}}
                                          << QStringList{"a", "a", "a"} << "1 changed, 2 unchanged";
    QTest::newRow("wraparound ignores fill")
        << oneToFour << QVariantMap{{"Offset_Amount", 1}, {"Wraparound", true}, {"New_Value", "x"}}
        << QStringList{"4", "1", "2", "3"} << "4 changed, 0 unchanged";
    // A negative amount reverses the direction, so -1 with the default Down gives the same cells
    // as 1 with Up.
    QTest::newRow("negative amount from a document") << oneToFour << QVariantMap{{"Offset_Amount", -1}}
                                                     << QStringList{"2", "3", "4", ""} << "4 changed, 0 unchanged";
    QTest::newRow("zero") << oneToFour << QVariantMap{{"Offset_Amount", 0}} << oneToFour << "No changes";
    QTest::newRow("no column") << oneToFour << QVariantMap{{"Offset_Amount", 1}, {"Columns", QVariantList()}}
                               << oneToFour << "No changes";
    QTest::newRow("no rows") << QStringList() << QVariantMap{{"Offset_Amount", 1}} << QStringList()
                             << "No changes";
}

void TestTransformOffset::execute()
{
    QFETCH(QStringList, cells);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, shifted);
    QFETCH(QString, result);

    auto source = sourceFromLines(QStringList{"#A"} + cells, 3);
    TransformOffset transform;
    // The spy has to exist before the run, as it records only signals sent after its creation.
    // These small tables must send no progress signal at all.
    QSignalSpy spy(&transform, &Transform::processed);
    const Dataset output = runColumnTransform(transform, *source, options);
    QCOMPARE(cellsOfColumn(output, 0), shifted);
    QCOMPARE(output.header(), source->dataset().header());
    QCOMPARE(output.columnIds(), source->dataset().columnIds());
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(spy.size(), 0);
}

void TestTransformOffset::twoColumns()
{
    auto source = sourceFromLines({"#A|B|C", "1|x|a", "2|y|b", "3|z|c"}, 3);
    TransformOffset transform;
    // The columns are given as 3, 1 to show that their order does not matter to the result. B
    // stays in place, and two columns of three rows give the 6 changes.
    const Dataset output = runColumnTransform(
        transform, *source, {{"Columns", QVariantList{3, 1}}, {"Offset_Amount", 1}, {"New_Value", "z"}});
    QCOMPARE(linesOf(output), QStringList({"#A|B|C", "z|x|z", "1|y|a", "2|z|b"}));
    QCOMPARE(transform.resultText(), QStringLiteral("6 changed, 0 unchanged"));
}

// The .moc file included next holds the meta-object code that Q_OBJECT needs for a class declared
// in a .cpp file; without it the test does not link.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformOffset)
#include "tst_transformoffset.moc"
