// The tool tips of the centre pane.
#include <QtTest>

#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphpanetooltip.h"
#include "graph/nodeoverlayitem.h"
#include "graph/notenode.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QToolTip>

namespace {

// An input whose summary is a fixed text, counting how often it is built.
class CountingInput : public FakeInputNode
{
public:
    // Counts the calls and keeps the last argument, so tests can see whether a summary was really
    // built. An example item returns an empty string, which is the case of an item without a tip.
    QString toolTipHtml(bool longer) const override
    {
        ++builds;
        lastLonger = longer;
        return isExample() ? QString() : QStringLiteral("<b>summary</b>");
    }

    // Mutable because toolTipHtml() is const and still has to record its calls.
    mutable int builds = 0;
    mutable bool lastLonger = false;
};

// Holds a visible pane, a linked input and output, a note and both connect handles. The tool tip
// object is driven directly through show(), without mouse events.
struct ToolTipFixture
{
    // The members are declared in the order scene, pane, toolTip, so the pane exists when its
    // address is passed on and is still there when the tool tip is destroyed.
    ToolTipFixture() : toolTip(&pane)
    {
        pane.setScene(&scene);
        pane.resize(800, 400);
        pane.show();
        pane.setZoomToFit(false);
        pane.setTransform(QTransform());
        input = scene.place(new CountingInput, QPointF(0, 0));
        output = scene.placeOutput({480, 0});
        connection = scene.link(input, output);
        note = scene.place(new NoteNode(-1, QStringLiteral("remember this"), 0, Qt::yellow), QPointF(0, 240));
        scene.setSceneRect(-400, -300, 1400, 700);
        pane.centerOn(240, 120);
        fromHandle = new ConnectFromNodeOverlayItem(input);
        fromHandle->setPos(160, 25);
        fromHandle->show();
        toHandle = new ConnectToNodeOverlayItem(output);
        toHandle->setPos(-20, 25);
        toHandle->show();
    }
    // Gives a viewport position for a target name. A name that matches nothing falls through to
    // the input, so a misspelt target tests the input without any warning.
    QPoint viewPoint(const QString &target) const
    {
        if (target == QLatin1String("empty"))
            return pane.mapFromScene(QPointF(240, -200));
        if (target == QLatin1String("connection"))
            return pane.mapFromScene(connection->path().pointAtPercent(0.5));
        // The handle's rectangle is asked for in scene coordinates, so the result is right
        // whatever the handle's position is relative to.
        if (target == QLatin1String("from handle"))
            return pane.mapFromScene(fromHandle->sceneBoundingRect().center());
        if (target == QLatin1String("to handle"))
            return pane.mapFromScene(toHandle->sceneBoundingRect().center());
        if (target == QLatin1String("note"))
            return pane.mapFromScene(note->centre());
        if (target == QLatin1String("output"))
            return pane.mapFromScene(output->centre() + QPointF(20, 0));
        // Aims 40 to the left of the centre, away from the from handle on the right side, so the
        // input itself is met.
        return pane.mapFromScene(input->centre() - QPointF(40, 0));
    }
    // Passes the same point twice: in viewport coordinates to find the item, and in global ones to
    // place the tip on the screen.
    void show(const QString &target, bool detailed = true)
    {
        const QPoint at = viewPoint(target);
        toolTip.show(at, pane.viewport()->mapToGlobal(at), detailed);
    }

    TestScene scene;
    GraphPane pane;
    GraphPaneToolTip toolTip;
    CountingInput *input = nullptr;
    FakeOutputNode *output = nullptr;
    Connection *connection = nullptr;
    NoteNode *note = nullptr;
    ConnectFromNodeOverlayItem *fromHandle = nullptr;
    ConnectToNodeOverlayItem *toHandle = nullptr;
};

// Expected after the summary only while the input is up to date. The rows for other states have
// the summary alone.
const QString previewHint = QStringLiteral("<br>Press the '#' key to preview the data.");

} // namespace

class TestGraphPaneToolTip : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void texts_data();
    void texts();
    void sameItemBuildsOnce();
    void passedOverKeepsCurrent_data();
    void passedOverKeepsCurrent();
    void clearForgets();
    void paneAsksByTheSetting_data();
    void paneAsksByTheSetting();

private:
    TestApplication m_application;
};

// Runs after each row, even a failed one. The visible tip and the settings are shared by the whole
// process, so both are put back for the next row.
void TestGraphPaneToolTip::cleanup()
{
    QToolTip::hideText();
    settings()->setShowCenterPaneTips(2);
}

void TestGraphPaneToolTip::texts_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("example");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    const int upToDate = int(ItemStatus::UpToDate);
    const int needsUpdating = int(ItemStatus::NeedsUpdating);
    QTest::newRow("item up to date") << "input" << upToDate << false << "<b>summary</b>" + previewHint << true;
    QTest::newRow("item needs updating") << "input" << needsUpdating << false << "<b>summary</b>" << true;
    QTest::newRow("item in error") << "input" << int(ItemStatus::Error) << false << "<b>summary</b>" << true;
    // The text is empty and nothing is shown, yet texts() still requires the item to have become
    // current.
    QTest::newRow("example item") << "input" << upToDate << true << "" << false;
    // The handle's own text is expected here and not the item's summary, so a handle takes
    // precedence over the item under it.
    QTest::newRow("from handle over its item")
        << "from handle" << upToDate << false << "Click to connect from this item to an existing transform." << true;
    QTest::newRow("to handle") << "to handle" << upToDate << false << "Click to connect to this item." << true;
}

void TestGraphPaneToolTip::texts()
{
    QFETCH(QString, target);
    QFETCH(int, state);
    QFETCH(bool, example);
    ToolTipFixture fixture;
    fixture.input->setState(state, false);
    fixture.input->setExample(example);
    fixture.show(target);
    QVERIFY(fixture.toolTip.currentItem() != nullptr);
    QTEST(fixture.toolTip.currentText(), "text");
    QFETCH(bool, shown);
    QCOMPARE(fixture.toolTip.isShown(), shown);
    // QToolTip holds one text for the whole application, so it is compared only when this tip is
    // the one showing.
    if (shown)
        QCOMPARE(QToolTip::text(), fixture.toolTip.currentText());
}

// The summary is kept while its item stays current. The input is shown three times here but built
// only twice, as the note comes in between.
void TestGraphPaneToolTip::sameItemBuildsOnce()
{
    ToolTipFixture fixture;
    fixture.show("input");
    fixture.show("input");
    QCOMPARE(fixture.input->builds, 1);
    QVERIFY(fixture.toolTip.isShown());
    // The note: its summary, never the preview hint.
    fixture.show("note");
    QVERIFY(!fixture.toolTip.currentText().isEmpty());
    QVERIFY(!fixture.toolTip.currentText().contains(QStringLiteral("preview")));
    QCOMPARE(fixture.toolTip.currentItem(), fixture.note);
    // Back on the input: built anew, since another item became current.
    fixture.show("input");
    QCOMPARE(fixture.input->builds, 2);
}

void TestGraphPaneToolTip::passedOverKeepsCurrent_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("connection") << "connection";
    QTest::newRow("empty space") << "empty";
}

// Moving over something without a tip hides the tip but keeps the item and its text, unlike
// clear(), which drops both.
void TestGraphPaneToolTip::passedOverKeepsCurrent()
{
    QFETCH(QString, target);
    ToolTipFixture fixture;
    fixture.show("input");
    QVERIFY(fixture.toolTip.isShown());
    fixture.show(target);
    QVERIFY(!fixture.toolTip.isShown());
    QCOMPARE(fixture.toolTip.currentItem(), fixture.input);
    QCOMPARE(fixture.toolTip.currentText(), QStringLiteral("<b>summary</b>"));
}

void TestGraphPaneToolTip::clearForgets()
{
    ToolTipFixture fixture;
    fixture.show("input");
    fixture.toolTip.clear();
    QVERIFY(fixture.toolTip.currentItem() == nullptr);
    QVERIFY(fixture.toolTip.currentText().isEmpty());
    // A current item deleted without a clear reads as none.
    fixture.show("note");
    // Deleting a graphics item also removes it from its scene, so the scene will not delete it
    // again. The tool tip must notice the deletion by itself.
    delete fixture.note;
    QVERIFY(fixture.toolTip.currentItem() == nullptr);
}

// Setting 0 builds nothing, 1 builds the short summary and 2 the longer one. In the rows with no
// builds the detailed column is not compared.
void TestGraphPaneToolTip::paneAsksByTheSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("builds");
    QTest::addColumn<bool>("detailed");
    QTest::newRow("off") << 0 << true << 0 << false;
    QTest::newRow("brief") << 1 << true << 1 << false;
    QTest::newRow("detailed") << 2 << true << 1 << true;
    // A pane that is not interactive builds no summary, even with the setting at 2.
    QTest::newRow("while running") << 2 << false << 0 << false;
}

void TestGraphPaneToolTip::paneAsksByTheSetting()
{
    QFETCH(int, setting);
    QFETCH(bool, interactive);
    settings()->setShowCenterPaneTips(setting);
    ToolTipFixture fixture;
    fixture.pane.setInteractive(interactive);
    const QPoint at = fixture.viewPoint("input");
    // The help event is sent straight to the viewport, so the test takes the pane's own route to a
    // tip and need not wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at, fixture.pane.viewport()->mapToGlobal(at));
    QApplication::sendEvent(fixture.pane.viewport(), &help);
    QTEST(fixture.input->builds, "builds");
    // Without a build lastLonger still has its initial value and says nothing about the setting.
    if (fixture.input->builds > 0)
        QTEST(fixture.input->lastLonger, "detailed");
}

// As the test class is declared in this source file, its meta-object code is included at the end.
DARTFOLD_TEST_APPLESS_MAIN(TestGraphPaneToolTip)
#include "tst_graphpanetooltip.moc"
