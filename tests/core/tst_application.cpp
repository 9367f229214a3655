/*
 * Drives one real application object through its start-up state, its fatal-exception path, its
 * search for the main window, its message boxes, folders, settings stores and codec list. The
 * tests share a single TestApplication, built in initTestCase and dropped in cleanupTestCase, and
 * its message list is emptied before each test so that counts start at zero. Exceptions are thrown
 * from zero-delay timers inside exec(), and the exit code and the recorded message are read
 * afterwards. A test that puts in its own message box handler has to call recordMessages() before
 * it ends, or later tests would record nothing.
 */
#include "testapplication.h"

#include "core/appaccess.h"
#include "core/colors.h"
#include "core/mainwindowinterface.h"
#include "core/maxmemoryexception.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Records what the application asks of the main window on its fatal paths.
class RecordingMainWindow : public QMainWindow, public MainWindowInterface
{
public:
    // A fixed path that mainWindowComesAndGoes expects back from currentDocumentPath() while this
    // window lives.
    QString documentPath() const override { return QStringLiteral("/docs/flow.transform"); }
    void clearAllDatasets() override { calls.append(QStringLiteral("clear")); }
    bool writeAutoRecoveryDocument() override
    {
        // Writes no document: the entry in the list is enough to show when saving was asked for,
        // and true reports it as done.
        calls.append(QStringLiteral("recover"));
        return true;
    }

    // The message handler of fatalExceptionAsksMainWindowToSaveWork appends here too, so one list
    // holds the order of window calls and message box together.
    QStringList calls;
};

// A data row names the exception by this value, and the timer in fatalExceptionInHandler turns the
// name into the real throw.
enum class Thrown { StandardException, MaxMemory, Integer, OutOfMemory };

} // namespace

// QTest columns hold their values in a QVariant, so the enum has to be a known metatype. The macro
// specialises a Qt template and must therefore stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Thrown)

class TestApplicationObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void accessFunctions();
    void fatalExceptionInHandler_data();
    void fatalExceptionInHandler();
    void fatalExceptionAsksMainWindowToSaveWork();
    void mainWindowComesAndGoes();
    void messageBoxesAreTitledWithTheProduct();
    void rememberedFolders_data();
    void rememberedFolders();
    void newTempFilePathsAreUniqueAndExist();
    void switchSettingsStore();
    void encodingsSortedWithoutAliases();
    void monospaceFont();
    void processEventsEmitsHeartBeat();
    void ownsHandedInPrototypes();

private:
    // Held by pointer so that the application object begins in initTestCase and ends in
    // cleanupTestCase, not with the lifetime of this test object.
    std::unique_ptr<TestApplication> m_test;
};

void TestApplicationObject::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestApplicationObject::cleanupTestCase()
{
    // Destroying it here also removes the message box handler and puts the earlier TMPDIR back.
    m_test.reset();
}

void TestApplicationObject::init()
{
    m_test->messages.clear();
}

void TestApplicationObject::accessFunctions()
{
    // The free functions must reach the very objects the application owns, hence the comparison of
    // pointers and not of contents.
    QCOMPARE(app(), m_test->application());
    QVERIFY(settings());
    QCOMPARE(settings(), m_test->application()->settings());
    QVERIFY(app()->colors());
    QCOMPARE(app()->color(ColorRole::Background), app()->colors()->color(int(ColorRole::Background)));
    // The application was given the "bin" folder as its own folder, so the ini file is expected
    // there and not beside the test executable.
    QCOMPARE(app()->iniFilePath(), QDir(m_test->folder()).filePath(QStringLiteral("bin/dartfold.ini")));
    QVERIFY(app()->applicationFolder().endsWith(QLatin1Char('/')));
    // No ini file beside the program: the native store, which the test redirected.
    QCOMPARE(settings()->storage(), int(Settings::NativeStorage));
    // TestApplication redirected both QSettings formats before it made the application. A file
    // name outside the temporary folder would mean that the user's own settings are in use.
    QVERIFY(settings()->fileName().startsWith(m_test->folder()));
}

void TestApplicationObject::fatalExceptionInHandler_data()
{
    // The exit code is what exec() returns, and "logged" is the exact text of the warning that
    // must come before the message box.
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    // The text of what() follows "exception: " in the log, while the box shows a general message
    // without it.
    QTest::newRow("standard exception")
        << Thrown::StandardException << 2 << "exception: disk on fire" << "Dartfold"
        << "Dartfold has to close due to an exception. Please contact support at support@dartfold.com.";
    QTest::newRow("memory ceiling")
        << Thrown::MaxMemory << 1 << "Maximum memory exceeded" << "Dartfold"
        << "Dartfold has exceeded the memory allocation set in 'Preferences' and will close.";
    // An int has no what(), so the log line is the bare word "exception", and exit code 3 tells
    // the case from a standard exception.
    QTest::newRow("anything else")
        << Thrown::Integer << 3 << "exception" << "Dartfold"
        << "Dartfold has to close. Please contact support at support@dartfold.com.";
    // std::bad_alloc is itself a std::exception, so the more specific case has to win: code 4 and
    // a title of its own, not code 2.
    QTest::newRow("allocation failure")
        << Thrown::OutOfMemory << 4 << "Out of memory" << "Out of memory" << "Dartfold ran out of memory!";
}

void TestApplicationObject::fatalExceptionInHandler()
{
    QFETCH(Thrown, thrown);
    QFETCH(int, exitCode);
    QFETCH(QString, logged);
    QFETCH(QString, title);
    QFETCH(QString, message);

    // The timer only fires once exec() runs. Thrown directly from this function, the exception
    // would leave the test without passing through the event loop under test.
    QTimer::singleShot(0, [thrown] {
        switch (thrown) {
        case Thrown::StandardException:
            throw std::runtime_error("disk on fire");
        case Thrown::MaxMemory:
            throw MaxMemoryException();
        case Thrown::Integer:
            throw 42;
        case Thrown::OutOfMemory:
            throw std::bad_alloc();
        }
    });
    // Has to be announced before exec(). The test also fails if this warning never arrives, so the
    // line checks the log text as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, logged.toUtf8().constData());
    // That exec() returns at all shows that the fatal path leaves the event loop in order, with
    // the code of the row.
    QCOMPARE(QCoreApplication::exec(), exitCode);
    QCOMPARE(m_test->messages.size(), 1);
    QCOMPARE(m_test->messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_test->messages.first().title, title);
    QCOMPARE(m_test->messages.first().text, message);
}

void TestApplicationObject::fatalExceptionAsksMainWindowToSaveWork()
{
    // Being alive is all the window needs to be found; nothing registers it. The rows of
    // fatalExceptionInHandler run without such a window.
    RecordingMainWindow window;
    // Replaces the recorder of TestApplication, so the box appears in window.calls and not in
    // m_test->messages.
    setMessageBoxHandler([&window](QMessageBox::Icon, QWidget *, const QString &, const QString &,
                                   QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        window.calls.append(QStringLiteral("message"));
        return QMessageBox::Ok;
    });
    QTimer::singleShot(0, [] { throw MaxMemoryException(); });
    QTest::ignoreMessage(QtWarningMsg, "Maximum memory exceeded");
    const int code = QCoreApplication::exec();
    // The handler above refers to the local window, so it is replaced before the checks: a failing
    // QCOMPARE returns at once and would leave it in place.
    m_test->recordMessages();
    QCOMPARE(code, 1);
    // Memory is freed before the message; the document is saved after it.
    QCOMPARE(window.calls, QStringList({"clear", "message", "recover"}));
}

void TestApplicationObject::mainWindowComesAndGoes()
{
    // Without a main window the access functions answer with null, false and an empty path.
    QVERIFY(!mainWindow());
    QVERIFY(!isAutoRunChecked());
    QCOMPARE(currentDocumentPath(), QString());
    // Made on the heap so that the test can end its life midway and look again.
    auto *window = new RecordingMainWindow;
    QMainWindow otherWindow; // a top-level window that is not the main window
    QCOMPARE(mainWindow(), window);
    QCOMPARE(mainWindowInterface(), window);
    QCOMPARE(currentDocumentPath(), QStringLiteral("/docs/flow.transform"));
    // The state of auto run is read from an action of the main window found by this object name.
    // Renaming the action in one place only would make isAutoRunChecked() false for good.
    auto *autoRun = new QAction(window);
    autoRun->setObjectName(QStringLiteral("m_runAutoAction"));
    autoRun->setCheckable(true);
    QVERIFY(!isAutoRunChecked());
    autoRun->setChecked(true);
    QVERIFY(isAutoRunChecked());
    // Deletes the child action too. The lookups must then give null and false, and must not take
    // otherWindow, which is still alive, for the main window.
    delete window;
    QVERIFY(!mainWindow());
    QVERIFY(!isAutoRunChecked());
}

void TestApplicationObject::messageBoxesAreTitledWithTheProduct()
{
    // The real box, closed as soon as it shows.
    setMessageBoxHandler(nullptr);
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Some other title"));
    QString shownTitle;
    QString shownText;
    // Queued before the box opens, because warningBox() blocks until it is answered; the timer
    // runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownText = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    const QMessageBox::StandardButton answer =
        warningBox(&parent, QStringLiteral("Overwrite?"), QMessageBox::Yes | QMessageBox::No);
    // From here on boxes are recorded again, and the two below return without waiting for a click.
    m_test->recordMessages();
    QCOMPARE(shownTitle, QStringLiteral("Dartfold"));
    QCOMPARE(shownText, QStringLiteral("Overwrite?"));
    QCOMPARE(answer, QMessageBox::Yes);

    informationBox(nullptr, QStringLiteral("a"));
    criticalMessage(nullptr, QStringLiteral("b"));
    // Two and not three: the real box above never went through the recorder.
    QCOMPARE(m_test->messages.size(), 2);
    QCOMPARE(m_test->messages.at(0).icon, QMessageBox::Information);
    QCOMPARE(m_test->messages.at(1).icon, QMessageBox::Critical);
    QCOMPARE(m_test->messages.at(1).title, QStringLiteral("Dartfold"));
}

void TestApplicationObject::rememberedFolders_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("existing folder") << true;
    // Runs after the row that creates the folder, which is why the test removes it first for this
    // one.
    QTest::newRow("missing folder: Documents") << false;
}

void TestApplicationObject::rememberedFolders()
{
    QFETCH(bool, folderExists);
    const QString folder = m_test->folder() + QStringLiteral("/data");
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    else
        QDir(folder).removeRecursively();
    // The setters are given the path of a file, not of a folder. The file itself is never created;
    // only the existence of its folder decides the result.
    const QString file = folder + QStringLiteral("/in.csv");
    // The expected path ends in a slash either way: ".../data/in.csv" gives ".../data/", and a
    // missing folder gives the Documents folder plus "/".
    const QString expected = folderExists
        ? folder + QLatin1Char('/')
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
    app()->setInputFolder(file);
    app()->setOutputFolder(file);
    app()->setDocumentFolder(file);
    QCOMPARE(app()->inputFolder(), expected);
    QCOMPARE(app()->outputFolder(), expected);
    QCOMPARE(app()->documentFolder(), expected);
}

void TestApplicationObject::newTempFilePathsAreUniqueAndExist()
{
    // The same suffix twice, so the names must differ by something other than the suffix.
    const QString first = app()->newTempFilePath(QStringLiteral("csv"));
    const QString second = app()->newTempFilePath(QStringLiteral("csv"));
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    // The file is already there when the call returns, not just its name.
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    // Holds because TestApplication set TMPDIR before it built the application.
    QCOMPARE(QFileInfo(first).absolutePath(), m_test->tempFolder());
    QVERIFY(first.endsWith(QLatin1String(".csv")));
}

void TestApplicationObject::switchSettingsStore()
{
    // Written to the native store; reading 17 back after the switch shows that the values are
    // carried into the ini file.
    settings()->setValue(QStringLiteral("switch_probe"), 17);
    QVERIFY(app()->useIniFileSettings());
    QCOMPARE(settings()->storage(), int(Settings::IniFileStorage));
    QCOMPARE(settings()->fileName(), app()->iniFilePath());
    QCOMPARE(settings()->value(QStringLiteral("switch_probe")).toInt(), 17);
    // A new value, so that the 18 read after switching back must have come from the ini file and
    // not from the 17 left in the native store.
    settings()->setValue(QStringLiteral("switch_probe"), 18);
    // QSettings writes to disk with a delay, so the file is only sure to be looked for in vain or
    // found after a sync.
    settings()->sync();
    QVERIFY(QFileInfo::exists(app()->iniFilePath()));

    app()->useRegistrySettings();
    QCOMPARE(settings()->storage(), int(Settings::NativeStorage));
    QCOMPARE(settings()->value(QStringLiteral("switch_probe")).toInt(), 18);
    // The next start must use the native store again.
    QVERIFY(!QFileInfo::exists(app()->iniFilePath()));

    // A folder that cannot be written keeps the store in force.
    QFile::setPermissions(QFileInfo(app()->iniFilePath()).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries whether the permissions bind this process: for root they do not, and then the refusal
    // below cannot be provoked and is skipped.
    QFile blocker(app()->iniFilePath());
    const bool canStillWrite = blocker.open(QIODevice::WriteOnly);
    blocker.remove();
    if (!canStillWrite) {
        // The same pointer afterwards means that the failed switch did not replace the settings
        // object.
        Settings *before = settings();
        QVERIFY(!app()->useIniFileSettings());
        QCOMPARE(settings(), before);
    }
    // Later tests share this folder, and the temporary folder has to be removable at the end, so
    // the right to write comes back.
    QFile::setPermissions(QFileInfo(app()->iniFilePath()).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestApplicationObject::encodingsSortedWithoutAliases()
{
    const QStringList encodings = app()->encodings();
    QVERIFY(encodings.contains(QStringLiteral("UTF-8")));
    // Each under the name documents use, never an internal one.
    QVERIFY(encodings.contains(QStringLiteral("windows-1252")));
    QVERIFY(encodings.contains(QStringLiteral("ISO-8859-1")));
    QStringList sorted = encodings;
    // Plain QString order goes by code unit, capitals before small letters, so "UTF-8" comes
    // before "windows-1252". A sort without case would fail the comparison.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(encodings, sorted);
    // No name is an alias of another listed codec.
    QSet<const QTextCodec *> codecs;
    for (const QString &name : encodings) {
        // Two names of one codec resolve to the same object, so a pointer met a second time gives
        // an alias away.
        const QTextCodec *codec = QTextCodec::codecForName(name.toLatin1());
        QVERIFY(codec);
        QVERIFY2(!codecs.contains(codec), qPrintable(name));
        codecs.insert(codec);
    }
}

void TestApplicationObject::monospaceFont()
{
    QCOMPARE(Application::defaultMonospaceFamily(), QStringLiteral("Consolas"));
    const QFont font = app()->monospaceFont();
    QCOMPARE(font.pointSize(), app()->defaultFont().pointSize());
    // Either family passes here, while the default family above is fixed.
    QVERIFY(font.family() == QLatin1String("Consolas") || font.family() == QLatin1String("Courier New"));
}

void TestApplicationObject::processEventsEmitsHeartBeat()
{
    QSignalSpy beats(app(), &Application::heartBeat);
    bool ran = false;
    // Proves that the call also delivers pending events and does not merely emit the signal.
    QTimer::singleShot(0, [&ran] { ran = true; });
    app()->processEvents();
    QCOMPARE(beats.count(), 1);
    QVERIFY(ran);
}

void TestApplicationObject::ownsHandedInPrototypes()
{
    // A QPointer turns null when its object is deleted, which is how the test sees the deletion
    // without touching freed memory.
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    app()->setTransformPrototypes({first, second});
    QCOMPARE(app()->transformPrototypes().size(), 2);
    // Setting a new list deletes the objects of the old one at once: no event loop runs before the
    // checks, so a deferred deletion would fail them.
    app()->setTransformPrototypes({});
    QVERIFY(!first);
    QVERIFY(!second);
}

DARTFOLD_TEST_APPLESS_MAIN(TestApplicationObject)
#include "tst_application.moc"
