/*
 * Shows the values of one column with their frequencies, next to a table of metrics, both filled
 * from a single profile that the model computes over the sampled rows. Changing the column, the
 * sample or an option other than the bars leads to refresh(), which computes the profile again and
 * refills both tables. The navigation buttons only move the column chooser, whose change signal
 * then triggers the refresh. The last profile is kept, because a double click on a value looks up
 * the rows for the drilldown in it. Options are loaded before the signals are connected and saved
 * on destruction.
 */
#include "ui/views/colfrequenciesdialog.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/views/bardelegate.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/drilldowndialog.h"
#include "ui/views/workstopper.h"
#include "ui/widgets/tips.h"
#include "ui_colfrequenciesdialog.h"

#include <QSignalBlocker>

namespace {

// Used for both restoring and saving; the two calls must share the key, or the saved geometry is
// not found again.
const QString geometryKey = QStringLiteral("col_frequencies_window_geometry");
const QString baseTitle = QStringLiteral("Column Values");

} // namespace

ColFrequenciesDialog::ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ColFrequenciesDialog>()), m_column(column), m_model(model)
{
    const BusyCursor busy;
    m_ui->setupUi(this);
    setMinimumWidth(800);

    SingleColumnFilteredWidget *columns = m_ui->m_colsComboBox;
    // Every entry is a column here: the first one needs no attention frame.
    columns->setHighlight(false);
    // A negative column, meaning no particular one, starts the dialog at the first column.
    columns->setColumns(m_model->columnNames(), m_model->valuesText(3, 20), qMax(m_column, 0));
    columns->setToolTip(QStringLiteral("Select the column to show values for."));

    const QList<QPair<QToolButton *, const char *>> buttons{
        {m_ui->m_firstToolButton, "arrow-xleft@2x.png"},
        {m_ui->m_prevToolButton, "arrow-left@2x.png"},
        {m_ui->m_nextToolButton, "arrow-right@2x.png"},
        {m_ui->m_lastToolButton, "arrow-xright@2x.png"},
    };
    for (const auto &button : buttons) {
        button.first->setIcon(themedIcon(QLatin1String(button.second)));
        button.first->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    // Must come before refresh(), which asks this combo for the rows to sample.
    m_ui->m_sampleComboBox->setTotalRows(m_model->rowCount());
    const Settings *store = settings();
    m_ui->m_numFrequenciesSpinBox->setValue(store->numColFrequences());
    m_ui->m_showFrequencyBarsCheckBox->setChecked(store->showBarsInColFrequencies());
    m_barDelegate = new BarDelegate(this);
    m_barDelegate->setShowBars(m_ui->m_showFrequencyBarsCheckBox->isChecked());
    // Column 1 holds the counts, the only cells that are given a bar fraction.
    m_ui->m_frequencyTableWidget->setItemDelegateForColumn(1, m_barDelegate);
    m_ui->m_frequenciesPercentageCheckBox->setChecked(store->showPercentagesInColFrquencies());

    // Run once by hand, after the stored options are in place and before the connections below.
    // Connecting earlier would start a separate reading for each restored option that differs from
    // its default.
    refresh();
    updateNavigationButtons();

    connect(columns, &SingleColumnFilteredWidget::currentIndexChanged, this, &ColFrequenciesDialog::onColChanged);
    connect(m_ui->m_sampleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onSamplingChanged);
    connect(m_ui->m_firstToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onFirstClicked);
    connect(m_ui->m_prevToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onPrevClicked);
    connect(m_ui->m_nextToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onNextClicked);
    connect(m_ui->m_lastToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onLastClicked);
    connect(m_ui->m_showFrequencyBarsCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onShowBarsToggled);
    connect(m_ui->m_frequenciesPercentageCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onFrequenciesPercentageToggled);
    connect(m_ui->m_includeDatesCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onIncludeDatesToggled);
    connect(m_ui->m_includeStatsCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onIncludeStatsToggled);
    connect(m_ui->m_numFrequenciesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ColFrequenciesDialog::onShowNumFrequenciesChanged);
    connect(m_ui->m_topBottomComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onShowTopBottomChanged);
    connect(m_ui->m_metricTableWidget, &QTableWidget::cellDoubleClicked, this,
            &ColFrequenciesDialog::onMetricTableCellDoubleClicked);
    connect(m_ui->m_frequencyTableWidget, &QTableWidget::cellDoubleClicked, this,
            &ColFrequenciesDialog::onFrequencyTableCellDoubleClicked);

    restoreWindowGeometry(this, geometryKey, true);
}

ColFrequenciesDialog::~ColFrequenciesDialog()
{
    // The column chooser settles an open filter when the base class hides it.
    disconnectChildren(this);
    // Saved here rather than in an accept handler, so the options are kept however the dialog is
    // closed. The widgets are still alive, as the base class deletes them afterwards.
    Settings *store = settings();
    store->setNumColFrequences(m_ui->m_numFrequenciesSpinBox->value());
    store->setShowBarsInColFrequencies(m_ui->m_showFrequencyBarsCheckBox->isChecked());
    store->setShowPercentagesInColFrquencies(m_ui->m_frequenciesPercentageCheckBox->isChecked());
    saveWindowGeometry(this, geometryKey);
}

// The one place that reads data for the tables. Its inputs come from the current state of the
// controls, so callers change a control first and pass nothing.
void ColFrequenciesDialog::refresh()
{
    const BusyCursor busy;
    const UpdateBlocker frequencyBlocker(m_ui->m_frequencyTableWidget);
    const UpdateBlocker metricBlocker(m_ui->m_metricTableWidget);
    const int column = m_ui->m_colsComboBox->currentIndex();
    const QList<DataIndex> sample = m_ui->m_sampleComboBox->sampleRows();
    WorkStopper stopper(this);
    // The model reports progress through the callback, whose result tells it whether to go on. The
    // callback refers to the local stopper, so it must not be kept beyond this call. The first
    // entry of the top/bottom combo passes true, which ties this line to the order of the entries.
    m_profile = m_model->columnProfile(
        column, sample, m_ui->m_numFrequenciesSpinBox->value(),
        m_ui->m_topBottomComboBox->currentIndex() == 0, false, m_ui->m_includeDatesCheckBox->isChecked(),
        m_ui->m_includeStatsCheckBox->isChecked(), settings()->dateFormatList(), -1,
        [&stopper](double progress) { return stopper.keepGoingNow(progress); });
    m_stopped = stopper.wasStopped();
    // Counts of a stopped reading cover fewer rows than asked: say so.
    setWindowTitle(m_stopped ? baseTitle + QStringLiteral(" - stopped by user") : baseTitle);
    // Passes the rows actually counted, not the size of the sample, so that percentages and bars
    // stay correct for a reading that was stopped early.
    fillFrequencyTable(m_profile.emptyCount + m_profile.nonEmptyCount);
    fillMetricTable();
}

// Makes one row per value and count pair of the profile. Counts arrive as text and are parsed back
// to numbers for alignment, percentage and bar; one that is not a number is shown plainly, without
// these.
void ColFrequenciesDialog::fillFrequencyTable(int sampledRows)
{
    QTableWidget *table = m_ui->m_frequencyTableWidget;
    table->clearContents();
    table->setRowCount(m_profile.mostFrequent.size());
    const bool showWhitespace = m_model->showWhitespace();
    const bool withPercentage = m_ui->m_frequenciesPercentageCheckBox->isChecked();
    const int listed = m_ui->m_numFrequenciesSpinBox->value();
    // Guards the division by sampledRows below. The check box for the bars plays no part here:
    // fractions are stored even when bars are off, so that switching them on needs only a repaint.
    const bool withBars = m_model->rowCount() > 0 && sampledRows > 0;
    for (int row = 0; row < m_profile.mostFrequent.size(); ++row) {
        const QString &value = m_profile.mostFrequent.at(row).first;
        const QString &count = m_profile.mostFrequent.at(row).second;
        QString shownValue = value;
        QString shownCount = count;
        if (showWhitespace) {
            showInvisibleCharacters(shownValue);
            showInvisibleCharacters(shownCount);
        }
        auto *valueItem = new QTableWidgetItem(shownValue);
        valueItem->setToolTip(shownValue);
        auto *countItem = new QTableWidgetItem;
        // The shown text has its invisible characters replaced, so the original is kept for the
        // double click to compare with the data. Qt::UserRole does not clash with the bar
        // fraction, which is stored one role higher.
        if (showWhitespace) {
            valueItem->setData(Qt::UserRole, value);
            countItem->setData(Qt::UserRole, count);
        }
        bool isNumber = false;
        const double number = textToDouble(count, false, false, &isNumber);
        if (isNumber) {
            countItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // With 50 of 200 sampled rows the ratio is 0.25. The percentage is padded to six
            // characters so that shorter and longer ones line up in a fixed-width font.
            if (withPercentage && sampledRows > 0) {
                shownCount += QStringLiteral(" / %1").arg(
                    percentageText(number / sampledRows, 0.01, 2, false).rightJustified(6, QLatin1Char(' ')));
            }
            if (withBars)
                countItem->setData(BarDelegate::fractionRole, number / sampledRows);
        }
        countItem->setText(shownCount);
        // The profile may have one row more than asked for, summing up the other values. With 100
        // values listed, rows 0 to 99 get the hint and row 100 does not.
        if (row < listed)
            countItem->setToolTip(QStringLiteral("Double click to drilldown."));
        table->setItem(row, 0, valueItem);
        table->setItem(row, 1, countItem);
    }
    // Clears the current cell, so that a position from the earlier contents does not stay marked
    // on an unrelated value.
    table->setCurrentCell(-1, -1);
    table->updateGeometry();
}

// With five columns the last index is 4, so there the two forward buttons are off, and at 0 the
// two backward ones. With no columns and a current index of -1, all four are off.
void ColFrequenciesDialog::updateNavigationButtons()
{
    const int current = m_ui->m_colsComboBox->currentIndex();
    const int last = m_model->columnCount() - 1;
    m_ui->m_firstToolButton->setEnabled(current >= 1);
    m_ui->m_prevToolButton->setEnabled(current >= 1);
    m_ui->m_nextToolButton->setEnabled(current < last);
    m_ui->m_lastToolButton->setEnabled(current < last);
}

// The only handler that also updates the navigation buttons, since the other options leave the
// column unchanged.
void ColFrequenciesDialog::onColChanged(int)
{
    refresh();
    updateNavigationButtons();
    showTipOnce(m_ui->m_metricTableWidget, nullptr, TipKeys::colMetrics, QStringLiteral("See examples"),
                QStringLiteral("Hover over the 'Value' column to see examples."), QString(), 20000, true,
                true, false);
}

void ColFrequenciesDialog::onSamplingChanged(int)
{
    refresh();
}

// Does not refresh by itself: that follows from the chooser's currentIndexChanged signal. Only the
// lower end is limited here; at the upper end the next button is disabled on the last column.
void ColFrequenciesDialog::setCurrentColumn(int index)
{
    m_ui->m_colsComboBox->setCurrentIndex(qMax(index, 0));
}

void ColFrequenciesDialog::onFirstClicked()
{
    setCurrentColumn(0);
}

void ColFrequenciesDialog::onPrevClicked()
{
    setCurrentColumn(m_ui->m_colsComboBox->currentIndex() - 1);
}

void ColFrequenciesDialog::onNextClicked()
{
    setCurrentColumn(m_ui->m_colsComboBox->currentIndex() + 1);
}

void ColFrequenciesDialog::onLastClicked()
{
    setCurrentColumn(m_model->columnCount() - 1);
}

// The fractions are already stored in the items, so a repaint is enough and the data is not read
// again.
void ColFrequenciesDialog::onShowBarsToggled()
{
    m_barDelegate->setShowBars(m_ui->m_showFrequencyBarsCheckBox->isChecked());
    m_ui->m_frequencyTableWidget->viewport()->update();
}

// The percentage is part of the cell text, so unlike the bars it needs the table to be refilled.
void ColFrequenciesDialog::onFrequenciesPercentageToggled()
{
    refresh();
}

void ColFrequenciesDialog::onIncludeDatesToggled()
{
    refresh();
}

void ColFrequenciesDialog::onIncludeStatsToggled()
{
    refresh();
}

void ColFrequenciesDialog::onShowNumFrequenciesChanged()
{
    refresh();
}

void ColFrequenciesDialog::onShowTopBottomChanged()
{
    refresh();
}

// Finds the rows that hold the clicked value and opens them in the drilldown. The value is taken
// from column 0, whichever cell of the row was clicked.
void ColFrequenciesDialog::onFrequencyTableCellDoubleClicked(int row, int)
{
    const QTableWidget *table = m_ui->m_frequencyTableWidget;
    const QTableWidgetItem *item = table->item(row, 0);
    if (!item)
        return;
    // Mirrors the condition under which fillFrequencyTable() stores the original text; without
    // whitespace display that role is empty and the item's text is the value itself. The two
    // places must change together.
    const QString text = m_model->showWhitespace() ? item->data(Qt::UserRole).toString() : item->text();
    // The closing summary, such as "(12 other values)", stands for many values and has nothing to
    // drill into. Testing the position as well lets a real value with such an ending work in the
    // rows above.
    if (row == table->rowCount() - 1
        && (text.endsWith(QLatin1String(" other values)")) || text.endsWith(QLatin1String(" other value)"))))
        return;
    // Empty cells are listed as "(empty)" but must be looked up as an empty text.
    const QString value = text == QLatin1String("(empty)") ? QString() : text;
    QList<DataIndex> rows;
    // The profile already holds the rows of repeated values, which saves a pass over the dataset.
    if (m_profile.duplicates.contains(value)) {
        rows = m_profile.duplicates.value(value);
    } else {
        // A value met once in the sample may still repeat in the rows left out.
        const Dataset &dataset = *m_model->dataset();
        const DataIndex column(m_ui->m_colsComboBox->currentIndex());
        for (int index = 0; index < dataset.rowCount(); ++index) {
            // An exact, case-sensitive comparison over the whole dataset, not just the sample.
            if (dataset.cell(DataIndex(index), column) == value)
                rows.append(DataIndex(index));
        }
    }
    showDrilldown(rows);
}

void ColFrequenciesDialog::showDrilldown(const QList<DataIndex> &rows)
{
    DrilldownDialog dialog(this, *m_model->dataset(), rows);
    // Modal: exec() returns only when the drilldown is closed, so the local dialog lives long
    // enough.
    dialog.exec();
}
