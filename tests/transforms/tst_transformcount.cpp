/*
 * Checks the transform that counts how often each value occurs in a column and returns a table of
 * values and counts. The data rows cover sorting, case folding, the name of the count column and
 * the result text, while execute() runs them with the first column selected. Further tests check
 * that Drilldown links each output row to the source rows it counts, and what happens when the
 * column, the options or the source are missing. Most of them share the fruit lines below, whose
 * counts are used as expected values.
 */
#include <QtTest>

#include "analysistables.h"
#include "transforms/analysis/transformcount.h"

namespace {

const int itemId = 6;

// Nine data rows: pear three times, the empty value twice, fig once and apple in three spellings.
// That makes six values when case matters and four when it does not. drilldown() relies on the
// positions too, so moving a line changes its expected row numbers.
const QStringList fruitLines{"#Fruit", "pear", "Apple", "apple", "pear",
                             "APPLE",  "fig",  "",      "pear",  ""};

} // namespace

class TestTransformCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void parameters();
    void execute_data();
    void execute();
    void drilldown();
    void unsetColumnOrMissingOptions();
};

void TestTransformCount::initTestCase()
{
    // The result text "1,234 counted from 1,234 rows" needs the comma this locale uses as group
    // separator.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformCount::identity()
{
    TransformCount transform;
    verifyIdentity(transform,
                   {10,
                    "Count",
                    "Count the occurrences of text in the selected column.",
                    false,
                    {"count", "occurrences", "countif", "frequencies", "analyze"}});
    QVERIFY(transform.keepsCellMarks());
}

void TestTransformCount::parameters()
{
    auto source = sourceFromLines(fruitLines, itemId);
    TransformCount transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Auto_New_Name", "New_Name", "Column", "Sort", "Order", "Case_Sensitive",
                          "Drilldown"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Count"));
    QVERIFY(!transform.optionByName("New_Name")->remembersDefault());
    QVERIFY(transform.optionByName("Auto_New_Name")->remembersDefault());
    // The only column of the source is selected, as the parameters are created with true.
    QCOMPARE(transform.optionByName("Column")->toColumnIndex(), 1);
    QCOMPARE(transform.optionByName("Order")->toString(), QStringLiteral("Descending"));
    QCOMPARE(transform.optionByName("Sort")->toolTip(),
             QStringLiteral("How to sort results.\nText=sort by the alphabetic value of the left "
                            "column.\nCount=sort by the numeric value of the right column."));
    // The state list holds just New_Name, which is disabled as long as the name is made
    // automatically. Switching Auto_New_Name off below enables it.
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("New_Name"), false)}));
    setAnalysisOptions(transform, {{"Auto_New_Name", false}});
    QCOMPARE(transform.parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("New_Name"), true)}));
    // A transform without parameters has no states to report.
    QVERIFY(TransformCount().parameterStates().isEmpty());
}

void TestTransformCount::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // %1 takes the number of distinct values; the row total is fixed because these rows all use
    // fruitLines.
    const QString nineRows = QStringLiteral("%1 counted from 9 rows");
    // Equal counts are ordered by value in code unit order, so capitals come first: APPLE, Apple,
    // apple, fig. Empty cells are counted as a value of their own.
    QTest::newRow("count descending, values ascending within a count")
        << fruitLines << QVariantMap() << QStringList{"#Fruit|Count Fruit",
                                                      "pear|3",
                                                      "|2",
                                                      "APPLE|1",
                                                      "Apple|1",
                                                      "apple|1",
                                                      "fig|1"}
        << nineRows.arg(6);
    // Reversing the order turns the counts round but not the ties, which stay ascending by value.
    // The list is therefore not a plain reversal of the one above.
    QTest::newRow("count ascending")
        << fruitLines << QVariantMap{{"Order", "Ascending"}} << QStringList{"#Fruit|Count Fruit",
                                                                            "APPLE|1",
                                                                            "Apple|1",
                                                                            "apple|1",
                                                                            "fig|1",
                                                                            "|2",
                                                                            "pear|3"}
        << nineRows.arg(6);
    // The three spellings become one group, shown as Apple because that form comes first in the
    // input. It ties with pear at 3 and precedes it by value.
    QTest::newRow("case folded to the first written form")
        << fruitLines << QVariantMap{{"Case_Sensitive", false}}
        << QStringList{"#Fruit|Count Fruit", "Apple|3", "pear|3", "|2", "fig|1"} << nineRows.arg(4);
    // Digits sort before capitals and capitals before small letters. "10" precedes "9" because
    // text is compared character by character.
    QTest::newRow("text ascending, code unit order")
        << QStringList{"#N", "9", "a", "10", "B", "9"}
        << QVariantMap{{"Sort", "Text"}, {"Order", "Ascending"}}
        << QStringList{"#N|Count N", "10|1", "9|2", "B|1", "a|1"} << "4 counted from 5 rows";
    QTest::newRow("text descending")
        << QStringList{"#N", "9", "a", "10", "B", "9"} << QVariantMap{{"Sort", "Text"}}
        << QStringList{"#N|Count N", "a|1", "B|1", "9|2", "10|1"} << "4 counted from 5 rows";
    // As text "10" would come before "9"; the expected order shows that counts are sorted by
    // number.
    QTest::newRow("counts compare as numbers")
        << (QStringList{"#N"} + QVector<QString>(10, "x").toList()
            + QVector<QString>(9, "y").toList())
        << QVariantMap{{"Order", "Ascending"}} << QStringList{"#N|Count N", "y|9", "x|10"}
        << "2 counted from 19 rows";
    // Unknown texts fall back to Count and Ascending, not to the parameter default, which is
    // Descending for the order. Sorting by text would put a first.
    QTest::newRow("unknown sort and order texts read as the first choices")
        << QStringList{"#N", "b", "a", "a"} << QVariantMap{{"Sort", "Size"}, {"Order", "Up"}}
        << QStringList{"#N|Count N", "b|1", "a|2"} << "2 counted from 3 rows";
    // The column number 1 replaces the missing name, and the output gets a header although the
    // input has none.
    QTest::newRow("no header") << QStringList{"x", "y", "x"} << QVariantMap()
                               << QStringList{"#1|Count 1", "x|2", "y|1"}
                               << "2 counted from 3 rows";
    // An empty name given by the user is kept and not replaced by the automatic one.
    QTest::newRow("own name, empty")
        << QStringList{"#N", "x"} << QVariantMap{{"Auto_New_Name", false}, {"New_Name", ""}}
        << QStringList{"#N|", "x|1"} << "1 counted from 1 rows";
    // The name " N " is put after "Count " before trimming, so the inner double blank stays and
    // just the trailing one goes.
    QTest::newRow("name with blanks trimmed as a whole")
        << QStringList{"# N ", "x"} << QVariantMap() << QStringList{"# N |Count  N", "x|1"}
        << "1 counted from 1 rows";
    QTest::newRow("no rows") << QStringList{"#N"} << QVariantMap() << QStringList{"#N|Count N"}
                             << "0 counted from 0 rows";
    QStringList many{"#N"};
    for (int row = 0; row < 1234; ++row)
        many.append(QString::number(row));
    // An empty expected list makes execute() skip the comparison of the lines, so this row checks
    // the result text and the column count without listing 1,234 lines.
    QTest::newRow("counts in the result text keep group separators")
        << many << QVariantMap{{"Sort", "Text"}} << QStringList()
        << "1,234 counted from 1,234 rows";
}

void TestTransformCount::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformCount transform;
    transform.createParameters({source.get()}, false);
    QVariantMap all = options;
    // Inserted after the row's own options, so column 1 is used whatever the row sets.
    all.insert(QStringLiteral("Column"), 1);
    setAnalysisOptions(transform, all);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    if (!expected.isEmpty())
        QCOMPARE(linesOf(output), expected);
    QCOMPARE(output.columnCount(), 2);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    // No option set here turns Drilldown on, so no source rows are linked. The check also asks for
    // row 0 of the table that has no rows, and expects an empty list there too.
    QVERIFY(output.sourceRows(0, DataIndex()).isEmpty());
}

// No column is passed, yet the single column of the source is counted. Source rows are numbered
// from 0 without the header, so the Apple group points to rows 1, 2 and 4.
void TestTransformCount::drilldown()
{
    auto source = sourceFromLines(fruitLines, itemId);
    TransformCount transform;
    const Dataset output =
        executeWith(transform, {source.get()}, {{"Drilldown", true}, {"Case_Sensitive", false}});
    QCOMPARE(output.cell(0, 0), QStringLiteral("Apple"));
    QCOMPARE(output.sourceRows(0, DataIndex()), QList<DataIndex>({1, 2, 4}));
    QCOMPARE(output.sourceRows(1, DataIndex()), QList<DataIndex>({0, 3, 7}));
    // The group sizes must add up to the number of source rows, here 3 + 3 + 2 + 1 = 9, so a lost
    // or doubled row would show.
    int total = 0;
    for (int row = 0; row < output.rowCount(); ++row)
        total += output.sourceRows(row, DataIndex()).size();
    QCOMPARE(total, source->dataset().rowCount());
}

void TestTransformCount::unsetColumnOrMissingOptions()
{
    // With two columns to choose from none is selected. The output then keeps its header, with a
    // placeholder for the column name, but has no rows.
    auto source = sourceFromLines({"#A|B", "1|2"}, itemId);
    TransformCount transform;
    const Dataset output =
        executeWith(transform, {source.get()}, {{"Auto_New_Name", false}, {"New_Name", "Times"}});
    QCOMPARE(linesOf(output), QStringList{"#<None selected>|Times"});
    QCOMPARE(transform.resultText(), QStringLiteral("0 counted from 0 rows"));
    // The warning about the unset option appears after this separate call.
    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), QStringList{"1 option not set ('Column')"});

    // Without parameters there are no output columns, but the result text is still written.
    TransformCount bare;
    bool error = false;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("0 counted from 0 rows"));
    // Removes the result text of the earlier run, because a run without a source is expected to
    // leave the text empty.
    transform.clearMessages();
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCount)
#include "tst_transformcount.moc"
