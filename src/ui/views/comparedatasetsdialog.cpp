/*
 * Compares two datasets row by row and shows them side by side, with blank filler rows where one
 * side has no partner. A change of mode, key or option ends in refreshComparison, which has
 * Aligner rebuild both aligned copies and mark the differing cells in the two table models, then
 * compares headers, updates the counts and hides rows by the chosen filter. The views stay bound
 * to the same two copies, which are refilled in place. Stepping through differences works on the
 * left table, and linked scrolling relies on a flag that stops the two scroll bars from answering
 * each other.
 */
#include "ui/views/comparedatasetsdialog.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "core/unicodecharacters.h"
#include "graph/node.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/workstopper.h"
#include "ui_comparedatasetsdialog.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace {

const QString geometryKey = QStringLiteral("compare_data_window_geometry");

// The values of both enums are the indexes of the combo entries and are also what the settings
// store, so the entries cannot be reordered without changing these.
enum class CompareBy { RowNumbers = 0, KeyColumns = 1 };
enum class Show { All = 0, OnlyMatches = 1, OnlyDifferences = 2 };

// Turns one flag per row into the set of flagged row numbers: flags 0, 1, 1 give rows 1 and 2.
QSet<int> rowsFlagged(const std::vector<char> &flags)
{
    QSet<int> rows;
    for (size_t row = 0; row < flags.size(); ++row) {
        if (flags[row])
            rows.insert(int(row));
    }
    return rows;
}

} // namespace

// Builds the two aligned copies and compares each pair of rows as it is
// added, so that a stopped comparison still shows the rows compared so far.
class CompareDatasetsDialog::Aligner
{
public:
    // Keeps references and pointers only; the datasets, models and stopper have to outlive the
    // aligner.
    Aligner(Dataset &left, Dataset &right, DataTableModel *leftModel, DataTableModel *rightModel,
            WorkStopper &stopper)
        : m_left(left), m_right(right), m_leftModel(leftModel), m_rightModel(rightModel), m_stopper(stopper)
    {
    }

    // Pairs row n with row n. Both sources are copied whole and the shorter copy is extended with
    // fillers: with 3 and 5 rows, rows 3 and 4 on the left become fillers.
    void alignByRowNumbers(const Dataset &leftSource, const Dataset &rightSource)
    {
        const int rows = qMax(leftSource.rowCount(), rightSource.rowCount());
        m_left = leftSource;
        m_right = rightSource;
        // Has to come after the copies, whose row counts it extends and whose column counts it
        // reads, and before the fillers are marked, because it clears all flags.
        start(rows);
        markFillers(m_leftFillers, leftSource.rowCount(), rows);
        markFillers(m_rightFillers, rightSource.rowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            // The stop is checked before the row is compared, so finish(row) keeps exactly rows 0
            // to row - 1. The division is sound because the loop does not run with 0 rows.
            if (!m_stopper.keepGoing(double(row) / rows)) {
                finish(row);
                return;
            }
            compareRow(row);
        }
        finish(rows);
    }

    // Keys are compared case-insensitively unless asked; cells always exactly.
    void alignByKeys(const Dataset &leftSource, int leftKey, const Dataset &rightSource, int rightKey,
                     bool caseSensitive, bool sortByKey)
    {
        // Works in four steps: number the distinct keys of both sides, decide the order of the
        // keys, group the rows by key, then place and compare the pairs. With left keys a, b, a
        // and right keys b, c the ids are a=0, b=1, c=2, the left rows become 0, 1, 0 and the
        // right rows 1, 2.
        QHash<QString, int> keyIds;
        QStringList keys;
        std::vector<int> leftKeys;
        std::vector<int> rightKeys;
        // The extra 1 keeps the divisor above zero when both sides are empty.
        const double total = double(leftSource.rowCount()) + rightSource.rowCount() + 1;
        // Both calls share keyIds and keys, so a key found on both sides gets the same id. The
        // second call starts its progress where the first one ended.
        if (!collectKeys(leftSource, leftKey, caseSensitive, keyIds, keys, leftKeys, 0, total)
            || !collectKeys(rightSource, rightKey, caseSensitive, keyIds, keys, rightKeys,
                            leftSource.rowCount(), total)) {
            // Stopped before any pair was formed, so the result is an empty comparison and not one
            // with keys missing.
            start(0);
            finish(0);
            return;
        }
        // Maps the position in the output to a key id; the ids themselves stay as they were handed
        // out, since the row lists are indexed by them.
        std::vector<int> order(size_t(keys.size()));
        if (sortByKey) {
            const QStringList dateFormats = settings()->dateFormatList();
            // The date format is guessed from the left key column alone and then used to sort the
            // keys of both sides.
            const QString dateFormat = leftSource.guessColumnDateFormat(DataIndex(leftKey), dateFormats).format;
            QStringList sorted = keys;
            sortNumericAware(sorted, dateFormat, dateFormats);
            // The keys are distinct, so each sorted text leads back to exactly one id.
            for (int index = 0; index < sorted.size(); ++index)
                order[size_t(index)] = keyIds.value(sorted.at(index));
        } else {
            // Unsorted, keys appear in the order they were first met: those of the left side
            // first, then those found only on the right.
            for (int index = 0; index < keys.size(); ++index)
                order[size_t(index)] = index;
        }
        // The rows of each key, ascending, without a container per key.
        std::vector<int> leftStarts;
        std::vector<int> rightStarts;
        // The rows of key k are the entries from starts[k] up to, but not including, starts[k +
        // 1]; equal starts mean that this side lacks the key.
        const std::vector<int> leftRows = rowsByKey(leftKeys, keys.size(), leftStarts);
        const std::vector<int> rightRows = rowsByKey(rightKeys, keys.size(), rightStarts);
        // Each key takes as many rows as the side where it occurs more often. For left a, b, a and
        // right b, c that is 2 + 1 + 1 = 4. The total must match the loop below exactly, as the
        // copies are sized by it.
        int rows = 0;
        for (int key = 0; key < keys.size(); ++key)
            rows += qMax(leftStarts[size_t(key) + 1] - leftStarts[size_t(key)],
                         rightStarts[size_t(key) + 1] - rightStarts[size_t(key)]);

        // The columns have to be in place before start() adds the blank rows and works out the
        // wider column count.
        prepare(m_left, leftSource);
        prepare(m_right, rightSource);
        start(rows);
        int row = 0;
        for (const int key : order) {
            const int leftFirst = leftStarts[size_t(key)];
            const int leftCount = leftStarts[size_t(key) + 1] - leftFirst;
            const int rightFirst = rightStarts[size_t(key)];
            const int rightCount = rightStarts[size_t(key) + 1] - rightFirst;
            // Repeated keys are paired by occurrence, first with first and second with second.
            // Once one side runs out it gets -1, which leaves a filler opposite the remaining
            // rows.
            for (int pair = 0; pair < qMax(leftCount, rightCount); ++pair, ++row) {
                // Collecting the keys took the first half of the progress, so row 50 of 100
                // reports 0.75 here.
                if (!m_stopper.keepGoing(0.5 + 0.5 * row / rows)) {
                    finish(row);
                    return;
                }
                place(m_left, leftSource, m_leftFillers, row, pair < leftCount ? leftRows[size_t(leftFirst + pair)] : -1);
                place(m_right, rightSource, m_rightFillers, row,
                      pair < rightCount ? rightRows[size_t(rightFirst + pair)] : -1);
                compareRow(row);
            }
        }
        finish(rows);
    }

    QSet<int> leftFillers() const { return rowsFlagged(m_leftFillers); }
    QSet<int> rightFillers() const { return rowsFlagged(m_rightFillers); }
    // After finish() this holds one entry per compared row, which is why rowCount() can tell how
    // far a stopped run got.
    const std::vector<char> &differing() const { return m_differing; }
    int rowCount() const { return int(m_differing.size()); }

private:
    // Gives each row of the source the id of its key and adds new keys as it meets them. Returns
    // false when stopped; rowKeys is then only partly filled and must not be used.
    bool collectKeys(const Dataset &source, int keyColumn, bool caseSensitive, QHash<QString, int> &keyIds,
                     QStringList &keys, std::vector<int> &rowKeys, int done, double total)
    {
        rowKeys.resize(size_t(source.rowCount()));
        const DataIndex column(keyColumn);
        for (int row = 0; row < source.rowCount(); ++row) {
            if (!m_stopper.keepGoing(0.5 * (done + row) / total))
                return false;
            const QString &cell = source.cell(DataIndex(row), column);
            const QString key = caseKey(cell, caseSensitive);
            auto found = keyIds.constFind(key);
            if (found == keyIds.constEnd()) {
                // The id is the size of keys before the append, which makes it the index of the
                // key in that list. Appending first would shift every id by one.
                found = keyIds.insert(key, keys.size());
                keys.append(key);
            }
            rowKeys[size_t(row)] = found.value();
        }
        return true;
    }

    // A counting sort. Row keys 0, 1, 0 with three keys are first counted one place to the right
    // as 0, 2, 1, 0, then summed up to the starts 0, 2, 3, 3, and the rows come out as 0, 2, 1.
    // Key 2 has the empty range from 3 to 3.
    static std::vector<int> rowsByKey(const std::vector<int> &rowKeys, int keyCount, std::vector<int> &starts)
    {
        starts.assign(size_t(keyCount) + 1, 0);
        for (const int key : rowKeys)
            ++starts[size_t(key) + 1];
        for (size_t key = 1; key < starts.size(); ++key)
            starts[key] += starts[key - 1];
        // The next free place of each key. It is a copy because the starts are returned to the
        // caller; the last start is only an end mark and is left out.
        std::vector<int> next(starts.begin(), starts.end() - 1);
        std::vector<int> rows(rowKeys.size());
        for (size_t row = 0; row < rowKeys.size(); ++row)
            rows[size_t(next[size_t(rowKeys[row])]++)] = int(row);
        return rows;
    }

    // Leaves a dataset with the columns and header of the source but no rows. start() then adds
    // blank rows, which place() fills or leaves as fillers.
    static void prepare(Dataset &aligned, const Dataset &source)
    {
        aligned = Dataset();
        aligned.setColumnCount(source.columnCount());
        if (source.hasHeader())
            aligned.setHeader(source.header());
    }

    // Clears the flags of the previous state and sizes both copies alike. Expects the columns to
    // be set already, since compareRow runs up to the wider count taken here.
    void start(int rows)
    {
        m_differing.assign(size_t(rows), 0);
        m_leftFillers.assign(size_t(rows), 0);
        m_rightFillers.assign(size_t(rows), 0);
        m_left.setRowCount(rows);
        m_right.setRowCount(rows);
        m_columns = qMax(m_left.columnCount(), m_right.columnCount());
    }

    // Rows past a stop are dropped, so that what shows was compared.
    void finish(int rows)
    {
        m_differing.resize(size_t(rows));
        m_leftFillers.resize(size_t(rows));
        m_rightFillers.resize(size_t(rows));
        m_left.setRowCount(rows);
        m_right.setRowCount(rows);
    }

    // Marks the rows from "from" up to, but not including, "to"; for the longer side both are
    // equal and nothing is marked.
    static void markFillers(std::vector<char> &fillers, int from, int to)
    {
        for (int row = from; row < to; ++row)
            fillers[size_t(row)] = 1;
    }

    // Copies one source row into its place, or flags the place as a filler when sourceRow is -1.
    // Without columns there is nothing to copy.
    static void place(Dataset &aligned, const Dataset &source, std::vector<char> &fillers, int row, int sourceRow)
    {
        if (sourceRow < 0)
            fillers[size_t(row)] = 1; // the blank row is already there
        else if (aligned.hasColumns())
            aligned.row(DataIndex(row)) = source.constRow(DataIndex(sourceRow));
    }

    // Needs both sides of the row placed and the filler flags set. Marks the differences in the
    // models as it goes and records whether the row differs at all.
    void compareRow(int row)
    {
        bool differs = false;
        // A pair with a filler is reported once in each table, with column -1 in place of a cell,
        // and its cells are not compared.
        if (m_leftFillers[size_t(row)] || m_rightFillers[size_t(row)]) {
            m_leftModel->addDifference(row, -1);
            m_rightModel->addDifference(row, -1);
            differs = true;
        } else {
            const int leftColumns = m_left.columnCount();
            const int rightColumns = m_right.columnCount();
            for (int column = 0; column < m_columns; ++column) {
                // A column that only one side has is marked on that side alone. With 3 columns on
                // the left and 5 on the right, columns 3 and 4 are marked in the right table, and
                // every row counts as differing.
                if (column >= leftColumns) {
                    m_rightModel->addDifference(row, column);
                    differs = true;
                } else if (column >= rightColumns) {
                    m_leftModel->addDifference(row, column);
                    differs = true;
                } else if (m_left.cell(DataIndex(row), DataIndex(column))
                           != m_right.cell(DataIndex(row), DataIndex(column))) {
                    m_leftModel->addDifference(row, column);
                    m_rightModel->addDifference(row, column);
                    differs = true;
                }
            }
        }
        // Stored as exactly 1, because refreshComparison counts the entries equal to 1.
        m_differing[size_t(row)] = differs ? 1 : 0;
    }

    Dataset &m_left;
    Dataset &m_right;
    DataTableModel *m_leftModel;
    DataTableModel *m_rightModel;
    WorkStopper &m_stopper;
    std::vector<char> m_leftFillers;
    std::vector<char> m_rightFillers;
    std::vector<char> m_differing;
    // The wider of the two column counts, set by start(); compareRow would compare no cells while
    // it is 0.
    int m_columns = 0;
};

// Restores the saved choices before the signals are connected, so that setting them starts no
// comparison; the first one is then run once at the end. The nodes are assigned before the labels
// and key choosers are filled from them.
CompareDatasetsDialog::CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::CompareDatasetsDialog>())
{
    m_ui->setupUi(this);
    const BusyCursor busy;
    const QList<QPair<QToolButton *, const char *>> icons{
        {m_ui->m_scrollTopButton, "arrow-top@2x.png"},
        {m_ui->m_scrollPrevDiffRowButton, "arrow-up@2x.png"},
        {m_ui->m_scrollPrevDiffButton, "arrow-left@2x.png"},
        {m_ui->m_scrollNextDiffButton, "arrow-right@2x.png"},
        {m_ui->m_scrollNextDiffRowButton, "arrow-down@2x.png"},
        {m_ui->m_scrollBottomButton, "arrow-end@2x.png"},
        {m_ui->m_swapButton, "swap@2x.png"},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(themedIcon(QLatin1String(icon.second)));
    Settings *store = settings();
    m_ui->m_colorButton->setColor(store->changedDataColor());

    if (nodes.size() >= 2) {
        Node *first = nodes.at(0);
        Node *second = nodes.at(1);
        const QPointF a = first->pos();
        const QPointF b = second->pos();
        // The node further left in the graph goes to the left table; at the same x, the one with
        // the smaller y does. For nodes at (10, 50) and (10, 20) the second one goes left.
        const bool firstLeft = a.x() < b.x() || (a.x() == b.x() && a.y() <= b.y());
        m_leftNode = firstLeft ? first : second;
        m_rightNode = firstLeft ? second : first;
    }
    // The views keep the addresses of these members from here on, so a comparison has to change
    // their contents and never put other objects in their place.
    m_ui->m_leftDataTableView->setDataset(&m_leftAligned, nullptr, nullptr);
    m_ui->m_rightDataTableView->setDataset(&m_rightAligned, nullptr, nullptr);
    m_ui->m_diffsOverview->setView(m_ui->m_leftDataTableView);
    m_ui->m_diffsOverview->setColor(m_ui->m_colorButton->color());
    updateItemLabels();

    // A stored index outside the list is moved to the nearest valid entry; the upper limits are
    // the last values of CompareBy and Show.
    m_ui->m_compareByComboBox->setCurrentIndex(qBound(0, store->compareDataByIndex(), 1));
    m_ui->m_showComboBox->setCurrentIndex(qBound(0, store->compareDataShowIndex(), 2));
    m_ui->m_sortByKeyCheckBox->setChecked(store->compareDataSortByKey());
    m_ui->m_caseSensitiveCheckBox->setChecked(store->compareDataCaseSensitive());
    m_ui->m_syncVertScrollCheckBox->setChecked(store->compareDataSyncVert());
    m_ui->m_syncHorizScrollCheckBox->setChecked(store->compareDataSyncHoriz());

    const auto comboChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_ui->m_compareByComboBox, comboChanged, this, &CompareDatasetsDialog::onChangeCompareBy);
    connect(m_ui->m_showComboBox, comboChanged, this, &CompareDatasetsDialog::onShowComboChanged);
    connect(m_ui->m_sortByKeyCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSortByKeyChanged);
    connect(m_ui->m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onCaseSensitiveChanged);
    connect(m_ui->m_leftKeyComboBox, comboChanged, this, &CompareDatasetsDialog::onLeftKeyColumnChanged);
    connect(m_ui->m_rightKeyComboBox, comboChanged, this, &CompareDatasetsDialog::onRightKeyColumnChanged);
    connect(m_ui->m_scrollTopButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollTop);
    connect(m_ui->m_scrollPrevDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevRowDiff);
    connect(m_ui->m_scrollPrevDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevDiff);
    connect(m_ui->m_scrollNextDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextDiff);
    connect(m_ui->m_scrollNextDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextRowDiff);
    connect(m_ui->m_scrollBottomButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollBottom);
    connect(m_ui->m_swapButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onSwap);
    connect(m_ui->m_leftDataTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CompareDatasetsDialog::onLeftViewCurrentRowChange);
    connect(m_ui->m_leftDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftVertScroll);
    connect(m_ui->m_leftDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftHorizScroll);
    connect(m_ui->m_rightDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightVertScroll);
    connect(m_ui->m_rightDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightHorizScroll);
    // Hidden rows and a resized window change how far the tables scroll, and with it the buttons.
    for (DataTableView *view : {m_ui->m_leftDataTableView, m_ui->m_rightDataTableView})
        connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &CompareDatasetsDialog::onLeftViewCurrentRowChange);
    connect(m_ui->m_syncVertScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncVert);
    connect(m_ui->m_syncHorizScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncHoriz);
    connect(m_ui->m_colorButton, &ColorButton::colorChanged, this, &CompareDatasetsDialog::onChangeColor);

    // Shows or hides the key controls to match the restored mode and runs the first comparison.
    onChangeCompareBy();
    // refreshComparison returns before it updates the buttons when a node is missing, so their
    // state is set here as well.
    onLeftViewCurrentRowChange();
    restoreWindowGeometry(this, geometryKey);
}

CompareDatasetsDialog::~CompareDatasetsDialog()
{
    // The tables still emit while the base class hides them.
    disconnectChildren(this);
    // The choices are read from the widgets only now, so a change takes effect in the settings
    // when the window is destroyed. The color is the exception, as onChangeColor stores it at
    // once.
    Settings *store = settings();
    store->setCompareDataByIndex(m_ui->m_compareByComboBox->currentIndex());
    store->setCompareDataShowIndex(m_ui->m_showComboBox->currentIndex());
    store->setCompareDataSortByKey(m_ui->m_sortByKeyCheckBox->isChecked());
    store->setCompareDataCaseSensitive(m_ui->m_caseSensitiveCheckBox->isChecked());
    store->setCompareDataSyncVert(m_ui->m_syncVertScrollCheckBox->isChecked());
    store->setCompareDataSyncHoriz(m_ui->m_syncHorizScrollCheckBox->isChecked());
    saveWindowGeometry(this, geometryKey);
}

// Starts over each time: empties copies and marks, aligns and compares the rows, compares the
// headers, then updates counts, tables, hidden rows and buttons. It relies on the current state of
// the controls and takes no arguments, so any handler can call it.
void CompareDatasetsDialog::refreshComparison()
{
    const BusyCursor busy;
    // The tables and the strip are frozen, not the window: the Stop panel has to paint.
    const UpdateBlocker leftBlocker(m_ui->m_leftDataTableView);
    const UpdateBlocker rightBlocker(m_ui->m_rightDataTableView);
    const UpdateBlocker stripBlocker(m_ui->m_diffsOverview);
    DataTableModel *leftModel = m_ui->m_leftDataTableView->dataModel();
    DataTableModel *rightModel = m_ui->m_rightDataTableView->dataModel();
    m_leftAligned = Dataset();
    m_rightAligned = Dataset();
    for (DataTableModel *model : {leftModel, rightModel}) {
        // Marks refer to row numbers of the previous alignment and would point at unrelated rows
        // in the new one.
        model->clearFillerRows();
        model->clearDifferences();
        // The views must not read the copies while they grow.
        model->reset();
    }
    // Reset before the early return, so that the counts of an earlier run do not linger when a
    // node is missing.
    m_rowDifferences = 0;
    m_headerDifferences = 0;
    if (!m_leftNode || !m_rightNode)
        return;

    WorkStopper stopper(this);
    Aligner aligner(m_leftAligned, m_rightAligned, leftModel, rightModel, stopper);
    const Dataset &leftSource = m_leftNode->dataset();
    const Dataset &rightSource = m_rightNode->dataset();
    if (m_ui->m_compareByComboBox->currentIndex() == int(CompareBy::RowNumbers)) {
        aligner.alignByRowNumbers(leftSource, rightSource);
    } else {
        const int leftKey = m_ui->m_leftKeyComboBox->currentIndex();
        const int rightKey = m_ui->m_rightKeyComboBox->currentIndex();
        // Entry 0 is "<None selected>", hence the 1 taken off for the column. Until both keys are
        // chosen nothing is aligned, and the tables stay empty with counts of 0.
        if (leftKey >= 1 && rightKey >= 1)
            aligner.alignByKeys(leftSource, leftKey - 1, rightSource, rightKey - 1,
                                m_ui->m_caseSensitiveCheckBox->isChecked(), m_ui->m_sortByKeyCheckBox->isChecked());
    }
    m_stopped = stopper.wasStopped();
    const QSet<int> leftFillers = aligner.leftFillers();
    const QSet<int> rightFillers = aligner.rightFillers();
    leftModel->setFillerRows(leftFillers);
    rightModel->setFillerRows(rightFillers);
    const std::vector<char> &differing = aligner.differing();
    // Rows facing a filler are included, since compareRow flags them as differing.
    m_rowDifferences = int(std::count(differing.begin(), differing.end(), 1));

    const int leftColumns = m_leftAligned.columnCount();
    const int rightColumns = m_rightAligned.columnCount();
    const int maxColumns = qMax(leftColumns, rightColumns);
    // Headers are compared by position, not matched by name: A, B, C against A, C, B differs in
    // columns 1 and 2 and counts as 2. A column beyond the narrower side is marked only where it
    // exists.
    for (int column = 0; column < maxColumns; ++column) {
        if (column >= leftColumns) {
            rightModel->addColumnDifference(column);
        } else if (column >= rightColumns) {
            leftModel->addColumnDifference(column);
        } else if (m_leftAligned.columnName(DataIndex(column)) != m_rightAligned.columnName(DataIndex(column))) {
            leftModel->addColumnDifference(column);
            rightModel->addColumnDifference(column);
        } else {
            continue;
        }
        ++m_headerDifferences;
    }
    // A filler row marks every header, so the count follows what the tables show.
    if (!leftFillers.isEmpty() || !rightFillers.isEmpty())
        m_headerDifferences = maxColumns;

    const QString rowCount = formatInt(m_rowDifferences, true);
    // After a stop the count covers only the rows that were compared, so the label names their
    // number too.
    m_ui->m_numRowDifferencesLabel->setText(
        m_stopped ? QStringLiteral("<span style=\"color: #aa0000;\">stopped by user</span> - %1 in the first %2 rows")
                        .arg(rowCount, formatInt(aligner.rowCount(), true))
                  : rowCount);
    m_ui->m_numColDifferencesLabel->setText(formatInt(m_headerDifferences, true));

    // The refresh comes before the row filter, because a table can only hide rows it already has.
    m_ui->m_leftDataTableView->refresh();
    m_ui->m_rightDataTableView->refresh();
    const int show = m_ui->m_showComboBox->currentIndex();
    for (DataTableView *view : {m_ui->m_leftDataTableView, m_ui->m_rightDataTableView}) {
        for (int row = 0; row < int(differing.size()); ++row) {
            const bool differs = differing[size_t(row)] != 0;
            const bool hide = (show == int(Show::OnlyMatches) && differs)
                              || (show == int(Show::OnlyDifferences) && !differs);
            // Sets only what changes. Rows may still be hidden from an earlier filter, so this
            // also brings them back.
            if (hide != view->isRowHidden(row))
                view->setRowHidden(row, hide);
        }
    }
    // The strip is shown only while no rows are filtered out.
    if (show == int(Show::All)) {
        m_ui->m_diffsOverview->updatePixmap();
        m_ui->m_diffsOverview->show();
        m_ui->m_diffsOverview->repaint();
    } else {
        m_ui->m_diffsOverview->hide();
    }
    // The steps to other differences depend on the new marks and the scroll ranges on the hidden
    // rows, so the buttons are updated last.
    onLeftViewCurrentRowChange();
}

// Besides the labels this refills both key choosers, which puts them back on no selection. Their
// signals are blocked, so it starts no comparison; the caller has to do that and restore any key
// it wants to keep.
void CompareDatasetsDialog::updateItemLabels()
{
    const QList<QPair<Node *, QLabel *>> labels{{m_leftNode, m_ui->m_leftItemLabel},
                                                {m_rightNode, m_ui->m_rightItemLabel}};
    for (const auto &label : labels) {
        if (label.first)
            label.second->setText(QStringLiteral("'%1', Id=%2, %3")
                                      .arg(label.first->displayName())
                                      .arg(label.first->id())
                                      .arg(label.first->sizeText()));
    }
    const QList<QPair<Node *, NodeColumnComboBox *>> combos{{m_leftNode, m_ui->m_leftKeyComboBox},
                                                            {m_rightNode, m_ui->m_rightKeyComboBox}};
    for (const auto &combo : combos) {
        const QSignalBlocker blocker(combo.second);
        // Emptied first, so that the refill starts on "<None selected>".
        combo.second->clear();
        combo.second->setNode(combo.first);
    }
}

void CompareDatasetsDialog::compareAgain()
{
    // Lets the control that changed repaint before the work.
    QCoreApplication::processEvents();
    refreshComparison();
}

// Also called directly by the constructor and onSwap, to bring the key controls and the tables in
// line in one go.
void CompareDatasetsDialog::onChangeCompareBy()
{
    const bool byKeys = m_ui->m_compareByComboBox->currentIndex() == int(CompareBy::KeyColumns);
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->m_leftKeyLabel), static_cast<QWidget *>(m_ui->m_rightKeyLabel),
                            static_cast<QWidget *>(m_ui->m_leftKeyComboBox), static_cast<QWidget *>(m_ui->m_rightKeyComboBox),
                            static_cast<QWidget *>(m_ui->m_sortByKeyCheckBox),
                            static_cast<QWidget *>(m_ui->m_caseSensitiveCheckBox)})
        widget->setVisible(byKeys);
    compareAgain();
}

// Even a mere change of filter runs the whole comparison, because the rows are hidden at the end
// of refreshComparison.
void CompareDatasetsDialog::onShowComboChanged()
{
    compareAgain();
}

void CompareDatasetsDialog::onLeftKeyColumnChanged()
{
    compareAgain();
}

void CompareDatasetsDialog::onRightKeyColumnChanged()
{
    compareAgain();
}

// Changes the order of the rows and not which rows are paired, but the copies are laid out in key
// order and so have to be rebuilt.
void CompareDatasetsDialog::onSortByKeyChanged()
{
    compareAgain();
}

// Affects only which rows are paired. With the option off, ABC and abc meet as one key, yet their
// cells are still marked as different.
void CompareDatasetsDialog::onCaseSensitiveChanged()
{
    compareAgain();
}

// Sets both bars itself, so that it works with linked scrolling switched off too.
void CompareDatasetsDialog::onScrollTop()
{
    m_ui->m_leftDataTableView->verticalScrollBar()->setValue(0);
    m_ui->m_rightDataTableView->verticalScrollBar()->setValue(0);
}

void CompareDatasetsDialog::onScrollBottom()
{
    for (DataTableView *view : {m_ui->m_leftDataTableView, m_ui->m_rightDataTableView})
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

// The step is a pointer to one of the model's search methods, called from the current cell of the
// left table. An invalid result means there is no further difference that way, and the position
// stays.
void CompareDatasetsDialog::goToDifference(DifferenceStep step)
{
    DataTableView *view = m_ui->m_leftDataTableView;
    const QModelIndex found = (view->dataModel()->*step)(view->currentIndex());
    if (!found.isValid())
        return;
    view->setCurrentIndex(found);
    view->scrollTo(found, QAbstractItemView::EnsureVisible);
    // A step within one row changes no row, yet the buttons may change.
    onLeftViewCurrentRowChange();
}

void CompareDatasetsDialog::onNextDiff()
{
    goToDifference(&DataTableModel::nextDifference);
}

void CompareDatasetsDialog::onNextRowDiff()
{
    goToDifference(&DataTableModel::nextDifferenceRow);
}

void CompareDatasetsDialog::onPrevDiff()
{
    goToDifference(&DataTableModel::previousDifference);
}

void CompareDatasetsDialog::onPrevRowDiff()
{
    goToDifference(&DataTableModel::previousDifferenceRow);
}

// Setting the other bar emits its own change signal, which comes back here; the flag ends that
// second call at once. The value is copied as it is, because both tables have equally many rows.
// The buttons are updated even when scrolling is not linked.
void CompareDatasetsDialog::syncVertical(bool fromLeft)
{
    if (m_syncingScroll)
        return;
    if (m_ui->m_syncVertScrollCheckBox->isChecked()) {
        const QScrollBar *source = (fromLeft ? m_ui->m_leftDataTableView : m_ui->m_rightDataTableView)->verticalScrollBar();
        QScrollBar *other = (fromLeft ? m_ui->m_rightDataTableView : m_ui->m_leftDataTableView)->verticalScrollBar();
        m_syncingScroll = true;
        other->setValue(source->value());
        m_syncingScroll = false;
    }
    onLeftViewCurrentRowChange();
}

// Scales the position by the two maxima: 50 of 100 becomes 150 of 300. When the source cannot
// scroll, its maximum of 0 would be a divisor, so the other table goes to its start. No button
// depends on the horizontal position, hence the plain return.
void CompareDatasetsDialog::syncHorizontal(bool fromLeft)
{
    if (m_syncingScroll || !m_ui->m_syncHorizScrollCheckBox->isChecked())
        return;
    const QScrollBar *source = (fromLeft ? m_ui->m_leftDataTableView : m_ui->m_rightDataTableView)->horizontalScrollBar();
    QScrollBar *other = (fromLeft ? m_ui->m_rightDataTableView : m_ui->m_leftDataTableView)->horizontalScrollBar();
    m_syncingScroll = true;
    // The same share of the width, as the tables need not be equally wide.
    if (source->maximum() == 0)
        other->setValue(other->minimum());
    else
        other->setValue(int(source->value() * (double(other->maximum()) / source->maximum())));
    m_syncingScroll = false;
}

void CompareDatasetsDialog::onLeftVertScroll()
{
    syncVertical(true);
}

void CompareDatasetsDialog::onRightVertScroll()
{
    syncVertical(false);
}

void CompareDatasetsDialog::onLeftHorizScroll()
{
    syncHorizontal(true);
}

void CompareDatasetsDialog::onRightHorizScroll()
{
    syncHorizontal(false);
}

// Switching the link on moves the right table to the position of the left one at once; switching
// it off only updates the buttons.
void CompareDatasetsDialog::onSyncVert()
{
    onLeftVertScroll();
}

void CompareDatasetsDialog::onSyncHoriz()
{
    onLeftHorizScroll();
}

// Needs no new comparison, as the marks stay and only their color changes. The viewports are told
// to repaint because the color is handed to the models, not to the views.
void CompareDatasetsDialog::onChangeColor(const QColor &color)
{
    settings()->setChangedDataColor(color);
    for (DataTableView *view : {m_ui->m_leftDataTableView, m_ui->m_rightDataTableView}) {
        view->dataModel()->setChangedColor(color);
        view->viewport()->update();
    }
    m_ui->m_diffsOverview->setColor(color);
}

// Sets the state of all the navigation buttons, not just after a change of row: scrolling,
// stepping and each finished comparison call it too.
void CompareDatasetsDialog::onLeftViewCurrentRowChange()
{
    const QScrollBar *left = m_ui->m_leftDataTableView->verticalScrollBar();
    const QScrollBar *right = m_ui->m_rightDataTableView->verticalScrollBar();
    // Either table may be the one that can still move, since they scroll separately when not
    // linked.
    m_ui->m_scrollTopButton->setEnabled(left->value() > 0 || right->value() > 0);
    m_ui->m_scrollBottomButton->setEnabled(left->value() < left->maximum() || right->value() < right->maximum());
    // With only matches shown the differing rows are hidden, and a step would land on a row that
    // cannot be seen.
    const bool differencesShown = m_ui->m_showComboBox->currentIndex() != int(Show::OnlyMatches);
    const DataTableModel *model = m_ui->m_leftDataTableView->dataModel();
    const QModelIndex current = m_ui->m_leftDataTableView->currentIndex();
    // Runs the same searches as the buttons do, from the same cell, so a button is enabled just
    // when its step has a target.
    m_ui->m_scrollNextDiffButton->setEnabled(differencesShown && model->nextDifference(current).isValid());
    m_ui->m_scrollNextDiffRowButton->setEnabled(differencesShown && model->nextDifferenceRow(current).isValid());
    m_ui->m_scrollPrevDiffButton->setEnabled(differencesShown && model->previousDifference(current).isValid());
    m_ui->m_scrollPrevDiffRowButton->setEnabled(differencesShown && model->previousDifferenceRow(current).isValid());
}

// Exchanges the nodes with their keys and compares again. The keys are read first, because
// updateItemLabels resets both choosers.
void CompareDatasetsDialog::onSwap()
{
    const BusyCursor busy;
    std::swap(m_leftNode, m_rightNode);
    const int leftKey = m_ui->m_leftKeyComboBox->currentIndex();
    const int rightKey = m_ui->m_rightKeyComboBox->currentIndex();
    updateItemLabels();
    {
        // Without the blockers each of the two assignments would start a comparison of its own,
        // the first with only one key set.
        SignalBlockerList signalBlockers;
        signalBlockers.add(m_ui->m_leftKeyComboBox);
        signalBlockers.add(m_ui->m_rightKeyComboBox);
        // Assigned crosswise, since the node now on the left brings the key that was chosen on the
        // right.
        m_ui->m_leftKeyComboBox->setCurrentIndex(rightKey);
        m_ui->m_rightKeyComboBox->setCurrentIndex(leftKey);
    }
    onChangeCompareBy();
    onLeftViewCurrentRowChange();
}
