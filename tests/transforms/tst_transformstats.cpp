/*
 * Checks the statistics from three sides: the options, the figure for a single column of values,
 * and the whole output table with its warnings and result text. Inputs are lists of text lines in
 * which a leading # marks the header and | parts the cells. The data slots pair such inputs with
 * expected figures; the slots they feed build a source, run the transform on it and compare.
 */
#include <QtTest>

#include "analysistables.h"
#include "core/numbertext.h"
#include "transforms/analysis/transformstats.h"

namespace {

const int itemId = 4;

// Builds the warning expected for a cell that cannot be read as a number. Rows count from 1
// without the header, so the x in the second data row of Feb is reported as row 2.
QString notNumber(const QString &value, const QString &column, int row)
{
    return QStringLiteral("'%1' is not a numerical value in column '%2' row %3.")
        .arg(value, column)
        .arg(row);
}

// One column named V holding the values, a row each.
QStringList valueLines(const QStringList &values)
{
    return QStringList{"#V"} + values;
}

} // namespace

class TestTransformStats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void statistics_data();
    void statistics();
    void execute_data();
    void execute();
    void missingOptionsAndColumns();
};

// QtTest runs this slot once before the tests. Fixing the default locale keeps number handling
// that relies on it independent of the machine, for texts such as 2.5 or $3.
void TestTransformStats::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformStats::identity()
{
    TransformStats transform;
    verifyIdentity(transform,
                   {62,
                    "Stats",
                    "Calculate statistics from the selected column(s).",
                    true,
                    {"stats", "q1", "iqr", "skewness", "exclusive", "analyse"}});
    QVERIFY(!transform.keepsCellMarks());
    QVERIFY(!transform.usesDateFormats());
}

void TestTransformStats::parameters()
{
    auto single = sourceFromLines(valueLines({"1"}), itemId);
    TransformStats transform;
    transform.createParameters({single.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Columns", "Calculation", "Percentile", "On"}));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndexes(true), QList<int>{1});
    const Parameter *percentile = transform.optionByName("Percentile");
    QCOMPARE(percentile->toInt(), 90);
    QCOMPARE(percentile->minimum(), 1);
    QCOMPARE(percentile->maximum(), 99);
    QCOMPARE(percentile->suffix(), QStringLiteral("%"));
    QVERIFY(percentile->toolTip().startsWith(
        "Interpolated percentile value. E.g. if the 'Percentile' value is 90% then:\n"
        "Percentile (inclusive): show"));
    QCOMPARE(transform.optionByName("Calculation")->options().toStringList().size(), 14);
    QCOMPARE(transform.optionByName("On")->toString(), QStringLiteral("Columns"));
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.optionByName("On")->remembersDefault());

    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("Percentile"), false)}));
    setAnalysisOptions(transform, {{"Calculation", "Percentile (exclusive)"}});
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("Percentile"), true)}));
    QVERIFY(TransformStats().parameterStates().isEmpty());

    auto wide = sourceFromLines({"#A|B", "1|2"}, itemId);
    TransformStats unselected;
    unselected.createParameters({wide.get()}, false);
    QVERIFY(unselected.optionByName("Columns")->toColumnIndexes(true).isEmpty());
}

void TestTransformStats::statistics_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<int>("percentile");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");

    const QStringList oneToTen{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Values that share the highest count are joined in ascending order. When all differ, that
    // count is one for each of them, so 5, 1, 7 gives 1,5,7.
    QTest::newRow("mode, two") << "Mode" << 90 << QStringList{"1", "2", "2", "3", "3"} << "2,3";
    QTest::newRow("mode, all different") << "Mode" << 90 << QStringList{"5", "1", "7"} << "1,5,7";
    QTest::newRow("median, even") << "Median" << 90 << QStringList{"4", "1", "3", "2"} << "2.5";
    // The quartiles match the rank p * (n + 1): 0.25 * 6 = 1.5 lies halfway between 1 and 2, and
    // 0.75 * 6 = 4.5 gives 4.5, so IQR is 3. An inclusive rank would give 2 and 4.
    QTest::newRow("Q1") << "Q1" << 90 << QStringList{"1", "2", "3", "4", "5"} << "1.5";
    QTest::newRow("Q3") << "Q3" << 90 << QStringList{"1", "2", "3", "4", "5"} << "4.5";
    QTest::newRow("IQR") << "IQR" << 90 << QStringList{"1", "2", "3", "4", "5"} << "3";
    // The divisor is n - 1: the mean is 5, the squared differences add up to 32, and the root of
    // 32 / 7 is 2.138. Dividing by 8 would give 2.
    QTest::newRow("sample deviation")
        << "Standard deviation" << 90 << QStringList{"2", "4", "4", "4", "5", "5", "7", "9"}
        << "2.1380899352994";
    QTest::newRow("variance") << "Variance" << 90 << QStringList{"1", "2", "3"} << "1";
    QTest::newRow("skew of equal values") << "Skew" << 90 << QStringList{"5", "5", "5"} << "N/A";
    // The figure is 3 * (mean - median) / sample deviation, here 3 * (3 - 2) / sqrt(7) = 1.1339. A
    // formula based on cubed differences gives another result. With equal values, as above, the
    // deviation is 0 and there is nothing to divide by.
    QTest::newRow("skew") << "Skew" << 90 << QStringList{"1", "2", "6"} << "1.13389341902768";
    // The inclusive rank is 1 + 0.9 * 9 = 9.1 and the exclusive one 0.9 * 11 = 9.9. In one to ten
    // a value equals its rank, so the interpolated rank shows directly.
    QTest::newRow("inclusive 90") << "Percentile (inclusive)" << 90 << oneToTen << "9.1";
    QTest::newRow("exclusive 90") << "Percentile (exclusive)" << 90 << oneToTen << "9.9";
    // With one value the exclusive rank is 0.9 * 2 = 1.8, past the last value, so there is no
    // result. At 50 the rank is exactly 1 and gives the value itself.
    QTest::newRow("exclusive of one, 90")
        << "Percentile (exclusive)" << 90 << QStringList{"4"} << "N/A";
    QTest::newRow("exclusive of one, 50")
        << "Percentile (exclusive)" << 50 << QStringList{"4"} << "4";
    QTest::newRow("minimum, blanks and currency")
        << "Minimum" << 90 << QStringList{" 12 ", "$3", "7"} << "3";
    QTest::newRow("maximum") << "Maximum" << 90 << QStringList{"-1", "-7"} << "-1";
    QTest::newRow("average") << "Average" << 90 << QStringList{"1", "2"} << "1.5";
    // A sum without numbers is 0, but an average would have to divide by a count of 0 and is N/A.
    QTest::newRow("sum of no numbers") << "Sum" << 90 << QStringList{"x"} << "0";
    QTest::newRow("average of no numbers") << "Average" << 90 << QStringList{"x"} << "N/A";
    QTest::newRow("unknown calculation sums") << "Product" << 90 << QStringList{"2", "3"} << "5";
    QTest::newRow("sum beyond the largest double")
        << "Sum" << 90 << QStringList{"1e308", "1e308"} << formatDouble(qInf());
    // Ids past a double's precision stay apart, and are written in full.
    const QStringList ids{"12345678901234568", "12345678901234567", "12345678901234569"};
    QTest::newRow("minimum of long ids") << "Minimum" << 90 << ids << "12345678901234567";
    QTest::newRow("maximum of long ids") << "Maximum" << 90 << ids << "12345678901234569";
    // 9007199254740993 is 2^53 + 1 and rounds to 2^53 as a double. Compared as doubles, all three
    // would be one value; kept apart, the second occurs twice and wins.
    QTest::newRow("mode of long ids")
        << "Mode" << 90 << QStringList{"9007199254740992", "9007199254740993", "9007199254740993"}
        << "9007199254740993";
    // Twenty digits of this size do not fit a signed 64-bit integer either, so neither that type
    // nor a double could tell these two apart.
    QTest::newRow("maximum of negative long ids")
        << "Maximum" << 90 << QStringList{"-12345678901234567891", "-12345678901234567890", "x"}
        << "-12345678901234567890";
    // 1e400 overflows a double and is left out like text; taken as infinity it would be the
    // maximum.
    QTest::newRow("a number beyond a double is no number")
        << "Maximum" << 90 << QStringList{"1e400", "12345678901234567"} << "12345678901234567";
}

// The statistic of one column, read from the statistics row.
void TestTransformStats::statistics()
{
    QFETCH(QString, calculation);
    QFETCH(int, percentile);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);

    auto source = sourceFromLines(valueLines(values), itemId);
    TransformStats transform;
    const Dataset output = executeWith(transform, {source.get()},
                                       {{"Calculation", calculation}, {"Percentile", percentile}});
    QCOMPARE(output.rowCount(), values.size() + 1);
    QCOMPARE(output.cell(output.lastRow(), 0), expected);
}

void TestTransformStats::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    const QStringList months{"#Name|Jan|Feb", "a|1|2", "b|3|x"};
    // The corner covers the selected cells together: 1 + 2 + 3 = 6. The bad cell is met once for
    // its column and once for its row, hence the same warning twice.
    QTest::newRow("columns and rows")
        << months << QVariantMap{{"Columns", columnNumbers({2, 3})}, {"On", "Columns and rows"}}
        << QStringList{"#Name|Jan|Feb|Sum", "a|1|2|3", "b|3|x|3", "Sum|4|2|6"}
        << QStringList{notNumber("x", "Feb", 2), notNumber("x", "Feb", 2)}
        << "Sum col and row added";
    // Selecting column 3 before 2 does not move the results: 3 still stands under Jan and 2 under
    // Feb.
    QTest::newRow("columns") << months
                             << QVariantMap{{"Columns", columnNumbers({3, 2})},
                                            {"Calculation", "Maximum"}}
                             << QStringList{"#Name|Jan|Feb", "a|1|2", "b|3|x", "Maximum|3|2"}
                             << QStringList{notNumber("x", "Feb", 2)} << "Maximum row added";
    QTest::newRow("rows") << months
                          << QVariantMap{{"Columns", columnNumbers({2, 3})},
                                         {"On", "Rows"},
                                         {"Calculation", "Median"}}
                          << QStringList{"#Name|Jan|Feb|Median", "a|1|2|1.5", "b|3|x|3"}
                          << QStringList{notNumber("x", "Feb", 2)} << "Median col added";
    // The label goes into the first column, which here holds the average 2 itself, so it is left
    // out. Column B is not selected, so x and y raise no warning.
    QTest::newRow("first column selected: no label")
        << QStringList{"#A|B", "1|x", "3|y"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Calculation", "Average"}}
        << QStringList{"#A|B", "1|x", "3|y", "2|"} << QStringList() << "Average row added";
    // A sample deviation needs two numbers; column B has just 5 and row 1 just 1, so both are N/A.
    // The corner is computed afresh from 1, 2 and 5, sqrt(13 / 3) = 2.08, not from the results
    // beside it. The counts of invalid results come before the cell warnings.
    QTest::newRow("invalid columns and rows")
        << QStringList{"#A|B", "1|", "2|5"}
        << QVariantMap{{"Columns", columnNumbers({1, 2})},
                       {"Calculation", "Standard deviation"},
                       {"On", "Columns and rows"}}
        << QStringList{"#A|B|Standard deviation", "1||N/A", "2|5|2.12132034355964",
                       "0.707106781186548|N/A|2.08166599946613"}
        << QStringList{"Invalid results for 1 column", "Invalid results for 1 row",
                       notNumber("", "B", 1), notNumber("", "B", 1)}
        << "Standard deviation col and row added";
    QTest::newRow("rows without a header: unnamed column")
        << QStringList{"1|2", "3|4"}
        << QVariantMap{{"Columns", columnNumbers({1, 2})}, {"On", "Rows"}}
        << QStringList{"1|2|3", "3|4|7"} << QStringList() << "Sum col added";
    // The row and column sums of no numbers are 0, yet the corner is left empty rather than
    // showing another 0.
    QTest::newRow("corner stays empty without numbers")
        << QStringList{"#A", "x"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"On", "Columns and rows"}}
        << QStringList{"#A|Sum", "x|0", "0|"}
        << QStringList{notNumber("x", "A", 1), notNumber("x", "A", 1)} << "Sum col and row added";

    QStringList bad{"#V"};
    QStringList badWarnings;
    // Four bad cells are spelled out and the rest are merely counted, so six cells give four
    // warnings and + 2 others.
    for (int row = 1; row <= 6; ++row) {
        bad.append(QStringLiteral("b%1").arg(row));
        if (row <= 4)
            badWarnings.append(notNumber(QStringLiteral("b%1").arg(row), "V", row));
    }
    QStringList badExpected = bad;
    badExpected.append("0");
    QTest::newRow("six bad cells")
        << bad << QVariantMap{{"Columns", columnNumbers({1})}} << badExpected
        << (badWarnings + QStringList{"+ 2 others"}) << "Sum row added";
    // Dropping b6 leaves five bad cells and the singular + 1 other, while the four spelled-out
    // warnings stay the same. badExpected is rebuilt because it still holds b6 and the 0.
    bad.removeLast();
    badExpected = bad;
    badExpected.append("0");
    QTest::newRow("five bad cells")
        << bad << QVariantMap{{"Columns", columnNumbers({1})}} << badExpected
        << (badWarnings + QStringList{"+ 1 other"}) << "Sum row added";
}

void TestTransformStats::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformStats transform;
    const Dataset output = executeWith(transform, {source.get()}, options);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformStats::missingOptionsAndColumns()
{
    auto source = sourceFromLines({"#A|B", "1|2"}, itemId);
    TransformStats transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // With options created but no column selected, the input comes back unchanged. The unset
    // option is not reported by execute's result text; unsetOptionsReport adds it to the warnings.
    QCOMPARE(transform.execute({source.get()}, error), source->dataset());
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Columns')"});

    transform.clearMessages();
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());

    // Here the options do not exist at all, and the result is a dataset without columns, unlike
    // the unchanged input returned above for an empty selection.
    TransformStats bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformStats)
#include "tst_transformstats.moc"
