// The coloured headers of panels and side-pane sections: text, size, frame
// and the open/closed mark of the collapsible one.
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/panels/collapsibleheaderlabel.h"

#include <QImage>

namespace {

// The colour of the most opaque pixel: the line of the mark, not its antialiased edge.
QColor strongestColor(const QImage &image)
{
    // Starts with alpha 0, so an image with nothing drawn on it gives a transparent colour. Of
    // equally opaque pixels the first one found wins.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.alpha() > strongest.alpha())
                strongest = color;
        }
    }
    return strongest;
}

} // namespace

// Checks both header labels by what they report and what they paint. The painted parts are
// rendered to an image and single pixels or the extent of the ink are compared, so no reference
// pictures are needed.
class TestHeaderLabels : public QObject
{
    Q_OBJECT

private slots:
    void textAndStyle();
    void frameOnlyWithFrameColor_data();
    void frameOnlyWithFrameColor();
    void longTextKeepsMinimumWidth();
    void markSize_data();
    void markSize();
    void markColorFollowsBackground_data();
    void markColorFollowsBackground();
    void markPointsDownWhenOpen();

private:
    TestApplication m_application;
};

void TestHeaderLabels::textAndStyle()
{
    HeaderLabel label(QStringLiteral("Sort"), QColor(0x11, 0x22, 0x33), Qt::white, QColor());
    // The label puts a space in front of the text it is given.
    QCOMPARE(label.text(), QStringLiteral(" Sort"));
    // The margins count the 1-pixel frame.
    const int margin = 3 + label.frameWidth();
    QCOMPARE(label.contentsMargins(), QMargins(margin, margin, margin, margin));
    QCOMPARE(label.frameStyle(), int(QFrame::Panel | QFrame::Plain));
    QCOMPARE(label.sizePolicy().horizontalStretch(), 1);
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { background: #112233; color: #ffffff; font-weight: 500; }"));
    // The order is background, text, frame, as in the constructor. The style sheet has to be
    // rebuilt from the new colours.
    label.setColors(Qt::black, Qt::red, Qt::blue);
    QVERIFY(label.styleSheet().contains(QStringLiteral("background: #000000; color: #ff0000")));
}

void TestHeaderLabels::frameOnlyWithFrameColor_data()
{
    QTest::addColumn<QColor>("frame");
    QTest::addColumn<QColor>("atEdge");
    QTest::newRow("no frame colour") << QColor() << QColor(Qt::white);
    // A height of 22 gives a pen 5 wide, so 2 pixels lie inside the edge.
    QTest::newRow("red frame") << QColor(Qt::red) << QColor(Qt::red);
}

// Renders a label without text, so nothing but background and frame is in the picture. At half
// height, x = 2 lies within the frame and x = 60 in the middle of the width, where the background
// must show in both rows.
void TestHeaderLabels::frameOnlyWithFrameColor()
{
    QFETCH(QColor, frame);
    QFETCH(QColor, atEdge);
    HeaderLabel label(QString(), Qt::white, Qt::black, frame);
    label.resize(120, 22);
    const QImage image = label.grab().toImage();
    QCOMPARE(image.pixelColor(2, 11), atEdge);
    QCOMPARE(image.pixelColor(60, 11), QColor(Qt::white));
}

// The 400 letters need far more than 250 pixels, so the minimum width must not follow the text;
// otherwise a long title would force its panel wide.
void TestHeaderLabels::longTextKeepsMinimumWidth()
{
    HeaderLabel label(QString(400, QLatin1Char('x')), Qt::white, Qt::black, QColor());
    QVERIFY(label.minimumSizeHint().width() <= 250);
}

void TestHeaderLabels::markSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    // The expected sizes are the height less 2, rounded down to an even number: 25 gives 23 and
    // then 22.
    QTest::newRow("even") << 24 << 22;
    QTest::newRow("odd") << 25 << 22;
    QTest::newRow("small") << 10 << 8;
}

void TestHeaderLabels::markSize()
{
    QFETCH(int, height);
    QFETCH(int, size);
    const QPixmap mark = CollapsibleHeaderLabel::openMark(height, true, true);
    QCOMPARE(mark.size(), QSize(size, size));
    // Drawn at y = (height - size) / 2: 1 for both 24 and 25.
    QVERIFY((height - size) / 2 <= 1);
}

// The mark's grey depends on the background: the darker one goes on a light background, the
// lighter one on a dark background.
void TestHeaderLabels::markColorFollowsBackground_data()
{
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("grey");
    QTest::newRow("light background") << true << QColor(108, 108, 108);
    QTest::newRow("dark background") << false << QColor(154, 154, 154);
}

void TestHeaderLabels::markColorFollowsBackground()
{
    QFETCH(bool, light);
    QFETCH(QColor, grey);
    const QColor line = strongestColor(CollapsibleHeaderLabel::openMark(24, true, light).toImage());
    // rgb() ignores the pixel's own alpha, so the colours match even if the strongest pixel is not
    // fully opaque.
    QCOMPARE(line.rgb(), grey.rgb());
}

void TestHeaderLabels::markPointsDownWhenOpen()
{
    // Open: a chevron down, wider than tall; closed: one pointing right, taller than wide.
    const auto inkBounds = [](bool open) {
        const QImage image = CollapsibleHeaderLabel::openMark(24, open, true).toImage();
        // An empty QRect united with another gives the other one, so the first inked pixel starts
        // the bounds.
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Leaves out the faint pixels of the smoothed edge, which would make the bounds
                // larger than the line itself.
                if (image.pixelColor(x, y).alpha() > 128)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    };
    const QRect open = inkBounds(true);
    const QRect closed = inkBounds(false);
    // Comparing width with height tells down from right without fixing the exact shape of the
    // mark.
    QVERIFY(open.width() > open.height());
    QVERIFY(closed.height() > closed.width());
}

DARTFOLD_TEST_APPLESS_MAIN(TestHeaderLabels)
#include "tst_headerlabels.moc"
