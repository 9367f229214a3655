#include "../tests/core/testapplication.h"
#include "../tests/graph/testnodes.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"
#include "mixedtable.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// A million rows of ten columns through an output item: the whole write path
// (copy of the upstream dataset, checks, file replaced through a temporary
// file) into one CSV file, and split into ten files by the values of a column.
// And a thousand rows appended to a file of a million: a CSV file, whose ends
// alone are read, and a JSON file, read whole to be sure it is one array.
class BenchOutputNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneCsvFile();
    void oneFilePerValue();
    void appendToLargeFile_data();
    void appendToLargeFile();

private:
    void runOutput(OutputNode *output);

    QTemporaryDir m_dir;
    TestScene m_scene;
    FakeInputNode *m_input = nullptr;
};

void BenchOutputNode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    // The last column names one of ten files, for one file per value.
    Dataset dataset = makeMixedTable(1000000);
    for (int r = 0; r < dataset.rowCount(); ++r)
        dataset.row(r)[9] = m_dir.filePath(QStringLiteral("part%1.csv").arg(r % 10));
    m_input = m_scene.placeInput({0, 0});
    m_input->source = dataset;
    m_input->process(false, false);
}

void BenchOutputNode::runOutput(OutputNode *output)
{
    m_scene.place(output, {240, 0});
    Connection *connection = m_scene.link(m_input, output);
    QBENCHMARK {
        output->setState(int(ItemStatus::NeedsUpdating), false);
        output->process(false, false);
    }
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->rowCount(), 1000000);
    qInfo().noquote() << output->information().join(QLatin1Char(' ')).simplified().left(200);
    connection->remove();
    delete output;
}

void BenchOutputNode::oneCsvFile()
{
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    runOutput(new OutputNode(0, path, QString(), QString()));
    qInfo("%lld bytes", QFileInfo(path).size());
}

void BenchOutputNode::oneFilePerValue()
{
    auto *output = new OutputNode(0, QStringLiteral("parts"), QString(), QString());
    output->setSingleOrMulti(1);
    output->setMultiFileConfirm(false);
    output->setMultiFileColumnRef(m_input->dataset().columnId(9));
    runOutput(output);
}

void BenchOutputNode::appendToLargeFile_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::newRow("CSV") << int(FileFormat::DelimitedText) << QStringLiteral("large.csv");
    QTest::newRow("JSON") << int(FileFormat::Json) << QStringLiteral("large.json");
}

void BenchOutputNode::appendToLargeFile()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    // The large file, written whole once.
    runOutput(new OutputNode(fileType, path, QString(), QString()));
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->source = makeMixedTable(1000);
    auto *output = scene.place(new OutputNode(fileType, path, QString(), QString()), {240, 0});
    output->setWriteMode(int(WriteMode::Append));
    scene.link(input, output);
    input->process(false, false);
    QBENCHMARK {
        output->setState(int(ItemStatus::NeedsUpdating), false);
        output->process(false, false);
    }
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    qInfo("%lld bytes", QFileInfo(path).size());
}

int main(int argc, char *argv[])
{
    // The item reads the preferences (blocked extensions, extension table).
    TestApplication application;
    BenchOutputNode bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_outputnode.moc"
