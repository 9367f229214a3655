#pragma once

#include <QList>
#include <QListWidget>
#include <QStringList>

class Dataset;
class QComboBox;

// The column choosers of the exploration windows.

// Fills the combo with the dataset's column names, each with a sample of its
// values as tool tip. With noneEntry, "<None selected>" comes first, so that
// entry i stands for column i - 1. The current entry stays when it still
// exists, else the first one is chosen; the combo emits nothing meanwhile.
void fillColumnCombo(QComboBox *combo, const Dataset &dataset, bool noneEntry);

// A checkable list of columns, framed in the attention colour while none is checked.
class ColumnCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit ColumnCheckList(QWidget *parent = nullptr);

    // checked: 1-based column numbers; samples become the entries' tool tips.
    void setColumns(const QStringList &names, const QStringList &samples, const QList<int> &checked);
    // The 1-based numbers of the checked entries, in list order.
    QList<int> checkedColumns() const;
    void setCheckedColumns(const QList<int> &columns);

signals:
    void checkedChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onItemChanged();
};
