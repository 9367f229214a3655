// The note panel: comment, arrow and colour, each edit one undo step applied
// to the note at once, none of them starting a run.
#include <QtTest>

#include "../core/testapplication.h"
#include "panelfixtures.h"

#include "graph/notenode.h"
#include "ui/panels/headerlabel.h"
#include "ui/panels/noteitemwidget.h"
#include "ui/widgets/colorcombobox.h"
#include "ui/widgets/delayededitplaintextedit.h"

#include <QComboBox>
#include <QToolButton>

// Each test builds its own panel on the note that init() places, so a test may change the note
// freely without affecting the next.
class TestNoteItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingRecordsNothing();
    void edits_data();
    void edits();
    void sameArrowAgainChangesNothing();
    void colorOutsideTheTableSelectsNone();

private:
    // Declared before the window and the scene, so it is constructed before them and outlives
    // them.
    TestApplication m_application;
    std::unique_ptr<PanelTestWindow> m_window;
    std::unique_ptr<TestScene> m_scene;
    // Set anew by init() and not deleted here. cleanup() does not clear it, so use it only between
    // the two.
    NoteNode *m_note = nullptr;
};

void TestNoteItemWidget::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    // With auto run on, the zero restartTimer signals that edits() expects cannot be put down to
    // auto run being off.
    m_window->autoRun->setChecked(true);
    m_scene = std::make_unique<TestScene>();
    // QColor(QRgb) ignores the alpha bits, so this value without any still gives an opaque colour,
    // the one the panel lists as Yellow.
    m_note = m_scene->place(new NoteNode(-1, QStringLiteral("remember"), int(NoteArrow::Up), QColor(QRgb(0xFFFFB3))),
                            {0, 0});
}

void TestNoteItemWidget::cleanup()
{
    m_scene.reset();
    m_window.reset();
}

void TestNoteItemWidget::openingRecordsNothing()
{
    NoteItemWidget panel(nullptr, m_note);
    // Filling the controls from the note must not pass for an edit.
    QCOMPARE(m_window->prepared.size(), 0);
    QCOMPARE(panel.noteCommentEdit()->toPlainText(), QStringLiteral("remember"));
    QCOMPARE(panel.arrowCombo()->currentData().toInt(), int(NoteArrow::Up));
    QCOMPARE(panel.colorCombo()->currentText(), QStringLiteral("Yellow"));
    QVERIFY(!panel.optionsButton()->isEnabled());
    QCOMPARE(panel.optionChangeText(panel.arrowCombo()), QStringLiteral("'Arrow' change"));
}

void TestNoteItemWidget::edits_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("undoName");
    // The number picks the branch in edits(): 0 and 1 have a case, 2 falls to the default.
    QTest::newRow("comment") << 0 << "comment changed";
    QTest::newRow("arrow") << 1 << "'Arrow' change";
    QTest::newRow("colour") << 2 << "'Color' change";
}

void TestNoteItemWidget::edits()
{
    QFETCH(int, edit);
    QFETCH(QString, undoName);
    NoteItemWidget panel(nullptr, m_note);
    QSignalSpy commented(&panel, &ItemWidget::nodeCommentChanged);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    switch (edit) {
    case 0:
        panel.noteCommentEdit()->setPlainText(QStringLiteral("new text"));
        // Called directly, so the test does not wait for the edit to report the change itself.
        panel.onNoteCommentChanged();
        QCOMPARE(m_note->comment(), QStringLiteral("new text"));
        break;
    case 1:
        panel.arrowCombo()->setCurrentIndex(panel.arrowCombo()->findData(int(NoteArrow::Left)));
        QCOMPARE(m_note->arrow(), int(NoteArrow::Left));
        break;
    default:
        panel.colorCombo()->setCurrentIndex(panel.colorCombo()->findText(QStringLiteral("Red")));
        QCOMPARE(m_note->color(), QColor(QRgb(0xFB8072)));
        QCOMPARE(panel.header()->backgroundColor(), QColor(QRgb(0xFB8072)));
        break;
    }
    // Comparing the whole list checks the name and also that there was a single step.
    QCOMPARE(m_window->prepared, QStringList{undoName});
    QCOMPARE(commented.size(), 1);
    QCOMPARE(commented.first().first().value<Node *>(), static_cast<Node *>(m_note));
    QCOMPARE(needsSave.size(), 1);
    QCOMPARE(restart.size(), 0);
}

void TestNoteItemWidget::sameArrowAgainChangesNothing()
{
    NoteItemWidget panel(nullptr, m_note);
    // Setting a combo box to the index it already has emits no change signal.
    panel.arrowCombo()->setCurrentIndex(panel.arrowCombo()->currentIndex());
    QCOMPARE(m_window->prepared.size(), 0);
}

void TestNoteItemWidget::colorOutsideTheTableSelectsNone()
{
    // Set before the panel opens, so the panel has to look up a colour its list lacks.
    m_note->setColor(QColor(1, 2, 3));
    NoteItemWidget panel(nullptr, m_note);
    QCOMPARE(panel.colorCombo()->currentIndex(), -1);
    // Going from -1 to 0 is a change, so even the first entry can be picked.
    panel.colorCombo()->setCurrentIndex(0);
    QCOMPARE(m_note->color(), NoteNode::noteColors().first().color);
}

DARTFOLD_TEST_APPLESS_MAIN(TestNoteItemWidget)
#include "tst_noteitemwidget.moc"
