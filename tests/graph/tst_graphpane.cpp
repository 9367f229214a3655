// The centre pane: zoom, wheel, keys, drops, rubber band, navigation and copying.
#include <QtTest>

#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/notenode.h"
#include "panefixtures.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

using namespace PaneFixtures;

namespace {

// A pane of a fixed size on a scene, unit scale.
struct PaneFixture
{
    PaneFixture()
    {
        // The scene is set before the pane is shown and scaled, so each test starts with a
        // complete view.
        pane.setScene(&scene);
        pane.resize(800, 400);
        // Shown, so that the viewport takes its size at once.
        pane.show();
        // Fit mode would choose its own scale, so it is left before the identity transform is set.
        // The zoom factors that the tests expect, such as 1.25 after one step, count from this
        // 1.0.
        pane.setZoomToFit(false);
        pane.setTransform(QTransform());
    }
    // Sends one wheel event to the viewport, which is where a scroll area receives its mouse
    // input. The delta goes into the angle, not the pixel delta; 120 is one notch of an ordinary
    // wheel and a positive value means forward.
    void sendWheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at = pane.viewport()->rect().center();
        QWheelEvent wheel(at, pane.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.viewport(), &wheel);
    }
    QRectF visibleSceneRect() const
    {
        // The mapped viewport is a polygon; without rotation its bounding rectangle is the very
        // area seen.
        return pane.mapToScene(pane.viewport()->rect()).boundingRect();
    }
    // button is the one that caused the event, buttons are those held once it has happened. A
    // release thus passes the button and then NoButton, and a drag's move passes NoButton and then
    // the held button.
    void sendMouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, pane.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane.viewport(), &event);
    }

    // Declared before the pane, so it is built first and destroyed last: the view never outlives
    // the scene it shows.
    TestScene scene;
    GraphPane pane;
};

} // namespace

// Drives a real GraphPane with synthetic events and direct calls, then looks at its zoom,
// selection, signals and the requests recorded by the widget factory. QtTest runs initTestCase()
// once and init() before each test and each data row; a slot ending in _data supplies the rows of
// the test with the same name.
class TestGraphPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void zoomButtons();
    void zoomInPassesTheLimitOnce();
    void zoomLimits_data();
    void zoomLimits();
    void wheel_data();
    void wheel();
    void fitShowsAtLeastThreeByThree();
    void fitFollowsResizeOnlyInFitMode();
    void zoomSelected();
    void fitSelectedItems();
    void shiftScrollsOnlyWithRange_data();
    void shiftScrollsOnlyWithRange();
    void typingOpensQuickAdd_data();
    void typingOpensQuickAdd();
    void rightClickOpensContextMenu();
    void drops_data();
    void drops();
    void dropIgnoredWhileRunning();
    void rubberBandSelects();
    void navigation_data();
    void navigation();
    void copyData_data();
    void copyData();
    void dataPreviewUnderCursor_data();
    void dataPreviewUnderCursor();
    void emptyPaneText();
    void magnifierPaints();

private:
    TestApplication m_application;
    // Not owned: install() took the unique_ptr. It is set anew by init(), so a pointer kept from
    // an earlier test must not be used.
    RecordingWidgetFactory *m_factory = nullptr;
};

void TestGraphPane::initTestCase()
{
    // Done once for the whole run, unlike the factory and the wheel setting, which init() renews.
    installTestKinds(*m_application.application());
}

void TestGraphPane::init()
{
    // A fresh recorder for each data row, because the tests compare absolute counts, such as
    // exactly one preview.
    m_factory = installRecordingFactory();
    m_application.messages.clear();
    m_application.recordMessages();
    // The settings outlast a test and wheel() changes this one. zoomInPassesTheLimitOnce() counts
    // on 0, where Ctrl with the wheel zooms.
    settings()->setMouseWheelBehaviour(0);
}

void TestGraphPane::zoomButtons()
{
    PaneFixture fixture;
    QSignalSpy zoomed(&fixture.pane, &GraphPane::zoomButtonClicked);
    fixture.pane.setZoomToFit(true);
    QVERIFY(fixture.pane.isZoomToFit());
    // Entering fit mode may have changed the scale, so the zoom steps are made to start from 1.0
    // again.
    fixture.pane.setTransform(QTransform());
    fixture.pane.onZoomIn();
    // One step in multiplies by 1.25 and one step out undoes it: 1.0 to 1.25 and back to 1.0. A
    // manual zoom also ends fit mode.
    QCOMPARE(fixture.pane.zoomFactor(), 1.25);
    QVERIFY(!fixture.pane.isZoomToFit());
    fixture.pane.onZoomOut();
    QCOMPARE(fixture.pane.zoomFactor(), 1.0);
    // Entering fit mode, zooming in and zooming out give three signals in total; the later
    // onZoomToFit() is outside this count.
    QCOMPARE(zoomed.count(), 3);
    fixture.pane.onZoomToFit();
    QVERIFY(fixture.pane.isZoomToFit());
}

void TestGraphPane::zoomInPassesTheLimitOnce()
{
    PaneFixture fixture;
    // 2.9 is still below the limit of 3.0, so one more step is allowed and is not cut short: 2.9 x
    // 1.25 = 3.625. The limit is a condition for starting a step, not a cap on its result.
    fixture.pane.scaleBy(2.9);
    QVERIFY(fixture.pane.canZoomIn());
    fixture.pane.onZoomIn();
    QCOMPARE(fixture.pane.zoomFactor(), 3.625);
    QVERIFY(!fixture.pane.canZoomIn());
    // The wheel has to obey the same limit as the button, so the factor stays at 3.625.
    fixture.sendWheel(120, Qt::ControlModifier);
    QCOMPARE(fixture.pane.zoomFactor(), 3.625);
}

void TestGraphPane::zoomLimits_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("canZoomIn");
    QTest::addColumn<bool>("canZoomOut");
    // Both limits count as reached when met exactly: at 3.0 there is no zooming in and at 0.1 no
    // zooming out, while 2.99 and 0.11 still allow both.
    QTest::newRow("unit") << 1.0 << true << true;
    QTest::newRow("just below the top") << 2.99 << true << true;
    QTest::newRow("top") << 3.0 << false << true;
    QTest::newRow("bottom") << 0.1 << true << false;
    QTest::newRow("just above the bottom") << 0.11 << true << true;
}

void TestGraphPane::zoomLimits()
{
    QFETCH(double, scale);
    PaneFixture fixture;
    // The fixture starts at unit scale, so the factor passed here is also the resulting zoom.
    fixture.pane.scaleBy(scale);
    QTEST(fixture.pane.canZoomIn(), "canZoomIn");
    QTEST(fixture.pane.canZoomOut(), "canZoomOut");
}

void TestGraphPane::wheel_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("zoom");
    // Checked only where the zoom stays.
    QTest::addColumn<bool>("scrolls");

    // Setting 0 scrolls with the plain wheel and zooms with Ctrl, 1 swaps the two, 2 is like 1
    // with the zoom direction reversed, and 3 ignores the wheel. A step in gives 1.25 and a step
    // out 1 / 1.25 = 0.8.
    QTest::newRow("0 alone scrolls") << 0 << false << -120 << 1.0 << true;
    QTest::newRow("0 ctrl forward zooms in") << 0 << true << 120 << 1.25 << false;
    QTest::newRow("0 ctrl backward zooms out") << 0 << true << -120 << 0.8 << false;
    QTest::newRow("1 alone forward zooms in") << 1 << false << 120 << 1.25 << false;
    QTest::newRow("1 ctrl scrolls") << 1 << true << -120 << 1.0 << true;
    QTest::newRow("2 alone forward zooms out") << 2 << false << 120 << 0.8 << false;
    QTest::newRow("2 alone backward zooms in") << 2 << false << -120 << 1.25 << false;
    QTest::newRow("2 ctrl scrolls") << 2 << true << -120 << 1.0 << true;
    QTest::newRow("3 alone nothing") << 3 << false << -120 << 1.0 << false;
    QTest::newRow("3 ctrl nothing") << 3 << true << -120 << 1.0 << false;
    // Taken with setting 1, where the plain wheel zooms, to show that a delta of 0 counts as
    // neither forward nor backward.
    QTest::newRow("zero delta nothing") << 1 << false << 0 << 1.0 << false;
}

void TestGraphPane::wheel()
{
    QFETCH(int, behaviour);
    QFETCH(bool, control);
    QFETCH(int, delta);
    // Set before the pane is built, so that the row's setting holds for the pane's whole life.
    settings()->setMouseWheelBehaviour(behaviour);
    PaneFixture fixture;
    // Items far apart, so that the pane can scroll.
    fixture.scene.placeInput({0, 0});
    // 4000 units apart in a pane 400 pixels high at unit scale leaves a long vertical scroll
    // range.
    fixture.scene.placeInput({0, 4000});
    fixture.scene.updateSceneRect();
    QScrollBar *bar = fixture.pane.verticalScrollBar();
    // From the middle the bar can move either way; at an end, a scroll in that direction would go
    // unnoticed.
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    QSignalSpy zoomed(&fixture.pane, &GraphPane::zoomButtonClicked);
    fixture.sendWheel(delta, control ? Qt::ControlModifier : Qt::NoModifier);
    QTEST(fixture.pane.zoomFactor(), "zoom");
    // Zooming keeps the point under the mouse, which may scroll too.
    QFETCH(bool, scrolls);
    if (fixture.pane.zoomFactor() == 1.0)
        QCOMPARE(bar->value() != before, scrolls);
    // One signal for a zoom step, none for scrolling or for an ignored event.
    QCOMPARE(zoomed.count(), fixture.pane.zoomFactor() != 1.0 ? 1 : 0);
    // Zooming around the mouse must not leave another anchor behind, or later zooms would no
    // longer keep the centre of the view.
    QCOMPARE(fixture.pane.transformationAnchor(), QGraphicsView::AnchorViewCenter);
}

void TestGraphPane::fitShowsAtLeastThreeByThree()
{
    PaneFixture fixture;
    // A single item is much smaller than the minimum area, so a plain fit to the scene would
    // enlarge it too far.
    FakeInputNode *input = fixture.scene.placeInput({500, 300});
    fixture.scene.updateSceneRect();
    fixture.pane.onZoomToFit();
    const QRectF visible = fixture.visibleSceneRect();
    // The allowance of 1 absorbs the rounding between whole viewport pixels and scene units.
    QVERIFY2(visible.width() >= GraphPane::minimumFitWidth - 1, qPrintable(QString::number(visible.width())));
    QVERIFY2(visible.height() >= GraphPane::minimumFitHeight - 1, qPrintable(QString::number(visible.height())));
    QVERIFY(visible.contains(input->sceneBoundingRect()));
    // The fit is as tight as the aspect ratio allows: one of the two sides just fits.
    QVERIFY(visible.height() < GraphPane::minimumFitHeight + 10);
}

void TestGraphPane::fitFollowsResizeOnlyInFitMode()
{
    PaneFixture fixture;
    fixture.scene.placeInput({0, 0});
    fixture.scene.updateSceneRect();
    fixture.pane.onZoomToFit();
    const double fitted = fixture.pane.zoomFactor();
    // Still in fit mode: half the size has to give a smaller factor.
    fixture.pane.resize(400, 200);
    QVERIFY(fixture.pane.zoomFactor() < fitted);
    // Leaves fit mode, so that going back to 800 x 400 below must not touch the factor.
    fixture.pane.onZoomIn();
    const double zoomed = fixture.pane.zoomFactor();
    fixture.pane.resize(800, 400);
    QCOMPARE(fixture.pane.zoomFactor(), zoomed);
    // Turning the mode on rescales at once, without waiting for a resize. The pane has its first
    // size again, hence the first factor.
    fixture.pane.setZoomToFit(true);
    QCOMPARE(fixture.pane.zoomFactor(), fitted);
}

void TestGraphPane::zoomSelected()
{
    PaneFixture fixture;
    FakeInputNode *near = fixture.scene.placeInput({0, 0});
    FakeInputNode *far = fixture.scene.placeInput({3000, 1500});
    fixture.scene.updateSceneRect();
    fixture.pane.onZoomToFit();
    QSignalSpy zoomed(&fixture.pane, &GraphPane::zoomButtonClicked);
    // With nothing selected the call changes nothing: no signal, and fit mode stays on.
    fixture.pane.zoomSelected();
    QCOMPARE(zoomed.count(), 0);
    QVERIFY(fixture.pane.isZoomToFit());

    far->setSelected(true);
    fixture.pane.zoomSelected();
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(!fixture.pane.isZoomToFit());
    // The margins stop at the edge of the scene.
    const QRectF visible = fixture.visibleSceneRect();
    // The item's rectangle grows by 90 on the left and right and by 45 above and below, then is
    // cut at the scene's edge, which the view cannot scroll past.
    const QRectF expected = far->sceneBoundingRect().adjusted(-90, -45, 90, 45).intersected(fixture.scene.sceneRect());
    QVERIFY(visible.adjusted(-1, -1, 1, 1).contains(expected));
    // Guards against a view that contains the item merely because it still shows the whole scene.
    QVERIFY(!visible.intersects(near->sceneBoundingRect()));
}

void TestGraphPane::fitSelectedItems()
{
    PaneFixture fixture;
    FakeInputNode *first = fixture.scene.placeInput({0, 0});
    FakeInputNode *second = fixture.scene.placeInput({600, 0});
    // Never selected: it makes the scene far larger than the selection, so a fit to the whole
    // scene would fail the checks below.
    fixture.scene.placeInput({5000, 3000});
    fixture.scene.updateSceneRect();
    QSignalSpy zoomed(&fixture.pane, &GraphPane::zoomButtonClicked);
    // An empty selection is ignored, so no signal comes.
    fixture.pane.fitSelectedItems();
    QCOMPARE(zoomed.count(), 0);
    first->setSelected(true);
    second->setSelected(true);
    fixture.pane.fitSelectedItems();
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(!fixture.pane.isZoomToFit());
    // Scaled so that the selection with its margins fits; the scroll range
    // may keep the view from centring on margins outside the scene.
    const QRectF wanted = (first->sceneBoundingRect() | second->sceneBoundingRect()).adjusted(-180, -90, 180, 90);
    const QRectF visible = fixture.visibleSceneRect();
    // Only the size is compared, not the position. The margins of 180 and 90 on each side are
    // twice those that zoomSelected() is checked with.
    QVERIFY(visible.width() >= wanted.width() - 1 && visible.height() >= wanted.height() - 1);
    // The aspect ratio leaves slack on one side, so it is enough that either the width or the
    // height is within 10 units of the wanted size.
    QVERIFY(visible.width() < wanted.width() + 10 || visible.height() < wanted.height() + 10);
}

void TestGraphPane::shiftScrollsOnlyWithRange_data()
{
    QTest::addColumn<bool>("zoomedIn");
    QTest::newRow("no scroll range") << false;
    QTest::newRow("scroll range") << true;
}

void TestGraphPane::shiftScrollsOnlyWithRange()
{
    QFETCH(bool, zoomedIn);
    PaneFixture fixture;
    fixture.scene.placeInput({0, 0});
    fixture.scene.updateSceneRect();
    fixture.pane.onZoomToFit();
    // A fitted scene leaves nothing to scroll; three times that scale makes it larger than the
    // viewport.
    if (zoomedIn)
        fixture.pane.scaleBy(3.0);
    // Only the press is sent, so that the state while Shift is held can be examined before the
    // release.
    QTest::keyPress(&fixture.pane, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(fixture.pane.dragMode(), zoomedIn ? QGraphicsView::ScrollHandDrag : QGraphicsView::RubberBandDrag);
    // A view that is not interactive passes no mouse events to its items, so a drag with Shift
    // pans instead of moving the item under it.
    QCOMPARE(fixture.pane.isInteractive(), !zoomedIn);
    // The release has to restore both the drag mode and the interaction, also when the press
    // changed nothing.
    QTest::keyRelease(&fixture.pane, Qt::Key_Shift);
    QCOMPARE(fixture.pane.dragMode(), QGraphicsView::RubberBandDrag);
    QVERIFY(fixture.pane.isInteractive());
}

void TestGraphPane::typingOpensQuickAdd_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("filters");

    // Each opened menu records one filter, so an empty list means that no menu came up. A letter
    // or a space opens one on an input or a connection; a digit, Ctrl or a missing selection does
    // not, nor does an output, whose maxOutputs() is 0.
    QTest::newRow("nothing selected") << QString() << int(Qt::Key_S) << 0 << QStringList();
    // The filter is the capital letter, although Shift is not held.
    QTest::newRow("input, letter") << "input" << int(Qt::Key_S) << 0 << QStringList{"S"};
    QTest::newRow("input, space") << "input" << int(Qt::Key_Space) << 0 << QStringList{" "};
    QTest::newRow("input, with ctrl") << "input" << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringList();
    QTest::newRow("input, digit") << "input" << int(Qt::Key_5) << 0 << QStringList();
    QTest::newRow("connection") << "connection" << int(Qt::Key_J) << 0 << QStringList{"J"};
    QTest::newRow("output") << "output" << int(Qt::Key_S) << 0 << QStringList();
}

void TestGraphPane::typingOpensQuickAdd()
{
    QFETCH(QString, selection);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    PaneFixture fixture;
    FakeInputNode *input = fixture.scene.placeInput({0, 0});
    FakeOutputNode *output = fixture.scene.placeOutput({240, 0});
    // The link gives the rows a connection to select.
    Connection *connection = fixture.scene.link(input, output);
    if (selection == QLatin1String("input"))
        input->setSelected(true);
    else if (selection == QLatin1String("output"))
        output->setSelected(true);
    else if (selection == QLatin1String("connection"))
        connection->setSelected(true);
    QTest::keyClick(&fixture.pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(m_factory->filters, "filters");
    // The filter has to be applied once for each menu opened, with the typed character already in
    // it.
    QCOMPARE(m_factory->filterUpdates, m_factory->filters.size());
    // Opening the menu marks the tip's setting as true; a key that opens nothing leaves it false.
    QCOMPARE(settings()->value(QStringLiteral("tip_transform_shortcut")).toBool(), !m_factory->filters.isEmpty());
    // Settings persist between rows, so without this reset a later row that opens no menu would
    // still find true.
    settings()->setValue(QStringLiteral("tip_transform_shortcut"), false);
}

void TestGraphPane::rightClickOpensContextMenu()
{
    PaneFixture fixture;
    FakeInputNode *input = fixture.scene.placeInput({0, 0});
    fixture.pane.centerOn(input);
    // Must exist before the click: the menu runs modally, and the closer's queued close is what
    // lets exec() return.
    MenuCloser closer;
    const QPoint at = fixture.pane.mapFromScene(input->centre());
    fixture.sendMouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    fixture.sendMouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    // Press and release together have to open one menu, not two.
    QCOMPARE(closer.shown.size(), 1);
    QCOMPARE(closer.shown.first().first(), QStringLiteral("Show fullscreen"));
    // The item was not selected before, so the right click itself selects what it hits.
    QVERIFY(input->isSelected());

    // The Menu key opens it at the selected item.
    QTest::keyClick(&fixture.pane, Qt::Key_Menu);
    QCOMPARE(closer.shown.size(), 2);
}

void TestGraphPane::drops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    // Files and plain text are accepted; data that offers neither is refused at entry.
    QTest::newRow("file") << "urls" << true;
    QTest::newRow("text") << "text" << true;
    QTest::newRow("other data") << "image" << false;
}

void TestGraphPane::drops()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    PaneFixture fixture;
    fixture.scene.placeInput({0, 0});
    fixture.scene.updateSceneRect();
    QMimeData data;
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/data/people.csv"))};
    if (kind == QLatin1String("urls"))
        data.setUrls(urls);
    else if (kind == QLatin1String("text"))
        data.setText(QStringLiteral("a,b\n1,2\n"));
    else
        data.setData(QStringLiteral("image/png"), QByteArray("png"));
    // Both signals are watched, because each kind of drop must raise its own and leave the other
    // silent.
    QSignalSpy files(&fixture.pane, &GraphPane::filesDropped);
    QSignalSpy texts(&fixture.pane, &GraphPane::textDropped);
    const QPoint at(200, 100);

    // Enter, move and drop are sent by hand in the order in which Qt delivers them. The enter and
    // the move are judged separately, as a refusal in either would stop a real drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fixture.pane.viewport(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fixture.pane.viewport(), &move);
    QCOMPARE(move.isAccepted(), accepted);
    // A refused drag never ends in a drop, so there is nothing more to test for this row.
    if (!accepted)
        return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fixture.pane.viewport(), &drop);
    // The events carry viewport coordinates, while the signals must carry the matching point in
    // the scene.
    const QPointF scenePosition = fixture.pane.mapToScene(at);
    if (kind == QLatin1String("urls")) {
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.first().at(0).value<QList<QUrl>>(), urls);
        QCOMPARE(files.first().at(1).toPointF(), scenePosition);
        QCOMPARE(texts.count(), 0);
    } else {
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.first().at(0).toString(), QStringLiteral("a,b\n1,2\n"));
        QCOMPARE(texts.first().at(1).toPointF(), scenePosition);
        QCOMPARE(files.count(), 0);
    }
}

void TestGraphPane::dropIgnoredWhileRunning()
{
    PaneFixture fixture;
    // This is how the test puts the pane into the state that it has during a run.
    fixture.pane.setInteractive(false);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/people.csv"))});
    QSignalSpy files(&fixture.pane, &GraphPane::filesDropped);
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fixture.pane.viewport(), &enter);
    // Shows that the drag did get in, so the missing signal below is due to the drop being
    // ignored.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fixture.pane.viewport(), &drop);
    QCOMPARE(files.count(), 0);
}

void TestGraphPane::rubberBandSelects()
{
    PaneFixture fixture;
    FakeInputNode *left = fixture.scene.placeInput({0, 0});
    FakeInputNode *middle = fixture.scene.placeInput({240, 0});
    FakeInputNode *right = fixture.scene.placeInput({480, 0});
    fixture.scene.setSceneRect(-400, -300, 1400, 600);
    // At unit scale the 800 wide viewport now spans about -160 to 640, so the start at -120 and
    // the end at 340 are both visible.
    fixture.pane.centerOn(240, 0);
    QCOMPARE(fixture.pane.dragMode(), QGraphicsView::RubberBandDrag);
    // From empty space above the left item to below the middle one.
    const QPoint from = fixture.pane.mapFromScene(QPointF(-120, -80));
    // 340 lies between the centres at 240 and 480: past the middle item but short of the right
    // one.
    const QPoint to = fixture.pane.mapFromScene(QPointF(340, 80));
    fixture.sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A first move to the midpoint, about 230 pixels across and 80 down, exceeds the distance at
    // which Qt begins a drag; the next one stretches the band to its end.
    fixture.sendMouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    fixture.sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    fixture.sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(left->isSelected());
    QVERIFY(middle->isSelected());
    QVERIFY(!right->isSelected());
}

void TestGraphPane::navigation_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("expected");

    // first and second feed the join; the join feeds top and bottom.
    QTest::newRow("downstream") << "first" << "down" << "join";
    // Where there is no neighbour in the asked direction, the selection stays instead of being
    // cleared.
    QTest::newRow("downstream of the last") << "bottom" << "down" << "bottom";
    // By position first, at height 0, comes before second at 240, although second was linked
    // earlier.
    QTest::newRow("upstream takes the first by position") << "join" << "up" << "first";
    QTest::newRow("upstream of an input") << "first" << "up" << "first";
    QTest::newRow("next sibling") << "top" << "next" << "bottom";
    QTest::newRow("previous sibling") << "bottom" << "previous" << "top";
    QTest::newRow("no previous sibling") << "top" << "previous" << "top";
    QTest::newRow("next root") << "first" << "next" << "second";
    QTest::newRow("nothing selected") << "" << "down" << "";
}

void TestGraphPane::navigation()
{
    QFETCH(QString, start);
    QFETCH(QString, direction);
    PaneFixture fixture;
    QHash<QString, Node *> items;
    items.insert(QStringLiteral("first"), fixture.scene.placeInput({0, 0}));
    items.insert(QStringLiteral("second"), fixture.scene.placeInput({0, 240}));
    items.insert(QStringLiteral("join"), fixture.scene.placeTransform({240, 120}));
    items.insert(QStringLiteral("top"), fixture.scene.placeOutput({480, 0}));
    items.insert(QStringLiteral("bottom"), fixture.scene.placeOutput({480, 240}));
    // Linked against the order of position, here and for the two outputs, so that a result in
    // order of creation would show up as wrong.
    fixture.scene.link(items.value(QStringLiteral("second")), items.value(QStringLiteral("join")));
    fixture.scene.link(items.value(QStringLiteral("first")), items.value(QStringLiteral("join")));
    fixture.scene.link(items.value(QStringLiteral("join")), items.value(QStringLiteral("bottom")));
    fixture.scene.link(items.value(QStringLiteral("join")), items.value(QStringLiteral("top")));
    if (!start.isEmpty())
        items.value(start)->setSelected(true);
    if (direction == QLatin1String("down"))
        fixture.pane.selectDownstream();
    else if (direction == QLatin1String("up"))
        fixture.pane.selectUpstream();
    else if (direction == QLatin1String("next"))
        fixture.pane.selectNextSibling();
    else
        fixture.pane.selectPreviousSibling();
    // Turned back into names and joined with commas, so that two selected items would fail the
    // comparison. No selection gives an empty string, as the last row expects.
    QStringList selected;
    for (Node *node : fixture.scene.nodes(true))
        selected.append(items.key(node));
    QTEST(selected.join(QLatin1Char(',')), "expected");
}

void TestGraphPane::copyData_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("copied");

    QTest::newRow("small") << 2 << 3 << false << true << true;
    // The question depends on the number of cells: 999 x 1000 = 999,000 copies at once, 1000 x
    // 1000 = 1,000,000 asks first.
    QTest::newRow("999 x 1000") << 999 << 1000 << false << true << true;
    QTest::newRow("1000 x 1000, ok") << 1000 << 1000 << true << true << true;
    QTest::newRow("1000 x 1000, cancel") << 1000 << 1000 << true << false << false;
}

void TestGraphPane::copyData()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, answerOk);
    PaneFixture fixture;
    FakeInputNode *input = fixture.scene.placeInput({0, 0});
    // Filled directly instead of through process(), which would copy the small built-in source
    // over it.
    Dataset &dataset = input->dataset();
    dataset.setColumnCount(columns);
    QStringList row;
    // Values run 0 to 6 and start over, so even a million cells stay one character each.
    for (int column = 0; column < columns; ++column)
        row.append(QString::number(column % 7));
    for (int index = 0; index < rows; ++index)
        dataset.appendRow(row, true);
    // No computation has run, so the state is set by hand to make the data count as current.
    input->setState(int(ItemStatus::UpToDate), false);
    input->setSelected(true);
    // A known marker: if it is still there afterwards, nothing was copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList questions;
    // Answers in place of a modal box, which would block the test, and keeps the text of each
    // question.
    setMessageBoxHandler([&](QMessageBox::Icon, QWidget *, const QString &, const QString &text,
                             QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        questions.append(text);
        return answerOk ? QMessageBox::Ok : QMessageBox::Cancel;
    });
    fixture.pane.onCopyDataSelected();
    QFETCH(bool, asks);
    QCOMPARE(questions.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(questions.first(), QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                        .arg(rows)
                                        .arg(columns));
    }
    const QString clipboard = QApplication::clipboard()->text();
    QFETCH(bool, copied);
    QCOMPARE(clipboard != QLatin1String("before"), copied);
    // The large rows are not compared cell by cell; it is enough that the text starts with the
    // first cell, 0.
    if (copied)
        QVERIFY(clipboard.startsWith(row.first()));
}

void TestGraphPane::dataPreviewUnderCursor_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onItem");
    QTest::addColumn<bool>("shown");
    // The preview needs both a current state and an item under the pointer; each other row lacks
    // one of them.
    QTest::newRow("up to date") << int(ItemStatus::UpToDate) << true << true;
    QTest::newRow("needs updating") << int(ItemStatus::NeedsUpdating) << true << false;
    QTest::newRow("error") << int(ItemStatus::Error) << true << false;
    QTest::newRow("empty space") << int(ItemStatus::UpToDate) << false << false;
}

void TestGraphPane::dataPreviewUnderCursor()
{
    QFETCH(int, state);
    QFETCH(bool, onItem);
    PaneFixture fixture;
    FakeInputNode *input = fixture.scene.placeInput({0, 0});
    fixture.scene.setSceneRect(-400, -300, 1400, 600);
    // Reads the built-in row into the dataset. The state is overwritten only afterwards, so the
    // rows without a preview do have data and are refused for their state alone.
    input->process(false, false);
    input->setState(state, false);
    fixture.pane.centerOn(input);
    const QPoint viewportPoint = fixture.pane.mapFromScene(onItem ? QPointF(0, 0) : QPointF(300, 200));
    // The pointer itself is moved, since the preview call takes no position.
    QCursor::setPos(fixture.pane.viewport()->mapToGlobal(viewportPoint));
    if (QCursor::pos() != fixture.pane.viewport()->mapToGlobal(viewportPoint))
        QSKIP("The platform does not move the pointer");
    fixture.pane.showDataPreviewUnderCursor();
    QFETCH(bool, shown);
    QCOMPARE(m_factory->previews.size(), shown ? 1 : 0);
    if (shown) {
        // Built from the item's displayName() and the size of its data; a single row is written in
        // the singular.
        QCOMPARE(m_factory->previews.first().title, QStringLiteral("in.csv (2 cols x 1 row)"));
        QCOMPARE(m_factory->previews.first().rows, 1);
        // The position is in global screen coordinates, not in those of the viewport.
        QCOMPARE(m_factory->previews.first().position, QCursor::pos());
    }
}

void TestGraphPane::emptyPaneText()
{
    PaneFixture fixture;
    // A set scene rectangle no longer grows with the items, so the item added below cannot shift
    // the view.
    fixture.scene.setSceneRect(-400, -300, 1400, 600);
    fixture.scene.setBackgroundBrush(Qt::white);
    // Without the grid and on plain white, any other colour in the middle of the pane comes from
    // the text.
    fixture.scene.setSnapToGrid(false);
    auto differingPixels = [&fixture] {
        const QImage image = fixture.pane.viewport()->grab().toImage();
        int count = 0;
        // Only the middle half in each direction is counted, for an 800 x 400 image x from 200 to
        // 599 and y from 100 to 299, which leaves out the borders.
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    ++count;
            }
        }
        return count;
    };
    QVERIFY(differingPixels() > 0);
    // An item out of sight: the text is gone at the next paint.
    fixture.scene.placeInput({5000, 5000});
    // grab() paints anew. The item lies outside the view and adds no pixels, so 0 means that the
    // text itself has gone.
    QCOMPARE(differingPixels(), 0);
}

void TestGraphPane::magnifierPaints()
{
    PaneFixture fixture;
    fixture.scene.setSceneRect(-400, -300, 1400, 600);
    fixture.scene.setBackgroundBrush(Qt::white);
    FakeInputNode *input = fixture.scene.placeInput({0, 0});
    fixture.pane.centerOn(input);
    fixture.pane.onMagnifyUnderCursor(true);
    QVERIFY(fixture.pane.isMagnifierOn());
    // The lens follows the pointer to empty space: a gray outline on white.
    const QPoint at = fixture.pane.mapFromScene(QPointF(-300, -200)) + QPoint(0, 0);
    // A move without any button, since the lens has to follow a pointer that is merely hovering.
    fixture.sendMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const QImage lens = fixture.pane.viewport()->grab().toImage();
    fixture.pane.onMagnifyUnderCursor(false);
    QVERIFY(!fixture.pane.isMagnifierOn());
    // Scene and view are the same as in the first image, so any difference between the two comes
    // from the lens.
    const QImage plain = fixture.pane.viewport()->grab().toImage();
    QVERIFY(lens != plain);
}

DARTFOLD_TEST_APPLESS_MAIN(TestGraphPane)
#include "tst_graphpane.moc"
