/*
 * Runs the Verify, Impute, Outliers, Javascript, Hash and Substitute transforms on one generated
 * table of five columns. Each test creates a transform, calls createParameters with the source,
 * sets options by name and hands the transform to run, which times a single execute call. The
 * table in m_source is built once and shared by pointer, so a transform that altered its source
 * would change the input of the tests after it.
 */
#include "../tests/core/testapplication.h"
#include "benchsource.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/verifyrules.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/transformhash.h"
#include "transforms/other/transformimpute.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformoutliers.h"
#include "transforms/other/transformsubstitute.h"
#include "transforms/other/transformverify.h"

#include <QtTest>

// The heaviest transforms of the Other category on a million generated rows,
// through execute as the run engine calls it.
class BenchOtherTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verifyTenRules();
    void imputeAllRows();
    void imputeBestMatch();
    void outliersByQuartiles();
    void javascriptTwoColumns();
    void hashMd5();
    void substitute();

private:
    Dataset run(Transform &transform);

    BenchSource m_source;
};

void BenchOtherTransforms::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    Dataset &data = m_source.data;
    data.setColumnCount(5);
    data.setHeader({"number", "code", "group", "email", "kind"});
    data.assignColumnIds(1);
    BenchNumbers numbers;
    // A filled number takes two draws and a missing one takes a single draw. The braced lists
    // below are evaluated from left to right, so the order of draws, and with it the data, does
    // not depend on the compiler.
    auto next = [&numbers] { return numbers.next(); };
    for (int r = 0; r < rows; ++r) {
        // One number in ten is missing, for Impute.
        const QString number = next() % 10 == 0 ? QString()
                                                : QString::number(double(next() % 2000000) / 100.0 - 5000, 'f', 2);
        data.appendRow({number, QStringLiteral("C%1").arg(next() % 100000), QStringLiteral("G%1").arg(next() % 20),
                        QStringLiteral("user%1@example.com").arg(next() % 5000),
                        QStringLiteral("K%1").arg(next() % 50)},
                       true);
    }
}

// Times one execute call and prints the transform's result text, so that a run can be judged by
// what it did as well as by its time. The output is returned for tests that check it; most of them
// ignore it.
Dataset BenchOtherTransforms::run(Transform &transform)
{
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&m_source}, error);
    }
    qDebug().noquote() << transform.resultText();
    return output;
}

void BenchOtherTransforms::verifyTenRules()
{
    TransformVerify verify;
    verify.createParameters({&m_source}, false);
    VerifyRules rules;
    // columnId counts columns from 0, unlike the column numbers in the tests below, which start at
    // 1.
    const ColumnId number = m_source.data.columnId(0);
    const ColumnId code = m_source.data.columnId(1);
    const ColumnId email = m_source.data.columnId(3);
    rules.setColumnType(number, int(VerifyColumnType::Real));
    // Three rules on number, four on code and three on email make the ten. The column type set
    // above is not one of them.
    rules.setColumnRule(number, int(VerifyColumnRuleKind::NumericExceptListed), QStringLiteral("NaN"), 1, true);
    rules.setColumnRule(number, int(VerifyColumnRuleKind::MinimumReal), -4000.0, 0, true);
    rules.setColumnRule(number, int(VerifyColumnRuleKind::NoEmptyValues), QVariant(), 1, true);
    // Bound to find repeats: a million rows draw from at most 100000 different codes.
    rules.setColumnRule(code, int(VerifyColumnRuleKind::NoDuplicateTexts), QVariant(), 0, true);
    rules.setColumnRule(code, int(VerifyColumnRuleKind::StartsWith), QStringLiteral("C"), 2, true);
    rules.setColumnRule(code, int(VerifyColumnRuleKind::NoWhitespace), QVariant(), 1, true);
    rules.setColumnRule(code, int(VerifyColumnRuleKind::MatchesRegex), QStringLiteral("^C\\d+$"), 1, true);
    rules.setColumnRule(email, int(VerifyColumnRuleKind::IsValidEmail), QVariant(), 2, true);
    rules.setColumnRule(email, int(VerifyColumnRuleKind::IsLowerCase), QVariant(), 0, true);
    rules.setColumnRule(email, int(VerifyColumnRuleKind::MaximumCharacters), 20, 0, true);
    verify.optionByName(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    // Verifying must keep all rows, even though the data breaks some rules, for example with its
    // empty numbers and repeated codes.
    QCOMPARE(run(verify).rowCount(), m_source.data.rowCount());
}

void BenchOtherTransforms::imputeAllRows()
{
    TransformImpute impute;
    impute.createParameters({&m_source}, false);
    Parameter *columns = impute.optionByName(QStringLiteral("Columns"));
    // Column number 1 is "number", the column generated with about one empty cell in ten.
    columns->setValue(columns->columnNumbersToVariant({1}));
    impute.optionByName(QStringLiteral("Using"))->setValue(QStringLiteral("Median"));
    run(impute);
}

void BenchOtherTransforms::imputeBestMatch()
{
    TransformImpute impute;
    impute.createParameters({&m_source}, false);
    Parameter *columns = impute.optionByName(QStringLiteral("Columns"));
    columns->setValue(columns->columnNumbersToVariant({1}));
    Parameter *matching = impute.optionByName(QStringLiteral("Matching_Columns"));
    // Columns 3 and 5 are "group" and "kind": 20 x 50 = 1000 possible pairs, so about a thousand
    // rows share each pair.
    matching->setValue(matching->columnNumbersToVariant({3, 5}));
    impute.optionByName(QStringLiteral("Using"))->setValue(QStringLiteral("Average"));
    impute.optionByName(QStringLiteral("Of"))->setValue(QStringLiteral("Rows with matching values for:"));
    impute.optionByName(QStringLiteral("Match_Type"))->setValue(QStringLiteral("Best match"));
    run(impute);
}

void BenchOtherTransforms::outliersByQuartiles()
{
    TransformOutliers outliers;
    outliers.createParameters({&m_source}, false);
    Parameter *column = outliers.optionByName(QStringLiteral("Column"));
    // The numbers are spread evenly from -5000.00 to 14999.99. The test sets no method option, so
    // the method stays as createParameters leaves it.
    column->setValue(column->valueForColumnNumber(1));
    outliers.optionByName(QStringLiteral("Threshold"))->setValue(0.2);
    outliers.optionByName(QStringLiteral("Action"))->setValue(QStringLiteral("Remove outlier rows"));
    outliers.optionByName(QStringLiteral("Add_Scores"))->setValue(true);
    run(outliers);
}

void BenchOtherTransforms::javascriptTwoColumns()
{
    TransformJavascript javascript;
    javascript.createParameters({&m_source}, false);
    // Columns are named by their header text inside $(...). With group G7 and number 12.50 the
    // script returns G7:25.
    javascript.optionByName(QStringLiteral("Script"))
        ->setValue(QStringLiteral("return $(group) + ':' + ($(number) * 2);"));
    run(javascript);
}

void BenchOtherTransforms::hashMd5()
{
    TransformHash hash;
    hash.createParameters({&m_source}, false);
    Parameter *columns = hash.optionByName(QStringLiteral("Columns"));
    // Column number 4 is "email", with at most 5000 different values, so the same texts are hashed
    // many times over.
    columns->setValue(columns->columnNumbersToVariant({4}));
    hash.optionByName(QStringLiteral("Hashing"))->setValue(QStringLiteral("MD5"));
    run(hash);
}

void BenchOtherTransforms::substitute()
{
    TransformSubstitute substitute;
    substitute.createParameters({&m_source}, false);
    substitute.optionByName(QStringLiteral("Script"))
        ->setValue(QStringLiteral("Code $(code) of $(group) writes to $(email)"));
    run(substitute);
}

int main(int argc, char *argv[])
{
    // Built before the test object and, as locals are destroyed in reverse order, still alive when
    // that object and its million rows go away.
    TestApplication application;
    BenchOtherTransforms bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_othertransforms.moc"
