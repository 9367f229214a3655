#include "core/dataset.h"
#include "io/textwriters.h"
#include "mixedtable.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

// Writes a million rows of ten columns as CSV to a file.
class BenchWriteDelimited : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeCsv_data();
    void writeCsv();

private:
    Dataset m_dataset;
    QTemporaryDir m_dir;
};

void BenchWriteDelimited::initTestCase()
{
    m_dataset = makeMixedTable(1000000);
    QVERIFY(m_dir.isValid());
}

void BenchWriteDelimited::writeCsv_data()
{
    QTest::addColumn<int>("quoting");
    QTest::newRow("as needed") << 0;
    QTest::newRow("always") << 1;
    QTest::newRow("never") << 2;
}

void BenchWriteDelimited::writeCsv()
{
    QFETCH(int, quoting);
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    QString warning;
    QBENCHMARK {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeDelimited(stream, m_dataset, true, QStringLiteral("UTF-8"), DelimiterType::Comma,
                       QChar(), toOutputQuoting(quoting), LineEnding::Windows, true, &warning,
                       nullptr);
    }
    qInfo("%lld bytes", QFileInfo(path).size());
}

QTEST_GUILESS_MAIN(BenchWriteDelimited)
#include "bench_writedelimited.moc"
