/*
 * Tests the one-line and the multi-line text editor, each working directly on a Parameter. Input
 * from the user, by key or from the context menu, has to reach the parameter at once and prepare
 * an undo step, which the recorder collects by its text. A refresh goes the other way, from
 * parameter to editor, and must cause neither a signal nor an undo step. The attention frame
 * around empty text is checked for both editors with the same table of cases.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/longtextparameterwidget.h"
#include "ui/parameters/textparameterwidget.h"

#include <QMenu>

namespace {

// The action of the "&Insert Character" submenu with that text.
QAction *insertAction(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // Texts are compared with their "&" mnemonic marks, both for the submenu and for its
        // entries.
        if (action->menu() && action->text() == QLatin1String("&Insert Character")) {
            const QList<QAction *> inserts = action->menu()->actions();
            for (QAction *insert : inserts) {
                if (insert->text() == text)
                    return insert;
            }
        }
    }
    return nullptr;
}

} // namespace

class TestTextParameterWidgets : public QObject
{
    Q_OBJECT

private slots:
    void insertMenu();
    void insertCharacter_data();
    void insertCharacter();
    void typingCommitsEachKey();
    void longTextRefreshIsSilent();
    void emptyFrame_data();
    void emptyFrame();

private:
    TestApplication m_application;
};

void TestTextParameterWidgets::insertMenu()
{
    LineEditWithInsertControlChars edit;
    // createContextMenu() leaves the menu to its caller, so it is held here and deleted at the end
    // of the test.
    std::unique_ptr<QMenu> menu(edit.createContextMenu());
    QAction *last = menu->actions().last();
    QVERIFY(last->menu());
    QCOMPARE(last->text(), QStringLiteral("&Insert Character"));
    QStringList texts;
    const QList<QAction *> inserts = last->menu()->actions();
    for (const QAction *action : inserts)
        texts.append(action->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("&Carriage Return"), QStringLiteral("&Line Feed"),
                                 QStringLiteral("&Tab"), QStringLiteral("&Null")}));
}

void TestTextParameterWidgets::insertCharacter_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tab into empty text") << QString() << 0 << 0 << QStringLiteral("&Tab") << QStringLiteral("\t");
    // The expected text is one character long, not empty, which is why the sizes are compared as
    // well.
    QTest::newRow("null is a real character") << QString() << 0 << 0 << QStringLiteral("&Null") << QString(QChar(0));
    // Two characters from position 1, "bc", give way to the line feed.
    QTest::newRow("line feed replaces the selection")
        << QStringLiteral("abcd") << 1 << 2 << QStringLiteral("&Line Feed") << QStringLiteral("a\nd");
    QTest::newRow("carriage return at the cursor")
        << QStringLiteral("ab") << 1 << 0 << QStringLiteral("&Carriage Return") << QStringLiteral("a\rb");
}

void TestTextParameterWidgets::insertCharacter()
{
    QFETCH(QString, stored);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, action);
    QFETCH(QString, expected);

    // Declared before the parameter and the editor, so it is destroyed after them and can record
    // for as long as the editor lives.
    UndoRecorder window;
    Parameter parameter(ParameterKind::Text, QStringLiteral("Find"), QStringLiteral("find"), stored);
    TextParameterWidget editor(nullptr, &parameter);
    editor.resize(200, 30);
    editor.show();
    QCOMPARE(showsAttentionFrame(&editor), stored.isEmpty());
    editor.setSelection(selectFrom, selectLength);
    // With nothing to select, the cursor is placed explicitly, as it decides where the character
    // goes: at 1 in "ab" the result is "a\rb".
    if (selectLength == 0)
        editor.setCursorPosition(selectFrom);
    std::unique_ptr<QMenu> menu(editor.createContextMenu());
    insertAction(menu.get(), action)->trigger();
    QCOMPARE(parameter.toString(), expected);
    QCOMPARE(parameter.toString().size(), expected.size());
    // One insertion makes one undo step, even if it replaces a selection. Its text is built from
    // "find", the parameter's third argument, not from "Find".
    QCOMPARE(window.prepared, QStringList{QStringLiteral("'find' change")});
    QVERIFY(!showsAttentionFrame(&editor));
}

void TestTextParameterWidgets::typingCommitsEachKey()
{
    UndoRecorder window;
    Parameter parameter(ParameterKind::Text, QStringLiteral("Find"), QStringLiteral("find"), QStringLiteral("a"));
    TextParameterWidget editor(nullptr, &parameter);
    QSignalSpy changes(&editor, &TextParameterWidget::parameterValueChanged);
    editor.refresh();
    QCOMPARE(changes.count(), 0);
    editor.end(false);
    // Two keys give two signals and two undo steps: the editor stores each key and doesn't wait
    // for Enter or a loss of focus.
    QTest::keyClicks(&editor, QStringLiteral("bc"));
    QCOMPARE(parameter.toString(), QStringLiteral("abc"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(window.prepared.size(), 2);

    Parameter terms(ParameterKind::LongText, QStringLiteral("Terms"), QStringLiteral("terms"), QStringLiteral("x"));
    LongTextParameterWidget longEditor(nullptr, &terms);
    longEditor.moveCursor(QTextCursor::End);
    // In the multi-line editor Return is part of the text, so the parameter receives a line break.
    QTest::keyClick(&longEditor, Qt::Key_Return);
    QTest::keyClick(&longEditor, Qt::Key_Y);
    QCOMPARE(terms.toString(), QStringLiteral("x\ny"));
    QCOMPARE(window.prepared.last(), QStringLiteral("'terms' change"));
}

void TestTextParameterWidgets::longTextRefreshIsSilent()
{
    UndoRecorder window;
    Parameter terms(ParameterKind::LongText, QStringLiteral("Terms"), QStringLiteral("terms"),
                    QStringLiteral("one\ntwo"));
    terms.setToolTip(QStringLiteral("One term a line."));
    LongTextParameterWidget editor(nullptr, &terms);
    QSignalSpy changes(&editor, &LongTextParameterWidget::parameterValueChanged);
    // Changes the value behind the editor's back, so its text is out of date until refresh(). If
    // refreshing counted as typing, it would send the value back as an edit by the user.
    terms.setValue(QStringLiteral("three"));
    editor.refresh();
    QCOMPARE(editor.toPlainText(), QStringLiteral("three"));
    // The cast makes sure that QWidget's own toolTip() is called, whatever the editor's class
    // declares under that name.
    QCOMPARE(static_cast<QWidget &>(editor).toolTip(), QStringLiteral("One term a line."));
    QCOMPARE(changes.count(), 0);
    QVERIFY(window.prepared.isEmpty());
}

// The frame needs three things at once: empty text, the highlight flag and an enabled editor. The
// first row of each kind has them all, and each of the other three takes one away.
void TestTextParameterWidgets::emptyFrame_data()
{
    QTest::addColumn<bool>("longText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("framed");

    for (bool longText : {false, true}) {
        const char *kind = longText ? "long text: " : "text: ";
        QTest::addRow("%sempty", kind) << longText << QString() << true << true << true;
        QTest::addRow("%sfilled", kind) << longText << QStringLiteral("x") << true << true << false;
        QTest::addRow("%sempty, switched off", kind) << longText << QString() << false << true << false;
        QTest::addRow("%sempty, disabled", kind) << longText << QString() << true << false << false;
    }
}

void TestTextParameterWidgets::emptyFrame()
{
    QFETCH(bool, longText);
    QFETCH(QString, text);
    QFETCH(bool, flag);
    QFETCH(bool, enabled);
    QFETCH(bool, framed);

    Parameter parameter(longText ? ParameterKind::LongText : ParameterKind::Text, QStringLiteral("Text"),
                        QStringLiteral("text"), text);
    // Set before the editor is built, so the editor finds the flag in its final state from the
    // start.
    parameter.setHighlightText(flag);
    // Held as a plain QWidget, since the remaining steps are the same for both editors.
    std::unique_ptr<QWidget> editor;
    if (longText)
        editor = std::make_unique<LongTextParameterWidget>(nullptr, &parameter);
    else
        editor = std::make_unique<TextParameterWidget>(nullptr, &parameter);
    editor->setEnabled(enabled);
    editor->resize(200, longText ? 80 : 30);
    editor->show();
    QCOMPARE(showsAttentionFrame(editor.get()), framed);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTextParameterWidgets)
#include "tst_textparameterwidgets.moc"
