#pragma once

#include <QList>
#include <QTableWidget>

// The table base of the table-shaped editors: whole rows selected, several at
// a time, no sorting, rows of one height.
class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int defaultRowHeight = 32;

    // claimDeleteKeys: Delete and Backspace reach the table before window shortcuts.
    explicit TableWidget(QWidget *parent = nullptr, bool claimDeleteKeys = false);

    bool isRowSelected(int row) const;
    // Ascending.
    QList<int> selectedRows() const;
    int lastRow() const { return rowCount() - 1; }
    // The height that shows every row, within the screen.
    virtual int fullContentHeight() const;

signals:
    void userInteraction();
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_claimDeleteKeys = false;
};
