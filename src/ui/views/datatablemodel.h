/*
 * Declares the table model that stands between a dataset and its views. Callers create it with its
 * datasets, then switch markings on or off and read cells through it; the model offers no way to
 * edit the dataset. Switches that change what is shown reset the model by themselves, while
 * colours, marked rows, labels, filler rows and differences are only stored, so the caller has
 * reset() for those. Changes are worked out from the upstream dataset when asked for, whereas
 * differences have to be recorded first.
 */
#pragma once

#include "core/columnmetrics.h"
#include "core/dataindex.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QMultiHash>
#include <QSet>
#include <QStringList>

class Dataset;
class Node;

// The read-only model of every dataset view. It shows a dataset it does not
// own and marks changed cells (against the upstream dataset), verification
// severities, differences recorded by a comparison and rows marked by the
// duplicate explorer.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Larger datasets are not shown: the counts become 0 and tooBigText() explains why.
    static const int maxColumns = 100000;
    static const int maxRows = 10000000;

    // The three pointers must outlive the model; node and upstream may be null.
    DataTableModel(QObject *parent, const Dataset *dataset, Node *node,
                   const Dataset *upstreamDataset);
    ~DataTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const Dataset *dataset() const { return m_dataset; }
    Node *node() const { return m_node; }
    const Dataset *upstreamDataset() const { return m_upstreamDataset; }
    int nodeState() const;
    bool hasNoColumns() const;
    bool isTooBig() const;
    QString tooBigText() const;

    // The dataset's own text, without the visible whitespace that data() may add.
    QString cellText(int row, int column) const;
    QString columnName(int column) const;
    QStringList columnNames() const;
    QStringList valuesText(int maxValues, int maxLength) const;
    bool columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const;
    ColumnProfile columnProfile(int column, const QList<DataIndex> &rows, int frequencies,
                                bool mostFrequentFirst, bool textSummary, bool includeDates,
                                bool includeStatistics, const QStringList &dateFormats,
                                int exampleLimit,
                                const std::function<bool(double)> &keepGoing = {}) const;
    QModelIndex cellIndex(int row, int column) const { return index(row, column); }

    bool highlightChanges() const { return m_highlightChanges; }
    bool showWhitespace() const { return m_showWhitespace; }
    bool showVerification() const { return m_showVerification; }
    QColor changedColor() const { return m_changedBrush.color(); }
    QColor verifyFailErrorColor() const { return m_errorBrush.color(); }
    QColor verifyFailWarningColor() const { return m_warningBrush.color(); }
    QColor verifyFailInfoColor() const { return m_infoBrush.color(); }
    bool hasMarkedRows() const { return !m_markedRows.isEmpty(); }
    // True for a whole-row difference as well, since it is stored under the row with column -1.
    bool rowHasDifferences(int row) const { return m_differences.contains(row); }
    bool supportsDrilldown() const;
    bool hasVerifyResults() const;
    // Looks up the rows behind the cell, so it costs more than supportsDrilldown().
    bool canDrilldownAt(const QModelIndex &index) const;
    // The rows of the upstream dataset behind a result cell, ascending.
    QList<DataIndex> drilldownRows(const QModelIndex &index) const;
    // Opens the rows behind the cell, when it has any.
    void drilldown(const QModelIndex &index, QWidget *parent) const;

    void setHighlightChanges(bool on);
    void setShowVerification(bool on);
    void setShowWhitespace(bool on);
    void setChangedColor(const QColor &color);
    void setVerifyFailErrorColor(const QColor &color);
    void setVerifyFailWarningColor(const QColor &color);
    void setVerifyFailInfoColor(const QColor &color);
    void setMarkedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);
    // Labels replace the row numbers from the top; rows beyond the list keep their number.
    void setRowHeaderLabels(const QStringList &labels) { m_rowHeaderLabels = labels; }
    // Filler rows take precedence over differences, marked rows and changes in cellBackground().
    void setFillerRows(const QSet<int> &rows) { m_fillerRows = rows; }
    void clearFillerRows() { m_fillerRows.clear(); }
    // Column -1 records a difference of the whole row.
    void addDifference(int row, int column);
    // Colours the column header alone; no cell is marked and nextDifference() does not stop at it.
    void addColumnDifference(int column) { m_differingColumns.insert(column); }
    // Also forgets what addColumnDifference() recorded, but keeps filler rows, marked rows and
    // labels.
    void clearDifferences();
    void reset();

    // Searches do not wrap around and ignore what a view has hidden; a view must skip hidden cells
    // itself.
    QModelIndex nextChange(const QModelIndex &index) const;
    QModelIndex previousChange(const QModelIndex &index) const;
    QModelIndex nextMarkedRow(const QModelIndex &index) const;
    QModelIndex previousMarkedRow(const QModelIndex &index) const;
    QModelIndex nextDifference(const QModelIndex &index) const;
    QModelIndex previousDifference(const QModelIndex &index) const;
    QModelIndex nextDifferenceRow(const QModelIndex &index) const;
    QModelIndex previousDifferenceRow(const QModelIndex &index) const;

private:
    bool isShowable() const;
    QString shownText(const QString &text) const;
    bool isChangedCell(int row, int column) const;
    bool insideUpstream(int row, int column) const;
    QVariant severityBrush(int mark) const;
    QVariant cellToolTip(int row, int column, const QString &shown) const;
    QVariant cellBackground(int row, int column) const;
    QVariant headerBackground(int section, Qt::Orientation orientation) const;
    QList<int> differenceColumns(int row) const;

    QBrush m_changedBrush;
    // For cells of filler rows, in the colour of m_changedBrush.
    QBrush m_changedHatchBrush;
    QBrush m_errorBrush;
    QBrush m_warningBrush;
    QBrush m_infoBrush;
    const Dataset *m_dataset;
    // Null for a dataset shown by itself.
    Node *m_node;
    // Null means no changes and no drilldown.
    const Dataset *m_upstreamDataset;
    bool m_showWhitespace = false;
    bool m_highlightChanges = false;
    bool m_showVerification = false;
    // Dataset row numbers, counted from 0.
    QSet<int> m_markedRows;
    QBrush m_markedForeground;
    QBrush m_markedBackground;
    QStringList m_rowHeaderLabels;
    QSet<int> m_fillerRows;
    // Row to differing column; a row can have several entries, and -1 means the whole row.
    QMultiHash<int, int> m_differences;
    // Columns whose header is coloured; -1 colours them all.
    QSet<int> m_differingColumns;
};
