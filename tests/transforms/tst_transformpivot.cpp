/*
 * Checks a transform that groups the rows of a table by key columns and summarizes a value column
 * in a grid with grand totals. The option named "Rows" holds the levels whose keys run across as
 * output columns, and "Columns" holds those that run down as output rows; their labels, "Pivot
 * columns" and "Pivot rows", match the output. Most tests build a source from lines of text, set
 * the options and compare the resulting table as text. Separate tests cover the summary function
 * by itself, the source rows behind each cell, unset options and progress.
 */
#include <QtTest>

#include "analysistables.h"
#include "transforms/analysis/transformpivot.h"

namespace {

const int itemId = 3;

// Small on purpose, with two gaps: S has a value for 2020 that is not a number, and no row at all
// for 2021. The tests tell these cases apart.
const QStringList salesLines{"#Region|Year|Amount", "N|2020|5", "N|2021|7", "S|2020|x"};

// Builds the expected warning. The first arg() call fills %1 and %2 together and the second fills
// %3, so the value and column passed in must not themselves contain a marker such as %1.
QString notNumber(const QString &value, const QString &column, int row)
{
    return QStringLiteral("'%1' is not a numerical value in column '%2' at row %3.")
        .arg(value, column)
        .arg(row);
}

} // namespace

class TestTransformPivot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void summarizeValues_data();
    void summarizeValues();
    void drilldown();
    void nothingToPivot();
    void unsetLevels_data();
    void unsetLevels();
    void progress();
};

void TestTransformPivot::initTestCase()
{
    // Makes number text formatted through the default locale the same on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformPivot::identity()
{
    TransformPivot transform;
    verifyIdentity(transform,
                   {39,
                    "Pivot",
                    "Create a pivot table to summarize the selected columns.",
                    true,
                    {"pivot", "analysis", "pivots", "crosstabs", "sumif", "distinct"}});
    QVERIFY(transform.keepsCellMarks());
    QVERIFY(transform.hasDependentParameters());
    QCOMPARE(transform.minimumInputs(), 1);
    QCOMPARE(transform.maximumInputs(), 1);
}

void TestTransformPivot::parameters()
{
    auto source = sourceFromLines(salesLines, itemId);
    TransformPivot transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Rows", "Columns", "Sum", "Summarize_As", "Non_Calc", "Totals",
                          "Total_Type", "Delimiter", "Drilldown"}));
    QCOMPARE(transform.optionByName("Rows")->label(), QStringLiteral("Pivot columns"));
    QCOMPARE(transform.optionByName("Columns")->label(), QStringLiteral("Pivot rows"));
    QCOMPARE(transform.optionByName("Sum")->label(), QStringLiteral("Values"));
    QCOMPARE(transform.optionByName("Sum")->source(), source.get());
    // The nine ways to summarize correspond to the ids 0 to 8 that summarizeValues_data() uses.
    QCOMPARE(transform.optionByName("Summarize_As")->options().toStringList().size(), 9);
    QCOMPARE(transform.optionByName("Delimiter")->toString(), QStringLiteral("/"));
    QVERIFY(transform.optionByName("Totals")->toBool());
    QVERIFY(!transform.optionByName("Drilldown")->toBool());
    // These three options point at columns of one particular source, so they are not remembered
    // for the next use, unlike the settings in the loop after it.
    for (const char *name : {"Rows", "Columns", "Sum"})
        QVERIFY(!transform.optionByName(QLatin1String(name))->remembersDefault());
    for (const char *name :
         {"Summarize_As", "Non_Calc", "Totals", "Total_Type", "Delimiter", "Drilldown"})
        QVERIFY(transform.optionByName(QLatin1String(name))->remembersDefault());

    // Each missing column option is named; an empty level list counts as missing.
    bool error = false;
    // Running with nothing chosen does not add the warning by itself; the call to
    // unsetOptionsReport() after it does, using the labels and not the option names.
    transform.execute({source.get()}, error);
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(),
             QStringList{"3 options not set ('Pivot columns','Pivot rows','Values')"});
    QVERIFY(transform.resultText().isEmpty());

    const auto copy = transform.clone();
    QCOMPARE(optionNames(*copy), optionNames(transform));
}

void TestTransformPivot::parameterStates_data()
{
    QTest::addColumn<QVariantList>("columnLevels");
    QTest::addColumn<QVariantList>("rowLevels");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<bool>("totalTypeEnabled");
    QTest::addColumn<bool>("delimiterEnabled");

    // Total_Type needs totals switched on and a level of both kinds, as otherwise there is no
    // choice between row and column totals. Delimiter needs two or more levels of one kind, as it
    // joins their keys.
    QTest::newRow("none") << QVariantList() << QVariantList() << true << false << false;
    QTest::newRow("one of each") << columnNumbers({2}) << columnNumbers({1}) << true << true
                                 << false;
    QTest::newRow("totals off") << columnNumbers({2}) << columnNumbers({1}) << false << false
                                << false;
    QTest::newRow("two row levels")
        << QVariantList() << columnNumbers({1, 2}) << true << false << true;
    // The source has three columns, so 7, 8 and 9 do not exist. The states go by the length of the
    // lists and do not look the columns up.
    QTest::newRow("levels of missing columns count")
        << columnNumbers({7, 8}) << columnNumbers({9}) << true << true << true;
}

void TestTransformPivot::parameterStates()
{
    QFETCH(QVariantList, columnLevels);
    QFETCH(QVariantList, rowLevels);
    QFETCH(bool, totals);
    QFETCH(bool, totalTypeEnabled);
    QFETCH(bool, delimiterEnabled);

    auto source = sourceFromLines(salesLines, itemId);
    TransformPivot transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform,
                       {{"Rows", columnLevels}, {"Columns", rowLevels}, {"Totals", totals}});
    const ParameterStates states{qMakePair(QStringLiteral("Total_Type"), totalTypeEnabled),
                                 qMakePair(QStringLiteral("Delimiter"), delimiterEnabled)};
    QCOMPARE(transform.parameterStates(), states);

    // Without createParameters() there are no options whose state could be given.
    TransformPivot bare;
    QVERIFY(bare.parameterStates().isEmpty());
}

void TestTransformPivot::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    // Regions run down and years run across. N sums to 5 + 7 = 12, and S adds nothing because its
    // one value is x, which is reported in a warning with its row number.
    const QVariantMap sales{
        {"Columns", columnNumbers({1})}, {"Rows", columnNumbers({2})}, {"Sum", 3}};
    const QStringList xWarning{notNumber("x", "Amount", 3)};
    QTest::newRow("rows and columns with totals")
        << salesLines << sales
        << QStringList{"#Region|2020|2021|Grand Sum", "N|5|7|12", "S|0|0|0", "Grand Sum|5|7|12"}
        << xWarning;

    QVariantMap empty = sales;
    // Empty applies where no source row has the pair, as with S and 2021. S and 2020 does have a
    // row, though without a usable number, so it still shows 0.
    empty.insert("Non_Calc", "Empty");
    QTest::newRow("missing pair empty, pair without numbers still 0")
        << salesLines << empty
        << QStringList{"#Region|2020|2021|Grand Sum", "N|5|7|12", "S|0||0", "Grand Sum|5|7|12"}
        << xWarning;

    QVariantMap rowsTotal = sales;
    // "Rows" means a total for each row, so the last column stays and the last row goes. "Columns"
    // below does the reverse.
    rowsTotal.insert("Total_Type", "Rows");
    QTest::newRow("total by rows drops the last row")
        << salesLines << rowsTotal
        << QStringList{"#Region|2020|2021|Grand Sum", "N|5|7|12", "S|0|0|0"} << xWarning;
    QVariantMap columnsTotal = sales;
    columnsTotal.insert("Total_Type", "Columns");
    QTest::newRow("total by columns drops the last column")
        << salesLines << columnsTotal
        << QStringList{"#Region|2020|2021", "N|5|7", "S|0|0", "Grand Sum|5|7"} << xWarning;
    QVariantMap noTotals = sales;
    noTotals.insert("Totals", false);
    QTest::newRow("no totals") << salesLines << noTotals
                               << QStringList{"#Region|2020|2021", "N|5|7", "S|0|0"} << xWarning;

    // With no levels running across, the Grand Sum column is the table's only value column.
    QTest::newRow("row levels only")
        << salesLines << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 3}}
        << QStringList{"#Region|Grand Sum", "N|12", "S|0", "Grand Sum|12"} << xWarning;
    QTest::newRow("column levels only")
        << salesLines << QVariantMap{{"Rows", columnNumbers({2})}, {"Sum", 3}}
        << QStringList{"#Year|2020|2021|Grand Sum", "Grand Sum|5|7|12"} << xWarning;
    // Switching totals off drops the total column, but the single row stays although it is
    // labelled Grand Sum, because it holds the values themselves.
    QTest::newRow("column levels only without totals")
        << salesLines << QVariantMap{{"Rows", columnNumbers({2})}, {"Sum", 3}, {"Totals", false}}
        << QStringList{"#Year|2020|2021", "Grand Sum|5|7"} << xWarning;

    // Keys are compared as text, so 10 comes before 9 and the capital B before the small a. An
    // empty key is shown as (Empty).
    QTest::newRow("keys sort as text, code unit by code unit")
        << QStringList{"#K|V", "9|1", "a|2", "10|3", "B|4", "|5"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}}
        << QStringList{"#K|Grand Sum", "(Empty)|5", "10|3", "9|1", "B|4", "a|2", "Grand Sum|15"}
        << QStringList();

    // Empty keys differ by direction: down the side a key whose levels are all empty shrinks to
    // one (Empty), while across the top each level is written out as (Empty)/(Empty). A partly
    // empty key keeps its parts, as in (Empty)/x.
    QTest::newRow("empty keys of two levels")
        << QStringList{"#A|B|C|D|V", "||||1", "|x|y||2"}
        << QVariantMap{{"Columns", columnNumbers({1, 2})},
                       {"Rows", columnNumbers({3, 4})},
                       {"Sum", 5}}
        << QStringList{"#A/B|(Empty)/(Empty)|y/(Empty)|Grand Sum", "(Empty)|1|0|1",
                       "(Empty)/x|0|2|2", "Grand Sum|1|2|3"}
        << QStringList();
    // An empty delimiter is allowed and joins the parts directly: column A chosen twice gives the
    // heading AA and the key pp.
    QTest::newRow("empty delimiter, same column twice")
        << QStringList{"#A|V", "p|1", "q|2"}
        << QVariantMap{{"Columns", columnNumbers({1, 1})}, {"Sum", 2}, {"Delimiter", ""}}
        << QStringList{"#AA|Grand Sum", "pp|1", "qq|2", "Grand Sum|3"} << QStringList();

    // Tied modes are listed with commas. The grand total is worked out from the source values, not
    // from the cells above: 2 occurs three times over both groups, 1 and 3 twice each, so it is 2
    // alone.
    QTest::newRow("mode") << QStringList{"#K|V", "a|1", "a|2", "a|2", "a|3", "a|3", "b|1", "b|2"}
                          << QVariantMap{{"Columns", columnNumbers({1})},
                                         {"Sum", 2},
                                         {"Summarize_As", "Mode"}}
                          << QStringList{"#K|Grand Mode", "a|2,3", "b|1,2", "Grand Mode|2"}
                          << QStringList();
    // One value gives 0 instead of a division by zero. For b, 2 and 4 give the square root of 2 /
    // 1; the total uses 4, 2 and 4 together.
    QTest::newRow("standard deviation of one value")
        << QStringList{"#K|V", "a|4", "b|2", "b|4"}
        << QVariantMap{{"Columns", columnNumbers({1})},
                       {"Sum", 2},
                       {"Summarize_As", "Standard deviation"}}
        << QStringList{"#K|Grand Standard deviation", "a|0", "b|1.4142135623731",
                       "Grand Standard deviation|1.15470053837925"}
        << QStringList();
    // A cell holding a space counts, an empty one does not. As b has nothing but an empty value,
    // it gets no row, and counting reports no warning for it.
    QTest::newRow("count counts blanks and words")
        << QStringList{"#K|V", "a| ", "a|x", "b|"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}, {"Summarize_As", "Count"}}
        << QStringList{"#K|Grand Count", "a|2", "Grand Count|2"} << QStringList();
    QTest::newRow("count distinct is case-sensitive")
        << QStringList{"#K|V", "k|a", "k|A", "k|a"}
        << QVariantMap{{"Columns", columnNumbers({1})},
                       {"Sum", 2},
                       {"Summarize_As", "Count distinct"}}
        << QStringList{"#K|Grand Count distinct", "k|2", "Grand Count distinct|2"} << QStringList();
    // The values sort to 1, 2.5, 4 and 10 once the currency sign is ignored, and the two in the
    // middle average to 3.25.
    QTest::newRow("minimum, maximum, average, median")
        << QStringList{"#K|V", "k|$4", "k|1", "k|2.5", "k|10"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}, {"Summarize_As", "Median"}}
        << QStringList{"#K|Grand Median", "k|3.25", "Grand Median|3.25"} << QStringList();
    // A summary name that is not known falls back to the sum, in the heading as well as in the
    // values.
    QTest::newRow("unknown summary sums")
        << QStringList{"#K|V", "k|1", "k|2"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}, {"Summarize_As", "Total"}}
        << QStringList{"#K|Grand Sum", "k|3", "Grand Sum|3"} << QStringList();

    // Builds two inputs from one loop: six bad values, and the same list without its last line.
    // Four warnings are quoted in full and the others are only counted, hence "+ 1 other" for five
    // and "+ 2 others" for six.
    QStringList five{"#K|V"};
    QStringList fiveWarnings;
    for (int row = 1; row <= 6; ++row) {
        five.append(QStringLiteral("k|n%1").arg(row));
        if (row <= 4)
            fiveWarnings.append(notNumber(QStringLiteral("n%1").arg(row), "V", row));
    }
    // The copy has to be taken before the last line is removed, or both inputs would have five
    // values.
    QStringList six = five;
    five.removeLast();
    QTest::newRow("five bad values")
        << five << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}}
        << QStringList{"#K|Grand Sum", "k|0", "Grand Sum|0"}
        << (fiveWarnings + QStringList{"+ 1 other"});
    QTest::newRow("six bad values")
        << six << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}}
        << QStringList{"#K|Grand Sum", "k|0", "Grand Sum|0"}
        << (fiveWarnings + QStringList{"+ 2 others"});
    // Empty values make no group, unlike the bad words above, which still give k a row of 0. With
    // no group left the output is empty, yet execute() expects the usual result text here too.
    QTest::newRow("empty values are reported and left out")
        << QStringList{"#K|V", "k|", "k|", "k|"}
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}} << QStringList()
        << QStringList{notNumber("", "V", 1), notNumber("", "V", 2), notNumber("", "V", 3)};
    // Without a header the column number serves as its name, and the output gets a header all the
    // same.
    QTest::newRow("header-less input names columns by number")
        << QStringList{"a|1", "b|2"} << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 2}}
        << QStringList{"#1|Grand Sum", "a|1", "b|2", "Grand Sum|3"} << QStringList();
    // Column 9 does not exist, so its level disappears from both heading and keys, and the table
    // equals that of column 1 alone.
    QTest::newRow("level of a missing column is dropped")
        << salesLines << QVariantMap{{"Columns", columnNumbers({1, 9})}, {"Sum", 3}}
        << QStringList{"#Region|Grand Sum", "N|12", "S|0", "Grand Sum|12"} << xWarning;
}

void TestTransformPivot::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);

    auto source = sourceFromLines(input, itemId);
    TransformPivot transform;
    const Dataset output = executeWith(transform, {source.get()}, options);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), QStringLiteral("Pivot table created"));
    // No row of the table switches Drilldown on, so the first value cell must not list any source
    // rows. The annotations are tested first because they may be absent.
    QVERIFY(!output.annotations() || output.sourceRows(0, 1).isEmpty());
}

void TestTransformPivot::summarizeValues_data()
{
    QTest::addColumn<int>("summary");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");

    // Two of the five are usable only in part of the summaries: x and nan are skipped when
    // calculating but counted by the count. The spaces around 2 are ignored, so the sum is 3 + 1 +
    // 2 = 6.
    const QStringList mixed{"3", "x", "1", " 2 ", "nan"};
    QTest::newRow("sum") << 0 << mixed << "6";
    QTest::newRow("minimum") << 1 << mixed << "1";
    QTest::newRow("maximum") << 2 << mixed << "3";
    QTest::newRow("average") << 3 << mixed << "2";
    QTest::newRow("median of none") << 4 << QStringList{"x"} << "0";
    // No numbers gives an empty text for the mode, while the median and the deviation give 0.
    QTest::newRow("mode of none") << 5 << QStringList{"x"} << "";
    QTest::newRow("mode of all different") << 5 << QStringList{"2", "1"} << "1,2";
    QTest::newRow("deviation of none") << 6 << QStringList() << "0";
    QTest::newRow("count") << 7 << mixed << "5";
    QTest::newRow("count distinct") << 8 << QStringList{"a", "A", "a"} << "2";
    // The tiny negative sum is rounded to 0 and must be written without a minus sign.
    QTest::newRow("negative zero") << 0 << QStringList{"-0.0000000000000001"} << "0";
    // Ids past a double's precision stay apart, and are written in full.
    const QStringList ids{"12345678901234567", "12345678901234569", "12345678901234568"};
    QTest::newRow("maximum of long ids") << 2 << ids << "12345678901234569";
    QTest::newRow("minimum of long ids") << 1 << ids << "12345678901234567";
    // 9007199254740993 is 2 to the power 53 plus 1, which a double cannot hold. Read as doubles it
    // would fall together with 9007199254740992; compared exactly it occurs twice and is the one
    // mode.
    QTest::newRow("mode of long ids")
        << 5 << QStringList{"9007199254740993", "9007199254740992", "9007199254740993"} << "9007199254740993";
    // Each value occurs once, so all three are modes. They are ordered as numbers, with the
    // negative one first.
    QTest::newRow("modes of long ids, ascending")
        << 5 << QStringList{"12345678901234567891", "-12345678901234567891", "12345678901234567890"}
        << "-12345678901234567891,12345678901234567890,12345678901234567891";
    // The first two texts are the same number in different notation. They count as two occurrences
    // of it, and the result is written in plain digits.
    QTest::newRow("long ids written otherwise are one")
        << 5 << QStringList{"12345678901234567891", "1.2345678901234567891E19", "12345678901234567890"}
        << "12345678901234567891";
    QTest::newRow("a long decimal") << 2 << QStringList{"0.1", "0.10000000000000000001"} << "0.10000000000000000001";
    // The two values differ by about the error of a double and the result is written as 0.3,
    // whereas the 20 decimal places of the row above are kept.
    QTest::newRow("numbers a double holds, as ever") << 2 << QStringList{"0.30000000000000004", "0.3"} << "0.3";
}

void TestTransformPivot::summarizeValues()
{
    QFETCH(int, summary);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(TransformPivot::summarizeValues(summary, values), expected);
}

void TestTransformPivot::drilldown()
{
    // Rows 0 and 3 of the source share N and 2020, so that one cell has two source rows to trace:
    // 5 + 2 = 7.
    auto source = sourceFromLines(
        {"#Region|Year|Amount", "N|2020|5", "N|2021|7", "S|2020|1", "N|2020|2"}, itemId);
    TransformPivot transform;
    const Dataset output = executeWith(transform, {source.get()},
                                       {{"Columns", columnNumbers({1})},
                                        {"Rows", columnNumbers({2})},
                                        {"Sum", 3},
                                        {"Drilldown", true}});
    QCOMPARE(
        linesOf(output),
        QStringList({"#Region|2020|2021|Grand Sum", "N|7|7|14", "S|1|0|1", "Grand Sum|8|7|15"}));
    // Collects the source rows behind an output cell, numbered from 0. They are sorted so that the
    // checks do not depend on the order in which they were recorded.
    auto rows = [&](int row, int column) {
        QList<int> numbers;
        for (DataIndex index : output.sourceRows(row, column))
            numbers.append(index.value());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    QCOMPARE(rows(0, 1), QList<int>({0, 3}));
    QCOMPARE(rows(0, 2), QList<int>({1}));
    // S has no row for 2021, so the 0 shown there has no source rows.
    QCOMPARE(rows(1, 2), QList<int>());
    // Total cells list the rows of their whole line: 0, 1 and 3 for N here, and 0, 2 and 3 for
    // 2020 in the next check. The grand total in the corner and the key cells list none.
    QCOMPARE(rows(0, 3), QList<int>({0, 1, 3}));
    QCOMPARE(rows(2, 1), QList<int>({0, 2, 3}));
    QCOMPARE(rows(2, 3), QList<int>());
    QCOMPARE(rows(0, 0), QList<int>());
}

void TestTransformPivot::nothingToPivot()
{
    // A header without rows gives an empty dataset but still the usual result text, unlike the
    // runs below that lack levels or options.
    auto empty = sourceFromLines({"#Region|Year|Amount"}, itemId);
    TransformPivot transform;
    transform.createParameters({empty.get()}, false);
    setAnalysisOptions(transform, {{"Columns", columnNumbers({1})}, {"Sum", 3}});
    bool error = false;
    QCOMPARE(transform.execute({empty.get()}, error).columnCount(), 0);
    QCOMPARE(transform.resultText(), QStringLiteral("Pivot table created"));

    // Without levels or without a value column there is no result text.
    auto source = sourceFromLines(salesLines, itemId);
    TransformPivot noLevels;
    noLevels.createParameters({source.get()}, false);
    setAnalysisOptions(noLevels, {{"Sum", 3}});
    QCOMPARE(noLevels.execute({source.get()}, error).columnCount(), 0);
    QVERIFY(noLevels.resultText().isEmpty());
    // A run without levels stays silent; the warning about missing options comes from a separate
    // call, as in unsetLevels().
    QVERIFY(noLevels.warnings().isEmpty());

    // Executing before createParameters(), or with no source at all, must also end in an empty
    // dataset.
    TransformPivot bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(noLevels.execute({}, error).columnCount(), 0);
}

void TestTransformPivot::unsetLevels_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("row levels alone make a table")
        << QVariantMap{{"Columns", columnNumbers({1})}, {"Sum", 3}} << QStringList();
    QTest::newRow("column levels alone make a table")
        << QVariantMap{{"Rows", columnNumbers({2})}, {"Sum", 3}} << QStringList();
    QTest::newRow("both levels")
        << QVariantMap{{"Rows", columnNumbers({2})}, {"Columns", columnNumbers({1})}, {"Sum", 3}}
        << QStringList();
    // With neither kind of level set, both are reported, as nothing tells which one was intended.
    QTest::newRow("no levels") << QVariantMap{{"Sum", 3}}
                               << QStringList{"2 options not set ('Pivot columns','Pivot rows')"};
    // "Columns" is set, so it is not reported itself, but column 9 does not exist and the level
    // cannot stand in for the other kind. Compare parameterStates_data(), where levels of missing
    // columns do count.
    QTest::newRow("levels of a missing column do not count")
        << QVariantMap{{"Columns", columnNumbers({9})}, {"Sum", 3}}
        << QStringList{"1 option not set ('Pivot columns')"};
    QTest::newRow("row levels without values")
        << QVariantMap{{"Columns", columnNumbers({1})}}
        << QStringList{"1 option not set ('Values')"};
}

// Either kind of level alone is a valid grouped total: the other kind is not
// reported as missing.
void TestTransformPivot::unsetLevels()
{
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, warnings);

    auto source = sourceFromLines({"#Region|Year|Amount", "N|2020|5", "N|2021|7", "S|2020|1"},
                                  itemId);
    TransformPivot transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, options);
    bool error = false;
    transform.execute({source.get()}, error);
    // Has to follow execute(), as the warnings compared next are the ones this call adds.
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), warnings);
}

void TestTransformPivot::progress()
{
    // 2500 different keys give the output as many groups as the source has rows, so both halves of
    // the work are long enough to report progress.
    QStringList lines{"#K|V"};
    for (int row = 0; row < 2500; ++row)
        lines.append(QStringLiteral("%1|1").arg(row));
    auto source = sourceFromLines(lines, itemId);
    TransformPivot transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Columns", columnNumbers({1})}, {"Sum", 2}});
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({source.get()}, error);
    QList<double> fractions;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        fractions.append(arguments.first().toDouble());
    // Two passes share the range equally and report every 1000 rows: 0, 1000 and 2000 of 2500 give
    // 0.0, 0.2 and 0.4, and then the same steps from 0.5 on.
    QCOMPARE(fractions, QList<double>({0.0, 0.2, 0.4, 0.5, 0.7, 0.9}));
}

// The .moc include after this line supplies the meta-object code for the class above, through
// which Qt Test finds the private slots to run.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformPivot)
#include "tst_transformpivot.moc"
