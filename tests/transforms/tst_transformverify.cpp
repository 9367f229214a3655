/*
 * Checks the Verify transform: which rules fail, how the fails are reported, which cells get marks
 * and which rows survive the filter. Most tests describe their rules as ColumnRule entries, turn
 * them into VerifyRules with ruleSet and pass them to verify, which stores them in the Rules
 * option and runs the transform on text lines. Results are then read from two places: the output
 * dataset and error flag in the TransformRun, and the information, warnings and result text kept
 * by the transform. The tests share one TestApplication, the default locale and the date formats,
 * all set up in initTestCase.
 */
#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "core/verifyrules.h"
#include "othertesting.h"
#include "transforms/other/transformverify.h"

#include <QtTest>

#include <memory>

class TestTransformVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void states();
    void noEnabledRule();
    void report();
    void severityAndErrorFlag_data();
    void severityAndErrorFlag();
    void rowFilter_data();
    void rowFilter();
    void wholeColumnFails();
    void groupedCounts();
    void dateColumns();
    void upstreamMarksCleared();
    void missingOptionsAndInputs();

private:
    // Owned for the whole run: initTestCase creates it before the settings are touched, and
    // cleanupTestCase destroys it after the last test.
    std::unique_ptr<TestApplication> m_test;
};

namespace {

using Kind = VerifyColumnRuleKind;

// One enabled rule on one column. Severity is 0 for Information, 1 for Warning and 2 for Error;
// value stays an invalid QVariant for kinds that need no limit.
struct ColumnRule
{
    int column; // 0-based
    Kind kind;
    QVariant value;
    int severity;
};

// A rule set for the columns of a source made by sourceFromLines(lines, 1).
VerifyRules ruleSet(const QList<ColumnRule> &columnRules, int type = int(VerifyColumnType::Text))
{
    VerifyRules rules;
    for (const ColumnRule &rule : columnRules) {
        // Column ids count from 1 while ColumnRule counts from 0, so column 1 becomes ColumnId(1,
        // 2). The first argument has to equal the id of the source, or the rule would address a
        // column that the input does not have.
        const ColumnId id(1, uint(rule.column + 1));
        // Two rules on the same column set its type twice, which is harmless because the type is
        // the same for the whole set.
        rules.setColumnType(id, type);
        rules.setColumnRule(id, int(rule.kind), rule.value, rule.severity, true);
    }
    return rules;
}

TransformRun verify(TransformVerify &transform, const QStringList &lines, const VerifyRules &rules,
                    QVariantMap options = {})
{
    // The options are taken by value, so adding the rules leaves the caller's map alone. An entry
    // named Rules in that map would be replaced.
    options["Rules"] = verifyRulesToVariant(rules);
    return runOn(transform, lines, options);
}

} // namespace

void TestTransformVerify::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The expected texts use English digit grouping, such as "1,204" in groupedCounts, so the
    // machine's own locale must not decide.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // These are the candidates when a date column has no format of its own; dateColumns expects
    // the first one to be inferred.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformVerify::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformVerify::identity()
{
    TransformVerify transform;
    QCOMPARE(transform.typeId(), 73);
    QCOMPARE(transform.category(), int(Transform::Other));
    QCOMPARE(transform.typeName(), QStringLiteral("Verify"));
    QCOMPARE(transform.description(), QStringLiteral("Verify that values in the dataset are as expected."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.hasVerifyResults());
    QVERIFY(!transform.keepsCellMarks());
    QVERIFY(transform.hasDependentParameters());
    for (const char *word : {"verify", "checks", "expects", "asserts", "validates", "verifies"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    FakeSource source({QStringLiteral("A")}, 1);
    transform.createParameters({&source}, true);
    QCOMPARE(optionNames(transform), QStringList({"Rules", "Case_Sensitive", "Keep_Remove_rows", "No_Fail",
                                                  "No_Info", "No_Warning", "No_Error"}));
    const Parameter *rules = transform.optionByName("Rules");
    QCOMPARE(rules->kind(), ParameterKind::VerifyRules);
    // The option is tied to the input given to createParameters, compared here by address.
    QCOMPARE(rules->source(), &source);
    QVERIFY(!rules->remembersDefault());
    QCOMPARE(rules->toVerifyRules().summary(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
    QCOMPARE(transform.optionByName("Keep_Remove_rows")->options().toStringList(),
             QStringList({"Keep all rows", "Keep rows with:", "Remove rows with:"}));
    for (const char *name : {"Case_Sensitive", "Keep_Remove_rows", "No_Fail", "No_Info", "No_Warning", "No_Error"})
        QVERIFY2(transform.optionByName(QLatin1String(name))->remembersDefault(), name);
    QCOMPARE(transform.optionByName("No_Warning")->label(), QStringLiteral("Warning fails"));
    // False while there are no date rules; dateColumns sees it turn true after a run with a date
    // column.
    QVERIFY(!transform.usesDateFormats());
}

void TestTransformVerify::states()
{
    TransformVerify transform;
    transform.createParameters({}, false);
    const QStringList names = {"No_Fail", "No_Info", "No_Warning", "No_Error"};
    for (const QString &choice : {QStringLiteral("Keep all rows"), QStringLiteral("Remove rows with:")}) {
        transform.optionByName("Keep_Remove_rows")->setValue(choice);
        ParameterStates expected;
        // The four boxes only matter when rows are filtered, so they are expected to be enabled
        // for "Remove rows with:" and disabled for "Keep all rows".
        for (const QString &name : names)
            expected.append(qMakePair(name, choice != QLatin1String("Keep all rows")));
        QCOMPARE(transform.parameterStates(), expected);
    }
    // Without createParameters there are no options to give a state for, and the call must cope
    // with that.
    TransformVerify bare;
    QVERIFY(bare.parameterStates().isEmpty());
}

void TestTransformVerify::noEnabledRule()
{
    VerifyRules rules;
    // The last argument switches the rule off. Column A has an empty cell in the first row, so the
    // rule would fail there if it were on.
    rules.setColumnRule(ColumnId(1, 1), int(Kind::NoEmptyValues), QVariant(), 2, false);
    TransformVerify transform;
    const TransformRun run = verify(transform, {"#A|B", "|x"}, rules);
    // Column 1 gets a section although its rule is off, while column 2, which has no rule at all,
    // gets none.
    QCOMPARE(transform.information(), QStringList({"0 verification fail(s)", "", "Dataset [0 rule(s) active]", "",
                                                   "Column 1: 'A' [0 rule(s) active]", ""}));
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("No verifications fails"));
    QVERIFY(!run.output.hasCellMarks());
    QCOMPARE(run.output, run.source->dataset());
    QVERIFY(!run.error);
}

void TestTransformVerify::report()
{
    // One rule for each severity. The input has three rows, below the minimum of 10 (Warning); its
    // second row holds "bob", not an email (Error); its third row has an empty name (Information).
    VerifyRules rules = ruleSet({{0, Kind::NoEmptyValues, QVariant(), 0}, {1, Kind::IsValidEmail, QVariant(), 2}});
    rules.setDatasetRule(int(VerifyDatasetRuleKind::MinimumRows), 10, 1, true);
    TransformVerify transform;
    const TransformRun run = verify(transform, {"#Name|Email", "Ann|ann@x.com", "Bob|bob", "|c@d.org"}, rules);

    const QString datasetLine = QStringLiteral("Dataset rule: Minimum number of rows: '10', 1 Warning fail(s) (3 row(s))");
    const QString emailLine = QStringLiteral("Column rule: Is valid email, 1 Error fail(s) (input row(s)=2)");
    // The dataset fail counts towards the 3 fails but belongs to no row or column. That leaves
    // input rows 2 and 3 and both columns, hence 2 rows and 2 columns with fails.
    QCOMPARE(transform.information(),
             QStringList({"3 verification fail(s) (1 error, 1 warning, 1 information)\n2 row(s) with fails\n"
                          "2 columns(s) with fails\nDataset rule: Minimum number of rows, 1 fail(s)\n"
                          "Column rule: No empty values, 1 fail(s)\nColumn rule: Is valid email, 1 fail(s)",
                          "", "Dataset [1 rule(s) active]", datasetLine, "",
                          "Column 1: 'Name' [1 rule(s) active]", "1 fails (0 Error, 0 Warning, 1 Information)",
                          "Column rule: No empty values, 1 Information fail(s) (input row(s)=3)", "",
                          "Column 2: 'Email' [1 rule(s) active]", "1 fails (1 Error, 0 Warning, 0 Information)",
                          emailLine, ""}));
    // Only Warning and Error lines are repeated as warnings. Column 1 has just an Information
    // fail, so its heading is left out too.
    QCOMPARE(transform.warnings(),
             QStringList({datasetLine, "", "Column 2: 'Email' [1 rule(s) active]", emailLine, ""}));
    QCOMPARE(transform.resultText(), QStringLiteral("3 fails (1 error,1 warning,1 information)"));
    QVERIFY(run.error);

    const Dataset &output = run.output;
    // DataIndex counts from 0 while the report counts input rows from 1, so the third row is
    // DataIndex(2).
    QCOMPARE(output.cellMark(DataIndex(2), DataIndex(0)), 0);
    QCOMPARE(output.cellMark(DataIndex(1), DataIndex(1)), 2);
    // A default DataIndex in place of the column asks for the mark of the whole row; in place of
    // the row, as in the next check, for that of the whole column.
    QCOMPARE(output.cellMark(DataIndex(1), DataIndex()), 2);
    QCOMPARE(output.cellMark(DataIndex(), DataIndex(1)), 2);
    QCOMPARE(output.cellMark(DataIndex(0), DataIndex(0)), VerifySeverityNone);
    QVERIFY(output.verifyFailText(DataIndex(1), DataIndex(1), 200).contains(QStringLiteral("Is valid email")));
}

void TestTransformVerify::severityAndErrorFlag_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("error");
    // Only an Error fail raises the error flag; Warning and Information fails leave it false.
    QTest::newRow("error") << 2 << "1 fail (1 error)" << true;
    QTest::newRow("warning") << 1 << "1 fail (1 warning)" << false;
    QTest::newRow("information") << 0 << "1 fail (1 information)" << false;
    QTest::newRow("unknown reads as information") << 9 << "1 fail (1 information)" << false;
}

void TestTransformVerify::severityAndErrorFlag()
{
    QFETCH(int, severity);
    QFETCH(QString, result);
    QFETCH(bool, error);
    TransformVerify transform;
    const TransformRun run = verify(transform, {"#A", "x", ""}, ruleSet({{0, Kind::NoEmptyValues, QVariant(), severity}}));
    QCOMPARE(transform.resultText(), result);
    QCOMPARE(run.error, error);
    // The clamp tests whether the severity is in range. For 1 it gives 1, so a mark of 1 is
    // expected; for 9 it gives 2, which differs from 9, so the mark is expected to be 0,
    // Information.
    QCOMPARE(run.output.cellMark(DataIndex(1), DataIndex(0)), qBound(0, severity, 2) == severity ? severity : 0);

    // Without a header the duplicate-names rule reports nothing but its line.
    VerifyRules names;
    names.setDatasetRule(int(VerifyDatasetRuleKind::NoDuplicateColumnNames), QVariant(), severity, true);
    TransformVerify other;
    verify(other, {"a|a"}, names);
    // Entry 3 is the first dataset rule line, after the summary, a blank line and the Dataset
    // heading.
    QCOMPARE(other.information().at(3), QStringLiteral("Dataset rule: No duplicate col names, 0 %1 fail(s)")
                                            .arg(verifySeverityName(severity)));
}

void TestTransformVerify::rowFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariantMap>("boxes");
    QTest::addColumn<QStringList>("kept");

    // Row 1 passes, 2 fails Information, 3 Warning, 4 both, 5 Error.
    const QVariantMap none = {{"No_Fail", false}, {"No_Info", false}, {"No_Warning", false}, {"No_Error", false}};
    // Starts from a copy with the boxes off and turns on the named ones. All four are thus set
    // explicitly, and the result does not depend on their defaults.
    auto with = [&none](const QStringList &names) {
        QVariantMap boxes = none;
        for (const QString &name : names)
            boxes[name] = true;
        return boxes;
    };
    const QStringList all = {"1|x|x|x", "2||x|x", "3|x||x", "4|||x", "5|x|x|"};
    QTest::newRow("keep all rows") << "Keep all rows" << none << all;
    // No_Fail selects the rows that passed all rules, here only row 1.
    QTest::newRow("keep rows without fails") << "Keep rows with:" << with({"No_Fail"}) << QStringList{"1|x|x|x"};
    QTest::newRow("keep error rows") << "Keep rows with:" << with({"No_Error"}) << QStringList{"5|x|x|"};
    // With no box ticked no row is selected, so keeping leaves nothing and removing, further down,
    // leaves everything.
    QTest::newRow("keep with no box") << "Keep rows with:" << none << QStringList{};
    QTest::newRow("keep with every box") << "Keep rows with:" << with({"No_Fail", "No_Info", "No_Warning", "No_Error"})
                                         << all;
    // Row 4 fails with both severities and goes along with rows 2 and 3.
    QTest::newRow("remove information and warning rows") << "Remove rows with:" << with({"No_Info", "No_Warning"})
                                                         << QStringList{"1|x|x|x", "5|x|x|"};
    QTest::newRow("remove with no box") << "Remove rows with:" << none << all;
    QTest::newRow("remove with every box")
        << "Remove rows with:" << with({"No_Fail", "No_Info", "No_Warning", "No_Error"}) << QStringList{};
}

void TestTransformVerify::rowFilter()
{
    QFETCH(QString, filter);
    QFETCH(QVariantMap, boxes);
    QFETCH(QStringList, kept);

    const QStringList input = {"#N|I|W|E", "1|x|x|x", "2||x|x", "3|x||x", "4|||x", "5|x|x|"};
    // The severity is the column index minus 1. Column 0 only numbers the rows and has no rule, so
    // filtered rows can be told apart.
    const VerifyRules rules = ruleSet({{1, Kind::NoEmptyValues, QVariant(), 0},
                                       {2, Kind::NoEmptyValues, QVariant(), 1},
                                       {3, Kind::NoEmptyValues, QVariant(), 2}});
    boxes["Keep_Remove_rows"] = filter;
    TransformVerify transform;
    const TransformRun run = verify(transform, input, rules, boxes);
    QCOMPARE(linesOf(run.output), QStringList({"#N|I|W|E"}) + kept);
    QCOMPARE(run.output.columnIds(), run.source->dataset().columnIds());
    // The counts cover the whole input, whatever the filter does: rows 2 and 4 give two
    // Information fails, rows 3 and 4 two Warnings and row 5 one Error.
    const QString counts = QStringLiteral("5 fails (1 error,2 warning,2 information)");
    const int removed = 5 - kept.size();
    // The suffix appears only when rows went. Keeping just the error row leaves 1 of 5, so the
    // text ends in ", 4 row(s) removed".
    QCOMPARE(transform.resultText(),
             removed == 0 ? counts : counts + QStringLiteral(", %1 row(s) removed").arg(removed));

    // The marks of kept rows follow them; those of removed rows are gone.
    for (int row = 0; row < run.output.rowCount(); ++row) {
        const QStringList cells = run.output.constRow(DataIndex(row));
        for (int column = 1; column < 4; ++column) {
            // An empty cell carries the severity of its column's rule: in column 2 that is 2 - 1 =
            // 1, a Warning. Row positions are those of the output, so marks left at their input
            // positions would show up here.
            const int expected = cells.at(column).isEmpty() ? column - 1 : VerifySeverityNone;
            QCOMPARE(run.output.cellMark(DataIndex(row), DataIndex(column)), expected);
        }
    }
}

void TestTransformVerify::wholeColumnFails()
{
    // B is empty in both rows, so the rule fails once for the column as a whole and blames no
    // single row.
    const VerifyRules rules = ruleSet({{1, Kind::AtLeastOneNonEmpty, QVariant(), 1}});
    TransformVerify transform;
    const TransformRun run = verify(transform, {"#A|B", "1|", "2|"}, rules,
                                    {{"Keep_Remove_rows", "Keep rows with:"}, {"No_Info", false},
                                     {"No_Warning", false}, {"No_Error", false}});
    // Neither row counts as failed, so both fall under No_Fail. That box is not set above, so this
    // also relies on it being on by default.
    QCOMPARE(run.output.rowCount(), 2);
    // The summary has no line about rows with fails, since there are none.
    QCOMPARE(transform.information().first(),
             QStringLiteral("1 verification fail(s) (1 warning)\n1 columns(s) with fails\n"
                            "Column rule: At least 1 non-empty, 1 fail(s)"));
    QCOMPARE(run.output.cellMark(DataIndex(), DataIndex(1)), 1);
    QCOMPARE(run.output.cellMark(DataIndex(0), DataIndex()), VerifySeverityNone);
    QCOMPARE(transform.resultText(), QStringLiteral("1 fail (1 warning)"));
}

void TestTransformVerify::groupedCounts()
{
    QStringList lines = {"#A"};
    for (int row = 0; row < 1200; ++row)
        lines.append(QStringLiteral("x"));
    for (int row = 0; row < 4; ++row)
        lines.append(QString());
    // The two rules are opposites, so each row breaks exactly one of them: the 1200 filled rows
    // give Information fails and the 4 empty rows Error fails, 1204 together.
    const VerifyRules rules = ruleSet({{0, Kind::AllEmptyValues, QVariant(), 0}, {0, Kind::NoEmptyValues, QVariant(), 2}});
    TransformVerify transform;
    // No_Error is left at its default, which has to be on for the 4 empty rows to be removed.
    const TransformRun run = verify(transform, lines, rules,
                                    {{"Keep_Remove_rows", "Remove rows with:"}, {"No_Fail", false},
                                     {"No_Info", false}, {"No_Warning", false}});
    QCOMPARE(transform.resultText(), QStringLiteral("1,204 fails (4 error,1,200 information), 4 row(s) removed"));
    // Entry 6 is the first rule line of column 1, after its heading and its count line. Five row
    // numbers are listed and the rest are summed up: 1200 - 5 = 1195. Unlike the result text, this
    // line does not group its digits.
    QCOMPARE(transform.information().at(6),
             QStringLiteral("Column rule: All empty values, 1200 Information fail(s) (input row(s)=1,2,3,4,5")
                 + QChar(0x2026) + QStringLiteral("+1195 more)"));
    QCOMPARE(run.output.rowCount(), 1200);
}

void TestTransformVerify::dateColumns()
{
    // The limit is 2 January 2000. Read as dd/MM/yyyy, the second row is 3 January and fails by
    // one day, while the first is 1 January and passes.
    const VerifyRules rules = ruleSet({{0, Kind::MaximumDate, QDate(2000, 1, 2), 1}}, int(VerifyColumnType::Date));
    TransformVerify transform;
    const TransformRun run = verify(transform, {"#When", "01/01/2000", "03/01/2000"}, rules);
    QVERIFY(transform.usesDateFormats());
    // Only the first two warnings are compared, because the lines for the failed rule come after
    // them.
    QCOMPARE(transform.warnings().mid(0, 2),
             QStringList({"No date format set for 'Valid date in format:'",
                          "Inferred date format for column 1 as 'dd/MM/yyyy'"}));
    // The limit is written as yyyy-MM-dd, although the column itself was read as dd/MM/yyyy.
    QVERIFY(transform.information().contains(
        QStringLiteral("Column rule: Maximum value: '2000-01-02' (yyyy-MM-dd), 1 Warning fail(s) (input row(s)=2)")));
    QCOMPARE(run.output.cellMark(DataIndex(1), DataIndex(0)), 1);
}

void TestTransformVerify::upstreamMarksCleared()
{
    auto source = sourceFromLines({"#A", "x", ""}, 1);
    // Plants an Error mark on a cell whose value "x" passes the rule below. A mark found there
    // after the run could only have come from the input. The source is built by hand so that this
    // can happen before execute.
    source->mutableDataset().recordColumnRuleFailAtCell(DataIndex(0), DataIndex(0), 7, 2);
    TransformVerify transform;
    transform.createParameters({source.get()}, false);
    transform.optionByName("Rules")->setValue(verifyRulesToVariant(ruleSet({{0, Kind::NoEmptyValues, QVariant(), 1}})));
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(output.cellMark(DataIndex(0), DataIndex(0)), VerifySeverityNone);
    QCOMPARE(output.cellMark(DataIndex(1), DataIndex(0)), 1);
}

void TestTransformVerify::missingOptionsAndInputs()
{
    FakeSource source({QStringLiteral("A")}, 1);
    source.appendRows(2);
    bool error = false;
    TransformVerify bare;
    // Without options the input passes through unchanged, and no report or result text is
    // produced.
    QCOMPARE(bare.execute({&source}, error), source.dataset());
    QVERIFY(bare.information().isEmpty());
    QVERIFY(bare.resultText().isEmpty());
    TransformVerify transform;
    transform.createParameters({&source}, false);
    // With options but no input the result is an empty dataset, and this does not count as an
    // error.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(!error);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformVerify)
#include "tst_transformverify.moc"
