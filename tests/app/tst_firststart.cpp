// A new user's first start with a document named on the command line: the
// start-up windows come one at a time, and nothing is written before the
// question about the document's outputs has been answered.
#include <QtTest>

#include "app/actionpane.h"
#include "app/actionpanewidgets.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/widgets/actionbutton.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/tips.h"

#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"
#include "scenedescription.h"
#include "testwaits.h"

#include <QKeyEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Presses Escape on the first window that opens, which is the question about
// the document's outputs. Held down, the key repeats on every window that
// opens next; let go, only its release reaches the next one. Every other
// window is closed by hand.
struct EscapeOnFirstWindow
{
    EscapeOnFirstWindow(bool held, const QString &writtenFile)
        : watcher([this, held, writtenFile](QWidget *window) {
              balloonUnderWindow = balloonUnderWindow || BalloonTip::isBalloonVisible();
              titles.append(ownerTitle(window));
              QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
              if (!pressed) {
                  pressed = true;
                  releasePending = !held;
                  questionFirst = window->inherits("DisableAutoRunDlg");
                  writtenBeforeAnswer = QFile::exists(writtenFile);
                  QTest::keyPress(focus, Qt::Key_Escape);
                  return;
              }
              if (held) {
                  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
                  QApplication::sendEvent(focus, &repeat);
              } else if (releasePending) {
                  releasePending = false;
                  QTest::keyRelease(focus, Qt::Key_Escape);
              }
          })
    {
    }

    QStringList &shown() { return watcher.opened; }

    bool pressed = false;
    bool releasePending = false;
    bool questionFirst = false;
    bool writtenBeforeAnswer = false;
    bool balloonUnderWindow = false;
    // The title of the window beneath, as each window opened.
    QStringList titles;

    static QString ownerTitle(const QWidget *window)
    {
        return window && window->parentWidget() ? window->parentWidget()->window()->windowTitle() : QString();
    }
    ModalWatcher watcher;
};

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void escapeNeverAnswersTheQuestion_data();
    void escapeNeverAnswersTheQuestion();
    void windowsComeOneAtATime_data();
    void windowsComeOneAtATime();
    void stopOfTheOpeningRunLeavesTheTip_data();
    void stopOfTheOpeningRunLeavesTheTip();

private:
    // A document whose auto run is on, with an enabled output, saved in
    // another locale than the program's; with an input unless told otherwise.
    QString writeDocument(bool withInput = true);
    QString writtenFile() const { return m_dir.filePath(QStringLiteral("out/written.csv")); }

    TestApplication m_application;
    QTemporaryDir m_dir;
    QLocale m_locale;
};

void TestFirstStart::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_locale = QLocale();
}

void TestFirstStart::init()
{
    // The settings of a new user, but for the update check, which would ask the network.
    Settings *store = settings();
    store->setShowGettingStarted(true);
    store->setOpenPreviousAtStart(2);
    store->setCachedValue(TipKeys::transformButton, false);
    store->setCachedValue(TipKeys::inputButton, false);
    store->setUpdateCheckUrl(QStringLiteral("http://127.0.0.1:1/updates.php"));
    removeAutoRecoveryFile();
    QFile::remove(writtenFile());
}

void TestFirstStart::cleanup()
{
    BalloonTip::hideBalloon();
    QLocale::setDefault(m_locale);
    m_application.recordMessages();
}

QString TestFirstStart::writeDocument(bool withInput)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString path = writeDescribedDocument(m_dir.path(), QStringLiteral("first"),
                                                withInput ? QStringLiteral("I:in;O:out:1:written;0>1")
                                                          : QStringLiteral("O:out:1:written"),
                                                true);
    QLocale::setDefault(m_locale);
    return path;
}

void TestFirstStart::escapeNeverAnswersTheQuestion_data()
{
    QTest::addColumn<bool>("held");

    QTest::newRow("pressed once") << false;
    QTest::newRow("held down") << true;
}

void TestFirstStart::escapeNeverAnswersTheQuestion()
{
    QFETCH(bool, held);

    const QString document = writeDocument();
    QVERIFY(!document.isEmpty());
    EscapeOnFirstWindow person(held, writtenFile());
    MainWindow window({QStringLiteral("dartfold"), document});
    QTest::qWait(50);
    QVERIFY2(person.questionFirst, qPrintable(person.shown().join(' ')));
    QVERIFY(!person.writtenBeforeAnswer);
    // Escape is no choice: auto run stays off and nothing is written.
    QVERIFY(!window.isAutoRun());
    QVERIFY(!QFile::exists(writtenFile()));
    window.setWindowModified(false);
}

void TestFirstStart::windowsComeOneAtATime_data()
{
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<QStringList>("windows");

    // The document's own notice and question, in the order of opening, then the welcome.
    const QStringList opening{QStringLiteral("The locale has changed to German/Germany."),
                              QStringLiteral("DisableAutoRunDlg"),
                              QStringLiteral("GettingStartedDialog")};
    // A document that reads data brings the window on adding transforms instead of the tip on adding data.
    QTest::newRow("document with an input") << true << opening + QStringList{QStringLiteral("MovieDlg")};
    QTest::newRow("document without an input") << false << opening;
}

void TestFirstStart::windowsComeOneAtATime()
{
    QFETCH(bool, withInput);
    QFETCH(QStringList, windows);

    const QString document = writeDocument(withInput);
    QVERIFY(!document.isEmpty());
    EscapeOnFirstWindow person(false, writtenFile());
    setMessageBoxHandler([&person](QMessageBox::Icon, QWidget *parent, const QString &, const QString &text,
                                   QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        person.shown().append(text.section(QLatin1Char('\n'), 0, 0));
        person.titles.append(parent ? parent->window()->windowTitle() : QString());
        return QMessageBox::Ok;
    });
    MainWindow window({QStringLiteral("dartfold"), document});
    QTest::qWait(50);
    QCOMPARE(person.shown(), windows);
    // The welcome comes over the open document, not over an empty window.
    const int welcome = person.shown().indexOf(QStringLiteral("GettingStartedDialog"));
    QVERIFY(person.titles.value(welcome).startsWith(QStringLiteral("first.transform - ")));
    QVERIFY(!person.balloonUnderWindow);
    if (withInput) {
        // The tip waits for a start without data.
        QVERIFY(!BalloonTip::isBalloonVisible());
        QVERIFY(!settings()->boolValue(TipKeys::inputButton));
    } else {
        // The first tip comes last, once every window is closed.
        QVERIFY(BalloonTip::isBalloonVisible());
        QCOMPARE(BalloonTip::currentBalloon()->parentWidget(),
                 static_cast<QWidget *>(window.findChild<ActionPane *>()->widgets()->fromFileButton()));
    }
    window.setWindowModified(false);
}

void TestFirstStart::stopOfTheOpeningRunLeavesTheTip_data()
{
    QTest::addColumn<bool>("firstStart");

    QTest::newRow("first start: the tip waits for the welcome") << true;
    QTest::newRow("later start") << false;
}

// Auto run kept on as the document opens, and Stop pressed as its run begins:
// the tip that leads back to auto run is shown once the opening is over.
void TestFirstStart::stopOfTheOpeningRunLeavesTheTip()
{
    QFETCH(bool, firstStart);

    Settings *store = settings();
    store->setShowGettingStarted(firstStart);
    store->setOpenAutoRun(int(AutoRunOpenPolicy::LeaveAutoRunEnabled));
    store->setCachedValue(TipKeys::restartAutoRun, false);
    store->setCachedValue(TipKeys::transformButton, true);
    store->setCachedValue(TipKeys::inputButton, true);
    const QString document = writeDocument();
    QVERIFY(!document.isEmpty());
    EscapeOnFirstWindow person(false, writtenFile());
    setMessageBoxHandler([](QMessageBox::Icon, QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                            QMessageBox::StandardButton) { return QMessageBox::Ok; });

    // Pressed at the first moment the window answers during the run. When
    // the run has ended, the pointer leaves the command that the toolbar put
    // under it, still within the opening.
    int pressed = 0;
    bool tipLeft = false;
    QString messageAfterTip;
    QTimer stopButton;
    stopButton.setInterval(0);
    connect(&stopButton, &QTimer::timeout, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<MainWindow *>(widget);
            if (!shown || !shown->scene())
                continue;
            if (shown->scene()->isRunning() && pressed == 0) {
                ++pressed;
                shown->findChild<QAction *>(QStringLiteral("m_runStopAction"))->trigger();
            } else if (pressed == 1 && !shown->scene()->isRunning() && !tipLeft) {
                tipLeft = true;
                const auto *toolBar = shown->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
                QStatusTipEvent left{QString()};
                QApplication::sendEvent(
                    toolBar->widgetForAction(shown->findChild<QAction *>(QStringLiteral("m_runChangedAction"))),
                    &left);
                messageAfterTip = shown->statusBar()->currentMessage();
            }
        }
    });
    stopButton.start();
    MainWindow window({QStringLiteral("dartfold"), document});
    stopButton.stop();
    store->setOpenAutoRun(int(AutoRunOpenPolicy::PromptToDisableAutoRun));

    QCOMPARE(pressed, 1);
    // The end of the stopped run stays readable.
    QVERIFY(tipLeft);
    QVERIFY(!messageAfterTip.isEmpty());
    QVERIFY(!window.isAutoRun());
    QVERIFY(!QFile::exists(writtenFile()));
    QCOMPARE(person.shown().contains(QStringLiteral("GettingStartedDialog")), firstStart);
    QVERIFY(!person.balloonUnderWindow);
    QTRY_VERIFY_WITH_TIMEOUT(BalloonTip::isBalloonVisible(), testWaitMs);
    const auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    auto *autoRun = window.findChild<QAction *>(QStringLiteral("m_runAutoAction"));
    QCOMPARE(BalloonTip::currentBalloon()->parentWidget(), toolBar->widgetForAction(autoRun));
    QVERIFY(store->boolValue(TipKeys::restartAutoRun));
    window.setWindowModified(false);
}

DARTFOLD_TEST_APPLESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
