/*
 * Checks when a one-time tip may appear and how its balloon behaves once open: timeout,
 * replacement, position on the screen and following its parent. The tests call the functions
 * directly and then ask BalloonTip's static calls for the current balloon, so the balloon is state
 * shared between tests and is taken down after each one. Settings records which tips have been
 * shown and lives as long as the test object, so tests use tip keys of their own. The last tests
 * cover tips giving way to queued notices and the message for an unknown help topic.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/tips.h"
#include "testwaits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The values travel through the data table as int, which spares registering the enum with Qt's
// meta types, and they also number the tip keys.
enum Obstacle { None, OpenBalloon, RequiredTipNotShown, Hidden, ZeroWidth, Disabled, AlreadyShown };

// Runs the pending deleteLater calls of all objects at once. Control does not return to an event
// loop in the middle of a test, so without this a balloon closed that way could still exist when
// the next line looks for it.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestTips : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void tipOnce_data();
    void tipOnce();
    void markShown();
    void balloonTimeouts_data();
    void balloonTimeouts();
    void balloonFollowsItsParent();
    void balloonStaysOnScreen_data();
    void balloonStaysOnScreen();
    void balloonPointsAtMovedParent();
    void balloonKeepsClearOfTheFocus();
    void tipsWaitForNotices();
    void missingHelpTopic();

private:
    // One application serves every test of the class, so its settings and its list of messages
    // carry over from one test to the next.
    TestApplication m_application;
};

// QtTest calls this after each data row, not just after each function. A balloon left open would
// make the next row's tip be refused, as the row "a balloon is open" shows.
void TestTips::cleanup()
{
    BalloonTip::hideBalloon();
    flushDeletes();
}

void TestTips::tipOnce_data()
{
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<bool>("shown");

    QTest::newRow("shown") << int(None) << true;
    QTest::newRow("a balloon is open") << int(OpenBalloon) << false;
    QTest::newRow("waits for another tip") << int(RequiredTipNotShown) << false;
    QTest::newRow("hidden widget") << int(Hidden) << false;
    QTest::newRow("no width") << int(ZeroWidth) << false;
    QTest::newRow("disabled widget") << int(Disabled) << false;
    QTest::newRow("shown before") << int(AlreadyShown) << false;
}

// Sets up a target that meets all the conditions for a tip, then spoils exactly one of them. The
// row "shown" spoils none, which proves that the refusals in the other rows come from their
// obstacle.
void TestTips::tipOnce()
{
    QFETCH(int, obstacle);
    QFETCH(bool, shown);

    Settings *store = m_application.application()->settings();
    // A key for each row, tip_test_0 to tip_test_6. With a common key the first row would mark the
    // tip as shown and the later ones would be refused for that reason alone.
    const QString key = QStringLiteral("tip_test_%1").arg(obstacle);
    QWidget window;
    window.resize(300, 200);
    auto *target = new QPushButton(QStringLiteral("target"), &window);
    target->setGeometry(10, 10, 100, 30);
    QPushButton other(QStringLiteral("other"));
    window.show();
    other.show();
    QString required;
    switch (obstacle) {
    case OpenBalloon:
        // The balloon belongs to another window, so the target itself stays free. Timeout 0 keeps
        // it open until the tip is asked for.
        BalloonTip::showBalloon(&other, QStringLiteral("First"), QStringLiteral("open"), 0, true);
        break;
    case RequiredTipNotShown:
        required = QStringLiteral("tip_never_shown");
        break;
    case Hidden:
        target->hide();
        break;
    case ZeroWidth:
        target->resize(0, 30);
        break;
    case Disabled:
        target->setEnabled(false);
        break;
    case AlreadyShown:
        // The tip's key is itself the name of the setting, so writing it directly equals having
        // shown the tip.
        store->setBoolTrue(key);
        break;
    default:
        break;
    }

    QCOMPARE(showTipOnce(target, nullptr, key, QStringLiteral("Title"), QStringLiteral("Message"), required),
             shown);
    // A refused tip must not be used up: for Hidden the setting stays false, so the tip can still
    // come later. Only AlreadyShown expects true without a balloon, because the row set it
    // beforehand.
    QCOMPARE(store->boolValue(key), shown || obstacle == AlreadyShown);
    if (shown) {
        QVERIFY(BalloonTip::isBalloonVisible());
        QCOMPARE(BalloonTip::currentBalloon()->parentWidget(), target);
        QCOMPARE(BalloonTip::currentBalloon()->accessibleName(), QStringLiteral("Title"));
    }
}

void TestTips::markShown()
{
    // The window is visible, enabled and has a width, so the mark is the only thing left that can
    // hold the tip back.
    QWidget window;
    window.show();
    markTipShown(QStringLiteral("tip_found_alone"));
    QVERIFY(!showTipOnce(&window, nullptr, QStringLiteral("tip_found_alone"), QStringLiteral("T"),
                         QStringLiteral("M")));
    QVERIFY(!BalloonTip::isBalloonVisible());
}

void TestTips::balloonTimeouts_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("timer");

    // Only the presence of a close timer is checked, not its length: 0 means none, while any
    // negative or positive value in the table starts one.
    QTest::newRow("stays open") << 0 << false;
    QTest::newRow("negative means ten seconds") << -1 << true;
    QTest::newRow("given") << 4000 << true;
}

void TestTips::balloonTimeouts()
{
    QFETCH(int, timeout);
    QFETCH(bool, timer);

    QWidget window;
    window.resize(200, 100);
    window.show();
    BalloonTip::showBalloon(&window, QStringLiteral("T"), QStringLiteral("M"), timeout, true);
    QVERIFY(BalloonTip::isBalloonVisible());
    QCOMPARE(BalloonTip::currentBalloon()->hasCloseTimer(), timer);
    // A second balloon replaces the first.
    BalloonTip *first = BalloonTip::currentBalloon();
    // QPointer turns null when its object is destroyed. No deferred deletes are flushed before the
    // check, so the first balloon has to be gone by the time the second showBalloon returns.
    QPointer<BalloonTip> guard(first);
    BalloonTip::showBalloon(&window, QStringLiteral("T2"), QStringLiteral("M2"), timeout, false);
    QVERIFY(!guard);
    QVERIFY(BalloonTip::currentBalloon() != nullptr);
}

void TestTips::balloonFollowsItsParent()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    BalloonTip::showBalloon(&window, QStringLiteral("T"), QStringLiteral("M"), 0, true);
    BalloonTip *balloon = BalloonTip::currentBalloon();
    // The check is called by hand rather than waited for. With the parent visible it must leave
    // the balloon alone, and the flush proves that it did not queue a deletion either.
    balloon->onCheckParentVis();
    flushDeletes();
    QVERIFY(BalloonTip::isBalloonVisible());
    window.hide();
    balloon->onCheckParentVis();
    flushDeletes();
    QVERIFY(!BalloonTip::isBalloonVisible());
}

void TestTips::balloonStaysOnScreen_data()
{
    // The words are looked for one by one, so "right bottom" moves the target on both axes. An
    // axis without a word keeps the centre of the screen.
    QTest::addColumn<QString>("place");

    // Just where a balloon measured without its margins would still seem to fit.
    QTest::newRow("near the right edge") << "right";
    QTest::newRow("near the bottom edge") << "bottom";
    QTest::newRow("near the bottom right corner") << "right bottom";
    QTest::newRow("at the left edge") << "left";
    QTest::newRow("at the top left corner") << "left top";
}

void TestTips::balloonStaysOnScreen()
{
    QFETCH(QString, place);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString title = QStringLiteral("Drilldown");
    const QString message = QStringLiteral("Double click on a cell to drilldown to the original data.\n"
                                           "You may need to check 'allow drilldown' above.");
    // A temporary balloon without parent supplies the size and is gone at the end of the
    // statement.
    const QSize bare = BalloonTip(nullptr, title, message).sizeHint();
    QPoint wanted = area.center();
    // The balloon normally starts 18 left of the target's centre. With a right edge of 1919 and a
    // bare width of 300 the centre goes to 1633, so the balloon would span 1615 to 1914 and seem
    // to fit with 5 pixels to spare. Any margin wider than that pushes it off the screen unless it
    // is moved.
    if (place.contains(QLatin1String("right")))
        wanted.setX(area.right() - bare.width() + 18 - 4);
    // The same reckoning downwards, with 36 for the arrow's strip above the body.
    if (place.contains(QLatin1String("bottom")))
        wanted.setY(area.bottom() - bare.height() - 36 - 4);
    // Starting 18 left of this centre would put the balloon 13 pixels outside the area, so it has
    // to be shifted.
    if (place.contains(QLatin1String("left")))
        wanted.setX(area.left() + 5);
    if (place.contains(QLatin1String("top")))
        wanted.setY(area.top() + 5);

    QWidget target(nullptr, Qt::FramelessWindowHint);
    target.setGeometry(wanted.x() - 10, wanted.y() - 10, 20, 20);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target, testWaitMs));
    // The centre of a 20 pixel rectangle is at 9, not 10, and a window manager may place the
    // window elsewhere. Moving by the remaining difference brings the centre to the wanted point.
    target.move(target.pos() + wanted - target.mapToGlobal(target.rect().center()));
    BalloonTip::showBalloon(&target, title, message, 0, true);
    const BalloonTip *balloon = BalloonTip::currentBalloon();
    QVERIFY(balloon && balloon->isVisible());
    QVERIFY2(area.contains(balloon->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(balloon->x())
                            .arg(balloon->y())
                            .arg(balloon->width())
                            .arg(balloon->height())));
}

void TestTips::balloonPointsAtMovedParent()
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    auto *button = new QPushButton(QStringLiteral("in use"), &window);
    button->setGeometry(10, 10, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testWaitMs));
    BalloonTip::showBalloon(button, QStringLiteral("T"), QStringLiteral("M"), 0, true);
    BalloonTip *balloon = BalloonTip::currentBalloon();
    // The button keeps its position within the window, so only its place on the screen changes,
    // and the balloon must be recomputed from that.
    window.move(160, 130);
    QTRY_COMPARE_WITH_TIMEOUT(window.pos(), QPoint(160, 130), testWaitMs);
    balloon->onCheckParentVis();
    // The arrow points at the button again; the balloon's body stays clear of it.
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The arrow's tip is 18 pixels in from the balloon's top left corner. The button's centre is
    // at 49,14 within itself, so on the screen at 219,154, which puts the balloon at 201,154.
    QCOMPARE(balloon->pos() + QPoint(18, 0), button->mapToGlobal(button->rect().center()));
    // The top 36 pixels belong to the arrow and may overlap the button. The body starts at 190,
    // below the button's last row at 169.
    QVERIFY(!balloon->geometry().adjusted(0, 36, 0, 0).intersects(buttonArea));
}

void TestTips::balloonKeepsClearOfTheFocus()
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 400, 400);
    auto *button = new QPushButton(QStringLiteral("target"), &window);
    button->setGeometry(10, 150, 100, 30);
    // Typed in just below the widget the tip is about.
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 190, 380, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testWaitMs));
    // A widget only gets the keyboard focus in the active window.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), testWaitMs);
    BalloonTip::showBalloon(button, QStringLiteral("T"), QStringLiteral("M"), 0, true);
    const BalloonTip *balloon = BalloonTip::currentBalloon();
    const QRect editArea(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QVERIFY(!balloon->geometry().intersects(editArea));
    // Below the button the body would cover the edit, so the balloon goes above, with its lower
    // edge at the button's centre. QRect::bottom() is the last row inside, hence the added 1.
    QCOMPARE(balloon->geometry().bottom() + 1, button->mapToGlobal(button->rect().center()).y());
}

void TestTips::tipsWaitForNotices()
{
    Settings *store = m_application.application()->settings();
    const QString key = QStringLiteral("tip_after_notices");
    QWidget window;
    window.resize(200, 100);
    window.show();
    NoticeQueue queue;
    // Starts as true, so the check after the block fails both when the tip was shown and when the
    // notice never ran.
    bool shownUnderNotice = true;
    {
        const NoticeQueue::Hold hold;
        NoticeQueue::post(QStringLiteral("notice"), [&] {
            shownUnderNotice = showTipOnce(&window, nullptr, key, QStringLiteral("T"), QStringLiteral("M"));
        });
        // While the hold lasts a tip is refused, and it must not be marked as shown, or it would
        // be lost for good.
        QVERIFY(!showTipOnce(&window, nullptr, key, QStringLiteral("T"), QStringLiteral("M")));
        QVERIFY(!store->boolValue(key));
    }
    QVERIFY(!shownUnderNotice);
    QVERIFY(!store->boolValue(key));
    bool shownInTurn = false;
    // With no notice left, the posted tip runs before postTip returns, since the flag is checked
    // with no event loop in between. It starts as false, so only a tip that was really shown
    // passes.
    NoticeQueue::postTip(key, [&] {
        shownInTurn = showTipOnce(&window, nullptr, key, QStringLiteral("T"), QStringLiteral("M"));
    });
    QVERIFY(shownInTurn);
    QVERIFY(store->boolValue(key));
}

void TestTips::missingHelpTopic()
{
    // Earlier tests may have left messages in the shared list, and exactly one is expected below.
    m_application.messages.clear();
    QVERIFY(!showHelpTopic(QStringLiteral("No_such_topic"), nullptr));
    QCOMPARE(m_application.messages.size(), 1);
    // QString::arg replaces only the marker %1. The quoted % further on is not followed by a digit
    // and stays in the text as it is.
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Unable to display topic 'No_such_topic' in Help file '%1'.\nThis can be due to unusual "
                            "characters (such as '%') in the name of the folder where Dartfold is installed.")
                 .arg(helpFilePath()));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
