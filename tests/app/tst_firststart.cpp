// A new user's first start with a document named on the command line: the
// start-up windows come one at a time, and nothing is written before the
// question about the document's outputs has been answered.
#include <QtTest>

#include "app/actionpane.h"
#include "app/actionpanewidgets.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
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

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Presses Escape on the first window that opens. Held down, the key repeats
// on every window that opens next; let go, only its release reaches the next
// one. The question about the outputs is then answered with a fresh press of
// Escape, once it has stood up to the keys that began before it; every other
// window is closed by hand.
struct EscapeOnFirstWindow
{
    EscapeOnFirstWindow(bool held, const QString &writtenFile)
        : watcher([this, held, writtenFile](QWidget *window) {
              balloonUnderWindow = balloonUnderWindow || BalloonTip::isBalloonVisible();
              QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
              if (!pressed) {
                  pressed = true;
                  releasePending = !held;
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
              if (window->isVisible() && window->inherits("DisableAutoRunDlg")) {
                  questionStood = true;
                  writtenBeforeAnswer = QFile::exists(writtenFile);
                  QTest::keyClick(focus, Qt::Key_Escape);
              }
          })
    {
    }

    QStringList &shown() { return watcher.opened; }

    bool pressed = false;
    bool releasePending = false;
    bool questionStood = false;
    bool writtenBeforeAnswer = false;
    bool balloonUnderWindow = false;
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
    QVERIFY2(person.shown().contains(QStringLiteral("DisableAutoRunDlg")), qPrintable(person.shown().join(' ')));
    QVERIFY(person.questionStood);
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

    const QStringList opening{QStringLiteral("GettingStartedDialog"), QStringLiteral("DisableAutoRunDlg"),
                              QStringLiteral("The locale has changed to German/Germany.")};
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
    setMessageBoxHandler([&person](QMessageBox::Icon, QWidget *, const QString &, const QString &text,
                                   QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        person.shown().append(text.section(QLatin1Char('\n'), 0, 0));
        return QMessageBox::Ok;
    });
    MainWindow window({QStringLiteral("dartfold"), document});
    QTest::qWait(50);
    // Welcome first, then the document and its question, then what it brought.
    QCOMPARE(person.shown(), windows);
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

DARTFOLD_TEST_APPLESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
