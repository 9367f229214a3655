// Stop pressed while a long item works: the item ends at its next progress
// report, unfinished, rather than after all its rows; nothing after it runs,
// no output file is left half-written, and the next run finishes the work.
// A Stop while a replaced file goes to disk leaves the file the item reports:
// the old one while the new one is synced, the new one once it replaces it.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputfile.h"
#include "io/outputnode.h"
#include "io/utf8chunks.h"
#include "transform/parameter.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "core/appaccess.h"

#include <QTimer>

#include <atomic>
#include <future>

namespace {

const int rowCount = 20000;
const QString stoppedWarning = QStringLiteral("Stopped by user before the item was finished");

// The fixtures append whole lines: a line built in place would reserve the
// text's exact size and, under AddressSanitizer, copy all of it each time.

// Rows in reverse order of their numbers, every key twice, so that sorting,
// deduplicating and joining all have work on every row.
QByteArray bigCsv()
{
    QByteArray bytes = "id,name,amount\n";
    for (int row = rowCount; row > 0; --row)
        bytes.append(QByteArray(QByteArray::number(row / 2) + ",name" + QByteArray::number(row) + ','
                                + QByteArray::number(row * 3) + '\n'));
    return bytes;
}

// Runs the scene under a 0.5 GB ceiling. The user answers each memory
// question keeping the ceiling and, at the stopAt-th asked while the item
// works, presses Stop as well. Answers the questions asked while it worked.
int runPastTheCeiling(GraphScene &scene, const Node *item, int stopAt)
{
    Settings *store = settings();
    const double ceiling = store->maxMemoryUsage();
    store->setMaxMemoryUsage(0.5);
    int asked = 0;
    MemoryCeiling::setDialog([&asked, item, stopAt](double, double limit, double) {
        if (item->state() == int(ItemStatus::Updating) && ++asked == stopAt)
            Node::setStopRequest(true);
        MemoryCeiling::Answer answer;
        answer.exitChosen = false;
        answer.newLimitGB = limit;
        return answer;
    });
    scene.run(GraphScene::Everything, true);
    store->setMaxMemoryUsage(ceiling);
    return asked;
}

// What this process has read from files so far, in bytes.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestRunStop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void stopEndsTheLongItem_data();
    void stopEndsTheLongItem();
    void stopWhileTheFileGoesToDisk_data();
    void stopWhileTheFileGoesToDisk();
    void stopHeardWhileAFileIsReadWhole_data();
    void stopHeardWhileAFileIsReadWhole();
    void stopHeardAmidTheRows_data();
    void stopHeardAmidTheRows();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    InputNode *addInput(GraphScene &scene, const QString &file, const QString &alias, double y,
                        FileFormat format = FileFormat::DelimitedText);
    // An output aliased "out" in the given grid column, writing over an
    // earlier result "earlier", which a write cut short must leave as it was.
    OutputNode *addOutputOverEarlierFile(GraphScene &scene, const QString &outputPath, int column);
    void setColumnParameters(Transform *transform, const QString &kind);

    TestApplication m_application;
    QTemporaryDir m_dir;
};

void TestRunStop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    QFile big(path(QStringLiteral("big.csv")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(bigCsv());
    // Few groups of many rows: spread, a short table of wide rows.
    QFile groups(path(QStringLiteral("groups.csv")));
    QVERIFY(groups.open(QIODevice::WriteOnly));
    QByteArray groupRows = "group,key,value\n";
    for (int row = 0; row < rowCount; ++row)
        groupRows.append(QByteArray("g" + QByteArray::number(row % 500) + ",k" + QByteArray::number(row) + ','
                                    + QByteArray::number(row) + '\n'));
    groups.write(groupRows);
    // Files read whole before their records: about 8 MB each.
    QByteArray json = "[";
    QByteArray xml = "<rows>";
    QByteArray lines;
    for (int row = 0; row < 100000; ++row) {
        const QByteArray number = QByteArray::number(row);
        json.append(QByteArray((row > 0 ? "," : "") + QByteArray("{\"id\":") + number + ",\"name\":\"name" + number
                               + "\",\"tags\":[1,2,3],\"sub\":{\"a\":1,\"b\":\"x\"}}\n"));
        xml.append(QByteArray("<row id=\"" + number + "\"><name>name" + number + "</name><a>1</a><b>x</b><c>y</c></row>\n"));
        lines.append(QByteArray(number.rightJustified(10, '0') + "  name" + number.leftJustified(10) + "  somewhere  "
                                + QByteArray::number(row % 97).rightJustified(6) + "  " + QByteArray(40, 'z') + '\n'));
    }
    json += "]";
    xml += "</rows>";
    for (const auto &file : {qMakePair(QStringLiteral("records.json"), json),
                             qMakePair(QStringLiteral("records.xml"), xml),
                             qMakePair(QStringLiteral("lines.txt"), lines)}) {
        QFile out(path(file.first));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    QFile keys(path(QStringLiteral("keys.csv")));
    QVERIFY(keys.open(QIODevice::WriteOnly));
    keys.write("id,label\n1,one\n2,two\n3,three\n");
}

void TestRunStop::cleanup()
{
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::reset();
    Node::setStopRequest(false);
    setLineChunking(65536, 0);
    OutputFile::setCommitHold({});
}

InputNode *TestRunStop::addInput(GraphScene &scene, const QString &file, const QString &alias, double y,
                                 FileFormat format)
{
    auto *input = new InputNode(int(format), path(file), QString(), alias);
    scene.addItem(input);
    input->setCentre({0, y});
    input->connectToScene(&scene);
    // Read once, so that its columns have the identities the parameters name.
    input->process(false, false);
    return input;
}

OutputNode *TestRunStop::addOutputOverEarlierFile(GraphScene &scene, const QString &outputPath, int column)
{
    QFile::remove(outputPath);
    QFile earlier(outputPath);
    if (!earlier.open(QIODevice::WriteOnly) || earlier.write("earlier\n") != 8)
        return nullptr;
    earlier.close();
    auto *out = new OutputNode(0, outputPath, QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({column * GraphScene::gridColumnSpacing, 0});
    out->connectToScene(&scene);
    return out;
}

void TestRunStop::setColumnParameters(Transform *transform, const QString &kind)
{
    if (kind == QStringLiteral("Sort")) {
        Parameter *columns = transform->optionByName(QStringLiteral("Columns"));
        QVERIFY(columns);
        columns->setValue(sortLevelsToVariant({{columns->columnIdForNumber(3), false}}));
    } else if (kind == QStringLiteral("Dedupe")) {
        Parameter *columns = transform->optionByName(QStringLiteral("Columns"));
        QVERIFY(columns);
        columns->setValue(columns->columnNumbersToVariant({1}));
    } else if (kind == QStringLiteral("Spread")) {
        for (const auto &option : {qMakePair(QStringLiteral("Key_Column"), 2), qMakePair(QStringLiteral("Value_Column"), 3)}) {
            Parameter *column = transform->optionByName(option.first);
            QVERIFY(column);
            column->setValue(column->valueForColumnNumber(option.second));
        }
    } else if (kind == QStringLiteral("Join")) {
        for (const QString &name : {QStringLiteral("Column_1"), QStringLiteral("Column_2")}) {
            Parameter *key = transform->optionByName(name);
            QVERIFY(key);
            key->setValue(key->valueForColumnNumber(1));
        }
    }
}

void TestRunStop::stopEndsTheLongItem_data()
{
    QTest::addColumn<QString>("kind");       // empty: the input goes straight to the output
    QTest::addColumn<QString>("stopped");    // the alias of the item at work when Stop is pressed
    QTest::addColumn<int>("finishedRows");   // the output's rows when the work is run to its end
    QTest::addColumn<bool>("threads");       // the output's lines are made on several threads
    QTest::addColumn<QString>("file");       // the input's file

    const QString big = QStringLiteral("big.csv");
    QTest::newRow("reading") << QString() << "in" << rowCount << false << big;
    QTest::newRow("sorting") << "Sort" << "item" << rowCount << false << big;
    QTest::newRow("deduplicating") << "Dedupe" << "item" << rowCount / 2 + 1 << false << big;
    QTest::newRow("joining") << "Join" << "item" << 6 << false << big;
    QTest::newRow("stacking") << "Stack" << "item" << rowCount << false << big;
    QTest::newRow("spreading") << "Spread" << "item" << 500 << false << QStringLiteral("groups.csv");
    QTest::newRow("writing") << QString() << "out" << rowCount << false << big;
    QTest::newRow("writing on threads") << QString() << "out" << rowCount << true << big;
}

void TestRunStop::stopEndsTheLongItem()
{
    QFETCH(QString, kind);
    QFETCH(QString, stopped);
    QFETCH(int, finishedRows);
    QFETCH(bool, threads);
    QFETCH(QString, file);
    if (threads)
        setLineChunking(1000, 3);

    GraphScene scene;
    QStringList log;
    connect(&scene, &GraphScene::showLogMessage, this, [&log](const QString &line) { log.append(line); });
    InputNode *in = addInput(scene, file, QStringLiteral("in"), 0);
    const QString outputPath = path(QStringLiteral("out.csv"));
    OutputNode *out = addOutputOverEarlierFile(scene, outputPath, 2);
    QVERIFY(out);
    QList<Node *> items{in, out};
    if (kind.isEmpty()) {
        scene.addItem(new Connection(in, out));
    } else {
        auto *item = new TransformNode(transformByTypeName(kind)->clone());
        item->setAlias(QStringLiteral("item"));
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        item->connectToScene(&scene);
        scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        QList<SourceItem *> inputs{in};
        if (kind == QStringLiteral("Join")) {
            InputNode *keys = addInput(scene, QStringLiteral("keys.csv"), QStringLiteral("keys"),
                                       GraphScene::gridRowSpacing);
            scene.addItem(new Connection(keys, item));
            inputs.append(keys);
            items.append(keys);
        }
        item->transform()->createParameters(inputs, true);
        setColumnParameters(item->transform(), kind);
        items.append(item);
    }
    Node *target = nullptr;
    for (Node *node : items)
        target = node->alias() == stopped ? node : target;
    QVERIFY(target);

    // Pressed at the first moment the window answers while the item works.
    QTimer stopButton;
    stopButton.setInterval(0);
    int pressed = 0;
    connect(&stopButton, &QTimer::timeout, this, [&] {
        if (target->state() == int(ItemStatus::Updating) && !Node::stopRequest()) {
            Node::setStopRequest(true);
            ++pressed;
        }
    });
    stopButton.start();
    scene.run(GraphScene::Everything, true);
    stopButton.stop();
    Node::setStopRequest(false);

    QCOMPARE(pressed, 1);
    QCOMPARE(target->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY2(target->warnings().contains(stoppedWarning), qPrintable(target->warnings().join('\n')));
    QCOMPARE(target->rowCount(), 0);
    for (const Node *node : scene.nodes()) {
        if (node != target && node->isUpstreamOf(target))
            QCOMPARE(node->state(), int(ItemStatus::UpToDate));
    }
    QCOMPARE(out->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY(log.contains(QStringLiteral("  Stopped by user")));
    QFile kept(outputPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier\n"));
    kept.close();

    // The next run takes the stopped work up again and finishes it.
    scene.run(GraphScene::Changes, true);
    for (const Node *node : scene.nodes())
        QCOMPARE(node->state(), int(ItemStatus::UpToDate));
    QVERIFY(!target->warnings().contains(stoppedWarning));
    QCOMPARE(out->rowCount(), finishedRows);
    QVERIFY(QFileInfo(outputPath).size() > 8);
}

void TestRunStop::stopWhileTheFileGoesToDisk_data()
{
    QTest::addColumn<int>("stage"); // OutputFile::Stage at which Stop is pressed
    QTest::addColumn<bool>("replaced");
    QTest::newRow("while the new file is synced") << int(OutputFile::Stage::Syncing) << false;
    QTest::newRow("while it replaces the old one") << int(OutputFile::Stage::Replacing) << true;
}

void TestRunStop::stopWhileTheFileGoesToDisk()
{
    QFETCH(int, stage);
    QFETCH(bool, replaced);
    GraphScene scene;
    QStringList log;
    connect(&scene, &GraphScene::showLogMessage, this, [&log](const QString &line) { log.append(line); });
    InputNode *in = addInput(scene, QStringLiteral("big.csv"), QStringLiteral("in"), 0);
    const QString outputPath = path(QStringLiteral("disk.csv"));
    OutputNode *out = addOutputOverEarlierFile(scene, outputPath, 1);
    QVERIFY(out);
    scene.addItem(new Connection(in, out));

    // The commit waits at its stage until Stop has been pressed.
    std::atomic<bool> held{false};
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    OutputFile::setCommitHold([&held, released, stage](OutputFile::Stage at) {
        if (int(at) != stage)
            return;
        held = true;
        released.wait();
    });
    QTimer stopButton;
    stopButton.setInterval(0);
    int pressed = 0;
    connect(&stopButton, &QTimer::timeout, this, [&] {
        if (held && !Node::stopRequest()) {
            Node::setStopRequest(true);
            ++pressed;
            release.set_value();
        }
    });
    stopButton.start();
    scene.run(GraphScene::Everything, true);
    stopButton.stop();
    Node::setStopRequest(false);

    QCOMPARE(pressed, 1);
    QVERIFY(log.contains(QStringLiteral("  Stopped by user")));
    QFile written(outputPath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    if (replaced) {
        QCOMPARE(out->state(), int(ItemStatus::UpToDate));
        QVERIFY2(!out->warnings().contains(stoppedWarning), qPrintable(out->warnings().join('\n')));
        QCOMPARE(bytes.count('\n'), rowCount + 1);
    } else {
        QCOMPARE(out->state(), int(ItemStatus::NeedsUpdating));
        QVERIFY2(out->warnings().contains(stoppedWarning), qPrintable(out->warnings().join('\n')));
        QCOMPARE(bytes, QByteArray("earlier\n"));
    }
    // No new file is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("disk.csv*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("disk.csv")});
}

void TestRunStop::stopHeardWhileAFileIsReadWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("parsing"); // the questions come once the whole file is read, else after its first MB

    QTest::newRow("JSON text") << "records.json" << int(FileFormat::Json) << false;
    QTest::newRow("JSON parse") << "records.json" << int(FileFormat::Json) << true;
    QTest::newRow("XML text") << "records.xml" << int(FileFormat::Xml) << false;
    QTest::newRow("XML parse") << "records.xml" << int(FileFormat::Xml) << true;
    QTest::newRow("fixed-width lines") << "lines.txt" << int(FileFormat::FixedWidth) << false;
}

// The memory question comes while the item reads, past a low ceiling; the
// user keeps the ceiling and, at the second question, presses Stop. The read
// ends there instead of reading and parsing on and asking again.
void TestRunStop::stopHeardWhileAFileIsReadWhole()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(bool, parsing);
    GraphScene scene;
    QStringList log;
    connect(&scene, &GraphScene::showLogMessage, this, [&log](const QString &line) { log.append(line); });
    InputNode *in = addInput(scene, file, QStringLiteral("in"), 0, FileFormat(format));
    QCOMPARE(in->state(), int(ItemStatus::UpToDate));
    const int rows = in->rowCount();
    OutputNode *out = addOutputOverEarlierFile(scene, path(QStringLiteral("out.csv")), 1);
    QVERIFY(out);
    scene.addItem(new Connection(in, out));

    // The process holds more than the ceiling once the read has come so far.
    const qint64 start = bytesRead();
    QVERIFY(start >= 0);
    const qint64 far = parsing ? QFileInfo(path(file)).size() : (1 << 20);
    MemoryCeiling::setReader([start, far] { return bytesRead() - start >= far ? 1.0 : 0.1; });
    // Stop after the second question, which comes in the parse when the first
    // came at the file's end.
    QCOMPARE(runPastTheCeiling(scene, in, 2), 2);
    QCOMPARE(in->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY2(in->warnings().contains(stoppedWarning), qPrintable(in->warnings().join('\n')));
    QVERIFY(log.contains(QStringLiteral("  Stopped by user")));
    QCOMPARE(out->state(), int(ItemStatus::NeedsUpdating));

    // The next run reads the whole file.
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    Node::setStopRequest(false);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(in->state(), int(ItemStatus::UpToDate));
    QCOMPARE(in->rowCount(), rows);
}

void TestRunStop::stopHeardAmidTheRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("stacking") << "Stack" << "big.csv";
    QTest::newRow("spreading") << "Spread" << "groups.csv";
}

// The item checks the memory ceiling, and hears Stop, every thousand rows of
// each of its passes, not only between inputs or at its last pass: past a low
// ceiling the question comes again and again while it works, and Stop pressed
// after a few answers ends it there.
void TestRunStop::stopHeardAmidTheRows()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    GraphScene scene;
    InputNode *in = addInput(scene, file, QStringLiteral("in"), 0);
    OutputNode *out = addOutputOverEarlierFile(scene, path(QStringLiteral("out.csv")), 2);
    QVERIFY(out);
    auto *item = new TransformNode(transformByTypeName(kind)->clone());
    scene.addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, 0});
    item->connectToScene(&scene);
    QList<SourceItem *> inputs{in};
    scene.addItem(new Connection(in, item));
    if (kind == QStringLiteral("Stack")) {
        InputNode *second = addInput(scene, file, QStringLiteral("in2"), GraphScene::gridRowSpacing);
        scene.addItem(new Connection(second, item));
        inputs.append(second);
    }
    scene.addItem(new Connection(item, out));
    item->transform()->createParameters(inputs, true);
    setColumnParameters(item->transform(), kind);

    MemoryCeiling::setReader([item] { return item->state() == int(ItemStatus::Updating) ? 1.0 : 0.1; });
    QCOMPARE(runPastTheCeiling(scene, item, 6), 6);
    QCOMPARE(in->state(), int(ItemStatus::UpToDate));
    QCOMPARE(item->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY2(item->warnings().contains(stoppedWarning), qPrintable(item->warnings().join('\n')));
    QCOMPARE(out->state(), int(ItemStatus::NeedsUpdating));
}

DARTFOLD_TEST_APPLESS_MAIN(TestRunStop)
#include "tst_runstop.moc"
