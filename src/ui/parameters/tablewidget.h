#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

class QComboBox;
class SingleColumnFilteredWidget;

// The table base of the table-shaped editors: whole rows selected, several at
// a time, no sorting, rows of one height, a height that follows the rows, and
// the row and cell operations every table editor offers. Rows are edited
// mostly through cell widgets; the row operations carry them along.
class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int defaultRowHeight = 32;

    // acceptDeleteKeys: Delete and Backspace reach the table's keyPressEvent
    // instead of triggering a window shortcut.
    explicit TableWidget(QWidget *parent = nullptr, bool acceptDeleteKeys = false);
    ~TableWidget() override;

    // Rows covered by a selection range that spans every column, ascending.
    QList<int> selectedRows() const;
    int selectedRowCount() const { return selectedRows().size(); }
    bool isRowSelected(int row) const;
    QList<int> allRows() const;
    int lastRow() const { return rowCount() - 1; }
    // Drops the current cell but keeps the selection.
    void clearCurrentCell();

    void removeAllRows();
    void removeSelectedRows();
    void moveSelectionUp();
    void moveSelectionDown();
    // Moves row (at least 1) one place up, with its items and cell widgets.
    void moveRowUp(int row);
    // Moves row from up to the place of row to, with its items, cell widgets
    // and spans; the rows from to on shift down by one.
    void moveRowTo(int from, int to);

    QComboBox *setCellCombo(int row, int column, const QStringList &items, int currentIndex);
    SingleColumnFilteredWidget *setCellWidgetConnected(int row, int column, const QStringList &names,
                                                       const QStringList &samples, int index);
    // A drop-down list of a cell widget in the column is open.
    bool isColumnPopupOpen(int column) const;
    void updateCellWidgetIcons();

    QSize sizeHint() const override;

signals:
    void contentChanged();
    void userInteraction();

public slots:
    // The Delete and Clear commands of the table editors: the rows go with
    // the table's signals blocked, then one contentChanged().
    void onDel();
    void onClear();

public:
    virtual bool canMoveSelectionUp() const;
    virtual bool canMoveSelectionDown() const;
    // The height that shows every row (room for two at least), within the screen.
    virtual int fullContentHeight() const;
    // Header and at most five rows.
    virtual int preferredHeight() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // For the subclasses' paintEvent: the hint of an empty table, and while
    // withFrame and enabled the attention frame.
    void paintEmptyTable(const QString &hint, bool withFrame);

private:
    // Takes out what the cell holds: its cell widget or its item.
    void emptyCell(int row, int column);
    void selectRowsAfterMove(const QList<int> &rows);
    // A change of several rows reported as one contentChanged().
    void changeRows(void (TableWidget::*change)());

    const bool m_acceptDeleteKeys;
};
