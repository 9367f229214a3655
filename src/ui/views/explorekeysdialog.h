#pragma once

#include <QDialog>
#include <QTableWidgetItem>

#include <memory>

class Node;

namespace Ui {
class ExploreKeysDialog;
}

// A table cell that sorts by its text read as an integer (0 when it is none).
class NumericSortableTableWidgetItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    ~NumericSortableTableWidgetItem() override;
    bool operator<(const QTableWidgetItem &other) const override;
};

// "Explore Keys": the values of a key column of two datasets side by side:
// which keys occur in both, which in one only, which repeat, and how many
// rows of each dataset find no partner. The caller reads the choices back
// after OK.
class ExploreKeysDialog : public QDialog
{
    Q_OBJECT

public:
    // The key indexes count "<None selected>" as 0, so that i stands for column i - 1.
    ExploreKeysDialog(QWidget *parent, Node *top, int topKeyIndex, Node *bottom, int bottomKeyIndex,
                      bool caseSensitive);
    ~ExploreKeysDialog() override;

    int topKeyColumn() const;
    int bottomKeyColumn() const;
    bool caseSensitive() const;

    // "0", or the count in dark red.
    static QString keyCountText(int count);

public slots:
    void onUpdateResults();
    void onToggleDuplicates();

private:
    std::unique_ptr<Ui::ExploreKeysDialog> m_ui;
    Node *m_top;
    Node *m_bottom;
};
