// The run log pane: bounded lines, following the newest line, and the
// buttons that clear, select and copy.
#include <QtTest>

#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"

#include "../core/testapplication.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

// The tests make a pane of their own and reach its buttons by object name, so no text or selection
// passes from one test to another.
class TestLogPane : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void blocksPerMessage_data();
    void blocksPerMessage();
    void oldestLinesDropped();
    void buttonsFollowText_data();
    void buttonsFollowText();
    void copyPutsSelectionOnClipboard();
    void sizeHintAndResize();

private:
    TestApplication m_application;
};

namespace {

// Gives null when no button has that name, and the callers use the result unchecked, so the object
// names in the pane have to match the ones used here.
QToolButton *paneButton(const LogPane &pane, const char *name)
{
    return pane.findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

// An empty pane has nothing to clear, select or copy, so all three buttons start disabled.
void TestLogPane::initialState()
{
    LogPane pane;
    QVERIFY(pane.textEdit()->isReadOnly());
    QVERIFY(!pane.textEdit()->isUndoRedoEnabled());
    QVERIFY(!paneButton(pane, "clearButton")->isEnabled());
    QVERIFY(!paneButton(pane, "selectAllButton")->isEnabled());
    QVERIFY(!paneButton(pane, "copyButton")->isEnabled());
    QCOMPARE(paneButton(pane, "clearButton")->toolTip(), QStringLiteral("Clear all text in the log."));
    QCOMPARE(paneButton(pane, "selectAllButton")->toolTip(), QStringLiteral("Select all text in the log"));
    QCOMPARE(paneButton(pane, "copyButton")->toolTip(),
             QStringLiteral("Copy selected text in the log to the clipboard."));
}

void TestLogPane::blocksPerMessage_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    QTest::newRow("one line") << QStringList{QStringLiteral("Started run at: now")}
                              << QStringLiteral("Started run at: now") << 1;
    QTest::newRow("lines in order") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                    << QStringLiteral("a\nb") << 2;
    // A line break inside a message starts a new block too: "a\nb" gives two, and "c\n" gives two
    // more, the last one empty, which makes 4.
    QTest::newRow("line breaks") << QStringList{QStringLiteral("a\nb"), QStringLiteral("c\n")}
                                 << QStringLiteral("a\nb\nc\n") << 4;
    // The message has to come back letter for letter, so it must be added as plain text and not be
    // read as HTML.
    QTest::newRow("markup stays text") << QStringList{QStringLiteral("<b>x</b>")} << QStringLiteral("<b>x</b>") << 1;
}

void TestLogPane::blocksPerMessage()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    QFETCH(int, blocks);
    LogPane pane;
    for (const QString &message : messages)
        pane.appendMessage(message);
    // The text shows order and content; the block count below confirms that a message adds no
    // extra empty line.
    QCOMPARE(pane.textEdit()->toPlainText(), text);
    QCOMPARE(pane.textEdit()->document()->blockCount(), blocks);
}

// Fills the log exactly to its limit, where "1" must still be the first line, then adds one more.
// The count stays the same, "1" is gone and "2" moves to the front.
void TestLogPane::oldestLinesDropped()
{
    LogPane pane;
    pane.resize(400, 200);
    // The pane is small and shown, so that the lines overflow it and the scroll bar gets a range
    // to check.
    pane.show();
    for (int i = 1; i <= LogTextEdit::maximumLines; ++i)
        pane.appendMessage(QString::number(i));
    QTextDocument *document = pane.textEdit()->document();
    QCOMPARE(document->blockCount(), LogTextEdit::maximumLines);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("1"));
    pane.appendMessage(QStringLiteral("next"));
    QCOMPARE(document->blockCount(), LogTextEdit::maximumLines);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("2"));
    QCOMPARE(document->lastBlock().text(), QStringLiteral("next"));
    const QScrollBar *bar = pane.textEdit()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // After an append the view must stand at the very end, where the newest line is.
    QCOMPARE(bar->value(), bar->maximum());
}

// Clear and select all depend on there being text, so they share one expected value; copy depends
// on a selection. Clearing removes both, which is why a cleared log disables all three even after
// a selection.
void TestLogPane::buttonsFollowText_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("clearAndSelectEnabled");
    QTest::addColumn<bool>("copyEnabled");
    QTest::newRow("text") << true << false << false << true << false;
    QTest::newRow("selected") << true << true << false << true << true;
    QTest::newRow("selected then cleared") << true << true << true << false << false;
    QTest::newRow("cleared") << true << false << true << false << false;
}

// The steps run in the order append, select, clear, so a row can combine them without naming an
// order.
void TestLogPane::buttonsFollowText()
{
    QFETCH(bool, append);
    QFETCH(bool, select);
    QFETCH(bool, clear);
    QFETCH(bool, clearAndSelectEnabled);
    QFETCH(bool, copyEnabled);
    LogPane pane;
    if (append)
        pane.appendMessage(QStringLiteral("line"));
    if (select)
        paneButton(pane, "selectAllButton")->click();
    if (clear)
        paneButton(pane, "clearButton")->click();
    QCOMPARE(paneButton(pane, "clearButton")->isEnabled(), clearAndSelectEnabled);
    QCOMPARE(paneButton(pane, "selectAllButton")->isEnabled(), clearAndSelectEnabled);
    QCOMPARE(paneButton(pane, "copyButton")->isEnabled(), copyEnabled);
}

void TestLogPane::copyPutsSelectionOnClipboard()
{
    LogPane pane;
    pane.appendMessage(QStringLiteral("first"));
    pane.appendMessage(QStringLiteral("second"));
    QTextCursor cursor = pane.textEdit()->textCursor();
    // Moves to the end of the text and then back to the start of that block with the anchor kept,
    // which selects just "second".
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect in the pane once the cursor is
    // set back.
    pane.textEdit()->setTextCursor(cursor);
    QVERIFY(paneButton(pane, "copyButton")->isEnabled());
    paneButton(pane, "copyButton")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
    // Dropping the selection disables copying again.
    cursor.clearSelection();
    pane.textEdit()->setTextCursor(cursor);
    QVERIFY(!paneButton(pane, "copyButton")->isEnabled());
}

void TestLogPane::sizeHintAndResize()
{
    LogPane pane;
    QCOMPARE(pane.sizeHint().height(), 200);
    QSignalSpy spy(&pane, &LogPane::sizeChange);
    pane.resize(300, 120);
    pane.show();
    pane.resize(300, 60);
    // How many resize events arrive depends on the window system and on when the pane is shown, so
    // the test asks for at least one signal and not for an exact number.
    QVERIFY(spy.count() >= 1);
}

// As TestLogPane has an application object as a member, the main function here must not make
// another.
DARTFOLD_TEST_APPLESS_MAIN(TestLogPane)
#include "tst_logpane.moc"
