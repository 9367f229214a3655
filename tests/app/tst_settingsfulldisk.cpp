// The settings file survives a full disk: a write of the settings that fails
// leaves the old file byte for byte and is reported once, in the log pane
// and on standard error; the settings are written when there is room again.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/filedialogs.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "io/batchvalues.h"
#include "io/inputnode.h"
#include "io/transformdocument.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"
#include "programrun.h"
#include "windowfixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The toolkit keeps no system's reason for its failed write.
const QString failureText = QStringLiteral("Cannot write preferences to '%1'. The file was left as it was.");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document of one input, as a person keeps it.
QString writeDocument(const QString &path, const QString &input)
{
    GraphScene scene;
    auto *item = new InputNode(0, input, QString(), QStringLiteral("in"));
    scene.addItem(item);
    QString error;
    return saveTransformDocument(scene, QString(), BatchValues(), path, false, &error) ? path : QString();
}

// The id of a process that has ended.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestSettingsFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowExitOnAFullDisk_data();
    void windowExitOnAFullDisk();
    void commandLineRunOnAFullDisk_data();
    void commandLineRunOnAFullDisk();
    void fileDialogOnAFullDisk();
    void fileDialogBesideWhatIsNoFile_data();
    void fileDialogBesideWhatIsNoFile();
    void commandLineRunBesideALockOrPipe_data();
    void commandLineRunBesideALockOrPipe();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestSettingsFullDisk::initTestCase()
{
    installWindowKinds(*m_application.application());
    m_runner.writeFile(QStringLiteral("in.csv"), "n\n1\n2\n");
}

void TestSettingsFullDisk::windowExitOnAFullDisk_data()
{
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("the settings file") << false;
    // "Penwick/Dartfold.conf -> ../dot/Dartfold.conf": the file it leads to is kept.
    QTest::newRow("a link to the settings file") << true;
}

void TestSettingsFullDisk::windowExitOnAFullDisk()
{
    QFETCH(bool, throughLink);

    removeAutoRecoveryFile();
    const QString document = writeDocument(m_runner.path(QStringLiteral("orders.transform")),
                                           m_runner.path(QStringLiteral("in.csv")));
    QVERIFY(!document.isEmpty());
    Settings *store = settings();
    store->sync();
    const QString linkPath = store->fileName();
    const QString settingsFile = throughLink ? QFileInfo(linkPath).absolutePath() + QStringLiteral("/../dot/Dartfold.conf")
                                             : linkPath;
    if (throughLink && !QFileInfo(linkPath).isSymLink()) {
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
        QFile::remove(settingsFile);
        QVERIFY(QFile::rename(linkPath, settingsFile));
        QVERIFY(QFile::link(QStringLiteral("../dot/Dartfold.conf"), linkPath));
    }
    // A person's settings fill more than the first blocks of the file.
    for (int key = 0; key < 60; ++key)
        store->setValue(QStringLiteral("defaults/transforms/Sort/key%1").arg(key), QStringLiteral("kept value"));
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    {
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    QCOMPARE(window->documentPath(), document);
    store->sync();
    const QByteArray before = fileBytes(settingsFile);
    QVERIFY(before.size() > 1024);
    LogTextEdit *log = window->findChild<LogPane *>()->textEdit();
    log->clear();

    {
        // Room for the toolkit's small lock file and the settings' first
        // half block, none for the rest.
        const FileSizeLimit full(512);
        QVERIFY(full.isSet());
        windowAction(*window, "m_fileExitAction")->trigger();
        QVERIFY(!window->isVisible());
        // The toolkit writes changed settings when the event loop comes round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCOMPARE(fileBytes(settingsFile), before);
        const QString reported = failureText.arg(linkPath);
        QCOMPARE(log->toPlainText(), reported);

        // Reported once: later writes that fail alike say nothing more.
        store->setValue(QStringLiteral("sessions"), 99);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCOMPARE(log->toPlainText(), reported);
        window.reset();
        store->sync();
        QCOMPARE(fileBytes(settingsFile), before);
        QVERIFY(!QFile::exists(settingsFile + QStringLiteral(".kept")));
        QVERIFY(!QFileInfo::exists(linkPath + QStringLiteral(".kept")));
        QVERIFY(!QFileInfo(linkPath + QStringLiteral(".kept")).isSymLink());
        QCOMPARE(QFileInfo(linkPath).isSymLink(), throughLink);
    }
    // With room again, nothing of the session is lost.
    store->sync();
    QSettings written(settingsFile, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("previous_path")).toString(), document);
    QVERIFY(written.value(QStringLiteral("sessions")).toInt() >= 100);
    QCOMPARE(QFileInfo(linkPath).isSymLink(), throughLink);
}

void TestSettingsFullDisk::commandLineRunOnAFullDisk_data()
{
    QTest::addColumn<QString>("limit");
    QTest::newRow("no room at all") << "ulimit -f 0";
    QTest::newRow("room for the first block") << "ulimit -f 1";
}

// The last write of the settings, as the program ends, is reported on
// standard error.
void TestSettingsFullDisk::commandLineRunOnAFullDisk()
{
    QFETCH(QString, limit);
    const QString document = writeDocument(m_runner.path(QStringLiteral("run.transform")),
                                           m_runner.path(QStringLiteral("in.csv")));
    const QString settingsFile = m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf"));
    QFile::remove(settingsFile);
    {
        QSettings stored(settingsFile, QSettings::IniFormat);
        for (int key = 0; key < 60; ++key)
            stored.setValue(QStringLiteral("defaults/transforms/Sort/key%1").arg(key), QStringLiteral("kept value"));
    }
    const QByteArray before = fileBytes(settingsFile);
    QVERIFY(before.size() > 1100);

    const ProgramResult result
        = m_runner.run({document, QStringLiteral("-cli")}, QString(), QStringLiteral("trap '' XFSZ; ") + limit);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errorLines(), QStringList{failureText.arg(settingsFile)});
    QCOMPARE(fileBytes(settingsFile), before);
    QCOMPARE(QDir(QFileInfo(settingsFile).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Dartfold.conf")});
}

// The file dialogs' own settings beside the program's, written by the
// toolkit when a dialog closes, are kept as they were on a full disk, and
// that is said in the log pane.
void TestSettingsFullDisk::fileDialogOnAFullDisk()
{
    removeAutoRecoveryFile();
    const QString document = writeDocument(m_runner.path(QStringLiteral("dialog.transform")),
                                           m_runner.path(QStringLiteral("in.csv")));
    const QString dialogFile = fileDialogSettingsPath();
    {
        // A person's history of folders fills more than the first blocks.
        QSettings dialogs(dialogFile, QSettings::IniFormat);
        QStringList history;
        for (int i = 0; i < 40; ++i)
            history << QStringLiteral("file:///home/someone/projects/folder-number-%1").arg(i);
        dialogs.setValue(QStringLiteral("FileDialog/history"), history);
        dialogs.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///home/someone"));
    }
    const QByteArray before = fileBytes(dialogFile);
    QVERIFY(before.size() > 1024);
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    LogTextEdit *log = window->findChild<LogPane *>()->textEdit();
    log->clear();
    {
        const FileSizeLimit full(512);
        QVERIFY(full.isSet());
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    // The event loop comes round.
    QCoreApplication::processEvents();
    QCOMPARE(window->documentPath(), document);
    QCOMPARE(fileBytes(dialogFile), before);
    const QString said = QStringLiteral("Cannot write the file dialogs' settings to '%1'").arg(dialogFile);
    const QStringList lines = log->toPlainText().split(QLatin1Char('\n')).filter(said);
    QVERIFY2(lines.size() == 1, qPrintable(log->toPlainText()));
    QVERIFY2(lines.first().endsWith(QStringLiteral(" The file was left as it was.")), qPrintable(lines.first()));
    QVERIFY(!QFileInfo::exists(dialogFile + QStringLiteral(".kept")));

    // With room again the dialog's settings are written.
    {
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    QVERIFY(fileBytes(dialogFile) != before);
    QVERIFY(QSettings(dialogFile, QSettings::IniFormat).contains(QStringLiteral("FileDialog/viewMode")));
    window->setWindowModified(false);
}

void TestSettingsFullDisk::fileDialogBesideWhatIsNoFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("ofTheLock");

    QTest::newRow("a pipe for the file") << "pipe" << false;
    QTest::newRow("a pipe for its lock") << "pipe" << true;
    QTest::newRow("a folder for its lock") << "folder" << true;
    QTest::newRow("a link that leads nowhere for its lock") << "link" << true;
}

// The toolkit's dialog would wait for ever on a pipe it reads, or on a lock
// it can never take: the dialog keeps its settings in a file of its own
// meanwhile, and the log pane says why they were not written.
void TestSettingsFullDisk::fileDialogBesideWhatIsNoFile()
{
    QFETCH(QString, what);
    QFETCH(bool, ofTheLock);

    removeAutoRecoveryFile();
    const QString document = writeDocument(m_runner.path(QStringLiteral("odd.transform")),
                                           m_runner.path(QStringLiteral("in.csv")));
    const QString dialogFile = fileDialogSettingsPath();
    const QString lock = dialogFile + QStringLiteral(".lock");
    const QString odd = ofTheLock ? lock : dialogFile;
    QVERIFY(QDir().mkpath(QFileInfo(dialogFile).absolutePath()));
    QFile::remove(dialogFile);
    QFile::remove(lock);
    QDir(lock).removeRecursively();
    if (what == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(odd));
    else
        QVERIFY(QFile::link(m_runner.path(QStringLiteral("nowhere")), odd));
    const auto tidy = qScopeGuard([&] {
        QFile::remove(odd);
        QDir(odd).removeRecursively();
    });

    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    LogTextEdit *log = window->findChild<LogPane *>()->textEdit();
    log->clear();
    // A dialog that waits for ever ends the test.
    ::alarm(60);
    {
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    ::alarm(0);
    QCoreApplication::processEvents();
    QCOMPARE(window->documentPath(), document);
    const QString reason = ofTheLock ? QStringLiteral("its lock file '%1' is not a regular file").arg(lock)
                                     : QStringLiteral("it is not a regular file");
    const QString said = QStringLiteral("Cannot write the file dialogs' settings to '%1': %2. The file was left as it "
                                        "was.")
                             .arg(dialogFile, reason);
    QCOMPARE(log->toPlainText().split(QLatin1Char('\n')).filter(QStringLiteral("file dialogs")), QStringList{said});
    QVERIFY(!QFileInfo(odd).isFile());
    // Said once.
    {
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    QCoreApplication::processEvents();
    QCOMPARE(log->toPlainText().count(QStringLiteral("file dialogs")), 1);

    // Once it is gone, the dialog's settings are written again.
    QFile::remove(odd);
    QDir(odd).removeRecursively();
    {
        const ModalWatcher watcher(choosingFile(document));
        windowAction(*window, "m_fileOpenAction")->trigger();
    }
    QVERIFY(QSettings(dialogFile, QSettings::IniFormat).contains(QStringLiteral("FileDialog/viewMode")));
    window->setWindowModified(false);
}

void TestSettingsFullDisk::commandLineRunBesideALockOrPipe_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason"); // %1: the lock; empty when the settings are written

    const QString notAFile = QStringLiteral("its lock file '%1' is not a regular file");
    // Left in the user's own settings folder by a run of another user (sudo).
    QTest::newRow("the lock of another user's ended program") << "other user" << QString();
    QTest::newRow("a lock another user made for themselves alone, long ago") << "unreadable" << QString();
    QTest::newRow("a pipe for the lock") << "pipe" << notAFile;
    QTest::newRow("a folder for the lock") << "folder" << notAFile;
    QTest::newRow("a link that leads nowhere for the lock") << "link" << notAFile;
    QTest::newRow("a pipe for the settings file") << "settings pipe" << QStringLiteral("it is not a regular file");
}

// Whatever stands where the toolkit puts its lock beside the settings file
// (or where the file is), a run ends: a lock that no program holds is taken
// over where the folder allows; the settings are otherwise not written, and
// that is said once. Run as a user of their own (the settings folder is
// theirs, the lock another user's).
void TestSettingsFullDisk::commandLineRunBesideALockOrPipe()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);

    if (::geteuid() != 0)
        QSKIP("acting as a second user needs the rights to become one");
    // In a folder the other user may reach, not in this test's own.
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/tmp");
    ProgramRunner runner;
    qputenv("TMPDIR", temporary);
    runner.writeFile(QStringLiteral("in.csv"), "n\n1\n2\n");
    const QString document = writeDocument(runner.path(QStringLiteral("run.transform")),
                                           runner.path(QStringLiteral("in.csv")));
    const QString settingsFile = runner.path(QStringLiteral(".config/Penwick/Dartfold.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
    {
        QSettings stored(settingsFile, QSettings::IniFormat);
        stored.setValue(QStringLiteral("sessions"), 7);
    }
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), runner.folder()});
    const QString lock = settingsFile + QStringLiteral(".lock");
    if (what == QLatin1String("other user") || what == QLatin1String("unreadable")) {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(endedProcess()) + "\ndartfold\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), what == QLatin1String("unreadable") ? 0600 : 0644), 0);
    } else if (what == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lock));
    } else if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(runner.path(QStringLiteral("nowhere")), lock));
    } else {
        QFile::remove(settingsFile);
        QCOMPARE(::mkfifo(QFile::encodeName(settingsFile).constData(), 0644), 0);
    }

    const ProgramResult result = runner.run(
        {document, QStringLiteral("-cli")}, QString(),
        QStringLiteral("exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\""));
    QVERIFY2(result.finished, "the run waited without end");
    QCOMPARE(result.exitCode, 0);
    if (reason.isEmpty()) {
        QCOMPARE(result.standardError, QString());
        QVERIFY(!QFileInfo::exists(lock));
        QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("sessions")).toInt(), 7);
        return;
    }
    QCOMPARE(result.errorLines(), QStringList{QStringLiteral("Cannot write preferences to '%1': %2. The file was left "
                                                             "as it was.")
                                                  .arg(settingsFile, reason.contains(QLatin1String("%1"))
                                                                         ? reason.arg(lock)
                                                                         : reason)});
    const QString odd = what == QLatin1String("settings pipe") ? settingsFile : lock;
    QVERIFY(QFileInfo(odd).exists() || QFileInfo(odd).isSymLink());
    QVERIFY(!QFileInfo(odd).isFile());
}

DARTFOLD_TEST_APPLESS_MAIN(TestSettingsFullDisk)
#include "tst_settingsfulldisk.moc"
