/*
 * Drives the editor of a column-filter parameter as a user would and checks what ends up in the
 * parameter. Each test fills a FilterEditor fixture, whose build() stores the terms in a
 * Parameter, makes the widget over it and starts a signal spy. The tests then work the table,
 * combo boxes, buttons and clipboard, and read the result back from the parameter, the recorded
 * undo steps and the spy. build() has to run before the fixture's accessors, because they go
 * through the widget. Columns are referred to by ColumnId, not by name or position, and several
 * tests depend on that.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/filtercolumnsparameterwidget.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/operatorcomboboxdelegate.h"
#include "ui/widgets/tips.h"
#include "testwaits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The tests count on the source giving these three columns the ids 7*1, 7*2 and 7*3 in this order:
// a term on city, for example, has to show as "City".
const QStringList names{QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Country")};
const ColumnId name(7, 1);
const ColumnId city(7, 2);
const ColumnId country(7, 3);
// An id that the source does not have, for terms whose column has disappeared.
const ColumnId gone(99, 4);

using Terms = QList<Condition>;

// With the defaults the filter keeps the rows that match all terms; pass false, true for "Remove"
// with "any".
FilterTerms filterTerms(const Terms &terms, bool keep = true, bool matchAny = false)
{
    FilterTerms value;
    value.keep = keep;
    value.matchAny = matchAny;
    value.terms = terms;
    return value;
}

// The members depend on each other from top to bottom: the parameter holds the address of the
// source, the widget that of the parameter, and the spy watches the widget. Destruction runs the
// other way, so each goes before what it points to. Reordering the fields would break this.
struct FilterEditor
{
    FilterEditor() : source(names), parameter(ParameterKind::FilterColumns, QStringLiteral("Columns"),
                                              QStringLiteral("Filtering"), &source)
    {
    }
    // Stores the terms first, so the widget finds them when it is constructed. The spy is attached
    // last, so its count covers only what happens after the widget is complete.
    void build(const FilterTerms &terms)
    {
        parameter.setValue(filterTermsToVariant(terms));
        editor = std::make_unique<FilterColumnsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &FilterColumnsParameterWidget::parameterValueChanged);
        editor->resize(600, 300);
        // A window on screen is what lets a value cell take focus and lets a test wait for
        // exposure.
        editor->show();
    }
    FilterColumnsTableWidget *table() const { return editor->table(); }
    // The table's cells are widgets: the column chooser in 0, the operator in 1 and the value in
    // 2. A row that does not exist gives null, so callers ask only for rows they know are there.
    SingleColumnFilteredWidget *chooser(int row) const
    {
        return qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, 0));
    }
    QComboBox *operators(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 1)); }
    QLineEdit *valueEdit(int row) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, 2)); }
    // Looks at direct children only, because the operator cells inside the table are combo boxes
    // too. This one and the match type are told apart by their order alone, so another combo box
    // placed directly in the editor ahead of them would shift both indexes.
    QComboBox *keepComboBox() const { return editor->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).at(0); }
    QComboBox *matchComboBox() const { return editor->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).at(1); }
    // Reads the parameter rather than the table, so a test sees what was really stored.
    Terms storedTerms() const { return parameter.toFilterTerms().terms; }
    // Selects one row over all three columns. The old selection has to be cleared first, since
    // setRangeSelected() adds to it.
    void selectRow(int row) const
    {
        table()->clearSelection();
        table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 2), true);
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<FilterColumnsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// One value for each way of editing; editIsOneUndoStep() has a case for each.
enum class Edit { Add, InsertKey, RemoveSelected, DeleteKey, Clear, ChooseColumn, ChooseOperator, TypeValue, Remove,
                  MatchAny, Paste };

} // namespace
// QTest::addColumn() and QFETCH carry values in a QVariant, which needs these types declared. The
// macro has to stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ColumnId)
Q_DECLARE_METATYPE(Condition)
Q_DECLARE_METATYPE(FilterTerms)

class TestFilterColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsStoredTerms();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void deleteKeyWithoutSelection();
    void copyThenPasteDuplicates();
    void paste_data();
    void paste();
    void summary_data();
    void summary();
    void matchTypeFollowsRowCount();
    void keepsColumnsByIdentity_data();
    void keepsColumnsByIdentity();

private:
    // One application serves all tests of the class, so settings and collected messages carry over
    // from one test to the next. A test that reads them resets them first.
    TestApplication m_application;
};

void TestFilterColumnsParameterWidget::showsStoredTerms()
{
    FilterEditor fixture;
    // One term for each state a column can be in: present in the source, not set, and set but
    // absent from the source.
    fixture.build(filterTerms({Condition(city, 1, QStringLiteral("x")), Condition(ColumnId(), 19, QStringLiteral("kept")),
                               Condition(gone, 0, QStringLiteral("y"))},
                              false, true));
    FilterColumnsTableWidget *table = fixture.table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Op."));
    QCOMPARE(fixture.chooser(0)->itemText(fixture.chooser(0)->currentIndex()), QStringLiteral("City"));
    // A term without a column selects the entry at index 0; the source's columns follow from index
    // 1.
    QCOMPARE(fixture.chooser(1)->currentIndex(), 0);
    QCOMPARE(fixture.chooser(1)->itemText(0), QStringLiteral("<Any>"));
    QCOMPARE(fixture.chooser(2)->itemText(fixture.chooser(2)->currentIndex()), QStringLiteral("<Missing column>"));
    QCOMPARE(fixture.operators(0)->currentText(), QStringLiteral("="));
    // Operators are numbered 0 to 20, and the number is also the index in this box, so term
    // operator 19 selects entry 19.
    QCOMPARE(fixture.operators(1)->count(), 21);
    QCOMPARE(fixture.operators(1)->currentText(), QString(QChar(0x2205)));
    // The open list names each operator in full.
    QVERIFY(qobject_cast<OperatorComboBoxDelegate *>(fixture.operators(1)->itemDelegate()));
    // An emptiness test needs no value: its cell is off but keeps the text.
    QVERIFY(fixture.valueEdit(0)->isEnabled());
    QVERIFY(!fixture.valueEdit(1)->isEnabled());
    QCOMPARE(fixture.valueEdit(1)->text(), QStringLiteral("kept"));
    QCOMPARE(fixture.keepComboBox()->currentText(), QStringLiteral("Remove"));
    QCOMPARE(fixture.matchComboBox()->currentText(), QStringLiteral("Matching any (OR)"));
    // Showing is not editing.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
    // The whole value must come back unchanged, including the id of the missing column and the
    // text in the disabled cell.
    QCOMPARE(fixture.editor->value(), fixture.parameter.value());
}

void TestFilterColumnsParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    // The saved form, field by field: the keep flag, the match-any flag, then column, operator and
    // value for each term. An unset column is written as 0.
    QTest::addColumn<QStringList>("document");

    // Keep, match all, (Name = x), (<Any> c y): columns are written as their numbers.
    const QStringList start{"1", "0", "1", "1", "x", "0", "0", "y"};
    // A new term starts with no column, operator 0 and an empty value.
    QTest::newRow("add") << Edit::Add << start + QStringList{"0", "0", ""};
    QTest::newRow("Insert key") << Edit::InsertKey << start + QStringList{"0", "0", ""};
    QTest::newRow("remove selected") << Edit::RemoveSelected << QStringList{"1", "0", "0", "0", "y"};
    QTest::newRow("Delete key") << Edit::DeleteKey << QStringList{"1", "0", "0", "0", "y"};
    QTest::newRow("clear") << Edit::Clear << QStringList{"1", "0"};
    QTest::newRow("choose a column") << Edit::ChooseColumn << QStringList{"1", "0", "1", "1", "x", "3", "0", "y"};
    // The value x stays in the document although operator 19 does not use it, so going back to
    // another operator would not lose it.
    QTest::newRow("choose an operator") << Edit::ChooseOperator
                                         << QStringList{"1", "0", "1", "19", "x", "0", "0", "y"};
    QTest::newRow("type a value") << Edit::TypeValue << QStringList{"1", "0", "1", "1", "x", "0", "0", "yz"};
    QTest::newRow("remove matches") << Edit::Remove << QStringList{"0", "0", "1", "1", "x", "0", "0", "y"};
    QTest::newRow("match any") << Edit::MatchAny << QStringList{"1", "1", "1", "1", "x", "0", "0", "y"};
    // Column 7*2 is saved as 2, and the value ^a,b is percent-encoded: ^ becomes %5E and the comma
    // %2C.
    QTest::newRow("paste") << Edit::Paste << start + QStringList{"2", "8", "%5Ea%2Cb"};
}

// Makes one edit through the control a user would use, then expects exactly one finished undo
// step, one change signal and the document given by the data row. An edit that stored its value
// twice, or not at all, would fail one of the counts.
void TestFilterColumnsParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, document);

    FilterEditor fixture;
    // Two terms, so that one is left after a removal and the match type can be chosen, which a
    // single term does not allow.
    fixture.build(filterTerms({Condition(name, 1, QStringLiteral("x")), Condition(ColumnId(), 0, QStringLiteral("y"))}));
    FilterColumnsTableWidget *table = fixture.table();
    switch (edit) {
    case Edit::Add:
        toolButton(fixture.editor.get(), QStringLiteral("Add a filter"))->click();
        break;
    case Edit::InsertKey:
        QTest::keyClick(table, Qt::Key_Insert);
        break;
    case Edit::RemoveSelected:
        // The button acts on the selection, so the row has to be selected before the click.
        fixture.selectRow(0);
        toolButton(fixture.editor.get(), QStringLiteral("Remove selected"))->click();
        break;
    case Edit::DeleteKey:
        fixture.selectRow(0);
        QTest::keyClick(table, Qt::Key_Delete);
        break;
    case Edit::Clear:
        toolButton(fixture.editor.get(), QStringLiteral("Remove all"))->click();
        break;
    case Edit::ChooseColumn:
        // Index 3 is Country, because index 0 is the entry for any column.
        fixture.chooser(1)->setCurrentIndex(3);
        break;
    case Edit::ChooseOperator:
        fixture.operators(0)->setCurrentIndex(19);
        // The value cell has to go off as soon as the operator is chosen, without rebuilding the
        // editor.
        QVERIFY(!fixture.valueEdit(0)->isEnabled());
        break;
    case Edit::TypeValue:
        fixture.valueEdit(1)->setFocus();
        // Moves the cursor behind the y and drops any selection, so the typed letter is added to
        // the text instead of replacing it: y becomes yz.
        fixture.valueEdit(1)->end(false);
        QTest::keyClick(fixture.valueEdit(1), Qt::Key_Z);
        break;
    case Edit::Remove:
        fixture.keepComboBox()->setCurrentIndex(1);
        break;
    case Edit::MatchAny:
        fixture.matchComboBox()->setCurrentIndex(1);
        break;
    case Edit::Paste:
        // The quotes hold the comma inside the value; without them the line would have four
        // fields.
        setClipboardText(QStringLiteral("7*2,8,\"^a,b\""));
        toolButton(fixture.editor.get(), QStringLiteral("Paste in"))->click();
        break;
    }
    // The step is named after the parameter's text, "Filtering", which the fixture sets.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Filtering' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
}

void TestFilterColumnsParameterWidget::deleteKeyWithoutSelection()
{
    FilterEditor fixture;
    fixture.build(filterTerms({Condition(name, 1, QStringLiteral("x"))}));
    fixture.table()->clearSelection();
    // Neither key may fall back on the current row when nothing is selected: the term stays, and
    // no empty undo step appears.
    QTest::keyClick(fixture.table(), Qt::Key_Delete);
    QTest::keyClick(fixture.table(), Qt::Key_Backspace);
    QCOMPARE(fixture.table()->rowCount(), 1);
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestFilterColumnsParameterWidget::copyThenPasteDuplicates()
{
    // Covers what is hard to carry through text: a comma and quotes in a value, an unset column
    // with an empty value, and a column the source no longer has.
    const Terms terms{Condition(city, 1, QStringLiteral("a,\"b\"")), Condition(ColumnId(), 19, QString()),
                      Condition(gone, 14, QStringLiteral("fuzzy"))};
    FilterEditor fixture;
    fixture.build(filterTerms(terms));
    toolButton(fixture.editor.get(), QStringLiteral("Copy filter"))->click();
    // One line per term with column, operator and value. A column is its two numbers joined by *,
    // an unset one is an empty field. A value holding a comma or quotes is quoted, with inner
    // quotes doubled. Lines are parted by CR LF, with none after the last.
    QCOMPARE(clipboardText(), QStringLiteral("7*2,1,\"a,\"\"b\"\"\"\r\n,19,\r\n99*4,14,fuzzy"));
    QCOMPARE(fixture.changes->count(), 0);
    toolButton(fixture.editor.get(), QStringLiteral("Paste in"))->click();
    // Pasted terms go after the existing ones, and 99*4 returns as the same id although the source
    // has no such column.
    QCOMPARE(fixture.storedTerms(), terms + terms);
    // Three pasted terms still make a single undo step.
    QCOMPARE(fixture.window.prepared.size(), 1);
}

void TestFilterColumnsParameterWidget::paste_data()
{
    QTest::addColumn<Terms>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Terms>("added");
    // The start of the message expected in the application; empty when the paste should pass
    // without one.
    QTest::addColumn<QString>("message");

    // The term from which shorter lines take what they leave out.
    const Terms last{Condition(city, 1, QStringLiteral("x"))};
    // Lines with one field hold just a value; column 7*2 and operator 1 come from the last term.
    // Both kinds of line end are accepted, and the final one adds no empty term.
    QTest::newRow("values take the rest from the last term")
        << last << QStringLiteral("a\nb\r\nc\n") << Terms{Condition(city, 1, QStringLiteral("a")),
                                                         Condition(city, 1, QStringLiteral("b")),
                                                         Condition(city, 1, QStringLiteral("c"))}
        << QString();
    // Two fields are column and value, so only the operator 1 is taken over.
    QTest::newRow("column and value") << last << QStringLiteral("7*3,q")
                                      << Terms{Condition(country, 1, QStringLiteral("q"))} << QString();
    QTest::newRow("whole terms") << last << QStringLiteral("7*1,10,v\n,20,")
                                 << Terms{Condition(name, 10, QStringLiteral("v")), Condition(ColumnId(), 20, QString())}
                                 << QString();
    // With no term to take from, the column is unset and the operator is 0.
    QTest::newRow("a value into an empty table") << Terms() << QStringLiteral("a")
                                                 << Terms{Condition(ColumnId(), 0, QStringLiteral("a"))} << QString();
    QTest::newRow("empty clipboard") << last << QString() << Terms() << QString();
    QTest::newRow("operator not a number")
        << last << QStringLiteral("7*1,1,ok\n7*1,abc,v") << Terms()
        << QStringLiteral("Nothing was pasted: in line 2, 'abc' is not an operator number from 0 to 20.");
    // 21 is the first number past the highest operator.
    QTest::newRow("operator out of range") << last << QStringLiteral("7*1,21,v") << Terms()
                                           << QStringLiteral("Nothing was pasted: in line 1, '21' is not an operator "
                                                             "number from 0 to 20.");
    QTest::newRow("column not as copied") << last << QStringLiteral("Name,x") << Terms()
                                          << QStringLiteral("Nothing was pasted: in line 1, 'Name' is not a column as "
                                                            "the copy button writes it.");
    QTest::newRow("a line narrower than the others")
        << last << QStringLiteral("a\n7*1,1,b") << Terms()
        << QStringLiteral("Nothing was pasted: in line 1, 'a' is not a column as the copy button writes it.");
}

void TestFilterColumnsParameterWidget::paste()
{
    QFETCH(Terms, before);
    QFETCH(QString, clipboard);
    QFETCH(Terms, added);
    QFETCH(QString, message);

    // Messages left by earlier tests or rows would otherwise be counted below.
    m_application.messages.clear();
    FilterEditor fixture;
    fixture.build(filterTerms(before));
    setClipboardText(clipboard);
    fixture.table()->onPaste();
    QCOMPARE(fixture.storedTerms(), before + added);
    QCOMPARE(fixture.table()->rowCount(), before.size() + added.size());
    // However many terms are added, the signal comes once; a refused or empty paste sends none.
    QCOMPARE(fixture.changes->count(), added.isEmpty() ? 0 : 1);
    QCOMPARE(m_application.messages.size(), message.isEmpty() ? 0 : 1);
    // Only the beginning is compared, so further text may follow it in the message.
    if (!message.isEmpty())
        QVERIFY2(m_application.messages.first().text.startsWith(message),
                 qPrintable(m_application.messages.first().text));
}

void TestFilterColumnsParameterWidget::summary_data()
{
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<QString>("summary");

    const QChar empty(0x2205);
    QTest::newRow("no terms") << filterTerms({}) << QStringLiteral("No filter terms");
    // Operator 19 takes no value, so the summary shows its sign alone. An unset column reads as
    // <Any>.
    QTest::newRow("all") << filterTerms({Condition(name, 1, QStringLiteral("x")), Condition(ColumnId(), 19, QString())})
                         << QStringLiteral("Keep (Name = 'x') AND (<Any> %1)").arg(empty);
    // The stored value "unused" must not appear, since operator 20 takes none either.
    QTest::newRow("any, remove") << filterTerms({Condition(city, 0, QStringLiteral("a")),
                                                 Condition(country, 20, QStringLiteral("unused"))},
                                                false, true)
                                 << QStringLiteral("Remove (City c 'a') OR (Country !%1)").arg(empty);
    // One of the two terms drops out, and the joining AND has to go with it.
    QTest::newRow("a column gone upstream is left out")
        << filterTerms({Condition(gone, 1, QStringLiteral("x")), Condition(name, 2, QStringLiteral("A"))})
        << QStringLiteral("Keep (Name ^ 'A')");
    Terms twelve;
    QStringList nine;
    // Makes twelve terms but expects only those with values 0 to 8 to be spelled out.
    for (int i = 0; i < 12; ++i) {
        twelve.append(Condition(name, 1, QString::number(i)));
        if (i < 9)
            nine.append(QStringLiteral("(Name = '%1')").arg(i));
    }
    // The three terms beyond the ninth are replaced by one ellipsis, joined by the same AND.
    QTest::newRow("nine at most") << filterTerms(twelve)
                                  << QStringLiteral("Keep ") + nine.join(QStringLiteral(" AND "))
                                         + QStringLiteral(" AND ") + QChar(0x2026);
}

void TestFilterColumnsParameterWidget::summary()
{
    QFETCH(FilterTerms, terms);
    QFETCH(QString, summary);

    FilterEditor fixture;
    fixture.build(terms);
    QCOMPARE(fixture.editor->summaryText(), summary);
}

// The choice between all and any is open only while there are at least two terms. The flag under
// TipKeys::filterAllAny turns true when the tip has been shown, so it tells whether adding the
// second term brought it up.
void TestFilterColumnsParameterWidget::matchTypeFollowsRowCount()
{
    Settings *store = m_application.application()->settings();
    // Any commit of two terms shows the tip, earlier tests' too.
    store->setCachedValue(TipKeys::filterAllAny, false);
    FilterEditor fixture;
    fixture.build(filterTerms({Condition(name, 1, QStringLiteral("x"))}));
    // Waiting for the window makes sure that the single term has really been on screen when the
    // flag is found still false.
    QVERIFY(QTest::qWaitForWindowExposed(fixture.editor.get(), testWaitMs));
    QVERIFY(!fixture.matchComboBox()->isEnabled());
    QVERIFY(!store->boolValue(TipKeys::filterAllAny));
    fixture.table()->onAdd();
    QVERIFY(fixture.matchComboBox()->isEnabled());
    QVERIFY(store->boolValue(TipKeys::filterAllAny));
    // Row 1 is the term just added; removing it goes back to one term and so closes the choice
    // again.
    fixture.selectRow(1);
    fixture.table()->onDel();
    QVERIFY(!fixture.matchComboBox()->isEnabled());
}

void TestFilterColumnsParameterWidget::keepsColumnsByIdentity_data()
{
    QTest::addColumn<QStringList>("upstream");
    // The ids go with the names in upstream by position.
    QTest::addColumn<QList<ColumnId>>("ids");
    QTest::addColumn<QString>("shown");

    // Name moves from first to last, so its term would end up on another column if terms were held
    // by position.
    QTest::newRow("reordered") << QStringList{"Country", "City", "Name"} << QList<ColumnId>{country, city, name}
                               << QStringLiteral("City");
    // Id 7*2 stays while its name changes, so the chooser has to show the new name.
    QTest::newRow("renamed") << QStringList{"Name", "Town", "Country"} << QList<ColumnId>{name, city, country}
                             << QStringLiteral("Town");
    QTest::newRow("removed") << QStringList{"Name", "Country"} << QList<ColumnId>{name, country}
                             << QStringLiteral("<Missing column>");
    // City returns in another place but with its old id, and the term finds it again.
    QTest::newRow("removed and added again") << QStringList{"Name", "Country", "City"}
                                             << QList<ColumnId>{name, country, city} << QStringLiteral("City");
}

void TestFilterColumnsParameterWidget::keepsColumnsByIdentity()
{
    QFETCH(QStringList, upstream);
    QFETCH(QList<ColumnId>, ids);
    QFETCH(QString, shown);

    FilterEditor fixture;
    // The source is changed before build(), so the widget meets the new columns with terms stored
    // for the old ones.
    reshapeSource(fixture.source, upstream, ids);
    fixture.build(filterTerms({Condition(city, 1, QStringLiteral("x")), Condition(name, 1, QStringLiteral("y"))}));
    QCOMPARE(fixture.chooser(0)->itemText(fixture.chooser(0)->currentIndex()), shown);
    // An edit elsewhere stores the first term's column as it was.
    fixture.valueEdit(1)->setText(QStringLiteral("z"));
    // QLineEdit sends textEdited only for typing, not for setText(), so the test sends it by hand
    // to have the edit stored.
    emit fixture.valueEdit(1)->textEdited(QStringLiteral("z"));
    // In the "removed" row the chooser shows no real column, yet the edit must still write back
    // the id of City.
    QCOMPARE(fixture.storedTerms(),
             (Terms{Condition(city, 1, QStringLiteral("x")), Condition(name, 1, QStringLiteral("z"))}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestFilterColumnsParameterWidget)
#include "tst_filtercolumnsparameterwidget.moc"
