/*
 * Times two jobs on million-row datasets: metrics of four generated columns of different
 * character, and the removal of empty rows. Qt Test runs initTestCase once before the tests, and
 * the dataset, row list and date formats filled there are shared by the five columnMetrics runs,
 * each fed from one line of the data table. removeEmptyRows builds its own dataset, because the
 * call it times changes the data.
 */
#include "core/columnmetrics.h"
#include "core/dataset.h"

#include <QtTest>

// Column metrics of a million-row column: one pass over the cells plus the
// frequency table of distinct values.
class BenchMetrics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnMetrics_data();
    void columnMetrics();
    void removeEmptyRows();

private:
    Dataset m_dataset;
    QList<DataIndex> m_rows;
    QStringList m_dateFormats;
};

void BenchMetrics::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dateFormats = QStringList{"dd/MM/yyyy", "yyyy-MM-dd"};
    const int rows = 1000000;
    const QDate start(2000, 1, 1);
    m_dataset.setColumnCount(4);
    m_dataset.setHeader({"amount", "code", "day", "kind"});
    for (int r = 0; r < rows; ++r) {
        // 100003 is prime, so mixed runs through 0 to 100002 in scattered order before it repeats.
        // Row 1 gives 7919, and 7919 / 8.0 - 5000 is -4010.125. The product leaves the 32-bit
        // range after about row 271000, hence qint64.
        const qint64 mixed = qint64(r) * 7919 % 100003;
        QStringList row{
            QString::number(mixed / 8.0 - 5000, 'f', 3),          // ~100k distinct numbers
            QStringLiteral("C%1").arg(r),                          // all distinct
            start.addDays(mixed % 9000).toString(Qt::ISODate),     // dates with gaps
            r % 17 == 0 ? QString() : QStringLiteral("kind%1").arg(mixed % 12)}; // few values
        m_dataset.internRow(row);
        m_dataset.appendRow(row, false);
    }
    m_rows = m_dataset.allRowIndexes();
}

void BenchMetrics::columnMetrics_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("checkDates");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("drillDownLimit");
    QTest::newRow("numbers, summary") << 0 << true << true << 0;
    QTest::newRow("numbers, view with all rows") << 0 << false << true << -1;
    QTest::newRow("distinct texts, summary") << 1 << true << false << 0;
    QTest::newRow("dates, summary") << 2 << true << true << 0;
    QTest::newRow("few values, view with all rows") << 3 << false << false << -1;
}

void BenchMetrics::columnMetrics()
{
    QFETCH(int, column);
    QFETCH(bool, checkDates);
    QFETCH(bool, statistics);
    QFETCH(int, drillDownLimit);
    ColumnMetrics metrics;
    QBENCHMARK {
        metrics = m_dataset.columnMetrics(column, m_rows, 10, true, drillDownLimit == 0,
                                          checkDates, statistics, m_dateFormats,
                                          drillDownLimit);
    }
    // Whatever the column and flags, a row must be counted either as empty or as non-empty.
    QCOMPARE(metrics.nonEmptyCount + metrics.emptyCount, m_rows.size());
}

void BenchMetrics::removeEmptyRows()
{
    // Every third row empty: one rebuild of the row list.
    Dataset dataset;
    dataset.setColumnCount(2);
    for (int r = 0; r < 1000000; ++r)
        dataset.appendRow(r % 3 == 0 ? QStringList{QString(), QString()}
                                     : QStringList{QStringLiteral("x"), QString()},
                          false);
    // Timed in a single pass, since a second one would find the empty rows already gone and
    // overwrite this count.
    int removed = 0;
    QBENCHMARK_ONCE {
        removed = dataset.removeEmptyRows();
    }
    // Rows 0, 3, 6 up to 999999 are empty: 999999 / 3 + 1 = 333334.
    QCOMPARE(removed, 333334);
}

QTEST_MAIN(BenchMetrics)
#include "bench_metrics.moc"
