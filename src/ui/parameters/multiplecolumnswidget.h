#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class ColumnsListWidget;
class DelayedFilterEdit;
class QLabel;
class QListWidgetItem;
class QToolButton;

// A checkable column list under select-all, unselect-all, an optional
// criteria button and a filter, with the count of checked columns beneath.
class MultipleColumnsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MultipleColumnsWidget(QWidget *parent = nullptr);

    // Appends the columns; checked numbers are 1-based.
    void setColumns(const QStringList &names, const QStringList &samples, const QList<int> &checkedNumbers);
    QList<int> checkedColumns() const;
    // Checks exactly the listed columns, then reacts as to a user change.
    void setCheckedColumns(const QList<int> &numbers);
    ColumnsListWidget *listWidget() const { return m_list; }

    void updateCount();
    void updateIcons();

signals:
    void checkedChanged();

public slots:
    virtual void onChanged();
    void onItemClicked(QListWidgetItem *listItem);
    void onSelectAll();
    void onUnselectAll();
    void onFilterChanged();
    void onShowTip();

protected:
    void showEvent(QShowEvent *event) override;
    QToolButton *criteriaButton() const { return m_criteriaButton; }

private:
    // Gives every entry the filter lets through the state; hidden ones keep theirs.
    void checkVisible(bool checked);

    QToolButton *m_selectAllButton = nullptr;
    QToolButton *m_unselectAllButton = nullptr;
    QToolButton *m_criteriaButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    ColumnsListWidget *m_list = nullptr;
    QLabel *m_countLabel = nullptr;
};
