// The run engine: which items a run processes, in which order, what it logs,
// how it stops, and how a stop for lack of memory leaves it.
#include <QtTest>

#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "autorunwindow.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QTimer>

namespace {

// Copies its first input and counts its runs; reports progress over its rows.
class CountingTransform : public TestStackTransform
{
public:
    // The counter belongs to the caller and is only pointed to, so it must outlive the transform
    // and its clones.
    explicit CountingTransform(const TestKindInfo &info, int *runs) : TestStackTransform(info), m_runs(runs) {}
    void createParameters(const QList<SourceItem *> &, bool) override {}
    // The copy gets a default TestKindInfo but the same counter, so runs of an original and of its
    // copies add up in one number.
    std::unique_ptr<Transform> clone() const override
    {
        return std::make_unique<CountingTransform>(TestKindInfo(), m_runs);
    }
    // Returns the first input's dataset; further inputs matter only for the wiring. The error flag
    // is cleared just on the path that has an input, so without one it stays as the caller set it.
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override
    {
        ++*m_runs;
        if (inputs.isEmpty())
            return Dataset();
        const Dataset &first = inputs.first()->dataset();
        for (int row = 0; row < first.rowCount(); ++row)
            reportRowProgress(row, first.rowCount());
        error = false;
        return first;
    }

private:
    int *m_runs;
};

// Takes the first argument of each emission in the order they came, so it serves both the run log
// and the per item log.
QStringList logOf(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &arguments : spy)
        lines.append(arguments.first().toString());
    return lines;
}

} // namespace

// Each test builds its own scene, runs it and reads the result from signal spies, item states and
// counters. What outlives a scene is m_runs, the stop request and the static hooks of
// MemoryCeiling; init and cleanup put these back.
class TestRunEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptySceneLogsFrameOnly();
    void joinRunsOnceAndSummaryCounts();
    void changesRunSkipsUpToDateItems();
    void changeDuringARunRunsAfterIt();
    void stopLeavesRestNeedingUpdate();
    void selectedRunReprocessesUpstreamError();
    void selectedRunEndsWhenNothingCanRun();
    void startingItemsInColumnOrder_data();
    void startingItemsInColumnOrder();
    void chainOfDiamondsRunsEachItemOnce();
    void releasingRunKeepsDataStillNeeded();
    void rowsProcessedAreBatched();
    void memoryCeilingStopsTheRun_data();
    void memoryCeilingStopsTheRun();
    void memoryCeilingReachesApplicationGuard();

private:
    TransformNode *placeCounting(TestScene &scene, QPointF centre);

    // One application serves the tests as long as the test object lives, so a test that counts its
    // messages clears them first.
    TestApplication m_application;
    // Sum over the counting transforms of a scene, not a count per item.
    int m_runs = 0;
};

void TestRunEngine::init()
{
    m_runs = 0;
    // The stop request is static, so it outlasts the scene that set it.
    Node::setStopRequest(false);
}

// Qt Test calls this after a failed test as well, where the checks return early, so the hooks are
// taken down here and not at the end of the tests that set them.
void TestRunEngine::cleanup()
{
    Node::setStopRequest(false);
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::reset();
}

TransformNode *TestRunEngine::placeCounting(TestScene &scene, QPointF centre)
{
    return scene.place(new TransformNode(std::make_unique<CountingTransform>(TestKindInfo(), &m_runs)), centre);
}

void TestRunEngine::emptySceneLogsFrameOnly()
{
    TestScene scene;
    QSignalSpy log(&scene, &GraphScene::showLogMessage);
    QSignalSpy progress(&scene, &GraphScene::showProgress);
    QSignalSpy completed(&scene, &GraphScene::completedTransforms);
    scene.run(GraphScene::Everything, true);
    const QStringList lines = logOf(log);
    // Start and end lines only; the summary lines that joinRunsOnceAndSummaryCounts finds are left
    // out when nothing was processed.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Started run at: ")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Ended run at: ")));
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.at(0).first().toInt(), 0);
    QCOMPARE(progress.at(1).first().toInt(), 100);
    QCOMPARE(completed.size(), 1);
    QVERIFY(!scene.isRunning());
}

// The join is reachable from both inputs, so an engine that ran an item once per incoming
// connection would count two runs here instead of one.
void TestRunEngine::joinRunsOnceAndSummaryCounts()
{
    TestScene scene;
    FakeInputNode *top = scene.placeInput({0, 0});
    FakeInputNode *bottom = scene.placeInput({0, 200});
    TransformNode *join = placeCounting(scene, {240, 100});
    FakeOutputNode *output = scene.placeOutput({480, 100});
    scene.link(top, join);
    scene.link(bottom, join);
    scene.link(join, output);
    QSignalSpy log(&scene, &GraphScene::showLogMessage);
    QSignalSpy itemLines(&scene, &GraphScene::showNodeLogMessage);
    QSignalSpy progress(&scene, &GraphScene::showProgress);

    scene.run(GraphScene::Everything, true);

    QCOMPARE(m_runs, 1);
    QCOMPARE(output->writes, 1);
    QCOMPARE(itemLines.size(), 4);
    for (const QString &line : logOf(itemLines))
        QVERIFY2(line.startsWith(QStringLiteral("  Processed ")), qPrintable(line));
    const QStringList lines = logOf(log);
    // The lines from index 2 on are the summary. The elapsed time varies, so only the start of its
    // line is compared.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("4 item(s) processed in ")));
    QCOMPARE(lines.at(3), QStringLiteral("Up to date: 4, Needs updating: 0, Error: 0"));
    QCOMPARE(lines.at(4), QStringLiteral("0 item(s) with warnings\n"));
    QCOMPARE(progress.last().first().toInt(), 100);
    // The output holds the transform's dataset: shared, not copied.
    QVERIFY(output->dataset() == join->dataset());
}

void TestRunEngine::changesRunSkipsUpToDateItems()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = placeCounting(scene, {240, 0});
    scene.link(input, transform);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(m_runs, 1);

    // The spy is made after the full run, so the two lines counted below are the frame of the run
    // that found nothing to do.
    QSignalSpy log(&scene, &GraphScene::showLogMessage);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(m_runs, 1);
    QCOMPARE(log.size(), 2);

    transform->setState(int(ItemStatus::NeedsUpdating), true);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(m_runs, 2);
    QCOMPARE(input->reads, 1);
}

// With auto run on, an item changed while a run goes on (the run lets the
// pane's timer through, whose run of changes cannot start then) is run once
// the run ends, with nothing else read again.
void TestRunEngine::changeDuringARunRunsAfterIt()
{
    AutoRunWindow window;
    window.autoRun->setChecked(true);
    TestScene scene;
    FakeInputNode *first = scene.placeInput({0, 0});
    FakeInputNode *second = scene.placeInput({0, 240});
    // Runs inside the read of the second input. The first lies higher in the same column and has
    // been read by then, so the mark set here makes it out of date in the middle of the run.
    second->whileReading = [&](FakeInputNode *) {
        // Without this guard, another read of second would mark first again and could start a
        // further follow-up run.
        if (first->reads == 1) {
            first->setState(int(ItemStatus::NeedsUpdating), true);
            scene.run(GraphScene::Changes, false);
        }
    };
    scene.run(GraphScene::Everything, true);
    QCOMPARE(first->reads, 2);
    QCOMPARE(second->reads, 1);
    QCOMPARE(first->state(), int(ItemStatus::UpToDate));

    // Without auto run the change waits for the person's run.
    window.autoRun->setChecked(false);
    // A run of changes only reads marked items, so second has to be marked for its hook to fire at
    // all.
    second->setState(int(ItemStatus::NeedsUpdating), true);
    second->whileReading = [&](FakeInputNode *) {
        first->setState(int(ItemStatus::NeedsUpdating), true);
        scene.run(GraphScene::Changes, false);
    };
    scene.run(GraphScene::Changes, true);
    QCOMPARE(first->reads, 2);
    QCOMPARE(first->state(), int(ItemStatus::NeedsUpdating));
}

void TestRunEngine::stopLeavesRestNeedingUpdate()
{
    TestScene scene;
    FakeInputNode *first = scene.placeInput({0, 0});
    FakeInputNode *second = scene.placeInput({0, 240});
    TransformNode *transform = placeCounting(scene, {240, 240});
    scene.link(second, transform);
    // The stop is asked for while the first item is being read. That item may still finish and
    // ends up to date; the stop takes effect before the next one.
    first->whileReading = [](FakeInputNode *) { Node::setStopRequest(true); };
    QSignalSpy log(&scene, &GraphScene::showLogMessage);

    scene.run(GraphScene::Everything, true);

    QCOMPARE(logOf(log).count(QStringLiteral("  Stopped by user")), 1);
    QVERIFY(logOf(log).contains(QStringLiteral("Up to date: 1, Needs updating: 2, Error: 0")));
    QCOMPARE(first->state(), int(ItemStatus::UpToDate));
    QCOMPARE(second->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(transform->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(second->reads, 0);
}

void TestRunEngine::selectedRunReprocessesUpstreamError()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = placeCounting(scene, {240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, transform);
    scene.link(transform, output);
    input->fails = true;
    scene.run(GraphScene::Everything, true);
    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(transform->state(), int(ItemStatus::NeedsUpdating));

    input->fails = false;
    transform->setSelected(true);
    scene.run(GraphScene::Selected, true);
    // Failed reads count too: one from the full run, one from the selected run that had to go up
    // to the input first.
    QCOMPARE(input->reads, 2);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(transform->state(), int(ItemStatus::UpToDate));
    // The selection's downstream items are marked, not processed.
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->writes, 0);
}

// The selected item is two steps below an input that fails. Nothing can become ready, and the run
// must notice this and end with a message instead of waiting for the items in between.
void TestRunEngine::selectedRunEndsWhenNothingCanRun()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *first = placeCounting(scene, {240, 0});
    TransformNode *second = placeCounting(scene, {480, 0});
    scene.link(input, first);
    scene.link(first, second);
    input->fails = true;
    second->setSelected(true);
    QSignalSpy log(&scene, &GraphScene::showLogMessage);

    scene.run(GraphScene::Selected, true);

    QCOMPARE(input->state(), int(ItemStatus::Error));
    QCOMPARE(first->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(second->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(m_runs, 0);
    const QString expected = QStringLiteral("  Could not process: 'Test Stack' (Id=%1)").arg(second->id());
    QVERIFY2(logOf(log).contains(expected), qPrintable(logOf(log).join(QLatin1Char('|'))));
    QVERIFY(!scene.isRunning());
}

void TestRunEngine::startingItemsInColumnOrder_data()
{
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<bool>("firstRunsFirst");
    // Top-left corners: x within one unit orders by y, else x decides.
    QTest::newRow("same unit, lower first") << QPointF(10.0, 300.0) << QPointF(10.5, 0.0) << false;
    QTest::newRow("same unit, higher first") << QPointF(10.5, 0.0) << QPointF(10.0, 300.0) << true;
    // 11.0 - 10.0 is a full unit, so x decides and the item further left runs first although it
    // lies lower; the 0.5 of the rows above leaves it to y.
    QTest::newRow("next unit") << QPointF(10.0, 300.0) << QPointF(11.0, 0.0) << true;
    QTest::newRow("far right") << QPointF(500.0, 0.0) << QPointF(0.0, 300.0) << false;
}

void TestRunEngine::startingItemsInColumnOrder()
{
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(bool, firstRunsFirst);
    TestScene scene;
    FakeInputNode *a = scene.placeInput({0, 0});
    FakeInputNode *b = scene.placeInput({0, 0});
    // setPos takes the top-left corner, which the rows give, while placeInput takes a centre.
    a->setPos(first);
    b->setPos(second);
    QSignalSpy started(&scene, &GraphScene::nodeDataChanged);
    scene.run(GraphScene::Everything, true);
    QVERIFY(started.size() >= 2);
    Node *firstStarted = started.first().first().value<Node *>();
    QCOMPARE(firstStarted == a, firstRunsFirst);
}

// Each level links both its items to all of the level before. The paths from the input double per
// level, reaching 2 to the 29th, about 537 million, for an item of the last level, so a walk that
// follows paths instead of remembering visited items would not finish in useful time.
void TestRunEngine::chainOfDiamondsRunsEachItemOnce()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    QList<Node *> previous{input};
    QList<TransformNode *> transforms;
    for (int level = 0; level < 30; ++level) {
        QList<Node *> current;
        for (int side = 0; side < 2; ++side) {
            TransformNode *node = placeCounting(scene, {240.0 * (level + 1), 120.0 * side});
            for (Node *upstream : previous)
                scene.link(upstream, node);
            current.append(node);
            transforms.append(node);
        }
        previous = current;
    }
    QCOMPARE(transforms.size(), 60);

    scene.run(GraphScene::Everything, true);
    QCOMPARE(m_runs, 60);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(m_runs, 60);
    QCOMPARE(input->allDownstreamNodes(false).size(), 60);
    QVERIFY(input->isUpstreamOf(transforms.last()));

    input->setState(int(ItemStatus::NeedsUpdating), true);
    // The mark spreads downstream: 60 transforms and the input itself make 61, and the run then
    // adds 60 to the earlier 60.
    QCOMPARE(scene.nodesInState(int(ItemStatus::NeedsUpdating)).size(), 61);
    scene.run(GraphScene::Changes, true);
    QCOMPARE(m_runs, 120);
}

// The input feeds two transforms, so its rows may go only after both have run; releasing them
// after the upper one would leave the lower one without data.
void TestRunEngine::releasingRunKeepsDataStillNeeded()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *upper = placeCounting(scene, {240, 0});
    TransformNode *lower = placeCounting(scene, {240, 120});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, upper);
    scene.link(input, lower);
    scene.link(upper, output);

    scene.run(GraphScene::EverythingReleasing, true);

    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    // Every item that fed another lets its rows go once nothing below needs them.
    QVERIFY(!input->dataset().hasRows());
    QVERIFY(!upper->dataset().hasRows());
    // Nothing hangs below this one, so its rows are the end result and are kept.
    QVERIFY(lower->dataset().hasRows());
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
}

void TestRunEngine::rowsProcessedAreBatched()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    scene.link(input, placeCounting(scene, {240, 0}));
    // Writes out what earlier tests left in the memory count, so that before is an exact base and
    // the last write has just happened.
    GraphScene::flushRowsProcessed();
    const quint64 before = settings()->totalRowsProcessed();
    scene.run(GraphScene::Everything, true);
    scene.run(GraphScene::Everything, true);
    // Within a minute of the last write, runs only count in memory.
    QCOMPARE(settings()->totalRowsProcessed(), before);
    GraphScene::flushRowsProcessed();
    QCOMPARE(settings()->totalRowsProcessed(), before + 2);
}

void TestRunEngine::memoryCeilingStopsTheRun_data()
{
    QTest::addColumn<bool>("asked");
    // In the window the user chose to close: the stop ends the run and the program.
    QTest::newRow("user closes") << true;
    // With no one to ask (a command-line run) the item ends in error and the run goes on.
    QTest::newRow("no one to ask") << false;
}

void TestRunEngine::memoryCeilingStopsTheRun()
{
    QFETCH(bool, asked);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    for (int row = 0; row < 5000; ++row)
        input->source.appendRow({QString::number(row), QStringLiteral("y")}, true);
    TransformNode *transform = placeCounting(scene, {240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    FakeInputNode *other = scene.placeInput({0, 240});
    scene.link(input, transform);
    scene.link(transform, output);
    MemoryCeiling::setReader([] { return 5.0; });
    // A default constructed Answer stands for the user closing the program; with no dialog set,
    // the ceiling has nobody to ask.
    if (asked)
        MemoryCeiling::setDialog([](double, double, double) { return MemoryCeiling::Answer(); });

    bool thrown = false;
    try {
        scene.run(GraphScene::Everything, true);
    } catch (const MaxMemoryException &) {
        thrown = true;
    }
    QCOMPARE(thrown, asked);
    QCOMPARE(Node::stopRequest(), asked);
    // Checked after the exception too: leaving run by a throw must still reset the running state.
    QVERIFY(!scene.isRunning());
    QCOMPARE(output->writes, 0);
    QVERIFY(!MemoryCeiling::exceeded());
    if (!asked) {
        QCOMPARE(transform->state(), int(ItemStatus::Error));
        QCOMPARE(transform->warningsText(true), MemoryCeiling::exceededText());
        QVERIFY(transform->dataset().hasNoColumns());
        QCOMPARE(other->state(), int(ItemStatus::UpToDate));
    }
}

void TestRunEngine::memoryCeilingReachesApplicationGuard()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = placeCounting(scene, {240, 0});
    scene.link(input, transform);
    MemoryCeiling::setReader([] { return 5.0; });
    MemoryCeiling::setDialog([](double, double, double) { return MemoryCeiling::Answer(); });
    m_application.messages.clear();

    // Queued so that the run starts inside exec. Only there does the exception travel through the
    // event loop to the application's own guard, which turns it into one message and an exit code.
    QTimer::singleShot(0, &scene, [&scene] { scene.run(GraphScene::Everything, false); });
    QCOMPARE(m_application.application()->exec(), int(Application::MaxMemoryExitCode));
    QCOMPARE(m_application.messages.size(), 1);
    QVERIFY(m_application.messages.first().text.contains(QStringLiteral("memory allocation")));
}

DARTFOLD_TEST_APPLESS_MAIN(TestRunEngine)
#include "tst_runengine.moc"
