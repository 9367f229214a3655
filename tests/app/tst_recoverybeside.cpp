// The recovery snapshot is offered and kept whatever else runs: only the
// windows that use the same snapshot (the same user and data folder) count,
// runs without a window never touch it, and a window never deletes a
// snapshot that another live window owns.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/messagebox.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/batchvalues.h"
#include "io/documenthold.h"
#include "io/inputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"

#include "../core/testapplication.h"
#include "programrun.h"
#include "windowfixture.h"
#include "testwaits.h"

#include <QLockFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString recoveryQuestionStart = QStringLiteral("An automatic recovery file was created ");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecoveryBeside : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowBesideOtherRuns_data();
    void windowBesideOtherRuns();
    void snapshotOfAWindowThatDiedIsKept();
    void offeredWhenTheWindowsCannotBeCounted_data();
    void offeredWhenTheWindowsCannotBeCounted();

private:
    // A document of one input; with slow, a script takes a second on every
    // row, so that a run of it goes on until it is ended.
    QString writeDocument(const QString &name, bool slow);
    // The real program, on its own settings, with its snapshot in dataHome.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments, const QString &dataHome);
    QString ownDataHome() const;

    TestApplication m_application;
    ProgramRunner m_runner;
    int m_started = 0;
};

void TestRecoveryBeside::initTestCase()
{
    // The program's names, so that this process's snapshot is at the place
    // where a started program given the same data folder keeps its own.
    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    installWindowKinds(*m_application.application());
    // Windows of other tests that run meanwhile use the snapshot of their home folder.
    qputenv("HOME", QFile::encodeName(m_runner.folder()));
    QByteArray csv("n\n");
    for (int row = 1; row <= 200; ++row)
        csv += QByteArray::number(row) + '\n';
    m_runner.writeFile(QStringLiteral("in.csv"), csv);
    QVERIFY(autoRecoveryFilePath().startsWith(m_runner.folder()));
    QVERIFY(autoRecoveryFilePath().endsWith(QStringLiteral("/Penwick/Dartfold/DFXAutoRecovery.transform")));
}

QString TestRecoveryBeside::ownDataHome() const
{
    // The folder whose Penwick/Dartfold holds this process's snapshot.
    QDir folder = QFileInfo(autoRecoveryFilePath()).dir();
    folder.cdUp();
    folder.cdUp();
    return folder.absolutePath();
}

QString TestRecoveryBeside::writeDocument(const QString &name, bool slow)
{
    GraphScene scene;
    auto *input = new InputNode(0, m_runner.path(QStringLiteral("in.csv")), QString(), QStringLiteral("in"));
    scene.addItem(input);
    input->setCentre({0, 0});
    if (slow) {
        input->process(false, false);
        auto *item = new TransformNode(transformByTypeName(QStringLiteral("Javascript"))->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(input, item));
        item->transform()->createParameters({input}, true);
        item->transform()->optionByName(QStringLiteral("Script"))
            ->setValue(QStringLiteral("var start = Date.now(); while (Date.now() - start < 1000) {} return 1;"));
    }
    // Each test row its own: a lock that a run killed in an earlier row left stays.
    const QString path = m_runner.path(QStringLiteral("%1-%2").arg(m_started).arg(name));
    QString error;
    return saveTransformDocument(scene, QString(), BatchValues(), path, false, &error) ? path : QString();
}

std::unique_ptr<QProcess> TestRecoveryBeside::startProgram(const QStringList &arguments, const QString &dataHome)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_runner.folder());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_runner.path(QStringLiteral("config-%1").arg(++m_started)));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("TMPDIR"), m_runner.folder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_runner.folder());
    process->start(QStringLiteral(DARTFOLD_BINARY), arguments);
    process->waitForStarted(testWaitMs);
    return process;
}

void TestRecoveryBeside::windowBesideOtherRuns_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");

    // "run": a run without a window that goes on meanwhile; "ended run": one
    // that ends before the window starts; "window": a window of the same
    // user and data folder; "other folder": a window of another data folder.
    QTest::newRow("beside a run and a window of another data folder")
        << QStringList{"run", "other folder"} << true << false;
    QTest::newRow("beside a window of the same data folder and a run")
        << QStringList{"window", "run"} << false << true;
    QTest::newRow("after a run that ended") << QStringList{"ended run", "ended run"} << true << false;
}

void TestRecoveryBeside::windowBesideOtherRuns()
{
    QFETCH(QStringList, others);
    QFETCH(bool, asked);
    QFETCH(bool, kept);

    // Left by a window that was killed with unsaved changes.
    const QString recovery = autoRecoveryFilePath();
    QFile::remove(recovery);
    QVERIFY(QFile::copy(writeDocument(QStringLiteral("work.transform"), false), recovery));
    const QByteArray snapshot = fileBytes(recovery);

    std::vector<std::unique_ptr<QProcess>> running;
    const auto endAll = qScopeGuard([&running] {
        for (const auto &process : running) {
            process->kill();
            process->waitForFinished(testWaitMs);
        }
    });
    for (const QString &other : others) {
        if (other == QLatin1String("ended run")) {
            const QString document = writeDocument(QStringLiteral("quick.transform"), false);
            std::unique_ptr<QProcess> run = startProgram({document, QStringLiteral("-cli")}, ownDataHome());
            QVERIFY(run->waitForFinished(testWaitMs));
            QCOMPARE(run->exitCode(), 0);
        } else if (other == QLatin1String("run")) {
            const QString document = writeDocument(QStringLiteral("slow.transform"), true);
            running.push_back(startProgram({document, QStringLiteral("-cli")}, ownDataHome()));
            // Running once it holds its document.
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(DocumentHold::lockFilePath(document)); },
                                    testWaitMs));
        } else if (other == QLatin1String("window")) {
            running.push_back(startProgram({QStringLiteral("-new_window")}, ownDataHome()));
            QVERIFY(QTest::qWaitFor([] { return countRunningInstances() == 1; }, testWaitMs));
        } else {
            const QString dataHome = m_runner.path(QStringLiteral("other-data"));
            running.push_back(startProgram({QStringLiteral("-new_window")}, dataHome));
            const QString claim = dataHome + QStringLiteral("/Penwick/Dartfold/DFXAutoRecovery.transform.windows");
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(claim); }, testWaitMs));
        }
    }
    QCOMPARE(fileBytes(recovery), snapshot);

    QStringList questions;
    setMessageBoxHandler([&questions](QMessageBox::Icon, QWidget *, const QString &, const QString &text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        if (text.startsWith(recoveryQuestionStart))
            questions.append(text);
        return QMessageBox::Cancel;
    });
    const auto answerAsBefore = qScopeGuard([this] { m_application.recordMessages(); });
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    QCOMPARE(questions.size(), asked ? 1 : 0);
    windowAction(*window, "m_fileExitAction")->trigger();
    QVERIFY(!window->isVisible());
    window.reset();
    QCOMPARE(QFile::exists(recovery), kept);
    if (kept)
        QCOMPARE(fileBytes(recovery), snapshot);
}

// Window X keeps its unsaved work in the snapshot and is killed while
// window Y of the same data folder stays open: Y's own snapshots never
// replace X's, Y's Exit without saving leaves it, and the next window to
// start alone offers it.
void TestRecoveryBeside::snapshotOfAWindowThatDiedIsKept()
{
    const QString recovery = autoRecoveryFilePath();
    QFile::remove(recovery);
    QStringList questions;
    setMessageBoxHandler([&questions](QMessageBox::Icon, QWidget *, const QString &, const QString &text,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
        if (text.startsWith(recoveryQuestionStart))
            questions.append(text);
        return buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Cancel;
    });
    const auto answerAsBefore = qScopeGuard([this] { m_application.recordMessages(); });
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    QCOMPARE(questions.size(), 0);

    std::unique_ptr<QProcess> other = startProgram({QStringLiteral("-new_window")}, ownDataHome());
    QVERIFY(QTest::qWaitFor([] { return countRunningInstances() == 2; }, testWaitMs));
    QVERIFY(QFile::copy(writeDocument(QStringLiteral("x-work.transform"), false), recovery));
    // Written more than a minute ago: a snapshot of this window's may be due.
    {
        QFile file(recovery);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    const QByteArray snapshot = fileBytes(recovery);
    other->kill();
    QVERIFY(other->waitForFinished(testWaitMs));
    QVERIFY(QTest::qWaitFor([] { return countRunningInstances() == 1; }, testWaitMs));

    // An edit in window Y takes its routine snapshot.
    window->scene()->addItem(
        new InputNode(0, m_runner.path(QStringLiteral("in.csv")), QString(), QStringLiteral("y")));
    window->setWindowModified(true);
    window->onPrepareUndo(QStringLiteral("edit"));
    QCOMPARE(fileBytes(recovery), snapshot);
    const QDir folder = QFileInfo(recovery).dir();
    const QStringList own = folder.entryList({QStringLiteral("DFXAutoRecovery-*.transform")}, QDir::Files);
    QCOMPARE(own.size(), 1);

    windowAction(*window, "m_fileExitAction")->trigger();
    QVERIFY(!window->isVisible());
    window.reset();
    QCOMPARE(fileBytes(recovery), snapshot);
    QCOMPARE(folder.entryList({QStringLiteral("DFXAutoRecovery-*.transform")}, QDir::Files), QStringList());

    auto next = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    QCOMPARE(questions.size(), 1);
    next.reset();
    QFile::remove(recovery);
}

void TestRecoveryBeside::offeredWhenTheWindowsCannotBeCounted_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("the file of another user, unreadable") << "other";
    QTest::newRow("the user's own file, mode 000") << "own";
    QTest::newRow("a recovery folder that cannot be written") << "read-only folder";
}

// The windows are counted by a file beside the snapshot; when it cannot be
// opened the snapshot is offered all the same.
void TestRecoveryBeside::offeredWhenTheWindowsCannotBeCounted()
{
    QFETCH(QString, how);

    if (::geteuid() != 0)
        QSKIP("acting as a second user needs the rights to become one");
    const uid_t user = 65534; // nobody
    QTemporaryDir home(QStringLiteral("/tmp/dartfold-home-XXXXXX"));
    QVERIFY(home.isValid());
    QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    // Where the test mode of the toolkit keeps the user's data.
    const QString data = home.filePath(QStringLiteral(".qttest/share/Penwick/Dartfold"));
    QVERIFY(QDir().mkpath(data));
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), home.path()});
    const QString snapshot = data + QStringLiteral("/DFXAutoRecovery.transform");
    const QString claims = snapshot + QStringLiteral(".windows");
    QVERIFY(QFile::copy(writeDocument(QStringLiteral("left.transform"), false), snapshot));
    QFile(claims).open(QIODevice::WriteOnly);
    if (how == QLatin1String("other")) {
        QCOMPARE(::chmod(QFile::encodeName(claims).constData(), 0600), 0);
    } else if (how == QLatin1String("own")) {
        QCOMPARE(::chown(QFile::encodeName(claims).constData(), user, user), 0);
        QCOMPARE(::chmod(QFile::encodeName(claims).constData(), 0), 0);
    } else {
        QFile::remove(claims);
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    }

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(100);
        qputenv("HOME", QFile::encodeName(home.path()));
        if (autoRecoveryFilePath() != snapshot)
            ::_exit(101);
        const AutoRecoveryClaim claim;
        ::_exit(autoRecoveryFileToOffer() == snapshot ? 0 : 102);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestRecoveryBeside)
#include "tst_recoverybeside.moc"
