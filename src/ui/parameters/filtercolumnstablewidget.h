#pragma once

#include "core/columnid.h"
#include "transform/condition.h"
#include "ui/parameters/conditioncells.h"
#include "ui/parameters/termstablewidget.h"

#include <QHash>

// The terms of a filter, one row each: a column chooser ("<Any>" first), an
// operator and a value.
class FilterColumnsTableWidget : public TermsTableWidget
{
    Q_OBJECT

public:
    explicit FilterColumnsTableWidget(QWidget *parent = nullptr);

    // columnNumbers maps each source column to its 1-based number, which is
    // its position in the choosers. Emits nothing.
    void setTerms(const QStringList &names, const QStringList &samples, const QList<Condition> &terms,
                  const QHash<ColumnId, int> &columnNumbers);
    // Fills an existing row, with the table's signals blocked.
    void setRow(int row, const Condition &term);
    // Top to bottom; a row without its three cells is skipped.
    QList<Condition> terms() const;
    // Position 0 is any column; a position without a column is too.
    ColumnId columnIdForIndex(int position) const;

public slots:
    void onCopy();
    void onOperatorChanged();

protected:
    void appendNewTerm() override;
    void appendPastedTerms(const QList<QStringList> &lines) override;
    QString pastedLineProblem(const QStringList &fields) const override;
    QString pasteFormatHelp() const override;
    void updateCellStates() override { onOperatorChanged(); }

private:
    void appendTerm(const Condition &term);

    ConditionCells m_cells;
};
