/*
 * Runs a duplicate search on a borrowed input dataset and shows the result in a table, along with
 * two summary tables. The options live in the widgets, and both the accessors and the search read
 * them there. A run goes from onRun to onPopulateTable, which replaces m_result, refreshes the
 * view, marks the duplicates and hands its tallies to fillSummaries. Meanwhile onProcessed lets
 * events through, so that onStop can raise the shared stop flag, which the run clears at its end.
 * The hide checkboxes change only the view, not m_result.
 */
#include "ui/views/exploreduplicatesdialog.h"

#include "core/busycursor.h"
#include "core/numbertext.h"
#include "core/signalblockerlist.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "transforms/row/dedupeprogress.h"
#include "transforms/row/transformdedupe.h"
#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/views/bardelegate.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/workstopper.h"
#include "ui/widgets/tips.h"
#include "ui_exploreduplicatesdialog.h"

#include <QHeaderView>
#include <QTimer>

namespace {

const QString geometryKey = QStringLiteral("explore_duplicates_window_geometry");
const QString pressRun = QStringLiteral("Press the 'Run' button");
const int exactCloseness = 100;
// The columns the search adds after the input's, from the first of them.
const int closenessOffset = 2;
// Added to the input's column count: with 5 input columns the closeness is at index 7, this flag
// at 8 and the number of duplicates at 9. The offsets must match the columns that
// findDuplicateGroups adds.
const int duplicateOffset = 3;
const int duplicatesOffset = 4;

QString plural(qint64 count, const QString &one, const QString &many)
{
    return count == 1 ? one : many;
}

QString foundText(int nonDuplicates, int duplicates)
{
    // Zero takes the plural, so 1 and 0 read "Found 1 non-duplicate and 0 duplicates". The call
    // with several arguments fills all places in one pass.
    return QStringLiteral("Found %1 %2 and %3 %4")
        .arg(formatInt(nonDuplicates, true),
             plural(nonDuplicates, QStringLiteral("non-duplicate"), QStringLiteral("non-duplicates")),
             formatInt(duplicates, true), plural(duplicates, QStringLiteral("duplicate"), QStringLiteral("duplicates")));
}

// What hiding rows or columns of the table runs under.
class HidingGuard
{
public:
    // The members work through their lifetime, so the guard must be a named local that lives as
    // long as the hiding loop. The header is added as well because it emits its own signals when
    // sections are hidden.
    explicit HidingGuard(DataTableView *view) : m_blocker(view)
    {
        m_signals.add(view);
        m_signals.add(view->horizontalHeader());
    }

private:
    BusyCursor m_busy;
    UpdateBlocker m_blocker;
    SignalBlockerList m_signals;
};

QTableWidgetItem *summaryCell(const QString &text, const QString &toolTip)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(toolTip);
    return item;
}

} // namespace

ExploreDuplicatesDialog::ExploreDuplicatesDialog(QWidget *parent, const Dataset *input,
                                                 const QList<int> &checkedColumns, int closeness, bool caseSensitive,
                                                 bool ignoreWhitespace, bool ignorePunctuation)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ExploreDuplicatesDialog>()), m_input(input)
{
    m_ui->setupUi(this);
    m_ui->m_splitter->setStretchFactor(0, 0);
    m_ui->m_splitter->setStretchFactor(1, 1);
    m_ui->m_infoLabel->setTextFormat(Qt::RichText);
    m_ui->m_infoLabel->clear();

    // Filled before checkedChanged is connected, so the initial ticks do not reach
    // onColumnsChanged while the dialog is half built.
    m_ui->m_columnsListWidget->setColumns(m_input->columnNames(), m_input->valuesText(3, 20), checkedColumns);
    connect(m_ui->m_columnsListWidget, &MultipleColumnsWidget::checkedChanged, this,
            &ExploreDuplicatesDialog::onColumnsChanged);
    m_ui->m_matchComboBox->setCurrentIndex(closeness == exactCloseness ? 0 : 1);
    connect(m_ui->m_matchComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreDuplicatesDialog::onCurrentMatchComboChanged);
    // Exact matching has no threshold of its own to show, so the spin box then starts at 80. A
    // closeness of 90 selects fuzzy matching and shows 90.
    m_ui->m_fuzzySpinBox->setValue(closeness == exactCloseness ? 80 : closeness);
    m_ui->m_caseSensitiveCheckBox->setChecked(caseSensitive);
    m_ui->m_ignoreSpacesCheckBox->setChecked(ignoreWhitespace);
    m_ui->m_ignorePunctuationCheckBox->setChecked(ignorePunctuation);

    m_ui->m_runToolButton->setIcon(themedIcon(QStringLiteral("run-all@2x.png")));
    connect(m_ui->m_runToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onRun);
    m_ui->m_stopToolButton->setIcon(themedIcon(QStringLiteral("run-stop@2x.png")));
    m_ui->m_stopToolButton->setEnabled(false);
    connect(m_ui->m_stopToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onStop);
    m_ui->m_progressBar->setValue(0);
    m_ui->m_progressBar->hide();

    connect(m_ui->m_hideUncheckedColsCheckBox, &QCheckBox::toggled, this,
            &ExploreDuplicatesDialog::onHideUncheckedChanged);
    m_ui->m_hideNonDupeRowsCheckBox->setToolTip(QStringLiteral("Hide rows with 0 duplicates"));
    connect(m_ui->m_hideNonDupeRowsCheckBox, &QCheckBox::toggled, this,
            &ExploreDuplicatesDialog::onHideNonDupeRowsChanged);
    m_ui->m_nextToolButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    connect(m_ui->m_nextToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onNextClicked);
    m_ui->m_prevToolButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    connect(m_ui->m_prevToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onPrevClicked);

    m_ui->m_tableView->setAlternatingRowColors(false);
    // The view keeps this address for good; a run assigns a new value to m_result and then
    // refreshes the view.
    m_ui->m_tableView->setDataset(&m_result, nullptr, nullptr);
    m_ui->m_tableView->setNoDataText(pressRun);
    // One delegate serves both tables. Setting it on a column does not pass ownership, so the
    // dialog is its parent and deletes it.
    m_barDelegate = new BarDelegate(this);
    for (ValuesTableWidget *table : {m_ui->m_percentageTableWidget, m_ui->m_matchesTableWidget}) {
        table->setItemDelegateForColumn(1, m_barDelegate);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->setEmptyText(pressRun);
    }
    connect(m_ui->m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_ui->m_tabWidget->setCurrentIndex(0);
    // The widgets were set before or without their signals, so the dependent states are worked out
    // here once.
    updateFuzzyControls();
    updateRunButton();
    updateTableControls();
    restoreWindowGeometry(this, geometryKey);
    // Passing this as the context cancels the call if the dialog is gone before the second is up.
    QTimer::singleShot(1000, this, &ExploreDuplicatesDialog::onRunTip);
}

ExploreDuplicatesDialog::~ExploreDuplicatesDialog()
{
    saveWindowGeometry(this, geometryKey);
}

QList<int> ExploreDuplicatesDialog::checkedColumns() const
{
    return m_ui->m_columnsListWidget->checkedColumns();
}

// 0 is exact and 1 is fuzzy. The spin box value counts only for 1, because an exact run uses 100
// whatever the box holds.
int ExploreDuplicatesDialog::matchType() const
{
    return m_ui->m_matchComboBox->currentIndex();
}

int ExploreDuplicatesDialog::spinBoxValue() const
{
    return m_ui->m_fuzzySpinBox->value();
}

bool ExploreDuplicatesDialog::caseSensitive() const
{
    return m_ui->m_caseSensitiveCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignoreWhitespace() const
{
    return m_ui->m_ignoreSpacesCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignorePunctuation() const
{
    return m_ui->m_ignorePunctuationCheckBox->isChecked();
}

void ExploreDuplicatesDialog::updateFuzzyControls()
{
    const bool fuzzy = m_ui->m_matchComboBox->currentIndex() == 1;
    m_ui->m_fuzzyLabel->setVisible(fuzzy);
    m_ui->m_fuzzySpinBox->setVisible(fuzzy);
}

void ExploreDuplicatesDialog::updateTableControls()
{
    // Without a model or rows there is nothing to step through or hide, so these controls stay
    // disabled until a run gives a result.
    const bool hasRows = m_ui->m_tableView->model() && m_ui->m_tableView->model()->rowCount() > 0;
    for (QWidget *control : {static_cast<QWidget *>(m_ui->m_prevToolButton), static_cast<QWidget *>(m_ui->m_nextToolButton),
                             static_cast<QWidget *>(m_ui->m_hideUncheckedColsCheckBox),
                             static_cast<QWidget *>(m_ui->m_hideNonDupeRowsCheckBox)})
        control->setEnabled(hasRows);
}

void ExploreDuplicatesDialog::updateRunButton()
{
    m_ui->m_runToolButton->setEnabled(!checkedColumns().isEmpty());
}

void ExploreDuplicatesDialog::onRunTip()
{
    showTipOnce(m_ui->m_runToolButton, nullptr, TipKeys::exploreDupesRun, QStringLiteral("Run"),
                QStringLiteral("Press the 'Run' button to explore duplicates with the current options."), QString(),
                20000, true, true, false);
}

void ExploreDuplicatesDialog::onColumnsChanged()
{
    // New ticks change which columns count as unchecked, so the hiding is applied again although
    // its own checkbox did not change.
    onHideUncheckedChanged();
    updateRunButton();
}

void ExploreDuplicatesDialog::onCurrentMatchComboChanged()
{
    updateFuzzyControls();
}

void ExploreDuplicatesDialog::onNextClicked()
{
    m_ui->m_tableView->goToNextMarkedRow();
}

void ExploreDuplicatesDialog::onPrevClicked()
{
    m_ui->m_tableView->goToPrevMarkedRow();
}

void ExploreDuplicatesDialog::onRun()
{
    onPopulateTable();
    showTipOnce(m_ui->m_tableView, nullptr, TipKeys::explorerDupesTable, QStringLiteral("Run"),
                QStringLiteral("Extra columns have been added to the right. Duplicate rows (if any) are colored."),
                QString(), 20000, true, true, false);
}

void ExploreDuplicatesDialog::onStop()
{
    // Only raises the flag and interrupts nothing itself. onPopulateTable reports the stop once
    // the search has returned, then clears the flag for the next run.
    exploreDuplicatesStopRequested = true;
}

void ExploreDuplicatesDialog::onProcessed(double progress, int nonDupesFound, int dupesFound)
{
    // progress is a fraction, and the conversion drops decimals: 0.256 gives 25.
    m_ui->m_progressBar->setValue(int(progress * 100));
    m_ui->m_infoLabel->setText(foundText(nonDupesFound, dupesFound));
    // The search occupies the GUI thread. Without this call the bar and text would not repaint,
    // and a click on the stop button would wait until the search had ended.
    WorkStopper::letEventsRun();
}

void ExploreDuplicatesDialog::onPopulateTable()
{
    const BusyCursor busy;
    DataTableView *view = m_ui->m_tableView;
    m_ui->m_runToolButton->setEnabled(false);
    m_ui->m_stopToolButton->setEnabled(true);
    m_ui->m_progressBar->show();
    m_ui->m_infoLabel->clear();
    view->setEnabled(false);
    // Lets the changed buttons and the progress bar appear before the long search begins. It comes
    // before the update blocker for the view, so the disabled table can be painted too.
    QCoreApplication::processEvents();
    const UpdateBlocker blocker(view);

    // The spin box is ignored for exact matching, even if it holds a value from an earlier fuzzy
    // choice.
    const int threshold = m_ui->m_matchComboBox->currentIndex() == 1 ? m_ui->m_fuzzySpinBox->value() : exactCloseness;
    // The object lives only for this call, and its connection ends with it. It belongs to the same
    // thread, so onProcessed runs directly inside the search.
    DedupeProgress progress;
    connect(&progress, QOverload<double, int, int>::of(&DedupeProgress::processed), this,
            &ExploreDuplicatesDialog::onProcessed);
    QElapsedTimer clock;
    clock.start();
    int nonDuplicates = 0;
    int duplicates = 0;
    m_result = TransformDedupe::findDuplicateGroups(&progress, *m_input, checkedColumns(), caseSensitive(),
                                                    ignoreWhitespace(), ignorePunctuation(), threshold,
                                                    DedupeAction::AddDuplicateInformation, false, nonDuplicates,
                                                    duplicates);
    // The dataset changed behind the view's back, so the refresh must come before rows are marked
    // or hidden by their new numbers.
    view->refresh();
    // Taken here, so the time shown covers the search and the refresh but not the tallies below.
    const qint64 elapsed = clock.elapsed();

    const int first = m_input->columnCount();
    QSet<int> marked;
    QMap<int, int> byCloseness;
    QMap<int, int> byMatches;
    // Each row goes to one tally at most: a duplicate by its closeness, another row by its number
    // of duplicates. A flagged row with closeness 92 raises byCloseness[92]; an unflagged one with
    // 3 duplicates raises byMatches[3]. A cell that is not a number is left out of the tally, but
    // a flagged row is marked all the same.
    for (int row = 0; row < m_result.rowCount(); ++row) {
        auto number = [&](int offset, bool *ok) {
            return textToInt(m_result.cell(DataIndex(row), DataIndex(first + offset)), false, false, ok);
        };
        bool ok = false;
        if (m_result.cell(DataIndex(row), DataIndex(first + duplicateOffset)) == QLatin1String("true")) {
            marked.insert(row);
            const int closeness = number(closenessOffset, &ok);
            if (ok)
                ++byCloseness[closeness];
        } else {
            const int matches = number(duplicatesOffset, &ok);
            if (ok)
                ++byMatches[matches];
        }
    }
    view->setMarkedRows(marked, Qt::black, QColor(0xff, 0xc6, 0xc6));
    fillSummaries(byCloseness, duplicates, byMatches, nonDuplicates, threshold);

    // Times below 100 ms are given as less than 0.1 seconds; 2500 ms counts as 2.5.
    const QString seconds = elapsed < 100 ? QStringLiteral("<%1").arg(formatDouble(0.1, true, 2, true))
                                          : formatDouble(elapsed / 1000.0, true, 2, true);
    // The label shows rich text, so the "<" of a short time must be escaped or it could be read as
    // the start of a tag.
    QString info = foundText(nonDuplicates, duplicates).toHtmlEscaped() + QStringLiteral(" in %1 seconds").arg(seconds.toHtmlEscaped());
    // The flag is still needed here, which is why it is cleared only at the end of the method. The
    // span is added after the escaping so that it keeps its effect.
    if (exploreDuplicatesStopRequested)
        info = QStringLiteral("<span style=\"color: %1;\">stopped by user</span> - ").arg(QStringLiteral("#aa0000")) + info;
    m_ui->m_infoLabel->setText(info);

    // Rows of a new result have not been through the filter yet, so a ticked checkbox is applied
    // again.
    if (m_ui->m_hideNonDupeRowsCheckBox->isChecked())
        onHideNonDupeRowsChanged();
    updateRunButton();
    m_ui->m_stopToolButton->setEnabled(false);
    updateTableControls();
    m_ui->m_progressBar->hide();
    exploreDuplicatesStopRequested = false;
    view->setEnabled(true);
}

void ExploreDuplicatesDialog::fillSummaries(const QMap<int, int> &byCloseness, int duplicates,
                                            const QMap<int, int> &byMatches, int nonDuplicates, int threshold)
{
    ValuesTableWidget *percentages = m_ui->m_percentageTableWidget;
    percentages->clearContents();
    // One row per percentage from 100 down to the threshold, both included: a threshold of 80
    // gives 21 rows, an exact search just one.
    percentages->setRowCount(101 - threshold);
    for (int percent = 100, row = 0; percent >= threshold; --percent, ++row) {
        // A percentage that no row has yields 0 here and still gets its line.
        const int count = byCloseness.value(percent);
        const QString tip = QStringLiteral("%1 duplicate %2 matched with %3% closeness.")
                                .arg(count)
                                .arg(plural(count, QStringLiteral("row"), QStringLiteral("rows")))
                                .arg(percent);
        percentages->setItem(row, 0, summaryCell(QStringLiteral("%1%").arg(percent), tip));
        QTableWidgetItem *matches = summaryCell(QString::number(count), tip);
        matches->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Avoids dividing by zero; without duplicates the cell carries no bar fraction. 5 of 20
        // duplicates give 0.25.
        if (duplicates > 0)
            matches->setData(BarDelegate::fractionRole, double(count) / duplicates);
        percentages->setItem(row, 1, matches);
    }

    ValuesTableWidget *occurrences = m_ui->m_matchesTableWidget;
    // lastKey() needs a map that is not empty. An empty one leaves largest at 0, so the table
    // keeps a single line for 0 duplicates.
    const int largest = byMatches.isEmpty() ? 0 : byMatches.lastKey();
    occurrences->clearContents();
    occurrences->setRowCount(largest + 1);
    for (int matches = 0; matches <= largest; ++matches) {
        const int count = byMatches.value(matches);
        const QString tip = QStringLiteral("%1 non-duplicate %2 with %3 %4.")
                                .arg(count)
                                .arg(plural(count, QStringLiteral("row"), QStringLiteral("rows")))
                                .arg(matches)
                                .arg(plural(matches, QStringLiteral("duplicate"), QStringLiteral("duplicates")));
        // Fills from the bottom up, so the largest number stands on top: with largest 3 there are
        // 4 rows, 3 goes to row 0 and 0 to row 3.
        const int row = occurrences->rowCount() - matches - 1;
        occurrences->setItem(row, 0, summaryCell(QString::number(matches), tip));
        QTableWidgetItem *countItem = summaryCell(QString::number(count), tip);
        countItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (nonDuplicates > 0)
            countItem->setData(BarDelegate::fractionRole, double(count) / nonDuplicates);
        occurrences->setItem(row, 1, countItem);
    }
    // The row counts may have changed, so the layout is told to ask both tables for their sizes
    // again.
    percentages->updateGeometry();
    occurrences->updateGeometry();
}

void ExploreDuplicatesDialog::onHideNonDupeRowsChanged()
{
    DataTableView *view = m_ui->m_tableView;
    const HidingGuard guard(view);
    const bool hide = m_ui->m_hideNonDupeRowsCheckBox->isChecked();
    const int column = m_input->columnCount() + duplicatesOffset;
    const int rows = view->model() ? view->model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        bool ok = false;
        // The call sets ok before the right side of && reads it. Text that does not parse
        // therefore never passes for 0, and such a row stays visible.
        const bool none = textToInt(m_result.cell(DataIndex(row), DataIndex(column)), false, false, &ok) == 0 && ok;
        const bool hidden = hide && none;
        // Touches only rows whose state differs, which spares needless work in the view. With the
        // checkbox off, this brings hidden rows back.
        if (view->isRowHidden(row) != hidden)
            view->setRowHidden(row, hidden);
    }
}

void ExploreDuplicatesDialog::onHideUncheckedChanged()
{
    DataTableView *view = m_ui->m_tableView;
    {
        // The inner block ends the guard before the widths are fitted, so the fitting runs with
        // signals and updates back on.
        const HidingGuard guard(view);
        const bool hide = m_ui->m_hideUncheckedColsCheckBox->isChecked();
        const QList<int> checked = checkedColumns();
        // Limited to the input's own columns, so those added by the search stay visible. Before
        // the first run the view may have fewer columns or no model.
        const int columns = view->model() ? qMin(view->model()->columnCount(), m_input->columnCount()) : 0;
        // Checked columns are 1-based and view columns 0-based, hence the + 1: view column 0 stays
        // visible if 1 is checked.
        for (int column = 0; column < columns; ++column)
            view->setColumnHidden(column, hide && !checked.contains(column + 1));
    }
    view->fitColumnWidths();
}
