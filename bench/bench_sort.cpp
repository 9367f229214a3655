/*
 * Generates a million-row table once, then sorts a copy of it in each test. The tests differ only
 * in the arguments they hand to sortBy, whose keys count the columns from 1 and may carry a minus
 * sign.
 */
#include "core/dataset.h"

#include <QtTest>

// Sorting a million-row dataset by one column of each kind.
class BenchSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numericColumn();
    void textColumnLocaleAware();
    void textColumnCaseInsensitive();
    void dateColumn();
    void numericColumnWithRanks();

private:
    void sortBy(int key, bool localeAware, bool caseSensitive, bool addRank = false);

    Dataset m_dataset;
};

void BenchSort::initTestCase()
{
    // A fixed default locale keeps locale-dependent work the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // String pools only slow down building the data here.
    Dataset::setOptimizeFor(1);
    const int rows = 1000000;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzAEIOU\u00e9\u00fc");
    m_dataset.setColumnCount(4);
    m_dataset.setHeader({"number", "word", "date", "rank"});
    m_dataset.setHasHeader(true);
    quint32 state = 12345;
    // A linear congruential generator modulo 2^32 with a fixed seed, so each run sorts the same
    // rows. The shift drops the low bits, which repeat soonest.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const QDate start(1990, 1, 1);
    for (int r = 0; r < rows; ++r) {
        // Ranges from -5000.00 to 14999.99.
        const double number = double(next() % 2000000) / 100.0 - 5000;
        QString word;
        // Words have 3 to 10 letters.
        const int length = 3 + int(next() % 8);
        for (int i = 0; i < length; ++i)
            word.append(letters.at(int(next() % letters.size())));
        const QString date = start.addDays(next() % 12000).toString(QStringLiteral("yyyy-MM-dd"));
        m_dataset.appendRow({QString::number(number, 'f', 2), word, date, QString()}, true);
    }
}

void BenchSort::sortBy(int key, bool localeAware, bool caseSensitive, bool addRank)
{
    const QStringList formats = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")};
    QString log;
    // The copy is made inside the timed block and counts in the result; m_dataset keeps its
    // unsorted order for the next test.
    QBENCHMARK_ONCE {
        Dataset dataset = m_dataset;
        dataset.sortByColumns({key}, formats, addRank, 1, 0, localeAware, caseSensitive, true,
                              &log);
    }
    qDebug().noquote() << log;
}

void BenchSort::numericColumn()
{
    sortBy(1, false, true);
}

void BenchSort::textColumnLocaleAware()
{
    sortBy(2, true, true);
}

void BenchSort::textColumnCaseInsensitive()
{
    sortBy(-2, false, false);
}

void BenchSort::dateColumn()
{
    sortBy(3, false, true);
}

void BenchSort::numericColumnWithRanks()
{
    sortBy(-1, false, true, true);
}

QTEST_MAIN(BenchSort)
#include "bench_sort.moc"
