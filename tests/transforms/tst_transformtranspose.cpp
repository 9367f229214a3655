/*
 * Checks the transpose and clone transforms by running them on small tables written as text. In
 * those lines a leading # marks the header row and | separates the cells. The data-driven slots
 * pass each table through runOn and compare the output, turned back into lines by linesOf, with
 * the expected ones. The remaining slots call createParameters and execute directly, to look at
 * the options, the progress signals and the handling of unsuitable input. No state is shared
 * between slots; each builds its own transform.
 */
#include "othertesting.h"
#include "transforms/other/transformclone.h"
#include "transforms/other/transformtranspose.h"

#include <QtTest>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name without the suffix, which then runs once per row.
class TestTransformTranspose : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void transpose_data();
    void transpose();
    void twiceGivesRowsBack();
    void progress();
    void clone_data();
    void clone();
    void wrongInputs();
};

void TestTransformTranspose::identity()
{
    TransformTranspose transpose;
    QCOMPARE(transpose.typeId(), 67);
    QCOMPARE(transpose.category(), int(Transform::Other));
    QCOMPARE(transpose.typeName(), QStringLiteral("Transpose"));
    QCOMPARE(transpose.description(), QStringLiteral("Swap rows and columns."));
    QVERIFY(!transpose.isAdvanced());
    QVERIFY(transpose.keywords().contains(QStringLiteral("rotates")));
    transpose.createParameters({}, true);
    QCOMPARE(optionNames(transpose), QStringList({"Header"}));
    QCOMPARE(transpose.optionByName("Header")->label(), QStringLiteral("has header"));
    QVERIFY(!transpose.optionByName("Header")->toBool());
    QVERIFY(transpose.optionByName("Header")->remembersDefault());

    TransformClone clone;
    QCOMPARE(clone.typeId(), 3);
    QCOMPARE(clone.typeName(), QStringLiteral("Clone"));
    QVERIFY(clone.isAdvanced());
    QCOMPARE(clone.description(),
             QStringLiteral("Make an identical copy. Can be useful to improve the Center pane layout."));
    // The word doubles as the failure message, so a failed check names the missing keyword.
    for (const char *word : {"clone", "clones", "copy", "copies", "exact", "duplicates"})
        QVERIFY2(clone.keywords().contains(QLatin1String(word)), word);
    clone.createParameters({}, true);
    QVERIFY(clone.options().isEmpty());
}

void TestTransformTranspose::transpose_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<bool>("makeHeader");
    QTest::addColumn<QStringList>("expected");

    const QStringList people = {"#Name|Age", "Ann|31", "Bob|27"};
    // The header counts as the first line to swap: three lines of two cells become two lines of
    // three. With Header off the output has no header row, hence no # in front of Name.
    QTest::newRow("names travel along") << people << false
                                        << QStringList{"Name|Ann|Bob", "Age|31|27"};
    QTest::newRow("first row becomes the header") << people << true
                                                  << QStringList{"#Name|Ann|Bob", "Age|31|27"};
    QTest::newRow("no header") << QStringList{"a|1", "b|2"} << false
                               << QStringList{"a|b", "1|2"};
    // The input's first column, a and b, supplies the output's header although the input has none.
    QTest::newRow("no header, first column as names") << QStringList{"a|1", "b|2"} << true
                                                      << QStringList{"#a|b", "1|2"};
    // A lone header line still holds data to swap, so three column names give three rows of one
    // cell.
    QTest::newRow("header without rows") << QStringList{"#X|Y|Z"} << false
                                         << QStringList{"X", "Y", "Z"};
    QTest::newRow("header without rows, has header") << QStringList{"#X|Y|Z"} << true
                                                     << QStringList{"#X", "Y", "Z"};
    QTest::newRow("nothing at all") << QStringList{} << false << QStringList{};
}

void TestTransformTranspose::transpose()
{
    QFETCH(QStringList, input);
    QFETCH(bool, makeHeader);
    QFETCH(QStringList, expected);

    TransformTranspose transform;
    const TransformRun run = runOn(transform, input, {{"Header", makeHeader}});
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(transform.resultText(), QStringLiteral("Transposed"));
    QVERIFY(transform.warnings().isEmpty());
    QVERIFY(!run.error);
}

void TestTransformTranspose::twiceGivesRowsBack()
{
    // The cells survive the round trip but the header mark does not: #Name|Age comes back as the
    // plain row Name|Age, because the first run already turned the names into ordinary cells.
    const QStringList input = {"#Name|Age", "Ann|31", "Bob|27"};
    TransformTranspose first;
    const TransformRun once = runOn(first, input, {});
    TransformTranspose second;
    const TransformRun twice = runOn(second, linesOf(once.output), {});
    QCOMPARE(linesOf(twice.output), QStringList({"Name|Age", "Ann|31", "Bob|27"}));
}

void TestTransformTranspose::progress()
{
    FakeSource source({QStringLiteral("A")}, 1);
    source.appendRows(2500);
    TransformTranspose transform;
    transform.createParameters({&source}, false);
    // The spy must exist before execute, because it records only signals sent after it is
    // connected.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    const Dataset output = transform.execute({&source}, error);
    QCOMPARE(output.rowCount(), 1);
    // 2500 rows plus the header line make 2501 columns. The progress fraction below uses the same
    // total, so its second value is 1000 of 2501 and not 1000 of 2500.
    QCOMPARE(output.columnCount(), 2501);
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(1).first().toDouble(), 1000.0 / 2501);
}

void TestTransformTranspose::clone_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::newRow("with header") << QStringList{"#A|B", "1|2", "3|4"};
    QTest::newRow("without header") << QStringList{"1|2"};
    QTest::newRow("no rows") << QStringList{"#A"};
}

void TestTransformTranspose::clone()
{
    QFETCH(QStringList, input);
    TransformClone transform;
    const TransformRun run = runOn(transform, input, {});
    QCOMPARE(run.output, run.source->dataset());
    // The clone has to hand on the ids of the source's columns as well as their cells.
    QCOMPARE(run.output.columnIds(), run.source->dataset().columnIds());
    QCOMPARE(transform.resultText(), QStringLiteral("Cloned"));
}

void TestTransformTranspose::wrongInputs()
{
    FakeSource a({QStringLiteral("A")}, 1);
    FakeSource b({QStringLiteral("B")}, 2);
    bool error = false;
    TransformTranspose transpose;
    transpose.createParameters({&a}, false);
    // Two inputs are one too many: the result is a dataset without columns, and no result text is
    // set.
    QCOMPARE(transpose.execute({&a, &b}, error).columnCount(), 0);
    QVERIFY(transpose.resultText().isEmpty());
    TransformTranspose bare;
    // Here the input count is right but createParameters was never called, so there is no Header
    // option to read. The output is empty, yet the result text is set, unlike in the case above.
    QCOMPARE(bare.execute({&a}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("Transposed"));
    TransformClone clone;
    QCOMPARE(clone.execute({}, error).columnCount(), 0);
    QVERIFY(clone.resultText().isEmpty());
}

// Q_OBJECT in a .cpp file needs the matching .moc include after the class, or the meta-object code
// is not compiled in.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformTranspose)
#include "tst_transformtranspose.moc"
