/*
 * Tests a transform that inserts blank, copied or user defined rows next to the rows of a table,
 * with the number taken from a constant or from a column. The data functions give tables as lines
 * of text plus the options to change; the test functions build a source, create the parameters,
 * apply the options, run the transform and compare lines, result text and warnings. Further tests
 * cover which options are enabled, runs without inputs or parameters, and ending a very long run
 * through the memory ceiling. The locale and date format set at the start decide how numbers are
 * written and dates are read.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/transformnewrows.h"

#include <memory>

namespace {

// Given to each source, so that column ids can be built here, such as ColumnId(itemId, 1) for its
// first column.
const int itemId = 9;

} // namespace

class TestTransformNewRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void parameterStates_data();
    void parameterStates();
    void execute_data();
    void execute();
    void numberColumnReports_data();
    void numberColumnReports();
    void wrongInputsOrMissingParameters();
    void hugeNumberCanBeStopped();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformNewRows::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The expected text "1,234 new rows added" depends on the digit grouping of this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Makes 05/01/2020 mean 5 January in the date comparison of execute_data().
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
}

void TestTransformNewRows::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformNewRows::identityAndParameters()
{
    TransformNewRows transform;
    QCOMPARE(transform.typeId(), 32);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("New Rows"));
    QCOMPARE(transform.typeName(), QStringLiteral("New_Rows"));
    QCOMPARE(transform.description(), QStringLiteral("Add new rows."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.hasDependentParameters());
    for (const char *word : {"new", "rows", "copy", "separators", "below", "above", "blank", "duplicate", "inserts"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    auto source = sourceFromLines({"#only", "1"}, itemId);
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Number_How_Name", "Number_Col_Name", "Number_Const_Name", "As_Name", "User_Defined_Row_Value",
                          "Location_Name", "For_Name", "Match_Column_Name", "Match_Type_Name", "Match_Value_Name",
                          "Match_Case_Sensitive"}));
    // The only column is chosen for both column parameters.
    QCOMPARE(transform.optionByName("Number_Col_Name")->columnId(), ColumnId(itemId, 1));
    QCOMPARE(transform.optionByName("Match_Column_Name")->columnId(), ColumnId(itemId, 1));
    QVERIFY(!transform.optionByName("Number_Col_Name")->remembersDefault());
    QVERIFY(transform.optionByName("Number_Const_Name")->highlightZero());
    QCOMPARE(transform.optionByName("Match_Column_Name")->placeholderText(), QStringLiteral("<Any>"));
    // An empty match column means any column and an empty match value is allowed, so neither is
    // highlighted as something still to fill in.
    QVERIFY(!transform.optionByName("Match_Column_Name")->highlightNoColumn());
    QVERIFY(!transform.optionByName("Match_Value_Name")->highlightText());
    QCOMPARE(transform.optionByName("User_Defined_Row_Value")->toString(), QStringLiteral("---"));
    // The tests pick operators by index through comparisonOperatorText(), so the size and the last
    // entry are checked to tie the list to those indexes, 0 to 20. Index 1 is the default.
    const QStringList operators = transform.optionByName("Match_Type_Name")->options().toStringList();
    QCOMPARE(operators.size(), 21);
    QCOMPARE(operators.at(20), comparisonOperatorText(20));
    QCOMPARE(transform.optionByName("Match_Type_Name")->toString(), comparisonOperatorText(1));
}

void TestTransformNewRows::parameterStates_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("enabled");

    // The constant number and the location are in use from the start; the match options wait for
    // "Rows where" and the row value for "User defined row(s)".
    QTest::newRow("defaults") << QVariantMap() << QStringList{"Number_Const_Name", "Location_Name"};
    QTest::newRow("from a column, rows where, user defined")
        << QVariantMap{{"Number_How_Name", "Set from a column"}, {"For_Name", "Rows where"},
                       {"As_Name", "User defined row(s)"}}
        << QStringList{"Number_Col_Name", "Match_Column_Name", "Match_Type_Name", "Match_Value_Name",
                       "Match_Case_Sensitive", "Location_Name", "User_Defined_Row_Value"};
    // Operator 19 looks only at the cell, so the match value is switched off. A copy looks the
    // same above or below its row, so the location is switched off too.
    QTest::newRow("emptiness test needs no value, copies need no location")
        << QVariantMap{{"For_Name", "Rows where"}, {"Match_Type_Name", comparisonOperatorText(19)},
                       {"As_Name", "Copied row(s)"}}
        << QStringList{"Number_Const_Name", "Match_Column_Name", "Match_Type_Name", "Match_Case_Sensitive"};
}

void TestTransformNewRows::parameterStates()
{
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, enabled);
    TransformNewRows transform;
    // Before createParameters() there are no options whose state could be given.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    setOptions(transform, options);
    const ParameterStates states = transform.parameterStates();
    QStringList names;
    QStringList on;
    for (const auto &state : states) {
        names.append(state.first);
        if (state.second)
            on.append(state.first);
    }
    // The names come in this fixed order whatever the options are. The enabled names are collected
    // in the same order, so the lists in parameterStates_data() must follow it.
    QCOMPARE(names, QStringList({"Number_Const_Name", "Number_Col_Name", "Match_Column_Name", "Match_Type_Name",
                                 "Match_Value_Name", "Match_Case_Sensitive", "Location_Name", "User_Defined_Row_Value"}));
    QCOMPARE(on, enabled);
}

void TestTransformNewRows::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QStringList two{"#k|v", "a|1", "b|2"};
    // The constant number adds nothing until it is set, which is why the cases below set it even
    // when they test another option.
    QTest::newRow("defaults change nothing") << two << QVariantMap() << two << "No changes";
    // Two blank rows go before each of the two data rows, so 2 x 2 = 4. The header is not a row
    // and gets none.
    QTest::newRow("two blank rows above") << two << QVariantMap{{"Number_Const_Name", 2}}
                                          << QStringList{"#k|v", "|", "|", "a|1", "|", "|", "b|2"}
                                          << "4 new rows added";
    QTest::newRow("blank below") << two << QVariantMap{{"Number_Const_Name", 1}, {"Location_Name", "Below each row"}}
                                 << QStringList{"#k|v", "a|1", "|", "b|2", "|"} << "2 new rows added";
    QTest::newRow("copies") << QStringList{"x", "y", "z"}
                            << QVariantMap{{"Number_Const_Name", 1}, {"As_Name", "Copied row(s)"}}
                            << QStringList{"x", "x", "y", "y", "z", "z"} << "3 new rows added";
    // Every cell of an added row holds the default user value "---", so a table with two columns
    // gets "---|---".
    QTest::newRow("user defined") << two << QVariantMap{{"Number_Const_Name", 1}, {"As_Name", "User defined row(s)"}}
                                  << QStringList{"#k|v", "---|---", "a|1", "---|---", "b|2"} << "2 new rows added";
    QTest::newRow("first row") << two << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "First row"}}
                               << QStringList{"#k|v", "|", "a|1", "b|2"} << "1 new row added";
    QTest::newRow("last row") << two << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Last row"},
                                                    {"Location_Name", "Below each row"}}
                              << QStringList{"#k|v", "a|1", "b|2", "|"} << "1 new row added";
    // A single row is the last row as well as the first. A blank row with one column shows up as
    // an empty line.
    QTest::newRow("first and last of one row") << QStringList{"a"}
                                               << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Last row"}}
                                               << QStringList{"", "a"} << "1 new row added";

    const QStringList texts{"#p|q", "ax|b", "c|d", "e|xf"};
    // With no match column set, a hit in either column is enough: "ax" is found in p and "xf" in
    // q.
    QTest::newRow("rows where any column contains x")
        << texts
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"},
                       {"Match_Type_Name", comparisonOperatorText(0)}, {"Match_Value_Name", "x"}}
        << QStringList{"#p|q", "|", "ax|b", "c|d", "|", "e|xf"} << "2 new rows added";
    // Only q is searched, so "ax" in p no longer counts. The capital X still finds "xf" because
    // case is ignored.
    QTest::newRow("rows where one column contains x")
        << texts
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"}, {"Match_Column_Name", 2},
                       {"Match_Type_Name", comparisonOperatorText(0)}, {"Match_Value_Name", "X"},
                       {"Match_Case_Sensitive", false}}
        << QStringList{"#p|q", "ax|b", "c|d", "|", "e|xf"} << "1 new row added";
    // The id points to a ninth column that the source does not have. Row two holds "c", which a
    // search of any column would find, so "No changes" shows that the lost column does not turn
    // into <Any>.
    QTest::newRow("a match column the input no longer has")
        << texts
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"},
                       {"Match_Column_Name", ColumnId(itemId, 9).toVariant()}, {"Match_Value_Name", "c"}}
        << texts << "No changes";
    // Operator 0 with no value sets no condition, so both rows count as matching and each gets a
    // blank row above it.
    QTest::newRow("an empty value leaves the term inactive")
        << QStringList{"a", "b"}
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"},
                       {"Match_Type_Name", comparisonOperatorText(0)}}
        << QStringList{"", "a", "", "b"} << "2 new rows added";
    // The operator is left at its default, index 1. Unlike operator 0 above, it does use an empty
    // value as a condition, and only the middle row meets it.
    QTest::newRow("equal to nothing matches empty cells")
        << QStringList{"a", "", "b"}
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"}, {"Match_Column_Name", 1}}
        << QStringList{"a", "", "", "b"} << "1 new row added";
    // Compared as text, 20/12/2019 would also come after 01/01/2020 and gain a row. Compared as
    // dates, only 5 January 2020 is later.
    QTest::newRow("dates compared as dates")
        << QStringList{"#d", "05/01/2020", "20/12/2019"}
        << QVariantMap{{"Number_Const_Name", 1}, {"For_Name", "Rows where"}, {"Match_Column_Name", 1},
                       {"Match_Type_Name", comparisonOperatorText(5)}, {"Match_Value_Name", "01/01/2020"}}
        << QStringList{"#d", "05/01/2020", "", "20/12/2019"} << "1 new row added";
    // The cell gives the number of added rows, not the final number: 2 leaves three rows, 0 leaves
    // one and 1 leaves two, so 2 + 0 + 1 = 3 are added.
    QTest::newRow("from a column") << QStringList{"#n|v", "2|a", "0|b", "1|c"}
                                   << QVariantMap{{"Number_How_Name", "Set from a column"}, {"Number_Col_Name", 1},
                                                  {"As_Name", "Copied row(s)"}}
                                   << QStringList{"#n|v", "2|a", "2|a", "2|a", "0|b", "1|c", "1|c"}
                                   << "3 new rows added";
    // The number column is left unset here, which counts as nothing to add and gives no warning.
    QTest::newRow("from no column") << two << QVariantMap{{"Number_How_Name", "Set from a column"}} << two
                                    << "No changes";
    QTest::newRow("header, no rows") << QStringList{"#k|v"} << QVariantMap{{"Number_Const_Name", 3}}
                                     << QStringList{"#k|v"} << "No changes";
}

void TestTransformNewRows::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformNewRows transform;
    transform.createParameters({source.get()}, false);
    // Neither column parameter is preset for these tests.
    transform.optionByName("Number_Col_Name")->setValue(QVariant());
    // In a source with one column, createParameters() chooses that column even when passed false.
    // Left in place it would limit the match to that column where a case expects <Any>. The
    // options must be set after this, or the columns they choose would be cleared again.
    transform.optionByName("Match_Column_Name")->setValue(QVariant());
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    // Adding rows must leave the columns their ids, so that choices made by column id still hold
    // on the output.
    QCOMPARE(output.columnIds(), source->dataset().columnIds());
}

void TestTransformNewRows::numberColumnReports_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // An empty cell counts as non-numeric. Bad and negative cells add no rows, so only 2 + 1 = 3
    // are added. Rows are numbered from 1 without the header, and each group of messages ends with
    // an empty line.
    QTest::newRow("non-numeric and negative")
        << QStringList{"2", "abc", "", "-1", "1"}
        << QStringList{"'Number column' has 2 non-numeric values:", "'abc' at column 'n' row 2", "'' at column 'n' row 3",
                       "", "'Number column' has 1 negative value:", "'-1' at column 'n' row 4", ""}
        << "3 new rows added";
    // At most five values are listed and the rest are only counted; one left over reads "other",
    // more read "others".
    QTest::newRow("six non-numeric") << QStringList{"a", "b", "c", "d", "e", "f"}
                                     << QStringList{"'Number column' has 6 non-numeric values:",
                                                    "'a' at column 'n' row 1", "'b' at column 'n' row 2",
                                                    "'c' at column 'n' row 3", "'d' at column 'n' row 4",
                                                    "'e' at column 'n' row 5", "+ 1 other", ""}
                                     << "No changes";
    QTest::newRow("seven non-numeric") << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                                       << QStringList{"'Number column' has 7 non-numeric values:",
                                                      "'a' at column 'n' row 1", "'b' at column 'n' row 2",
                                                      "'c' at column 'n' row 3", "'d' at column 'n' row 4",
                                                      "'e' at column 'n' row 5", "+ 2 others", ""}
                                       << "No changes";
    // One row is enough to reach a count with a separator. The empty list also shows that a valid
    // number gives no warning.
    QTest::newRow("large count uses digit grouping") << QStringList{"1234"} << QStringList() << "1,234 new rows added";
}

void TestTransformNewRows::numberColumnReports()
{
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    QStringList lines{"#n"};
    lines.append(numbers);
    auto source = sourceFromLines(lines, itemId);
    TransformNewRows transform;
    transform.createParameters({source.get()}, false);
    // The number column is not set here: the source has one column, which createParameters() has
    // already chosen.
    setOptions(transform, {{"Number_How_Name", "Set from a column"}});
    bool error = false;
    transform.execute({source.get()}, error);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), result);
}

void TestTransformNewRows::wrongInputsOrMissingParameters()
{
    auto source = sourceFromLines({"a"}, itemId);
    TransformNewRows transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // Without an input the output has no columns and no result text is written.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
    // Here the input is present but createParameters() was never called. The output is empty
    // again, yet this time the result text is set.
    TransformNewRows bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("No changes"));
}

// One row asking for many new rows still reports progress while they are
// made, so that the memory ceiling can end the run.
void TestTransformNewRows::hugeNumberCanBeStopped()
{
    // The whole number sits in one row, so progress reported once per source row could not reach
    // the third report that the test waits for.
    auto source = sourceFromLines({"#n", "50000000"}, itemId);
    TransformNewRows transform;
    transform.createParameters({source.get()}, false);
    setOptions(transform, {{"Number_How_Name", "Set from a column"}});
    int reports = 0;
    // The stop is recorded from inside the third report, while rows are still being made.
    connect(&transform, &Transform::processed, this, [&reports] {
        if (++reports == 3)
            MemoryCeiling::recordStop();
    });
    bool error = false;
    QVERIFY_EXCEPTION_THROWN(transform.execute({source.get()}, error), MaxMemoryException);
    // Still three reports, so the run ended before it could report again.
    QCOMPARE(reports, 3);
    // The stop was recorded through a static call and is not tied to this transform, so it is
    // cleared before anything else runs.
    MemoryCeiling::reset();
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformNewRows)
#include "tst_transformnewrows.moc"
