/*
 * Drives the verify rules editor through real widgets and checks both what the tree shows and what
 * reaches the parameter. Each test makes a RulesEditor; build() stores the starting rules in its
 * parameter, shows the widget on it and only then starts recording change signals. The tests then
 * act on check boxes, combo boxes and value editors, and compare row texts, hidden rows, undo
 * steps and the stored rules. Column branches get their cell editors on first expansion, so
 * expanded() has to come before cell() or typeCombo() on a column's rows, while dataset rows can
 * be used right after build().
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "core/verifyrules.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/verifyrulesparameterwidget.h"
#include "ui/parameters/verifyruleswidget.h"
#include "ui/widgets/delayedfilteredit.h"

#include "caseblindnames.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// One editor with everything it depends on. Members are destroyed in reverse order of declaration,
// so the spy and the widget go before the parameter they refer to, and the parameter goes before
// the source whose address it was given. Keep that order when adding members.
struct RulesEditor
{
    // The default is one up-to-date column named "id". Another state makes the tree list no
    // columns, as the test with NeedsUpdating shows.
    explicit RulesEditor(const QStringList &names = {QStringLiteral("id")}, int state = int(ItemStatus::UpToDate))
        : source(names, state),
          parameter(ParameterKind::VerifyRules, QStringLiteral("Rules"), QStringLiteral("Verify rules"), &source)
    {
    }
    // Rules are keyed by column id, not by position, so tests turn an index into an id here. The
    // index must be in range.
    ColumnId column(int index) const { return source.dataset().columnIds().at(index); }
    // To be called once the starting rules are complete. It may follow calls to column(), which
    // needs only the source.
    void build(const VerifyRules &rules = VerifyRules())
    {
        parameter.setValue(verifyRulesToVariant(rules));
        editor = std::make_unique<VerifyRulesParameterWidget>(nullptr, &parameter);
        // The spy is attached after the widget is constructed, so signals from its construction
        // are not counted; a count of 1 later means one edit made by the test.
        changes = std::make_unique<QSignalSpy>(editor.get(), &VerifyRulesParameterWidget::parameterValueChanged);
        editor->resize(700, 600);
        editor->show();
    }
    VerifyRulesWidget *tree() const { return editor->tree(); }
    QTreeWidgetItem *columnRow(int index) const { return tree()->columnsRow()->child(index); }
    // The column's branch, built as a first expansion builds it.
    QTreeWidgetItem *expanded(int index) const
    {
        // Expanding a row that is already open changes nothing, so the helper can be called again
        // for the same column.
        QTreeWidgetItem *row = columnRow(index);
        row->setExpanded(true);
        return row;
    }
    QTreeWidgetItem *datasetRule(int kind) const { return ruleRow(tree()->datasetRow(), kind); }
    // Finds a rule by its kind, kept in the user role of the first cell, and not by position,
    // because rows stand in stored order. It works on branches that were never expanded and also
    // returns hidden rows. Without a match it returns null, which callers do not check, so ask
    // only for kinds the branch holds.
    static QTreeWidgetItem *ruleRow(QTreeWidgetItem *branch, int kind)
    {
        for (int i = 0; i < branch->childCount(); ++i) {
            QTreeWidgetItem *row = branch->child(i);
            // The row type is tested first because a column branch also holds rows that are not
            // rules, such as the column type row at child 0.
            if ((row->type() == int(VerifyRowType::ColumnRule) || row->type() == int(VerifyRowType::DatasetRule))
                && row->data(0, Qt::UserRole).toInt() == kind)
                return row;
        }
        return nullptr;
    }
    template<typename Widget>
    Widget *cell(QTreeWidgetItem *row, int col) const
    {
        // Column 1 holds the value editor and column 2 the severity box. The cast gives null when
        // the cell has no widget or one of another class, so a wrong Widget argument looks the
        // same as a branch not yet built.
        return qobject_cast<Widget *>(tree()->itemWidget(row, col));
    }
    // The type row is child 0 of a column branch, so the rules start at child 1.
    QComboBox *typeCombo(QTreeWidgetItem *columnRow) const { return cell<QComboBox>(columnRow->child(0), 1); }
    // Lists the kinds in row order, leaving out rows hidden by the column type or by an exclusion.
    // One comparison with the result therefore checks both order and visibility.
    static QList<int> shownKinds(QTreeWidgetItem *columnRow)
    {
        QList<int> kinds;
        for (int i = 0; i < columnRow->childCount(); ++i) {
            QTreeWidgetItem *row = columnRow->child(i);
            if (row->type() == int(VerifyRowType::ColumnRule) && !row->isHidden())
                kinds.append(row->data(0, Qt::UserRole).toInt());
        }
        return kinds;
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<VerifyRulesParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// One rule as the document stores it: field count, kind, value, severity, enabled.
QStringList rule(int kind, const QString &value, int severity, bool enabled)
{
    // For example rule(12, "99", 1, true) gives "4", "12", "99", "1", "1". The leading 4 counts
    // the fields after it, so it has to change if a field is added.
    return {QStringLiteral("4"), QString::number(kind), value, QString::number(severity),
            QString::number(int(enabled))};
}

// The six dataset rules with their defaults, the listed kinds enabled.
QStringList datasetRules(const QList<int> &enabled = {})
{
    // Default values by kind, 0 to 5; the empty strings belong to kinds 0 and 5.
    const QStringList values{QString(), QStringLiteral("1"), QStringLiteral("999"), QStringLiteral("1"),
                             QStringLiteral("999999"), QString()};
    // The rule count comes first, followed by five elements for each rule, so the list has 1 + 6 *
    // 5 = 31 elements whichever kinds are enabled.
    QStringList elements{QStringLiteral("6")};
    for (int kind = 0; kind < 6; ++kind)
        elements << rule(kind, values.at(kind), 1, enabled.contains(kind));
    return elements;
}

// A column of type Numeric (integer) with five rules, two of them checked.
VerifyRules integerColumnRules(ColumnId id)
{
    // The kinds are added as 0, 12, 11, 8, 7, deliberately not sorted, so a test can tell stored
    // order from numeric order. Kinds 0 and 12 are the checked ones. The expected documents of the
    // undo test repeat these values, so a change here must be made there too.
    VerifyRules rules;
    rules.setColumnType(id, int(VerifyColumnType::Integer));
    rules.setColumnRule(id, 0, QStringLiteral("id"), 1, true);
    rules.setColumnRule(id, 12, 99, 1, true);
    rules.setColumnRule(id, 11, 0, 1, false);
    rules.setColumnRule(id, 8, QVariant(), 1, false);
    rules.setColumnRule(id, 7, QVariant(), 1, false);
    return rules;
}

// Names the user action for each data row of the undo test. A new value needs both a case in the
// switch there and a row with the resulting document.
enum class Edit { CheckDatasetRule, CheckColumnRule, UncheckColumnRule, Severity, StepValue, TypeText, ColumnType };

} // namespace
// Lets QTest carry Edit in a data column. The macro specializes a Qt template, so it has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TestVerifyRulesParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data fills the table
    // for the slot of the same name, which then runs once per row.
    void showsStoredRulesInTheirOrder();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void offeredKindsPerColumnType_data();
    void offeredKindsPerColumnType();
    void exclusionsHideAndRestore();
    void typeChangeHidesButKeepsChecks();
    void minimumAboveMaximumIsMarked_data();
    void minimumAboveMaximumIsMarked();
    void unprocessedSourceGivesDatasetRulesOnly();
    void unbuiltBranchKeepsItsStoredRules();
    void uncheckAllCommitsEveryRow();
    void suffixIsReplacedNotStacked();
    void filterHidesWholeColumns_data();
    void filterHidesWholeColumns();
    void filterIgnoresCaseByTheOneRule_data();
    void filterIgnoresCaseByTheOneRule();
    void dateFormatRuleStartsWithFirstUserFormat();

private:
    // As a member it exists before the first test function runs and outlives the widgets, which
    // are local to the tests.
    TestApplication m_application;
};

void TestVerifyRulesParameterWidget::showsStoredRulesInTheirOrder()
{
    RulesEditor fixture;
    fixture.build(integerColumnRules(fixture.column(0)));
    // Loading stored rules must not count as an edit.
    QVERIFY(fixture.changes->isEmpty());
    QCOMPARE(fixture.tree()->headerItem()->text(1), QStringLiteral("Value"));
    QCOMPARE(fixture.tree()->datasetRow()->childCount(), 6);
    QCOMPARE(fixture.tree()->columnsRow()->text(0), QStringLiteral("Columns [1]"));
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("2 rules checked"));

    QTreeWidgetItem *column = fixture.columnRow(0);
    QCOMPARE(column->text(0), QStringLiteral("Column 1: id ( 0, 10 ) [2 rules active]"));
    // On QFont's 0 to 99 weight scale 75 is bold and 50 is normal: the column has active rules,
    // the dataset branch has none.
    QCOMPARE(column->font(0).weight(), 75);
    QCOMPARE(fixture.tree()->datasetRow()->font(0).weight(), 50);
    // Rows get texts and editors only on the first expansion.
    QVERIFY(column->child(1)->text(0).isEmpty());
    QVERIFY(!fixture.tree()->itemWidget(column->child(1), 2));
    fixture.expanded(0);
    QCOMPARE(fixture.typeCombo(column)->currentText(), QStringLiteral("Numeric (integer)"));
    // The rows keep the order in which the rules were stored, not the numeric order of the kinds.
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{0, 12, 11, 8, 7}));
    QCOMPARE(column->child(1)->text(0), QStringLiteral("Match column name:"));
    QCOMPARE(column->child(4)->text(0), QStringLiteral("At least 1 non-empty"));
    QCOMPARE(fixture.cell<QLineEdit>(column->child(1), 1)->text(), QStringLiteral("id"));
    QCOMPARE(fixture.cell<QSpinBox>(column->child(2), 1)->value(), 99);
    // Editors follow their rows' check states.
    QVERIFY(fixture.cell<QSpinBox>(column->child(2), 1)->isEnabled());
    QVERIFY(!fixture.cell<QSpinBox>(column->child(3), 1)->isEnabled());
    QVERIFY(!fixture.cell<QComboBox>(column->child(3), 2)->isEnabled());
    // Child 4 is kind 8, a rule without a value, so its value cell stays empty even after
    // expansion.
    QVERIFY(!fixture.tree()->itemWidget(column->child(4), 1));
    // Building the branch creates editors and fills them with values, and none of that may be
    // reported as a change.
    QVERIFY(fixture.changes->isEmpty());
}

void TestVerifyRulesParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("document");

    // Builds the column part of the expected text: a leading "1", the type, the rule count 5 and
    // the rules. The 5 is fixed, so each row has to pass exactly five rules.
    const auto column = [](int type, const QStringList &rules) {
        return QStringList{QStringLiteral("1"), QString::number(type), QStringLiteral("5")} + rules;
    };
    QTest::newRow("check a dataset rule")
        << Edit::CheckDatasetRule
        << datasetRules({3})
               + column(3, rule(0, "id", 1, true) + rule(12, "99", 1, true) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
    QTest::newRow("check a column rule")
        << Edit::CheckColumnRule
        << datasetRules()
               + column(3, rule(0, "id", 1, true) + rule(12, "99", 1, true) + rule(11, "0", 1, false)
                               + rule(8, "", 1, true) + rule(7, "", 1, false));
    QTest::newRow("uncheck a column rule")
        << Edit::UncheckColumnRule
        << datasetRules()
               + column(3, rule(0, "id", 1, true) + rule(12, "99", 1, false) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
    QTest::newRow("severity")
        << Edit::Severity
        << datasetRules()
               + column(3, rule(0, "id", 1, true) + rule(12, "99", 2, true) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
    QTest::newRow("step a number")
        << Edit::StepValue
        << datasetRules()
               + column(3, rule(0, "id", 1, true) + rule(12, "100", 1, true) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
    QTest::newRow("type a text")
        << Edit::TypeText
        << datasetRules()
               + column(3, rule(0, "idx", 1, true) + rule(12, "99", 1, true) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
    // Text offers no integer maximum: the rule stays checked but is stored off.
    QTest::newRow("column type")
        << Edit::ColumnType
        << datasetRules()
               + column(0, rule(0, "id", 1, true) + rule(12, "99", 1, false) + rule(11, "0", 1, false)
                               + rule(8, "", 1, false) + rule(7, "", 1, false));
}

void TestVerifyRulesParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, document);

    RulesEditor fixture;
    fixture.build(integerColumnRules(fixture.column(0)));
    // The column is expanded before the edit because most cases need its cell editors. The check
    // after it makes sure that the single change counted below comes from the edit.
    QTreeWidgetItem *column = fixture.expanded(0);
    QVERIFY(fixture.changes->isEmpty());
    switch (edit) {
    case Edit::CheckDatasetRule:
        // The dataset branch needs no expansion; its editors are already there after build().
        fixture.datasetRule(3)->setCheckState(0, Qt::Checked);
        QVERIFY(fixture.cell<QSpinBox>(fixture.datasetRule(3), 1)->isEnabled());
        break;
    case Edit::CheckColumnRule:
        // "At least 1 non-empty" excludes "No empty values".
        RulesEditor::ruleRow(column, 8)->setCheckState(0, Qt::Checked);
        QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{0, 12, 11, 8}));
        break;
    case Edit::UncheckColumnRule:
        RulesEditor::ruleRow(column, 12)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!fixture.cell<QSpinBox>(RulesEditor::ruleRow(column, 12), 1)->isEnabled());
        break;
    case Edit::Severity:
        // The index in the severity box is the stored severity: the rule starts at 1, and the
        // document expects 2.
        fixture.cell<QComboBox>(RulesEditor::ruleRow(column, 12), 2)->setCurrentIndex(2);
        break;
    case Edit::StepValue:
        // A real key press goes through the spin box's own stepping, from 99 to 100. Rule 12 is
        // checked, so its editor is enabled and can take keys.
        QTest::keyClick(fixture.cell<QSpinBox>(RulesEditor::ruleRow(column, 12), 1), Qt::Key_Up);
        break;
    case Edit::TypeText: {
        auto *lineEdit = fixture.cell<QLineEdit>(RulesEditor::ruleRow(column, 0), 1);
        // Moves the cursor to the end without selecting, so the typed x turns "id" into "idx"
        // instead of replacing the text or landing in front of it.
        lineEdit->end(false);
        QTest::keyClick(lineEdit, Qt::Key_X);
        break;
    }
    case Edit::ColumnType:
        fixture.typeCombo(column)->setCurrentIndex(int(VerifyColumnType::Text));
        break;
    }
    // Exactly one step is prepared, one is finished and one signal is sent. An edit that also
    // updates other rows, such as hiding an excluded rule, must not add a second step.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Verify rules' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
}

void TestVerifyRulesParameterWidget::offeredKindsPerColumnType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("kinds");

    // The number after each name is the stored column type, which is also the index in the type
    // box. The lists give the offered kinds in their default row order, so moving a rule in the
    // defaults changes them too.
    QTest::newRow("text") << 0
                          << QList<int>{0,  4,  7,  8,  53, 43, 15, 16, 18, 19, 20, 21, 22, 23,
                                        28, 29, 30, 31, 52, 32, 51, 50, 49, 33, 24, 25, 26, 27,
                                        37, 38, 39, 40, 41, 42, 34, 35, 36, 44, 45, 46};
    QTest::newRow("selection") << 1 << QList<int>{0, 17, 19};
    QTest::newRow("real") << 2 << QList<int>{0, 1, 7, 8, 53, 9, 10, 15, 16, 21, 22, 23, 37};
    QTest::newRow("integer") << 3
                             << QList<int>{0, 2, 47, 7, 8, 53, 11, 12, 15, 16, 19, 21, 22, 23, 5, 31, 32, 49, 33, 37};
    QTest::newRow("date") << 4 << QList<int>{0, 3, 48, 7, 8, 53, 13, 14, 15, 16, 6, 37};
}

void TestVerifyRulesParameterWidget::offeredKindsPerColumnType()
{
    QFETCH(int, type);
    QFETCH(QList<int>, kinds);

    // A column of the default rules, its type stored, and chosen in the editor from another type.
    const auto defaultRules = [](ColumnId id, int columnType) {
        VerifyRules rules;
        // The returned list is dropped; the call is made for the default rules it leaves in the
        // object before the type is stored.
        rules.columnRules(id);
        rules.setColumnType(id, columnType);
        return rules;
    };
    RulesEditor stored;
    stored.build(defaultRules(stored.column(0), type));
    QCOMPARE(RulesEditor::shownKinds(stored.expanded(0)), kinds);

    RulesEditor chosen;
    // Starts from a type other than the one to be chosen, since a combo box reports nothing when
    // its index stays the same. Type 1 starts from 2, the others start from 1.
    chosen.build(defaultRules(chosen.column(0), type == 1 ? 2 : 1));
    QTreeWidgetItem *column = chosen.expanded(0);
    chosen.typeCombo(column)->setCurrentIndex(type);
    // Choosing a type must give the same rows as loading it, and it counts as one change.
    QCOMPARE(RulesEditor::shownKinds(column), kinds);
    QCOMPARE(chosen.changes->count(), 1);
    QCOMPARE(chosen.parameter.toVerifyRules().columnType(chosen.column(0)), type);
}

void TestVerifyRulesParameterWidget::exclusionsHideAndRestore()
{
    RulesEditor fixture;
    VerifyRules rules;
    const ColumnId id = fixture.column(0);
    // Kinds 38, 39, 24 and 37 are offered for text and stored in this order; 37 excludes 38 and 39
    // but not 24.
    rules.setColumnRule(id, 38, QVariant(), 1, false);
    rules.setColumnRule(id, 39, QVariant(), 1, false);
    rules.setColumnRule(id, 24, QVariant(), 1, false);
    rules.setColumnRule(id, 37, QVariant(), 1, false);
    rules.setColumnRule(id, 9, 0.0, 1, false); // not offered for text
    fixture.build(rules);
    QTreeWidgetItem *column = fixture.expanded(0);
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{38, 39, 24, 37}));

    RulesEditor::ruleRow(column, 38)->setCheckState(0, Qt::Checked);
    // Checking 38 hides 37 only. The exclusion works in both directions, but 38 and 39 do not
    // exclude each other.
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{38, 39, 24}));
    // A type change shows every offered rule again, the excluded one beside the checked one.
    fixture.typeCombo(column)->setCurrentIndex(int(VerifyColumnType::Real));
    fixture.typeCombo(column)->setCurrentIndex(int(VerifyColumnType::Text));
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{38, 39, 24, 37}));

    // "No whitespace" covers the detailed whitespace rules: they go, checked or not.
    RulesEditor::ruleRow(column, 37)->setCheckState(0, Qt::Checked);
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{24, 37}));
    // An exclusion also clears the check of the row it hides, unlike a type change, which leaves
    // the check in place. That is why the counts below drop to one rule.
    QCOMPARE(RulesEditor::ruleRow(column, 38)->checkState(0), Qt::Unchecked);
    QVERIFY(!fixture.cell<QComboBox>(RulesEditor::ruleRow(column, 38), 2)->isEnabled());
    QCOMPARE(column->text(0), QStringLiteral("Column 1: id ( 0, 10 ) [1 rule active]"));
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("1 rule checked"));

    // Unchecking brings back only what the type offers.
    RulesEditor::ruleRow(column, 37)->setCheckState(0, Qt::Unchecked);
    // Kinds 38 and 39 come back unchecked. Kind 9 stays hidden because text does not offer it.
    QCOMPARE(RulesEditor::shownKinds(column), (QList<int>{38, 39, 24, 37}));
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("0 rules checked"));
    QVERIFY(fixture.parameter.toVerifyRules().enabledColumnRules(id).isEmpty());
    // Checking 38, two type changes, checking 37 and unchecking it make 5. Clearing 38 as a side
    // effect of checking 37 adds no change of its own.
    QCOMPARE(fixture.changes->count(), 5);
}

void TestVerifyRulesParameterWidget::typeChangeHidesButKeepsChecks()
{
    RulesEditor fixture;
    VerifyRules rules;
    const ColumnId id = fixture.column(0);
    rules.setColumnType(id, int(VerifyColumnType::Real));
    rules.setColumnRule(id, 9, 1.0, 1, true);
    rules.setColumnRule(id, 10, 5.0, 1, true);
    rules.setColumnRule(id, 7, QVariant(), 1, true);
    fixture.build(rules);
    QTreeWidgetItem *column = fixture.expanded(0);
    fixture.typeCombo(column)->setCurrentIndex(int(VerifyColumnType::Text));
    // Of the three rules only kind 7 is offered for text; 9 and 10 are hidden.
    QCOMPARE(RulesEditor::shownKinds(column), QList<int>{7});
    QCOMPARE(RulesEditor::ruleRow(column, 9)->checkState(0), Qt::Checked);
    // The label counts check boxes, hidden ones included, so it stays at 3. The branch text and
    // the stored rules count only what the current type offers, which is 1.
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("3 rules checked"));
    QCOMPARE(column->text(0), QStringLiteral("Column 1: id ( 0, 10 ) [1 rule active]"));
    QCOMPARE(fixture.parameter.toVerifyRules().enabledColumnRules(id).size(), 1);

    // Back to real: the checks were kept.
    fixture.typeCombo(column)->setCurrentIndex(int(VerifyColumnType::Real));
    QCOMPARE(fixture.parameter.toVerifyRules().enabledColumnRules(id).size(), 3);
}

void TestVerifyRulesParameterWidget::minimumAboveMaximumIsMarked_data()
{
    QTest::addColumn<bool>("dataset");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("minimumKind");
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<bool>("marked");

    // The maximum's kind is always the minimum's kind plus one, so only the minimum is listed. For
    // dataset rows the type is not used. Comparing 10 and 5 as text would put "10" first and miss
    // the conflict.
    QTest::newRow("rows 10 > 5") << true << 0 << 3 << QVariant(10) << QVariant(5) << true;
    QTest::newRow("rows equal") << true << 0 << 3 << QVariant(5) << QVariant(5) << false;
    QTest::newRow("cols 3 > 2") << true << 0 << 1 << QVariant(3) << QVariant(2) << true;
    // Both values would be 2 if cut to integers, so this row needs a comparison with fractions.
    QTest::newRow("real 2.5 > 2.25") << false << 2 << 9 << QVariant(2.5) << QVariant(2.25) << true;
    QTest::newRow("real below") << false << 2 << 9 << QVariant(-1.0) << QVariant(2.0) << false;
    QTest::newRow("integer -1 > -2") << false << 3 << 11 << QVariant(-1) << QVariant(-2) << true;
    // The day of the month alone would say 1 is below 31; only whole dates show that the minimum
    // is later than the maximum.
    QTest::newRow("dates") << false << 4 << 13 << QVariant(QDate(2024, 2, 1)) << QVariant(QDate(2024, 1, 31))
                           << true;
    QTest::newRow("dates equal") << false << 4 << 13 << QVariant(QDate(2024, 2, 1)) << QVariant(QDate(2024, 2, 1))
                                 << false;
    QTest::newRow("characters") << false << 0 << 15 << QVariant(8) << QVariant(7) << true;
}

void TestVerifyRulesParameterWidget::minimumAboveMaximumIsMarked()
{
    QFETCH(bool, dataset);
    QFETCH(int, type);
    QFETCH(int, minimumKind);
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);
    QFETCH(bool, marked);

    RulesEditor fixture;
    VerifyRules rules;
    const ColumnId id = fixture.column(0);
    if (dataset) {
        rules.setDatasetRule(minimumKind, minimum, 1, true);
        rules.setDatasetRule(minimumKind + 1, maximum, 1, true);
    } else {
        rules.setColumnType(id, type);
        rules.setColumnRule(id, minimumKind, minimum, 1, true);
        rules.setColumnRule(id, minimumKind + 1, maximum, 1, true);
    }
    fixture.build(rules);
    // Only the column branch has to be expanded first; the dataset rows are ready after build().
    QTreeWidgetItem *branch = dataset ? fixture.tree()->datasetRow() : fixture.expanded(0);
    QTreeWidgetItem *first = RulesEditor::ruleRow(branch, minimumKind);
    QTreeWidgetItem *second = RulesEditor::ruleRow(branch, minimumKind + 1);
    // A row without a color of its own yields a default brush, which is black, and so counts as
    // not marked.
    const auto isMarked = [](QTreeWidgetItem *row) {
        return row->data(0, Qt::ForegroundRole).value<QBrush>().color() == attentionColor();
    };
    // Both rows of a pair are marked together, and equal limits are no conflict.
    QCOMPARE(isMarked(first), marked);
    QCOMPARE(isMarked(second), marked);
    // Unchecking either side ends the conflict.
    second->setCheckState(0, Qt::Unchecked);
    QVERIFY(!isMarked(first));
    QVERIFY(!isMarked(second));
}

void TestVerifyRulesParameterWidget::unprocessedSourceGivesDatasetRulesOnly()
{
    RulesEditor fixture({QStringLiteral("id"), QStringLiteral("name")}, int(ItemStatus::NeedsUpdating));
    VerifyRules rules;
    // A checked rule is stored for a column the tree will not list, to see whether it counts as
    // active and whether it survives an edit.
    rules.setColumnRule(fixture.column(0), 7, QVariant(), 2, true);
    fixture.build(rules);
    QCOMPARE(fixture.tree()->columnsRow()->text(0), QStringLiteral("Columns [0]"));
    QCOMPARE(fixture.tree()->columnsRow()->childCount(), 0);
    QCOMPARE(fixture.tree()->datasetRow()->text(0), QStringLiteral("Dataset [0 rules active]"));
    // The stored column rule does not count, since only rules with a row in the tree can be
    // active. The attention frame follows the same condition.
    QVERIFY(fixture.tree()->hasNoActiveRule());
    QVERIFY(showsAttentionFrame(fixture.tree()));

    fixture.datasetRule(5)->setCheckState(0, Qt::Checked);
    QVERIFY(!fixture.tree()->hasNoActiveRule());
    QVERIFY(!showsAttentionFrame(fixture.tree()));
    QCOMPARE(fixture.tree()->datasetRow()->text(0), QStringLiteral("Dataset [1 rule active]"));
    // Rules of columns the tree does not show are not kept.
    fixture.source.setState(int(ItemStatus::UpToDate));
    // Kind 7 of the first column is gone even with the source up to date again: the text holds the
    // six dataset rules alone, with kind 5 enabled.
    QCOMPARE(fixture.parameter.writeValue(), documentText(datasetRules({5})));
}

void TestVerifyRulesParameterWidget::unbuiltBranchKeepsItsStoredRules()
{
    RulesEditor fixture({QStringLiteral("id"), QStringLiteral("amount")});
    VerifyRules rules;
    const ColumnId id = fixture.column(0);
    const ColumnId amount = fixture.column(1);
    rules.setColumnType(id, int(VerifyColumnType::Integer));
    rules.setColumnRule(id, 12, 77, 2, true);
    rules.setColumnType(amount, int(VerifyColumnType::Real));
    // The value has three decimals on purpose, one more than the editor shows, so that a value
    // read back from the editor can be told from the stored one.
    rules.setColumnRule(amount, 9, 1.234, 0, true);
    fixture.build(rules);
    // Only the second column is expanded; the first has to keep 77 and severity 2 without any
    // editor to read them from.
    fixture.expanded(1);
    QCOMPARE(fixture.cell<QDoubleSpinBox>(RulesEditor::ruleRow(fixture.columnRow(1), 9), 1)->text(),
             QStringLiteral("1.23"));
    // The edit is made in the dataset branch, yet committing writes all branches, so 1.234 becomes
    // 1.23 in a column nobody edited.
    fixture.datasetRule(0)->setCheckState(0, Qt::Checked);

    VerifyRules committed = fixture.parameter.toVerifyRules();
    QCOMPARE(committed.columnRules(id), (QList<VerifyRule>{VerifyRule(12, 77, 2, true)}));
    // A built branch stores what its editors show.
    QCOMPARE(committed.columnRules(amount), (QList<VerifyRule>{VerifyRule(9, 1.23, 0, true)}));
}

void TestVerifyRulesParameterWidget::uncheckAllCommitsEveryRow()
{
    RulesEditor fixture({QStringLiteral("id"), QStringLiteral("amount")});
    VerifyRules rules = integerColumnRules(fixture.column(0));
    rules.setDatasetRule(1, 4, 1, true);
    rules.setColumnRule(fixture.column(1), 7, QVariant(), 0, true);
    fixture.build(rules);
    fixture.expanded(0);
    // One dataset rule, kinds 0 and 12 of the first column and kind 7 of the second make 4. Only
    // the first column is expanded, so the button also has to reach rows without editors.
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("4 rules checked"));
    toolButton(fixture.editor.get(), QStringLiteral("Uncheck all."))->click();

    QCOMPARE(fixture.tree()->checkedCount(), 0);
    QCOMPARE(fixture.editor->countLabel()->text(), QStringLiteral("0 rules checked"));
    QVERIFY(fixture.tree()->hasNoActiveRule());
    // One step per unchecked rule and one at the end.
    QCOMPARE(fixture.window.prepared.size(), 5);
    VerifyRules committed = fixture.parameter.toVerifyRules();
    QVERIFY(committed.enabledDatasetRules().isEmpty());
    QVERIFY(committed.enabledColumnRules(fixture.column(0)).isEmpty());
    // The never expanded branch keeps its values and severities.
    QCOMPARE(committed.columnRules(fixture.column(1)), (QList<VerifyRule>{VerifyRule(7, QVariant(), 0, false)}));
}

void TestVerifyRulesParameterWidget::suffixIsReplacedNotStacked()
{
    // The name itself ends in a bracketed part, so updating the count must not mistake "[kg]" for
    // the old suffix and remove it.
    RulesEditor fixture({QStringLiteral("weight [kg]")});
    VerifyRules rules;
    rules.setColumnRule(fixture.column(0), 7, QVariant(), 1, false);
    fixture.build(rules);
    QTreeWidgetItem *column = fixture.expanded(0);
    QTreeWidgetItem *row = RulesEditor::ruleRow(column, 7);
    // Toggling three times rewrites the suffix three times; a suffix that was appended each time
    // would show up in the text below.
    row->setCheckState(0, Qt::Checked);
    row->setCheckState(0, Qt::Unchecked);
    row->setCheckState(0, Qt::Checked);
    QCOMPARE(column->text(0), QStringLiteral("Column 1: weight [kg] ( 0, 10 ) [1 rule active]"));
    QCOMPARE(column->font(0).weight(), 75);

    // A rebuild forgets the built branches and builds them again on expansion.
    fixture.editor->refresh();
    // Fetched again because a rebuild may replace the tree items; pointers taken before refresh()
    // must not be used after it.
    column = fixture.columnRow(0);
    QVERIFY(!column->isExpanded());
    QVERIFY(RulesEditor::ruleRow(column, 7)->text(0).isEmpty());
    fixture.expanded(0);
    QCOMPARE(RulesEditor::ruleRow(column, 7)->text(0), QStringLiteral("No empty values"));
    // The severity box is enabled only if the rule is checked, so this also shows that the check
    // survived the rebuild.
    QVERIFY(fixture.cell<QComboBox>(RulesEditor::ruleRow(column, 7), 2)->isEnabled());
}

void TestVerifyRulesParameterWidget::filterHidesWholeColumns_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<bool>>("shown");

    // "Alpha" and "HELP" contain l and p next to each other; in "al pha" a blank stands between
    // them. The blank in the next filter counts as an ordinary character, so only "al pha" matches
    // it.
    QTest::newRow("two letters, any case") << "lP" << QList<bool>{true, false, true, false};
    QTest::newRow("with the blank") << "l p" << QList<bool>{false, true, false, false};
    QTest::newRow("empty") << "" << QList<bool>{true, true, true, true};
}

void TestVerifyRulesParameterWidget::filterHidesWholeColumns()
{
    QFETCH(QString, filter);
    QFETCH(QList<bool>, shown);

    RulesEditor fixture({QStringLiteral("Alpha"), QStringLiteral("al pha"), QStringLiteral("HELP"),
                         QStringLiteral("x")});
    fixture.build();
    // No name contains "zz", so all four columns are hidden first. Without this the empty filter
    // would pass even if it did nothing, because the edit starts out empty.
    fixture.tree()->filterEdit()->setText(QStringLiteral("zz"));
    fixture.tree()->filterEdit()->flushPendingChange();
    fixture.tree()->filterEdit()->setText(filter);
    // The edit reports its text after a delay; flushing applies it now, so the test need not wait.
    fixture.tree()->filterEdit()->flushPendingChange();
    QList<bool> actual;
    for (int i = 0; i < 4; ++i)
        actual.append(!fixture.columnRow(i)->isHidden());
    QCOMPARE(actual, shown);
    // Filtering only changes the view and must not reach the parameter.
    QVERIFY(fixture.changes->isEmpty());
}

void TestVerifyRulesParameterWidget::filterIgnoresCaseByTheOneRule_data()
{
    // The shared helper supplies the "typed" and "listed" data columns fetched by the test; its
    // rows must fit the names from caseBlindNames().
    addCaseBlindFilterRows();
}

void TestVerifyRulesParameterWidget::filterIgnoresCaseByTheOneRule()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    const QStringList names = caseBlindNames();
    RulesEditor fixture(names);
    fixture.build();
    fixture.tree()->filterEdit()->setText(typed);
    fixture.tree()->filterEdit()->flushPendingChange();
    QStringList shown;
    // Tree rows follow the order of the source's columns, so row i stands for name i.
    for (int i = 0; i < names.size(); ++i) {
        if (!fixture.columnRow(i)->isHidden())
            shown.append(names.at(i));
    }
    QCOMPARE(shown, listed);
}

void TestVerifyRulesParameterWidget::dateFormatRuleStartsWithFirstUserFormat()
{
    // The running program's settings are where a new column's date format comes from.
    const QString formats = settings()->dateFormats();
    // Set before the editor is built, so that the new column's rule can pick it up. The formats
    // are separated by line breaks, and the first one, "yyyy.MM.dd", is expected in the rule.
    settings()->setDateFormats(QStringLiteral("yyyy.MM.dd\ndd/MM/yyyy"));
    RulesEditor fixture;
    fixture.build();
    QTreeWidgetItem *column = fixture.expanded(0);
    // The column type need not be changed to date first: ruleRow() finds hidden rows too, and
    // expansion gives them editors as well.
    QCOMPARE(fixture.cell<QLineEdit>(RulesEditor::ruleRow(column, 3), 1)->text(), QStringLiteral("yyyy.MM.dd"));
    // The settings are shared by the whole process, so the former formats are put back for tests
    // that run later.
    settings()->setDateFormats(formats);
}

// The include after this line brings in the generated meta-object code, which is needed there
// because the Q_OBJECT class is defined in a .cpp and not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestVerifyRulesParameterWidget)
#include "tst_verifyrulesparameterwidget.moc"
