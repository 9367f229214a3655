/*
 * Checks that the cells of a table, read row by row, are laid out again in rows of a new width.
 * execute() compares the output lines, the result text and the absence of warnings for the rows of
 * execute_data(). The other functions cover the starting value of New_Size, what becomes of column
 * identities and a missing header, and the progress reports.
 */
#include <QtTest>

#include "columntables.h"
#include "transforms/column/transformreshape.h"

class TestTransformReshape : public QObject
{
    Q_OBJECT

private slots:
    void parameters();
    void execute_data();
    void execute();
    void identitiesFollowPositions();
    void progress();
};

void TestTransformReshape::parameters()
{
    auto source = sourceFromLines({"#A|B|C", "1|2|3"}, 3);
    TransformReshape transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Size"}));
    // The starting width is taken from the input, here three columns. Without an input it falls
    // back to 2, as the last check shows.
    QCOMPARE(transform.optionByName("New_Size")->toInt(), 3);
    QCOMPARE(transform.optionByName("New_Size")->minimum(), 1);
    QVERIFY(!transform.optionByName("New_Size")->remembersDefault());
    transform.createParameters({}, true);
    QCOMPARE(transform.optionByName("New_Size")->toInt(), 2);
}

void TestTransformReshape::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");

    const QStringList sixCells{"a|b", "c|d", "e|f"};
    QTest::newRow("three columns") << sixCells << 3 << QStringList{"a|b|c", "d|e|f"}
                                   << "Changed to 3 cols x 2 rows";
    // Six cells at width 4 need two rows, and the last one is filled up with two empty cells so
    // that all rows have the same width.
    QTest::newRow("four columns, padded") << sixCells << 4 << QStringList{"a|b|c|d", "e|f||"}
                                          << "Changed to 4 cols x 2 rows";
    QTest::newRow("one column") << sixCells << 1 << QStringList{"a", "b", "c", "d", "e", "f"}
                                << "Changed to 1 cols x 6 rows";
    QTest::newRow("same width") << sixCells << 2 << sixCells << "No changes";
    // A column added beyond the old header is named by its position, so the third becomes "3".
    QTest::newRow("header widened") << QStringList{"#x|y", "a|b", "c|d", "e|f"} << 3
                                    << QStringList{"#x|y|3", "a|b|c", "d|e|f"} << "Changed to 3 cols x 2 rows";
    // Narrowing cuts the header: y is dropped and does not wrap into the data, whereas a and b
    // become two rows.
    QTest::newRow("header narrowed") << QStringList{"#x|y", "a|b"} << 1 << QStringList{"#x", "a", "b"}
                                     << "Changed to 1 cols x 2 rows";
    // The header is widened even without cells, and the result reports 0 rows.
    QTest::newRow("no rows") << QStringList{"#x|y"} << 3 << QStringList{"#x|y|3"}
                             << "Changed to 3 cols x 0 rows";
    // The option's minimum is 1, but a stored value can be lower. Such a width leaves the table as
    // it was, without a warning.
    QTest::newRow("below 1 from a document") << sixCells << 0 << sixCells << "No changes";
}

void TestTransformReshape::execute()
{
    QFETCH(QStringList, input);
    QFETCH(int, size);
    QFETCH(QStringList, output);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformReshape transform;
    const Dataset reshaped = runColumnTransform(transform, *source, {{"New_Size", size}});
    QCOMPARE(linesOf(reshaped), output);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformReshape::identitiesFollowPositions()
{
    auto source = sourceFromLines({"a|b", "c|d"}, 3);
    TransformReshape transform;
    const Dataset wider = runColumnTransform(transform, *source, {{"New_Size", 3}});
    // The first two positions keep the identities of the input columns. The third has no
    // counterpart there, so it gets a default ColumnId.
    QCOMPARE(wider.columnIds(), QList<ColumnId>({ColumnId(3, 1), ColumnId(3, 2), ColumnId()}));
    QVERIFY(!wider.hasHeader());

    // A source without columns gives nothing to lay out: the output has no columns either, and the
    // result is "No changes" despite the requested width of 3.
    FakeSource none({}, 4);
    TransformReshape nothing;
    QVERIFY(runColumnTransform(nothing, none, {{"New_Size", 3}}).hasNoColumns());
    QCOMPARE(nothing.resultText(), QStringLiteral("No changes"));
}

void TestTransformReshape::progress()
{
    QStringList lines;
    for (int row = 0; row < 5000; ++row)
        lines.append(QStringLiteral("a|b"));
    auto source = sourceFromLines(lines, 3);
    TransformReshape transform;
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, {{"New_Size", 4}});
    // 5000 rows of two cells become 2500 rows of four. The fractions fit a report every 1000
    // output rows: 0, 1000/2500 and 2000/2500.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 0.4, 0.8}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformReshape)
#include "tst_transformreshape.moc"
