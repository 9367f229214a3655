/*
 * Times five merge transforms, each executed once on large generated data. Two sources of a
 * million rows are filled before the benchmarks and shared by them; the interpolation replaces the
 * bottom one with a small table of points. Each benchmark creates the parameters from its sources,
 * sets options by name, and then executes with the same sources in the same order, top first. Only
 * the execution is timed, and the transform's own report is printed afterwards.
 */
#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/merge/transformstack.h"
#include "transforms/merge/transformsubtract.h"

#include "benchsource.h"

#include <QtTest>

namespace {


// Column options take a value derived from the column's number, counted from 1, not the number
// itself. The parameters must exist already, and the name must be one of them, since the pointer
// is used unchecked.
void setColumn(Transform &transform, const QString &name, int number)
{
    Parameter *parameter = transform.optionByName(name);
    parameter->setValue(parameter->valueForColumnNumber(number));
}

} // namespace

// The merge transforms on a million-row top dataset, as the run engine calls them.
class BenchMergeTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joinFullOuter();
    void lookupExact();
    void subtractFirstMatch();
    void stackByName();
    void interpolateLinear();

private:
    // The number given to a source is also the one passed to assignColumnIds for its data; the
    // points in interpolateLinear take 3.
    BenchSource m_top{1};
    BenchSource m_bottom{2};
};

void BenchMergeTransforms::initTestCase()
{
    // QString::number writes a decimal point whatever the locale, so the default is fixed to one
    // that reads it that way on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    // A fixed seed gives the same data in each run. The state wraps at 32 bits, and its lowest 8
    // bits repeat within 256 steps, so they are shifted away. What is left stays below 16,777,216,
    // enough for the 1,500,000 possible keys.
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    Dataset &top = m_top.data;
    top.setColumnCount(3);
    top.setHeader({"id", "amount", "group"});
    top.assignColumnIds(1);
    // The cells stand in braces, which C++ evaluates left to right, so the numbers fall into the
    // same columns with every compiler.
    for (int r = 0; r < rows; ++r)
        top.appendRow({QStringLiteral("K%1").arg(next() % 1500000), QString::number(double(next() % 100000) / 100.0),
                       QStringLiteral("G%1").arg(next() % 20)},
                      true);
    Dataset &bottom = m_bottom.data;
    bottom.setColumnCount(3);
    bottom.setHeader({"key", "amount", "name"});
    bottom.assignColumnIds(2);
    // Both sides draw their keys from the same 1,500,000, so a top row meets about 0.67 bottom
    // rows on average, and roughly half the top rows meet none. Keys can repeat on either side.
    for (int r = 0; r < rows; ++r)
        bottom.appendRow({QStringLiteral("K%1").arg(next() % 1500000), QString::number(r % 1000),
                          QStringLiteral("N%1").arg(next() % 100000)},
                         true);
}

void BenchMergeTransforms::joinFullOuter()
{
    TransformJoin join;
    join.createParameters({&m_top, &m_bottom}, false);
    setColumn(join, QStringLiteral("Column_1"), 1);
    setColumn(join, QStringLiteral("Column_2"), 1);
    // Keeping the unmatched rows of both sides is what makes the join a full outer one.
    join.optionByName(QStringLiteral("Include_Non_Matching_1"))->setValue(true);
    join.optionByName(QStringLiteral("Include_Non_Matching_2"))->setValue(true);
    join.optionByName(QStringLiteral("Detailed_Report"))->setValue(true);
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = join.execute({&m_top, &m_bottom}, error);
    }
    qDebug().noquote() << join.resultText();
}

void BenchMergeTransforms::lookupExact()
{
    TransformLookup lookup;
    lookup.createParameters({&m_top, &m_bottom}, false);
    setColumn(lookup, QStringLiteral("Top_Lookup_Column"), 1);
    setColumn(lookup, QStringLiteral("Bottom_Lookup_Column"), 1);
    setColumn(lookup, QStringLiteral("Bottom_Value_Column"), 3);
    lookup.optionByName(QStringLiteral("Bottom_Values_Used"))->setValue(QStringLiteral("All"));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = lookup.execute({&m_top, &m_bottom}, error);
    }
    // A lookup adds values to top rows and must neither drop nor multiply them, even where a
    // bottom key repeats.
    QCOMPARE(output.rowCount(), m_top.data.rowCount());
    qDebug().noquote() << lookup.resultText();
}

void BenchMergeTransforms::subtractFirstMatch()
{
    TransformSubtract subtract;
    subtract.createParameters({&m_top, &m_bottom}, false);
    setColumn(subtract, QStringLiteral("Column_1"), 1);
    setColumn(subtract, QStringLiteral("Column_2"), 1);
    subtract.optionByName(QStringLiteral("Match"))->setValue(QStringLiteral("First match"));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = subtract.execute({&m_top, &m_bottom}, error);
    }
    qDebug().noquote() << subtract.resultText();
}

// No option is set, so the defaults apply. Of the headers only "amount" is on both sides, but
// every row must come through: 2,000,000 in all.
void BenchMergeTransforms::stackByName()
{
    TransformStack stack;
    stack.createParameters({&m_top, &m_bottom}, false);
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = stack.execute({&m_top, &m_bottom}, error);
    }
    QCOMPARE(output.rowCount(), 2 * m_top.data.rowCount());
    qDebug().noquote() << stack.resultText();
}

// Samples run from 0 to 999,900 in steps of 100, with r * r as value. The top amounts stay below
// 1,000, so they fall among the first eleven points. An amount of 250 lies between 200 with value
// 4 and 300 with value 9, and a straight line gives 6.5.
void BenchMergeTransforms::interpolateLinear()
{
    BenchSource points(3);
    points.data.setColumnCount(2);
    points.data.setHeader({"sample", "value"});
    points.data.assignColumnIds(3);
    for (int r = 0; r < 10000; ++r)
        points.data.appendRow({QString::number(r * 100), QString::number(r * r)}, true);
    TransformInterpolate interpolate;
    interpolate.createParameters({&m_top, &points}, false);
    setColumn(interpolate, QStringLiteral("Top_Sample_Column"), 2);
    setColumn(interpolate, QStringLiteral("Bottom_Sample_Column"), 1);
    setColumn(interpolate, QStringLiteral("Bottom_Value_Column"), 2);
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = interpolate.execute({&m_top, &points}, error);
    }
    qDebug().noquote() << interpolate.resultText();
}

int main(int argc, char *argv[])
{
    // Keeps the transforms away from the user's own settings.
    TestApplication application;
    BenchMergeTransforms bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_mergetransforms.moc"
