/*
 * Times one execute per test slot on six generated columns that initTestCase builds once. A slot
 * creates the transform, calls createParameters on m_source, sets options by name and passes the
 * transform to run, which measures it, checks that there is output and prints the result text.
 * spreadGroups does its own measuring, because it needs a narrower input than the m_source that
 * run uses. Options that a slot doesn't set keep the values they have after createParameters.
 */
#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/ifrules.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformpseudonym.h"
#include "transforms/column/transformsplit.h"
#include "transforms/column/transformspread.h"

#include "benchsource.h"

#include <QtTest>

namespace {


// Zero-based positions, in the order of the header and of the cells in initTestCase. spreadGroups
// also relies on Id, Group and Number being the first three.
enum Column { Id, Group, Number, Other, Code, Parts };

} // namespace

// The heaviest column transforms on a million generated rows, as the run
// engine calls them.
class BenchColumnTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calculateAdd();
    void movingAverage();
    void movingRunningTotal();
    void movingMedianOfThousand();
    void compareGreaterThan();
    void ifTwoClauses();
    void pseudonymOfCodes();
    void splitIntoColumns();
    void gatherTwoColumns();
    void spreadGroups();

private:
    // Runs the configured transform once, timed, and prints its result text.
    void run(Transform &transform);
    // Takes a zero-based column; the option has to exist already, so createParameters comes first.
    void setColumn(Transform &transform, const char *name, int column);

    BenchSource m_source;
};

void BenchColumnTransforms::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    Dataset &data = m_source.data;
    data.setColumnCount(6);
    data.setHeader({"id", "group", "number", "other", "code", "parts"});
    data.assignColumnIds(1);
    // A fixed seed, so that each run measures the same rows.
    quint32 state = 12345;
    auto next = [&state] {
        // Wraps at 2^32 by unsigned overflow; the shift drops the low bits, which vary least in a
        // generator of this kind.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int r = 0; r < rows; ++r) {
        // Id and group follow from the row number alone: row 45 gets id 2 and group G5. Each id
        // thus spans 20 consecutive rows with each group once, which gives spreadGroups 1,000,000
        // / 20 = 50,000 ids. The other cells are drawn, with parts such as "a3;b7;c".
        data.appendRow({QString::number(r / 20), QStringLiteral("G%1").arg(r % 20),
                        QString::number(double(next() % 2000000) / 100.0 - 5000, 'f', 2),
                        QString::number(next() % 1000), QStringLiteral("C%1").arg(next() % 100000),
                        QStringLiteral("a%1;b%2;c").arg(next() % 10).arg(next() % 10)},
                       true);
    }
}

void BenchColumnTransforms::run(Transform &transform)
{
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&m_source}, error);
    }
    // An empty output would make the time meaningless, so it fails the test.
    QVERIFY(output.hasRows());
    qDebug().noquote() << transform.resultText();
}

void BenchColumnTransforms::setColumn(Transform &transform, const char *name, int column)
{
    Parameter *parameter = transform.optionByName(QLatin1String(name));
    // Parameters count columns from 1, the enum from 0: Number, which is 2, becomes column number
    // 3.
    parameter->setValue(parameter->valueForColumnNumber(column + 1));
}

void BenchColumnTransforms::calculateAdd()
{
    TransformCalculate calculate;
    calculate.createParameters({&m_source}, false);
    setColumn(calculate, "Column1", Number);
    setColumn(calculate, "Column2", Other);
    run(calculate);
}

void BenchColumnTransforms::movingAverage()
{
    TransformMoving moving;
    moving.createParameters({&m_source}, false);
    setColumn(moving, "Column", Number);
    run(moving);
}

void BenchColumnTransforms::movingRunningTotal()
{
    TransformMoving moving;
    moving.createParameters({&m_source}, false);
    setColumn(moving, "Column", Number);
    moving.optionByName(QStringLiteral("Calculation"))->setValue(QStringLiteral("Sum"));
    // Nearly as long as the data, so the window reaches back to the start and the sum becomes a
    // running total. Adding up each window afresh would take some 500 billion additions, so this
    // shows whether the sum is carried from row to row.
    moving.optionByName(QStringLiteral("Interval"))->setValue(999999);
    // Nearly all windows here are incomplete, so their handling decides what most rows get.
    moving.optionByName(QStringLiteral("Incomplete"))->setValue(QStringLiteral("Calculate from available"));
    run(moving);
}

void BenchColumnTransforms::movingMedianOfThousand()
{
    TransformMoving moving;
    moving.createParameters({&m_source}, false);
    setColumn(moving, "Column", Number);
    moving.optionByName(QStringLiteral("Calculation"))->setValue(QStringLiteral("Median"));
    // A million windows of a thousand values: a median found afresh for each would go through
    // about a billion values.
    moving.optionByName(QStringLiteral("Interval"))->setValue(1000);
    run(moving);
}

void BenchColumnTransforms::compareGreaterThan()
{
    TransformCompare compare;
    compare.createParameters({&m_source}, false);
    setColumn(compare, "Column1", Number);
    setColumn(compare, "Column2", Other);
    // The choice is set by its full text, including the three spaces after the sign. Both outcomes
    // are common: a quarter of the numbers are negative and so below Other, and about 70% exceed
    // its maximum of 999.
    compare.optionByName(QStringLiteral("Comparison"))->setValue(QStringLiteral(">   Greater than"));
    run(compare);
}

void BenchColumnTransforms::ifTwoClauses()
{
    TransformIf transform;
    transform.createParameters({&m_source}, false);
    IfRules rules;
    IfClause big;
    // Conditions refer to a column by its id, not by its one-based number as the other options
    // here do.
    big.conditions = {Condition(m_source.data.columnId(Number), 4, QStringLiteral("1000"))};
    // Refers to the column with the header "code", so the result differs from row to row, unlike
    // the fixed texts of the other clause and the else branch.
    big.result = QStringLiteral("big $(code)");
    IfClause group;
    group.conditions = {Condition(m_source.data.columnId(Group), 1, QStringLiteral("G7"))};
    group.result = QStringLiteral("seven");
    rules.clauses = {big, group};
    rules.elseText = QStringLiteral("other");
    transform.optionByName(QStringLiteral("If"))->setValue(ifRulesToVariant(rules));
    run(transform);
}

void BenchColumnTransforms::pseudonymOfCodes()
{
    TransformPseudonym pseudonym;
    pseudonym.createParameters({&m_source}, false);
    // At most 100,000 different codes in a million rows, so a code comes up about ten times and
    // most cells repeat an earlier value.
    setColumn(pseudonym, "Column", Code);
    run(pseudonym);
}

void BenchColumnTransforms::splitIntoColumns()
{
    TransformSplit split;
    split.createParameters({&m_source}, false);
    setColumn(split, "Columns", Parts);
    // The separator that initTestCase puts into the parts: "a3;b7;c" has three pieces.
    split.optionByName(QStringLiteral("Delimiter"))->setValue(QStringLiteral(";"));
    run(split);
}

void BenchColumnTransforms::gatherTwoColumns()
{
    TransformGather gather;
    gather.createParameters({&m_source}, false);
    Parameter *columns = gather.optionByName(QStringLiteral("Columns"));
    // Takes a list of one-based numbers, since setColumn handles only one column.
    columns->setValue(columns->columnNumbersToVariant({Number + 1, Other + 1}));
    gather.optionByName(QStringLiteral("Key_Column"))->setValue(QStringLiteral("key"));
    gather.optionByName(QStringLiteral("Value_Column"))->setValue(QStringLiteral("value"));
    run(gather);
}

void BenchColumnTransforms::spreadGroups()
{
    TransformSpread spread;
    spread.createParameters({&m_source}, false);
    setColumn(spread, "Key_Column", Group);
    setColumn(spread, "Value_Column", Number);
    // The other columns would make every row its own combination.
    Dataset narrow;
    narrow.setColumnCount(3);
    narrow.setHeader({"id", "group", "number"});
    // The options were set against m_source, so the narrow dataset keeps id, group and number in
    // the same positions and has its ids assigned with the same argument.
    narrow.assignColumnIds(1);
    for (int row = 0; row < m_source.data.rowCount(); ++row) {
        const QStringList &cells = m_source.data.constRow(row);
        narrow.appendRow({cells.at(Id), cells.at(Group), cells.at(Number)}, false);
    }
    BenchSource source;
    source.data = narrow;
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = spread.execute({&source}, error);
    }
    // One row per id, with its 20 groups side by side.
    QCOMPARE(output.rowCount(), 50000);
    qDebug().noquote() << spread.resultText();
}

int main(int argc, char *argv[])
{
    // The transforms read the preferences (date formats); keep them away from
    // the user's own settings.
    TestApplication application;
    // Created after the application and destroyed before it. initTestCase runs ahead of the other
    // slots.
    BenchColumnTransforms bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_columntransforms.moc"
