/*
 * Times readTextFile from path to finished dataset, once for each of the two optimizeFor settings.
 * The reader gets just a path, so opening the file and working out its format are part of the
 * measured time.
 */
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QtTest/QtTest>

// Reads the CSV named by DARTFOLD_BENCH_CSV (see make_csv.py) as an input
// with every option left at Automatic.
class BenchReadDelimited : public QObject
{
    Q_OBJECT

private slots:
    void readFile_data();
    void readFile();
};

void BenchReadDelimited::readFile_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::newRow("minimum memory") << 0;
    QTest::newRow("maximum speed") << 1;
}

void BenchReadDelimited::readFile()
{
    const QString path = qEnvironmentVariable("DARTFOLD_BENCH_CSV");
    if (path.isEmpty())
        QSKIP("Set DARTFOLD_BENCH_CSV to a CSV file (bench/make_csv.py writes one).");
    QFETCH(int, optimizeFor);
    // A static setting shared by all datasets, hence the return to 0 after the run.
    Dataset::setOptimizeFor(optimizeFor);

    TextReadOptions options;
    options.path = path;
    TextReadResult result;
    QBENCHMARK {
        result = readTextFile(options);
    }
    // Checked before the counts are printed, so a failed read is not reported as a result.
    QCOMPARE(result.state, ItemStatus::UpToDate);
    qInfo("%d rows x %d columns; %s", result.dataset.rowCount(), result.dataset.columnCount(),
          qPrintable(result.information.join(QString()).simplified()));
    Dataset::setOptimizeFor(0);
}

QTEST_GUILESS_MAIN(BenchReadDelimited)
#include "bench_readdelimited.moc"
