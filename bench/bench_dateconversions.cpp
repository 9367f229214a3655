#include "../tests/core/testapplication.h"
#include "benchsource.h"
#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/format/transformdateformat.h"

#include <QtTest>

// DateTime Format, Calculate's Month and Summary with dates on a million
// rows of a date column, through createParameters (DateTime Format guesses
// its input format there) and execute. "one format" is the common column
// whose every cell reads with its format; "other formats" has cells written
// otherwise late in the column, which are read with another format where
// that gives one date.
class BenchDateConversions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dateFormatCreated_data();
    void dateFormatCreated();
    void dateFormat_data();
    void dateFormat();
    void month_data();
    void month();
    void summary_data();
    void summary();

private:
    void addCases();
    // Times one run and shows what it said.
    void execute(Transform &transform);
    BenchSource m_source;
};

namespace {

enum Column { OneFormat, OtherFormats };

} // namespace

void BenchDateConversions::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    settings()->setDateFormats(Settings::defaultDayFirstDateFormats());
    const int rows = benchRowCount(1000000);
    Dataset &data = m_source.data;
    data.setColumnCount(2);
    data.setHeader({"one format", "other formats"});
    data.assignColumnIds(1);
    appendDateRows(data, rows, false, QStringLiteral("d-M-yyyy"));
}

void BenchDateConversions::addCases()
{
    QTest::addColumn<int>("column");
    QTest::newRow("one format") << int(OneFormat);
    QTest::newRow("other formats") << int(OtherFormats);
}

void BenchDateConversions::execute(Transform &transform)
{
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&m_source}, error);
    }
    QVERIFY(output.hasRows());
    qDebug().noquote() << transform.resultText() << transform.warnings().join(QLatin1Char(' ')).left(300);
}

void BenchDateConversions::dateFormatCreated_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("first column dates") << int(OneFormat);
}

// The guess of the input format when the item is made.
void BenchDateConversions::dateFormatCreated()
{
    TransformDateFormat transform;
    QBENCHMARK_ONCE {
        transform.createParameters({&m_source}, false);
    }
    qDebug().noquote() << transform.optionByName(QStringLiteral("Input"))->toString();
}

void BenchDateConversions::dateFormat_data()
{
    addCases();
}

void BenchDateConversions::dateFormat()
{
    QFETCH(int, column);
    TransformDateFormat transform;
    transform.createParameters({&m_source}, false);
    transform.optionByName(QStringLiteral("Columns"))->setValue(
        transform.optionByName(QStringLiteral("Columns"))->columnNumbersToVariant({column + 1}));
    transform.optionByName(QStringLiteral("Input"))->setValue(QStringLiteral("d/M/yyyy"));
    transform.optionByName(QStringLiteral("Output"))->setValue(QStringLiteral("yyyy-MM-dd"));
    execute(transform);
}

void BenchDateConversions::month_data()
{
    addCases();
}

void BenchDateConversions::month()
{
    QFETCH(int, column);
    TransformCalculate transform;
    transform.createParameters({&m_source}, false);
    transform.optionByName(QStringLiteral("Operation"))->setValue(QStringLiteral("Month"));
    Parameter *value = transform.optionByName(QStringLiteral("Column1"));
    value->setValue(value->valueForColumnNumber(column + 1));
    execute(transform);
}

void BenchDateConversions::summary_data()
{
    addCases();
}

void BenchDateConversions::summary()
{
    QFETCH(int, column);
    TransformSummary transform;
    transform.createParameters({&m_source}, false);
    transform.optionByName(QStringLiteral("Columns"))->setValue(
        transform.optionByName(QStringLiteral("Columns"))->columnNumbersToVariant({column + 1}));
    transform.optionByName(QStringLiteral("Check_For_Dates"))->setValue(true);
    execute(transform);
}

int main(int argc, char *argv[])
{
    // The transforms read the preferences (date formats); keep them away from
    // the user's own settings.
    TestApplication application;
    BenchDateConversions bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_dateconversions.moc"
