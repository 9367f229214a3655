// The open document is held: another window or program run that opens it is
// asked and opens it read-only, and its Save then refuses; the hold moves
// with Save As and ends with the document; a lock left by a program that
// ended is taken over; and Save asks before writing over what another
// program changed in the file.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/documenthold.h"
#include "io/inputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"
#include "programrun.h"
#include "windowfixture.h"
#include "testwaits.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QLockFile>

#include <cstdio>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct AnsweredMessage
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QMessageBox::StandardButtons buttons;
};

const QString heldQuestion = QStringLiteral(
    "Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only or it may be open in "
    "another application.\nOpen it read-only and select 'File'>Save as...' to save it to a different "
    "filename/folder.");

const QString changedQuestion = QStringLiteral(
    "'%1' has been changed by another program since it was opened or last saved here.\nDo you wish to save over "
    "those changes?");

} // namespace

class TestDocumentHold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void heldDocumentOpensReadOnly_data();
    void heldDocumentOpensReadOnly();
    void holdEndsWithTheDocument_data();
    void holdEndsWithTheDocument();
    void lockOfEndedProgramIsTakenOver();
    void lockOfEndedProgramOnAFullDisk();
    void lockNamingNoProcess_data();
    void lockNamingNoProcess();
    void lockOfAnotherUsersEndedProgram_data();
    void lockOfAnotherUsersEndedProgram();
    void lockOthersCannotReadIsHeld();
    void lockThatIsNotAFile_data();
    void lockThatIsNotAFile();
    void commandLineRunHoldsTheDocument();
    void autoRecoveryDocumentIsNeverHeld();
    void commandLineRunLeavesNoLock_data();
    void commandLineRunLeavesNoLock();
    void saveAsksBeforeWritingOverChanges_data();
    void saveAsksBeforeWritingOverChanges();

private:
    // A document of one input reading in.csv, saved with auto run off; with a
    // script, a Javascript item runs it on every row of the input. Each row of
    // a test gets documents of its own.
    QString writeDocument(const QString &name, const QString &script = QString());
    // Every message is answered with answer where the message offers it, else with OK.
    void answerWith(QMessageBox::StandardButton answer);
    // Triggers the File menu's command and answers its file dialog with path.
    void chooseThroughMenu(const char *command, const QString &path);
    // Whether a window or run holds the document: whether any other would be
    // asked to open it read-only.
    static bool isHeld(const QString &document);
    // The real program, left running until the document's lock shows.
    std::unique_ptr<QProcess> startHolder(const QStringList &arguments, const QString &document);
    QStringList shownTexts() const;

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<MainWindow> m_window;
    QList<AnsweredMessage> m_messages;
};

void TestDocumentHold::initTestCase()
{
    installWindowKinds(*m_application.application());
    QByteArray csv("n\n");
    for (int row = 1; row <= 1000; ++row)
        csv += QByteArray::number(row) + '\n';
    m_runner.writeFile(QStringLiteral("in.csv"), csv);
}

void TestDocumentHold::init()
{
    // Left by a window of an earlier test, it would be offered at start-up.
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_messages.clear();
    answerWith(QMessageBox::Ok);
}

void TestDocumentHold::cleanup()
{
    if (m_window)
        m_window->setWindowModified(false);
    m_window.reset();
    m_application.recordMessages();
}

QString TestDocumentHold::writeDocument(const QString &name, const QString &script)
{
    GraphScene scene;
    auto *input = new InputNode(0, m_runner.path(QStringLiteral("in.csv")), QString(), QStringLiteral("in"));
    scene.addItem(input);
    input->setCentre({0, 0});
    if (!script.isEmpty()) {
        input->process(false, false);
        auto *item = new TransformNode(transformByTypeName(QStringLiteral("Javascript"))->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(input, item));
        item->transform()->createParameters({input}, true);
        item->transform()->optionByName(QStringLiteral("Script"))->setValue(script);
    }
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    const QString path = m_runner.path(tag.isEmpty() ? name : tag + QLatin1Char('_') + name);
    QString error;
    return saveTransformDocument(scene, QString(), BatchValues(), path, false, &error) ? path : QString();
}

void TestDocumentHold::answerWith(QMessageBox::StandardButton answer)
{
    setMessageBoxHandler([this, answer](QMessageBox::Icon icon, QWidget *, const QString &, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
        m_messages.append({icon, text, buttons});
        return buttons.testFlag(answer) ? answer : QMessageBox::Ok;
    });
}

void TestDocumentHold::chooseThroughMenu(const char *command, const QString &path)
{
    const ModalWatcher watcher(choosingFile(path));
    windowAction(*m_window, command)->trigger();
}

bool TestDocumentHold::isHeld(const QString &document)
{
    return DocumentHold().hold(document) == DocumentHold::Result::HeldElsewhere;
}

std::unique_ptr<QProcess> TestDocumentHold::startHolder(const QStringList &arguments, const QString &document)
{
    std::unique_ptr<QProcess> program = m_runner.startProgram(arguments);
    // Held once the lock file names the program: it is made first, then filled.
    QLockFile lock(DocumentHold::lockFilePath(document));
    auto heldByProgram = [&] {
        qint64 owner = 0;
        QString host;
        QString name;
        return lock.getLockInfo(&owner, &host, &name) && owner == program->processId();
    };
    if (!QTest::qWaitFor([&] { return heldByProgram() || program->state() == QProcess::NotRunning; }, testWaitMs)
        || !heldByProgram()) {
        program->kill();
        program->waitForFinished(testWaitMs);
        return nullptr;
    }
    return program;
}

QStringList TestDocumentHold::shownTexts() const
{
    QStringList texts;
    for (const AnsweredMessage &message : m_messages)
        texts.append(message.text);
    return texts;
}

void TestDocumentHold::heldDocumentOpensReadOnly_data()
{
    QTest::addColumn<int>("answer");

    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    QTest::newRow("OK") << int(QMessageBox::Ok);
}

void TestDocumentHold::heldDocumentOpensReadOnly()
{
    QFETCH(int, answer);

    const QString previous = writeDocument(QStringLiteral("previous.transform"));
    const QString document = writeDocument(QStringLiteral("shared.transform"));
    chooseThroughMenu("m_fileOpenAction", previous);
    QCOMPARE(m_window->documentPath(), previous);
    // The document open in a window of another Dartfold process.
    std::unique_ptr<QProcess> otherProgram = startHolder({document}, document);
    QVERIFY(otherProgram);
    const auto endProgram = qScopeGuard([&otherProgram] {
        otherProgram->kill();
        otherProgram->waitForFinished(testWaitMs);
    });
    const QByteArray bytes = m_runner.readFile(document);

    m_messages.clear();
    answerWith(QMessageBox::StandardButton(answer));
    chooseThroughMenu("m_fileOpenAction", document);
    QVERIFY(!m_messages.isEmpty());
    QCOMPARE(m_messages.first().text, heldQuestion.arg(document));
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_messages.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(m_window->documentPath(), previous);
        QVERIFY(isHeld(previous));
        return;
    }
    QCOMPARE(m_window->documentPath(), document);
    QCOMPARE(m_window->scene()->nodes().size(), 1);
    QVERIFY(!isHeld(previous));

    // Opened read-only: Save refuses and the changes stay unsaved.
    m_messages.clear();
    m_window->setWindowModified(true);
    windowAction(*m_window, "m_fileSaveAction")->trigger();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to save '%1'. It is open in another application.")
                                           .arg(document)});
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(m_runner.readFile(document), bytes);

    // Save As cannot take a file held elsewhere either.
    m_messages.clear();
    chooseThroughMenu("m_fileSaveAsAction", document);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Cannot open '%1' to write.\nYou may have insufficient access, "
                                                      "it may be read-only or it may be open in another "
                                                      "application.").arg(document)});
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(m_runner.readFile(document), bytes);

    // Save As to another name saves, and holds the new file.
    const QString copy = QString(document).replace(QStringLiteral("shared"), QStringLiteral("copy"));
    m_messages.clear();
    chooseThroughMenu("m_fileSaveAsAction", copy);
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(m_window->documentPath(), copy);
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(isHeld(copy));
    QCOMPARE(m_runner.readFile(document), bytes);
}

void TestDocumentHold::holdEndsWithTheDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("File > New") << "new" << true;
    QTest::newRow("File > Open of another document") << "open" << true;
    QTest::newRow("File > Open of the same document") << "reopen" << false;
    QTest::newRow("File > Save As") << "save as" << true;
    QTest::newRow("closing the window") << "close" << true;
}

void TestDocumentHold::holdEndsWithTheDocument()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);

    const QString document = writeDocument(QStringLiteral("held.transform"));
    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(m_window->documentPath(), document);
    QVERIFY(isHeld(document));

    const QString moved = m_runner.path(QStringLiteral("moved.transform"));
    if (how == QLatin1String("new"))
        windowAction(*m_window, "m_fileNewAction")->trigger();
    else if (how == QLatin1String("open"))
        chooseThroughMenu("m_fileOpenAction", writeDocument(QStringLiteral("other.transform")));
    else if (how == QLatin1String("reopen"))
        chooseThroughMenu("m_fileOpenAction", document);
    else if (how == QLatin1String("save as"))
        chooseThroughMenu("m_fileSaveAsAction", moved);
    else
        QVERIFY(m_window->close());
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(QFile::exists(DocumentHold::lockFilePath(document)), !ends);
    QCOMPARE(isHeld(document), !ends);
    if (how == QLatin1String("reopen"))
        QCOMPARE(m_window->documentPath(), document);
    if (how == QLatin1String("save as")) {
        QCOMPARE(m_window->documentPath(), moved);
        QVERIFY(isHeld(moved));
    }
}

// A program that ended without releasing its hold (killed, crashed) leaves
// its lock file behind; the next window takes it over without a word.
void TestDocumentHold::lockOfEndedProgramIsTakenOver()
{
    const QString document = writeDocument(QStringLiteral("left.transform"));
    std::unique_ptr<QProcess> program = startHolder({document}, document);
    QVERIFY(program);
    program->kill();
    QVERIFY(program->waitForFinished(testWaitMs));
    QVERIFY(QFile::exists(DocumentHold::lockFilePath(document)));

    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(m_window->documentPath(), document);
    QVERIFY(isHeld(document));
    m_window->setWindowModified(true);
    windowAction(*m_window, "m_fileSaveAction")->trigger();
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!m_window->isWindowModified());
}

// With no room to take a dead program's lock over, the document opens
// read-only, and Save says what keeps it from saving: never that the
// document is open elsewhere.
void TestDocumentHold::lockOfEndedProgramOnAFullDisk()
{
    const QString document = writeDocument(QStringLiteral("full.transform"));
    std::unique_ptr<QProcess> program = startHolder({document}, document);
    QVERIFY(program);
    program->kill();
    QVERIFY(program->waitForFinished(testWaitMs));
    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const FileSizeLimit full(0);
    QVERIFY(full.isSet());
    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(shownTexts(), QStringList{heldQuestion.arg(document)});
    QCOMPARE(m_window->documentPath(), document);
    m_messages.clear();
    m_window->setWindowModified(true);
    windowAction(*m_window, "m_fileSaveAction")->trigger();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to save '%1'. Can't commit to file. %2")
                                           .arg(document, FileSizeLimit::reason())});
    QVERIFY(m_window->isWindowModified());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestDocumentHold::lockNamingNoProcess_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("takenOver");

    QTest::newRow("an empty lock, a minute old") << QByteArray() << 60 << true;
    QTest::newRow("a run's report in the lock") << QByteArray("Started run at: 10:00\nEnded run\n") << 60 << true;
    QTest::newRow("a lock of another host") << QByteArray("123\ndartfold\nelsewhere.example\n") << 60 << false;
    // Being written by a program that is taking it now.
    QTest::newRow("an empty lock, just made") << QByteArray() << 0 << false;
}

// A lock file that names no process of this host (empty after a full disk,
// or any other file put there) is taken over once it is a few seconds old:
// the document does not open read-only for ever.
void TestDocumentHold::lockNamingNoProcess()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, takenOver);

    const QString document = writeDocument(QStringLiteral("stray.transform"));
    const QString lock = DocumentHold::lockFilePath(document);
    QFile file(lock);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    file.close();

    answerWith(QMessageBox::Cancel);
    chooseThroughMenu("m_fileOpenAction", document);
    if (!takenOver) {
        QCOMPARE(shownTexts(), QStringList{heldQuestion.arg(document)});
        QCOMPARE(m_runner.readFile(lock), content);
        return;
    }
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(m_window->documentPath(), document);
    QVERIFY(isHeld(document));
    m_window->setWindowModified(true);
    windowAction(*m_window, "m_fileSaveAction")->trigger();
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!m_window->isWindowModified());
}

void TestDocumentHold::lockOfAnotherUsersEndedProgram_data()
{
    QTest::addColumn<bool>("stickyFolder");
    QTest::addColumn<int>("result");

    QTest::newRow("a folder both users write") << false << int(DocumentHold::Result::Held);
    // Only its owner may delete a file there: the lock stays, and says so.
    QTest::newRow("a folder where each deletes only their own") << true << int(DocumentHold::Result::LeftBehind);
}

// A window of one user was killed; a window of another user opens the
// document: it takes the lock over when the folder lets it delete the lock.
void TestDocumentHold::lockOfAnotherUsersEndedProgram()
{
    QFETCH(bool, stickyFolder);
    QFETCH(int, result);

    if (::geteuid() != 0)
        QSKIP("acting as a second user needs the rights to become one");
    const uid_t otherUser = 65534; // nobody
    QTemporaryDir users(QStringLiteral("/tmp/dartfold-users-XXXXXX"));
    QVERIFY(users.isValid());
    QCOMPARE(::chmod(QFile::encodeName(users.path()).constData(), 0755), 0);
    const QString shared = users.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), stickyFolder ? 01777 : 0777), 0);
    const QString document = shared + QStringLiteral("/orders.transform");
    QVERIFY(QFile::copy(writeDocument(QStringLiteral("orders.transform")), document));
    QCOMPARE(::chmod(QFile::encodeName(document).constData(), 0666), 0);

    std::unique_ptr<QProcess> program = startHolder({document}, document);
    QVERIFY(program);
    program->kill();
    QVERIFY(program->waitForFinished(testWaitMs));
    const QString lock = DocumentHold::lockFilePath(document);
    QVERIFY(QFile::exists(lock));

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
            ::_exit(100);
        DocumentHold hold;
        const DocumentHold::Result held = hold.hold(document);
        // Held means held: another window would be asked.
        if (held == DocumentHold::Result::Held && DocumentHold().hold(document) != DocumentHold::Result::HeldElsewhere)
            ::_exit(101);
        ::_exit(int(held));
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), result);
    // The lock is the other user's now, or stays the first user's.
    QCOMPARE(QFileInfo(lock).ownerId(), stickyFolder ? 0u : uint(otherUser));
}

// A user whose umask keeps files from others holds a document in a shared
// folder: another user still sees it held, as the lock is readable by all;
// and a lock that another user cannot read, however old, is held, never
// taken over.
void TestDocumentHold::lockOthersCannotReadIsHeld()
{
    if (::geteuid() != 0)
        QSKIP("acting as a second user needs the rights to become one");
    QTemporaryDir users(QStringLiteral("/tmp/dartfold-users-XXXXXX"));
    QVERIFY(users.isValid());
    QCOMPARE(::chmod(QFile::encodeName(users.path()).constData(), 0755), 0);
    const QString shared = users.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString document = shared + QStringLiteral("/orders.transform");
    QVERIFY(QFile::copy(writeDocument(QStringLiteral("orders.transform")), document));
    QCOMPARE(::chmod(QFile::encodeName(document).constData(), 0666), 0);
    const QString lock = DocumentHold::lockFilePath(document);
    // What another user's hold of the document gets.
    auto holdAsAnotherUser = [&document] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            ::_exit(int(DocumentHold().hold(document)));
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    const mode_t umask = ::umask(077);
    DocumentHold hold;
    const DocumentHold::Result held = hold.hold(document);
    ::umask(umask);
    QCOMPARE(held, DocumentHold::Result::Held);
    QVERIFY(QFileInfo(lock).permissions().testFlag(QFileDevice::ReadOther));
    QCOMPARE(holdAsAnotherUser(), int(DocumentHold::Result::HeldElsewhere));

    // Made by a program that wrote its locks for its user alone, long ago.
    hold.release();
    {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\ndartfold\n"
                   + QSysInfo::machineHostName().toUtf8() + '\n');
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    QCOMPARE(holdAsAnotherUser(), int(DocumentHold::Result::HeldElsewhere));
    QCOMPARE(QFileInfo(lock).ownerId(), 0u);
    QFile::remove(lock);
}

void TestDocumentHold::lockThatIsNotAFile_data()
{
    QTest::addColumn<QString>("what");

    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link that leads nowhere") << "link";
    QTest::newRow("a pipe beside the lock of a program that ended") << "guard pipe";
}

// Nothing that is not a regular file is opened where a lock goes (a pipe
// would wait without end): the document is taken for held, and the window
// says why; a command-line run goes on.
void TestDocumentHold::lockThatIsNotAFile()
{
    QFETCH(QString, what);

    const QString document = writeDocument(QStringLiteral("odd.transform"));
    const QString lock = DocumentHold::lockFilePath(document);
    const QByteArray lockName = QFile::encodeName(lock);
    if (what == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(lockName.constData(), 0644), 0);
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lock));
    } else if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(m_runner.path(QStringLiteral("nowhere")), lock));
    } else {
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(ended) + "\ndartfold\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        file.close();
        QCOMPARE(::mkfifo(QFile::encodeName(lock + QStringLiteral(".rmlock")).constData(), 0644), 0);
    }
    const QString guard = what == QLatin1String("guard pipe") ? lock + QStringLiteral(".rmlock") : lock;

    // Looked at in a process of its own, which an alarm ends should it wait.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::alarm(20);
        ::_exit(int(DocumentHold().hold(document)));
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the hold waited on what is no lock file");
    QCOMPARE(WEXITSTATUS(status), int(DocumentHold::Result::NotAFile));

    answerWith(QMessageBox::Ok);
    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(shownTexts(), QStringList{QString(heldQuestion.arg(document))
                                           .replace(QStringLiteral("\nOpen it"),
                                                    QStringLiteral("\nIts lock file '%1' is not a regular file."
                                                                   "\nOpen it")
                                                        .arg(lock))});
    QCOMPARE(m_window->documentPath(), document);
    m_messages.clear();
    m_window->setWindowModified(true);
    windowAction(*m_window, "m_fileSaveAction")->trigger();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to save '%1'. Its lock file '%2' is not a regular file.")
                                           .arg(document, lock)});
    m_window->setWindowModified(false);

    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFileInfo(guard).exists() || QFileInfo(guard).isSymLink());
    QVERIFY(!QFileInfo(guard).isFile());
}

// While a command-line run works on a document, a window that opens it is
// asked to open it read-only.
void TestDocumentHold::commandLineRunHoldsTheDocument()
{
    // A second on every row of the input: the run goes on until it is ended.
    const QString document = writeDocument(QStringLiteral("long.transform"),
                                           QStringLiteral("var start = Date.now(); while (Date.now() - start < "
                                                          "1000) {} return 1;"));
    QVERIFY(!document.isEmpty());
    std::unique_ptr<QProcess> run = startHolder({document, QStringLiteral("-cli")}, document);
    QVERIFY(run);
    const auto endRun = qScopeGuard([&run] {
        run->kill();
        run->waitForFinished(testWaitMs);
    });
    answerWith(QMessageBox::Cancel);
    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(shownTexts(), QStringList{heldQuestion.arg(document)});
    QVERIFY(m_window->documentPath().isEmpty());
}

// It belongs to no file of the user's: the window opens it as a new document.
void TestDocumentHold::autoRecoveryDocumentIsNeverHeld()
{
    const QString document = writeDocument(QStringLiteral("recovered.transform"));
    QVERIFY(QFile::copy(document, autoRecoveryFilePath()));
    // Dropped on the flow, which opens it as File > Open does.
    emit m_window->scene()->fileOpen(autoRecoveryFilePath());
    QCOMPARE(m_window->scene()->nodes().size(), 1);
    QVERIFY(m_window->documentPath().isEmpty());
    QVERIFY(!QFile::exists(DocumentHold::lockFilePath(autoRecoveryFilePath())));
    QVERIFY(!isHeld(autoRecoveryFilePath()));
}

void TestDocumentHold::commandLineRunLeavesNoLock_data()
{
    QTest::addColumn<bool>("heldByWindow");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("a run that ends") << false << QStringList{"-cli"} << 0;
    QTest::newRow("a run that ends with an error") << false << QStringList{"-cli", "-file", "nosuch=x.csv"} << 255;
    // The hold is the window's: the run goes on without a word and leaves it.
    QTest::newRow("a run of a document a window holds") << true << QStringList{"-cli"} << 0;
}

void TestDocumentHold::commandLineRunLeavesNoLock()
{
    QFETCH(bool, heldByWindow);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);

    const QString document = writeDocument(QStringLiteral("run.transform"));
    if (heldByWindow)
        chooseThroughMenu("m_fileOpenAction", document);
    const ProgramResult result = m_runner.run(QStringList{document} + options);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(result.standardError, QString());
    QCOMPARE(QFile::exists(DocumentHold::lockFilePath(document)), heldByWindow);
    QCOMPARE(isHeld(document), heldByWindow);
}

void TestDocumentHold::saveAsksBeforeWritingOverChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");

    QTest::newRow("unchanged on disk") << "none" << int(QMessageBox::Cancel);
    QTest::newRow("appended to by an editor, Cancel") << "append" << int(QMessageBox::Cancel);
    QTest::newRow("appended to by an editor, Save") << "append" << int(QMessageBox::Save);
    QTest::newRow("replaced by a sync tool, Cancel") << "replace" << int(QMessageBox::Cancel);
    QTest::newRow("replaced by a sync tool, Save") << "replace" << int(QMessageBox::Save);
}

void TestDocumentHold::saveAsksBeforeWritingOverChanges()
{
    QFETCH(QString, change);
    QFETCH(int, answer);

    const QString document = writeDocument(QStringLiteral("edited.transform"));
    chooseThroughMenu("m_fileOpenAction", document);
    QCOMPARE(m_window->documentPath(), document);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), testWaitMs));
    m_window->setWindowModified(true);

    const QByteArray theirs = m_runner.readFile(document) + "<!-- changed elsewhere -->\n";
    if (change == QLatin1String("append")) {
        QFile file(document);
        QVERIFY(file.open(QIODevice::Append));
        file.write("<!-- changed elsewhere -->\n");
    } else if (change == QLatin1String("replace")) {
        m_runner.writeFile(QFileInfo(document).fileName() + QStringLiteral(".part"), theirs);
        QCOMPARE(std::rename(QFile::encodeName(document + QStringLiteral(".part")).constData(),
                             QFile::encodeName(document).constData()),
                 0);
    }
    m_messages.clear();
    answerWith(QMessageBox::StandardButton(answer));
    pressKeys(*m_window, QKeySequence::Save);
    if (change == QLatin1String("none")) {
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(!m_window->isWindowModified());
        return;
    }
    QCOMPARE(shownTexts(), QStringList{changedQuestion.arg(document)});
    QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
    QCOMPARE(m_messages.first().buttons, QMessageBox::Save | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(m_runner.readFile(document), theirs);
        QVERIFY(m_window->isWindowModified());
        return;
    }
    QVERIFY(!m_runner.readFile(document).contains("changed elsewhere"));
    QVERIFY(!m_window->isWindowModified());
    // What this window wrote is what it knows now: the next Save asks nothing.
    m_messages.clear();
    m_window->setWindowModified(true);
    pressKeys(*m_window, QKeySequence::Save);
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!m_window->isWindowModified());
}

DARTFOLD_TEST_APPLESS_MAIN(TestDocumentHold)
#include "tst_documenthold.moc"
