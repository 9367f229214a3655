/*
 * Times number parsing, number formatting, numeric-aware sorting and quartiles on data made once
 * in initTestCase. The parsing and sorting tests read the texts in m_cells, while the formatting
 * and quartile tests read the doubles in m_values. Results are summed or checked after the timed
 * loops, so that the work has a visible use.
 */
#include "core/numbertext.h"
#include "core/statistics.h"

#include <QtTest>

// Reading and writing the numbers of a million-row column.
class BenchNumberText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textToDoubleMillionCells();
    void textToDoubleWithCurrencyMillionCells();
    void formatDoubleMillionValues();
    void sortNumericAwareHundredThousand();
    void quartilesMillionValues();

private:
    QStringList m_cells;
    QList<double> m_values;
};

void BenchNumberText::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_cells.reserve(1000000);
    m_values.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
        const double value = (qint64(i) * 7919 % 100003) / 8.0 - 5000;
        m_values.append(value);
        // One cell in ten is not a number, so parsing also meets its failure path. m_values still
        // holds a number at those indexes. Eighths need at most three decimals, so the text loses
        // nothing.
        m_cells.append(i % 10 == 0 ? QStringLiteral("n/a") : QString::number(value, 'f', 3));
    }
}

void BenchNumberText::textToDoubleMillionCells()
{
    double sum = 0;
    QBENCHMARK {
        for (const QString &cell : qAsConst(m_cells)) {
            // The flag is not consulted: whatever comes back for "n/a" goes into the sum too.
            bool ok = false;
            sum += textToDouble(cell, false, false, &ok);
        }
    }
    QVERIFY(sum != 0);
}

void BenchNumberText::textToDoubleWithCurrencyMillionCells()
{
    double sum = 0;
    QBENCHMARK {
        for (const QString &cell : qAsConst(m_cells)) {
            bool ok = false;
            sum += textToDouble(cell, false, true, &ok);
        }
    }
    QVERIFY(sum != 0);
}

void BenchNumberText::formatDoubleMillionValues()
{
    int length = 0;
    QBENCHMARK {
        for (double value : qAsConst(m_values))
            length += formatDouble(value, false, -1, true).size();
    }
    QVERIFY(length > 0);
}

void BenchNumberText::sortNumericAwareHundredThousand()
{
    // The sort works in place, so each timed pass starts from a fresh copy of this unsorted list.
    const QStringList texts = m_cells.mid(0, 100000);
    QBENCHMARK {
        QStringList sorted = texts;
        sortNumericAware(sorted, QString());
    }
}

void BenchNumberText::quartilesMillionValues()
{
    bool ok = false;
    QBENCHMARK {
        quartiles(m_values, &ok);
    }
    QVERIFY(ok);
}

QTEST_MAIN(BenchNumberText)
#include "bench_numbertext.moc"
