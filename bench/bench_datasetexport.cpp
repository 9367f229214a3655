/*
 * Times turning one large generated dataset into text, as delimited output in three formats and as
 * an HTML table. initTestCase builds the table once, and both exports read it without changing it.
 */
#include "core/dataset.h"

#include <QtTest>

class BenchDatasetExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toDelimited_data();
    void toDelimited();
    void toHtmlTable();

private:
    Dataset m_dataset;
};

void BenchDatasetExport::initTestCase()
{
    // A million rows of five columns, some values needing quotes or escapes.
    m_dataset.setColumnCount(5);
    m_dataset.setHeader({"id", "name", "city", "amount", "note"});
    for (int i = 0; i < 1000000; ++i) {
        // Every city holds a comma. One note in ten holds a tag and double quotes, the other nine
        // are null strings, so empty cells are exported too.
        m_dataset.appendRow({QString::number(i), QStringLiteral("Name %1").arg(i % 977), QStringLiteral("Town, Shire"),
                             QString::number(i * 0.25), i % 10 ? QString() : QStringLiteral("<b>\"x\"</b>")},
                            false);
    }
}

void BenchDatasetExport::toDelimited_data()
{
    // The number goes to toDelimited as it is, so each row name must match the format that number
    // selects there.
    QTest::addColumn<int>("format");
    QTest::newRow("comma separated") << 0;
    QTest::newRow("tab separated") << 1;
    QTest::newRow("plain text") << 2;
}

void BenchDatasetExport::toDelimited()
{
    QFETCH(int, format);
    QBENCHMARK_ONCE {
        const QString text = m_dataset.toDelimited(format);
        QVERIFY(!text.isEmpty());
    }
}

void BenchDatasetExport::toHtmlTable()
{
    QBENCHMARK_ONCE {
        const QString html = m_dataset.toHtmlTable();
        QVERIFY(!html.isEmpty());
    }
}

QTEST_GUILESS_MAIN(BenchDatasetExport)
#include "bench_datasetexport.moc"
