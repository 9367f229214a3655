/*
 * Checks the transform that pairs the rows of its inputs, from its fixed properties to its output
 * rows, column ids, messages and input-order test. The sources are built from text lines in which
 * a leading '#' marks the header and '|' separates cells. The tests hand raw pointers to the
 * transform, so the sources must outlive the run. The application object is created in
 * initTestCase and lives until cleanupTestCase.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/merge/transformcross.h"

#include <memory>

class TestTransformCross : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identity();
    void execute_data();
    void execute();
    void threeInputs();
    void tooManyRows_data();
    void tooManyRows();
    void identitiesOfRepeatedColumns();
    void inputOrder();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformCross::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformCross::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformCross::identity()
{
    TransformCross cross;
    QCOMPARE(cross.typeId(), 11);
    QCOMPARE(cross.category(), int(Transform::Merge));
    QCOMPARE(cross.typeName(), QStringLiteral("Cross"));
    QCOMPARE(cross.iconFileName(), QStringLiteral("cross.png"));
    QCOMPARE(cross.description(), QStringLiteral("Create every combination of rows in each input dataset."));
    QVERIFY(cross.isAdvanced());
    QCOMPARE(cross.minimumInputs(), 2);
    QCOMPARE(cross.maximumInputs(), Transform::unlimitedInputs);
    // The word doubles as the failure message, so a missing keyword is named in the test log.
    for (const char *word : {"cross", "products", "cartesian", "merges"})
        QVERIFY2(cross.keywords().contains(QLatin1String(word)), word);
    cross.createParameters({}, true);
    QVERIFY(cross.options().isEmpty());
}

void TestTransformCross::execute_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    QTest::newRow("top changes slowest")
        << QStringList{"#a", "a1", "a2", "a3"} << QStringList{"#b", "b1", "b2"}
        << QStringList{"#a|b", "a1|b1", "a1|b2", "a2|b1", "a2|b2", "a3|b1", "a3|b2"} << "Crossed 2 inputs";
    QTest::newRow("repeated names stay") << QStringList{"#n|m", "1|2"} << QStringList{"#n", "3"}
                                         << QStringList{"#n|m|n", "1|2|3"} << "Crossed 2 inputs";
    // The numbers count within the headerless input: p and q become 1 and 2, although they stand
    // second and third in the output.
    QTest::newRow("a headerless input gives numbers") << QStringList{"#a", "x"} << QStringList{"p|q"}
                                                      << QStringList{"#a|1|2", "x|p|q"} << "Crossed 2 inputs";
    QTest::newRow("no header anywhere") << QStringList{"x"} << QStringList{"y"} << QStringList{"x|y"}
                                        << "Crossed 2 inputs";
    // One row times zero rows gives zero rows, yet the columns of both inputs are still there and
    // the run is reported as a cross.
    QTest::newRow("an input without rows") << QStringList{"#a", "x"} << QStringList{"#b"} << QStringList{"#a|b"}
                                           << "Crossed 2 inputs";
}

void TestTransformCross::execute()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    const auto topSource = sourceFromLines(top, 1);
    const auto bottomSource = sourceFromLines(bottom, 2);
    TransformCross cross;
    bool error = false;
    const Dataset output = cross.execute({topSource.get(), bottomSource.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(cross.resultText(), result);
    QCOMPARE(cross.warnings(), QStringList());
    // The ids are those of the top input followed by those of the bottom one. The sources have
    // item ids 1 and 2, so a swapped or renumbered column would show here.
    QCOMPARE(output.columnIds(), topSource->dataset().columnIds() + bottomSource->dataset().columnIds());
}

void TestTransformCross::threeInputs()
{
    const auto first = sourceFromLines({"#a", "1", "2"}, 1);
    const auto second = sourceFromLines({"#b", "1", "2", "3"}, 2);
    const auto third = sourceFromLines({"#c", "1", "2", "3", "4"}, 3);
    TransformCross cross;
    bool error = false;
    const Dataset output = cross.execute({first.get(), second.get(), third.get()}, error);
    QCOMPARE(output.rowCount(), 24);
    // With 2, 3 and 4 rows the output has 24. The first input changes every 12 rows, the second
    // every 4 and the third on each row. Row 17, for example, gives 17 / 12 + 1 = 2, 17 / 4 % 3 +
    // 1 = 2 and 17 % 4 + 1 = 2.
    for (int row = 0; row < 24; ++row) {
        const QStringList expected{QString::number(row / 12 + 1), QString::number(row / 4 % 3 + 1),
                                   QString::number(row % 4 + 1)};
        QCOMPARE(output.constRow(row), expected);
    }
    QCOMPARE(cross.resultText(), QStringLiteral("Crossed 3 inputs"));

    // A single input has nothing to be crossed with, so its rows come back as they are.
    QCOMPARE(linesOf(cross.execute({first.get()}, error)), linesOf(first->dataset()));
    QCOMPARE(cross.resultText(), QStringLiteral("No changes"));
    // Cleared first, so that the empty text checked below shows that a run without inputs sets no
    // result.
    cross.clearMessages();
    QVERIFY(cross.execute({}, error).hasNoColumns());
    QCOMPARE(cross.resultText(), QString());
}

void TestTransformCross::tooManyRows_data()
{
    QTest::addColumn<int>("rows");
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a product computed in an int would
    // look like an empty result.
    QTest::newRow("65536 squared") << 65536;
    // 10^10 wraps to 1410065408 in 32 bits, a positive number that a check for negative or zero
    // products would let through.
    QTest::newRow("100000 squared") << 100000;
}

void TestTransformCross::tooManyRows()
{
    QFETCH(int, rows);
    FakeSource top({QStringLiteral("a")}, 1);
    FakeSource bottom({QStringLiteral("b")}, 2);
    top.mutableDataset().setRowCount(rows);
    bottom.mutableDataset().setRowCount(rows);
    TransformCross cross;
    bool error = false;
    const Dataset output = cross.execute({&top, &bottom}, error);
    QVERIFY(output.hasNoColumns());
    QCOMPARE(cross.warnings(), QStringList({"Too many rows"}));
    QCOMPARE(cross.resultText(), QStringLiteral("Too many rows"));

    // An empty input makes the product 0 however large the others are.
    FakeSource empty({QStringLiteral("c")}, 3);
    cross.clearMessages();
    // The zero comes last, so a check that gave up after multiplying the first two inputs would
    // fail here.
    QCOMPARE(cross.execute({&top, &bottom, &empty}, error).rowCount(), 0);
    QCOMPARE(cross.resultText(), QStringLiteral("Crossed 3 inputs"));
}

void TestTransformCross::identitiesOfRepeatedColumns()
{
    const auto source = sourceFromLines({"#a|b", "1|2"}, 4);
    TransformCross cross;
    bool error = false;
    const Dataset output = cross.execute({source.get(), source.get()}, error);
    // The second use of the same source gets empty ids, because repeating 4/1 and 4/2 would make
    // an id stand for two columns.
    QCOMPARE(output.columnIds(), QList<ColumnId>({ColumnId(4, 1), ColumnId(4, 2), ColumnId(), ColumnId()}));
}

void TestTransformCross::inputOrder()
{
    const auto upper = sourceFromLines({"#a", "1"}, 1);
    const auto lower = sourceFromLines({"#b", "2"}, 2);
    TransformCross cross;
    // The result tells whether the given order differs from that of the last run; before a first
    // run it is true.
    QVERIFY(cross.orderInputs({upper.get(), lower.get()}));
    bool error = false;
    // The output is ignored; the run is needed because it records the order that the next checks
    // compare with.
    cross.execute({upper.get(), lower.get()}, error);
    QVERIFY(!cross.orderInputs({upper.get(), lower.get()}));
    QVERIFY(cross.orderInputs({lower.get(), upper.get()}));
    // A single input has no order to change.
    QVERIFY(!cross.orderInputs({lower.get()}));
    // Only a run records the order.
    QVERIFY(cross.orderInputs({lower.get(), upper.get()}));
    QCOMPARE(linesOf(cross.execute({lower.get(), upper.get()}, error)), QStringList({"#b|a", "2|1"}));
    QVERIFY(!cross.orderInputs({lower.get(), upper.get()}));
    // The recorded order is not copied, so a clone answers like a transform that has not run yet.
    QVERIFY(cross.clone()->orderInputs({lower.get(), upper.get()}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCross)
#include "tst_transformcross.moc"
