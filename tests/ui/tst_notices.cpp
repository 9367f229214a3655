/*
 * Checks the windows and helpers that interrupt the user: the questions about output files, the
 * queue that shows notices in turn, the filter for keys still held from another window, the text
 * dialog and the movie dialog. Dialogs are built directly, driven by clicks or synthetic events,
 * and read back. The multi-file test goes further and runs an output, with a watcher answering the
 * modal dialog from inside the run. The confirmation handler, the key filter and the override
 * cursor belong to the whole process, so the tests that set them also take them off again.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "../io/outputtestsupport.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/multifileconfirmation.h"
#include "modalwatcher.h"
#include "ui/widgets/disableautorundlg.h"
#include "ui/widgets/disableoutputsdlg.h"
#include "ui/widgets/moviedlg.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/outputfilesquestion.h"
#include "ui/widgets/stalekeyfilter.h"
#include "ui/widgets/texteditdlg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Sorted, so a comparison does not depend on the order in which the box lists its buttons. The
// dialog must contain a button box, as the search result is used unchecked.
QStringList buttonTexts(const QDialog &dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

// Records the keys that reach it: "+" a press, "*" a repeat, "-" a release.
class KeyRecorder : public QWidget
{
public:
    QString keys;

protected:
    // An automatic repeat gives "*" for a press and for a release alike, so only the first press
    // and the final release show as "+" and "-".
    void keyPressEvent(QKeyEvent *event) override { keys += event->isAutoRepeat() ? '*' : '+'; }
    void keyReleaseEvent(QKeyEvent *event) override { keys += event->isAutoRepeat() ? '*' : '-'; }
};

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    void outputQuestions();
    void acceptButtonAccepts();
    void questionAnswers_data();
    void questionAnswers();
    void noticesComeOneAtATime();
    void keysActInTheirWindow_data();
    void keysActInTheirWindow();
    void textEditor_data();
    void textEditor();
    void multiFileOutputAsks_data();
    void multiFileOutputAsks();
    void movieKeepsTheArrowCursor();

private:
    TestApplication m_application;
};

void TestNotices::outputQuestions()
{
    const QStringList files{QStringLiteral("/data/a.csv"), QStringLiteral("/data/b.csv")};
    DisableAutoRunDlg autoRun(nullptr, QStringLiteral("/docs/flow.transform"), files);
    QCOMPARE(autoRun.windowTitle(), QStringLiteral("Disable Auto Run"));
    QCOMPARE(autoRun.findChild<QLabel *>()->text(),
             QStringLiteral("Output items in '/docs/flow.transform' write to these file(s):\n\n/data/a.csv\n/data/b.csv"
                            "\n\nDo you wish to disable auto run (you can re-enable it any time)?\n\n"
                            "You can disable this check in 'Preferences'."));
    QCOMPARE(buttonTexts(autoRun), QStringList({"Disable auto run", "Keep auto run enabled"}));

    DisableOutputsDlg outputs(nullptr, QStringLiteral("/docs/flow.transform"), files);
    QCOMPARE(outputs.windowTitle(), QStringLiteral("Disable outputs"));
    QVERIFY(outputs.findChild<QLabel *>()->text().contains(
        QStringLiteral("Do you wish to disable all output items (you can re-enable them at any time)?")));
    QCOMPARE(buttonTexts(outputs), QStringList({"Disable output(s)", "Write to output(s)"}));
}

void TestNotices::acceptButtonAccepts()
{
    DisableOutputsDlg dialog(nullptr, QStringLiteral("/docs/flow.transform"), {QStringLiteral("/a.csv")});
    const auto *box = dialog.findChild<QDialogButtonBox *>();
    for (QAbstractButton *button : box->buttons()) {
        // Found by role, so the test holds whatever the button says. A new QDialog has the result
        // Rejected, so Accepted can only come from the click.
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestNotices::questionAnswers_data()
{
    QTest::addColumn<bool>("outputs");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    // Two dialogs times four ways of leaving them make eight rows.
    for (const bool outputs : {false, true}) {
        const char *name = outputs ? "outputs" : "auto run";
        QTest::addRow("%s: accept button", name) << outputs << "accept" << int(QDialog::Accepted);
        // Declining is an answer, so it is expected as a code the dialogs share, while Escape and
        // the close button give the plain Rejected.
        QTest::addRow("%s: decline button", name) << outputs << "decline" << outputFilesQuestionDeclined;
        // No choice at all: the caller writes nothing.
        QTest::addRow("%s: Escape", name) << outputs << "escape" << int(QDialog::Rejected);
        QTest::addRow("%s: close button", name) << outputs << "close" << int(QDialog::Rejected);
    }
}

void TestNotices::questionAnswers()
{
    QFETCH(bool, outputs);
    QFETCH(QString, action);
    QFETCH(int, result);

    const QStringList files{QStringLiteral("/a.csv")};
    std::unique_ptr<QDialog> dialog;
    if (outputs)
        dialog = std::make_unique<DisableOutputsDlg>(nullptr, QStringLiteral("/docs/flow.transform"), files);
    else
        dialog = std::make_unique<DisableAutoRunDlg>(nullptr, QStringLiteral("/docs/flow.transform"), files);
    // show() returns at once where exec() would block, and it makes the later check that the
    // dialog is hidden mean something.
    dialog->show();
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    if (action == QLatin1String("escape")) {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else if (action == QLatin1String("close")) {
        dialog->close();
    } else {
        const auto role = action == QLatin1String("accept") ? QDialogButtonBox::AcceptRole
                                                            : QDialogButtonBox::RejectRole;
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == role)
                button->click();
        }
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), result);
}

void TestNotices::noticesComeOneAtATime()
{
    NoticeQueue queue;
    QStringList shown;
    {
        // While this lives, posted notices wait. They run when the block ends, before the
        // comparison below it, without an event loop.
        const NoticeQueue::Hold hold;
        NoticeQueue::postTip(QStringLiteral("tip"), [&] { shown << QStringLiteral("tip"); });
        NoticeQueue::postHint(QStringLiteral("hint"), [&] { shown << QStringLiteral("hint"); });
        // This callback posts "c" while it is running. "b" is in the queue by then, so the order
        // becomes a, b, c, and "a closed" comes before both because the nested post does not run
        // inside "a".
        NoticeQueue::post(QStringLiteral("a"), [&] {
            shown << QStringLiteral("a");
            // Asked for while "a" is on screen: after it.
            NoticeQueue::post(QStringLiteral("c"), [&] { shown << QStringLiteral("c"); });
            shown << QStringLiteral("a closed");
        });
        NoticeQueue::post(QStringLiteral("b"), [&] { shown << QStringLiteral("b"); });
        // The text is that of a notice still waiting, so this one is dropped and "b twice" must
        // not turn up in the list.
        NoticeQueue::post(QStringLiteral("b"), [&] { shown << QStringLiteral("b twice"); });
        QVERIFY(NoticeQueue::isBusy());
        QVERIFY(shown.isEmpty());
    }
    // Notices in the order asked, then the hint, then the tip.
    QCOMPARE(shown, (QStringList{"a", "a closed", "b", "c", "hint", "tip"}));
    QVERIFY(!NoticeQueue::isBusy());
    // Nothing held or waiting: at once.
    NoticeQueue::post(QStringLiteral("d"), [&] { shown << QStringLiteral("d"); });
    // The callback has run by the time post() returns, so its entry is already the last.
    QCOMPARE(shown.last(), QStringLiteral("d"));
}

void TestNotices::keysActInTheirWindow_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("reached");

    // Each event: the window (A or B) and what happens to the key there, 40 ms
    // apart; "~" is a pause of two seconds.
    QTest::newRow("held down on A, repeats on B") << "A+ B* B* B-" << "";
    // Here B gets a plain press at 1080, 40 ms after the one on A at 1040 and with no release
    // between. It counts as the same hold, though it is not flagged as a repeat.
    QTest::newRow("repeats the platform does not mark") << "A+ B+ B+ B-" << "";
    // A release whose press went to the other window is kept from B.
    QTest::newRow("pressed on A, released on B") << "A+ B-" << "";
    // The release on A ends the hold, so B gets the next press and its release.
    QTest::newRow("pressed on B") << "A+ A- B+ B-" << "+-";
    QTest::newRow("held down on B") << "B+ B* B-" << "+*-";
    // The release that arrives at B ends the hold begun on A but is itself kept back. Only the
    // second pair gets through, hence "+-" and not "-+-".
    QTest::newRow("held on A, let go, pressed on B") << "A+ B* B- B+ B-" << "+-";
    // No release is seen at all. The press on A is at 1040, the pause moves the clock to 3040 and
    // B is pressed at 3080, a gap of 2040 ms that is long enough to count as a new press.
    QTest::newRow("its release lost, pressed again later") << "A+ ~ B+ B-" << "+-";
}

void TestNotices::keysActInTheirWindow()
{
    QFETCH(QString, events);
    QFETCH(QString, reached);

    StaleKeyFilter filter;
    // Installed on the application, the filter sees the events of both windows before they do,
    // which it needs to tell a key carried over from one to the other.
    qApp->installEventFilter(&filter);
    KeyRecorder first;
    KeyRecorder second;
    ulong time = 1000;
    for (const QString &event : events.split(QLatin1Char(' '))) {
        if (event == QLatin1String("~")) {
            time += 2000;
            continue;
        }
        // Advanced before the event is made, so the first one carries 1040. The times are made up,
        // and the test does not really wait.
        time += 40;
        KeyRecorder *window = event.at(0) == QLatin1Char('A') ? &first : &second;
        const QChar what = event.at(1);
        const QEvent::Type type = what == QLatin1Char('-') ? QEvent::KeyRelease : QEvent::KeyPress;
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, QString(), what == QLatin1Char('*'));
        key.setTimestamp(time);
        // sendEvent() delivers before it returns, so the event can live on the stack.
        QApplication::sendEvent(window, &key);
    }
    qApp->removeEventFilter(&filter);
    // Only what reached B is compared; A is there to start the hold.
    QCOMPARE(second.keys, reached);
}

void TestNotices::textEditor_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toolTip");

    // An editable text gets a sentence for title and tool tip, with the name in lower case in the
    // tool tip. A read-only one shows the bare name in both.
    QTest::newRow("notes") << "Notes" << false << "Edit the Notes." << "Edit the notes.";
    QTest::newRow("read-only summary") << "Multi file output" << true << "Multi file output" << "Multi file output";
}

void TestNotices::textEditor()
{
    QFETCH(QString, what);
    QFETCH(bool, readOnly);
    QFETCH(QString, title);
    QFETCH(QString, toolTip);

    TextEditDlg dialog(nullptr, what, QStringLiteral("first\tline"), readOnly);
    auto *editor = dialog.findChild<QPlainTextEdit *>();
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(editor->toolTip(), toolTip);
    QCOMPARE(editor->isReadOnly(), readOnly);
    // The Tab key leaves the editor, yet a tab already in the text must come back unchanged, as
    // the last check shows.
    QVERIFY(editor->tabChangesFocus());
    QCOMPARE(dialog.text(), QStringLiteral("first\tline"));
}

void TestNotices::multiFileOutputAsks_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK writes") << true;
    QTest::newRow("Cancel writes nothing") << false;
}

// A one-file-per-value output with its confirmation on asks in the text
// dialog, where a long list of files scrolls.
void TestNotices::multiFileOutputAsks()
{
    QFETCH(bool, accept);
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QTemporaryDir folder;
    DocumentWindow window(folder.filePath(QStringLiteral("flow.transform")));
    // Installs a handler for the whole process. It is cleared again right after the run, so that
    // no later test gets a dialog.
    TextEditDlg::installMultiFileConfirmation();
    auto *output = new OutputNode(0, QStringLiteral("files"), QString(), QString());
    output->setSingleOrMulti(1);
    output->setMultiFileConfirm(true);
    OutputFlow flow(output, makeDataset({"name", "file"}, {{"r1", "a.csv"}, {"r2", "b.csv"}}));
    // Needs the id of the input, so it comes after the flow is built. Columns count from 1 here: 2
    // is "file", whose values name the files.
    output->setMultiFileColumnRef(ColumnId(flow.input->id(), 2));

    QString title;
    QString text;
    bool readOnly = false;
    QWidget *parent = nullptr;
    // Starts as a shape other than the expected arrow, so a callback that never ran cannot pass.
    Qt::CursorShape cursor = Qt::BlankCursor;
    // The callback only notes what it sees. A failing QCOMPARE returns from the function it stands
    // in, which here would leave the dialog open and the run blocked.
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<TextEditDlg *>(modal);
        if (!dialog)
            return;
        title = dialog->windowTitle();
        text = dialog->text();
        readOnly = dialog->findChild<QPlainTextEdit *>()->isReadOnly();
        parent = dialog->parentWidget();
        cursor = QGuiApplication::overrideCursor()->shape();
        accept ? dialog->accept() : dialog->reject();
    });
    // Blocks while the dialog is open; the watcher answers it from inside this call.
    flow.run();
    setMultiFileConfirmation({});

    const QString a = folder.filePath(QStringLiteral("a.csv"));
    const QString b = folder.filePath(QStringLiteral("b.csv"));
    QCOMPARE(watcher.opened, QStringList{"TextEditDlg"});
    QCOMPARE(title, QStringLiteral("Multi file output"));
    // The column holds bare names, which are resolved against the folder of the window's document.
    QCOMPARE(text, QStringLiteral("2 new file(s) to be created:\n%1\n%2\n\n2 file(s) will be written").arg(a, b));
    QVERIFY(readOnly);
    QCOMPARE(parent, &window);
    QCOMPARE(cursor, Qt::ArrowCursor);
    QCOMPARE(QFile::exists(a), accept);
    QCOMPARE(QFile::exists(b), accept);
    // Cancelling is not a quiet success: the item gets this warning and ends in the error state,
    // with neither file created.
    QCOMPARE(output->warnings().contains(QStringLiteral("Output cancelled by user")), !accept);
    QCOMPARE(output->state(), int(accept ? ItemStatus::UpToDate : ItemStatus::Error));
}

void TestNotices::movieKeepsTheArrowCursor()
{
    // Stands for a wait cursor already in force. Override cursors form a stack, so the dialog must
    // put its arrow on top and take exactly that one off when destroyed.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        MovieDlg dialog(nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Pairs with the setOverrideCursor() above; without it the wait cursor would stay for later
    // tests.
    QGuiApplication::restoreOverrideCursor();
}

DARTFOLD_TEST_APPLESS_MAIN(TestNotices)
#include "tst_notices.moc"
