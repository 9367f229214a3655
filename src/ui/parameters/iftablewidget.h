#pragma once

#include "transform/ifrules.h"
#include "ui/parameters/conditioncells.h"
#include "ui/parameters/tablewidget.h"

#include <QHash>

// IF / ELSE IF rules as rows that read like the rules: each clause is its
// conditions (the first labelled IF or ELSE IF, the others AND) followed by
// its THEN row; the ELSE row is always the last.
class IfTableWidget : public TableWidget
{
    Q_OBJECT

public:
    // The kind of a row, kept as the type of its Logic item (after UserType).
    enum RowKind { FirstCondition = 0, AndCondition = 1, Then = 2, Else = 3 };
    enum Column { LogicColumn = 0, ColumnColumn = 1, OperatorColumn = 2, ValueColumn = 3 };

    explicit IfTableWidget(QWidget *parent = nullptr);

    // columnNumbers maps each source column to its 1-based number, which is
    // its position after "<Any>" in the choosers. Emits nothing.
    void setRules(const QStringList &names, const QStringList &samples, const IfRules &rules,
                  const QHash<ColumnId, int> &columnNumbers);
    IfRules rules() const;

    // -1 for a row without a Logic item.
    int rowKind(int row) const;

    bool canAddAnd() const;
    bool canDelete() const;
    bool canMoveSelectionUp() const override;
    bool canMoveSelectionDown() const override;

public slots:
    void onAddIf();
    void onAddAnd();
    void onUp();
    void onDown();
    void onDel();
    void onOperatorChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The selected rows when none of them is the ELSE row, else none.
    QList<int> selectedRulesRows() const;

    // Inserts the clause after the clause of the first selected row, or in
    // front of the ELSE row; signals blocked, then one contentChanged().
    void addClause(const IfClause &clause, bool focus);
    void insertConditionRow(int row, RowKind kind, const Condition &condition);
    void insertValueRow(int row, RowKind kind, const QString &text);
    void setLogicItem(int row, RowKind kind);
    void relabelRows();

    // A clause is the rows after the THEN row above it (or from the top) down
    // to its own THEN row. Clauses stored without conditions are a THEN row
    // alone and are moved and deleted like the others.
    bool isClauseStart(int row) const;
    int thenRowFrom(int row) const;
    int clauseStartAbove(int thenRow) const;
    // Moves the clause that starts at row above the clause before it; returns
    // the clause's new first row.
    int moveClauseUp(int start);
    void focusRow(int row);
    void selectRows(const QList<int> &rows);
    void finishChange();

    ConditionCells m_cells;
};
