#pragma once

#include <QDialog>
#include <QList>
#include <QSet>

#include <memory>

class Node;

namespace Ui {
class CompareHeadersDialog;
}

// "Compare Headers": the column headers of several items in one table, one
// column per item, lined up by column name or by position, with the rows
// where the items disagree coloured and counted.
class CompareHeadersDialog : public QDialog
{
    Q_OBJECT

public:
    CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareHeadersDialog() override;

    // The rows that differ in the last comparison, the "Column Count" row included.
    QSet<int> differingRows() const { return m_differingRows; }

public slots:
    void onChangeCompareBy();
    void onChangeShow();
    void onChangeColor(const QColor &color);

private:
    void fillByName();
    void fillByIndex();

    std::unique_ptr<Ui::CompareHeadersDialog> m_ui;
    QList<Node *> m_nodes;
    QSet<int> m_differingRows;
};
