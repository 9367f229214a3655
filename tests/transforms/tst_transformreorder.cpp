/*
 * Checks that a list of column identities moves the named columns to the front of a table in list
 * order, with the columns it leaves out following in their old order. Tables are written as lines
 * of cells split by '|', with a leading '#' marking the header. execute() runs the rows of
 * execute_data() and compares the output lines, the identities and the result text, while
 * progress() reads the fractions sent through Transform::processed.
 */
#include <QtTest>

#include "columntables.h"
#include "transforms/column/transformreorder.h"

namespace {

// The 3 must agree with the number given to sourceFromLines() and with the identities expected in
// execute(). The second part is the column's 1-based position in the input, so 2 names column B of
// "#A|B|C".
QVariant arrangement(const QList<int> &numbers)
{
    QList<ColumnId> ids;
    for (const int number : numbers)
        ids.append(ColumnId(3, uint(number)));
    return ColumnId::listToVariant(ids);
}

} // namespace

class TestTransformReorder : public QObject
{
    Q_OBJECT

private slots:
    void parameters();
    void execute_data();
    void execute();
    void progress();
};

void TestTransformReorder::parameters()
{
    TransformReorder transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns"}));
    QCOMPARE(transform.optionByName("Columns")->label(), QStringLiteral("Drag columns to reorder"));
    QCOMPARE(transform.optionByName("Columns")->kind(), ParameterKind::ReorderColumns);
}

void TestTransformReorder::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("arranged");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QList<int>>("identities");
    QTest::addColumn<QString>("result");

    const QStringList abc{"#A|B|C", "1|2|3"};
    QTest::newRow("rotated") << abc << QList<int>{3, 1, 2} << QStringList{"#C|A|B", "3|1|2"}
                             << QList<int>{3, 1, 2} << "3 cols reordered";
    // The result counts columns whose position changed, not columns in the table: C, D and E stay
    // third to fifth, so 2 and not 5.
    QTest::newRow("first two of five swapped")
        << QStringList{"#A|B|C|D|E", "1|2|3|4|5"} << QList<int>{2, 1}
        << QStringList{"#B|A|C|D|E", "2|1|3|4|5"} << QList<int>{2, 1, 3, 4, 5} << "2 cols reordered";
    QTest::newRow("new item") << abc << QList<int>() << abc << QList<int>{1, 2, 3} << "No changes";
    QTest::newRow("same order") << abc << QList<int>{1, 2, 3} << abc << QList<int>{1, 2, 3}
                                << "No changes";
    // B is missing from the list and goes last. The count is 3 although the list holds two
    // entries, because B also moves from second to third.
    QTest::newRow("not arranged follow") << abc << QList<int>{3, 1} << QStringList{"#C|A|B", "3|1|2"}
                                         << QList<int>{3, 1, 2} << "3 cols reordered";
    // No column has number 9, so it is passed over and leaves no gap: 3, 9, 1 acts like 3, 1.
    QTest::newRow("gone upstream skipped") << abc << QList<int>{3, 9, 1}
                                           << QStringList{"#C|A|B", "3|1|2"} << QList<int>{3, 1, 2}
                                           << "3 cols reordered";
    // The first mention of a column decides its place and later ones are ignored, so 2, 2, 1, 2
    // comes down to 2, 1 and then C follows.
    QTest::newRow("repeats from a document") << abc << QList<int>{2, 2, 1, 2}
                                             << QStringList{"#B|A|C", "2|1|3"} << QList<int>{2, 1, 3}
                                             << "2 cols reordered";
    QTest::newRow("no header") << QStringList{"1|2|3", "4|5|6"} << QList<int>{2}
                               << QStringList{"2|1|3", "5|4|6"} << QList<int>{2, 1, 3}
                               << "2 cols reordered";
    // The header has to be reordered even when there are no cells to move.
    QTest::newRow("no rows") << QStringList{"#A|B"} << QList<int>{2} << QStringList{"#B|A"}
                             << QList<int>{2, 1} << "2 cols reordered";
}

void TestTransformReorder::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, arranged);
    QFETCH(QStringList, output);
    QFETCH(QList<int>, identities);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformReorder transform;
    const Dataset reordered = runColumnTransform(transform, *source, {{"Columns", arrangement(arranged)}});
    QCOMPARE(linesOf(reordered), output);
    // The identities must travel with their columns, so the input position of a moved column can
    // still be read from the output.
    QList<ColumnId> ids;
    for (const int number : identities)
        ids.append(ColumnId(3, uint(number)));
    QCOMPARE(reordered.columnIds(), ids);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformReorder::progress()
{
    auto source = sourceFromLines({"#A|B|C|D", "1|2|3|4"}, 3);
    TransformReorder transform;
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, {{"Columns", arrangement({4, 3, 2, 1})}});
    // Four columns give the fractions 0/4 to 3/4, so a report carries the share done before a
    // column and 1.0 is not sent.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 0.25, 0.5, 0.75}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformReorder)
#include "tst_transformreorder.moc"
