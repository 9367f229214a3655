/*
 * Checks edit fields that hold back their change signal, and small widgets that mark a missing
 * choice or shorten their text. DelayedWidget wraps the three delayed fields as a spy and a set of
 * callbacks, so delayedSignals() takes the same steps for each row of its table. No test waits for
 * a timer: onTimeOut() is called or a focus event sent, and the signal count is read straight
 * after. The counts are running totals, so the order of the steps matters.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightnotlastitemcombo.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/labelwithellipsis.h"

#include <QToolButton>

namespace {

// Unscoped, so the values serve as case labels for the plain int that the table carries.
enum Kind { LineEdit, PlainTextEdit, FilterField };

// One delayed widget of each kind behind one face for the table below.
struct DelayedWidget
{
    // The spy is attached before the caller can change the text. The callbacks capture the raw
    // pointer and are valid only as long as widget owns it.
    explicit DelayedWidget(int kind)
    {
        switch (kind) {
        case LineEdit: {
            auto *edit = new DelayedEditLineEdit;
            signal = std::make_unique<QSignalSpy>(edit, &DelayedEditLineEdit::delayedEditTextChanged);
            pending = [edit] { return edit->hasPendingChange(); };
            timeOut = [edit] { edit->onTimeOut(); };
            setText = [edit](const QString &text) { edit->setText(text); };
            widget.reset(edit);
            break;
        }
        case PlainTextEdit: {
            // Starts with a text, so the first checks also show that an initial text is neither
            // pending nor reported.
            auto *edit = new DelayedEditPlainTextEdit(nullptr, QStringLiteral("start"));
            signal = std::make_unique<QSignalSpy>(edit, &DelayedEditPlainTextEdit::delayedEditTextChanged);
            pending = [edit] { return edit->hasPendingChange(); };
            timeOut = [edit] { edit->onTimeOut(); };
            setText = [edit](const QString &text) { edit->setPlainText(text); };
            widget.reset(edit);
            break;
        }
        // Takes FilterField and also any other number.
        default: {
            auto *edit = new DelayedFilterEdit(nullptr, QStringLiteral("Filter"), false);
            signal = std::make_unique<QSignalSpy>(edit, &DelayedFilterEdit::delayedEditTextChanged);
            pending = [edit] { return edit->hasPendingChange(); };
            timeOut = [edit] { edit->onTimeOut(); };
            setText = [edit](const QString &text) { edit->setText(text); };
            widget.reset(edit);
            break;
        }
        }
    }

    // Sends the event straight to the widget, which therefore needs no window and no real focus.
    // sendEvent() returns after delivery, so the result can be read at once.
    void loseFocus()
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget.get(), &event);
    }

    // Declared first and so destroyed last, after the spy and the callbacks that refer to it.
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QSignalSpy> signal;
    std::function<bool()> pending;
    // Stands in for the end of the typing pause.
    std::function<void()> timeOut;
    std::function<void(const QString &)> setText;
};

} // namespace

class TestEdits : public QObject
{
    Q_OBJECT

private slots:
    void delayedSignals_data();
    void delayedSignals();
    void escape();
    void highlights();
    void labelElides();

private:
    TestApplication m_application;
};

void TestEdits::delayedSignals_data()
{
    QTest::addColumn<int>("kind");
    // Whether text set by the program, and not typed, leaves a change pending.
    QTest::addColumn<bool>("programmaticChangeCounts");

    QTest::newRow("line edit: only typing counts") << int(LineEdit) << false;
    QTest::newRow("plain text: every change counts") << int(PlainTextEdit) << true;
    QTest::newRow("filter: every change counts") << int(FilterField) << true;
}

void TestEdits::delayedSignals()
{
    QFETCH(int, kind);
    QFETCH(bool, programmaticChangeCounts);

    DelayedWidget delayed(kind);
    QCOMPARE(delayed.signal->count(), 0);
    QVERIFY(!delayed.pending());

    delayed.setText(QStringLiteral("set"));
    QCOMPARE(delayed.pending(), programmaticChangeCounts);

    // Typing keeps one change pending; the pause reports it once.
    QTest::keyClicks(delayed.widget.get(), QStringLiteral("abc"));
    QVERIFY(delayed.pending());
    QCOMPARE(delayed.signal->count(), 0);
    delayed.timeOut();
    QCOMPARE(delayed.signal->count(), 1);
    QVERIFY(!delayed.pending());

    // Leaving the field reports a pending change at once, and only then.
    delayed.loseFocus();
    QCOMPARE(delayed.signal->count(), 1);
    QTest::keyClicks(delayed.widget.get(), QStringLiteral("d"));
    delayed.loseFocus();
    QCOMPARE(delayed.signal->count(), 2);
    QVERIFY(!delayed.pending());
    // The line edit goes from "set" to "setabc" and then "setabcd", so the last report must carry
    // the whole text and not just the new "d".
    if (kind == LineEdit)
        QVERIFY(delayed.signal->last().at(0).toString().endsWith(QLatin1String("abcd")));
}

void TestEdits::escape()
{
    // Escape clears a FilterEdit, while a DelayedEditLineEdit keeps its text and emits
    // escapePressed.
    FilterEdit filter(nullptr, QStringLiteral("Find"), false);
    // isVisible() is true only inside a shown window, so the button checks need this.
    filter.show();
    auto *clearButton = filter.findChild<QToolButton *>();
    QTest::keyClicks(&filter, QStringLiteral("abc"));
    QVERIFY(clearButton->isVisible());
    QTest::keyClick(&filter, Qt::Key_Escape);
    QCOMPARE(filter.text(), QString());
    QVERIFY(!clearButton->isVisible());

    DelayedEditLineEdit edit;
    QSignalSpy escapes(&edit, &DelayedEditLineEdit::escapePressed);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(escapes.count(), 1);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
}

void TestEdits::highlights()
{
    HighlightEmptyLineEdit line;
    QVERIFY(line.isHighlighted());
    // A disabled field is not highlighted even though it is still empty.
    line.setEnabled(false);
    QVERIFY(!line.isHighlighted());
    line.setEnabled(true);
    QTest::keyClicks(&line, QStringLiteral("x"));
    QVERIFY(!line.isHighlighted());

    HighlightNotLastItemCombo combo;
    // A single entry is also the last one, so nothing is highlighted.
    combo.addItem(QStringLiteral("All rows"));
    QVERIFY(!combo.isHighlighted());
    combo.insertItem(0, QStringLiteral("First 100 rows"));
    // Inserting in front moved the current entry to index 1, so the new one has to be chosen
    // explicitly.
    combo.setCurrentIndex(0);
    QVERIFY(combo.isHighlighted());
    // grab() paints the combo without showing it, so the style sheet is read after a paint.
    combo.grab();
    QCOMPARE(combo.styleSheet(), QStringLiteral("QComboBox{ color: #fc3300; }"));
    combo.setCurrentIndex(1);
    combo.grab();
    QCOMPARE(combo.styleSheet(), QString());

    HighlightUncheckedCheckBox box(QStringLiteral("Check"));
    QVERIFY(box.isHighlighted());
    box.setChecked(true);
    QVERIFY(!box.isHighlighted());
}

void TestEdits::labelElides()
{
    const QString text = QStringLiteral("A rather long label text");
    LabelWithEllipsis label(text);
    // The smallest width at which the text stays whole; one pixel less must elide it.
    const int needed = label.fontMetrics().horizontalAdvance(text) + 2;
    label.resize(needed, 20);
    // Qt holds back resize events for hidden widgets, so the label is shown before it is narrowed.
    label.show();
    QCOMPARE(label.text(), text);
    QCOMPARE(label.toolTip(), QString());
    label.resize(needed - 1, 20);
    QVERIFY(label.text() != text);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QCOMPARE(label.toolTip(), text);
}

DARTFOLD_TEST_APPLESS_MAIN(TestEdits)
#include "tst_edits.moc"
