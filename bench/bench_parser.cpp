/*
 * Times the Dataset constructor that parses a text stream, once for each of the two optimizeFor
 * settings. The file is opened and its codec set before the clock starts.
 */
#include "core/dataset.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

// Parses the CSV named by DARTFOLD_BENCH_CSV (see make_csv.py) into a Dataset.
class BenchParser : public QObject
{
    Q_OBJECT

private slots:
    void parseFile_data();
    void parseFile();
};

void BenchParser::parseFile_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::newRow("minimum memory") << 0;
    QTest::newRow("maximum speed") << 1;
}

void BenchParser::parseFile()
{
    // An unset variable and an empty one both give an empty path and skip the test.
    const QString path = qEnvironmentVariable("DARTFOLD_BENCH_CSV");
    if (path.isEmpty())
        QSKIP("Set DARTFOLD_BENCH_CSV to a CSV file (bench/make_csv.py writes one).");
    QFETCH(int, optimizeFor);
    // The setting is static, so it must be chosen before the Dataset is built and is put back to 0
    // at the end.
    Dataset::setOptimizeFor(optimizeFor);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    Dataset dataset;
    QBENCHMARK {
        dataset = Dataset(stream, QLatin1Char(','), 0, false, false, false);
    }
    QVERIFY(dataset.rowCount() > 0);
    qInfo("%d rows x %d columns", dataset.rowCount(), dataset.columnCount());
    Dataset::setOptimizeFor(0);
}

QTEST_GUILESS_MAIN(BenchParser)
#include "bench_parser.moc"
