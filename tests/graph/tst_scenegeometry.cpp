// Where items stand: the grid and snapping, placement of new items and notes,
// the fans of connections, the shape of notes, and re-runs when moving
// items changes the order of a transform's inputs.
#include <QtTest>

#include "graph/connection.h"
#include "graph/notenode.h"
#include "testnodes.h"

#include "../core/testapplication.h"

namespace {

// Depends on the order of its inputs: remembers the first input's id and
// answers whether it changed.
class OrderSensitiveTransform : public TestStackTransform
{
public:
    // An empty list counts as id -1, which is also the starting value, so an empty list on a fresh
    // object answers false. Otherwise the first call sets the mark that later calls are measured
    // against.
    bool orderInputs(const QList<SourceItem *> &inputs) override
    {
        const int first = inputs.isEmpty() ? -1 : inputs.first()->id();
        const bool changed = first != m_first;
        m_first = first;
        return changed;
    }
    // The copy begins again with m_first at -1 instead of taking over the id remembered here.
    std::unique_ptr<Transform> clone() const override { return std::make_unique<OrderSensitiveTransform>(); }

private:
    int m_first = -1;
};

// The tolerance is absolute, so it also holds around 0, where a relative comparison would accept
// nothing but equality. It is needed because sums such as 239.4 + 11.97 are not exact in binary.
bool fuzzyEqual(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

} // namespace

class TestSceneGeometry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added, so the two names must stay in step.
    void snapToNearestPoint_data();
    void snapToNearestPoint();
    void overlappingItemsArePushed();
    void threeItemsOnOnePoint();
    void pileOnOnePointBecomesALine();
    void boundingRectAndSceneRect();
    void newDownstreamPosition();
    void placeNoteBesideItem();
    void movingInputsReordersJoin();
    void fanOfConnections_data();
    void fanOfConnections();
    void backwardsConnectionLoops();
    void arrowHeadIsEquilateral();
    void newNoteDefaults();
    void noteShapeWithArrow();
    void attachedNotesFollowArrow_data();
    void attachedNotesFollowArrow();

private:
    // The only member the tests share; scenes are local to each test, so no items carry over from
    // one to the next.
    TestApplication m_application;
};

void TestSceneGeometry::snapToNearestPoint_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPointF>("snapped");
    QTest::addColumn<bool>("moved");
    // The nearest grid point is (239.4, 119.7). An item 0.1 away on both axes is left where it is,
    // while the next row, 0.6 and 0.3 away, is moved.
    QTest::newRow("within tolerance") << QPointF(239.5, 119.8) << QPointF(239.5, 119.8) << false;
    QTest::newRow("off the grid") << QPointF(240.0, 120.0) << QPointF(239.4, 119.7) << true;
    // Grid points are 239.4 by 119.7 apart, so this centre is exactly -0.5 steps on both axes. It
    // goes up to 0; rounding halves away from zero would give (-239.4, -119.7).
    QTest::newRow("negative halves round up") << QPointF(-119.7, -59.85) << QPointF(0.0, 0.0) << true;
    QTest::newRow("nearest below") << QPointF(100.0, 50.0) << QPointF(0.0, 0.0) << true;
}

void TestSceneGeometry::snapToNearestPoint()
{
    QFETCH(QPointF, centre);
    QFETCH(QPointF, snapped);
    QFETCH(bool, moved);
    TestScene scene;
    FakeInputNode *node = scene.placeInput(centre);
    const QList<Node *> result = scene.snapNodes({node});
    // The list returned holds the nodes that were moved, not all those passed in, so a node within
    // tolerance gives an empty list.
    QCOMPARE(result.size(), moved ? 1 : 0);
    QVERIFY2(fuzzyEqual(node->centre(), snapped), qPrintable(QStringLiteral("%1 %2").arg(node->centre().x()).arg(node->centre().y())));
}

// Both items belong to the grid point (239.4, 119.7). The first already stands there and is not
// reported; the second finds the point taken and ends 11.97 further right and down.
void TestSceneGeometry::overlappingItemsArePushed()
{
    TestScene scene;
    FakeInputNode *first = scene.placeInput({239.4, 119.7});
    FakeInputNode *second = scene.placeInput({240.0, 120.0});
    const QList<Node *> moved = scene.snapNodes({first, second});
    QCOMPARE(moved, QList<Node *>{second});
    QVERIFY(fuzzyEqual(first->centre(), QPointF(239.4, 119.7)));
    QVERIFY(fuzzyEqual(second->centre(), QPointF(239.4 + 11.97, 119.7 + 11.97)));
}

void TestSceneGeometry::threeItemsOnOnePoint()
{
    TestScene scene;
    QList<Node *> items;
    for (int i = 0; i < 3; ++i)
        items.append(scene.placeInput({239.4, 119.7}));
    scene.snapNodes(items);
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            const QPointF d = items.at(i)->centre() - items.at(j)->centre();
            // The limit is 99% of the 11.97 push, so rounding cannot fail it. One axis far enough
            // apart is sufficient for a pair.
            QVERIFY(qAbs(d.x()) >= 11.8503 || qAbs(d.y()) >= 11.8503);
        }
    }
}

void TestSceneGeometry::pileOnOnePointBecomesALine()
{
    // Each item of a pile is pushed one step past the one before it, and an
    // item outside the list (placed first) stays and is passed by all.
    TestScene scene;
    // This is the place three pushes from the grid point, (275.31, 155.61), where the fourth item
    // of the pile would otherwise land.
    FakeInputNode *fixed = scene.placeInput({239.4 + 3 * 11.97, 119.7 + 3 * 11.97});
    QList<Node *> items;
    for (int i = 0; i < 300; ++i)
        items.append(scene.placeInput({240.0, 120.0}));
    const QList<Node *> moved = scene.snapNodes(items);
    QCOMPARE(moved.size(), 300);
    QPointF expected(239.4, 119.7);
    for (int i = 0; i < items.size(); ++i) {
        // Items 0 to 2 take 239.4, 251.37 and 263.34 in x. The next place, 275.31, belongs to the
        // fixed item, so item 3 is expected at 287.28 and the line goes on from there.
        if (i == 3)
            expected += QPointF(11.97, 11.97);
        QVERIFY2(fuzzyEqual(items.at(i)->centre(), expected), qPrintable(QString::number(i)));
        expected += QPointF(11.97, 11.97);
    }
    QVERIFY(fuzzyEqual(fixed->centre(), QPointF(239.4 + 3 * 11.97, 119.7 + 3 * 11.97)));
}

void TestSceneGeometry::boundingRectAndSceneRect()
{
    TestScene scene;
    QVERIFY(scene.nodesBoundingRect().isNull());
    scene.updateSceneRect();
    // An empty scene still gets the margin of 45 on each side, around the origin.
    QCOMPARE(scene.sceneRect(), QRectF(-45, -45, 90, 90));
    scene.placeInput({90, 45});
    scene.placeInput({390, 245});
    // Items are 180 by 90 about their centre, so these two cover (0, 0) to (180, 90) and (300,
    // 200) to (480, 290). The margin of 45 on each side then makes 570 by 380.
    QCOMPARE(scene.nodesBoundingRect(), QRectF(0, 0, 480, 290));
    scene.updateSceneRect();
    QCOMPARE(scene.sceneRect(), QRectF(-45, -45, 570, 380));
}

void TestSceneGeometry::newDownstreamPosition()
{
    TestScene scene;
    scene.placeInput({100, 50})->setSelected(true);
    scene.placeInput({100, 250})->setSelected(true);
    // One grid step of 239.4 to the right of the selected items, at their mean height: 100 + 239.4
    // and (50 + 250) / 2.
    QVERIFY(fuzzyEqual(scene.newDownstreamPosition(), QPointF(339.4, 150)));
    scene.clearSelection();
    FakeInputNode *start = scene.placeInput({500, 500});
    // Here only the connection is selected. The position is counted from its start item, 500 +
    // 239.4, and not from the end item at 900.
    scene.link(start, scene.placeOutput({900, 500}))->setSelected(true);
    QVERIFY(fuzzyEqual(scene.newDownstreamPosition(), QPointF(739.4, 500)));
}

void TestSceneGeometry::placeNoteBesideItem()
{
    TestScene scene;
    scene.setSnapToGrid(false);
    const QPointF input(0, 0);
    scene.placeInput(input);
    NoteNode *note = scene.place(new NoteNode, {20, 10});
    scene.placeNote(note);
    // The note began almost on top of the input. It goes one grid step to the left, with its arrow
    // pointing back at the item.
    QVERIFY(fuzzyEqual(note->centre(), QPointF(-239.4, 0)));
    QCOMPARE(note->arrow(), int(NoteArrow::Right));

    // Left, above and below taken: to the right, pointing left.
    NoteNode *second = scene.place(new NoteNode, {20, 10});
    scene.placeInput({0, -119.7});
    scene.placeInput({0, 119.7});
    scene.placeNote(second);
    QVERIFY(fuzzyEqual(second->centre(), QPointF(239.4, 0)));
    QCOMPARE(second->arrow(), int(NoteArrow::Left));

    // Now the first two notes hold left and right and the inputs hold above and below, so the
    // third note keeps its place and gets no arrow.
    NoteNode *third = scene.place(new NoteNode, {20, 10});
    scene.placeNote(third);
    QVERIFY(fuzzyEqual(third->centre(), QPointF(20, 10)));
    QCOMPARE(third->arrow(), int(NoteArrow::None));
}

void TestSceneGeometry::movingInputsReordersJoin()
{
    TestScene scene;
    FakeInputNode *top = scene.placeInput({0, 0});
    FakeInputNode *bottom = scene.placeInput({0, 240});
    auto *join = scene.place(new TransformNode(std::make_unique<OrderSensitiveTransform>()), {240, 120});
    FakeOutputNode *output = scene.placeOutput({480, 120});
    scene.link(top, join);
    scene.link(bottom, join);
    scene.link(join, output);
    // Done before the spies exist, so that the transform already remembers its first input and
    // only the moves below can count as a change.
    join->inputOrderChanged();
    scene.run(GraphScene::Everything, true);
    QSignalSpy reordered(&scene, &GraphScene::nodeParametersChanged);
    QSignalSpy moved(&scene, &GraphScene::nodesPosChanged);

    // From y 0 to y 480 the input passes the other one at 240, which makes the other one first.
    // The join and the output after it both become out of date.
    top->setCentre({0, 480});
    scene.onPosChanged({top});
    QCOMPARE(reordered.size(), 1);
    QCOMPARE(join->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(moved.size(), 1);

    // A move that keeps the order re-runs nothing.
    scene.run(GraphScene::Everything, true);
    // The run above is needed to bring the join up to date again. From 480 to 600 the input stays
    // below the one at 240, so the signal count remains at 1.
    top->setCentre({0, 600});
    scene.onPosChanged({top});
    QCOMPARE(reordered.size(), 1);
    QCOMPARE(join->state(), int(ItemStatus::UpToDate));
}

void TestSceneGeometry::fanOfConnections_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("offsets");
    QTest::addColumn<QList<double>>("leads");
    // Three connections start 16 apart. Six are closer, 13.5 apart, and spread over 67.5 in all.
    // The leads fall by 50 from the topmost connection to the lowest, which has 75.
    QTest::newRow("three") << 3 << QList<double>{-16, 0, 16} << QList<double>{175, 125, 75};
    QTest::newRow("six") << 6 << QList<double>{-33.75, -20.25, -6.75, 6.75, 20.25, 33.75}
                         << QList<double>{325, 275, 225, 175, 125, 75};
}

void TestSceneGeometry::fanOfConnections()
{
    QFETCH(int, count);
    QFETCH(QList<double>, offsets);
    QFETCH(QList<double>, leads);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    QList<Connection *> connections;
    // Made bottom up, so that the fan's order is not the order of making.
    for (int i = count - 1; i >= 0; --i) {
        FakeOutputNode *target = scene.placeOutput({480, -300.0 + 120.0 * i});
        // Prepending while i counts down leaves index i with the i-th target from the top, which
        // is how the expected lists are ordered.
        connections.prepend(new Connection(input, target));
        scene.addItem(connections.first());
    }
    Connection::updateConnections(input);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(connections.at(i)->startOffset(), offsets.at(i));
        QCOMPARE(connections.at(i)->startLead(), leads.at(i));
        // Each target has a single incoming connection, so there is nothing to spread at that end.
        QCOMPARE(connections.at(i)->endOffset(), 0.0);
        QVERIFY(!connections.at(i)->path().isEmpty());
    }
}

void TestSceneGeometry::backwardsConnectionLoops()
{
    TestScene scene;
    FakeInputNode *start = scene.placeInput({400, 0});
    FakeOutputNode *end = scene.placeOutput({0, 200});
    Connection *connection = scene.link(start, end);
    const QPainterPath path = connection->path();
    // Two curves, then the arrow head as a closed polygon.
    QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
    int curves = 0;
    // A cubic curve is one CurveToElement followed by two data elements, so counting this type
    // alone counts each curve once.
    for (int i = 0; i < path.elementCount(); ++i)
        curves += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    QCOMPARE(curves, 2);
    // The loop runs out to the right of the start item.
    QVERIFY(path.boundingRect().right() > start->sceneBoundingRect().right() + 20);
}

// The head is closed: tip, two corners and the tip again. As 3.1412 falls a little short of pi,
// the side between the corners is only near 8 and gets a looser tolerance than the side from the
// tip.
void TestSceneGeometry::arrowHeadIsEquilateral()
{
    QPointF base;
    const QPolygonF head = arrowHead(QLineF(QPointF(0, 0), QPointF(100, 0)), 3.1412 / 3, 8.0, &base);
    QCOMPARE(head.size(), 4);
    QCOMPARE(head.first(), QPointF(100, 0));
    QCOMPARE(head.last(), head.first());
    QVERIFY(qAbs(QLineF(head.at(0), head.at(1)).length() - 8.0) < 1e-6);
    QVERIFY(qAbs(QLineF(head.at(1), head.at(2)).length() - 8.0) < 0.01);
    QVERIFY(base.x() < 100 && qAbs(base.y()) < 0.01);
    // A line of no length has no direction. The head then points down: its corners lie above the
    // tip, as y grows downwards in a scene.
    const QPolygonF down = arrowHead(QLineF(QPointF(5, 5), QPointF(5, 5)), 3.1412 / 3, 8.0);
    QVERIFY(down.at(1).y() < 5 && down.at(2).y() < 5);
}

void TestSceneGeometry::newNoteDefaults()
{
    NoteNode note;
    NoteNode second;
    QCOMPARE(note.color(), QColor(Qt::white));
    QCOMPARE(note.arrow(), 0);
    QVERIFY(note.comment().isEmpty());
    QVERIFY(second.id() > note.id());
    // A note takes no error state; it remains up to date whatever it is given here.
    note.setState(int(ItemStatus::Error), false);
    QCOMPARE(note.state(), int(ItemStatus::UpToDate));
    QCOMPARE(note.statusIcon(), 6);
    note.setComment(QString(300, QLatin1Char('x')));
    // Of the 300 characters 255 are kept, and the ellipsis is the 256th.
    QCOMPARE(note.nameText(false).size(), 256);
    QCOMPARE(note.nameText(false).back(), QChar(0x2026));
    note.setPos(10, 20);
    note.setArrow(3);
    std::unique_ptr<Node> copy(note.clone());
    // The copy has the same id as its source, unlike a newly made note, which gets a higher one.
    QCOMPARE(copy->id(), note.id());
    QCOMPARE(copy->pos(), note.pos());
    QCOMPARE(copy->stateValues(), note.stateValues());
    QCOMPARE(NoteNode::noteColors().size(), 15);
    QCOMPARE(NoteNode::noteColors().at(9).name, QStringLiteral("Dark Red"));
}

void TestSceneGeometry::noteShapeWithArrow()
{
    // A 2.0 pen: the box is (1, 1, 178, 88); a is 88 / 6 = 14.
    const QRectF box(1, 1, 178, 88);
    QRectF shrunk;
    QPolygonF up = NoteNode::shapePolygon(box, int(NoteArrow::Up), &shrunk);
    // The arrow takes its 14 from the side it points to: the top moves from 1 to 15 and the height
    // falls from 88 to 74. The tip stays on the old edge, at the middle, 1 + 178 / 2 = 90.
    QCOMPARE(shrunk, QRectF(1, 15, 178, 74));
    QCOMPARE(up.size(), 5);
    QCOMPARE(up.at(1), QPointF(90, 1));
    QPolygonF left = NoteNode::shapePolygon(box, int(NoteArrow::Left), &shrunk);
    QCOMPARE(shrunk, QRectF(15, 1, 164, 88));
    QCOMPARE(left.last(), QPointF(1, 45));
    QCOMPARE(NoteNode::shapePolygon(box, int(NoteArrow::None), &shrunk).size(), 4);
    QCOMPARE(shrunk, box);
}

void TestSceneGeometry::attachedNotesFollowArrow_data()
{
    QTest::addColumn<QPointF>("noteCentre");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<bool>("attached");
    // The input reaches from -90 to 90 in x and from -45 to 45 in y. A note counts when it is near
    // and its arrow points at the item, so the same place with the arrow reversed does not.
    QTest::newRow("left, pointing right") << QPointF(-100, 0) << int(NoteArrow::Right) << true;
    QTest::newRow("left, pointing left") << QPointF(-100, 0) << int(NoteArrow::Left) << false;
    QTest::newRow("above, pointing down") << QPointF(0, -119.7) << int(NoteArrow::Down) << true;
    QTest::newRow("below, pointing up") << QPointF(50, 119.7) << int(NoteArrow::Up) << true;
    QTest::newRow("too far") << QPointF(-450, 0) << int(NoteArrow::Right) << false;
}

void TestSceneGeometry::attachedNotesFollowArrow()
{
    QFETCH(QPointF, noteCentre);
    QFETCH(int, arrow);
    QFETCH(bool, attached);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    NoteNode *note = scene.place(new NoteNode, noteCentre);
    note->setArrow(arrow);
    const QHash<NoteNode *, QPointF> notes = input->attachedNotes(false);
    QCOMPARE(notes.contains(note), attached);
    // The value is the item's position minus the note's, so the note's place is found again by
    // subtracting it from the item's position.
    if (attached)
        QCOMPARE(notes.value(note), input->pos() - note->pos());
    // With false a selected note is left out; with true it is reported under the same conditions
    // as before.
    note->setSelected(true);
    QVERIFY(!input->attachedNotes(false).contains(note));
    QCOMPARE(input->attachedNotes(true).contains(note), attached);
    QVERIFY(note->attachedNotes(true).isEmpty());
}

// The moc file included below is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestSceneGeometry)
#include "tst_scenegeometry.moc"
