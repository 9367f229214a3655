/*
 * Edits IF rules directly as table rows: setRules builds the rows and rules reads them back, with
 * no other copy of the rules kept between. Each row's kind sits in its Logic item, and thenRowFrom
 * and clauseStartAbove find a clause's limits from those kinds. Adding, deleting and moving follow
 * one pattern: block signals, change rows, relabel, restore focus or selection, then emit
 * itemSelectionChanged and contentChanged once. The other steps rely on the ELSE row being last.
 */
#include "ui/parameters/iftablewidget.h"

#include "core/signalblockerlist.h"
#include "ui/parameters/lineeditwithinsertcontrolchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Must stay above the two tool tip sets: constants in one file are initialized in order of
// definition, and both sets append this text.
const QString variablesHelp = QStringLiteral("You can use column variables. e.g. $(1) to reference the first "
                                             "column value.\nSee 'Column variables' in the help.");

const ConditionCells::ToolTips conditionToolTips{
    QStringLiteral("The column(s) to test."), QStringLiteral("The test operation."),
    QStringLiteral("The value you wish to test for (case and whitespace sensitive).\n") + variablesHelp};

// An AND added in the table tells that case follows the item's option.
const ConditionCells::ToolTips andToolTips{
    QStringLiteral("The column(s) to test."), QStringLiteral("The test operation."),
    QStringLiteral("The value you wish to test for (whitespace sensitive).\n") + variablesHelp};

// The row matters only for a first condition: row 0 reads IF, a lower one ELSE IF.
QString logicText(IfTableWidget::RowKind kind, int row)
{
    switch (kind) {
    case IfTableWidget::FirstCondition:
        return row == 0 ? QStringLiteral("IF") : QStringLiteral("ELSE IF");
    case IfTableWidget::AndCondition:
        return QStringLiteral("AND");
    case IfTableWidget::Then:
        return QStringLiteral("  THEN=");
    case IfTableWidget::Else:
        return QStringLiteral("  ELSE=");
    }
    return QString();
}

} // namespace

IfTableWidget::IfTableWidget(QWidget *parent) : TableWidget(parent, true), m_cells(ColumnColumn)
{
    setColumnCount(4);
    setHorizontalHeaderLabels(
        {QStringLiteral("Logic"), QStringLiteral("Column"), QStringLiteral("Op."), QStringLiteral("Value")});
    horizontalHeader()->setSectionResizeMode(LogicColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ColumnColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(OperatorColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(true);
}

void IfTableWidget::setRules(const QStringList &names, const QStringList &samples, const IfRules &rules,
                             const QHash<ColumnId, int> &columnNumbers)
{
    m_cells.setColumns(names, samples, columnNumbers);
    {
        SignalBlockerList blockers;
        blockers.add(this);
        removeAllRows();
        clearSelection();
        // The ELSE row goes in first because addClause does nothing in an empty table. With the
        // selection cleared, each clause then lands directly in front of ELSE, which keeps the
        // stored order.
        insertValueRow(0, Else, rules.elseText);
    }
    for (const IfClause &clause : rules.clauses)
        addClause(clause, false);
    onOperatorChanged();
}

// Conditions gather until a THEN row closes the clause and empties the list. Rows IF, AND, THEN,
// ELSE give one clause with two conditions; a THEN row alone gives a clause with none. A condition
// row that readRow rejects is left out, but its clause remains.
IfRules IfTableWidget::rules() const
{
    IfRules result;
    QList<Condition> conditions;
    Condition condition;
    for (int row = 0; row < rowCount(); ++row) {
        const int kind = rowKind(row);
        if (kind == FirstCondition || kind == AndCondition) {
            if (m_cells.readRow(this, row, &condition))
                conditions.append(condition);
            continue;
        }
        const auto *value = qobject_cast<const QLineEdit *>(cellWidget(row, ColumnColumn));
        const QString text = value ? value->text() : QString();
        if (kind == Then) {
            IfClause clause;
            clause.conditions = conditions;
            clause.result = text;
            result.clauses.append(clause);
            conditions.clear();
        } else if (kind == Else) {
            result.elseText = text;
        }
    }
    return result;
}

// An item's type is fixed when it is constructed, so relabelling does not change the kind. A THEN
// item has type UserType + 2 and gives 2 here.
int IfTableWidget::rowKind(int row) const
{
    const QTableWidgetItem *logic = item(row, LogicColumn);
    return logic ? logic->type() - QTableWidgetItem::UserType : -1;
}

QList<int> IfTableWidget::selectedRulesRows() const
{
    const QList<int> rows = selectedRows();
    for (int row : rows) {
        if (rowKind(row) == Else)
            return QList<int>();
    }
    return rows;
}

bool IfTableWidget::canAddAnd() const
{
    // A THEN row will do as well as a condition, since onAddAnd only needs a row from which to
    // find the clause's THEN row.
    return selectedRulesRows().size() == 1;
}

bool IfTableWidget::canDelete() const
{
    return !selectedRulesRows().isEmpty();
}

bool IfTableWidget::canMoveSelectionUp() const
{
    if (!TableWidget::canMoveSelectionUp())
        return false;
    const QList<int> rows = selectedRows();
    // A selected AND row, or the THEN row of a clause with conditions, rules the move out; only
    // rows that start a clause can stand for it.
    return std::all_of(rows.cbegin(), rows.cend(), [this](int row) { return isClauseStart(row); });
}

bool IfTableWidget::canMoveSelectionDown() const
{
    if (!TableWidget::canMoveSelectionDown())
        return false;
    const QList<int> rows = selectedRows();
    return std::all_of(rows.cbegin(), rows.cend(), [this](int row) {
        // The row after THEN tells whether another clause follows. With IF 0, THEN 1, ELSE 2 it is
        // ELSE, so the clause at row 0 cannot go down.
        const int then = thenRowFrom(row);
        return isClauseStart(row) && then >= 0 && rowKind(then + 1) != Else;
    });
}

bool IfTableWidget::isClauseStart(int row) const
{
    const int kind = rowKind(row);
    if (kind != FirstCondition && kind != Then)
        return false;
    // A THEN row passes only if its clause has no conditions. In IF 0, THEN 1, THEN 2, ELSE 3, row
    // 2 starts a clause and row 1 does not.
    return row == 0 || rowKind(row - 1) == Then;
}

// Searches downwards and accepts the given row itself. Starting from the ELSE row gives -1, which
// callers must check before using the result as a row.
int IfTableWidget::thenRowFrom(int row) const
{
    for (int then = row; then < rowCount(); ++then) {
        if (rowKind(then) == Then)
            return then;
        if (rowKind(then) == Else)
            return -1;
    }
    return -1;
}

// Climbs until the row above is another clause's THEN or the table begins. With IF 0, AND 1, THEN
// 2, ELSE IF 3, THEN 4, row 4 gives 3 and row 2 gives 0.
int IfTableWidget::clauseStartAbove(int thenRow) const
{
    int start = thenRow;
    while (start > 0 && rowKind(start - 1) != Then)
        --start;
    return start;
}

void IfTableWidget::setLogicItem(int row, RowKind kind)
{
    auto *logic = new QTableWidgetItem(logicText(kind, row), QTableWidgetItem::UserType + kind);
    // Without ItemIsEditable the label can be selected but not typed over.
    logic->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setItem(row, LogicColumn, logic);
}

void IfTableWidget::insertConditionRow(int row, RowKind kind, const Condition &condition)
{
    insertRow(row);
    setLogicItem(row, kind);
    QComboBox *operators =
        m_cells.setRow(this, row, condition, kind == AndCondition ? andToolTips : conditionToolTips);
    // Connected after setRow has filled the cells, so filling them does not call the slot;
    // setRules and onAddAnd call it themselves.
    connect(operators, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &IfTableWidget::onOperatorChanged);
}

void IfTableWidget::insertValueRow(int row, RowKind kind, const QString &text)
{
    insertRow(row);
    setLogicItem(row, kind);
    // The value editor stands in ColumnColumn and spans the three condition columns; rules looks
    // for it in that column.
    setSpan(row, ColumnColumn, 1, 3);
    auto *value = new LineEditWithInsertControlChars(this);
    value->setAttribute(Qt::WA_MacSmallSize);
    value->setText(text);
    value->setToolTip((kind == Then ? QStringLiteral("The value set if this test is met.\n")
                                    : QStringLiteral("The value set if no tests are met.\n"))
                      + variablesHelp);
    setCellWidget(row, ColumnColumn, value);
    // textEdited reports edits by the user but not setText, so the fill above announces nothing.
    connect(value, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

// Needed after each insertion, removal or move: an ELSE IF that arrives at row 0 has to read IF,
// and the clause it displaced ELSE IF.
void IfTableWidget::relabelRows()
{
    for (int row = 0; row < lastRow(); ++row) {
        QTableWidgetItem *logic = item(row, LogicColumn);
        if (rowKind(row) != FirstCondition)
            continue;
        const QString text = logicText(FirstCondition, row);
        if (logic->text() != text)
            logic->setText(text);
    }
}

void IfTableWidget::addClause(const IfClause &clause, bool focus)
{
    // No rows means that setRules has not run, so there is no ELSE row to insert in front of.
    if (rowCount() == 0) {
        emit itemSelectionChanged();
        emit contentChanged();
        return;
    }
    int first = 0;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        const QList<int> selected = selectedRows();
        const int then = selected.isEmpty() ? -1 : thenRowFrom(selected.first());
        // With IF 0, THEN 1, ELSE IF 2, THEN 3, ELSE 4 and row 0 selected, the new clause starts
        // at row 2. With nothing or only ELSE selected it starts at row 4 and pushes ELSE down.
        first = then >= 0 ? then + 1 : lastRow();
        // The THEN row goes in first and each condition inserted at first + i pushes it down, so
        // it ends below them all.
        insertValueRow(first, Then, clause.result);
        for (int i = 0; i < clause.conditions.size(); ++i)
            insertConditionRow(first + i, i == 0 ? FirstCondition : AndCondition, clause.conditions.at(i));
        relabelRows();
        if (focus)
            focusRow(first);
    }
    // Emitted after the blockers' scope has ended; inside it the signals would be lost.
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::focusRow(int row)
{
    if (QTableWidgetItem *logic = item(row, LogicColumn))
        scrollToItem(logic);
    setFocus();
    setCurrentCell(row, LogicColumn);
}

void IfTableWidget::onAddIf()
{
    addClause(IfClause::withEmptyCondition(), true);
    updateGeometry();
}

void IfTableWidget::onAddAnd()
{
    if (!canAddAnd())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        const int then = thenRowFrom(selectedRows().first());
        if (then < 0)
            return;
        // A clause stored without conditions gets its first one here.
        const RowKind kind = isClauseStart(then) ? FirstCondition : AndCondition;
        // Taking the THEN row's place makes the new row the clause's last condition, whichever of
        // its rows was selected. In IF 0, THEN 1 it becomes row 1 and THEN moves to 2.
        insertConditionRow(then, kind, Condition());
        relabelRows();
        onOperatorChanged();
        focusRow(then);
    }
    emit itemSelectionChanged();
    emit contentChanged();
    updateGeometry();
}

// A selected AND row goes alone; a first condition or a THEN row takes its whole clause along.
// With IF 0, AND 1, THEN 2, ELSE 3, selecting row 1 removes that row, and selecting row 0 or 2
// removes rows 0 to 2.
void IfTableWidget::onDel()
{
    const QList<int> selected = selectedRulesRows();
    if (selected.isEmpty())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        QList<int> doomed;
        for (int row : selected) {
            if (rowKind(row) == AndCondition) {
                doomed.append(row);
                continue;
            }
            const int then = thenRowFrom(row);
            if (then < 0)
                continue;
            for (int clauseRow = clauseStartAbove(then); clauseRow <= then; ++clauseRow)
                doomed.append(clauseRow);
        }
        // Selecting both IF and its AND lists the AND row twice, and a second removal would hit a
        // neighbour. Going from the bottom up keeps the remaining row numbers valid.
        std::sort(doomed.begin(), doomed.end());
        doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            removeRow(*it);
        relabelRows();
        clearSelection();
        // The old row may now lie past the end; then the focus goes to the ELSE row.
        focusRow(std::min(selected.first(), lastRow()));
    }
    updateGeometry();
    emit itemSelectionChanged();
    emit contentChanged();
}

int IfTableWidget::moveClauseUp(int start)
{
    if (start <= 0 || !isClauseStart(start))
        return start;
    const int then = thenRowFrom(start);
    if (then < 0)
        return start;
    // The row above a clause's start is the THEN row of the clause before it, so this finds where
    // that clause begins.
    const int target = clauseStartAbove(start - 1);
    // Each row lifted out pushes the earlier clause down by one, so the next row to lift is still
    // at its old number. With start 2, THEN at 4 and target 0, the moves are 2 to 0, 3 to 1 and 4
    // to 2.
    for (int row = start; row <= then; ++row)
        moveRowTo(row, target + row - start);
    return target;
}

void IfTableWidget::onUp()
{
    if (!canMoveSelectionUp())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        QList<int> moved;
        // The selection is read once, before any move. A move rearranges nothing below its own
        // THEN row, so the numbers of clauses further down still hold.
        for (int row : selectedRows())
            moved.append(moveClauseUp(row));
        relabelRows();
        selectRows(moved);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::onDown()
{
    if (!canMoveSelectionDown())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        const QList<int> selected = selectedRows();
        QList<int> moved;
        // Bottom clause first, so that neighbouring selected clauses each pass the unselected one
        // below instead of swapping with each other.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            // The clause below moves up over this one.
            const int next = thenRowFrom(*it) + 1;
            // Measured before the move, as this length is how far the selected clause sinks. With
            // IF 0, THEN 1, ELSE IF 2, AND 3, THEN 4 and row 0 selected, next is 2, the length is
            // 3 and the clause ends up at row 3.
            const int nextLength = thenRowFrom(next) - next + 1;
            moveClauseUp(next);
            // Prepending undoes the reverse walk, so selectRows scrolls to the topmost clause.
            moved.prepend(*it + nextLength);
        }
        relabelRows();
        selectRows(moved);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::selectRows(const QList<int> &rows)
{
    setFocus();
    clearSelection();
    // Ranges add to the selection, so several separate rows can end up selected together.
    for (int row : rows)
        setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
    if (!rows.isEmpty()) {
        if (QTableWidgetItem *logic = item(rows.first(), LogicColumn))
            scrollToItem(logic);
    }
}

void IfTableWidget::onOperatorChanged()
{
    m_cells.enableValueCells(this);
}

void IfTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The key is used up even when nothing can be deleted; the base class does not get it.
        if (canDelete())
            onDel();
        return;
    case Qt::Key_Insert:
        if (!(event->modifiers() & Qt::ControlModifier))
            onAddIf();
        else if (canAddAnd())
            onAddAnd();
        return;
    default:
        TableWidget::keyPressEvent(event);
    }
}
