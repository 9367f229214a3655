// The settings file survives a full disk: a write of the settings that fails
// leaves the old file byte for byte and is reported once, in the log pane
// and on standard error; the settings are written when there is room again.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/appaccess.h"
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

} // namespace

class TestSettingsFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowExitOnAFullDisk();
    void commandLineRunOnAFullDisk_data();
    void commandLineRunOnAFullDisk();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestSettingsFullDisk::initTestCase()
{
    installWindowKinds(*m_application.application());
    m_runner.writeFile(QStringLiteral("in.csv"), "n\n1\n2\n");
}

void TestSettingsFullDisk::windowExitOnAFullDisk()
{
    removeAutoRecoveryFile();
    const QString document = writeDocument(m_runner.path(QStringLiteral("orders.transform")),
                                           m_runner.path(QStringLiteral("in.csv")));
    QVERIFY(!document.isEmpty());
    Settings *store = settings();
    const QString settingsFile = store->fileName();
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
        const QString reported = failureText.arg(settingsFile);
        QCOMPARE(log->toPlainText(), reported);

        // Reported once: later writes that fail alike say nothing more.
        store->setValue(QStringLiteral("sessions"), 99);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCOMPARE(log->toPlainText(), reported);
        window.reset();
        store->sync();
        QCOMPARE(fileBytes(settingsFile), before);
        QVERIFY(!QFile::exists(settingsFile + QStringLiteral(".kept")));
    }
    // With room again, nothing of the session is lost.
    store->sync();
    QSettings written(settingsFile, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("previous_path")).toString(), document);
    QCOMPARE(written.value(QStringLiteral("sessions")).toInt(), 100);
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

DARTFOLD_TEST_APPLESS_MAIN(TestSettingsFullDisk)
#include "tst_settingsfulldisk.moc"
