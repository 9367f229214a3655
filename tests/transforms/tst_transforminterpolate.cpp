/*
 * Checks that TransformInterpolate looks up the samples of a top dataset among the sample and
 * value pairs of a bottom one and adds the results as a new last column. Datasets are written as
 * lines of text, where '#' marks a header and '|' parts the cells. Most tests build an
 * InterpolateRun and read its output and messages; those about missing inputs, swapped inputs and
 * guessed columns call the transform's own methods step by step. The expected texts rely on the US
 * English locale set in initTestCase().
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "mergeruns.h"
#include "transforms/merge/transforminterpolate.h"

#include <memory>

class TestTransformInterpolate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void values_data();
    void values();
    void workedExample();
    void failures();
    void naming_data();
    void naming();
    void oneInputOrNoColumns();
    void movingInputsSwapsColumns();
    void newItemGuessesColumns();

private:
    std::unique_ptr<TestApplication> m_test;
};

namespace {

// Runs the transform while it is constructed, so a test only has to read the results. The sample
// columns are preset to column 1 on both sides and the value column to column 2, which is why the
// bottom lines start with sample and value; values carries further options, such as the type.
struct InterpolateRun : TwoInputRun<TransformInterpolate>
{
    InterpolateRun(const QStringList &top, const QStringList &bottom, const QVariantMap &values = {})
        : TwoInputRun(top, bottom,
                      {{"Top_Sample_Column", 1}, {"Bottom_Sample_Column", 1}, {"Bottom_Value_Column", 2}}, values),
          interpolate(transform)
    {
    }
    QStringList added() const { return lastColumn(); }
    TransformInterpolate &interpolate;
};

QStringList column(const QString &name, const QStringList &cells)
{
    return QStringList{QLatin1Char('#') + name} + cells;
}

} // namespace

void TestTransformInterpolate::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformInterpolate::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformInterpolate::identityAndParameters()
{
    TransformInterpolate interpolate;
    QCOMPARE(interpolate.typeId(), 26);
    QCOMPARE(interpolate.category(), int(Transform::Merge));
    QCOMPARE(interpolate.typeName(), QStringLiteral("Interpolate"));
    QVERIFY(interpolate.isAdvanced());
    QVERIFY(interpolate.hasDependentParameters());
    QVERIFY(!interpolate.supportsExploreKeys());
    QCOMPARE(interpolate.minimumInputs(), 2);
    QCOMPARE(interpolate.maximumInputs(), 2);
    for (const char *word : {"interpolate", "linear", "piecewise", "samples", "interpolates", "merges"})
        QVERIFY2(interpolate.keywords().contains(QLatin1String(word)), word);

    interpolate.createParameters({}, true);
    QCOMPARE(optionNames(interpolate), QStringList({"Auto_New_Name", "New_Name", "Top_Sample_Column",
                                                    "Bottom_Sample_Column", "Bottom_Value_Column",
                                                    "Interpolation_Type"}));
    const Parameter *type = interpolate.optionByName("Interpolation_Type");
    QCOMPARE(type->options().toStringList(), QStringList({"Piecewise", "Linear"}));
    QCOMPARE(type->toString(), QStringLiteral("Linear"));
    QCOMPARE(type->toolTip(), QStringLiteral("The type of interpolation.\n\nClick the ? button for more details."));
    QVERIFY(type->remembersDefault());
    QCOMPARE(interpolate.optionByName("Bottom_Sample_Column")->toolTip(),
             QStringLiteral("Select a column in the bottom dataset matching 'Top sample column'."));
    QCOMPARE(interpolate.optionByName("New_Name")->toString(), QStringLiteral("Interpolate"));
    // The state of New_Name follows Auto_New_Name: off while the automatic name is on, and on once
    // that is set to false.
    QCOMPARE(interpolate.parameterStates(), (ParameterStates{{"New_Name", false}}));
    interpolate.optionByName("Auto_New_Name")->setValue(false);
    QCOMPARE(interpolate.parameterStates(), (ParameterStates{{"New_Name", true}}));
}

// Each row gives the bottom pairs, the type, the top samples and one expected value per sample.
// values() expects no warnings and counts every sample as interpolated, so the cells here must all
// parse as numbers.
void TestTransformInterpolate::values_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<QStringList>("expected");

    // Sample 1 is as far from 0 as from 2 and takes the 5 of the lower one; 1.5 is nearer to 2 and
    // takes 7.
    QTest::newRow("piecewise: a tie goes to the lower point")
        << QStringList{"0|5", "2|7"} << "Piecewise" << QStringList{"1", "1.5", "0.5"} << QStringList{"5", "7", "5"};
    // The pairs are unsorted and repeat sample 1. An exact hit on 1 gives 10, the smaller of its
    // values, while the line to the next sample leaves from the larger: 20 + 0.5 * (30 - 20) = 25.
    QTest::newRow("linear between repeated samples")
        << QStringList{"2|30", "1|20", "1|10"} << "Linear" << QStringList{"1", "1.5"} << QStringList{"10", "25"};
    // With the repeat at the upper end, an exact hit on 2 gives the larger value 40, while the
    // line from 1 ends at the smaller: 5 + 0.5 * (10 - 5) = 7.5. Both rows fit pairs ordered by
    // sample and then by value, not by dataset row.
    QTest::newRow("the last of repeated samples at the end")
        << QStringList{"1|5", "2|40", "2|10"} << "Linear" << QStringList{"2", "1.5"} << QStringList{"40", "7.5"};
    // A type that is not in the option list is no failure. Linear would have given 4 and 6 here.
    QTest::newRow("unknown type is piecewise") << QStringList{"0|0", "10|10"} << "Cubic" << QStringList{"4", "6"}
                                               << QStringList{"0", "10"};
    QTest::newRow("decimals and negative values")
        << QStringList{"0|-1", "3|0"} << "Linear" << QStringList{"1", "3"} << QStringList{"-0.666666666666667", "0"};
    QTest::newRow("currency and spaces parse") << QStringList{"0|0", "10|$100"} << "Linear"
                                               << QStringList{" $2.5 "} << QStringList{"25"};
    // Each sample falls in another segment, so the search has to find the right neighbours: 40 +
    // 0.5 * 50 = 65, 90 + 0.9 * 70 = 153 and 0 + 0.1 * 10 = 1.
    QTest::newRow("many points") << QStringList{"0|0", "1|10", "2|40", "3|90", "4|160"} << "Linear"
                                 << QStringList{"2.5", "3.9", "0.1"} << QStringList{"65", "153", "1"};
}

void TestTransformInterpolate::values()
{
    QFETCH(QStringList, points);
    QFETCH(QString, type);
    QFETCH(QStringList, samples);
    QFETCH(QStringList, expected);
    InterpolateRun run(column("x", samples), QStringList{"#s|v"} + points, {{"Interpolation_Type", type}});
    QCOMPARE(run.added(), expected);
    QCOMPARE(run.interpolate.warnings(), QStringList());
    QCOMPARE(run.interpolate.resultText(), QStringLiteral("%1 values interpolated").arg(samples.size()));
}

void TestTransformInterpolate::workedExample()
{
    // Samples 0 and 4 lie outside the points (1, 10) and (3, 30) and are held at the end values
    // instead of following the line further. They still count as interpolated and are noted under
    // information, while 'x' leaves an empty cell and a warning, so five of six count.
    InterpolateRun run(column("x", {"2", "1", "3", "0", "4", "x"}), {"#s|Price", "1|10", "3|30"});
    QCOMPARE(run.added(), QStringList({"20", "10", "30", "10", "30", ""}));
    QCOMPARE(run.interpolate.information(),
             QStringList({"2 values in Top sample column outside value range in Bottom sample column:",
                          "'0' at row 4", "'4' at row 5", ""}));
    QCOMPARE(run.interpolate.warnings(),
             QStringList({"1 non-numeric value in Top sample column:", "'x' at row 6", ""}));
    QCOMPARE(run.interpolate.resultText(), QStringLiteral("5 values interpolated"));
    QCOMPARE(run.output.header(), QStringList({"x", "Interpolate Price"}));
    QCOMPARE(run.output.columnIds().first(), ColumnId(1, 1));
}

void TestTransformInterpolate::failures()
{
    // A number must be finite, so 'nan' and 'inf' are refused. A bottom row drops out if either of
    // its cells fails, which leaves (1, 10) and (9, 90); sample 5 then gives 10 + 4/8 * 80 = 50.
    InterpolateRun run(column("x", {"a", "b", "c", "d", "e", "f", "g", "nan", "5"}),
                       {"#s|v", "1|10", "inf|3", "2|", "3|x", "9|90"});
    QCOMPARE(run.interpolate.warnings(),
             QStringList({"8 non-numeric values in Top sample column:", "'a' at row 1", "'b' at row 2",
                          "'c' at row 3", "'d' at row 4", "'e' at row 5", "+ 3 others", "",
                          "3 non-numeric values in Bottom sample column:", "'inf' at row 2", "'' at row 3",
                          "'x' at row 4", ""}));
    QCOMPARE(run.interpolate.information(), QStringList());
    QCOMPARE(run.added().last(), QStringLiteral("50"));
    QCOMPARE(run.interpolate.resultText(), QStringLiteral("1 values interpolated"));

    // Without a usable bottom row nothing is reported.
    InterpolateRun none(column("x", {"1", "y"}), {"#s|v", "a|1", "2|b"});
    QCOMPARE(none.added(), QStringList({"", ""}));
    QCOMPARE(none.interpolate.warnings(), QStringList());
    QCOMPARE(none.interpolate.information(), QStringList());
    QCOMPARE(none.interpolate.resultText(), QStringLiteral("0 values interpolated"));
}

// A dataset without a header falls back on column numbers: the top columns become 1 and 2, and the
// value column of a headerless bottom lends the name 2. naming() expects a header in every row,
// even if the new name is empty.
void TestTransformInterpolate::naming_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("top without header") << QStringList{"1|a"} << QStringList{"#s|Price", "1|2"} << QVariantMap()
                                        << QStringList{"1", "2", "Interpolate Price"};
    QTest::newRow("bottom without header") << QStringList{"#x", "1"} << QStringList{"1|2"} << QVariantMap()
                                           << QStringList{"x", "Interpolate 2"};
    QTest::newRow("own empty name") << QStringList{"#x", "1"} << QStringList{"#s|v", "1|2"}
                                    << QVariantMap{{"Auto_New_Name", false}, {"New_Name", ""}}
                                    << QStringList{"x", ""};
}

void TestTransformInterpolate::naming()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, header);
    InterpolateRun run(top, bottom, values);
    QVERIFY(run.output.hasHeader());
    QCOMPARE(run.output.header(), header);
}

void TestTransformInterpolate::oneInputOrNoColumns()
{
    const auto top = sourceFromLines({"#x", "1"}, 1);
    const auto bottom = sourceFromLines({"#s|v", "1|2"}, 2);
    TransformInterpolate interpolate;
    interpolate.createParameters({top.get(), bottom.get()}, false);
    bool error = false;
    // With one input the new column is still added, but empty and without the name of a value
    // column.
    QCOMPARE(linesOf(interpolate.execute({top.get()}, error)), QStringList({"#x|Interpolate", "1|"}));
    QCOMPARE(interpolate.resultText(), QStringLiteral("Connect a second dataset"));
    QCOMPARE(interpolate.warnings(), QStringList());

    // Bottom_Value_Column stays unset, so there is nothing to interpolate although both inputs are
    // there.
    setOptions(interpolate, {{"Top_Sample_Column", 1}, {"Bottom_Sample_Column", 1}});
    QCOMPARE(linesOf(interpolate.execute({top.get(), bottom.get()}, error)), QStringList({"#x|Interpolate", "1|"}));
    QCOMPARE(interpolate.resultText(), QStringLiteral("No changes"));

    // The two cases below must not set a result text. The check at the end can show that only if
    // the earlier "No changes" is cleared first.
    interpolate.clearMessages();
    QVERIFY(interpolate.execute({}, error).hasNoColumns());
    QList<Parameter *> options = interpolate.options();
    // takeLast() just removes the pointer from the list, so the test has to own the parameter from
    // here on.
    std::unique_ptr<Parameter> removed(options.takeLast());
    interpolate.setOptions(options);
    QVERIFY(interpolate.execute({top.get(), bottom.get()}, error).hasNoColumns());
    QCOMPARE(interpolate.resultText(), QString());
    QVERIFY(!error);
}

void TestTransformInterpolate::movingInputsSwapsColumns()
{
    // The second argument numbers the source, and a ColumnId pairs that number with a column
    // counted from 1: ColumnId(2, 1) is s in lower and ColumnId(1, 2) is x in upper.
    const auto upper = sourceFromLines({"#a|x", "p|1"}, 1);
    const auto lower = sourceFromLines({"#s|v", "1|2"}, 2);
    TransformInterpolate interpolate;
    interpolate.createParameters({upper.get(), lower.get()}, false);
    setOptions(interpolate, {{"Top_Sample_Column", 2}, {"Bottom_Sample_Column", 1}, {"Bottom_Value_Column", 2}});
    // The same order again is no change and gives false; the swapped order gives true, and the two
    // sample columns trade places.
    QVERIFY(!interpolate.orderInputs({upper.get(), lower.get()}));
    QVERIFY(interpolate.orderInputs({lower.get(), upper.get()}));
    QCOMPARE(interpolate.optionByName("Top_Sample_Column")->columnId(), ColumnId(2, 1));
    QCOMPARE(interpolate.optionByName("Bottom_Sample_Column")->columnId(), ColumnId(1, 2));
    // The value column has no partner to trade with. Its old choice v is in the dataset that is
    // now on top, so it is emptied and pointed at the new bottom.
    QCOMPARE(interpolate.optionByName("Bottom_Value_Column")->source(), upper.get());
    QVERIFY(interpolate.optionByName("Bottom_Value_Column")->value().isNull());

    interpolate.inputsChanged({lower.get(), upper.get()}, false);
    QCOMPARE(interpolate.optionByName("Top_Sample_Column")->source(), lower.get());
    QCOMPARE(interpolate.optionByName("Bottom_Value_Column")->source(), upper.get());
}

void TestTransformInterpolate::newItemGuessesColumns()
{
    const auto top = sourceFromLines({"#name|when|score", "a|x|1", "b|y|2"}, 1);
    const auto bottom = sourceFromLines({"#label|s|v|w", "p|1|10|5", "q|2|20|6"}, 2);
    TransformInterpolate interpolate;
    // Passing true makes this a new item, for which columns are guessed. On top only score is
    // numeric.
    interpolate.createParameters({top.get(), bottom.get()}, true);
    QCOMPARE(interpolate.optionByName("Top_Sample_Column")->toColumnIndex(), 3);
    // Three numeric columns: the first two are taken.
    QCOMPARE(interpolate.optionByName("Bottom_Sample_Column")->toColumnIndex(), 2);
    QCOMPARE(interpolate.optionByName("Bottom_Value_Column")->toColumnIndex(), 3);

    const auto oneNumeric = sourceFromLines({"#s|t", "1|a"}, 3);
    interpolate.createParameters({top.get(), oneNumeric.get()}, true);
    // The guess needs two numeric bottom columns, one for the sample and one for the value. With a
    // single one neither is set, and index 0 stands for no column.
    QCOMPARE(interpolate.optionByName("Bottom_Sample_Column")->toColumnIndex(), 0);
    QCOMPARE(interpolate.optionByName("Bottom_Value_Column")->toColumnIndex(), 0);
}

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after it;
// otherwise the link fails for lack of the meta-object code.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformInterpolate)
#include "tst_transforminterpolate.moc"
