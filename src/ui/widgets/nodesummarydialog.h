#pragma once

#include <QDialog>
#include <QTableWidgetItem>

#include <memory>

class Dataset;
class Node;
class GraphScene;

namespace Ui {
class NodeSummaryDialog;
}

// A table cell that sorts by a value of its kind, held under its own data
// role: kind 0 text (Qt::UserRole), 1 integer (+1), 2 real (+2), 3 list of
// integers (+3). The kind is the item's type.
class SortableWidgetItem : public QTableWidgetItem
{
public:
    enum Kind { Text = 0, Integer = 1, Real = 2, IntegerList = 3 };

    explicit SortableWidgetItem(Kind kind) : QTableWidgetItem(int(kind)) {}
    bool operator<(const QTableWidgetItem &other) const override;
};

// "Item Summary": every item of the document in one sortable table, with
// counts by kind, export and copy; hovering a row highlights its item in the
// centre pane and double-clicking selects it.
class NodeSummaryDialog : public QDialog
{
    Q_OBJECT

public:
    NodeSummaryDialog(QWidget *parent, GraphScene *scene);
    ~NodeSummaryDialog() override;

    void fillTable();
    // The table as shown: columns in screen order, rows in sort order, displayed texts.
    Dataset tableToDataset() const;
    void setItemHighlighted(QTableWidgetItem *item, bool on);

public slots:
    void onClickedClipboard();
    void onClickedExport();
    void onItemEntered(QTableWidgetItem *item);
    void onItemDoubleClicked(QTableWidgetItem *item);
    void onShowTip();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Node *nodeOfRow(int row) const;

    std::unique_ptr<Ui::NodeSummaryDialog> m_ui;
    GraphScene *m_scene;
    QTableWidgetItem *m_hoveredItem = nullptr;
};
