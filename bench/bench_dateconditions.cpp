#include "../tests/core/testapplication.h"
#include "benchsource.h"
#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "transform/filterterms.h"
#include "transform/ifrules.h"
#include "transform/parameter.h"
#include "transforms/column/transformif.h"
#include "transforms/row/transformfilter.h"

#include <QtTest>

// Filter and If on a million rows whose condition compares a date column,
// through execute: the column's date format is guessed and held to every
// cell, then each row is tested. "one format" is the common column whose
// every cell reads with its format; "other formats" has cells written
// otherwise late in the column, which are read with another format where
// that gives one date.
class BenchDateConditions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterLaterThan_data();
    void filterLaterThan();
    void ifEarlierThan_data();
    void ifEarlierThan();

private:
    void addCases();
    BenchSource m_source;
};

namespace {

enum Column { Id, OneFormat, OtherFormats };

} // namespace

void BenchDateConditions::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    settings()->setDateFormats(Settings::defaultDayFirstDateFormats());
    const int rows = benchRowCount(1000000);
    Dataset &data = m_source.data;
    data.setColumnCount(3);
    data.setHeader({"id", "one format", "other formats"});
    data.assignColumnIds(1);
    appendDateRows(data, rows, true, QStringLiteral("yyyy-M-d"));
}

void BenchDateConditions::addCases()
{
    QTest::addColumn<int>("column");
    QTest::newRow("one format") << int(OneFormat);
    QTest::newRow("other formats") << int(OtherFormats);
}

void BenchDateConditions::filterLaterThan_data()
{
    addCases();
}

void BenchDateConditions::filterLaterThan()
{
    QFETCH(int, column);
    TransformFilter filter;
    filter.createParameters({&m_source}, false);
    FilterTerms terms;
    terms.terms = {Condition(m_source.data.columnId(column), 4, QStringLiteral("15/6/2012"))};
    filter.optionByName(QStringLiteral("Columns"))->setValue(filterTermsToVariant(terms));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = filter.execute({&m_source}, error);
    }
    QVERIFY(output.rowCount() > 0);
    qDebug().noquote() << filter.resultText() << filter.warnings().join(QLatin1Char(' '));
}

void BenchDateConditions::ifEarlierThan_data()
{
    addCases();
}

void BenchDateConditions::ifEarlierThan()
{
    QFETCH(int, column);
    TransformIf transform;
    transform.createParameters({&m_source}, false);
    IfRules rules;
    IfClause early;
    early.conditions = {Condition(m_source.data.columnId(column), 5, QStringLiteral("1/1/2005"))};
    early.result = QStringLiteral("early");
    rules.clauses = {early};
    rules.elseText = QStringLiteral("late");
    transform.optionByName(QStringLiteral("If"))->setValue(ifRulesToVariant(rules));
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&m_source}, error);
    }
    QVERIFY(output.hasRows());
    qDebug().noquote() << transform.resultText() << transform.warnings().join(QLatin1Char(' '));
}

int main(int argc, char *argv[])
{
    // The transforms read the preferences (date formats); keep them away from
    // the user's own settings.
    TestApplication application;
    BenchDateConditions bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_dateconditions.moc"
