/*
 * Times a single execute per test slot on data that is generated once and then shared.
 * initTestCase fills m_source and derives m_changed from it, with every thousandth row altered,
 * and the test slots only read the two. A slot calls createParameters before it looks up options
 * by name, sets them through setColumns or optionByName, and passes the transform to run, which
 * measures it and returns the output. The slot then checks the row count outside the timed part,
 * so a run with the wrong number of rows fails instead of counting as fast.
 */
#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformcorrelate.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformdiff.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/analysis/transformstats.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/analysis/transformtotal.h"

#include "benchsource.h"

#include <QtTest>

namespace {


// Zero-based positions that must keep the order of the header and of the cells appended in
// initTestCase. setColumns adds 1 where a parameter wants a column number.
enum Column { Number, Group, Year, Words, Code, Second };

} // namespace

// The analysis transforms over a million generated rows, as the run engine
// calls them: numbers, a group of 20 values, a year, a few words of a small
// vocabulary, a nearly distinct code and a second number.
class BenchAnalysisTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pivotGroupByYear();
    void countCodes();
    void totalByGroup();
    void statsColumnsAndRows();
    void summaryWithStatistics();
    void ngramsOfWords();
    void correlateNumbers();
    void differenceByRowNumber();
    void differenceByKey();
    void clusterManual();

private:
    template<typename Kind> Dataset run(Kind &transform, const QList<SourceItem *> &inputs);
    void setColumns(Transform &transform, const QString &name, const QList<int> &columns);

    BenchSource m_source{1};
    BenchSource m_changed{2};
};

void BenchAnalysisTransforms::initTestCase()
{
    // Parsing and formatting that follow the default locale then give the same results on each
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    const QStringList vocabulary{"red", "green", "blue", "apple", "pear",  "fast", "slow", "car",
                                 "bus", "the",   "a",    "big",   "small", "old",  "new",  "house"};
    Dataset &data = m_source.data;
    data.setColumnCount(6);
    data.setHeader({"number", "group", "year", "words", "code", "second"});
    data.assignColumnIds(1);
    // The fixed seed gives each run the same rows, so times can be compared between runs.
    quint32 state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The low 8
        // bits repeat after at most 256 steps and are dropped, leaving values from 0 to
        // 16,777,215.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int r = 0; r < rows; ++r) {
        // From -5000.00 to 14999.99 in steps of 0.01: a remainder of 1234567 gives 12345.67 - 5000
        // = 7345.67.
        const double number = double(next() % 2000000) / 100.0 - 5000;
        QStringList words;
        const int wordCount = 3 + int(next() % 4);
        for (int w = 0; w < wordCount; ++w)
            words.append(vocabulary.at(int(next() % vocabulary.size())));
        // The braces fix the evaluation order from left to right, so the draws from next() fall to
        // the same columns with each compiler.
        data.appendRow({QString::number(number, 'f', 2), QStringLiteral("G%1").arg(next() % 20),
                        QString::number(2000 + next() % 20), words.join(QLatin1Char(' ')),
                        QStringLiteral("C%1").arg(next() % 900000),
                        QString::number(number * 0.5 + double(next() % 1000))},
                       true);
    }
    m_changed.data = data;
    m_changed.data.assignColumnIds(2);
    // Rows 0, 1000 and so on up to 999000 change, 1,000 in all. The text can't equal a generated
    // number, so each of them is a real difference.
    for (int r = 0; r < rows; r += 1000)
        m_changed.data.setValue(r, Number, QStringLiteral("changed"));
}

// Callers pass the same inputs, in the same order, as they gave to createParameters. Printing
// comes after the measured block and doesn't count in the time.
template<typename Kind>
Dataset BenchAnalysisTransforms::run(Kind &transform, const QList<SourceItem *> &inputs)
{
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE
    {
        output = transform.execute(inputs, error);
    }
    qDebug().noquote() << transform.resultText() << "/" << output.rowCount() << "rows /"
                       << transform.warnings().size() << "warnings";
    return output;
}

// Turns zero-based columns into the form the parameter's kind takes: one column value, sort levels
// with column ids for a pivot, or a list of one-based numbers. The list must not be empty, as a
// single-column parameter takes its first entry.
void BenchAnalysisTransforms::setColumns(Transform &transform, const QString &name,
                                         const QList<int> &columns)
{
    Parameter *parameter = transform.optionByName(name);
    // On an unknown option name this records the failure and returns before the pointer is used.
    QVERIFY(parameter);
    if (parameter->kind() == ParameterKind::SingleColumn) {
        parameter->setValue(parameter->valueForColumnNumber(columns.first() + 1));
        return;
    }
    QList<int> numbers;
    QList<SortLevel> levels;
    for (int column : columns) {
        numbers.append(column + 1);
        // The ids come from m_source, so a pivot parameter has to belong to a transform on that
        // input.
        levels.append({m_source.data.columnId(column), true});
    }
    parameter->setValue(parameter->kind() == ParameterKind::PivotColumns
                            ? sortLevelsToVariant(levels)
                            : parameter->columnNumbersToVariant(numbers));
}

void BenchAnalysisTransforms::pivotGroupByYear()
{
    TransformPivot pivot;
    pivot.createParameters({&m_source}, false);
    setColumns(pivot, "Columns", {Group});
    setColumns(pivot, "Rows", {Year});
    setColumns(pivot, "Sum", {Number});
    pivot.optionByName("Drilldown")->setValue(true);
    // The years 2000 to 2019 account for 20 rows; the output has one more.
    QCOMPARE(run(pivot, {&m_source}).rowCount(), 21);
}

void BenchAnalysisTransforms::countCodes()
{
    TransformCount count;
    count.createParameters({&m_source}, false);
    setColumns(count, "Column", {Code});
    // A million even draws from 900,000 codes should leave about 604,000 distinct ones, so the
    // check is a lower bound.
    QVERIFY(run(count, {&m_source}).rowCount() > 500000);
}

void BenchAnalysisTransforms::totalByGroup()
{
    TransformTotal total;
    total.createParameters({&m_source}, false);
    setColumns(total, "Column", {Number});
    setColumns(total, "By", {Group});
    // The output has a row for each input row, not one for each of the 20 groups.
    QCOMPARE(run(total, {&m_source}).rowCount(), 1000000);
}

void BenchAnalysisTransforms::statsColumnsAndRows()
{
    TransformStats stats;
    stats.createParameters({&m_source}, false);
    setColumns(stats, "Columns", {Number, Second});
    stats.optionByName("Calculation")->setValue(QStringLiteral("Median"));
    stats.optionByName("On")->setValue(QStringLiteral("Columns and rows"));
    QCOMPARE(run(stats, {&m_source}).rowCount(), 1000001);
}

void BenchAnalysisTransforms::summaryWithStatistics()
{
    TransformSummary summary;
    summary.createParameters({&m_source}, false);
    setColumns(summary, "Columns", {Number, Words});
    summary.optionByName("Check_Stats")->setValue(true);
    QCOMPARE(run(summary, {&m_source}).rowCount(), 32);
}

void BenchAnalysisTransforms::ngramsOfWords()
{
    TransformNgram ngram;
    ngram.createParameters({&m_source}, false);
    setColumns(ngram, "Column", {Words});
    ngram.optionByName("Max_N")->setValue(3);
    // 16 words allow at most 16 + 256 + 4,096 = 4,368 different sequences of one to three words.
    QVERIFY(run(ngram, {&m_source}).rowCount() > 1000);
}

void BenchAnalysisTransforms::correlateNumbers()
{
    TransformCorrelate correlate;
    correlate.createParameters({&m_source}, false);
    // Second is half of Number plus 0 to 999, so these two correlate strongly, while Year is drawn
    // independently.
    setColumns(correlate, "Columns", {Number, Year, Second});
    QCOMPARE(run(correlate, {&m_source}).rowCount(), 3);
}

void BenchAnalysisTransforms::differenceByRowNumber()
{
    TransformDiff diff;
    diff.createParameters({&m_source, &m_changed}, false);
    QCOMPARE(run(diff, {&m_source, &m_changed}).rowCount(), 1000);
}

void BenchAnalysisTransforms::differenceByKey()
{
    TransformDiff diff;
    diff.createParameters({&m_source, &m_changed}, false);
    diff.optionByName("By")->setValue(QStringLiteral("Key columns"));
    Parameter *top = diff.optionByName("Top_Key_Column");
    top->setValue(top->valueForColumnNumber(Code + 1));
    Parameter *bottom = diff.optionByName("Bottom_Key_Column");
    bottom->setValue(bottom->valueForColumnNumber(Code + 1));
    // Codes repeat, so a key doesn't single out one row and the check only sets a lower bound.
    QVERIFY(run(diff, {&m_source, &m_changed}).rowCount() >= 1000);
}

void BenchAnalysisTransforms::clusterManual()
{
    TransformCluster cluster;
    cluster.createParameters({&m_source}, false);
    setColumns(cluster, "Column", {Words});
    cluster.optionByName("Terms")->setValue(
        QStringLiteral("red apple\nblue car\nold house\nsmall bus\nthe fast car"));
    QCOMPARE(run(cluster, {&m_source}).rowCount(), 1000000);
}

int main(int argc, char *argv[])
{
    // Summary and Difference read the preferences; keep them away from the
    // user's own settings.
    TestApplication application;
    // Built after the application and so destroyed before it. The result of qExec, nonzero when a
    // test fails, becomes the exit code.
    BenchAnalysisTransforms bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_analysistransforms.moc"
