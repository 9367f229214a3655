#include "core/dataset.h"
#include "io/textwriters.h"

#include <QtCore/QHash>
#include "mixedtable.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

namespace {

// The table with each repeated text kept once and shared by its cells, as a
// read of a file leaves the texts of columns of few values.
Dataset pooledCopy(const Dataset &table)
{
    Dataset pooled;
    pooled.setColumnCount(table.columnCount());
    QHash<QString, QString> pool;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row = table.constRow(r);
        for (QString &cell : row)
            cell = *pool.insert(cell, cell);
        pooled.appendRow(row, false);
    }
    pooled.setHeader(table.header());
    return pooled;
}

} // namespace

// Writes a million rows of ten columns as CSV to a file, with each cell kept
// as its bytes and with repeated texts shared.
class BenchWriteDelimited : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeCsv_data();
    void writeCsv();

private:
    Dataset m_dataset;
    Dataset m_pooled;
    QTemporaryDir m_dir;
};

void BenchWriteDelimited::initTestCase()
{
    m_dataset = makeMixedTable(1000000);
    m_pooled = pooledCopy(m_dataset);
    QVERIFY(m_dir.isValid());
}

void BenchWriteDelimited::writeCsv_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("pooled");
    QTest::newRow("as needed") << 0 << false;
    QTest::newRow("always") << 1 << false;
    QTest::newRow("never") << 2 << false;
    QTest::newRow("as needed, shared texts") << 0 << true;
}

void BenchWriteDelimited::writeCsv()
{
    QFETCH(int, quoting);
    QFETCH(bool, pooled);
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    QString warning;
    QBENCHMARK {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeDelimited(stream, pooled ? m_pooled : m_dataset, true, QStringLiteral("UTF-8"), DelimiterType::Comma,
                       QChar(), toOutputQuoting(quoting), LineEnding::Windows, true, &warning,
                       nullptr);
    }
    qInfo("%lld bytes", QFileInfo(path).size());
}

QTEST_GUILESS_MAIN(BenchWriteDelimited)
#include "bench_writedelimited.moc"
