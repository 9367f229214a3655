// The input item's file watch, with its delays shortened: a burst of change
// notices leads to one report, never inside a run, and the scene answers it.
#include <QtTest>

#include "core/enums.h"
#include "io/inputnode.h"

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "inputtesting.h"
#include "testwaits.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The delays of the tests: short, and far enough apart to tell them from
// each other and from the event loop's own latency.
constexpr int changeDelay = 300;
constexpr int busyRetry = 100;

} // namespace

class TestInputWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void burstOfNoticesGivesOneReport();
    void changedFileIsReadAgain();
    void noReportWhileTheSceneRuns();
    void watchingOption_data();
    void watchingOption();
    void suspendedAndRearmed();
    void replacedFileWatchedAgainAfterRead();
    void undoSnapshotsDoNotWatch();

private:
    QString newFile(const QString &name);

    TestApplication m_application;
    QTemporaryDir m_dir;
};

void TestInputWatch::initTestCase()
{
    InputNode::setWatchDelays(changeDelay, busyRetry);
}

void TestInputWatch::cleanupTestCase()
{
    InputNode::setWatchDelays(0, 0);
}

QString TestInputWatch::newFile(const QString &name)
{
    const QString path = m_dir.filePath(name);
    writeFile(path, "a,b\n1,2\n");
    return path;
}

void TestInputWatch::burstOfNoticesGivesOneReport()
{
    InputNode input(0, newFile(QStringLiteral("burst.csv")), QString(), QString());
    QSignalSpy reports(&input, &InputNode::sourceChanged);
    QElapsedTimer sinceSecond;
    input.onFileChanged();
    // The second notice comes well before the first would be reported.
    QTimer::singleShot(changeDelay * 6 / 10, &input, [&] {
        sinceSecond.start();
        input.onFileChanged();
    });
    QVERIFY(reports.wait(testWaitMs));
    // Timed from the second notice (a coarse timer may fire a little early),
    // not from the first, which would have been 0.4 delays after the second.
    QVERIFY2(sinceSecond.elapsed() >= changeDelay * 9 / 10, qPrintable(QString::number(sinceSecond.elapsed())));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().first().value<Node *>(), static_cast<Node *>(&input));
    QVERIFY(!reports.wait(2 * changeDelay));
    QCOMPARE(reports.size(), 1);
}

void TestInputWatch::changedFileIsReadAgain()
{
    const QString path = newFile(QStringLiteral("changed.csv"));
    TestScene scene;
    auto *input = scene.place(new InputNode(0, path, QString(), QString()), QPointF(0, 0));
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(input, output);
    input->setWatching(true);
    QVERIFY(input->isWatchArmed());
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->rowCount(), 1);
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));

    QSignalSpy reports(input, &InputNode::sourceChanged);
    writeFile(path, "a,b\n1,2\n3,4\n");
    QVERIFY(reports.wait(testWaitMs));
    // The scene marks the item and everything downstream; without Auto Run
    // the next run reads the file.
    QCOMPARE(input->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    scene.run(GraphScene::Changes, true);
    QCOMPARE(input->rowCount(), 2);
    QVERIFY(input->isWatchArmed());
}

void TestInputWatch::noReportWhileTheSceneRuns()
{
    TestScene scene;
    auto *input = scene.place(new InputNode(0, newFile(QStringLiteral("busy.csv")), QString(), QString()),
                              QPointF(0, 400));
    FakeInputNode *slow = scene.placeInput({0, 0});
    QSignalSpy reports(input, &InputNode::sourceChanged);
    bool reportedWhileRunning = false;
    connect(input, &InputNode::sourceChanged, this, [&] { reportedWhileRunning = scene.isRunning(); });
    // The notice comes just before a run that outlasts the delay and several retries.
    input->onFileChanged();
    slow->whileReading = [&](FakeInputNode *) {
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < changeDelay + 3 * busyRetry)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    QElapsedTimer sinceRun;
    sinceRun.start();
    scene.run(GraphScene::Everything, true);
    const qint64 runTime = sinceRun.elapsed();
    QCOMPARE(reports.size(), 0);
    QVERIFY(reports.wait(testWaitMs));
    QVERIFY(!reportedWhileRunning);
    QVERIFY(sinceRun.elapsed() >= runTime);
    QCOMPARE(reports.size(), 1);
}

void TestInputWatch::watchingOption_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("armed");

    QTest::newRow("existing file") << true << true;
    QTest::newRow("missing file: not watched, no message") << false << false;
}

void TestInputWatch::watchingOption()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, armed);
    const QString path = fileExists ? newFile(QStringLiteral("option.csv")) : m_dir.filePath(QStringLiteral("none.csv"));
    InputNode input(0, path, QString(), QString());
    input.setWatching(true);
    QVERIFY(input.watching());
    QCOMPARE(input.isWatchArmed(), armed);
    input.setWatching(false);
    QVERIFY(!input.watching());
    QVERIFY(!input.isWatchArmed());
    QVERIFY(input.warnings().isEmpty());
}

void TestInputWatch::suspendedAndRearmed()
{
    InputNode input(0, newFile(QStringLiteral("suspend.csv")), QString(), QString());
    // Without the option, re-arming does nothing.
    input.setWatchActive(true);
    QVERIFY(!input.isWatchArmed());
    input.setWatching(true);
    input.setWatchActive(false);
    QVERIFY(!input.isWatchArmed());
    QVERIFY(input.watching());
    input.setWatchActive(true);
    QVERIFY(input.isWatchArmed());
}

void TestInputWatch::replacedFileWatchedAgainAfterRead()
{
    const QString path = newFile(QStringLiteral("replaced.csv"));
    TestScene scene;
    auto *input = scene.place(new InputNode(0, path, QString(), QString()), QPointF(0, 0));
    input->setWatching(true);
    scene.run(GraphScene::Everything, true);

    // An editor writes a new file and renames it over the old one.
    QSignalSpy reports(input, &InputNode::sourceChanged);
    const QString temporary = m_dir.filePath(QStringLiteral("replaced.tmp"));
    writeFile(temporary, "a,b\n5,6\n7,8\n");
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(temporary, path));
    QVERIFY(reports.wait(testWaitMs));
    scene.run(GraphScene::Changes, true);
    QCOMPARE(input->rowCount(), 2);

    // The read watched the new file.
    writeFile(path, "a,b\n9,10\n");
    QVERIFY(reports.wait(testWaitMs));
    QCOMPARE(reports.size(), 2);
}

void TestInputWatch::undoSnapshotsDoNotWatch()
{
    TestScene scene;
    auto *input = scene.place(new InputNode(0, newFile(QStringLiteral("undo.csv")), QString(), QString()),
                              QPointF(0, 0));
    input->setWatching(true);
    std::unique_ptr<GraphScene> snapshot(scene.clone());
    auto *copy = static_cast<InputNode *>(snapshot->inputNodes().first());
    QVERIFY(copy->watching());
    QVERIFY(!copy->isWatchArmed());
    QVERIFY(input->isWatchArmed());
    snapshot->setInputWatchActive(true);
    QVERIFY(copy->isWatchArmed());
}

DARTFOLD_TEST_APPLESS_MAIN(TestInputWatch)
#include "tst_inputwatch.moc"
