#pragma once

#include "core/columnid.h"
#include "transform/condition.h"

#include <QHash>
#include <QStringList>
#include <QVector>

class QComboBox;
class TableWidget;

// The three cells of a condition in a table editor, side by side from a first
// column on: a column chooser ("<Any>" first, then the source's columns, and
// last a column the source no longer has, kept under its identity), the
// operator and the value text.
class ConditionCells
{
public:
    struct ToolTips
    {
        QString column;
        QString operation;
        QString value;
    };

    explicit ConditionCells(int firstColumn);

    // numbers maps each source column to its 1-based number, which is its
    // position in the choosers.
    void setColumns(const QStringList &names, const QStringList &samples, const QHash<ColumnId, int> &numbers);
    // Fills the row's cells with the table's signals blocked; an edit of any
    // of them emits the table's contentChanged(). Returns the operator combo.
    QComboBox *setRow(TableWidget *table, int row, const Condition &condition, const ToolTips &toolTips) const;
    // False when the row lacks one of the three cells.
    bool readRow(const TableWidget *table, int row, Condition *condition) const;
    // Position 0 is any column; a position without a column is too.
    ColumnId columnIdForIndex(int position) const;
    // A value cell is off while its row's operator needs no value; it keeps its text.
    void enableValueCells(TableWidget *table) const;

private:
    int m_firstColumn;
    QStringList m_names;
    QStringList m_samples;
    QStringList m_operatorTexts;
    QHash<ColumnId, int> m_numbers;
    // The inverse of m_numbers, by position.
    QVector<ColumnId> m_columnsByPosition;
};
