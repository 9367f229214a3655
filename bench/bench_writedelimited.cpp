#include "core/dataset.h"
#include "io/textwriters.h"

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
    const int rows = 1000000;
    const int columns = 10;
    m_dataset.setColumnCount(columns);
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header.append(QStringLiteral("column %1").arg(c + 1));
    QStringList row;
    for (int r = 0; r < rows; ++r) {
        row.clear();
        row << QString::number(r) << QStringLiteral("name %1").arg(r % 977)
            << QString::number(r * 0.25, 'f', 2) << QStringLiteral("2024-01-%1").arg(r % 28 + 1)
            << (r % 3 ? QStringLiteral("plain") : QStringLiteral("has,comma"))
            << QStringLiteral("say \"%1\"").arg(r % 13) << QString::number(r % 1000)
            << QString() << QStringLiteral("caf\u00e9 %1").arg(r % 31) << QStringLiteral("x");
        m_dataset.appendRow(row, false);
    }
    m_dataset.setHeader(header);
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
