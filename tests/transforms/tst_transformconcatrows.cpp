/*
 * Runs the row transform that joins groups of neighbouring rows into single wider rows, and
 * compares its output with expected tables. Tables are written as text lines, where a leading #
 * marks the header and | parts the cells; sourceFromLines builds the source and linesOf turns the
 * output back into such lines. Most tests follow one order: create the parameters for a source,
 * set options, execute, then read the output and the messages kept by the transform. The
 * application object, locale and date format set up in initTestCase are shared by all tests.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/transformconcatrows.h"

#include <memory>

namespace {

// Source item id that columnIdentities expects to find again in the ids of the output columns.
const int itemId = 4;

// The Matches option takes the operator's text, so the data rows name an operator by its number
// and convert it here.
QString op(int id)
{
    return comparisonOperatorText(id);
}

} // namespace

class TestTransformConcatRows : public QObject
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
    void columnIdentities();
    void wrongInputsOrMissingParameters();
    void progress();

private:
    // Lives from initTestCase to cleanupTestCase, so one application object serves the whole run.
    std::unique_ptr<TestApplication> m_test;
};

// QtTest calls this once before the first test. The application object is created ahead of the
// settings() call.
void TestTransformConcatRows::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Pins the default locale so that results do not depend on the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Day-first order decides the date row in execute_data: 12/01/2020 has to mean 12 January,
    // before the limit of 1 February. Read month first it would be 1 December and would start a
    // new group.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
}

// QtTest calls this after the last test, so the application is destroyed here and not later with
// the test object.
void TestTransformConcatRows::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformConcatRows::identityAndParameters()
{
    TransformConcatRows transform;
    QCOMPARE(transform.typeId(), 7);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Concat Rows"));
    QCOMPARE(transform.typeName(), QStringLiteral("Concat_Rows"));
    QCOMPARE(transform.description(), QStringLiteral("Concatenate multiple consecutive rows into a single row."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.hasDependentParameters());
    QVERIFY(!transform.keepsCellMarks());
    QCOMPARE(transform.minimumInputs(), 1);
    QCOMPARE(transform.maximumInputs(), 1);
    // The word doubles as the failure message, so a failing run names the missing keyword.
    for (const char *word : {"concat", "rows", "consecutive", "joins", "merges", "concatenates"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    auto source = sourceFromLines({"#k|v", "a|1"}, itemId);
    transform.createParameters({source.get()}, true);
    // The order is compared as well. It differs from the order in parameterStates, where
    // Case_Sensitive and Concat_Value come before Key_Column.
    QCOMPARE(optionNames(transform), QStringList({"Mode", "Rows", "While_Or_Until", "Matches", "Value", "Key_Column",
                                                  "Repeat_Key_Column", "Case_Sensitive", "Concat_Value"}));
    QCOMPARE(transform.optionByName("Mode")->toString(), QStringLiteral("Fixed"));
    QCOMPARE(transform.optionByName("Rows")->toInt(), 2);
    // This minimum belongs to the parameter. The transform itself still accepts 1, which
    // execute_data uses to get the input back unchanged.
    QCOMPARE(transform.optionByName("Rows")->minimum(), 2);
    QCOMPARE(transform.optionByName("Matches")->toString(), QStringLiteral("=   Equal to"));
    const QStringList operators = transform.optionByName("Matches")->options().toStringList();
    QCOMPARE(operators.size(), 19);
    // Ties the last list position to its operator number, as the 19 entries run from 0 to 18.
    QCOMPARE(operators.at(18), op(18));
    QCOMPARE(transform.optionByName("Concat_Value")->options().toStringList(),
             QStringList({"Omit", "Add to row end", "Add to row start"}));
    QVERIFY(transform.optionByName("Key_Column")->columnId().isNull());
    QVERIFY(!transform.optionByName("Key_Column")->remembersDefault());
    QVERIFY(transform.optionByName("Concat_Value")->remembersDefault());
    QVERIFY(transform.optionByName("Mode")->toolTip().contains(QStringLiteral("rows itno each new row.\n")));
}

// The flags follow the order of the names list in parameterStates(): Rows, While_Or_Until,
// Matches, Value, Case_Sensitive, Concat_Value, Key_Column, Repeat_Key_Column.
void TestTransformConcatRows::parameterStates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<bool>>("enabled");

    QTest::newRow("fixed") << "Fixed" << QList<bool>{true, false, false, false, false, false, false, false};
    QTest::newRow("variable") << "Variable" << QList<bool>{false, true, true, true, true, true, false, false};
    // Case_Sensitive is shared with the variable mode, because both modes compare cell values.
    QTest::newRow("by key") << "By key" << QList<bool>{false, false, false, false, true, false, true, true};
    QTest::newRow("unknown counts as fixed") << "Other"
                                             << QList<bool>{true, false, false, false, false, false, false, false};
}

// Checks which parameters are enabled for a mode, first on a transform without parameters, which
// has no states to report.
void TestTransformConcatRows::parameterStates()
{
    QFETCH(QString, mode);
    QFETCH(QList<bool>, enabled);
    TransformConcatRows transform;
    QVERIFY(transform.parameterStates().isEmpty());
    // Parameters can be created without a source, and the states then depend on the mode set next.
    transform.createParameters({}, false);
    transform.optionByName("Mode")->setValue(mode);
    const ParameterStates states = transform.parameterStates();
    const QStringList names{"Rows", "While_Or_Until", "Matches", "Value", "Case_Sensitive", "Concat_Value",
                            "Key_Column", "Repeat_Key_Column"};
    // QCOMPARE leaves the function on failure, so a wrong size stops the test before at(i) could
    // run past the end of the states.
    QCOMPARE(states.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(states.at(i).first, names.at(i));
        QCOMPARE(states.at(i).second, enabled.at(i));
    }
}

// Options a row leaves out keep their defaults: Fixed mode, until rather than while, Omit, and
// case-sensitive comparison.
void TestTransformConcatRows::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QStringList letters{"#h", "a", "b", "c", "d", "e"};
    // Five rows in groups of two give three rows, and the last group is filled up with an empty
    // cell. In this mode the header names are repeated for each joined row.
    QTest::newRow("fixed pairs") << letters << QVariantMap{{"Rows", 2}}
                                 << QStringList{"#h|h", "a|b", "c|d", "e|"} << "5 rows concatenated into 3";
    QTest::newRow("fixed, one row per group") << letters << QVariantMap{{"Rows", 1}} << letters << "No changes";
    // More rows per group than the input holds still give w x k columns.
    QTest::newRow("fixed, group beyond the input")
        << QStringList{"#x|y", "a|1", "b|2"} << QVariantMap{{"Rows", 3}}
        << QStringList{"#x|y|x|y|x|y", "a|1|b|2||"} << "2 rows concatenated into 1";

    // While_Or_Until is not set, so the default applies and a cell equal to NEW ends the group
    // collected so far.
    const QVariantMap untilNew{{"Mode", "Variable"}, {"Matches", op(1)}, {"Value", "NEW"}};
    const QStringList news{"NEW", "a", "b", "NEW", "c"};
    // The first NEW has no group before it to end and stays as a value. The second ends the group
    // and is dropped, so c opens the next row and is padded to the width of three.
    QTest::newRow("until, omit") << news << untilNew << QStringList{"NEW|a|b", "c||"} << "5 rows concatenated into 2";
    QVariantMap start = untilNew;
    start.insert("Concat_Value", "Add to row start");
    // The matching cell is kept as the first cell of the group it starts, giving NEW|c and one
    // cell of padding.
    QTest::newRow("until, add to row start") << news << start << QStringList{"NEW|a|b", "NEW|c|"}
                                             << "5 rows concatenated into 2";
    QVariantMap end = untilNew;
    end.insert("Concat_Value", "Add to row end");
    // The matching cell is kept at the end of the group it closes. That makes the first row four
    // cells wide, so c needs three empty cells.
    QTest::newRow("until, add to row end") << news << end << QStringList{"NEW|a|b|NEW", "c|||"}
                                           << "5 rows concatenated into 2";
    // Groups vary in length here, so the added columns get empty names, unlike the repeated names
    // of the fixed mode.
    QTest::newRow("until, header padded with empty names")
        << QStringList{"#h", "NEW", "a", "b", "NEW", "c"} << untilNew << QStringList{"#h||", "NEW|a|b", "c||"}
        << "5 rows concatenated into 2";
    // The condition is turned round: cells are collected as long as they equal 1. The 2 breaks the
    // run and is dropped, and the last 1 starts a new row.
    QTest::newRow("while, omit") << QStringList{"1", "1", "2", "1"}
                                 << QVariantMap{{"Mode", "Variable"}, {"While_Or_Until", "While"},
                                                {"Matches", op(1)}, {"Value", "1"}}
                                 << QStringList{"1|1", "1|"} << "4 rows concatenated into 2";
    // Cells are read as one stream from left to right, not row by row: a b, X, c d, X, e f. Each X
    // is dropped and starts a new output row, even in the second column, and it matches x because
    // case is ignored.
    QTest::newRow("variable, a new row starts inside an input row")
        << QStringList{"a|b", "X|c", "d|X", "e|f"}
        << QVariantMap{{"Mode", "Variable"}, {"Matches", op(1)}, {"Value", "x"}, {"Case_Sensitive", false}}
        << QStringList{"a|b", "c|d", "e|f"} << "4 rows concatenated into 3";
    // Dates after 1 February start a new row, so 12/01/2020 joins the row of 05/02/2020. Compared
    // as text, "12/01/2020" would sort after "01/02/2020" and start a row of its own.
    QTest::newRow("variable, dates compared as dates")
        << QStringList{"#d", "01/01/2020", "05/02/2020", "12/01/2020", "20/03/2020"}
        << QVariantMap{{"Mode", "Variable"}, {"Matches", op(4)}, {"Value", "01/02/2020"},
                       {"Concat_Value", "Add to row start"}}
        << QStringList{"#d|", "01/01/2020|", "05/02/2020|12/01/2020", "20/03/2020|"}
        << "4 rows concatenated into 3";

    const QStringList keys{"#k|v", "A|1", "a|2", "B|3"};
    // A and a count as the same key. The largest group has two rows of two cells, so the output is
    // four columns wide and B is padded with two empty cells.
    QTest::newRow("by key ignoring case") << keys
                                          << QVariantMap{{"Mode", "By key"}, {"Key_Column", 1}, {"Case_Sensitive", false}}
                                          << QStringList{"#k|v|k|v", "A|1|a|2", "B|3||"} << "3 rows concatenated into 2";
    // Without Case_Sensitive in the options A and a differ, each row is its own group, and the
    // output equals the input.
    QTest::newRow("by key, case sensitive") << keys << QVariantMap{{"Mode", "By key"}, {"Key_Column", 1}} << keys
                                            << "No changes";
    // Keys are compared between adjoining rows, so the two A rows stay apart because B lies
    // between them.
    QTest::newRow("by key, only neighbours") << QStringList{"A|1", "B|2", "A|3"}
                                             << QVariantMap{{"Mode", "By key"}, {"Key_Column", 1}}
                                             << QStringList{"A|1", "B|2", "A|3"} << "No changes";
    // The first row of a group keeps its key and later rows lose it: 3 + 2 + 2 gives seven
    // columns, and the L row is padded with four empty cells.
    QTest::newRow("by key, key column once")
        << QStringList{"#k|v|w", "K|1|x", "K|2|y", "K|3|z", "L|4|q"}
        << QVariantMap{{"Mode", "By key"}, {"Key_Column", 1}, {"Repeat_Key_Column", false}}
        << QStringList{"#k|v|w|v|w|v|w", "K|1|x|2|y|3|z", "L|4|q||||"} << "4 rows concatenated into 2";
    // The key keeps its place in the first row and is cut from the middle of the second, which
    // adds 2 and y.
    QTest::newRow("by key, key column in the middle, once")
        << QStringList{"1|K|x", "2|K|y"} << QVariantMap{{"Mode", "By key"}, {"Key_Column", 2}, {"Repeat_Key_Column", false}}
        << QStringList{"1|K|x|2|y"} << "2 rows concatenated into 1";
    // Key_Column exists but is unset, and the rows pass through unchanged. Compare
    // wrongInputsOrMissingParameters, where the parameter does not exist at all.
    QTest::newRow("by key without a key column") << keys << QVariantMap{{"Mode", "By key"}} << keys << "No changes";
    // Without data rows the header is not widened, although groups of three would otherwise give
    // six columns.
    QTest::newRow("no rows") << QStringList{"#a|b"} << QVariantMap{{"Rows", 3}} << QStringList{"#a|b"}
                             << "No changes";
}

void TestTransformConcatRows::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformConcatRows transform;
    // The parameters have to exist before setOptions can give them values.
    transform.createParameters({source.get()}, false);
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    QVERIFY(!error);
}

// Three rows of two columns become six columns. The first two keep the ids of their source
// columns, counted from 1, and the repeats get null ids so that no id occurs twice.
void TestTransformConcatRows::columnIdentities()
{
    auto source = sourceFromLines({"#a|b", "1|2", "3|4", "5|6"}, itemId);
    TransformConcatRows transform;
    transform.createParameters({source.get()}, false);
    setOptions(transform, {{"Rows", 3}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(output.columnCount(), 6);
    QCOMPARE(output.columnId(0), ColumnId(itemId, 1));
    QCOMPARE(output.columnId(1), ColumnId(itemId, 2));
    for (int column = 2; column < 6; ++column)
        QVERIFY(output.columnId(column).isNull());
}

// Incomplete calls give an empty dataset. The result text depends on how far the run gets: it
// stays empty without a source, but names the two input rows when the options are missing.
void TestTransformConcatRows::wrongInputsOrMissingParameters()
{
    auto source = sourceFromLines({"a", "b"}, itemId);
    TransformConcatRows transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());

    // Without the mode, or without the mode's own parameters, the output stays empty.
    TransformConcatRows bare;
    QCOMPARE(bare.execute({source.get()}, error).rowCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("2 rows concatenated into 0"));
    TransformConcatRows modeOnly;
    // Adds the mode by hand without calling createParameters, so By key is chosen while Key_Column
    // is missing.
    modeOnly.addOption(std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Mode"),
                                                   QStringLiteral("Mode"), QStringLiteral("By key"),
                                                   QStringList{"Fixed", "Variable", "By key"}));
    QCOMPARE(modeOnly.execute({source.get()}, error).rowCount(), 0);
}

void TestTransformConcatRows::progress()
{
    TableSource source({QStringLiteral("N")}, numberedRows(4000));
    TransformConcatRows transform;
    transform.createParameters({&source}, false);
    // The spy records signals from here on, so it has to be attached before execute.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    QCOMPARE(transform.execute({&source}, error).rowCount(), 2000);
    // Four signals, the second carrying 0.25, fit one signal per 1000 of the 4000 input rows,
    // starting at 0.
    QCOMPARE(spy.size(), 4);
    QCOMPARE(spy.at(1).first().toDouble(), 0.25);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformConcatRows)
#include "tst_transformconcatrows.moc"
