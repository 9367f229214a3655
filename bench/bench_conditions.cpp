/*
 * Measures how fast conditions are tested against a million rows held in m_dataset, which
 * initTestCase fills and the tests only read. Qt Test calls each _data slot first and then runs
 * its test once per row of that table, so paired rows show what a cache saves. Each test counts
 * the matching rows and requires at least one, which shows that the condition really applied.
 */
#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/filterterms.h"

#include <QtTest>

// Filtering a million rows by one condition, as the Filter transform tests
// them (through the parse caches) and as Slice and New rows do (without).
class BenchConditions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterMillionRows_data();
    void filterMillionRows();
    void regexMillionCells_data();
    void regexMillionCells();

private:
    Dataset m_dataset;
};

void BenchConditions::initTestCase()
{
    constexpr int rows = 1000000;
    m_dataset.setColumnCount(4);
    m_dataset.setHeader({"Id", "Name", "Price", "City"});
    m_dataset.assignColumnIds(1);
    for (int i = 0; i < rows; ++i) {
        // Each of the 5,000 names comes 200 times, prices run from 0.00 to 1220.00, and a third of
        // the rows have Köln.
        m_dataset.appendRow({QString::number(i), QStringLiteral("Name %1").arg(i % 5000),
                             QString::number(i % 977 * 1.25, 'f', 2),
                             i % 3 ? QStringLiteral("Zürich") : QStringLiteral("Köln")},
                            false);
    }
}

void BenchConditions::filterMillionRows_data()
{
    QTest::addColumn<int>("column"); // 0 for any column
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cached");

    const int equal = int(ComparisonOperator::EqualTo);
    const int contains = int(ComparisonOperator::Contains);
    const int regex = int(ComparisonOperator::MatchesRegex);
    QTest::newRow("equals text") << 4 << equal << "Köln" << true;
    QTest::newRow("equals text, uncached") << 4 << equal << "Köln" << false;
    // The matching cells read "12.50", so this passes only if the values are compared as numbers;
    // 1,024 rows match.
    QTest::newRow("equals number") << 3 << equal << "12.5" << true;
    QTest::newRow("equals number, uncached") << 3 << equal << "12.5" << false;
    // The variable stands for the row's own price, so the value has to be resolved for each row.
    QTest::newRow("equals own column") << 3 << equal << "$(Price)" << true;
    // 15 names hold "499": 499, 1499 to 4499 in steps of 1,000, and 4990 to 4999. That makes 3,000
    // rows.
    QTest::newRow("contains") << 2 << contains << "499" << true;
    QTest::newRow("contains, any column") << 0 << contains << "499" << true;
    QTest::newRow("regex") << 2 << regex << "^Name 4\\d9$" << true;
    QTest::newRow("regex, any column") << 0 << regex << "^Name 4\\d9$" << true;
}

void BenchConditions::filterMillionRows()
{
    QFETCH(int, column);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(bool, cached);

    FilterTerms terms;
    // Column numbers in the table start at 1; 0 becomes a default ColumnId, which stands for any
    // column.
    terms.terms = {Condition(column > 0 ? m_dataset.columnId(column - 1) : ColumnId(), op, value)};
    const ColumnVariables variables(m_dataset.columnVariableHash());
    const ColumnDateFormats noDates;
    int passing = 0;
    QBENCHMARK {
        clearComparisonCaches();
        passing = 0;
        for (int r = 0, rows = m_dataset.rowCount(); r < rows; ++r) {
            passing += cached ? terms.matchRowCached(m_dataset, variables, r, noDates, true)
                              : terms.matchRow(m_dataset, variables, r, noDates, true);
        }
    }
    // Keeps cached values from reaching the next table row.
    clearComparisonCaches();
    QVERIFY(passing > 0);
}

void BenchConditions::regexMillionCells_data()
{
    QTest::addColumn<bool>("compiledOnce");
    QTest::newRow("compiled once") << true;
    QTest::newRow("compiled per cell") << false;
}

// What keeping compiled patterns saves.
void BenchConditions::regexMillionCells()
{
    QFETCH(bool, compiledOnce);
    const QString pattern = QStringLiteral("^Name 4\\d9$");
    // Lives outside the measured block, so the compiled pattern also lasts across repeated passes.
    RegexCache regexes;
    int passing = 0;
    QBENCHMARK {
        passing = 0;
        for (int r = 0, rows = m_dataset.rowCount(); r < rows; ++r) {
            passing += evaluateCondition(int(ComparisonOperator::MatchesRegex),
                                         m_dataset.cell(r, 1), pattern, {}, {}, true,
                                         compiledOnce ? &regexes : nullptr);
        }
    }
    QVERIFY(passing > 0);
}

QTEST_MAIN(BenchConditions)
#include "bench_conditions.moc"
