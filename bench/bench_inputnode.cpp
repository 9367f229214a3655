#include "core/dataset.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "io/inputnode.h"

#include "../tests/core/testapplication.h"

#include <QtTest/QtTest>

// Reads the CSV named by DARTFOLD_BENCH_CSV (see make_csv.py) through an
// input item, as a run does: the checks before the read, the read with the
// delimiter and quoting guessed, the header, the column identities.
class BenchInputNode : public QObject
{
    Q_OBJECT

private slots:
    void process_data();
    void process();
};

void BenchInputNode::process_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::newRow("minimum memory") << 0;
    QTest::newRow("maximum speed") << 1;
}

void BenchInputNode::process()
{
    const QString path = qEnvironmentVariable("DARTFOLD_BENCH_CSV");
    if (path.isEmpty())
        QSKIP("Set DARTFOLD_BENCH_CSV to a CSV file (bench/make_csv.py writes one).");
    QFETCH(int, optimizeFor);
    Dataset::setOptimizeFor(optimizeFor);

    InputNode input(int(FileFormat::DelimitedText), path, QString(), QStringLiteral("bench"));
    QBENCHMARK {
        input.setState(int(ItemStatus::NeedsUpdating), false);
        input.process(false, false);
    }
    QCOMPARE(input.state(), int(ItemStatus::UpToDate));
    qInfo("%d rows x %d columns in %lld ms; %s", input.rowCount(), input.columnCount(),
          input.processingMsecs(), qPrintable(input.information().join(QString()).simplified()));
    Dataset::setOptimizeFor(0);
}

int main(int argc, char **argv)
{
    TestApplication application;
    BenchInputNode bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_inputnode.moc"
