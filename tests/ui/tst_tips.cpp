#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/tips.h"

#include <QPushButton>

namespace {

enum Obstacle { None, OpenBalloon, RequiredTipNotShown, Hidden, ZeroWidth, Disabled, AlreadyShown };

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
    void missingHelpTopic();

private:
    TestApplication m_application;
};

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

void TestTips::tipOnce()
{
    QFETCH(int, obstacle);
    QFETCH(bool, shown);

    Settings *store = m_application.application()->settings();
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
        store->setBoolTrue(key);
        break;
    default:
        break;
    }

    QCOMPARE(showTipOnce(target, nullptr, key, QStringLiteral("Title"), QStringLiteral("Message"), required),
             shown);
    QCOMPARE(store->boolValue(key), shown || obstacle == AlreadyShown);
    if (shown) {
        QVERIFY(BalloonTip::isBalloonVisible());
        QCOMPARE(BalloonTip::currentBalloon()->parentWidget(), target);
        QCOMPARE(BalloonTip::currentBalloon()->accessibleName(), QStringLiteral("Title"));
    }
}

void TestTips::markShown()
{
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
    balloon->onCheckParentVis();
    flushDeletes();
    QVERIFY(BalloonTip::isBalloonVisible());
    window.hide();
    balloon->onCheckParentVis();
    flushDeletes();
    QVERIFY(!BalloonTip::isBalloonVisible());
}

void TestTips::missingHelpTopic()
{
    m_application.messages.clear();
    QVERIFY(!showHelpTopic(QStringLiteral("No_such_topic"), nullptr));
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Unable to display topic 'No_such_topic' in Help file '%1'.\nThis can be due to unusual "
                            "characters (such as '%') in the name of the folder where Dartfold is installed.")
                 .arg(helpFilePath()));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
