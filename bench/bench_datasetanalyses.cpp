/*
 * Times three kinds of per-row dataset work as Qt Test benchmarks over one generated table. Qt
 * Test calls initTestCase first, which fills the shared table and the list of its row indexes. The
 * later benchmarks take both as input, and marking works on a copy, so the order in which they run
 * does not change what they measure.
 */
#include "core/characterclasses.h"
#include "core/charclasscounts.h"
#include "core/columnvariables.h"
#include "core/dataset.h"

#include <QtTest>

// Per-row work over a million-row dataset: expanding column variables,
// counting character classes and annotating cells.
class BenchDatasetAnalyses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void expandVariablesMillionRows();
    void expandWithoutVariablesMillionRows();
    void countCharacterClassesMillionRows();
    void markMillionCells();

private:
    Dataset m_dataset;
    QList<DataIndex> m_allRows;
};

void BenchDatasetAnalyses::initTestCase()
{
    constexpr int rows = 1000000;
    m_dataset.setColumnCount(4);
    m_dataset.setHeader({"Id", "Name", "Price", "City"});
    m_allRows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // The modulo applies before the product: row 978 gets price (978 % 977) * 1.25, written
        // "1.25". Rows divisible by 3 get the city with extra spaces and a euro sign.
        m_dataset.appendRow({QString::number(i), QStringLiteral("Name %1").arg(i % 5000),
                             QString::number(i % 977 * 1.25, 'f', 2),
                             i % 3 ? QStringLiteral("Zürich") : QStringLiteral(" Köln  €")},
                            false);
        m_allRows.append(i);
    }
}

void BenchDatasetAnalyses::expandVariablesMillionRows()
{
    const ColumnVariables variables(m_dataset.columnVariableHash());
    const QString text = QStringLiteral("$(Name) in $(City) costs $(3) (id $(1))");
    // QBENCHMARK may repeat its block and the sum carries over, so a 32-bit total could overflow
    // after enough passes of a million rows.
    qint64 length = 0;
    QBENCHMARK {
        for (int r = 0, rows = m_dataset.rowCount(); r < rows; ++r)
            length += expandVariables(m_dataset, variables, r, text).size();
    }
    QVERIFY(length > 0);
}

void BenchDatasetAnalyses::expandWithoutVariablesMillionRows()
{
    const ColumnVariables variables(m_dataset.columnVariableHash());
    const QString text = QStringLiteral("a plain replacement text");
    qint64 length = 0;
    QBENCHMARK {
        for (int r = 0, rows = m_dataset.rowCount(); r < rows; ++r)
            length += expandVariables(m_dataset, variables, r, text).size();
    }
    QVERIFY(length > 0);
}

void BenchDatasetAnalyses::countCharacterClassesMillionRows()
{
    int total = 0;
    QBENCHMARK {
        total = m_dataset.countCharacterClasses(m_allRows).total(characterClassCount - 1);
    }
    QVERIFY(total > 0);
}

void BenchDatasetAnalyses::markMillionCells()
{
    // The copy is made inside the block so that each pass starts from unmarked cells; its cost is
    // therefore part of the time.
    QBENCHMARK {
        Dataset marked = m_dataset;
        for (int r = 0, rows = marked.rowCount(); r < rows; ++r)
            marked.recordColumnRuleFailAtCell(r, r % 4, 7, r % 3);
        QVERIFY(marked.hasCellMarks());
    }
}

QTEST_MAIN(BenchDatasetAnalyses)
#include "bench_datasetanalyses.moc"
