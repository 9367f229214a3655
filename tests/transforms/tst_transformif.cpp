/*
 * Builds small text tables, runs the conditional column transform on them and compares the
 * appended column, the summary text and the reported progress. The helpers at the top turn
 * conditions into clauses and clauses into the variant stored under the "If" option. Table rows
 * from the data functions reach the matching test through QFETCH, and a fresh transform is made
 * for each row. The date rows and the grouped count depend on the date formats and locale put in
 * place once before the first test.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "transforms/column/transformif.h"

#include <memory>

namespace {

// A condition on the source column of that 1-based number; 0 for any column.
Condition on(int number, ComparisonOperator op, const QString &value)
{
    // The 3 has to stay equal to the second argument given to sourceFromLines in the tests below,
    // because conditions find their column by this id and not by its name.
    return Condition(number == 0 ? ColumnId() : ColumnId(3, uint(number)), int(op), value);
}

IfClause clause(const QList<Condition> &conditions, const QString &result)
{
    IfClause made;
    made.conditions = conditions;
    made.result = result;
    return made;
}

// Options travel to the transform in a QVariantMap, so the rules have to be packed into a variant
// first.
QVariant rulesValue(const QList<IfClause> &clauses, const QString &elseText)
{
    IfRules rules;
    rules.clauses = clauses;
    rules.elseText = elseText;
    return ifRulesToVariant(rules);
}

// The order of the clauses matters: 12 satisfies both and gets "big" from the first, 7 fails the
// first and gets "medium", and 3 fails both and gets the else text "small".
QVariant sizeRules()
{
    return rulesValue({clause({on(1, ComparisonOperator::GreaterThan, "10")}, "big"),
                       clause({on(1, ComparisonOperator::GreaterThan, "5")}, "medium")},
                      "small");
}

} // namespace

// QtTest finds the private slots through the meta-object and feeds a slot from the one with the
// same name plus "_data", so a renamed test needs its data function renamed with it.
class TestTransformIf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();
    void header_data();
    void header();
    void groupedCounts();

private:
    // Lives from initTestCase to cleanupTestCase and is created before settings() is first used.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformIf::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The summary groups thousands, and groupedCounts expects the comma of this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One format per line, in order of preference. With day first leading, "01/02/2024" reads as 1
    // February unless the column holds a date that contradicts it, which the two date rows rely
    // on.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nMM/dd/yyyy\nyyyy-MM-dd"));
}

void TestTransformIf::cleanupTestCase()
{
    m_test.reset();
}

// Pins the option names, their order and their starting values. Later rows leave options out and
// so lean on these defaults, above all on Case_Sensitive being true.
void TestTransformIf::parameters()
{
    auto source = sourceFromLines({"#A", "1"}, 3);
    TransformIf transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Name", "If", "Case_Sensitive"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("If"));
    QCOMPARE(transform.optionByName("If")->toIfRules(), IfRules::defaultRules());
    QVERIFY(transform.optionByName("Case_Sensitive")->toBool());
    QVERIFY(transform.optionByName("Case_Sensitive")->remembersDefault());
    QVERIFY(transform.parameterStates().isEmpty());
}

void TestTransformIf::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("result");

    // No options are passed, so the default rules apply; the summary then says that both texts are
    // empty instead of giving counts.
    QTest::newRow("initial rules") << QStringList{"#Qty", "1", "2"} << QVariantMap()
                                   << QStringList{"", ""} << "THEN and ELSE empty";
    QTest::newRow("if, else if, else") << QStringList{"#Qty", "12", "7", "3"} << QVariantMap{{"If", sizeRules()}}
                                       << QStringList{"big", "medium", "small"}
                                       << "2 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // "x" is no number, yet it counts as greater than "10" and takes the first clause instead of
    // falling through to "small".
    QTest::newRow("text against a number") << QStringList{"#Qty", "x"} << QVariantMap{{"If", sizeRules()}}
                                           << QStringList{"big"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    QTest::newRow("first clause wins")
        << QStringList{"#A", "1"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::EqualTo, "1")}, "first"),
                                          clause({on(1, ComparisonOperator::EqualTo, "1")}, "second")}, "")}}
        << QStringList{"first"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    // A default Condition holds for both rows, so the clause's empty result is used and the else
    // text "x" does not appear. Because an else text is set, the summary gives counts, unlike in
    // the first row.
    QTest::newRow("only else set")
        << QStringList{"#A", "1", "2"}
        << QVariantMap{{"If", rulesValue({clause({Condition()}, "")}, "x")}}
        << QStringList{"", ""} << "2 match(es) IF/ELSE IF, 0 match(es) ELSE";
    // In "1|3" the first condition holds but 3 is not 2, so the row goes to the else text; only
    // "1|2" meets both.
    QTest::newRow("all conditions must hold")
        << QStringList{"#A|B", "1|3", "1|2"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::EqualTo, "1"),
                                                  on(2, ComparisonOperator::EqualTo, "2")}, "both")}, "not")}}
        << QStringList{"not", "both"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // One matching cell is enough when the condition names no column: "no|yes" matches through its
    // second cell, "no|no" has none.
    QTest::newRow("any column")
        << QStringList{"#A|B", "no|yes", "no|no"}
        << QVariantMap{{"If", rulesValue({clause({on(0, ComparisonOperator::EqualTo, "yes")}, "y")}, "n")}}
        << QStringList{"y", "n"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    QTest::newRow("case insensitive")
        << QStringList{"#A", "ABC"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::EqualTo, "abc")}, "same")}, "")},
                       {"Case_Sensitive", false}}
        << QStringList{"same"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    // Case_Sensitive is left out here, so this row also checks that its default of true reaches
    // the comparison.
    QTest::newRow("case sensitive")
        << QStringList{"#A", "ABC"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::EqualTo, "abc")}, "same")}, "other")}}
        << QStringList{"other"} << "0 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // Compared as text, "31/01/2024" would come after "01/02/2024"; "before" is right only if both
    // are read as dates, 31 January and 1 February.
    QTest::newRow("dates")
        << QStringList{"#D", "31/01/2024", "02/02/2024"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::LessThan, "01/02/2024")}, "before")}, "after")}}
        << QStringList{"before", "after"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // The leading cells read both day first and month first; a later one
    // decides, and every cell is read month first: 1 February is after 3 January.
    QTest::newRow("dates as the whole column reads them")
        << QStringList{"#D"} + QVector<QString>(60, QStringLiteral("02/01/2024")).toList() + QStringList{"12/31/2024"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::LessThan, "01/03/2024")}, "before")},
                                         "after")}}
        << QStringList(QVector<QString>(61, QStringLiteral("after")).toList()) << "0 match(es) IF/ELSE IF, 61 match(es) ELSE";
    // Variables are replaced both in the compared value and in the result. For "5|3" the test is 5
    // > 3 and $(2) gives "Over 3"; for "2|3" it fails, and the unknown $(Nope) stays as written.
    QTest::newRow("variables")
        << QStringList{"#Value|Limit", "5|3", "2|3"}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::GreaterThan, "$(Limit)")}, "Over $(2)")},
                                         "$(Nope)")}}
        << QStringList{"Over 3", "$(Nope)"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // The table has one column and the condition points at column 9. Such a condition does not
    // hold, and execute() also checks that no warning is raised for it.
    QTest::newRow("column gone upstream")
        << QStringList{"#A", "1"}
        << QVariantMap{{"If", rulesValue({clause({on(9, ComparisonOperator::EqualTo, "1")}, "y")}, "n")}}
        << QStringList{"n"} << "0 match(es) IF/ELSE IF, 1 match(es) ELSE";
    QTest::newRow("no clauses") << QStringList{"#A", "1", "2"} << QVariantMap{{"If", rulesValue({}, "n/a")}}
                                << QStringList{"n/a", "n/a"} << "0 match(es) IF/ELSE IF, 2 match(es) ELSE";
    // The cell is the same "(" as the broken pattern, so falling back to a plain text comparison
    // would give "y" and fail this row.
    QTest::newRow("invalid regex")
        << QStringList{"#A", "("}
        << QVariantMap{{"If", rulesValue({clause({on(1, ComparisonOperator::MatchesRegex, "(")}, "y")}, "n")}}
        << QStringList{"n"} << "0 match(es) IF/ELSE IF, 1 match(es) ELSE";
}

void TestTransformIf::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, 3);
    TransformIf transform;
    const Dataset output = runColumnTransform(transform, *source, options);
    // The column count of the input doubles as the zero-based index of the appended column.
    const int column = source->dataset().columnCount();
    QCOMPARE(output.columnCount(), column + 1);
    QCOMPARE(output.header().last(), QStringLiteral("If"));
    QCOMPARE(cellsOfColumn(output, column), values);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
}

// A leading "#" marks the header line. Only New_Name is set for these rows, so the rules stay at
// their defaults and the new cell is empty, which shows as the trailing "|".
void TestTransformIf::header_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("output");

    // Naming the new column forces a header into being, and the existing columns are then headed
    // by their numbers.
    QTest::newRow("no header, named") << QStringList{"a|b"} << "Flag" << QStringList{"#1|2|Flag", "a|b|"};
    // With no name there is nothing to put in a header, so the table stays without one.
    QTest::newRow("no header, no name") << QStringList{"a|b"} << "" << QStringList{"a|b|"};
    QTest::newRow("header, no name") << QStringList{"#A", "a"} << "" << QStringList{"#A|", "a|"};
}

void TestTransformIf::header()
{
    QFETCH(QStringList, input);
    QFETCH(QString, name);
    QFETCH(QStringList, output);
    auto source = sourceFromLines(input, 3);
    TransformIf transform;
    QCOMPARE(linesOf(runColumnTransform(transform, *source, {{"New_Name", name}})), output);

    // Without the rules the input passes as it is, without the new column.
    TransformIf withoutRules;
    // The options are set by hand because createParameters would add "If" as well.
    withoutRules.setOptions({new Parameter(ParameterKind::Text, QStringLiteral("New_Name"),
                                           QStringLiteral("New column name"), QStringLiteral("If")),
                             new Parameter(ParameterKind::Bool, QStringLiteral("Case_Sensitive"),
                                           QStringLiteral("case sensitive"), true)});
    bool error = false;
    QCOMPARE(withoutRules.execute({source.get()}, error), source->dataset());
}

// Uses the values 0 to 1233, which all satisfy ">= 0", so the match count needs a thousands
// separator.
void TestTransformIf::groupedCounts()
{
    QStringList lines{QStringLiteral("#A")};
    for (int row = 0; row < 1234; ++row)
        lines.append(QString::number(row));
    auto source = sourceFromLines(lines, 3);
    TransformIf transform;
    // The spy has to be connected before the run, or the progress signals would be missed.
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source,
                       {{"If", rulesValue({clause({on(1, ComparisonOperator::GreaterThanOrEqual, "0")}, "y")}, "")}});
    QCOMPARE(transform.resultText(), QStringLiteral("1,234 match(es) IF/ELSE IF, 0 match(es) ELSE"));
    // Progress is reported at row 0 and row 1000 of 1234, with no closing 1.0.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 1000.0 / 1234}));
}

// The moc file included after this supplies the meta-object code of a Q_OBJECT class declared in a
// .cpp file, so it has to come after the class.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformIf)
#include "tst_transformif.moc"
