// How items look: the layout of the box, the gradient, the status icons, and
// drawing every kind of item in every state.
#include <QtTest>

#include "graph/notenode.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

// Checks how items look in two ways: the geometry and style helpers are compared with fixed
// numbers, and painting is done into images whose pixels are then sampled. The layout, gradient
// and icon tests need no scene, while the drawing test places three kinds of item in one and calls
// their paint() directly. Its painter is moved to each item first, because items paint in their
// own coordinates.
class TestNodePainter : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void gradientStops();
    void statusIconPixmap();
    void exampleShowsTick();
    void drawsInEveryState_data();
    void drawsInEveryState();

private:
    TestApplication m_application;
};

// The numbers describe a box of 180 by 90 and build on each other. Content leaves 22.2 at each
// side, 180 - 44.4 = 135.6, and is 78 high. The name takes 60 percent of that, 46.8, so the next
// part starts at 6 + 46.8 = 52.8. A comment takes 15.6 and pushes the size down to 68.4 with half
// its height.
void TestNodePainter::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("expected");
    FakeInputNode node;
    QTest::newRow("status icon") << "statusIcon" << QRectF(4.86, 36.9, 16.2, 16.2);
    QTest::newRow("content") << "content" << QRectF(22.2, 6, 135.6, 78);
    QTest::newRow("name") << "name" << QRectF(22.2, 6, 135.6, 46.8);
    QTest::newRow("comment") << "comment" << QRectF(22.2, 52.8, 135.6, 15.6);
    QTest::newRow("size") << "size" << QRectF(22.2, 52.8, 135.6, 31.2);
    QTest::newRow("size under comment") << "sizeComment" << QRectF(22.2, 68.4, 135.6, 15.6);
    // Centred in the size rectangle: 80 percent of its width, 108.48, and a fifth of its height,
    // 6.24. The row below applies the same shares to the smaller rectangle.
    QTest::newRow("progress") << "progress" << QRectF(35.76, 65.28, 108.48, 6.24);
    QTest::newRow("progress under comment") << "progressComment" << QRectF(35.76, 74.64, 108.48, 3.12);
    QTest::newRow("port") << "port" << QRectF(160.848, 30.6, 14.4, 28.8);
    // Numbered ports are 14.4 high but only 10.08 apart, so neighbours overlap. Port 1 is centred
    // on the box at 37.8 + 7.2 = 45.
    QTest::newRow("port 0") << "port0" << QRectF(160.848, 27.72, 14.4, 14.4);
    QTest::newRow("port 1") << "port1" << QRectF(160.848, 37.8, 14.4, 14.4);
    QTest::newRow("port 2") << "port2" << QRectF(160.848, 47.88, 14.4, 14.4);
}

void TestNodePainter::layout()
{
    QFETCH(QString, name);
    QFETCH(QRectF, expected);
    FakeInputNode node;
    const QMap<QString, QRectF> rects{
        {QStringLiteral("statusIcon"), node.statusIconRect()},
        {QStringLiteral("content"), node.contentRect()},
        {QStringLiteral("name"), node.nameRect()},
        {QStringLiteral("comment"), node.commentRect()},
        {QStringLiteral("size"), node.sizeRect(false)},
        {QStringLiteral("sizeComment"), node.sizeRect(true)},
        {QStringLiteral("progress"), node.progressRect(false)},
        {QStringLiteral("progressComment"), node.progressRect(true)},
        {QStringLiteral("port"), node.portRect(3)},
        {QStringLiteral("port0"), node.portRect(0)},
        {QStringLiteral("port1"), node.portRect(1)},
        {QStringLiteral("port2"), node.portRect(2)},
    };
    // A name missing from the map yields an empty rectangle, which fails against the expected one,
    // so a misspelt row cannot pass unnoticed.
    const QRectF actual = rects.value(name);
    QVERIFY2(qAbs(actual.x() - expected.x()) < 1e-9 && qAbs(actual.y() - expected.y()) < 1e-9
                 && qAbs(actual.width() - expected.width()) < 1e-9 && qAbs(actual.height() - expected.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())));
}

void TestNodePainter::gradientStops()
{
    const QColor fill = QColor::fromHsv(120, 100, 200);
    const QGradientStops stops = Node::boxGradient(QRectF(0, 0, 180, 90), fill, 5).stops();
    QCOMPARE(stops.size(), 4);
    QList<int> values;
    for (const QGradientStop &stop : stops)
        values.append(stop.second.value());
    // The fill's value of 200 becomes two lighter stops and two darker ones. The parentheses keep
    // the macro from splitting its arguments at the commas inside the braces.
    QCOMPARE(values, (QList<int>{255, 240, 190, 160}));
    QCOMPARE(stops.at(1).first, 0.4999);
}

// A transparent corner with a green pixel near the middle of the top edge shows that the icon does
// not fill its square. The colour limits are loose, which leaves room for smoothing at the edge.
void TestNodePainter::statusIconPixmap()
{
    const QImage image = Node::statusIconPixmap(2, 16).toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    const QColor edge = image.pixelColor(8, 1);
    QVERIFY2(edge.green() > 120 && edge.red() < 60, qPrintable(edge.name()));
    // An icon number without a picture must give a transparent pixmap, tested at its centre.
    QVERIFY(Node::statusIconPixmap(9, 8).toImage().pixelColor(4, 4).alpha() == 0);
}

void TestNodePainter::exampleShowsTick()
{
    FakeInputNode node;
    node.setExample(true);
    QCOMPARE(node.statusIcon(), 2);
}

// Four states, each plain and selected, make eight rows.
void TestNodePainter::drawsInEveryState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("selected");
    for (int state = 0; state <= 3; ++state) {
        QTest::addRow("state %d", state) << state << false;
        QTest::addRow("state %d selected", state) << state << true;
    }
}

// Mostly proves that painting copes with awkward input: a comment with a line break, a note with
// an arrow, and progress beyond 1. The one pixel check at the end makes sure that something was
// drawn.
void TestNodePainter::drawsInEveryState()
{
    QFETCH(int, state);
    QFETCH(bool, selected);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0}, QStringLiteral("/data/book.xlsx"));
    input->setComment(QStringLiteral("a long\ncomment that is cut"));
    TransformNode *transform = scene.placeTransform({240, 0});
    NoteNode *note = scene.place(new NoteNode, {0, 200});
    note->setArrow(2);
    note->setComment(QStringLiteral("remember this"));
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    for (Node *node : QList<Node *>{input, transform, note}) {
        node->setState(state, false);
        node->setProgress(1.7);
        node->setSelected(selected);
        // Saving and restoring around each item keeps the translations from adding up and stops
        // pens or brushes from carrying over to the next. The offset of 100 leaves a margin for
        // parts drawn outside the box.
        painter.save();
        painter.translate(node->pos() + QPointF(100, 100));
        node->paint(&painter, &option, nullptr);
        painter.restore();
    }
    painter.end();
    // Inside the transform's box, beside the status icon, its fill shows.
    const QPoint inside = (transform->pos() + QPointF(100 + 30, 100 + 20)).toPoint();
    QVERIFY(image.pixelColor(inside) != QColor(Qt::white));
}

DARTFOLD_TEST_APPLESS_MAIN(TestNodePainter)
#include "tst_nodepainter.moc"
