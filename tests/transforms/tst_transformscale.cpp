/*
 * Checks that TransformScale rescales the numbers of the chosen columns to a target value, and
 * that it reports what it did. The table in execute_data() feeds execute(), which gives each case
 * a fresh transform and compares cells and summary. The warnings test instead runs one transform
 * twice, so it also covers what is left over between runs. The last test looks at option defaults
 * and limits, and at how one option enables another.
 */
#include "formatruns.h"
#include "transforms/format/transformscale.h"

#include <QtTest>

class TestTransformScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void warnings();
    void optionsAndStates();
};

void TestTransformScale::initTestCase()
{
    // Set before the first test runs, so that texts made with the default locale don't vary with
    // the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformScale::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // With no options set, the values are scaled to sum to 100: the sum is 4, so 1 becomes 1 / 4 *
    // 100 = 25.
    QTest::newRow("sum to 100") << columnA({"1", "3"}) << QList<int>{1} << QVariantMap()
                                << columnA({"25", "75"}) << "2 changed, 0 unchanged, 0 non-numeric";
    // The range 10 to 30 maps onto 0 to 1, so 20 becomes (20 - 10) / (30 - 10) = 0.5.
    QTest::newRow("minimum and maximum to 0..1")
        << columnA({"10", "20", "30"}) << QList<int>{1}
        << QVariantMap{{"By", "Minimum & Maximum"}, {"From", 0}, {"To", 1}}
        << columnA({"0", "0.5", "1"}) << "3 changed, 0 unchanged, 0 non-numeric";
    // Each column has its own maximum: 2 is scaled by 4 to 50, and 1 by 10 to 10.
    QTest::newRow("maximum of each column")
        << QStringList{"#A|B", "2|1", "4|10"} << QList<int>{1, 2}
        << QVariantMap{{"By", "Maximum"}, {"Of", "Each column"}}
        << QStringList{"#A|B", "50|10", "100|100"} << "4 changed, 0 unchanged, 0 non-numeric";
    // Column C isn't chosen, so its 5 stays out of the row's sum (5 / 10 gives 50) and its x isn't
    // counted as non-numeric.
    QTest::newRow("each row") << QStringList{"#A|B|C", "1|3|x", "5|5|5"} << QList<int>{1, 2}
                              << QVariantMap{{"Of", "Each row"}}
                              << QStringList{"#A|B|C", "25|75|x", "50|50|5"}
                              << "4 changed, 0 unchanged, 0 non-numeric";
    // Equal values leave a range of 0 to divide by; the error text replaces the cells and counts
    // as a change. The other row is still scaled.
    QTest::newRow("equal values in a row")
        << QStringList{"#A|B", "5|5", "1|2"} << QList<int>{1, 2}
        << QVariantMap{{"By", "Minimum & Maximum"}, {"Of", "Each row"}, {"To", 1}}
        << QStringList{"#A|B", "Error: divide by 0|Error: divide by 0", "0|1"}
        << "4 changed, 0 unchanged, 0 non-numeric";
    QTest::newRow("from ignored unless minimum and maximum")
        << columnA({"1", "3"}) << QList<int>{1} << QVariantMap{{"From", 50}}
        << columnA({"25", "75"}) << "2 changed, 0 unchanged, 0 non-numeric";
    // The sum is already 4, so the texts come out the same and the summary counts nothing.
    QTest::newRow("scaling to its own text is unchanged")
        << columnA({"0", "4"}) << QList<int>{1} << QVariantMap{{"To", 4}} << columnA({"0", "4"})
        << "No changes";
    // Changes are judged by text, not by value: $50 is read as 50 and scales to 50, but loses its
    // sign and so counts as changed.
    QTest::newRow("currency sign") << columnA({"$50", "50"}) << QList<int>{1} << QVariantMap()
                                   << columnA({"50", "50"})
                                   << "1 changed, 1 unchanged, 0 non-numeric";
    // Such a cell is counted twice, as changed and as non-numeric.
    QTest::newRow("not a number") << columnA({"abc"}) << QList<int>{1} << QVariantMap()
                                  << columnA({"Error: number expected"})
                                  << "1 changed, 0 unchanged, 1 non-numeric";
}

void TestTransformScale::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformScale transform;
    const FormatRun run = runFormat(transform, input, columns, options);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    QVERIFY(run.inputKept);
}

void TestTransformScale::warnings()
{
    TransformScale transform;
    // Only -2 and 6 enter the sum of 4, which gives -50 and 150; an empty cell is as non-numeric
    // as an x.
    FormatRun run = runFormat(transform, columnA({"", "x", "-2", "6"}), {1});
    QCOMPARE(run.output,
             columnA({"Error: number expected", "Error: number expected", "-50", "150"}));
    // Each group is a heading, its cells and an empty line; the cells are quoted as they were
    // before scaling.
    QCOMPARE(run.warnings,
             QStringList({"2 non-numeric values:", "'' at column 'A' row 1",
                          "'x' at column 'A' row 2", "", "1 negative value:",
                          "'-2' at column 'A' row 3", ""}));
    QCOMPARE(run.result, QStringLiteral("4 changed, 0 unchanged, 2 non-numeric"));
    QCOMPARE(run.progress, QList<double>({0.0, 0.5}));

    // The same transform runs again, so the warnings of the first run must be gone. Column A has a
    // maximum of 0, which makes all six of its cells fail; five are listed and the sixth is only
    // counted.
    run = runFormat(transform, QStringList{"#A|B", "0|1", "0|2", "0|3", "0|4", "0|5", "0|6"},
                    {1, 2}, {{"Of", "Each column"}, {"By", "Maximum"}});
    QCOMPARE(run.warnings,
             QStringList({"6 divide by 0 values:", "'0' divided by 0 at column 'A' row 1",
                          "'0' divided by 0 at column 'A' row 2",
                          "'0' divided by 0 at column 'A' row 3",
                          "'0' divided by 0 at column 'A' row 4",
                          "'0' divided by 0 at column 'A' row 5", "+ 1 other", ""}));
}

void TestTransformScale::optionsAndStates()
{
    TransformScale transform;
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    // One above the smallest int, while 'To' can't go below 1.
    QCOMPARE(transform.optionByName("From")->minimum(), -2147483647);
    QCOMPARE(transform.optionByName("From")->label(), QStringLiteral("Scale from "));
    QCOMPARE(transform.optionByName("To")->minimum(), 1);
    QCOMPARE(transform.optionByName("To")->toInt(), 100);
    QCOMPARE(transform.optionByName("By")->toolTip(),
             QStringLiteral("Scale so that:\nSum: all values sum to the 'Scale to' value.\n"
                            "Maximum: the maximum value scales to the 'Scale to' value.\n"
                            "Minimum & Maximum: the minimum value scales to the 'Scale from' "
                            "value and the maximum value scales to the 'Scale to' value."));
    // 'From' is reported in both states, disabled until 'By' is set to the one choice that uses
    // it.
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("From"), false)}));
    transform.optionByName("By")->setValue(QStringLiteral("Minimum & Maximum"));
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("From"), true)}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformScale)
#include "tst_transformscale.moc"
