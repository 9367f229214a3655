/*
 * Times one sort and one filter on a generated table of three columns. initTestCase fills m_source
 * once, and both tests read it through a pointer. Each test creates its transform, calls
 * createParameters, sets the "Columns" option and times a single execute call, with the row count
 * checked and the result text printed outside the timing.
 */
#include "../tests/core/testapplication.h"
#include "benchsource.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformsort.h"

#include <QtTest>

// Sorting and filtering a million generated rows through the transforms, as
// the run engine calls them.
class BenchRowTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sortNumericDescending();
    void filterEqualTo();

private:
    BenchSource m_source;
};

void BenchRowTransforms::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    Dataset &data = m_source.data;
    data.setColumnCount(3);
    data.setHeader({"number", "code", "group"});
    data.assignColumnIds(1);
    BenchNumbers numbers;
    auto next = [&numbers] { return numbers.next(); };
    for (int r = 0; r < rows; ++r) {
        // Runs from -5000.00 to 14999.99 in steps of 0.01: a draw of 123456 gives 1234.56 - 5000 =
        // -3765.44.
        const double number = double(next() % 2000000) / 100.0 - 5000;
        data.appendRow({QString::number(number, 'f', 2), QStringLiteral("C%1").arg(next() % 100000),
                        QStringLiteral("G%1").arg(next() % 20)},
                       true);
    }
}

void BenchRowTransforms::sortNumericDescending()
{
    TransformSort sort;
    sort.createParameters({&m_source}, false);
    sort.optionByName(QStringLiteral("Columns"))
        ->setValue(sortLevelsToVariant({{m_source.data.columnId(0), false}}));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = sort.execute({&m_source}, error);
    }
    // Sorting may reorder rows but must not lose or add one.
    QCOMPARE(output.rowCount(), m_source.data.rowCount());
    qDebug().noquote() << sort.information().join(QLatin1Char('\n')) << "/" << sort.resultText();
}

void BenchRowTransforms::filterEqualTo()
{
    TransformFilter filter;
    filter.createParameters({&m_source}, false);
    FilterTerms terms;
    terms.terms = {Condition(m_source.data.columnId(2), 1, QStringLiteral("G7"))};
    filter.optionByName(QStringLiteral("Columns"))->setValue(filterTermsToVariant(terms));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = filter.execute({&m_source}, error);
    }
    // With twenty groups about 50000 rows should match. The exact number depends on the generator,
    // so the check just asks for a non-empty result.
    QVERIFY(output.rowCount() > 0);
    qDebug().noquote() << filter.resultText();
}

int main(int argc, char *argv[])
{
    // The transforms read the preferences (date formats); keep them away from
    // the user's own settings.
    TestApplication application;
    BenchRowTransforms bench;
    // Returns the number of failed tests as the exit code, so 0 means that all passed.
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_rowtransforms.moc"
