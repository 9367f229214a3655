#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QList>

#include <memory>

class DataTableModel;
class Node;
class QModelIndex;

namespace Ui {
class CompareDatasetsDialog;
}

// "Compare Data": the datasets of two items side by side, their rows lined
// up by row number or by a key column, every differing cell, row and header
// marked, with counts, a strip of where the differences lie and steps from
// one difference to the next. The tables show aligned copies; the items'
// datasets are only read.
class CompareDatasetsDialog : public QDialog
{
    Q_OBJECT

public:
    // Compares the first two items; the one further left (then higher up) goes left.
    CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareDatasetsDialog() override;

    void refreshComparison();
    void updateItemLabels();

    Node *leftNode() const { return m_leftNode; }
    Node *rightNode() const { return m_rightNode; }
    const Dataset &leftAligned() const { return m_leftAligned; }
    const Dataset &rightAligned() const { return m_rightAligned; }
    int rowDifferences() const { return m_rowDifferences; }
    int headerDifferences() const { return m_headerDifferences; }
    // The last comparison was stopped by the user and shows the rows compared until then.
    bool wasStopped() const { return m_stopped; }

public slots:
    void onChangeCompareBy();
    void onShowComboChanged();
    void onLeftKeyColumnChanged();
    void onRightKeyColumnChanged();
    void onSortByKeyChanged();
    void onCaseSensitiveChanged();
    void onScrollTop();
    void onNextRowDiff();
    void onNextDiff();
    void onPrevDiff();
    void onPrevRowDiff();
    void onScrollBottom();
    void onLeftVertScroll();
    void onLeftHorizScroll();
    void onRightVertScroll();
    void onRightHorizScroll();
    void onSyncVert();
    void onSyncHoriz();
    void onChangeColor(const QColor &color);
    void onLeftViewCurrentRowChange();
    void onSwap();

private:
    class Aligner;
    using DifferenceStep = QModelIndex (DataTableModel::*)(const QModelIndex &) const;

    void compareAgain();
    void goToDifference(DifferenceStep step);
    void syncVertical(bool fromLeft);
    void syncHorizontal(bool fromLeft);

    std::unique_ptr<Ui::CompareDatasetsDialog> m_ui;
    Node *m_leftNode = nullptr;
    Node *m_rightNode = nullptr;
    Dataset m_leftAligned;
    Dataset m_rightAligned;
    bool m_syncingScroll = false;
    int m_rowDifferences = 0;
    int m_headerDifferences = 0;
    bool m_stopped = false;
};
