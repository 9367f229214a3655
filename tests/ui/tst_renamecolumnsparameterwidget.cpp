/*
 * Drives the column rename editor, its table and its two dialogs against a source with made-up
 * columns. RenameEditor holds the source, the parameter, the editor, an undo recorder and a signal
 * spy, and DialogFixture adds a dialog working on that editor's table. A test acts through a
 * button, a key press or a slot, then compares the names shown, the value stored and the undo
 * steps or signals counted. Renames are tied to column ids and not to positions, and a column that
 * keeps its name gets no entry. build() has to run before a test uses the table.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/prefixsuffixdialog.h"
#include "ui/parameters/renamecolumnsparameterwidget.h"
#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui/parameters/replacedialog.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Entries = QList<RenameEntry>;

// The member order matters. The parameter is given the address of the source, and the editor that
// of the parameter, so each is declared after what it points to and destroyed before it.
struct RenameEditor
{
    explicit RenameEditor(const QStringList &names, int state = int(ItemStatus::UpToDate))
        : source(names, state),
          parameter(ParameterKind::RenameColumns, QStringLiteral("RenameColumns"), QStringLiteral("Columns"), &source)
    {
    }
    // Kept apart from the constructor so that a test can reshape the source first. The value is
    // set before the editor exists and the spy is attached after it, so filling the table is not
    // counted as a change.
    void build(const Entries &entries = Entries())
    {
        parameter.setValue(renameEntriesToVariant(entries));
        editor = std::make_unique<RenameColumnsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &RenameColumnsParameterWidget::parameterValueChanged);
        editor->resize(700, 300);
        editor->show();
    }
    RenameColumnsTableWidget *table() const { return editor->table(); }
    // The new name in column 1 is a line edit placed in the cell, while the old name in column 0
    // is a plain table item. The cast gives null if the cell holds something else.
    QLineEdit *newNameEdit(int row) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, 1)); }
    // Goes through the rows by number, so rows hidden by the filter are included.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            names.append(newNameEdit(row)->text());
        return names;
    }
    // Bold is how a row shows that it has a rename, so this list tells which rows the table takes
    // as renamed.
    QList<bool> boldRows() const
    {
        QList<bool> bold;
        for (int row = 0; row < table()->rowCount(); ++row)
            bold.append(newNameEdit(row)->font().bold());
        return bold;
    }
    // Numbers start at 1 inside the id: column 0 is ColumnId(7, 1) and column 2 is ColumnId(7, 3).
    // The data functions have no fixture and write these ids out in full.
    ColumnId id(int column) const { return ColumnId(7, uint(column + 1)); }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<RenameColumnsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// One value for each way of changing names in toolIsOneUndoStep(). Type is a key press in the
// first row, the others are buttons.
enum class Tool { Lower, Upper, Title, Underscore, Unique, Reset, Paste, Type };

// The marker *NORENAME* as it is written in a document, where %2A is an asterisk. It stands in the
// place of each column that keeps its name.
const QString kept = QStringLiteral("%2ANORENAME%2A");

// Works for both dialogs, as it reaches their controls by object name. Renaming a control in a
// form makes findChild() return null here, and the helpers use the result unchecked.
template<typename Dialog>
struct DialogFixture
{
    explicit DialogFixture(const QStringList &names) : editor(names)
    {
        editor.build();
        dialog = std::make_unique<Dialog>(editor.table());
    }
    QString preview() const { return dialog->template findChild<QLabel *>(QStringLiteral("m_resultsLabel"))->text(); }
    QPushButton *apply() const
    {
        return dialog->template findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
    }
    // A key press for each character, Greek ones included.
    void type(const char *field, const QString &text) const
    {
        QLineEdit *edit = dialog->template findChild<QLineEdit *>(QString::fromLatin1(field));
        // The character travels as the text of the event, which the line edit inserts, so no key
        // code is needed for Greek letters. Each one is a separate edit, as in real typing.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void check(const char *box, bool on) const
    {
        dialog->template findChild<QCheckBox *>(QString::fromLatin1(box))->setChecked(on);
    }
    void choose(const char *combo, int index) const
    {
        dialog->template findChild<QComboBox *>(QString::fromLatin1(combo))->setCurrentIndex(index);
    }

    // Declared before the dialog so that it is destroyed after it: the dialog was built on this
    // editor's table and must go first.
    RenameEditor editor;
    std::unique_ptr<Dialog> dialog;
};

} // namespace
// Needed before these types can be used in addColumn() and QFETCH. The macro has to stand outside
// any namespace, and lists of these types are covered by it as well.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(RenameEntry)
Q_DECLARE_METATYPE(ColumnId)

class TestRenameColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsOldAndNewNames();
    void noSourceResultShowsNoColumns();
    void toolIsOneUndoStep_data();
    void toolIsOneUndoStep();
    void uniqueWithoutDuplicatesChangesNothing();
    void unchangedNamesGiveNoEntry_data();
    void unchangedNamesGiveNoEntry();
    void copyThenPasteGivesTheSameNames();
    void paste_data();
    void paste();
    void filterHidesRowsOnly();
    void keepsRenamesByIdentity_data();
    void keepsRenamesByIdentity();
    void prefixSuffixPreview_data();
    void prefixSuffixPreview();
    void prefixSuffixApplyIsOneUndoStep();
    void replacePreview_data();
    void replacePreview();

private:
    TestApplication m_application;
};

void TestRenameColumnsParameterWidget::showsOldAndNewNames()
{
    RenameEditor fixture({QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Country")});
    // Only the second column has a rename, so the rows on either side show what an untouched
    // column looks like: its old name, not bold, and the marker in newNames().
    fixture.build({{fixture.id(1), QStringLiteral("Town")}});
    RenameColumnsTableWidget *table = fixture.table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Old name"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("City"));
    // Without flags the old name can be neither selected nor edited; it is there to be read.
    QCOMPARE(table->item(1, 0)->flags(), Qt::NoItemFlags);
    QCOMPARE(fixture.shownNames(), (QStringList{"Name", "Town", "Country"}));
    QCOMPARE(fixture.boldRows(), (QList<bool>{false, true, false}));
    QCOMPARE(table->newNames(), (QStringList{"*NORENAME*", "Town", "*NORENAME*"}));
    QCOMPARE(fixture.editor->value(), fixture.parameter.value());
    QVERIFY(toolButton(fixture.editor.get(), QStringLiteral("Copy new names"))->isEnabled());
    // Opening the editor must leave no trace: no signal and no undo step until the user changes
    // something.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestRenameColumnsParameterWidget::noSourceResultShowsNoColumns()
{
    // The source knows a column, but its result is out of date, so the table must stay empty
    // instead of showing names that may no longer hold.
    RenameEditor fixture({QStringLiteral("Name")}, int(ItemStatus::NeedsUpdating));
    const Entries stored{{fixture.id(0), QStringLiteral("Who")}};
    fixture.build(stored);
    QCOMPARE(fixture.table()->rowCount(), 0);
    QVERIFY(!toolButton(fixture.editor.get(), QStringLiteral("Copy new names"))->isEnabled());
    // What is stored stays, whatever edit comes while there are no rows.
    fixture.table()->onUpper();
    QCOMPARE(fixture.parameter.toRenameColumns(), stored);
}

void TestRenameColumnsParameterWidget::toolIsOneUndoStep_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Tool>("tool");
    // The names as the document writes them, with percent codes: %20 for a space, %27 for an
    // apostrophe, %09 for a tab, %2C for a comma and %21 for an exclamation mark.
    QTest::addColumn<QStringList>("document");

    const QStringList mixed{"hello WORLD", "o'neil", "a b\tc"};
    // Two of the three names are in lower case already. The tool leaves them the same, so they are
    // written as kept and not as renames to themselves.
    QTest::newRow("lower") << mixed << Tool::Lower << QStringList{"hello%20world", kept, kept};
    QTest::newRow("upper") << mixed << Tool::Upper << QStringList{"HELLO%20WORLD", "O%27NEIL", "A%20B%09C"};
    // A space and a tab both start a new word, so "a b\tc" becomes three capitals. An apostrophe
    // does not, which gives "O'neil" and not "O'Neil".
    QTest::newRow("title") << mixed << Tool::Title << QStringList{"Hello%20World", "O%27neil", "A%20B%09C"};
    QTest::newRow("underscore") << mixed << Tool::Underscore << QStringList{"hello_WORLD", kept, "a_b_c"};
    // The names are settled from the top. The first "a" stays, the second becomes "a-2", and the
    // third, which was "a-2" all along, now clashes and becomes "a-2-2".
    QTest::newRow("unique") << QStringList{"a", "a", "a-2"} << Tool::Unique << QStringList{kept, "a-2", "a-2-2"};
    QTest::newRow("unique is case-sensitive") << QStringList{"Name", "name", "Name"} << Tool::Unique
                                              << QStringList{kept, kept, "Name-2"};
    QTest::newRow("reset") << mixed << Tool::Reset << QStringList{kept, kept, kept};
    // Two names for three rows: the quotes keep "y,z" together as one name, and the third column
    // is left alone.
    QTest::newRow("paste") << mixed << Tool::Paste << QStringList{"x", "y%2Cz", kept};
    QTest::newRow("type") << mixed << Tool::Type << QStringList{"hello%20WORLD%21", kept, kept};
}

void TestRenameColumnsParameterWidget::toolIsOneUndoStep()
{
    QFETCH(QStringList, names);
    QFETCH(Tool, tool);
    QFETCH(QStringList, document);

    RenameEditor fixture(names);
    // Reset has something to undo.
    fixture.build(tool == Tool::Reset ? Entries{{fixture.id(0), QStringLiteral("x")}, {fixture.id(2), QStringLiteral("y")}}
                                      : Entries());
    // Buttons are found by the beginning of their tooltip, so rewording a tooltip means changing
    // the text here too.
    const auto click = [&](const char *toolTipStart) {
        toolButton(fixture.editor.get(), QString::fromLatin1(toolTipStart))->click();
    };
    switch (tool) {
    case Tool::Lower:
        click("Set all to lower");
        break;
    case Tool::Upper:
        click("Set all to upper");
        break;
    case Tool::Title:
        click("Set all to title");
        break;
    case Tool::Underscore:
        click("Replace space");
        break;
    case Tool::Unique:
        click("Make all names unique");
        break;
    case Tool::Reset:
        click("Reset all");
        break;
    case Tool::Paste:
        setClipboardText(QStringLiteral("x,\"y,z\""));
        click("Paste in");
        break;
    case Tool::Type:
        fixture.newNameEdit(0)->end(false);
        QTest::keyClick(fixture.newNameEdit(0), Qt::Key_Exclam);
        // The row must turn bold while the user is still typing in it, without the table being
        // built again.
        QVERIFY(fixture.newNameEdit(0)->font().bold());
        break;
    }
    // One step and one signal are expected however many rows change: "upper" renames three columns
    // here, and a single undo must take all of them back.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Columns' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
}

void TestRenameColumnsParameterWidget::uniqueWithoutDuplicatesChangesNothing()
{
    RenameEditor fixture({QStringLiteral("a"), QStringLiteral("b")});
    fixture.build();
    fixture.table()->onUnique();
    // The names are unique already, so the tool must not leave an undo step that undoes nothing,
    // nor set off a new run through the signal.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestRenameColumnsParameterWidget::unchangedNamesGiveNoEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Entries>("entries");

    QTest::newRow("set back to the old name") << QStringLiteral("b") << Entries();
    // Typing the marker itself means no rename. It must not end up as a column that is really
    // called *NORENAME*.
    QTest::newRow("the no-rename marker") << QStringLiteral("*NORENAME*") << Entries();
    QTest::newRow("a new name") << QStringLiteral("c") << Entries{{ColumnId(7, 2), QStringLiteral("c")}};
}

void TestRenameColumnsParameterWidget::unchangedNamesGiveNoEntry()
{
    QFETCH(QString, typed);
    QFETCH(Entries, entries);

    RenameEditor fixture({QStringLiteral("a"), QStringLiteral("b")});
    // The column starts with a rename, so an empty result proves that the entry was taken out and
    // not merely never added.
    fixture.build({{fixture.id(1), QStringLiteral("renamed")}});
    fixture.newNameEdit(1)->setText(typed);
    // setText() does not send textEdited, so the signal is sent by hand to set off what typing
    // would.
    emit fixture.newNameEdit(1)->textEdited(typed);
    QCOMPARE(fixture.parameter.toRenameColumns(), entries);
}

void TestRenameColumnsParameterWidget::copyThenPasteGivesTheSameNames()
{
    RenameEditor fixture({QStringLiteral("old1"), QStringLiteral("old2"), QStringLiteral("old3")});
    // The three names cover the quoting: a plain one, one with a comma that needs quotes, and one
    // with a quote that is doubled inside them.
    const Entries entries{{fixture.id(0), QStringLiteral("a")},
                          {fixture.id(1), QStringLiteral("b,c")},
                          {fixture.id(2), QStringLiteral("d\"e")}};
    fixture.build(entries);
    fixture.table()->onCopy();
    QCOMPARE(clipboardText(), QStringLiteral("a,\"b,c\",\"d\"\"e\""));
    // The renames are cleared in between, so the last check can only pass if the paste brought
    // them back.
    fixture.table()->onReset();
    QCOMPARE(fixture.parameter.toRenameColumns(), Entries());
    fixture.table()->onPaste();
    QCOMPARE(fixture.parameter.toRenameColumns(), entries);
}

void TestRenameColumnsParameterWidget::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("shown");

    // Five names for three rows: "y" and "z" have no column to go to and are dropped.
    QTest::newRow("more names than rows") << QStringLiteral("v,w,x,y,z") << QStringList{"v", "w", "x"};
    // The third row is not reached by the paste and keeps its old name, "c", instead of being
    // emptied.
    QTest::newRow("fewer names than rows") << QStringLiteral("v,w") << QStringList{"v", "w", "c"};
    QTest::newRow("only the first line") << QStringLiteral("v,w,x\r\nq,r,s") << QStringList{"v", "w", "x"};
    QTest::newRow("empty clipboard") << QString() << QStringList{"a", "b", "c"};
}

void TestRenameColumnsParameterWidget::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, shown);

    RenameEditor fixture({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    fixture.build();
    setClipboardText(clipboard);
    fixture.table()->onPaste();
    QCOMPARE(fixture.shownNames(), shown);
    // An empty clipboard is no edit at all. The other rows send one signal for the whole paste,
    // not one for each name.
    QCOMPARE(fixture.changes->count(), clipboard.isEmpty() ? 0 : 1);
}

void TestRenameColumnsParameterWidget::filterHidesRowsOnly()
{
    RenameEditor fixture({QStringLiteral("xaby"), QStringLiteral("other"), QStringLiteral("third")});
    // The third column is found by its new name only: "third" does not hold the text, but "Abc"
    // does.
    fixture.build({{fixture.id(2), QStringLiteral("Abc")}});
    auto *filter = fixture.editor->findChild<DelayedFilterEdit *>();
    QCOMPARE(filter->hintText(), QStringLiteral("Filter columns"));
    filter->setText(QStringLiteral("AB"));
    // The filter waits a little after typing. Flushing applies it at once, so the test needs no
    // delay.
    filter->flushPendingChange();
    RenameColumnsTableWidget *table = fixture.table();
    // The old or the new name may hold the text, in any case.
    QCOMPARE((QList<bool>{table->isRowHidden(0), table->isRowHidden(1), table->isRowHidden(2)}),
             (QList<bool>{false, true, false}));
    QCOMPARE(fixture.changes->count(), 0);
    // The second row is hidden at this point, yet the tools work on the whole table: "other"
    // becomes "OTHER" and is copied with the rest.
    table->onUpper();
    QCOMPARE(fixture.shownNames(), (QStringList{"XABY", "OTHER", "ABC"}));
    table->onCopy();
    QCOMPARE(clipboardText(), QStringLiteral("XABY,OTHER,ABC"));
}

void TestRenameColumnsParameterWidget::keepsRenamesByIdentity_data()
{
    QTest::addColumn<QStringList>("upstream");
    QTest::addColumn<QList<ColumnId>>("ids");
    QTest::addColumn<QStringList>("shown");

    const ColumnId a(7, 1);
    const ColumnId b(7, 2);
    const ColumnId c(7, 3);
    // "B!" must stay with column b in the middle and "A" must move to the last row, where column a
    // now is.
    QTest::newRow("reordered") << QStringList{"c", "b", "a"} << QList<ColumnId>{c, b, a}
                               << QStringList{"c", "B!", "A"};
    // Column b is gone and c has moved up into its row. Matching by position would wrongly show
    // "B!" there.
    QTest::newRow("removed") << QStringList{"a", "c"} << QList<ColumnId>{a, c} << QStringList{"A", "c"};
}

void TestRenameColumnsParameterWidget::keepsRenamesByIdentity()
{
    QFETCH(QStringList, upstream);
    QFETCH(QList<ColumnId>, ids);
    QFETCH(QStringList, shown);

    RenameEditor fixture({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const Entries entries{{fixture.id(0), QStringLiteral("A")}, {fixture.id(1), QStringLiteral("B!")}};
    // Done before build(), so the editor meets the changed columns the first time it reads the
    // source, with renames stored for the old ones.
    reshapeSource(fixture.source, upstream, ids);
    fixture.build(entries);
    QCOMPARE(fixture.shownNames(), shown);
    // An edit keeps every rename, that of a column gone upstream too, so it
    // applies again when the column comes back.
    fixture.table()->onItemChanged();
    // Compared as hashes because the order of the entries does not matter here, only which column
    // has which name.
    const QHash<ColumnId, QString> stored = renameEntriesToHash(fixture.parameter.toRenameColumns());
    QCOMPARE(stored, renameEntriesToHash(entries));
}

void TestRenameColumnsParameterWidget::prefixSuffixPreview_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreAlready");
    QTest::addColumn<QString>("preview");

    // Type 0 adds in front. "xb" starts with "x" already and is passed over, so one name is left
    // to change.
    QTest::newRow("one name") << QStringList{"a", "xb"} << 0 << QStringLiteral("x") << true
                              << QStringLiteral("'Apply' will change 1 name, \"a\"->\"xa\"");
    // With the box off "xb" counts too and would become "xxb", which makes three. From two names
    // on, the text gives only the first as an example.
    QTest::newRow("several names") << QStringList{"a", "xb", "c"} << 0 << QStringLiteral("x") << false
                                   << QStringLiteral("'Apply' will change 3 names, E.g.: \"a\"->\"xa\"");
    // Type 1 adds at the end, and the check for text already there looks at the end as well: "a:x"
    // is passed over.
    QTest::newRow("suffix") << QStringList{"a:x", "b"} << 1 << QStringLiteral(":x") << true
                            << QStringLiteral("'Apply' will change 1 name, \"b\"->\"b:x\"");
    QTest::newRow("x: already added") << QStringList{"x:1"} << 0 << QStringLiteral("x:") << true
                                      << QStringLiteral("No changes");
    // Adding nothing leaves each name as it was, so there is no change to offer even with the box
    // off.
    QTest::newRow("no text") << QStringList{"a"} << 0 << QString() << false << QStringLiteral("No changes");
}

void TestRenameColumnsParameterWidget::prefixSuffixPreview()
{
    QFETCH(QStringList, names);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, ignoreAlready);
    QFETCH(QString, preview);

    DialogFixture<PrefixSuffixDialog> fixture(names);
    QCOMPARE(fixture.dialog->windowTitle(), QStringLiteral("Add Prefix/Suffix"));
    QCOMPARE(fixture.preview(), QStringLiteral("No changes"));
    QVERIFY(!fixture.apply()->isEnabled());
    fixture.choose("m_typeComboBox", type);
    fixture.check("m_ignoreAlreadyCheckBox", ignoreAlready);
    fixture.type("m_lineEdit", text);
    QCOMPARE(fixture.preview(), preview);
    // Apply follows the preview: it can be pressed only when there is something to change.
    QCOMPARE(fixture.apply()->isEnabled(), preview != QStringLiteral("No changes"));
    // A preview changes nothing.
    QCOMPARE(fixture.editor.shownNames(), names);
    QCOMPARE(fixture.editor.changes->count(), 0);
}

void TestRenameColumnsParameterWidget::prefixSuffixApplyIsOneUndoStep()
{
    DialogFixture<PrefixSuffixDialog> fixture({QStringLiteral("a"), QStringLiteral("b")});
    fixture.type("m_lineEdit", QStringLiteral("x"));
    fixture.apply()->click();
    QCOMPARE(fixture.preview(), QStringLiteral("Changes applied"));
    // The button stays off after use until an option changes, so a second click cannot add the
    // prefix twice by accident.
    QVERIFY(!fixture.apply()->isEnabled());
    QCOMPARE(fixture.editor.shownNames(), (QStringList{"xa", "xb"}));
    QCOMPARE(fixture.editor.window.prepared, QStringList{QStringLiteral("'Columns' change")});
    QCOMPARE(fixture.editor.parameter.writeValue(), documentText({"xa", "xb"}));
    // The same prefix again is a second change of every name.
    fixture.check("m_ignoreAlreadyCheckBox", true);
    // The preview starts from the new names, "xa" and "xb". Both begin with "x", so ticking the
    // box leaves nothing to do, and clearing it offers "xxa" next.
    QCOMPARE(fixture.preview(), QStringLiteral("No changes"));
    fixture.check("m_ignoreAlreadyCheckBox", false);
    QCOMPARE(fixture.preview(), QStringLiteral("'Apply' will change 2 names, E.g.: \"xa\"->\"xxa\""));
}

void TestRenameColumnsParameterWidget::replacePreview_data()
{
    QTest::addColumn<QStringList>("names");
    // 0 replaces the text wherever it occurs in a name, 1 needs the whole name to match, and 2
    // takes the text as a regular expression.
    QTest::addColumn<int>("matchType");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QStringList>("applied");

    const QStringList names{"a", "ab", "A"};
    QTest::newRow("text") << names << 0 << false << QStringLiteral("a") << QStringLiteral("b") << QStringList{"b", "bb", "b"};
    QTest::newRow("text, case-sensitive") << names << 0 << true << QStringLiteral("a") << QStringLiteral("b") << QStringList{"b", "bb", "A"};
    // Each of the three letters is replaced, not just the first match, and the capitals match too
    // because case is ignored.
    QTest::newRow("every match") << QStringList{"AaA"} << 0 << false << QStringLiteral("a") << QStringLiteral("b") << QStringList{"bbb"};
    // "ab" contains the text but is not equal to it, so it stays, while "A" matches when case is
    // ignored.
    QTest::newRow("exact text") << names << 1 << false << QStringLiteral("a") << QStringLiteral("b") << QStringList{"b", "ab", "b"};
    // Case is ignored a character at a time: Σ, σ and ς alike, ß apart from SS.
    QTest::newRow("Greek text") << QStringList{QStringLiteral("ΟΔΟΣ 1"), QStringLiteral("οδος"), QStringLiteral("Οδοσ")}
                                << 0 << false << QStringLiteral("οδοσ") << QStringLiteral("X")
                                << QStringList{QStringLiteral("X 1"), QStringLiteral("X"), QStringLiteral("X")};
    QTest::newRow("Greek exact text")
        << QStringList{QStringLiteral("ΑΡΙΘΜΟΣ"), QStringLiteral("αριθμος"), QStringLiteral("ΠΟΣΟΣ")} << 1 << false
        << QStringLiteral("αριθμοσ") << QStringLiteral("N")
        << QStringList{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("ΠΟΣΟΣ")};
    // Full case folding would turn ß into "ss" and match all three names. Comparing one character
    // with one character lets only "SS" match.
    QTest::newRow("sharp s stays apart") << QStringList{QStringLiteral("ß"), QStringLiteral("SS"), QStringLiteral("ẞ")}
                                         << 1 << false << QStringLiteral("ss") << QStringLiteral("N")
                                         << QStringList{QStringLiteral("ß"), QStringLiteral("N"), QStringLiteral("ẞ")};
    // The group catches "12" and \1 puts it into the new name, giving "c12". "x" does not match
    // and is left alone.
    QTest::newRow("regex with a group") << QStringList{"col_12", "x"} << 2 << false << QStringLiteral("col_(\\d+)") << QStringLiteral("c\\1")
                                        << QStringList{"c12", "x"};
    // An unfinished pattern matches nothing: the names stay, and Apply stays off.
    QTest::newRow("regex that does not compile") << names << 2 << false << QStringLiteral("(") << QStringLiteral("b") << names;
}

void TestRenameColumnsParameterWidget::replacePreview()
{
    QFETCH(QStringList, names);
    QFETCH(int, matchType);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(QStringList, applied);

    DialogFixture<ReplaceDialog> fixture(names);
    QCOMPARE(fixture.dialog->windowTitle(), QStringLiteral("Replace"));
    fixture.choose("m_replaceTypeComboBox", matchType);
    fixture.check("m_caseSensitiveCheckBox", caseSensitive);
    fixture.type("m_withLineEdit", with);
    // The pattern is typed key by key, so the dialog also holds unfinished forms such as "col_("
    // on the way and must get past them to the final one.
    fixture.type("m_replaceLineEdit", replace);
    int changed = 0;
    // The expected count comes from comparing the two lists. For "text, case-sensitive" it is 2,
    // as "A" stays the same.
    for (int i = 0; i < names.size(); ++i)
        changed += names.at(i) != applied.at(i) ? 1 : 0;
    QCOMPARE(fixture.preview().startsWith(QStringLiteral("'Apply' will change %1 ").arg(changed)), changed > 0);
    QCOMPARE(fixture.apply()->isEnabled(), changed > 0);
    // click() does nothing on a disabled button, so rows without a change can go through the same
    // steps and must end with no signal.
    fixture.apply()->click();
    QCOMPARE(fixture.editor.shownNames(), applied);
    QCOMPARE(fixture.editor.changes->count(), changed > 0 ? 1 : 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestRenameColumnsParameterWidget)
#include "tst_renamecolumnsparameterwidget.moc"
