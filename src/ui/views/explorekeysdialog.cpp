/*
 * Compares the keys in one column of each of two nodes' datasets and shows where they agree,
 * differ or repeat. A change of column, case option or filter runs onUpdateResults, which clears
 * the tables and works everything out again: it counts each side's keys, merges the key lists,
 * fills the key table, then the duplicates tables and the summary labels. onToggleDuplicates only
 * shows or hides tables that are already filled. The nodes are borrowed and read at each update,
 * so they must outlive the dialog.
 */
#include "ui/views/explorekeysdialog.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "core/unicodecharacters.h"
#include "graph/node.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui_explorekeysdialog.h"

#include <QHeaderView>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

const QString geometryKey = QStringLiteral("explore_keys_window_geometry");
const QString emptyKey = QStringLiteral("(empty)");

// The values are positions in the combo box, and the chosen position is also stored in the
// settings, so the order of its entries must stay the same as here.
enum class ShowKeys { All = 0, Matching = 1, NonMatching = 2 };

// Key -> occurrences, with empty keys counted as "(empty)".
QMap<QString, int> countKeys(const Dataset &dataset, int column, bool caseSensitive)
{
    QMap<QString, int> counts;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        const QString key = caseKey(dataset.cell(DataIndex(row), DataIndex(column)), caseSensitive);
        ++counts[key.isEmpty() ? emptyKey : key];
    }
    return counts;
}

// Sets the text colour along with the fixed pink, so the text stays readable whatever colours the
// theme uses.
void markOneSided(QTableWidgetItem *item)
{
    item->setForeground(QBrush(Qt::black));
    item->setBackground(QBrush(QColor(0xff, 0xc6, 0xc6)));
}

// Counts rows, not keys: a key without a partner that occurs 3 times adds 3. The case option must
// be the one matching was built with, or the lookups would miss.
int rowsWithoutPartner(const Dataset &dataset, int column, bool caseSensitive, const QSet<QString> &matching)
{
    int rows = 0;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        if (!matching.contains(caseKey(dataset.cell(DataIndex(row), DataIndex(column)), caseSensitive)))
            ++rows;
    }
    return rows;
}

void fillDuplicates(QTableWidget *table, const QMap<QString, int> &duplicates, const QMap<QString, int> &otherSide)
{
    // With sorting on, a row could move as soon as its count is set, and the next item would land
    // in the wrong row. Sorting is turned back on once the table is full.
    table->setSortingEnabled(false);
    table->setRowCount(duplicates.size());
    int row = 0;
    for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it, ++row) {
        auto *key = new QTableWidgetItem(it.key());
        auto *count = new NumericSortableTableWidgetItem(QString::number(it.value()));
        // A repeated key is coloured only if the other side lacks it altogether; how often it
        // occurs there does not matter.
        if (!otherSide.contains(it.key())) {
            markOneSided(key);
            markOneSided(count);
        }
        table->setItem(row, 0, key);
        table->setItem(row, 1, count);
    }
    table->setSortingEnabled(true);
    table->sortItems(1, Qt::DescendingOrder);
}

} // namespace

NumericSortableTableWidgetItem::~NumericSortableTableWidgetItem() = default;

bool NumericSortableTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    // Compares as numbers, so 9 comes before 10. The texts must be plain digits, since toInt()
    // gives 0 for anything it cannot read.
    return text().toInt() < other.text().toInt();
}

ExploreKeysDialog::ExploreKeysDialog(QWidget *parent, Node *top, int topKeyIndex, Node *bottom, int bottomKeyIndex,
                                     bool caseSensitive)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ExploreKeysDialog>()), m_top(top), m_bottom(bottom)
{
    m_ui->setupUi(this);
    m_ui->verticalLayout->setStretchFactor(m_ui->m_keysTableWidget, 2);
    m_ui->verticalLayout->setStretchFactor(m_ui->m_duplicatesWidget, 1);
    m_ui->m_keyResultsLabel->setTextFormat(Qt::RichText);
    m_ui->m_rowResultsLabel->setTextFormat(Qt::RichText);
    m_ui->m_topColComboBox->setNode(top);
    m_ui->m_bottomColComboBox->setNode(bottom);
    // An index beyond the list, as when the node has fewer columns than before, falls back to
    // entry 0, which onUpdateResults treats as no column chosen.
    m_ui->m_topColComboBox->setCurrentIndex(topKeyIndex < m_ui->m_topColComboBox->count() ? topKeyIndex : 0);
    m_ui->m_bottomColComboBox->setCurrentIndex(bottomKeyIndex < m_ui->m_bottomColComboBox->count() ? bottomKeyIndex : 0);
    m_ui->m_caseSensitiveCheckBox->setChecked(caseSensitive);
    const Settings *store = settings();
    // The stored index is forced into the range of the three filter choices, so an odd setting
    // such as 7 becomes 2.
    m_ui->m_showMatchesComboBox->setCurrentIndex(qBound(0, store->exploreKeysWindowIndex(), 2));
    m_ui->m_duplicatesCheckBox->setChecked(store->exploreKeysShowDuplicates());

    QTableWidget *keys = m_ui->m_keysTableWidget;
    keys->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    keys->setSelectionMode(QAbstractItemView::NoSelection);
    keys->setAlternatingRowColors(false);
    keys->setSortingEnabled(false);
    for (QTableWidget *table : {m_ui->m_topDuplicatesTableWidget, m_ui->m_bottomDuplicatesTableWidget}) {
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setAlternatingRowColors(false);
        table->setSortingEnabled(true);
    }
    m_ui->m_topDuplicatesTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // currentIndexChanged may be overloaded, so the int form is picked explicitly. The connections
    // come after the initial values, which keeps the setup from starting several updates.
    const auto comboChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_ui->m_topColComboBox, comboChanged, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_ui->m_bottomColComboBox, comboChanged, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_ui->m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_ui->m_showMatchesComboBox, comboChanged, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_ui->m_duplicatesCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onToggleDuplicates);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Nothing has triggered these two yet, so the first results and the visibility of the
    // duplicates tables are set up here.
    onUpdateResults();
    onToggleDuplicates();
    restoreWindowGeometry(this, geometryKey);
}

ExploreKeysDialog::~ExploreKeysDialog()
{
    // Saved however the dialog was closed, so cancelling keeps the filter and checkbox state as
    // well.
    Settings *store = settings();
    store->setExploreKeysWindowIndex(m_ui->m_showMatchesComboBox->currentIndex());
    store->setExploreKeysShowDuplicates(m_ui->m_duplicatesCheckBox->isChecked());
    saveWindowGeometry(this, geometryKey);
}

// Returns the combo box index, which is the dataset column plus 1; 0 means that no column is
// chosen.
int ExploreKeysDialog::topKeyColumn() const
{
    return m_ui->m_topColComboBox->currentIndex();
}

int ExploreKeysDialog::bottomKeyColumn() const
{
    return m_ui->m_bottomColComboBox->currentIndex();
}

bool ExploreKeysDialog::caseSensitive() const
{
    return m_ui->m_caseSensitiveCheckBox->isChecked();
}

QString ExploreKeysDialog::keyCountText(int count)
{
    // A plain zero stays uncoloured, while other counts are wrapped in red markup. The result
    // therefore belongs only in a rich text label.
    if (count == 0)
        return QStringLiteral("0");
    return QStringLiteral("<span style=\"color: %1;\">%2</span>").arg(QStringLiteral("#aa0000"), formatInt(count, true));
}

void ExploreKeysDialog::onUpdateResults()
{
    const BusyCursor busy;
    // Handles waiting events first, so a changed combo box can repaint before the counting
    // occupies the thread.
    QCoreApplication::processEvents();
    QTableWidget *keysTable = m_ui->m_keysTableWidget;
    QTableWidget *topDuplicates = m_ui->m_topDuplicatesTableWidget;
    QTableWidget *bottomDuplicates = m_ui->m_bottomDuplicatesTableWidget;
    const UpdateBlocker keysBlocker(keysTable);
    const UpdateBlocker topBlocker(topDuplicates);
    const UpdateBlocker bottomBlocker(bottomDuplicates);
    // Old results go first, so that the tables are empty if no column is chosen on one of the
    // sides.
    for (QTableWidget *table : {keysTable, topDuplicates, bottomDuplicates}) {
        table->clearContents();
        table->setRowCount(0);
    }

    const int topIndex = m_ui->m_topColComboBox->currentIndex();
    const int bottomIndex = m_ui->m_bottomColComboBox->currentIndex();
    // Both sides need a column. Entry 0 is none, so the dataset column is the index minus 1: entry
    // 3 reads column 2.
    if (topIndex < 1 || bottomIndex < 1) {
        m_ui->m_keyResultsLabel->setText(QString());
        m_ui->m_rowResultsLabel->setText(QString());
    } else {
        const bool caseSensitive = m_ui->m_caseSensitiveCheckBox->isChecked();
        const Dataset &top = m_top->dataset();
        const Dataset &bottom = m_bottom->dataset();
        const QMap<QString, int> topCounts = countKeys(top, topIndex - 1, caseSensitive);
        const QMap<QString, int> bottomCounts = countKeys(bottom, bottomIndex - 1, caseSensitive);
        // Both maps are sorted: merging them lists every key once, in order.
        QStringList keys = topCounts.keys();
        // Adds only keys the top side lacks, which keeps the list free of repeats. These land at
        // the end, so the list is sorted afterwards.
        for (auto it = bottomCounts.cbegin(); it != bottomCounts.cend(); ++it) {
            if (!topCounts.contains(it.key()))
                keys.append(it.key());
        }
        std::sort(keys.begin(), keys.end());

        const int show = m_ui->m_showMatchesComboBox->currentIndex();
        const QString topColumn = m_ui->m_topColComboBox->currentText();
        const QString bottomColumn = m_ui->m_bottomColComboBox->currentText();
        QSet<QString> matching;
        QMap<QString, int> topRepeated;
        QMap<QString, int> bottomRepeated;
        QStringList shown;
        for (const QString &key : qAsConst(keys)) {
            // Matching keys are collected before the filter can skip them, so the summary labels
            // give the same totals whatever the filter shows.
            const bool both = topCounts.contains(key) && bottomCounts.contains(key);
            if (both)
                matching.insert(key);
            if ((show == int(ShowKeys::Matching) && !both) || (show == int(ShowKeys::NonMatching) && both))
                continue;
            shown.append(key);
        }
        // Rows must exist before fillSide places items in them. Where a side lacks the key, its
        // cell is left without an item. Since fillSide also gathers the repeated keys, the
        // duplicates tables list only keys that pass the filter.
        keysTable->setRowCount(shown.size());
        // One side's cell of a key: the key (with its count when it repeats), pink when the other side lacks it.
        auto fillSide = [&](int row, int column, const QString &key, int count, bool otherHasIt, const QString &side,
                            const QString &columnName, QMap<QString, int> &repeated) {
            if (count == 0)
                return;
            auto *item = new QTableWidgetItem(count > 1 ? QStringLiteral("%1 (%2)").arg(key).arg(count) : key);
            item->setToolTip(QStringLiteral("Key '%1' occurs %2 time(s) in column '%3' in the %4 dataset")
                                 .arg(key).arg(count).arg(columnName, side));
            if (!otherHasIt)
                markOneSided(item);
            keysTable->setItem(row, column, item);
            if (count > 1)
                repeated.insert(key, count);
        };
        for (int row = 0; row < shown.size(); ++row) {
            const QString &key = shown.at(row);
            // value() gives 0 for a key missing on that side, and the tests for > 0 below rely on
            // this.
            const int topCount = topCounts.value(key);
            const int bottomCount = bottomCounts.value(key);
            fillSide(row, 0, key, topCount, bottomCount > 0, QStringLiteral("top"), topColumn, topRepeated);
            fillSide(row, 1, key, bottomCount, topCount > 0, QStringLiteral("bottom"), bottomColumn, bottomRepeated);
        }
        fillDuplicates(topDuplicates, topRepeated, bottomCounts);
        fillDuplicates(bottomDuplicates, bottomRepeated, topCounts);

        // For example, a, a, b on top and b, c at the bottom give 1 key in both, 2 - 1 = 1 top
        // only and 2 - 1 = 1 bottom only. The row label then counts 2 rows on top, as both a rows
        // lack a partner, and 1 at the bottom.
        const int inBoth = matching.size();
        m_ui->m_keyResultsLabel->setText(QStringLiteral("%1 key(s) in both, %2 top only, %3 bottom only")
                                             .arg(formatInt(inBoth, true), keyCountText(topCounts.size() - inBoth),
                                                  keyCountText(bottomCounts.size() - inBoth)));
        m_ui->m_rowResultsLabel->setText(
            QStringLiteral("%1 non-matching row(s) in top, %2 non-matching row(s) in bottom")
                .arg(keyCountText(rowsWithoutPartner(top, topIndex - 1, caseSensitive, matching)),
                     keyCountText(rowsWithoutPartner(bottom, bottomIndex - 1, caseSensitive, matching))));
    }
    // An empty label is hidden so that it takes no space in the layout.
    m_ui->m_keyResultsLabel->setVisible(!m_ui->m_keyResultsLabel->text().isEmpty());
    m_ui->m_rowResultsLabel->setVisible(!m_ui->m_rowResultsLabel->text().isEmpty());
}

void ExploreKeysDialog::onToggleDuplicates()
{
    // The container is switched along with its tables, so the key table gets the whole height when
    // duplicates are off.
    const bool show = m_ui->m_duplicatesCheckBox->isChecked();
    m_ui->m_topDuplicatesTableWidget->setVisible(show);
    m_ui->m_bottomDuplicatesTableWidget->setVisible(show);
    m_ui->m_duplicatesWidget->setVisible(show);
}
