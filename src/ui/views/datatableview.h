#pragma once

#include <QHash>
#include <QSet>
#include <QTableView>

class Dataset;
class DataTableModel;
class Node;
class QElapsedTimer;

// How the data filter of an item panel matches.
enum class DataTableFilterMode { ColumnName = 0, RowData = 1, ColumnData = 2 };

// The read-only table of a dataset: overlay texts when there is nothing to
// show, copying, a filter that hides rows or columns, navigation to changed
// cells and marked rows, a summary of the selected cells and column widths
// fitted to the texts. It changes no data.
class DataTableView : public QTableView
{
    Q_OBJECT

public:
    // withFilterActions: the cell menu offers to filter on the selected value.
    explicit DataTableView(QWidget *parent, bool withFilterActions = false);
    ~DataTableView() override;

    // Called once, right after construction; the pointers must outlive the view.
    void setDataset(const Dataset *dataset, Node *node, const Dataset *upstreamDataset);
    DataTableModel *dataModel() const { return m_model; }
    void refresh();
    void setNoDataText(const QString &text) { m_noDataText = text; }

    void setHighlightChanges(bool on);
    void setShowVerification(bool on);
    void setShowWhitespace(bool on);
    QColor changedColor() const;
    void setChangedColor(const QColor &color);
    QColor verifyFailErrorColor() const;
    void setVerifyFailErrorColor(const QColor &color);
    QColor verifyFailWarningColor() const;
    void setVerifyFailWarningColor(const QColor &color);
    QColor verifyFailInfoColor() const;
    void setVerifyFailInfoColor(const QColor &color);
    void setMarkedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);

    void updateRowHeight();
    void fitColumnWidths();

    void applyFilter(const QString &text, DataTableFilterMode mode);
    void clearFilter();

    void goToNextChange();
    void goToPrevChange();
    void goToNextMarkedRow();
    void goToPrevMarkedRow();

    // Opens the column values window for the column.
    void showColumnFrequencies(int column);

    void copySelection(bool withHeader, bool withRows);
    QString selectionSummary() const;

    QSize sizeHint() const override;

signals:
    void changeMessage(const QString &message);
    void selectedDataCellsChanged();
    void filterRowColContains(const QString &text, bool rows);

public slots:
    void onVerticalHeaderDoubleClicked(int row);
    void onHorizontalHeaderDoubleClicked(int column);
    void onShowRowData();
    void onShowColData();
    void onShowValue();
    void onDoubleClicked(const QModelIndex &index);
    void onDrilldown();
    void onVerticalHeaderRightClicked(const QPoint &position);
    void onHorizontalHeaderRightClicked(const QPoint &position);
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onCopySelectedHeaderOnly();
    void onFilterRowContains();
    void onFilterColContains();
    void onHeaderSectionResized(int logicalIndex, int oldSize, int newSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QString overlayText() const;
    QString singleSelectedText() const;
    void goToChange(bool forward);
    void goToMarkedRow(bool forward);
    void addCopyActions(QMenu *menu, bool withHeaderOnly);
    void keepHeaderSizes();
    // Lets pending events other than user input through when a filter has run
    // long; false when the filter must stop (the view went, or another began).
    bool keepResponsive(QElapsedTimer &clock, int generation, int rows);

    int m_menuRow = -1;
    int m_menuColumn = -1;
    DataTableModel *m_model = nullptr;
    QHash<int, int> m_rememberedWidths;
    bool m_fitPending = false;
    bool m_filterActions;
    bool m_columnsFiltered = false;
    bool m_rowsFiltered = false;
    QString m_noDataText;
    int m_savedHorizontalScroll = 0;
    int m_savedVerticalScroll = 0;
    int m_filterGeneration = 0;
    bool m_scrollRestoreArmed = true;
};
