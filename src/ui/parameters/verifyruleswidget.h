#pragma once

#include "core/columnid.h"
#include "core/verifyrules.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

class DelayedFilterEdit;

// The kinds of row in the rules tree; each row is created with one of them as its item type.
enum class VerifyRowType : int {
    DatasetBranch = 0,
    DatasetRule = 1,
    ColumnsBranch = 2,
    Column = 3,
    ColumnType = 4,
    ColumnRule = 5
};

// The rules of a verification as a tree: the dataset rules under "Dataset",
// and under "Columns" one branch per upstream column with its type and the
// rules that type offers. A column branch gets its texts and editors only
// when it is first expanded, so that wide datasets build quickly; until then
// its rows keep the rules they were made from.
class VerifyRulesWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit VerifyRulesWidget(QWidget *parent = nullptr);
    ~VerifyRulesWidget() override;

    // The three lists are parallel, one entry per upstream column, in column order.
    void setRules(const QList<ColumnId> &columnIds, const QStringList &columnNames,
                  const QStringList &sampleTexts, VerifyRules rules);
    VerifyRules rules() const;

    void uncheckAll();
    void collapseToColumns();
    // Expands every row, building the column branches that were not built yet.
    void expandAllColumns();

    // Checked rows, hidden ones included.
    int checkedCount() const;
    bool isPopupOpen() const;
    void updateIcons();

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

    QTreeWidgetItem *datasetRow() const { return m_datasetRow; }
    QTreeWidgetItem *columnsRow() const { return m_columnsRow; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    // The value of a rule row's editor; invalid for a row without one.
    QVariant editorValue(QTreeWidgetItem *row) const;
    bool hasNoActiveRule() const { return m_noActiveRule; }

signals:
    void contentChanged();
    void userInteraction();
    void numCheckedChanged(int numChecked);

private slots:
    void onColumnTypeChange();
    void onItemChanged(QTreeWidgetItem *item, int col);
    void onRuleValueChanged();
    void onFailComboChanged();
    void onScrollChanged();
    void onItemExpanded(QTreeWidgetItem *item);
    void onItemCollapsed(QTreeWidgetItem *item);
    void onFilterChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildColumn(QTreeWidgetItem *columnRow);
    void createValueEditor(QTreeWidgetItem *row, int valueKind, const QVariant &value, const QString &toolTip);
    void createSeverityCombo(QTreeWidgetItem *row, int severity);
    void setRowEditorsEnabled(QTreeWidgetItem *row, bool enabled);
    void applyExclusions(QTreeWidgetItem *rule);
    void updateActiveCount(QTreeWidgetItem *branch);
    void validate();
    void setRowHighlighted(QTreeWidgetItem *row, bool highlighted);
    int columnTypeOf(QTreeWidgetItem *columnRow) const;
    QList<QTreeWidgetItem *> columnRows() const;
    QTreeWidgetItem *lastVisibleRow() const;

    QTreeWidgetItem *m_datasetRow = nullptr;
    QTreeWidgetItem *m_columnsRow = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    // Tells a real check toggle from the other row changes that itemChanged reports.
    QSet<QTreeWidgetItem *> m_checkedRows;
    QSet<QTreeWidgetItem *> m_builtColumns;
    // What each column rule row was made from; the source of its value and
    // severity until its branch has editors.
    QHash<QTreeWidgetItem *, VerifyRule> m_storedRules;
    bool m_noActiveRule = true;
};
