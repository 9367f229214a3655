/*
 * Generates one set of records as a JSON array and as one object per line, and times reading both,
 * then writing and rereading the data. The tests hand data on and rely on Qt Test running slots in
 * the order of declaration. readJson leaves the dataset that both writers use, and writeXml leaves
 * the text that readXml parses. A slot run alone therefore finds its input empty.
 */
#include "core/dataset.h"
#include "io/jsonreader.h"
#include "io/jsonwriter.h"
#include "io/textreadoptions.h"
#include "io/xmlreader.h"
#include "io/xmlwriter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

// Reads 100,000 JSON records (numbers, texts, a nested object, an array) and
// writes the result as JSON and as XML.
class BenchStructured : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readJson();
    void readJsonLines();
    void writeJson();
    void writeXml();
    void readXml();

private:
    // Also the row count that the reading tests expect, so the input and the checks change
    // together.
    static constexpr int Records = 100000;
    QString m_jsonText;
    QString m_jsonLines;
    QString m_xmlText;
    Dataset m_dataset;
    QTemporaryDir m_dir;
};

namespace {

// The input's defaults.
TextReadOptions inputOptions()
{
    TextReadOptions options;
    options.ignoreEmptyRows = true;
    return options;
}

} // namespace

void BenchStructured::initTestCase()
{
    // A failure here makes Qt Test skip all the tests, which need the folder or the texts built
    // below.
    QVERIFY(m_dir.isValid());
    QStringList records;
    records.reserve(Records);
    for (int i = 0; i < Records; ++i) {
        // Each arg call fills the lowest marker left, so the calls must follow the order %1 to %8.
        // Record 1 gets price 0.25, active true, zip 10001 and tags t1 and u1. The moduli set how
        // often values repeat: 977 names, but only 113 cities.
        records.append(QStringLiteral("{\"id\": %1, \"name\": \"name %2\", \"price\": %3, "
                                      "\"active\": %4, \"address\": {\"city\": \"city %5\", "
                                      "\"zip\": \"%6\"}, \"tags\": [\"t%7\", \"u%8\"], "
                                      "\"note\": null}")
                           .arg(i)
                           .arg(i % 977)
                           .arg(i * 0.25, 0, 'f', 2)
                           .arg(i % 2 ? "true" : "false")
                           .arg(i % 113)
                           .arg(10000 + i % 9000)
                           .arg(i % 7)
                           .arg(i % 5));
    }
    m_jsonText = QLatin1Char('[') + records.join(QStringLiteral(",\n")) + QLatin1Char(']');
    m_jsonLines = records.join(QLatin1Char('\n'));
    qInfo("JSON text: %d characters", m_jsonText.size());
}

void BenchStructured::readJson()
{
    // The leading colons pick the global reader over this slot of the same name. The last pass
    // leaves its dataset for the writers.
    QBENCHMARK {
        m_dataset = ::readJson(m_jsonText, inputOptions()).dataset;
    }
    QCOMPARE(m_dataset.rowCount(), Records);
    qInfo("%d columns", m_dataset.columnCount());
}

void BenchStructured::readJsonLines()
{
    // A local dataset, so that m_dataset keeps the rows of the array for the writers.
    Dataset dataset;
    QBENCHMARK {
        dataset = ::readJson(m_jsonLines, inputOptions()).dataset;
    }
    // A line is a document object: its object member is a row of its own.
    QCOMPARE(dataset.rowCount(), 2 * Records);
}

void BenchStructured::writeJson()
{
    const QString path = m_dir.filePath(QStringLiteral("out.json"));
    // Columns count from 0 here: id, price and active.
    const JsonColumnTypes types{{0, JsonValueType::Number}, {2, JsonValueType::Number},
                                {3, JsonValueType::Boolean}};
    // Opening with WriteOnly truncates the file, so each pass writes it afresh. The stream is
    // destroyed before the file and flushes into it, which keeps that cost inside the measurement.
    QBENCHMARK {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        int issues = 0;
        ::writeJson(stream, m_dataset, types, false, QStringLiteral("UTF-8"), 2, true,
                    LineEnding::Unix, &issues, nullptr, nullptr, nullptr);
    }
    qInfo("%lld bytes", QFileInfo(path).size());
}

void BenchStructured::writeXml()
{
    const QString path = m_dir.filePath(QStringLiteral("out.xml"));
    QBENCHMARK {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        ::writeXml(stream, m_dataset, false, QStringLiteral("UTF-8"), QString(),
                   QStringLiteral("root"), QString(), QStringLiteral("record"), 2, QString(), true,
                   LineEnding::Unix, nullptr);
    }
    qInfo("%lld bytes", QFileInfo(path).size());
    // Read back outside the timed block, as the input of readXml.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_xmlText = QString::fromUtf8(file.readAll());
}

void BenchStructured::readXml()
{
    Dataset dataset;
    QBENCHMARK {
        dataset = ::readXml(m_xmlText, inputOptions()).dataset;
    }
    QCOMPARE(dataset.rowCount(), Records);
}

QTEST_GUILESS_MAIN(BenchStructured)
#include "bench_structured.moc"
