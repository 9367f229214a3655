/*
 * Drives the editors of single-value parameters through one path: build the widget for a
 * parameter's kind, compare what it shows, act as a user, then compare the stored value, the
 * change signal and the undo steps. The table-driven tests get their widgets from a shared factory
 * and reach them as plain QWidget, so casts and child lookups pick the control to act on. Other
 * tests build a concrete editor to check limits, number formats, popups and the free character
 * field. An editor works on the parameter it was given, so the parameter is declared first and
 * outlives it.
 */
#include <QtTest>

#include "core/codepoints.h"
#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/charparameterwidget.h"
#include "ui/parameters/dateparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/labelparameterwidget.h"
#include "ui/parameters/realparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>

namespace {

// Order matters: editAsUser() picks index 2, so a stored "third" would give no change, and the
// highlight tests count "first" as the marked choice.
const QStringList choices{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};

// Builds the editor that matches the parameter's kind; kinds without a case, Label among them, get
// the read-only label. The caller owns the widget, which has no parent, and keeps the parameter
// alive for as long as the widget is used.
std::unique_ptr<QWidget> makeEditor(Parameter *parameter)
{
    switch (parameter->kind()) {
    case ParameterKind::Bool:
        return std::make_unique<BoolParameterWidget>(nullptr, parameter);
    case ParameterKind::Selection:
        return std::make_unique<SelectionParameterWidget>(nullptr, parameter);
    case ParameterKind::Int:
        return std::make_unique<IntParameterWidget>(nullptr, parameter);
    case ParameterKind::Real:
        return std::make_unique<RealParameterWidget>(nullptr, parameter);
    case ParameterKind::Char:
        return std::make_unique<CharParameterWidget>(nullptr, parameter);
    case ParameterKind::Date:
        return std::make_unique<DateParameterWidget>(nullptr, parameter);
    default:
        return std::make_unique<LabelParameterWidget>(nullptr, parameter);
    }
}

// What a person does to change each editor.
void editAsUser(QWidget *editor)
{
    // The casts go from the widget itself to its children. The character editor is no combo box
    // but contains one, so it falls through to the last branch, where index 1 turns "Zeros" into
    // "Spaces". Key Up moves a spin box by one step, as from 3 to 4 or from 1.5 to 2.5.
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        box->click();
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(2);
    else if (qobject_cast<QAbstractSpinBox *>(editor))
        QTest::keyClick(editor, Qt::Key_Up);
    else if (auto *combo = editor->findChild<QComboBox *>())
        combo->setCurrentIndex(1);
}

} // namespace

// Lets the test tables carry the enum in a QVariant. The macro specializes a Qt template, so it
// has to stand outside the anonymous namespace and before the first use as a column type.
Q_DECLARE_METATYPE(ParameterKind)

class TestScalarParameterWidgets : public QObject
{
    Q_OBJECT

private slots:
    void refreshThenCommit_data();
    void refreshThenCommit();
    void labelNeverCommits();
    void highlights_data();
    void highlights();
    void wheelNeedsFocus_data();
    void wheelNeedsFocus();
    void popupOpen();
    void intLimitsAndStep_data();
    void intLimitsAndStep();
    void realDefaults();
    void charShows_data();
    void charShows();
    void charOtherTakesTheKeyboard();
    void charOtherTakesAWholeCharacter();

private:
    TestApplication m_application;
};

// "stored" is the value before the editor is built, "shown" its text, "edited" the value after one
// user action. The flag and date rows leave "shown" empty because their text is not compared.
void TestScalarParameterWidgets::refreshThenCommit_data()
{
    QTest::addColumn<ParameterKind>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("edited");

    QTest::newRow("flag") << ParameterKind::Bool << QVariant(false) << QString() << QVariant(true);
    QTest::newRow("choice") << ParameterKind::Selection << QVariant(QStringLiteral("second"))
                            << QStringLiteral("second") << QVariant(QStringLiteral("third"));
    // An unknown text is shown as the first option, yet the parameter keeps "gone" until the user
    // picks something; index 2 then stores "third".
    QTest::newRow("choice not among the options shows the first")
        << ParameterKind::Selection << QVariant(QStringLiteral("gone")) << QStringLiteral("first")
        << QVariant(QStringLiteral("third"));
    QTest::newRow("integer") << ParameterKind::Int << QVariant(3) << QStringLiteral("3") << QVariant(4);
    // The box shows -5 as 0, its lowest value, without writing that back. Key Up then counts from
    // the shown 0, so 1 is stored and not -4.
    QTest::newRow("integer clamped when shown, stored at the edit")
        << ParameterKind::Int << QVariant(-5) << QStringLiteral("0") << QVariant(1);
    QTest::newRow("real") << ParameterKind::Real << QVariant(1.5) << QStringLiteral("1.50") << QVariant(2.5);
    QTest::newRow("character") << ParameterKind::Char << QVariant(QChar(QLatin1Char('0'))) << QStringLiteral("Zeros")
                               << QVariant(QChar(QLatin1Char(' ')));
    QTest::newRow("date") << ParameterKind::Date << QVariant(QDate(2020, 1, 31)) << QString()
                          << QVariant(QDate(2021, 1, 31));
}

void TestScalarParameterWidgets::refreshThenCommit()
{
    QFETCH(ParameterKind, kind);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QVariant, edited);

    // Made before the editor, so that undo steps opened while the editor is built or refreshed are
    // recorded too.
    UndoRecorder window;
    Parameter parameter(kind, QStringLiteral("Option"), QStringLiteral("the option"), stored, choices);
    parameter.setToolTip(QStringLiteral("What it does."));
    std::unique_ptr<QWidget> editor = makeEditor(&parameter);
    // refresh() belongs to ParameterWidget and cannot be called through the QWidget pointer the
    // factory returns.
    auto *face = dynamic_cast<ParameterWidget *>(editor.get());
    // The signal is named by string because the static type is QWidget, which does not declare it.
    // The name is looked up at run time, so renaming the signal would still compile and leave this
    // spy without counts.
    QSignalSpy changes(editor.get(), SIGNAL(parameterValueChanged(bool)));

    if (auto *combo = qobject_cast<QComboBox *>(editor.get()))
        QCOMPARE(combo->currentText(), shown);
    else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(editor.get()); spinBox && kind != ParameterKind::Date)
        QCOMPARE(spinBox->text(), shown);
    else if (auto *combo = editor->findChild<QComboBox *>())
        QCOMPARE(combo->currentText(), shown);
    // The character editor is a container, and its tooltip is expected on the combo box inside it;
    // the other editors carry it themselves.
    const QWidget *tipped = kind == ParameterKind::Char ? editor->findChild<QComboBox *>() : editor.get();
    QCOMPARE(tipped->toolTip(), QStringLiteral("What it does."));

    // Showing the value again is no edit.
    face->refresh();
    // Building and refreshing must leave no trace, even where the shown value differs from the
    // stored one, as with "gone" or -5. Otherwise merely opening an editor would change the
    // document.
    QCOMPARE(changes.count(), 0);
    QVERIFY(window.prepared.isEmpty());

    // The arrow key changes the section the cursor is in, so the year is selected first: 31
    // January 2020 becomes 31 January 2021.
    if (auto *dateEdit = qobject_cast<QDateEdit *>(editor.get())) {
        dateEdit->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(dateEdit, Qt::Key_Up);
    } else {
        editAsUser(editor.get());
    }
    QCOMPARE(parameter.value(), edited);
    // One user action is one signal and one undo step, opened and finished. The signal's argument
    // is true here, whereas the script editor sends false for typing.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toBool(), true);
    // The undo text is built from the parameter's third constructor argument, "the option", and
    // not from its name "Option".
    QCOMPARE(window.prepared, QStringList{QStringLiteral("'the option' change")});
    QCOMPARE(window.finished, 1);
}

// A label only displays: changing its text afterwards must reach neither the parameter nor the
// undo steps.
void TestScalarParameterWidgets::labelNeverCommits()
{
    UndoRecorder window;
    Parameter parameter(ParameterKind::Label, QStringLiteral("Note"), QString(), QStringLiteral("Read me."));
    LabelParameterWidget label(nullptr, &parameter);
    QCOMPARE(label.text(), QStringLiteral("Read me."));
    QCOMPARE(label.value(), QVariant(QStringLiteral("Read me.")));
    label.setText(QStringLiteral("other"));
    QCOMPARE(parameter.toString(), QStringLiteral("Read me."));
    QVERIFY(window.prepared.isEmpty());
}

// A mark needs three things together: the parameter asks for it, the editor is enabled, and the
// value is the one to point out. That value is a checked flag, the first choice, zero or the null
// character. Rows marked false drop one of the three.
void TestScalarParameterWidgets::highlights_data()
{
    QTest::addColumn<ParameterKind>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("marked");

    const QVariant checked(true);
    QTest::newRow("checked flag") << ParameterKind::Bool << checked << true << true << true;
    QTest::newRow("unchecked flag") << ParameterKind::Bool << QVariant(false) << true << true << false;
    QTest::newRow("checked flag, disabled") << ParameterKind::Bool << checked << true << false << false;
    QTest::newRow("checked flag, not asked for") << ParameterKind::Bool << checked << false << true << false;
    QTest::newRow("first choice") << ParameterKind::Selection << QVariant(QStringLiteral("first")) << true << true
                                  << true;
    QTest::newRow("other choice") << ParameterKind::Selection << QVariant(QStringLiteral("third")) << true << true
                                  << false;
    QTest::newRow("first choice, not asked for")
        << ParameterKind::Selection << QVariant(QStringLiteral("first")) << false << true << false;
    QTest::newRow("zero") << ParameterKind::Int << QVariant(0) << true << true << true;
    QTest::newRow("zero, disabled") << ParameterKind::Int << QVariant(0) << true << false << false;
    QTest::newRow("zero, not asked for") << ParameterKind::Int << QVariant(0) << false << true << false;
    QTest::newRow("not zero") << ParameterKind::Int << QVariant(4) << true << true << false;
    QTest::newRow("null character") << ParameterKind::Char << QVariant(QChar()) << true << true << true;
    QTest::newRow("a character") << ParameterKind::Char << QVariant(QChar(QLatin1Char('x'))) << true << true
                                 << false;
}

void TestScalarParameterWidgets::highlights()
{
    QFETCH(ParameterKind, kind);
    QFETCH(QVariant, stored);
    QFETCH(bool, flag);
    QFETCH(bool, enabled);
    QFETCH(bool, marked);

    Parameter parameter(kind, QStringLiteral("Option"), QStringLiteral("the option"), stored, choices);
    // The three switches get the same value, so the table needs no column telling which one
    // belongs to which kind.
    parameter.setHighlightWhenChecked(flag);
    parameter.setHighlightSelection(flag);
    parameter.setHighlightZero(flag);
    std::unique_ptr<QWidget> editor = makeEditor(&parameter);
    editor->setEnabled(enabled);
    // Without a parent layout nothing else gives the editor its natural size before it is shown.
    editor->resize(editor->sizeHint());
    editor->show();
    // Flags and choices are marked in their text, number and character fields by their frame,
    // hence the two helpers.
    if (kind == ParameterKind::Bool || kind == ParameterKind::Selection)
        QCOMPARE(showsAttentionText(editor.get()), marked);
    else
        QCOMPARE(showsAttentionFrame(editor.get()), marked);
}

// The values have neighbours on both sides. With 0 in a box that cannot go lower, a wheel turn
// that got through would go unnoticed.
void TestScalarParameterWidgets::wheelNeedsFocus_data()
{
    QTest::addColumn<ParameterKind>("kind");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("choice") << ParameterKind::Selection << QVariant(QStringLiteral("second"));
    QTest::newRow("integer") << ParameterKind::Int << QVariant(5);
    QTest::newRow("real") << ParameterKind::Real << QVariant(5.0);
}

// The editor is neither shown nor focused, so it has to leave the value alone. This keeps a user
// who scrolls a long form from changing the values under the pointer.
void TestScalarParameterWidgets::wheelNeedsFocus()
{
    QFETCH(ParameterKind, kind);
    QFETCH(QVariant, stored);

    Parameter parameter(kind, QStringLiteral("Option"), QStringLiteral("the option"), stored, choices);
    std::unique_ptr<QWidget> editor = makeEditor(&parameter);
    QSignalSpy changes(editor.get(), SIGNAL(parameterValueChanged(bool)));
    const QPoint centre = editor->rect().center();
    // An angle delta of -120 is one notch downwards, which an ordinary combo box or spin box would
    // take as one step.
    QWheelEvent wheel(centre, editor->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &wheel);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(parameter.value(), stored);
    // Qt gives combo boxes and spin boxes WheelFocus by default. With that policy the wheel itself
    // would bring the focus, and the next notch would change the value.
    QCOMPARE(editor->focusPolicy(), Qt::StrongFocus);
}

// Follows the popup state through closed, open and closed again for both editors that have a list.
// The selection editor is the combo box itself, while the character editor has to report the state
// of the box inside it.
void TestScalarParameterWidgets::popupOpen()
{
    Parameter choice(ParameterKind::Selection, QStringLiteral("Option"), QStringLiteral("option"), QVariant(), choices);
    Parameter pad(ParameterKind::Char, QStringLiteral("Pad"), QStringLiteral("pad"), QChar(QLatin1Char('0')));
    SelectionParameterWidget selection(nullptr, &choice);
    CharParameterWidget character(nullptr, &pad);
    for (QWidget *editor : {static_cast<QWidget *>(&selection), static_cast<QWidget *>(&character)}) {
        editor->show();
        auto *face = dynamic_cast<ParameterWidget *>(editor);
        auto *combo = qobject_cast<QComboBox *>(editor) ? qobject_cast<QComboBox *>(editor)
                                                       : editor->findChild<QComboBox *>();
        QVERIFY(!face->isPopupOpen());
        combo->showPopup();
        QVERIFY(face->isPopupOpen());
        combo->hidePopup();
        QVERIFY(!face->isPopupOpen());
    }
}

// The stored value decides the step: 50 and above step by 10, smaller values by 1. The row with 50
// pins the edge.
void TestScalarParameterWidgets::intLimitsAndStep_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("step");

    QTest::newRow("large counts step by ten") << 75 << 10;
    QTest::newRow("from fifty") << 50 << 10;
    QTest::newRow("small counts step by one") << 3 << 1;
}

void TestScalarParameterWidgets::intLimitsAndStep()
{
    QFETCH(int, stored);
    QFETCH(int, step);

    Parameter parameter(ParameterKind::Int, QStringLiteral("Count"), QStringLiteral("count"), stored);
    parameter.setMinimum(1);
    parameter.setMaximum(500);
    parameter.setSuffix(QStringLiteral(" rows"));
    parameter.setSpecialValueText(QStringLiteral("All"));
    IntParameterWidget editor(nullptr, &parameter);
    QCOMPARE(editor.singleStep(), step);
    // The suffix is added to ordinary values, as in "75 rows"; the special text for the minimum
    // replaces number and suffix alike.
    QCOMPARE(editor.text(), QStringLiteral("%1 rows").arg(stored));
    // The step was chosen when the editor was built.
    editor.setValue(stored < 50 ? 60 : 4);
    // The new value lies across the edge on purpose: 3 goes to 60 and still steps by 1, 75 goes to
    // 4 and still steps by 10.
    QCOMPARE(editor.singleStep(), step);
    // 1 is the minimum set above, and a spin box shows its special text at the minimum.
    editor.setValue(1);
    QCOMPARE(editor.text(), QStringLiteral("All"));
    // The box limits 900 to its maximum, and the limited value is what reaches the parameter.
    editor.setValue(900);
    QCOMPARE(parameter.toInt(), 500);
}

// A real parameter given no limits is edited from 0 to 100 and shown with two decimals.
void TestScalarParameterWidgets::realDefaults()
{
    Parameter parameter(ParameterKind::Real, QStringLiteral("Share"), QStringLiteral("share"), 0.0);
    RealParameterWidget editor(nullptr, &parameter);
    QCOMPARE(editor.minimum(), 0.0);
    QCOMPARE(editor.maximum(), 100.0);
    QCOMPARE(editor.text(), QStringLiteral("0.00"));
}

// Zero and space have entries of their own and hide the field, which holds the character all the
// same. Other characters, and the null one, fall under "<Other>" with the field shown; null leaves
// it empty.
void TestScalarParameterWidgets::charShows_data()
{
    QTest::addColumn<QChar>("stored");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("editShown");
    QTest::addColumn<QString>("editText");

    QTest::newRow("zero") << QChar(QLatin1Char('0')) << QStringLiteral("Zeros") << false << QStringLiteral("0");
    QTest::newRow("space") << QChar(QLatin1Char(' ')) << QStringLiteral("Spaces") << false << QStringLiteral(" ");
    QTest::newRow("letter") << QChar(QLatin1Char('x')) << QStringLiteral("<Other>") << true << QStringLiteral("x");
    QTest::newRow("null") << QChar() << QStringLiteral("<Other>") << true << QString();
}

void TestScalarParameterWidgets::charShows()
{
    QFETCH(QChar, stored);
    QFETCH(QString, choice);
    QFETCH(bool, editShown);
    QFETCH(QString, editText);

    Parameter parameter(ParameterKind::Char, QStringLiteral("Pad"), QStringLiteral("pad with"), stored);
    CharParameterWidget editor(nullptr, &parameter);
    // isVisible() is false for the children of a window that has not been shown, so the test of
    // the field needs this.
    editor.show();
    auto *edit = editor.findChild<HighlightEmptyLineEdit *>();
    QCOMPARE(editor.findChild<QComboBox *>()->currentText(), choice);
    QCOMPARE(edit->isVisible(), editShown);
    QCOMPARE(edit->text(), editText);
    QCOMPARE(editor.value(), QVariant(stored));
}

// Choosing "<Other>" keeps the current character and puts it, selected and focused, in the field.
// The first key therefore replaces it with no further click.
void TestScalarParameterWidgets::charOtherTakesTheKeyboard()
{
    UndoRecorder window;
    Parameter parameter(ParameterKind::Char, QStringLiteral("Pad"), QStringLiteral("pad with"),
                        QChar(QLatin1Char('0')));
    CharParameterWidget editor(nullptr, &parameter);
    editor.show();
    auto *edit = editor.findChild<HighlightEmptyLineEdit *>();
    editor.findChild<QComboBox *>()->setCurrentIndex(2);
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->selectedText(), QStringLiteral("0"));
    // focusWidget() tells which child takes the keys even if the window is not the active one, so
    // the check does not depend on the desktop.
    QCOMPARE(editor.focusWidget(), edit);
    QCOMPARE(parameter.toChar(), QChar(QLatin1Char('0')));

    // Each key replaces the one character.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QCOMPARE(edit->text(), QStringLiteral("b"));
    QCOMPARE(parameter.toChar(), QChar(QLatin1Char('b')));
    // Three steps: one for choosing "<Other>", though the character stays 0, and one for each of
    // the two keys.
    QCOMPARE(window.prepared.size(), 3);
}

// A QChar is one UTF-16 unit and cannot hold a character beyond the first 65536. The field has to
// accept both halves as one character, and the parameter has to keep them together.
void TestScalarParameterWidgets::charOtherTakesAWholeCharacter()
{
    UndoRecorder window;
    Parameter parameter(ParameterKind::Char, QStringLiteral("Pad"), QStringLiteral("pad with"),
                        QChar(QLatin1Char('0')));
    CharParameterWidget editor(nullptr, &parameter);
    editor.show();
    auto *edit = editor.findChild<HighlightEmptyLineEdit *>();
    editor.findChild<QComboBox *>()->setCurrentIndex(2);
    // A key that types an emoji: one event, two UTF-16 units.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // keyClicks() would send an event for each QChar and so split the pair; one event with the
    // full text arrives as a real key press would.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, emoji, Qt::NoModifier);
    QCOMPARE(edit->text(), emoji);
    // The value is read as a string, since toChar() could return no more than half of it.
    QCOMPARE(characterOf(parameter.value()), emoji);
    QVERIFY(!parameter.isValueMissing());

    // Shown again, the item's character is in the field.
    CharParameterWidget again(nullptr, &parameter);
    QCOMPARE(again.findChild<HighlightEmptyLineEdit *>()->text(), emoji);
}

DARTFOLD_TEST_APPLESS_MAIN(TestScalarParameterWidgets)
#include "tst_scalarparameterwidgets.moc"
