/*
 * Turns a dataset into what a table view draws: texts, alignment, tool tips, header labels and
 * background colours. Requests from the view are answered from the dataset at that moment, so no
 * cell text is kept here. Cells are compared with the upstream dataset by position. While the
 * node's state or the dataset's size rules out showing it, the model reports no rows and no
 * columns. The search methods step from a given index to the next or previous change, marked row
 * or difference and return an invalid index when there is none.
 */
#include "ui/views/datatablemodel.h"

#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "transform/transform.h"
#include "ui/views/drilldowndialog.h"

#include <algorithm>

namespace {

// Reads one colour through a pointer to a Settings getter; the fallback is used when there is no
// settings object.
QColor storedColor(QColor (Settings::*getter)() const, const QColor &fallback)
{
    const Settings *store = settings();
    return store ? (store->*getter)() : fallback;
}

} // namespace

DataTableModel::DataTableModel(QObject *parent, const Dataset *dataset, Node *node,
                               const Dataset *upstreamDataset)
    : QAbstractTableModel(parent),
      m_dataset(dataset),
      m_node(node),
      m_upstreamDataset(upstreamDataset)
{
    // Colours are read once per model; later changes reach it through the four colour setters. The
    // solid and the hatched brush share the changed colour.
    const QColor changed = storedColor(&Settings::changedDataColor, QColor(77, 138, 255));
    m_changedBrush = QBrush(changed, Qt::SolidPattern);
    m_changedHatchBrush = QBrush(changed, Qt::BDiagPattern);
    m_errorBrush = QBrush(storedColor(&Settings::verifyFailErrorColor, QColor(231, 64, 91)));
    m_warningBrush = QBrush(storedColor(&Settings::verifyFailWarningColor, QColor(234, 143, 6)));
    m_infoBrush = QBrush(storedColor(&Settings::verifyFailInfoColor, QColor(237, 180, 5)));
}

DataTableModel::~DataTableModel() = default;

int DataTableModel::nodeState() const
{
    // A dataset without a node counts as up to date, so it is shown at once.
    return m_node ? m_node->state() : int(ItemStatus::UpToDate);
}

bool DataTableModel::isShowable() const
{
    // A failed node still shows its dataset; in the other states rowCount() and columnCount()
    // report 0, which keeps a view from asking for cells.
    const int state = nodeState();
    return (state == int(ItemStatus::UpToDate) || state == int(ItemStatus::Error)) && !isTooBig();
}

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !isShowable())
        return 0;
    return m_dataset->rowCount();
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !isShowable())
        return 0;
    return m_dataset->columnCount();
}

bool DataTableModel::hasNoColumns() const
{
    return m_dataset->columnCount() == 0;
}

bool DataTableModel::isTooBig() const
{
    // Reads the dataset's own counts, as rowCount() and columnCount() depend on this result
    // through isShowable(). The limits themselves still fit: 100000 columns are shown, 100001 are
    // not.
    return m_dataset->columnCount() > maxColumns || m_dataset->rowCount() > maxRows;
}

QString DataTableModel::tooBigText() const
{
    const int columns = m_dataset->columnCount();
    const int rows = m_dataset->rowCount();
    QString text = QStringLiteral("%1 cols x %2 rows is too big to display")
                       .arg(formatInt(columns, true), formatInt(rows, true));
    // Too many columns are reported first, even when there are too many rows as well; the user
    // gets one piece of advice at a time.
    if (columns > maxColumns)
        text += QStringLiteral("\n\nUse a 'Remove Cols' transform to reduce to <=%1 columns")
                    .arg(formatInt(maxColumns, true));
    else if (rows > maxRows)
        text += QStringLiteral("\n\nUse a 'Sample' transform to reduce to <=%1 rows")
                    .arg(formatInt(maxRows, true));
    return text;
}

QString DataTableModel::cellText(int row, int column) const
{
    return m_dataset->cell(DataIndex(row), DataIndex(column));
}

QString DataTableModel::columnName(int column) const
{
    return m_dataset->columnName(DataIndex(column));
}

QStringList DataTableModel::columnNames() const
{
    return m_dataset->columnNames();
}

ColumnProfile DataTableModel::columnProfile(int column, const QList<DataIndex> &rows, int frequencies,
                                            bool mostFrequentFirst, bool textSummary,
                                            bool includeDates, bool includeStatistics,
                                            const QStringList &dateFormats, int exampleLimit,
                                            const std::function<bool(double)> &keepGoing) const
{
    return m_dataset->columnProfile(DataIndex(column), rows, frequencies, mostFrequentFirst,
                                    textSummary, includeDates, includeStatistics, dateFormats,
                                    exampleLimit, keepGoing);
}

QStringList DataTableModel::valuesText(int maxValues, int maxLength) const
{
    return m_dataset->valuesText(maxValues, maxLength);
}

bool DataTableModel::columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const
{
    return m_dataset->columnContains(DataIndex(column), text, cs);
}

bool DataTableModel::rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const
{
    return m_dataset->rowContains(DataIndex(row), text, cs);
}

bool DataTableModel::supportsDrilldown() const
{
    // The cast gives null for a null node and for a node of another kind; the transform is checked
    // for null as well before it is asked.
    const auto *transformNode = qobject_cast<const TransformNode *>(m_node);
    return transformNode && transformNode->transform() && transformNode->transform()->keepsCellMarks();
}

bool DataTableModel::hasVerifyResults() const
{
    const auto *transformNode = qobject_cast<const TransformNode *>(m_node);
    return transformNode && transformNode->transform()
        && transformNode->transform()->hasVerifyResults();
}

bool DataTableModel::canDrilldownAt(const QModelIndex &index) const
{
    // The row lookup comes last, after the cheap checks. A true result also guarantees the
    // upstream dataset that drilldown() dereferences.
    return supportsDrilldown() && index.isValid() && m_upstreamDataset
        && !drilldownRows(index).isEmpty();
}

QList<DataIndex> DataTableModel::drilldownRows(const QModelIndex &index) const
{
    if (!index.isValid())
        return QList<DataIndex>();
    return m_dataset->sourceRows(DataIndex(index.row()), DataIndex(index.column()));
}

void DataTableModel::drilldown(const QModelIndex &index, QWidget *parent) const
{
    if (!canDrilldownAt(index))
        return;
    DrilldownDialog dialog(parent, *m_upstreamDataset, drilldownRows(index));
    dialog.exec();
}

void DataTableModel::setHighlightChanges(bool on)
{
    // An unchanged switch returns early, because reset() would drop the view's selection for
    // nothing. The two setters below do the same.
    if (on == m_highlightChanges)
        return;
    m_highlightChanges = on;
    reset();
}

void DataTableModel::setShowVerification(bool on)
{
    if (on == m_showVerification)
        return;
    m_showVerification = on;
    reset();
}

void DataTableModel::setShowWhitespace(bool on)
{
    if (on == m_showWhitespace)
        return;
    m_showWhitespace = on;
    reset();
}

void DataTableModel::setChangedColor(const QColor &color)
{
    // Both brushes follow the colour, so that filler rows keep matching changed cells. The colour
    // is stored as well, but no model signal is sent: a view shows it at its next repaint.
    m_changedBrush.setColor(color);
    m_changedHatchBrush.setColor(color);
    if (Settings *store = settings())
        store->setChangedDataColor(color);
}

void DataTableModel::setVerifyFailErrorColor(const QColor &color)
{
    m_errorBrush.setColor(color);
    if (Settings *store = settings())
        store->setVerifyFailErrorColor(color);
}

void DataTableModel::setVerifyFailWarningColor(const QColor &color)
{
    m_warningBrush.setColor(color);
    if (Settings *store = settings())
        store->setVerifyFailWarningColor(color);
}

void DataTableModel::setVerifyFailInfoColor(const QColor &color)
{
    m_infoBrush.setColor(color);
    if (Settings *store = settings())
        store->setVerifyFailInfoColor(color);
}

void DataTableModel::setMarkedRows(const QSet<int> &rows, const QColor &foreground,
                                   const QColor &background)
{
    m_markedRows = rows;
    m_markedForeground = QBrush(foreground, Qt::SolidPattern);
    m_markedBackground = QBrush(background, Qt::SolidPattern);
}

void DataTableModel::addDifference(int row, int column)
{
    // Kept twice: by row for cells, row headers and navigation, and by column for the column
    // headers. A column of -1 lands in both, which colours every column header.
    m_differences.insert(row, column);
    m_differingColumns.insert(column);
}

void DataTableModel::clearDifferences()
{
    m_differences.clear();
    m_differingColumns.clear();
}

void DataTableModel::reset()
{
    // No data is changed here; the pair makes attached views read counts, headers and cells again.
    // Views drop their selection and current cell on the way.
    beginResetModel();
    endResetModel();
}

QString DataTableModel::shownText(const QString &text) const
{
    if (!m_showWhitespace)
        return text;
    QString shown = text;
    showInvisibleCharacters(shown);
    return shown;
}

bool DataTableModel::insideUpstream(int row, int column) const
{
    return m_upstreamDataset && row < m_upstreamDataset->rowCount()
        && column < m_upstreamDataset->columnCount();
}

bool DataTableModel::isChangedCell(int row, int column) const
{
    // Compares by position: with 5 upstream rows, row 5 has no counterpart and so does not count
    // as changed, whatever it holds.
    return insideUpstream(row, column)
        && m_upstreamDataset->cell(DataIndex(row), DataIndex(column))
        != m_dataset->cell(DataIndex(row), DataIndex(column));
}

QVariant DataTableModel::severityBrush(int mark) const
{
    switch (mark) {
    case 0:
        return m_infoBrush;
    case 1:
        return m_warningBrush;
    case 2:
        return m_errorBrush;
    default:
        return QVariant();
    }
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    if (hasNoColumns() || !index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const QString &text = m_dataset->cell(DataIndex(row), DataIndex(column));

    switch (role) {
    case Qt::DisplayRole:
        return shownText(text);
    case Qt::ToolTipRole:
        return cellToolTip(row, column, shownText(text));
    case Qt::TextAlignmentRole: {
        bool ok = false;
        // The text itself is parsed, not the version with visible whitespace: '12' goes right,
        // 'abc' left.
        textToDouble(text, false, false, &ok);
        return int((ok ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        return cellBackground(row, column);
    case Qt::ForegroundRole:
        return m_markedRows.contains(row) ? QVariant(m_markedForeground) : QVariant();
    default:
        return QVariant();
    }
}

QVariant DataTableModel::cellToolTip(int row, int column, const QString &shown) const
{
    // Tool tips follow the active marking: verification text first, then the change as 'old' ->
    // 'new', and otherwise the clipped cell text. With changes highlighted, a cell that is equal
    // or has no upstream counterpart gets no tip.
    if (m_showVerification && m_dataset->hasCellMarks())
        return m_dataset->verifyFailText(DataIndex(row), DataIndex(column), 256);
    if (m_highlightChanges) {
        if (!insideUpstream(row, column))
            return QVariant();
        const QString upstream
            = shownText(m_upstreamDataset->cell(DataIndex(row), DataIndex(column)));
        if (upstream == shown)
            return QVariant();
        return QStringLiteral("'%1' -> '%2'")
            .arg(clipText(upstream, 50, true), clipText(shown, 50, true));
    }
    return clipText(shown, 100, true);
}

QVariant DataTableModel::cellBackground(int row, int column) const
{
    // The first match wins: verification, filler row, recorded difference, then marked rows or
    // changes. Marked rows get their background only while changes are not highlighted. When
    // verification applies, nothing below is looked at, even for a cell without a severity.
    if (m_showVerification && m_dataset->hasCellMarks())
        return severityBrush(m_dataset->cellMark(DataIndex(row), DataIndex(column)));
    if (m_fillerRows.contains(row))
        return m_changedHatchBrush;
    if (m_differences.contains(row, -1) || m_differences.contains(row, column))
        return m_changedBrush;
    if (!m_highlightChanges)
        return m_markedRows.contains(row) ? QVariant(m_markedBackground) : QVariant();
    return isChangedCell(row, column) ? QVariant(m_changedBrush) : QVariant();
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (hasNoColumns())
        return QVariant();
    const bool horizontal = orientation == Qt::Horizontal;
    const bool verification = m_showVerification && m_dataset->hasCellMarks();
    // The dataset is asked with -1 for the coordinate a header lacks: column 4 becomes (-1, 4),
    // row 4 becomes (4, -1).
    const DataIndex markRow(horizontal ? -1 : section);
    const DataIndex markColumn(horizontal ? section : -1);

    switch (role) {
    case Qt::DisplayRole:
        if (horizontal) {
            if (section < 0 || section >= m_dataset->columnCount())
                return QString();
            return shownText(m_dataset->columnName(DataIndex(section)));
        }
        if (section >= 0 && section < m_rowHeaderLabels.size())
            return m_rowHeaderLabels.at(section);
        return QString::number(section + 1);
    case Qt::ToolTipRole:
        if (verification)
            return m_dataset->verifyFailText(markRow, markColumn, 256);
        if (!horizontal)
            return QVariant();
        if (section < 0 || section >= m_dataset->columnCount())
            return QString();
        return QStringLiteral("%1 (column %2)")
            .arg(m_dataset->columnName(DataIndex(section)))
            .arg(section + 1);
    case Qt::BackgroundRole:
        if (verification)
            return severityBrush(m_dataset->cellMark(markRow, markColumn));
        return headerBackground(section, orientation);
    default:
        return QVariant();
    }
}

QVariant DataTableModel::headerBackground(int section, Qt::Orientation orientation) const
{
    // Recorded differences and filler rows come first and need no upstream dataset. A filler row's
    // header is solid, unlike its hatched cells.
    if (orientation == Qt::Vertical) {
        if (m_fillerRows.contains(section) || m_differences.contains(section))
            return m_changedBrush;
    } else if (m_differingColumns.contains(-1) || m_differingColumns.contains(section)) {
        return m_changedBrush;
    }
    if (!m_highlightChanges || !m_upstreamDataset)
        return QVariant();
    bool changed = false;
    if (orientation == Qt::Vertical) {
        changed = !Dataset::rowsEqual(m_dataset, DataIndex(section), m_upstreamDataset,
                                      DataIndex(section));
    } else {
        // A column on one side only counts as changed and is not passed to columnsEqual(). With 3
        // columns here and 2 upstream, header 2 is coloured although isChangedCell() leaves its
        // cells plain.
        changed = section >= m_dataset->columnCount() || section >= m_upstreamDataset->columnCount()
            || !Dataset::columnsEqual(m_dataset, DataIndex(section), m_upstreamDataset,
                                      DataIndex(section));
    }
    return changed ? QVariant(m_changedBrush) : QVariant();
}

QModelIndex DataTableModel::nextChange(const QModelIndex &index) const
{
    if (hasNoColumns() || !m_upstreamDataset || m_dataset->rowCount() == 0)
        return QModelIndex();
    DataIndex row(0);
    DataIndex column(0);
    // A valid index is the place to step away from, so the search begins with the cell after it.
    // Without one, cell (0, 0) itself is tested first.
    if (index.isValid()) {
        row = DataIndex(index.row());
        column = DataIndex(index.column());
        if (!m_dataset->nextCell(row, column))
            return QModelIndex();
    }
    while (!isChangedCell(row.value(), column.value())) {
        if (!m_dataset->nextCell(row, column))
            return QModelIndex();
    }
    return this->index(row.value(), column.value());
}

QModelIndex DataTableModel::previousChange(const QModelIndex &index) const
{
    if (hasNoColumns() || !m_upstreamDataset || m_dataset->rowCount() == 0)
        return QModelIndex();
    DataIndex row(m_dataset->rowCount() - 1);
    DataIndex column(m_dataset->columnCount() - 1);
    if (index.isValid()) {
        row = DataIndex(index.row());
        column = DataIndex(index.column());
        if (!m_dataset->previousCell(row, column))
            return QModelIndex();
    }
    while (!isChangedCell(row.value(), column.value())) {
        if (!m_dataset->previousCell(row, column))
            return QModelIndex();
    }
    return this->index(row.value(), column.value());
}

QModelIndex DataTableModel::nextMarkedRow(const QModelIndex &index) const
{
    if (hasNoColumns() || m_markedRows.isEmpty())
        return QModelIndex();
    // With rows 2 and 7 marked, row 2 leads to 7, and 7 leads to an invalid index: the search does
    // not wrap around.
    const int start = index.isValid() ? index.row() + 1 : 0;
    for (int row = start; row < m_dataset->rowCount(); ++row) {
        if (m_markedRows.contains(row))
            return this->index(row, 0);
    }
    return QModelIndex();
}

QModelIndex DataTableModel::previousMarkedRow(const QModelIndex &index) const
{
    if (hasNoColumns() || m_markedRows.isEmpty())
        return QModelIndex();
    const int start = index.isValid() ? index.row() - 1 : m_dataset->rowCount() - 1;
    for (int row = start; row >= 0; --row) {
        if (m_markedRows.contains(row))
            return this->index(row, 0);
    }
    return QModelIndex();
}

QList<int> DataTableModel::differenceColumns(int row) const
{
    // The hash returns its values in no column order. Sorting puts a whole-row entry of -1 first,
    // which nextDifference() and previousDifferenceRow() build on.
    QList<int> columns = m_differences.values(row);
    std::sort(columns.begin(), columns.end());
    return columns;
}

QModelIndex DataTableModel::nextDifferenceRow(const QModelIndex &index) const
{
    const int start = index.isValid() ? index.row() + 1 : 0;
    for (int row = start; row < m_dataset->rowCount(); ++row) {
        // contains() ensures that the list is not empty. A whole-row difference (-1) has no cell,
        // so column 0 stands in for it.
        if (m_differences.contains(row))
            return this->index(row, qMax(0, differenceColumns(row).first()));
    }
    return QModelIndex();
}

QModelIndex DataTableModel::nextDifference(const QModelIndex &index) const
{
    if (!index.isValid())
        return nextDifferenceRow(index);
    const QList<int> columns = differenceColumns(index.row());
    // A row that differs as a whole is one stop, so the search goes straight to the next row.
    // Otherwise, with differences in columns 2 and 5, column 2 leads to 5 and 5 to the next row
    // with a difference.
    if (!columns.isEmpty() && columns.first() == -1)
        return nextDifferenceRow(index);
    for (const int column : columns) {
        if (column > index.column())
            return this->index(index.row(), column);
    }
    return nextDifferenceRow(index);
}

QModelIndex DataTableModel::previousDifferenceRow(const QModelIndex &index) const
{
    const int start = index.isValid() ? index.row() - 1 : m_dataset->rowCount() - 1;
    for (int row = start; row >= 0; --row) {
        if (m_differences.contains(row)) {
            const int column = differenceColumns(row).last();
            // The last entry is -1 only when the row has no cell difference; the last column then
            // stands in for the row.
            return this->index(row, column == -1 ? columnCount() - 1 : column);
        }
    }
    return QModelIndex();
}

QModelIndex DataTableModel::previousDifference(const QModelIndex &index) const
{
    if (!index.isValid())
        return previousDifferenceRow(index);
    const QList<int> columns = differenceColumns(index.row());
    // Walks from right to left: from column 5 with differences in 2 and 5 the result is 2. Entry
    // -1 sorts first and so turns up last here; it names no cell and ends the walk.
    for (auto it = columns.crbegin(); it != columns.crend(); ++it) {
        if (*it == -1)
            break;
        if (*it < index.column())
            return this->index(index.row(), *it);
    }
    return previousDifferenceRow(index);
}
