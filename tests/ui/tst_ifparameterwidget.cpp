/*
 * Drives the IF / ELSE IF / ELSE rule editor and checks the table it shows, the parameter it
 * writes and the undo steps it records. A fixture puts rules into a parameter, builds the editor
 * on it and then counts change signals and recorded steps, so opening must leave both at zero.
 * Edits go in through buttons, keys, cell widgets or direct calls on the table, and the results
 * are compared as document text, as rules and as row labels. Most tests share one set of three
 * clauses, which lays out as eight rows: IF 0, AND 1, THEN 2, ELSE IF 3, THEN 4, ELSE IF 5, THEN
 * 6, ELSE 7. Row numbers in the tests refer to that layout, so changing the shared clauses shifts
 * them.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/ifparameterwidget.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/operatorcomboboxdelegate.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QStringList names{QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Country")};
// These ids have to resolve to the fixture source's columns: showsStoredRules() expects name to
// show as "Name" and city as "City". In the document text below the same columns are written as 1,
// 2 and 3.
const ColumnId name(7, 1);
const ColumnId city(7, 2);
const ColumnId country(7, 3);
// An id that matches none of the source's columns. keepsColumnsTheSourceLacks() uses it to get a
// condition whose column can't be found.
const ColumnId gone(99, 4);

// The condition list may be empty; clauseWithoutConditions() relies on that.
IfClause clause(const QList<Condition> &conditions, const QString &result)
{
    IfClause made;
    made.conditions = conditions;
    made.result = result;
    return made;
}

IfRules ifRules(const QList<IfClause> &clauses, const QString &elseText)
{
    IfRules rules;
    rules.clauses = clauses;
    rules.elseText = elseText;
    return rules;
}

// IF Name = x AND City c y THEN a, ELSE IF <Any> ^ z THEN b, ELSE IF Country > 5 THEN c, ELSE n.
const IfRules threeClauses = ifRules(
    {clause({Condition(name, 1, QStringLiteral("x")), Condition(city, 0, QStringLiteral("y"))}, QStringLiteral("a")),
     clause({Condition(ColumnId(), 2, QStringLiteral("z"))}, QStringLiteral("b")),
     clause({Condition(country, 4, QStringLiteral("5"))}, QStringLiteral("c"))},
    QStringLiteral("n"));

// The clauses of threeClauses as a document writes them: columns by number, 0 for any.
const QStringList first{"*StartIf*", "1", "1", "x", "2", "0", "y", "*EndIf*", "a"};
// Between the two markers stand triples of column, operator and value, and the result follows the
// end marker. Here column 0 is any, operator 2 shows as ^ and the value is z, giving result b.
const QStringList second{"*StartIf*", "0", "2", "z", "*EndIf*", "b"};
const QStringList third{"*StartIf*", "3", "4", "5", "*EndIf*", "c"};
// What a newly added clause writes: any column, operator 0, an empty value and an empty result.
const QStringList blank{"*StartIf*", "0", "0", "", "*EndIf*", ""};
const QStringList elseText{"n"};

// Labels are compared as exact text, so the two leading spaces and the closing = of THEN and ELSE
// belong to them.
const QString IF = QStringLiteral("IF");
const QString ELSEIF = QStringLiteral("ELSE IF");
const QString AND = QStringLiteral("AND");
const QString THEN = QStringLiteral("  THEN=");
const QString ELSE = QStringLiteral("  ELSE=");

// Member order matters here. The parameter is given a pointer to source, so source is declared
// first and outlives it; editor and changes come last, so they are destroyed before the parameter
// and the window they work with.
struct IfEditor
{
    IfEditor() : source(names), parameter(ParameterKind::IfRules, QStringLiteral("If"), QStringLiteral("If"), &source)
    {
    }
    // The value goes into the parameter before the editor exists, and the spy is attached after
    // the editor is built. What the tests then count comes from edits and not from loading the
    // rules.
    void build(const IfRules &rules)
    {
        parameter.setValue(ifRulesToVariant(rules));
        editor = std::make_unique<IfParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &IfParameterWidget::parameterValueChanged);
        editor->resize(700, 400);
        editor->show();
    }
    IfTableWidget *table() const { return editor->table(); }
    // Valid for condition rows. On a THEN or ELSE row the same cell holds the spanning line edit,
    // so the cast gives null, and columnShown() dereferences the result without a check.
    SingleColumnFilteredWidget *chooser(int row) const
    {
        return qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, IfTableWidget::ColumnColumn));
    }
    QString columnShown(int row) const { return chooser(row)->itemText(chooser(row)->currentIndex()); }
    QComboBox *operators(int row) const
    {
        return qobject_cast<QComboBox *>(table()->cellWidget(row, IfTableWidget::OperatorColumn));
    }
    // The Value cell of a condition row, the spanning text of a THEN or ELSE row.
    QLineEdit *valueEdit(int row) const
    {
        // With the shared clauses, row 1 is an AND row and its edit sits in the Value column,
        // while row 4 is a THEN row whose edit starts in the Column column.
        const int kind = table()->rowKind(row);
        const int column = kind == IfTableWidget::Then || kind == IfTableWidget::Else ? IfTableWidget::ColumnColumn
                                                                                      : IfTableWidget::ValueColumn;
        return qobject_cast<QLineEdit *>(table()->cellWidget(row, column));
    }
    // Reads the Logic item of each row without a null check, so a row inserted without its label
    // item would crash here instead of failing a comparison.
    QStringList labels() const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts.append(table()->item(row, IfTableWidget::LogicColumn)->text());
        return texts;
    }
    // Every THEN and ELSE text spans the three cells right of Logic.
    bool valueRowsSpan() const
    {
        for (int row = 0; row < table()->rowCount(); ++row) {
            const int kind = table()->rowKind(row);
            const bool valueRow = kind == IfTableWidget::Then || kind == IfTableWidget::Else;
            // Condition rows must have a span of exactly 1. This catches a span that stays behind
            // at its old row when clauses are moved, inserted or deleted.
            if (table()->columnSpan(row, IfTableWidget::ColumnColumn) != (valueRow ? 3 : 1))
                return false;
        }
        return true;
    }
    // Replaces the selection with whole rows, columns 0 to 3. Ranges are added one by one, so rows
    // that don't touch, such as 3 and 5, can be selected together; an empty list leaves nothing
    // selected.
    void select(const QList<int> &rows) const
    {
        table()->clearSelection();
        for (int row : rows)
            table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 3), true);
    }
    // Buttons are found by how their tooltip starts, so rewording a tooltip breaks these lookups.
    QToolButton *button(const QString &toolTipStart) const { return toolButton(editor.get(), toolTipStart); }
    // ELSE IF, AND, up, down, delete.
    QList<bool> buttonsEnabled() const
    {
        // The order of these five starts fixes the meaning of every expected list: {true, true,
        // false, true, true} says that up alone is off.
        QList<bool> enabled;
        for (const char *start : {"Add an ELSE IF", "Add an AND", "Move selected IF/ELSE IF(s) up",
                                  "Move selected IF/ELSE IF(s) down", "Remove the selected"})
            enabled.append(button(QLatin1String(start))->isEnabled());
        return enabled;
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<IfParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// Names the edits that editIsOneUndoStep() performs. The data rows carry the value and the switch
// turns it into clicks and keys, so a new value needs both a row and a case.
enum class Edit { AddIf, InsertKey, ShiftInsertKey, AddAnd, CtrlInsertKey, Up, UpTwo, Down, DownTwo, Delete, DeleteKey,
                  BackspaceKey, DeleteAnd, DeleteTwo, ChooseColumn, ChooseOperator, TypeThen, TypeElse, TypeValue };

} // namespace
// Lets Edit travel as a test data column. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TestIfParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsNewRules();
    void showsStoredRules();
    // Qt Test calls the function ending in _data first and then runs the slot of the same name
    // once for each row it added.
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void refusedEdits_data();
    void refusedEdits();
    void buttonsFollowSelection_data();
    void buttonsFollowSelection();
    void eachKeystrokeIsOneStep();
    void keepsColumnsTheSourceLacks_data();
    void keepsColumnsTheSourceLacks();
    void clauseWithoutConditions();

private:
    // Held as a member so that it exists before any slot builds a widget and stays until the test
    // object is destroyed.
    TestApplication m_application;
};

// Default rules hold one clause with one empty condition, hence three rows: IF, THEN and ELSE. The
// empty condition shows as <Any>, operator c and no value.
void TestIfParameterWidget::showsNewRules()
{
    IfEditor fixture;
    fixture.build(IfRules::defaultRules());
    IfTableWidget *table = fixture.table();
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(IfTableWidget::OperatorColumn)->text(), QStringLiteral("Op."));
    QCOMPARE(fixture.labels(), (QStringList{IF, THEN, ELSE}));
    QCOMPARE(fixture.columnShown(0), QStringLiteral("<Any>"));
    QCOMPARE(fixture.operators(0)->currentText(), QStringLiteral("c"));
    // Twenty-one entries give indices 0 to 20. Stored rules refer to operators by these indices,
    // so adding one anywhere but at the end changes what saved rules mean.
    QCOMPARE(fixture.operators(0)->count(), 21);
    QCOMPARE(fixture.operators(0)->itemText(20), QStringLiteral("!") + QChar(0x2205));
    QVERIFY(qobject_cast<OperatorComboBoxDelegate *>(fixture.operators(0)->itemDelegate()));
    QCOMPARE(fixture.valueEdit(0)->text(), QString());
    QVERIFY(fixture.valueRowsSpan());
    QCOMPARE(fixture.buttonsEnabled(), (QList<bool>{true, false, false, false, false}));
    QCOMPARE(fixture.button(QStringLiteral("Add an ELSE IF"))->text(), QStringLiteral("ELSE IF"));
    // The logic labels are not editable.
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
    // Building the editor must not look like an edit: no signal, no undo step, and a value equal
    // to the one in the parameter.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
    QCOMPARE(fixture.editor->value(), fixture.parameter.value());
}

void TestIfParameterWidget::showsStoredRules()
{
    IfEditor fixture;
    // A copy, because threeClauses is shared by the other tests and constant.
    IfRules rules = threeClauses;
    // Operator 19 is "Is empty". It replaces the > of the Country clause, which is row 5 in the
    // table.
    rules.clauses[2].conditions[0].op = 19;
    fixture.build(rules);
    QCOMPARE(fixture.labels(), (QStringList{IF, AND, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE}));
    QCOMPARE(fixture.columnShown(0), QStringLiteral("Name"));
    QCOMPARE(fixture.columnShown(1), QStringLiteral("City"));
    QCOMPARE(fixture.columnShown(3), QStringLiteral("<Any>"));
    QCOMPARE(fixture.operators(0)->currentText(), QStringLiteral("="));
    QCOMPARE(fixture.operators(3)->currentText(), QStringLiteral("^"));
    QCOMPARE(fixture.valueEdit(1)->text(), QStringLiteral("y"));
    QCOMPARE(fixture.valueEdit(4)->text(), QStringLiteral("b"));
    QCOMPARE(fixture.valueEdit(7)->text(), QStringLiteral("n"));
    // "Is empty" needs no value: the cell is off but keeps its text.
    QVERIFY(!fixture.valueEdit(5)->isEnabled());
    QCOMPARE(fixture.valueEdit(5)->text(), QStringLiteral("5"));
    QVERIFY(fixture.valueEdit(3)->isEnabled());
    QVERIFY(fixture.valueRowsSpan());
    // rules() gives back what the rows hold. Equality here also shows that the switched-off value
    // 5 isn't lost.
    QCOMPARE(fixture.table()->rules(), rules);
    QCOMPARE(fixture.changes->count(), 0);
}

// Each row gives an edit on threeClauses, the document text expected afterwards and the labels
// expected in the table. Text and labels are checked apart because a moved clause changes its
// label: the one that comes first reads IF, the others ELSE IF.
void TestIfParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QStringList>("labels");

    const QStringList three{IF, AND, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE};
    // The second clause with an empty condition behind its own: the triple 0, 0 and empty text
    // stands between z and the end marker.
    const QStringList withAnd{"*StartIf*", "0", "2", "z", "0", "0", "", "*EndIf*", "b"};
    QTest::newRow("ELSE IF goes in front of ELSE")
        << Edit::AddIf << first + second + third + blank + elseText
        << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE};
    // The selected row is 1, the AND in the middle of the first clause. The new clause goes behind
    // that whole clause and doesn't split it.
    QTest::newRow("Insert goes after the selected clause")
        << Edit::InsertKey << first + blank + second + third + elseText
        << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("Shift+Insert as Insert")
        << Edit::ShiftInsertKey << first + blank + second + third + elseText
        << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("AND ends the selected clause")
        << Edit::AddAnd << first + withAnd + third + elseText
        << QStringList{IF, AND, THEN, ELSEIF, AND, THEN, ELSEIF, THEN, ELSE};
    // The selected row is 6, the THEN of the last clause, yet the new condition lands in front of
    // it, so THEN stays the last row of its clause.
    QTest::newRow("Ctrl+Insert on a THEN row")
        << Edit::CtrlInsertKey << first + second + QStringList{"*StartIf*", "3", "4", "5", "0", "0", "", "*EndIf*", "c"}
               + elseText
        << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSEIF, AND, THEN, ELSE};
    QTest::newRow("up") << Edit::Up << second + first + third + elseText
                        << QStringList{IF, THEN, ELSEIF, AND, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("up, two clauses") << Edit::UpTwo << second + third + first + elseText
                                     << QStringList{IF, THEN, ELSEIF, THEN, ELSEIF, AND, THEN, ELSE};
    QTest::newRow("down") << Edit::Down << second + first + third + elseText
                          << QStringList{IF, THEN, ELSEIF, AND, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("down, two clauses") << Edit::DownTwo << third + first + second + elseText
                                       << QStringList{IF, THEN, ELSEIF, AND, THEN, ELSEIF, THEN, ELSE};
    // Row 2 is the first clause's THEN. Deleting it removes all three rows of the clause, and the
    // former second clause becomes the IF.
    QTest::newRow("delete a THEN row's clause") << Edit::Delete << second + third + elseText
                                                << QStringList{IF, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("Delete key") << Edit::DeleteKey << first + third + elseText
                                << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSE};
    QTest::newRow("Backspace key") << Edit::BackspaceKey << first + second + elseText
                                   << QStringList{IF, AND, THEN, ELSEIF, THEN, ELSE};
    // Row 1 is an AND, which is deleted on its own; the clause keeps its first condition and its
    // result a.
    QTest::newRow("delete an AND alone")
        << Edit::DeleteAnd << QStringList{"*StartIf*", "1", "1", "x", "*EndIf*", "a"} + second + third + elseText
        << QStringList{IF, THEN, ELSEIF, THEN, ELSEIF, THEN, ELSE};
    // One row is selected in each of the three clauses, and ELSE stays because the rules need no
    // clause to have an else text.
    QTest::newRow("delete every clause") << Edit::DeleteTwo << elseText << QStringList{ELSE};
    // Entry 2 of the chooser is written as column 2: entry 0 is <Any>, so the source's columns
    // count from 1.
    QTest::newRow("choose a column") << Edit::ChooseColumn
                                     << first + QStringList{"*StartIf*", "2", "2", "z", "*EndIf*", "b"} + third + elseText
                                     << three;
    // The value 5 is still written next to operator 19, so switching back to another operator can
    // bring it back.
    QTest::newRow("choose Is empty") << Edit::ChooseOperator
                                     << first + second + QStringList{"*StartIf*", "3", "19", "5", "*EndIf*", "c"}
                                            + elseText
                                     << three;
    QTest::newRow("type a THEN text")
        << Edit::TypeThen << first + QStringList{"*StartIf*", "0", "2", "z", "*EndIf*", "bq"} + third + elseText
        << three;
    QTest::newRow("type the ELSE text") << Edit::TypeElse << first + second + third + QStringList{"nq"} << three;
    QTest::newRow("type a value")
        << Edit::TypeValue << QStringList{"*StartIf*", "1", "1", "x", "2", "0", "yq", "*EndIf*", "a"} + second + third
               + elseText
        << three;
}

// Performs one edit and then checks the same things for all: one named step, prepared and finished
// once, one change signal, the document text and the labels. The refresh at the end rebuilds the
// table from the parameter to show that cells and parameter agree.
void TestIfParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, document);
    QFETCH(QStringList, labels);

    IfEditor fixture;
    fixture.build(threeClauses);
    IfTableWidget *table = fixture.table();
    // The cursor goes to the end without marking text, so q is appended: b becomes bq. With the
    // text marked, the key would replace it.
    const auto type = [&](int row) {
        QLineEdit *line = fixture.valueEdit(row);
        line->setFocus();
        line->end(false);
        QTest::keyClick(line, Qt::Key_Q);
    };
    switch (edit) {
    case Edit::AddIf:
        fixture.button(QStringLiteral("Add an ELSE IF"))->click();
        break;
    case Edit::InsertKey:
        fixture.select({1});
        QTest::keyClick(table, Qt::Key_Insert);
        break;
    case Edit::ShiftInsertKey:
        fixture.select({0});
        QTest::keyClick(table, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Edit::AddAnd:
        fixture.select({3});
        fixture.button(QStringLiteral("Add an AND"))->click();
        break;
    case Edit::CtrlInsertKey:
        fixture.select({6});
        QTest::keyClick(table, Qt::Key_Insert, Qt::ControlModifier);
        break;
    case Edit::Up:
        fixture.select({3});
        fixture.button(QStringLiteral("Move selected IF/ELSE IF(s) up"))->click();
        break;
    case Edit::UpTwo:
        // Rows 3 and 5 start the second and third clauses. Moved above the first, they take two
        // rows each, so they now start at rows 0 and 2.
        fixture.select({3, 5});
        fixture.button(QStringLiteral("Move selected IF/ELSE IF(s) up"))->click();
        // The moved clauses stay selected, so that they can move on.
        QCOMPARE(table->selectedRows(), (QList<int>{0, 2}));
        break;
    case Edit::Down:
        fixture.select({0});
        fixture.button(QStringLiteral("Move selected IF/ELSE IF(s) down"))->click();
        // The second clause has two rows and now comes first, so the moved clause starts at row 2.
        QCOMPARE(table->selectedRows(), QList<int>{2});
        break;
    case Edit::DownTwo:
        fixture.select({0, 3});
        fixture.button(QStringLiteral("Move selected IF/ELSE IF(s) down"))->click();
        // The third clause takes rows 0 and 1, the first rows 2 to 4 and the second rows 5 and 6.
        // The selection follows the clauses to 2 and 5.
        QCOMPARE(table->selectedRows(), (QList<int>{2, 5}));
        break;
    case Edit::Delete:
        fixture.select({2});
        fixture.button(QStringLiteral("Remove the selected"))->click();
        break;
    case Edit::DeleteKey:
        fixture.select({3});
        QTest::keyClick(table, Qt::Key_Delete);
        break;
    case Edit::BackspaceKey:
        fixture.select({6});
        QTest::keyClick(table, Qt::Key_Backspace);
        break;
    case Edit::DeleteAnd:
        fixture.select({1});
        QTest::keyClick(table, Qt::Key_Delete);
        break;
    case Edit::DeleteTwo:
        // Row 6 is a THEN row, while 0 and 3 start their clauses; mixing them still deletes three
        // whole clauses in one undo step.
        fixture.select({0, 3, 6});
        QTest::keyClick(table, Qt::Key_Delete);
        break;
    case Edit::ChooseColumn:
        fixture.chooser(3)->setCurrentIndex(2);
        break;
    case Edit::ChooseOperator:
        fixture.operators(5)->setCurrentIndex(19);
        QVERIFY(!fixture.valueEdit(5)->isEnabled());
        break;
    case Edit::TypeThen:
        type(4);
        break;
    case Edit::TypeElse:
        type(7);
        break;
    case Edit::TypeValue:
        type(1);
        break;
    }
    // The step is named after the parameter, "If". Exactly one entry means that an edit touching
    // several rows or clauses is still undone at once.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'If' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
    QCOMPARE(fixture.labels(), labels);
    QVERIFY(fixture.valueRowsSpan());
    // The rows moved with their cells: rebuilding from the parameter shows the same.
    const IfRules shown = table->rules();
    fixture.editor->refresh();
    QCOMPARE(table->rules(), shown);
    QCOMPARE(fixture.labels(), labels);
}

// Edits that must leave everything as it was. Keys are used because a key press reaches the table
// even where the matching button would be off.
void TestIfParameterWidget::refusedEdits_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Delete on ELSE") << QList<int>{7} << int(Qt::Key_Delete) << int(Qt::NoModifier);
    // ELSE in the selection refuses the whole deletion: the clause at row 0 isn't removed either.
    QTest::newRow("Delete on a clause and ELSE") << QList<int>{0, 7} << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Delete without a selection") << QList<int>{} << int(Qt::Key_Delete) << int(Qt::NoModifier);
    // A condition can be added to one selected row; with rows of two clauses there is no single
    // clause to take it.
    QTest::newRow("Ctrl+Insert on two rows") << QList<int>{0, 3} << int(Qt::Key_Insert) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Insert on ELSE") << QList<int>{7} << int(Qt::Key_Insert) << int(Qt::ControlModifier);
}

void TestIfParameterWidget::refusedEdits()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    IfEditor fixture;
    fixture.build(threeClauses);
    fixture.select(selected);
    QTest::keyClick(fixture.table(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Eight is the untouched row count. Signals, undo steps and the parameter are checked too,
    // since an edit could be undone in the table and still leave a step behind.
    QCOMPARE(fixture.table()->rowCount(), 8);
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
    QCOMPARE(fixture.parameter.toIfRules(), threeClauses);
}

void TestIfParameterWidget::buttonsFollowSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<bool>>("enabled");

    // ELSE IF, AND, up, down, delete.
    QTest::newRow("nothing") << QList<int>{} << QList<bool>{true, false, false, false, false};
    QTest::newRow("the IF") << QList<int>{0} << QList<bool>{true, true, false, true, true};
    // AND and THEN rows can't move by themselves, so up and down are off, but they can be deleted
    // and can take a further AND.
    QTest::newRow("an AND") << QList<int>{1} << QList<bool>{true, true, false, false, true};
    QTest::newRow("a THEN") << QList<int>{4} << QList<bool>{true, true, false, false, true};
    QTest::newRow("a middle ELSE IF") << QList<int>{3} << QList<bool>{true, true, true, true, true};
    QTest::newRow("the last clause") << QList<int>{5} << QList<bool>{true, true, true, false, true};
    // Up is on because neither clause is the first; down is off because row 5 starts the last one;
    // AND is off because two rows are selected.
    QTest::newRow("two clauses") << QList<int>{3, 5} << QList<bool>{true, false, true, false, true};
    QTest::newRow("a clause and an AND") << QList<int>{1, 3} << QList<bool>{true, false, false, false, true};
    QTest::newRow("ELSE") << QList<int>{7} << QList<bool>{true, false, false, false, false};
}

void TestIfParameterWidget::buttonsFollowSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, enabled);

    IfEditor fixture;
    fixture.build(threeClauses);
    fixture.select(selected);
    QCOMPARE(fixture.buttonsEnabled(), enabled);
}

// Three typed characters give three steps, not one merged step. All keys go to the same line edit,
// so an edit must not replace the cell widget that is being typed into.
void TestIfParameterWidget::eachKeystrokeIsOneStep()
{
    IfEditor fixture;
    fixture.build(IfRules::defaultRules());
    QLineEdit *value = fixture.valueEdit(0);
    value->setFocus();
    QTest::keyClicks(value, QStringLiteral("abc"));
    const QString step = QStringLiteral("'If' change");
    QCOMPARE(fixture.window.prepared, (QStringList{step, step, step}));
    QCOMPARE(fixture.changes->count(), 3);
    QCOMPARE(fixture.parameter.toIfRules().clauses.first().conditions.first().value, QStringLiteral("abc"));
}

void TestIfParameterWidget::keepsColumnsTheSourceLacks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");

    QTest::newRow("removed upstream") << int(ItemStatus::UpToDate) << QStringLiteral("<Missing column>");
    QTest::newRow("source not run") << int(ItemStatus::NeedsUpdating) << QStringLiteral("<Missing column>");
}

void TestIfParameterWidget::keepsColumnsTheSourceLacks()
{
    QFETCH(int, state);
    QFETCH(QString, shown);

    IfEditor fixture;
    // Set before build(), so the editor already meets this state when it first fills its choosers.
    fixture.source.setState(state);
    const IfRules rules =
        ifRules({clause({Condition(gone, 1, QStringLiteral("x")), Condition(ColumnId(), 0, QStringLiteral("y"))},
                        QStringLiteral("t"))},
                QStringLiteral("e"));
    fixture.build(rules);
    QCOMPARE(fixture.columnShown(0), shown);
    QCOMPARE(fixture.columnShown(1), QStringLiteral("<Any>"));
    // An edit elsewhere keeps the column as it was stored.
    fixture.select({2});
    // Row 2 is the THEN of the one clause. The new clause is appended behind it, and the unknown
    // column must come back as the same id and not as <Any>.
    fixture.button(QStringLiteral("Add an ELSE IF"))->click();
    IfRules expected = rules;
    expected.clauses.append(IfClause::withEmptyCondition());
    QCOMPARE(fixture.parameter.toIfRules(), expected);
}

// A document can hold a clause without conditions, which never matches: it
// shows as its THEN row alone and is edited as a clause.
void TestIfParameterWidget::clauseWithoutConditions()
{
    IfEditor fixture;
    // The clause without conditions comes first, followed by the <Any> ^ z clause. The second one
    // is still labelled ELSE IF, although no row reads IF.
    const IfRules rules = ifRules({clause({}, QStringLiteral("never")), threeClauses.clauses.at(1)},
                                  QStringLiteral("e"));
    fixture.build(rules);
    QCOMPARE(fixture.labels(), (QStringList{THEN, ELSEIF, THEN, ELSE}));
    QCOMPARE(fixture.table()->rules(), rules);
    fixture.select({0});
    // This THEN row stands for its whole clause, so down is on, unlike for a THEN row below
    // conditions. Up is off because the clause is first.
    QCOMPARE(fixture.buttonsEnabled(), (QList<bool>{true, true, false, true, true}));

    fixture.table()->onDown();
    QCOMPARE(fixture.parameter.toIfRules().clauses.last(), clause({}, QStringLiteral("never")));
    QCOMPARE(fixture.labels(), (QStringList{IF, THEN, THEN, ELSE}));

    // Its first condition becomes its IF or ELSE IF.
    fixture.select({2});
    // The new row would be an AND in a clause that has conditions. Here it is the first one, and
    // the clause is the second, so it is labelled ELSE IF.
    fixture.table()->onAddAnd();
    QCOMPARE(fixture.labels(), (QStringList{IF, THEN, ELSEIF, THEN, ELSE}));
    QCOMPARE(fixture.parameter.toIfRules().clauses.last(),
             clause({Condition()}, QStringLiteral("never")));

    // Deleting a THEN row takes its clause only.
    fixture.editor->refresh();
    QCOMPARE(fixture.table()->rules(), fixture.parameter.toIfRules());
    // Puts the starting rules back into the parameter; the refresh that follows rebuilds the table
    // from them before row 0 is selected again.
    fixture.parameter.setValue(ifRulesToVariant(rules));
    fixture.editor->refresh();
    fixture.select({0});
    fixture.table()->onDel();
    QCOMPARE(fixture.parameter.toIfRules(), ifRules({threeClauses.clauses.at(1)}, QStringLiteral("e")));
    QCOMPARE(fixture.labels(), (QStringList{IF, THEN, ELSE}));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestIfParameterWidget)
#include "tst_ifparameterwidget.moc"
