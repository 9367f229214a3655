/*
 * Checks the window helpers against real widgets, with one application object kept alive from the
 * first test to the last. Geometry and column width tests take their rows from paired data
 * functions, and the expected rectangles are computed from the current screen, so no resolution is
 * assumed. The other tests send events straight to a widget or grab its pixels, so no window has
 * to be shown.
 */
#include "testapplication.h"

#include "core/windowutils.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QScreen>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>

class TestWindowUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void restoreNeverStoredOnlyAdjustsSize();
    void restoreKeepsWindowInsideScreen_data();
    void restoreKeepsWindowInsideScreen();
    void fitColumnWidths_data();
    void fitColumnWidths();
    void wheelChangesOnlyFocusedCombo();
    void emptyTextDrawsNothing();
    void screenHeight();

private:
    // Must outlive every test, because widgets and screen queries need a living application
    // object.
    std::unique_ptr<TestApplication> m_test;
};

void TestWindowUtils::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestWindowUtils::cleanupTestCase()
{
    m_test.reset();
}

void TestWindowUtils::restoreNeverStoredOnlyAdjustsSize()
{
    QWidget widget;
    auto *layout = new QVBoxLayout(&widget);
    layout->addWidget(new QLabel(QStringLiteral("Some text that wants room")));
    // Starting at 1x1 guarantees that a restore which does nothing fails the checks below.
    widget.resize(1, 1);
    restoreWindowGeometry(&widget, QStringLiteral("never_window_geometry"), true);
    QVERIFY(widget.width() > 1);
    QCOMPARE(widget.size(), widget.sizeHint());
}

void TestWindowUtils::restoreKeepsWindowInsideScreen_data()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("keepsPlace");
    QTest::newRow("inside") << QRect(area.left() + 50, area.top() + 60, 300, 200) << true;
    // Fits the screen once moved. With an area of 1920x1040 at 0,0 it starts at 1819,939 and
    // measures 960x520, so it reaches x 2778 and y 1458.
    QTest::newRow("partly outside")
        << QRect(area.right() - 100, area.bottom() - 100, area.width() / 2, area.height() / 2) << false;
    // Moving alone cannot help here; the size has to shrink as well.
    QTest::newRow("larger than the screen")
        << QRect(area.left(), area.top(), area.width() + 200, area.height() + 200) << false;
}

void TestWindowUtils::restoreKeepsWindowInsideScreen()
{
    QFETCH(QRect, saved);
    QFETCH(bool, keepsPlace);
    const QString key = QStringLiteral("probe_window_geometry");
    {
        // The first widget is gone before the second exists, so only the value stored under the
        // key links them.
        QWidget widget;
        widget.setGeometry(saved);
        saveWindowGeometry(&widget, key);
    }
    QWidget restored;
    restoreWindowGeometry(&restored, key);
    const QRect area = restored.screen()->availableGeometry();
    const QRect geometry = restored.geometry();
    QVERIFY2(area.contains(geometry), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(geometry.x()).arg(geometry.y())
                                                     .arg(geometry.width()).arg(geometry.height())));
    // The other rows may land anywhere inside the area, so only containment is checked for them.
    if (keepsPlace)
        QCOMPARE(geometry, saved);
}

void TestWindowUtils::fitColumnWidths_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("all empty") << "" << "" << 30 << 30;
    QTest::newRow("very long text capped") << "h" << QString(500, QLatin1Char('W')) << 300 << 300;
    // The bounds 31 and 299 leave out the floor of 30 and the cap of 300, so the width must come
    // from the header text.
    QTest::newRow("header decides") << QString(20, QLatin1Char('x')) << "a" << 31 << 299;
}

void TestWindowUtils::fitColumnWidths()
{
    QFETCH(QString, header);
    QFETCH(QString, cell);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // With a sample of two, rows 0 and 1 count and row 2 does not. If its 500 letters were
    // measured, the "all empty" case would exceed 30.
    QTableWidget table(3, 1);
    // The header's own minimum would hide the narrowest width.
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(header));
    table.setItem(0, 0, new QTableWidgetItem(cell));
    // Rows beyond the sample are not measured.
    table.setItem(2, 0, new QTableWidgetItem(QString(500, QLatin1Char('W'))));
    ::fitColumnWidths(&table, 2);
    const int width = table.horizontalHeader()->sectionSize(0);
    QVERIFY2(width >= minimum && width <= maximum, qPrintable(QString::number(width)));
}

void TestWindowUtils::wheelChangesOnlyFocusedCombo()
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle entry leaves room for a step either way, so a wheel turn that gets through always
    // shows.
    combo->setCurrentIndex(1);
    installMouseWheelFilter(combo);
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
    // One notch down, which moves a combo that accepts it to the next entry.
    auto turnWheel = [combo] {
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    };
    turnWheel();
    QCOMPARE(combo->currentIndex(), 1);
    // Sent by hand because the window is never shown and gains no real focus.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(combo, &focusIn);
    QCOMPARE(combo->focusPolicy(), Qt::WheelFocus);
    turnWheel();
    QCOMPARE(combo->currentIndex(), 2);
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(combo, &focusOut);
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
}

// Paints its message the way the empty views do.
class MessageWidget : public QWidget
{
public:
    QString text;

protected:
    void paintEvent(QPaintEvent *) override { drawTextInRect(this, text, true); }
};

void TestWindowUtils::emptyTextDrawsNothing()
{
    MessageWidget widget;
    widget.resize(200, 100);
    // Taken while the text is still empty, as the reference for both comparisons.
    const QImage blank = widget.grab().toImage();
    widget.text = QStringLiteral("No data");
    // Proves that text does leave marks; without it, a function that never paints would pass the
    // last check.
    QVERIFY(widget.grab().toImage() != blank);
    widget.text.clear();
    QCOMPARE(widget.grab().toImage(), blank);
}

void TestWindowUtils::screenHeight()
{
    QWidget widget;
    // A null widget has no screen to ask, and the expected answer is 0.
    QCOMPARE(availableScreenHeight(nullptr), 0);
    QCOMPARE(availableScreenHeight(&widget), widget.screen()->availableGeometry().height());
}

DARTFOLD_TEST_APPLESS_MAIN(TestWindowUtils)
#include "tst_windowutils.moc"
