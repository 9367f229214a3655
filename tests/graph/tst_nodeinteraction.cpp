// How an item answers the pointer: the handle from which connections are
// drawn, dragging as one undo step with the notes that point at it, raising
// on selection, and the bar of its share of the processing time.
#include <QtTest>

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/nodeoverlayitem.h"
#include "graph/notenode.h"
#include "graph/timingbar.h"
#include "graph/undocheckpoint.h"
#include "testnodes.h"
#include "testview.h"

#include "../core/testapplication.h"

namespace {

// Simulated mouse events run against a small graph, and the tests then read back the state of its
// items: hover, handle, selection, position, stacking and timing bar. Each test function builds
// its own TestScene, most also a TestView that delivers the events, and some call the item's
// methods directly to skip the pointer. What is shared lies in the fixture: init() installs a
// fresh undo recorder and sets the guide delay to zero, and cleanup() puts the global settings
// back. With that zero delay a handle due after hovering appears at the next processEvents(), so
// the order of mouse moves and event processing matters.
constexpr double column = GraphScene::gridColumnSpacing;
constexpr double row = GraphScene::gridRowSpacing;

// Every override cursor the test left behind is taken off again.
void clearOverrideCursors()
{
    // Qt keeps override cursors on a stack and each restore pops just one, so the loop runs until
    // the stack is empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Paints the bar in its own coordinates, without a scene or view, and reads one pixel. The
// bounding rectangle of 171 by 15.3 rounds to an image of 171 by 15, so the point must lie within
// x 0 to 170 and y 0 to 14.
QColor pixelOf(TimingBar *bar, QPoint at)
{
    QImage image(bar->boundingRect().size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it makes sure that a colour read back was
    // really painted by the bar.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar->paint(&painter, nullptr, nullptr);
    painter.end();
    return image.pixelColor(at);
}

} // namespace

class TestNodeInteraction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hoverShowsHandleWhenAllowed_data();
    void hoverShowsHandleWhenAllowed();
    void leavingCancelsTheHandle();
    void deletedHoveredConnectionClearsHighlight_data();
    void deletedHoveredConnectionClearsHighlight();
    void pressHidesHandle();
    void connectToHandleOnLeftEdge();
    void handleCursor();
    void handleReleaseEmitsClicked();
    void dragIsOneUndoStep_data();
    void dragIsOneUndoStep();
    void notesFollowDrag_data();
    void notesFollowDrag();
    void selectionRaises();
    void timingBarPlaceAndLife();
    void timingBarPaint_data();
    void timingBarPaint();

private:
    TestApplication m_application;
    // Lives from init() to cleanup(), which QtTest runs around every data row, so the recorded
    // names and counts start empty for each row.
    std::unique_ptr<UndoRecorder> m_undo;
};

void TestNodeInteraction::init()
{
    // The pointer was emptied by cleanup() after the previous row, so the new recorder is never
    // built while an old one is still alive.
    m_undo = std::make_unique<UndoRecorder>();
    Node::setGuideDelay(0);
}

// Resets global state here and not at the end of the tests, because a failed check returns from
// its test function at once and would skip a reset written there.
void TestNodeInteraction::cleanup()
{
    m_undo.reset();
    Node::setGuideDelay(250);
    // The notesFollowDrag() test switches this setting off in one row, and later tests must not
    // inherit that.
    settings()->setAutoMoveNotes(true);
    QVERIFY2(!UndoCheckpoint::isOpen(), "every drag closes its undo step");
    clearOverrideCursors();
}

// A handle is expected only for an item that can send data and has somewhere to send it. The free
// output is the one possible target in the first row; without it the transform's single input and
// the linked output are both taken.
void TestNodeInteraction::hoverShowsHandleWhenAllowed_data()
{
    QTest::addColumn<int>("kind"); // item type of the hovered item
    QTest::addColumn<bool>("otherFree"); // a free output waits for a connection
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("handle");
    QTest::newRow("input with a target") << int(Node::InputType) << true << false << true;
    // The free output exists in this row too, so it is the kind of the hovered item that rules the
    // handle out.
    QTest::newRow("output") << int(Node::OutputType) << true << false << false;
    QTest::newRow("input whose only target is full") << int(Node::InputType) << false << false << false;
    QTest::newRow("transform whose other items are upstream or full")
        << int(Node::TransformType) << false << false << false;
    QTest::newRow("while a connection is drawn") << int(Node::InputType) << true << true << false;
}

// Hovers one item of a short chain and checks the handle at three moments: before the event loop
// runs, after it, and once the pointer has left.
void TestNodeInteraction::hoverShowsHandleWhenAllowed()
{
    QFETCH(int, kind);
    QFETCH(bool, otherFree);
    QFETCH(bool, drawing);
    QFETCH(bool, handle);
    TestScene scene;
    // A feeds a transform that takes one input, which feeds O.
    FakeInputNode *input = scene.placeInput({0, 0});
    TestKindInfo single;
    // One allowed input means that the link from A fills the transform, so it no longer counts as
    // a target.
    single.maximumInputs = 1;
    TransformNode *transform = scene.placeTransform({column, 0}, single);
    FakeOutputNode *output = scene.placeOutput({2 * column, 0});
    Connection *first = scene.link(input, transform);
    scene.link(transform, output);
    FakeOutputNode *free = otherFree ? scene.placeOutput({2 * column, 2 * row}) : nullptr;
    // The casts give the branches a common type, since C++ finds none between pointers to two
    // sibling classes.
    Node *hovered = kind == int(Node::InputType) ? static_cast<Node *>(input)
                    : kind == int(Node::OutputType) ? static_cast<Node *>(output)
                                                    : transform;
    // The one row that sets drawing also sets otherFree, so free is not null here.
    if (drawing)
        scene.startConnecting(free);
    TestView view(&scene);
    // The pointer starts on empty ground, so that the next move is a real entry into the item.
    view.mouse(QEvent::MouseMove, {-500, -250}, Qt::NoButton);
    view.mouse(QEvent::MouseMove, hovered->centre(), Qt::NoButton);
    QVERIFY(hovered->isHovered());
    // Hovering an item also marks its connections. The input and the transform are the two ends of
    // this one, while the output hangs on the second link.
    if (hovered != output)
        QVERIFY(first->isHovered());
    QVERIFY2(!hovered->hasConnectFromOverlay(), "the handle waits for the pointer to rest");
    // Even a delay of zero goes through the event loop, which is why the handle is absent one line
    // earlier and may exist from here on.
    QCoreApplication::processEvents();
    QCOMPARE(hovered->hasConnectFromOverlay(), handle);
    if (!handle)
        return;
    NodeOverlayItem *overlay = nullptr;
    for (QGraphicsItem *child : hovered->childItems()) {
        if (auto *found = dynamic_cast<ConnectFromNodeOverlayItem *>(child))
            overlay = found;
    }
    QVERIFY(overlay);
    QVERIFY(overlay->isVisible());
    // A child's position is given in its parent's coordinates, so these numbers hold wherever the
    // item is placed.
    QCOMPARE(overlay->pos(), QPointF(160, 25));
    QCOMPARE(overlay->zValue(), 9999.0);
    // Asking again makes no second handle.
    hovered->onUpdateConnectionGuide();
    int handles = 0;
    for (QGraphicsItem *child : hovered->childItems())
        handles += dynamic_cast<ConnectFromNodeOverlayItem *>(child) ? 1 : 0;
    QCOMPARE(handles, 1);
    view.mouse(QEvent::MouseMove, {-500, -250}, Qt::NoButton);
    QVERIFY(!hovered->isHovered());
    QVERIFY(!first->isHovered());
    QVERIFY(!hovered->hasConnectFromOverlay());
}

void TestNodeInteraction::deletedHoveredConnectionClearsHighlight_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::newRow("the connection") << "connection";
    QTest::newRow("its downstream item") << "item";
}

// Deleted under the pointer, the connection gets no hover-leave.
void TestNodeInteraction::deletedHoveredConnectionClearsHighlight()
{
    QFETCH(QString, deleted);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    // Two columns and two rows of distance leave open space between the boxes, where the middle of
    // the connection can be hit.
    TransformNode *transform = scene.placeTransform({2 * column, 2 * row});
    Connection *connection = scene.link(input, transform);
    TestView view(&scene);
    view.mouse(QEvent::MouseMove, {-250, -250}, Qt::NoButton);
    // The path is in the connection's own coordinates and must be mapped to the scene before the
    // pointer can be sent to its halfway point.
    view.mouse(QEvent::MouseMove, connection->mapToScene(connection->path().pointAtPercent(0.5)), Qt::NoButton);
    QVERIFY(connection->isHovered());
    QVERIFY(input->isHighlighted());
    QVERIFY(transform->isHighlighted());
    if (deleted == QLatin1String("connection"))
        connection->setSelected(true);
    else
        transform->setSelected(true);
    // Works on the selection, hence the choice above. Deleting the transform takes the connection
    // along, so the input has to lose its highlight in both rows.
    scene.deleteSelected();
    QVERIFY(!input->isHighlighted());
    // In the other row the transform itself has been deleted, and its pointer must not be used any
    // more.
    if (deleted == QLatin1String("connection"))
        QVERIFY(!transform->isHighlighted());
}

// The pointer enters and leaves before any event is processed, so the guide request is still
// pending when the hover ends. Processing events afterwards gives a request that was not cancelled
// the chance to show itself.
void TestNodeInteraction::leavingCancelsTheHandle()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    // A free target is needed here: without one the handle would be missing for another reason and
    // the test would prove nothing.
    scene.placeOutput({column, 2 * row});
    TestView view(&scene);
    view.mouse(QEvent::MouseMove, input->centre(), Qt::NoButton);
    view.mouse(QEvent::MouseMove, {-500, -250}, Qt::NoButton);
    QCoreApplication::processEvents();
    QVERIFY(!input->hasConnectFromOverlay());
}

void TestNodeInteraction::pressHidesHandle()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    scene.placeOutput({column, 2 * row});
    TestView view(&scene);
    // Called directly, this shows the handle without hovering or waiting, so the click is the only
    // pointer action in the test.
    input->onUpdateConnectionGuide();
    QVERIFY(input->hasConnectFromOverlay());
    view.click(input->centre());
    QVERIFY(!input->hasConnectFromOverlay());
    QVERIFY(input->isSelected());
    QVERIFY(!scene.isConnecting());
}

// Showing twice must leave one handle and hiding twice must do no harm, so callers need not track
// whether it is there.
void TestNodeInteraction::connectToHandleOnLeftEdge()
{
    TestScene scene;
    FakeOutputNode *output = scene.placeOutput({0, 0});
    output->showConnectToOverlay();
    output->showConnectToOverlay();
    int handles = 0;
    for (QGraphicsItem *child : output->childItems()) {
        if (dynamic_cast<ConnectToNodeOverlayItem *>(child)) {
            ++handles;
            QCOMPARE(child->pos(), QPointF(-20, 25));
            QVERIFY(child->isVisible());
        }
    }
    QCOMPARE(handles, 1);
    output->hideConnectToOverlay();
    output->hideConnectToOverlay();
    QVERIFY(!output->hasConnectToOverlay());
    // No events are processed after hiding, so the handle has to be gone at once and not by a
    // deferred deletion.
    QVERIFY(output->childItems().isEmpty());
}

void TestNodeInteraction::handleCursor()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    scene.placeOutput({column, 2 * row});
    TestView view(&scene);
    // Ten units beyond the right edge at half height: on the part of the handle that sticks out,
    // and outside the box itself.
    const QPointF onHandle = input->mapToScene(QPointF(Node::boxWidth + 10, Node::boxHeight / 2));
    const QPointF away(-500, -250);

    input->onUpdateConnectionGuide();
    view.mouse(QEvent::MouseMove, onHandle, Qt::NoButton);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // The pointer does not move here, so no leave event arrives and removing the handle must
    // itself take the cursor back.
    input->hideConnectFromOverlay();
    QVERIFY2(!QApplication::overrideCursor(), "a handle deleted under the pointer gives its cursor back");

    // A cursor someone else set stays, on entering and on leaving.
    view.mouse(QEvent::MouseMove, away, Qt::NoButton);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    input->onUpdateConnectionGuide();
    view.mouse(QEvent::MouseMove, onHandle, Qt::NoButton);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Leaving may only pop a cursor that the handle pushed itself; otherwise the wait cursor would
    // vanish here.
    view.mouse(QEvent::MouseMove, away, Qt::NoButton);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    // One restore empties the stack, which shows that the handle had added nothing on top of the
    // wait cursor.
    QVERIFY(!QApplication::overrideCursor());
}

// The click counts on release, not on press, and the signal carries the item that owns the handle.
void TestNodeInteraction::handleReleaseEmitsClicked()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    scene.placeOutput({column, 2 * row});
    TestView view(&scene);
    input->onUpdateConnectionGuide();
    NodeOverlayItem *overlay = nullptr;
    // A child of another type leaves the pointer as it was, so an overlay already found is not
    // lost to a later child.
    for (QGraphicsItem *child : input->childItems())
        overlay = dynamic_cast<NodeOverlayItem *>(child) ? static_cast<NodeOverlayItem *>(child) : overlay;
    QVERIFY(overlay);
    QSignalSpy clicked(overlay, &NodeOverlayItem::clicked);
    const QPointF onHandle = overlay->mapToScene(overlay->boundingRect().center());
    view.press(onHandle);
    QCOMPARE(clicked.size(), 0);
    QVERIFY2(!input->isSelected(), "the handle takes the press, not its item");
    view.release(onHandle);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().value<Node *>(), input);
    // Ends any connection drawing the click may have begun before the view and scene are
    // destroyed.
    scene.cancelConnecting();
}

void TestNodeInteraction::dragIsOneUndoStep_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QPointF>("by");
    QTest::newRow("one item") << 1 << QPointF(100, 50);
    QTest::newRow("three selected items") << 3 << QPointF(100, 50);
    QTest::newRow("a click moves nothing") << 1 << QPointF(0, 0);
}

// Drags the first item, which is selected in every row, and expects one undo step and one signal
// of each kind however many items move along. A drag by nothing must leave no step, no signal and
// no moved flag.
void TestNodeInteraction::dragIsOneUndoStep()
{
    QFETCH(int, selected);
    QFETCH(QPointF, by);
    TestScene scene;
    // With snapping on, the grid could change the distance, and the comparison of delta with by
    // would fail.
    scene.setSnapToGrid(false);
    QList<Node *> items;
    for (int i = 0; i < 3; ++i)
        items.append(scene.placeInput({0, 2 * row * i}));
    for (int i = 0; i < selected; ++i)
        items.at(i)->setSelected(true);
    QList<QPointF> before;
    for (const Node *item : items)
        before.append(item->pos());
    TestView view(&scene);
    QSignalSpy itemMoved(items.first(), &Node::nodePosChanged);
    QSignalSpy sceneMoved(&scene, &GraphScene::nodesPosChanged);
    view.drag(items.first()->centre(), items.first()->centre() + by);

    const bool moved = !by.isNull();
    QCOMPARE(m_undo->prepared, moved ? QStringList{QStringLiteral("move item(s)")} : QStringList());
    QCOMPARE(m_undo->finished, moved ? 1 : 0);
    QCOMPARE(itemMoved.size(), moved ? 1 : 0);
    QCOMPARE(sceneMoved.size(), moved ? 1 : 0);
    const QPointF delta = items.first()->pos() - before.first();
    QCOMPARE(delta, by);
    if (moved)
        QCOMPARE(itemMoved.first().first().value<QList<Node *>>().size(), selected);
    for (int i = 0; i < items.size(); ++i) {
        // Items from index selected onwards must stay put. With one selected, items 1 and 2 are
        // compared with their old position plus a zero offset.
        QCOMPARE(items.at(i)->pos(), before.at(i) + (i < selected ? delta : QPointF()));
        QCOMPARE(items.at(i)->isMoved(), moved && i < selected);
    }
}

// A note follows when its arrow points at the dragged item and the setting allows it. The first
// two rows differ only in the arrow, the first and the last only in the setting.
void TestNodeInteraction::notesFollowDrag_data()
{
    QTest::addColumn<QPointF>("noteOffset"); // note centre minus item centre
    QTest::addColumn<int>("arrow");
    QTest::addColumn<bool>("autoMove");
    QTest::addColumn<bool>("follows");
    QTest::newRow("left, pointing right") << QPointF(-100, 0) << int(NoteArrow::Right) << true << true;
    QTest::newRow("left, pointing left") << QPointF(-100, 0) << int(NoteArrow::Left) << true << false;
    QTest::newRow("below, pointing up") << QPointF(0, row) << int(NoteArrow::Up) << true << true;
    QTest::newRow("moving notes switched off") << QPointF(-100, 0) << int(NoteArrow::Right) << false << false;
}

void TestNodeInteraction::notesFollowDrag()
{
    QFETCH(QPointF, noteOffset);
    QFETCH(int, arrow);
    QFETCH(bool, autoMove);
    QFETCH(bool, follows);
    settings()->setAutoMoveNotes(autoMove);
    TestScene scene;
    scene.setSnapToGrid(false);
    FakeInputNode *input = scene.placeInput({0, 0});
    auto *note = scene.place(new NoteNode, input->centre() + noteOffset);
    note->setArrow(arrow);
    const QPointF itemBefore = input->pos();
    const QPointF noteBefore = note->pos();
    TestView view(&scene);
    // The press lands 30 right of the centre, farther from a note on the left, and the pointer
    // then travels by (100, 60).
    view.drag(input->centre() + QPointF(30, 0), input->centre() + QPointF(130, 60));
    const QPointF delta = input->pos() - itemBefore;
    // Without this check an item that never moved would pass, because following and staying would
    // give the same position.
    QVERIFY(!delta.isNull());
    QCOMPARE(note->pos(), noteBefore + (follows ? delta : QPointF()));
    // The note's move belongs to the same undo step as the item's.
    QCOMPARE(m_undo->prepared.size(), 1);
}

// Each new selection lifts an item 0.001 above the highest value so far, and deselecting does not
// lower it. Starting from first, selecting the input again gives first + 0.001 and then selecting
// the output gives first + 0.002. The connection takes the height of the end selected last.
void TestNodeInteraction::selectionRaises()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    FakeOutputNode *output = scene.placeOutput({column, 0});
    Connection *connection = scene.link(input, output);
    input->setSelected(true);
    const double first = input->zValue();
    QCOMPARE(connection->zValue(), first);
    input->setSelected(false);
    QCOMPARE(input->zValue(), first);
    input->setSelected(true);
    // Compared with a tolerance because 0.001 has no exact binary form.
    QVERIFY(qAbs(input->zValue() - first - 0.001) < 1e-9);
    output->setSelected(true);
    QVERIFY(qAbs(output->zValue() - first - 0.002) < 1e-9);
    QCOMPARE(connection->zValue(), output->zValue());
}

void TestNodeInteraction::timingBarPlaceAndLife()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    auto *note = scene.place(new NoteNode, {0, 2 * row});
    QVERIFY(input->showsTiming());
    QVERIFY(!note->showsTiming());
    input->showTiming(0.25);
    TimingBar *bar = input->timingBar();
    QVERIFY(bar);
    QCOMPARE(bar->parentItem(), input);
    // The bar floats above the box: its lower edge lies at -19.125 + 15.3 = -3.825, and the top of
    // the box is at 0.
    QCOMPARE(bar->pos(), QPointF(4.5, -19.125));
    QCOMPARE(bar->boundingRect(), QRectF(0, 0, 171.0, 15.3));
    QCOMPARE(bar->fraction(), 0.25);
    input->showTiming(0.75);
    // A second call updates the bar in place, so a pointer to it stays valid until hideTiming().
    QCOMPARE(input->timingBar(), bar);
    QCOMPARE(bar->fraction(), 0.75);
    input->hideTiming();
    QCOMPARE(input->timingBar(), nullptr);
    QVERIFY(input->childItems().isEmpty());
    input->hideTiming();
    QCOMPARE(input->timingBar(), nullptr);
}

// The bar is 171 wide, so half fills 85.5, written here as 85. The hue does not fall evenly: 120
// at nothing, 21 at half, 0 at all.
void TestNodeInteraction::timingBarPaint_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("filledTo"); // x up to which the bar is filled
    QTest::newRow("nothing: an empty frame") << 0.0 << 120 << 0;
    QTest::newRow("half: orange") << 0.5 << 21 << 85;
    QTest::newRow("all: full and red") << 1.0 << 0 << 171;
}

void TestNodeInteraction::timingBarPaint()
{
    QFETCH(double, fraction);
    QFETCH(int, hue);
    QFETCH(int, filledTo);
    QCOMPARE(TimingBar::shareColor(fraction).hue(), hue);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->showTiming(fraction);
    const QColor background = scene.color(int(ColorRole::Background), true);
    // For a half share, 5, 40 and 80 are filled while 90, 130 and 165 show the background. No
    // sample sits on the boundary.
    for (int x : {5, 40, 80, 90, 130, 165}) {
        const QColor pixel = pixelOf(input->timingBar(), QPoint(x, 7));
        const QColor expected = x < filledTo - 1 ? TimingBar::shareColor(fraction) : background;
        // Comparing rgb() looks at the 8-bit channels alone, whereas comparing QColor objects
        // would also take in their alpha and finer precision.
        QVERIFY2(pixel.rgb() == expected.rgb(),
                 qPrintable(QStringLiteral("x %1: %2, not %3").arg(x).arg(pixel.name(), expected.name())));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestNodeInteraction)
#include "tst_nodeinteraction.moc"
