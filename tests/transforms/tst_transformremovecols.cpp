/*
 * Tests the transform that drops columns, whose single option lists the columns to keep rather
 * than those to remove. Table-driven cases compare the resulting lines and the summary text.
 * Further tests change the source after the selection was made or connect another one, showing
 * that the selection follows column ids and is refilled only on a new connection. Column numbers
 * in options count from 1, while the dataset's own calls count from 0.
 */
#include <QtTest>

#include "columntables.h"
#include "transforms/column/transformremovecols.h"

class TestTransformRemoveCols : public QObject
{
    Q_OBJECT

private slots:
    void parameters();
    void execute_data();
    void execute();
    void columnGoneUpstream();
    void newConnectionKeepsEveryColumn();
    void progress();
};

void TestTransformRemoveCols::parameters()
{
    auto source = sourceFromLines({"#A|B|C", "1|2|3"}, 3);
    TransformRemoveCols transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns"}));
    QCOMPARE(transform.optionByName("Columns")->kind(), ParameterKind::RemoveColumns);
    // All columns are selected at first, so a newly added transform changes nothing.
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1, 2, 3}));
    // An empty list is a valid choice meaning that no column is kept, so it must not count as
    // missing.
    transform.optionByName("Columns")->setValue(QVariantList());
    QVERIFY(!transform.optionByName("Columns")->isValueMissing());
}

void TestTransformRemoveCols::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantList>("kept");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    QTest::newRow("one removed") << QStringList{"#A|B|C", "1|2|3"} << QVariantList{1, 3}
                                 << QStringList{"#A|C", "1|3"} << "1 col removed";
    // The order of the list has no effect: 3, 1, 2 still gives the columns in source order.
    QTest::newRow("all kept") << QStringList{"#A|B|C", "1|2|3"} << QVariantList{3, 1, 2}
                              << QStringList{"#A|B|C", "1|2|3"} << "No changes";
    // A source without a header gets its column numbers as names, fixed before the removal: the
    // third column stays "3" although it is now second.
    QTest::newRow("numbered header") << QStringList{"1|2|3", "4|5|6"} << QVariantList{1, 3}
                                     << QStringList{"#1|3", "1|3", "4|6"} << "1 col removed";
    QTest::newRow("all kept, numbered") << QStringList{"1|2"} << QVariantList{1, 2}
                                        << QStringList{"#1|2", "1|2"} << "No changes";
    // With no columns left the result has no header or rows either, which execute() checks
    // separately.
    QTest::newRow("all removed") << QStringList{"#A|B|C", "1|2|3"} << QVariantList()
                                 << QStringList() << "3 cols removed";
    // A column with an empty name is still a column. Kept alone, it leaves a header line of just
    // "#".
    QTest::newRow("empty name kept") << QStringList{"#A||C", "1|2|3"} << QVariantList{2}
                                     << QStringList{"#", "2"} << "2 cols removed";
}

void TestTransformRemoveCols::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantList, kept);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformRemoveCols transform;
    const Dataset narrowed = runColumnTransform(transform, *source, {{"Columns", kept}});
    QCOMPARE(linesOf(narrowed), output);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    if (output.isEmpty())
        QVERIFY(narrowed.hasNoColumns() && !narrowed.hasHeader());
}

void TestTransformRemoveCols::columnGoneUpstream()
{
    auto source = sourceFromLines({"#A|B|C", "1|2|3"}, 3);
    TransformRemoveCols transform;
    transform.createParameters({source.get()}, false);
    // Index 1 is column B. Its id stays in the selection but no longer matches anything, and that
    // is neither a removal nor an error.
    source->mutableDataset().removeColumn(1);
    bool error = false;
    const Dataset result = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(result), QStringList({"#A|C", "1|3"}));
    QCOMPARE(result.columnIds(), QList<ColumnId>({ColumnId(3, 1), ColumnId(3, 3)}));
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));

    // A column added upstream is not in the list and goes.
    source->mutableDataset().addColumn();
    // The new column stands third, and the third was selected at the start. It is removed all the
    // same, because its id ColumnId(3, 9) is not in the list.
    source->mutableDataset().setColumnId(2, ColumnId(3, 9));
    transform.execute({source.get()}, error);
    QCOMPARE(transform.resultText(), QStringLiteral("1 col removed"));
}

void TestTransformRemoveCols::newConnectionKeepsEveryColumn()
{
    auto first = sourceFromLines({"#A|B", "1|2"}, 3);
    auto second = sourceFromLines({"#X|Y|Z", "1|2|3"}, 4);
    TransformRemoveCols transform;
    transform.createParameters({first.get()}, false);
    // Emptying the selection first makes a later refill visible.
    transform.optionByName("Columns")->setValue(QVariantList());
    // With false as the second argument the inputs count as the same connection, and the empty
    // selection survives. With true the parameter takes the new source and selects all its
    // columns.
    transform.inputsChanged({second.get()}, false);
    QVERIFY(transform.optionByName("Columns")->toColumnIndexes(false).isEmpty());
    transform.inputsChanged({second.get()}, true);
    QCOMPARE(transform.optionByName("Columns")->source(), second.get());
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(false), QList<int>({1, 2, 3}));
}

void TestTransformRemoveCols::progress()
{
    QStringList names;
    for (int column = 0; column < 10; ++column)
        names.append(QString::number(column));
    auto source = sourceFromLines({names.join(QLatin1Char('|'))}, 3);
    TransformRemoveCols transform;
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, {});
    // One signal comes before each of the ten columns, at column / 10, so 1.0 is never sent.
    QCOMPARE(progressFractions(spy),
             QList<double>({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}));

    // A source without columns sends no signal at all, and the summary still reads "No changes".
    FakeSource none({}, 4);
    TransformRemoveCols nothing;
    QSignalSpy quiet(&nothing, &Transform::processed);
    runColumnTransform(nothing, none, {});
    QCOMPARE(quiet.size(), 0);
    QCOMPARE(nothing.resultText(), QStringLiteral("No changes"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformRemoveCols)
#include "tst_transformremovecols.moc"
