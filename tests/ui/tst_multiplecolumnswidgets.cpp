// The checkable column list and its editor: the look while nothing or all is
// checked, filtering, flips by click and Space, every edit as one named undo
// step with the document text it leaves, columns kept by identity when the
// upstream columns change, and the criteria dialog's preview and apply.
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/columnslistwidget.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/multiplecolumnsselectdialog.h"
#include "ui/widgets/delayedfilteredit.h"

#include "caseblindnames.h"
#include "ui/widgets/delayededitlineedit.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The position in this list plus one is the column number the tests use, so "city" is 3 and
// "amount" is 5. Changing the order or the names changes the expected numbers and the filter
// results further down.
const QStringList fiveNames{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("city"),
                            QStringLiteral("country"), QStringLiteral("amount")};

// The text of a column-list parameter in a document: 1-based numbers joined by U+001F.
QString documentText(const QList<int> &numbers)
{
    // An empty list joins to an empty text, which is what a parameter with nothing checked writes.
    // documentText({2, 4}) gives "2", the separator and "4".
    QStringList elements;
    for (int number : numbers)
        elements.append(QString::number(number));
    return elements.join(QChar(0x1f));
}

// One editor with all it depends on. The constructor makes only the source and the parameter, so a
// test can store a value or alter the upstream table first and then call build(). The member order
// matters: the parameter holds the address of the source and the editor that of the parameter, so
// the editor has to be destroyed before both.
struct ColumnsEditor
{
    explicit ColumnsEditor(const QStringList &names = fiveNames, int state = int(ItemStatus::UpToDate),
                           ParameterKind kind = ParameterKind::MultipleColumns)
        : source(names, state), parameter(kind, QStringLiteral("Columns"), QStringLiteral("Columns"), &source)
    {
    }
    // May be called again after the parameter or the source has changed: the old editor is
    // dropped, and a new one reads the present state. The signal spy starts from zero with each
    // editor, and the prepared steps are cleared last, so what a test counts there comes from its
    // own edits. The count of finished steps is not reset here.
    void build()
    {
        editor = std::make_unique<MultipleColumnsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &MultipleColumnsParameterWidget::parameterValueChanged);
        editor->resize(400, 400);
        editor->show();
        window.prepared.clear();
    }
    ColumnsListWidget *list() const { return editor->listWidget(); }
    // The index is the place among the tool buttons in the order findChildren() returns them, and
    // the Button enum below relies on that order. A tool button added to the editor ahead of these
    // would shift the indexes.
    QToolButton *button(int index) const { return editor->findChildren<QToolButton *>().at(index); }
    QLabel *countLabel() const { return editor->findChild<QLabel *>(); }
    DelayedFilterEdit *filterEdit() const { return editor->findChild<DelayedFilterEdit *>(); }
    void filter(const QString &text)
    {
        // Flushing straight after the text is set applies the filter at once, so the caller can
        // read the hidden rows without waiting for the edit's delay.
        filterEdit()->setText(text);
        filterEdit()->flushPendingChange();
    }
    // Hidden rows are included, so the text for column number n stays at index n - 1 whatever
    // filter is set.
    QStringList texts() const
    {
        QStringList result;
        for (int row = 0; row < list()->count(); ++row)
            result.append(list()->item(row)->text());
        return result;
    }
    // The filter hides rows and does not remove them, so only the rows still visible are
    // collected, in list order.
    QStringList shownTexts() const
    {
        QStringList result;
        for (int row = 0; row < list()->count(); ++row) {
            if (!list()->isRowHidden(row))
                result.append(list()->item(row)->text());
        }
        return result;
    }
    // Sends a real mouse click to the middle of the row, so the list's own mouse handling is
    // tested too. The rectangle is in viewport coordinates, hence the viewport as target. The row
    // counts from 0: row 2 is column number 3.
    void clickRow(int row)
    {
        const QRect rect = list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<MultipleColumnsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// Indexes for ColumnsEditor::button(), in the order in which the editor's tool buttons are found.
enum Button { SelectAll, UnselectAll, Criteria };

// Runs the criteria dialog of the editor: the check or uncheck choice, a
// rule, its text, then Apply as often as asked, then Close.
void runCriteria(ColumnsEditor &fixture, int check, int criterion, const QString &text, int applies,
                 QString *results = nullptr)
{
    // The click at the end blocks while the modal dialog is open, so the steps are queued before
    // it and run inside the dialog's own event loop. The arguments are captured by value. The
    // results pointer stays valid because the caller is still waiting in this function when the
    // steps run.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<MultipleColumnsSelectDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QComboBox *>(QStringLiteral("m_checkUncheckComboBox"))->setCurrentIndex(check);
        dialog->findChild<QComboBox *>(QStringLiteral("m_selectComboBox"))->setCurrentIndex(criterion);
        dialog->findChild<DelayedEditLineEdit *>()->setText(text);
        // Called directly so that the test need not wait for the delay of the text edit. It has to
        // come before Apply, as the preview decides whether that button is enabled, and click() on
        // a disabled button does nothing.
        dialog->onPreviewChanges();
        // Read before the first Apply, so the caller gets the preview of the change and not the
        // one that follows it.
        if (results)
            *results = dialog->findChild<QPlainTextEdit *>()->toPlainText();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        for (int i = 0; i < applies; ++i) {
            buttons->button(QDialogButtonBox::Apply)->click();
            // Brings the preview up to date with what was just applied, so that a further Apply
            // starts from the new state.
            dialog->onPreviewChanges();
        }
        // Ends the modal loop, which lets the blocked click below return.
        buttons->button(QDialogButtonBox::Close)->click();
    });
    // Returns only once the dialog is closed, so callers can compare the parameter and the undo
    // steps on the very next line.
    fixture.button(Criteria)->click();
}

} // namespace

// Tests of the column list editor, nearly all run on a fresh ColumnsEditor: prepare the parameter
// or the source, build, act, then compare the parameter, the undo steps and the signals. No state
// is passed from one test to another.
class TestMultipleColumnsWidgets : public QObject
{
    Q_OBJECT

private slots:
    void looks_data();
    void looks();
    void filterAndSelectVisible_data();
    void filterAndSelectVisible();
    void filterIgnoresCaseByTheOneRule_data();
    void filterIgnoresCaseByTheOneRule();
    void clickAndSpaceFlipOnce();
    void editsAreOneStep_data();
    void editsAreOneStep();
    void columnsKeptByIdentity();
    void missingColumnStaysUntilUnchecked();
    void noHeaderListsNumbers();
    void setCheckedColumnsCommits();
    void criteriaPreview_data();
    void criteriaPreview();
    void criteriaCommitsOnceAfterClosing_data();
    void criteriaCommitsOnceAfterClosing();
    void criteriaWithoutRows();

private:
    // Widgets need an application object before the first of them is made. As a member it exists
    // before any test function runs and outlives every editor they create.
    TestApplication m_application;
};

void TestMultipleColumnsWidgets::looks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QList<bool>>("enabled"); // select all, unselect all, criteria

    // States travel through the data table as int and are handed to the source in that form.
    const int upToDate = int(ItemStatus::UpToDate);
    // The list is framed when nothing is checked, and the button that would have nothing to do is
    // disabled: unselect all here, select all in the row where all five are checked.
    QTest::newRow("nothing checked") << upToDate << QList<int>{} << "0 of 5 columns selected" << true
                                     << QList<bool>{true, false, true};
    QTest::newRow("some checked") << upToDate << QList<int>{2, 4} << "2 of 5 columns selected" << false
                                  << QList<bool>{true, true, true};
    QTest::newRow("all checked") << upToDate << QList<int>{1, 2, 3, 4, 5} << "5 of 5 columns selected" << false
                                 << QList<bool>{false, true, true};
    // An upstream error does not empty the list: the columns are still there, can be picked and
    // are counted.
    QTest::newRow("source in error still lists") << int(ItemStatus::Error) << QList<int>{1}
                                                 << "1 of 5 columns selected" << false << QList<bool>{true, true, true};
    // An empty label stands for a hidden one. The parameter still holds column 1 here, yet the
    // frame shows and all three buttons are off.
    QTest::newRow("source not run: nothing to pick") << int(ItemStatus::NeedsUpdating) << QList<int>{1} << ""
                                                     << true << QList<bool>{false, false, false};
}

void TestMultipleColumnsWidgets::looks()
{
    QFETCH(int, state);
    QFETCH(QList<int>, checked);
    QFETCH(QString, label);
    QFETCH(bool, framed);
    QFETCH(QList<bool>, enabled);

    ColumnsEditor fixture(fiveNames, state);
    // Has to come before build(), because the editor takes its first check marks from the
    // parameter.
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant(checked));
    // Taken after the value is set and before the editor exists, so a difference at the end can
    // only come from building or showing the editor.
    const QVariant before = fixture.parameter.value();
    fixture.build();
    // Visibility is asked relative to the editor, so the answer does not depend on whether the
    // window is already on screen.
    QCOMPARE(fixture.countLabel()->isVisibleTo(fixture.editor.get()), !label.isEmpty());
    if (!label.isEmpty())
        QCOMPARE(fixture.countLabel()->text(), label);
    QCOMPARE(showsAttentionFrame(fixture.list()), framed);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QList<bool>{fixture.button(SelectAll)->isEnabled(), fixture.button(UnselectAll)->isEnabled(),
                          fixture.button(Criteria)->isEnabled()}),
             enabled);
    // The criteria button stays in place even when it is disabled.
    QVERIFY(fixture.button(Criteria)->isVisibleTo(fixture.editor.get()));
    // Room for three rows plus 2 pixels, but at least 50. A row hint of 20 gives 62; a hint of 15
    // gives 47, which is raised to 50. For an empty list the hint is -1, so 50 applies there too.
    QCOMPARE(fixture.list()->minimumHeight(), qMax(50, fixture.list()->sizeHintForRow(0) * 3 + 2));
    // Showing never writes back.
    QCOMPARE(fixture.parameter.value(), before);
    QCOMPARE(fixture.changes->count(), 0);
}

void TestMultipleColumnsWidgets::filterAndSelectVisible_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("label");

    const QStringList all{QStringLiteral("Abc"), QStringLiteral("xyz"), QStringLiteral("cab")};
    // "AB" is found at the start of "Abc" and at the end of "cab", so both case and position are
    // ignored. Select all then checks these two and leaves "xyz" alone.
    QTest::newRow("part of the names, any case") << "AB" << QStringList{"Abc", "cab"} << "2 of 3 columns selected";
    QTest::newRow("blanks hide nothing") << "   " << all << "3 of 3 columns selected";
    // With every row hidden, select all has nothing to check, so the count stays at 0.
    QTest::newRow("no name matches") << "q" << QStringList{} << "0 of 3 columns selected";
}

void TestMultipleColumnsWidgets::filterAndSelectVisible()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QString, label);

    ColumnsEditor fixture({QStringLiteral("Abc"), QStringLiteral("xyz"), QStringLiteral("cab")});
    fixture.build();
    fixture.filter(filter);
    QCOMPARE(fixture.shownTexts(), shown);
    // Filtering changes what is shown and not the value, so no change is signalled.
    QCOMPARE(fixture.changes->count(), 0);
    // Works on the rows the filter leaves visible. The label still counts against all three
    // columns.
    fixture.button(SelectAll)->click();
    QCOMPARE(fixture.countLabel()->text(), label);
    QStringList checked;
    // The parameter gives 1-based numbers, and texts() includes hidden rows, so number - 1 finds
    // the right name under any filter.
    for (int number : fixture.parameter.toColumnIndexes(false))
        checked.append(fixture.texts().at(number - 1));
    QCOMPARE(checked, shown);
    // Even a select-all that changes nothing is one edit.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Columns' change")});

    // Unselect all leaves hidden columns as they were.
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant({1, 2, 3}));
    // The new editor starts with all three columns checked and an empty filter, so the filter is
    // typed again before the click.
    fixture.build();
    fixture.filter(filter);
    fixture.button(UnselectAll)->click();
    // What remains checked are the hidden columns. With "AB" two rows are visible, so 3 - 2 = 1
    // remains; with blanks none does; with "q" all three do.
    QCOMPARE(fixture.parameter.toColumnIndexes(false).size(), 3 - shown.size());
}

void TestMultipleColumnsWidgets::filterIgnoresCaseByTheOneRule_data()
{
    // Adds the data columns "typed" and "listed" fetched by the test below, along with rows that
    // fit the names from caseBlindNames().
    addCaseBlindFilterRows();
}

void TestMultipleColumnsWidgets::filterIgnoresCaseByTheOneRule()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    ColumnsEditor fixture(caseBlindNames());
    fixture.build();
    // Shows that every name is listed before filtering, so a name absent from the next comparison
    // was hidden by the filter.
    QCOMPARE(fixture.texts(), caseBlindNames());
    fixture.filter(typed);
    QCOMPARE(fixture.shownTexts(), listed);
}

void TestMultipleColumnsWidgets::clickAndSpaceFlipOnce()
{
    ColumnsEditor fixture;
    fixture.build();
    // The click position comes from the laid-out row, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(fixture.editor.get(), testWaitMs));
    // Row 2 is column 3. One change signal proves that a click flips the check mark once; a second
    // flip by the same click would leave the column unchecked.
    fixture.clickRow(2);
    QCOMPARE(fixture.parameter.toColumnIndexes(false), QList<int>{3});
    QCOMPARE(fixture.changes->count(), 1);
    fixture.clickRow(2);
    QCOMPARE(fixture.parameter.toColumnIndexes(false), QList<int>{});

    // The key press acts on the current row, here row 4, which is column 5. Making that row
    // current is not an edit itself: the three changes counted below are the two clicks and the
    // key press.
    fixture.list()->setFocus();
    fixture.list()->setCurrentRow(4);
    QTest::keyClick(fixture.list(), Qt::Key_Space);
    QCOMPARE(fixture.parameter.toColumnIndexes(false), QList<int>{5});
    QCOMPARE(fixture.changes->count(), 3);
    QCOMPARE(fixture.window.prepared.size(), 3);
    // As many steps finished as prepared, so no edit leaves an undo step open.
    QCOMPARE(fixture.window.finished, 3);
}

void TestMultipleColumnsWidgets::editsAreOneStep_data()
{
    // The kind is passed as int, the stored and written values as document text. An action is
    // "click" with a 1-based column number, or the name of one of the two select buttons.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("written");

    const int columns = int(ParameterKind::MultipleColumns);
    const int remove = int(ParameterKind::RemoveColumns);
    QTest::newRow("check one") << columns << documentText({4}) << "click 2" << documentText({2, 4});
    QTest::newRow("uncheck one") << columns << documentText({2, 4}) << "click 4" << documentText({2});
    QTest::newRow("select all") << columns << documentText({3}) << "select all" << documentText({1, 2, 3, 4, 5});
    QTest::newRow("unselect all") << columns << documentText({1, 5}) << "unselect all" << QString();
    // Stored as 5, 1 and then 3 is clicked: the edit writes 1, 3, 5, the order of the list and not
    // the order of choosing.
    QTest::newRow("stored order becomes list order") << columns << documentText({5, 1}) << "click 3"
                                                     << documentText({1, 3, 5});
    QTest::newRow("columns to remove alike") << remove << documentText({1}) << "click 5" << documentText({1, 5});
}

void TestMultipleColumnsWidgets::editsAreOneStep()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QString, written);

    ColumnsEditor fixture(fiveNames, int(ItemStatus::UpToDate), ParameterKind(kind));
    fixture.parameter.readValue(stored, 70);
    // The text has to survive reading and writing unchanged, even in the order 5, 1. Any
    // difference found after the action is therefore the work of the edit.
    QCOMPARE(fixture.parameter.writeValue(), stored);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.editor.get(), testWaitMs));
    // Created after build(), so signals sent while the editor is set up are not counted.
    QSignalSpy checked(fixture.editor.get(), &MultipleColumnsWidget::checkedChanged);
    // For "click 4" the part after the blank is 4, which becomes row 3.
    if (action.startsWith(QLatin1String("click")))
        fixture.clickRow(action.section(QLatin1Char(' '), 1).toInt() - 1);
    else
        fixture.button(action == QLatin1String("select all") ? SelectAll : UnselectAll)->click();
    QCOMPARE(fixture.parameter.writeValue(), written);
    // One step, however many columns the action flips: select all turns four of them on and is
    // still a single entry.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Columns' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(checked.count(), 1);
}

void TestMultipleColumnsWidgets::columnsKeptByIdentity()
{
    ColumnsEditor fixture;
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant({2, 4}));
    // The ids of "name" and "country", in this order. They are compared with the parameter again
    // once the columns have moved.
    const QList<ColumnId> chosen = fixture.parameter.toColumnIds();
    // Upstream the columns turn round and "name" gets a new name.
    Dataset &dataset = fixture.source.mutableDataset();
    // A copy to write into, so each name and id is still read from the untouched table. Reversing
    // in place would overwrite column 0 before column 4 had read it.
    Dataset turned = dataset;
    for (int column = 0; column < 5; ++column) {
        turned.setColumnName(DataIndex(column), dataset.columnName(DataIndex(4 - column)));
        // The id moves along with the name, which makes this a move of the same columns and not a
        // renaming: position 0 gets the id of the old position 4.
        turned.setColumnId(DataIndex(column), dataset.columnId(DataIndex(4 - column)));
    }
    // Position 3 now holds the former "name". Its text changes and its id does not, so the choice
    // has to survive the renaming as well.
    turned.setColumnName(DataIndex(3), QStringLiteral("full name"));
    dataset = turned;
    fixture.build();
    QCOMPARE(fixture.texts(), (QStringList{"amount", "country", "city", "full name", "id"}));
    // The reversal swaps places 2 and 4, so the numbers read as before although each now means the
    // other column. The ids compared after the click show which is which.
    QCOMPARE(fixture.list()->checkedNumbers(), (QList<int>{2, 4}));
    fixture.clickRow(0);
    // Adding "amount" writes the ids in the new list order: amount at 1, country at 2, then the
    // renamed column at 4. The two kept ids are thus the reverse of how they were stored.
    QCOMPARE(fixture.parameter.toColumnIds(), (QList<ColumnId>{dataset.columnId(DataIndex(0)), chosen.at(1),
                                                               chosen.at(0)}));
    QCOMPARE(fixture.parameter.writeValue(), documentText({1, 2, 4}));
}

void TestMultipleColumnsWidgets::missingColumnStaysUntilUnchecked()
{
    ColumnsEditor fixture;
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant({2, 3}));
    // Copied before the column is removed, as the table can no longer supply this id afterwards.
    const ColumnId city = fixture.source.dataset().columnId(DataIndex(2));
    // A full copy, put back later to let the removed column return with the same id.
    Dataset original = fixture.source.dataset();
    fixture.source.mutableDataset().removeColumn(DataIndex(2));

    // Shown, checked and marked at the end; never replaced by the column now third.
    fixture.build();
    QCOMPARE(fixture.texts(), (QStringList{"id", "name", "country", "amount", "<Missing column>"}));
    // "name" stays at number 2. The missing column takes the row after the four that exist, which
    // gives it number 5.
    QCOMPARE(fixture.list()->checkedNumbers(), (QList<int>{2, 5}));
    QCOMPARE(fixture.list()->item(4)->foreground().color(), attentionColor());
    // The missing entry counts on both sides: one of the two checked, and one of the five listed.
    QCOMPARE(fixture.countLabel()->text(), QStringLiteral("2 of 5 columns selected"));

    // Another edit keeps it, so that it is back when the column is.
    fixture.clickRow(0);
    // The click added "id", and the edit wrote the missing column back along with the others.
    QVERIFY(fixture.parameter.toColumnIds().contains(city));
    fixture.source.mutableDataset() = original;
    fixture.build();
    QCOMPARE(fixture.texts(), fiveNames);
    // The restored table has the old id at position 2 again, so "city" is checked in its own place
    // next to "id" and "name".
    QCOMPARE(fixture.list()->checkedNumbers(), (QList<int>{1, 2, 3}));

    // Unchecking it is what lets it go.
    fixture.source.mutableDataset().removeColumn(DataIndex(2));
    fixture.build();
    // With "city" removed once more, row 4 is the missing entry again, after the four real
    // columns.
    fixture.clickRow(4);
    QVERIFY(!fixture.parameter.toColumnIds().contains(city));
    QCOMPARE(fixture.parameter.writeValue(), documentText({1, 2}));
}

void TestMultipleColumnsWidgets::noHeaderListsNumbers()
{
    // All three names are empty, so the texts in the list can only come from the column positions.
    StateSource source(QStringList{QString(), QString(), QString()});
    source.mutableDataset().setHasHeader(false);
    Parameter parameter(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"), &source);
    MultipleColumnsParameterWidget editor(nullptr, &parameter);
    QStringList texts;
    for (int row = 0; row < editor.listWidget()->count(); ++row)
        texts.append(editor.listWidget()->item(row)->text());
    QCOMPARE(texts, (QStringList{"1", "2", "3"}));
    // Without a header the empty first line is a row of values like the others.
    QCOMPARE(editor.listWidget()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("( , 0, 10 )"));
}

void TestMultipleColumnsWidgets::setCheckedColumnsCommits()
{
    ColumnsEditor fixture;
    fixture.build();
    QSignalSpy checked(fixture.editor.get(), &MultipleColumnsWidget::checkedChanged);
    // A change made by code goes the same way as one by mouse: the parameter is written, one undo
    // step is prepared and the signal is sent once.
    fixture.editor->setCheckedColumns({1, 3});
    QCOMPARE(fixture.editor->checkedColumns(), (QList<int>{1, 3}));
    QCOMPARE(fixture.parameter.writeValue(), documentText({1, 3}));
    QCOMPARE(fixture.window.prepared.size(), 1);
    QCOMPARE(checked.count(), 1);
}

void TestMultipleColumnsWidgets::criteriaPreview_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("canApply");

    const QString more = QStringLiteral("\u2026 + 5 more");
    // A listing shows at most twenty names. With 25 matches, c1 to c20 are written out and the
    // last line counts the other five.
    QStringList twenty;
    for (int column = 1; column <= 20; ++column)
        twenty.append(QStringLiteral("c%1").arg(column));
    // The third value is the index in the check or uncheck choice: 0 checks, 1 unchecks. "c"
    // matches all three names, and as column 2 is checked already, two are left to change.
    QTest::newRow("one to check, one already")
        << 3 << QList<int>{2} << 0 << "c"
        << "3 columns match\n\n2 columns will be checked :\nc1\nc3\n\n1 column is already checked :\nc2\n\nPress "
           "'Apply' to make changes"
        << true;
    // Only three columns exist, so "c1" matches a single name. It is unchecked already, which
    // leaves nothing to apply.
    QTest::newRow("all already unchecked") << 3 << QList<int>{} << 1 << "c1"
                                           << "1 column match\n\n1 column is already unchecked :\nc1" << false;
    QTest::newRow("nothing matches") << 3 << QList<int>{} << 0 << "q" << "0 columns match" << false;
    QTest::newRow("long listings end in a count")
        << 25 << QList<int>{} << 0 << "c"
        << "25 columns match\n\n25 columns will be checked :\n" + twenty.join('\n') + "\n" + more
               + "\n\nPress 'Apply' to make changes"
        << true;
    QTest::newRow("no text: no results") << 3 << QList<int>{} << 0 << "" << "" << false;
}

void TestMultipleColumnsWidgets::criteriaPreview()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, checked);
    QFETCH(int, check);
    QFETCH(QString, text);
    QFETCH(QString, results);
    QFETCH(bool, canApply);

    QStringList names;
    for (int column = 1; column <= columns; ++column)
        names.append(QStringLiteral("c%1").arg(column));
    ColumnsEditor fixture(names);
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant(checked));
    fixture.build();
    // The dialog takes rows counted from 0, the parameter numbers counted from 1.
    QList<int> rows;
    for (int number : checked)
        rows.append(number - 1);
    // Built directly and never executed, so no event loop blocks and its children can be set and
    // read in plain order.
    MultipleColumnsSelectDialog dialog(fixture.editor.get(), &fixture.source.dataset(), rows, true);
    dialog.findChild<QComboBox *>(QStringLiteral("m_checkUncheckComboBox"))->setCurrentIndex(check);
    dialog.findChild<DelayedEditLineEdit *>()->setText(text);
    dialog.onPreviewChanges();
    QCOMPARE(dialog.findChild<QPlainTextEdit *>()->toPlainText(), results);
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->isEnabled(), canApply);
    // A preview alone prepares no undo step.
    QCOMPARE(fixture.window.prepared.size(), 0);
}

void TestMultipleColumnsWidgets::criteriaCommitsOnceAfterClosing_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("applies");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("steps");

    // Of the five names only "city" and "country" have a "c", numbers 3 and 4. Without Apply the
    // stored 1 stays alone and no step is made.
    QTest::newRow("closed without apply") << QList<int>{1} << 0 << "c" << 0 << documentText({1}) << 0;
    QTest::newRow("check by name") << QList<int>{1} << 0 << "c" << 1 << documentText({1, 3, 4}) << 1;
    // The second Apply finds both columns checked already. The commit happens once, after the
    // dialog closes, so the number of Apply clicks does not show in the undo list.
    QTest::newRow("applied twice, one step") << QList<int>{} << 0 << "c" << 2 << documentText({3, 4}) << 1;
    QTest::newRow("uncheck by name") << QList<int>{1, 2, 3, 4, 5} << 1 << "c" << 1 << documentText({1, 2, 5}) << 1;
}

void TestMultipleColumnsWidgets::criteriaCommitsOnceAfterClosing()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, check);
    QFETCH(QString, text);
    QFETCH(int, applies);
    QFETCH(QString, written);
    QFETCH(int, steps);

    ColumnsEditor fixture;
    fixture.parameter.setValue(fixture.parameter.columnNumbersToVariant(stored));
    fixture.build();
    runCriteria(fixture, check, 0, text, applies);
    QCOMPARE(fixture.parameter.writeValue(), written);
    QCOMPARE(fixture.window.prepared.size(), steps);
    // A dialog closed without Apply sends no change signal either.
    QCOMPARE(fixture.changes->count(), steps);
}

void TestMultipleColumnsWidgets::criteriaWithoutRows()
{
    // Fewer than half checked: the dialog starts at "Check"; without rows only three rules.
    ColumnsEditor fixture;
    // The columns stay while the rows go, so the list is still filled and the criteria button can
    // be clicked.
    fixture.source.mutableDataset().setRowCount(0);
    fixture.build();
    QString results;
    // Start values that the comparisons below reject, so the test fails if the queued steps never
    // reach the dialog.
    int offered = 0;
    int checkChoice = -1;
    // Capturing by reference works here because the click below returns only after the dialog is
    // closed, while these variables still exist.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<MultipleColumnsSelectDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        offered = dialog->findChild<QComboBox *>(QStringLiteral("m_selectComboBox"))->count();
        checkChoice = dialog->findChild<QComboBox *>(QStringLiteral("m_checkUncheckComboBox"))->currentIndex();
        dialog->reject();
    });
    fixture.button(Criteria)->click();
    QCOMPARE(offered, 3);
    QCOMPARE(checkChoice, 0);
    QCOMPARE(fixture.window.prepared.size(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMultipleColumnsWidgets)
#include "tst_multiplecolumnswidgets.moc"
