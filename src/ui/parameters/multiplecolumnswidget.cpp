/*
 * Provides the column list with its tool row and count, independent of any parameter. Clicks on
 * entries, the two select buttons and setCheckedColumns() all end in the virtual onChanged(),
 * which updates the count and emits checkedChanged; a derived class overrides it to store the
 * selection. Changes to several entries block the list's signals and report once at the end.
 * Filtering only affects which rows are shown and does not go through onChanged().
 */
#include "ui/parameters/multiplecolumnswidget.h"

#include "core/busycursor.h"
#include "core/signalblockerlist.h"
#include "core/updateblocker.h"
#include "ui/parameters/columnslistwidget.h"
#include "ui/parameters/iconbuttons.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/tips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int tipDelayMs = 5000;
constexpr int tipDurationMs = 20000;

} // namespace

MultipleColumnsWidget::MultipleColumnsWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *tools = new QHBoxLayout;
    m_selectAllButton = addIconButton(
        this, tools, QStringLiteral("select-all@1x.png"),
        QStringLiteral("Select all columns. If columns are filtered, it only selects visible columns."));
    m_unselectAllButton = addIconButton(
        this, tools, QStringLiteral("unselect-all@1x.png"),
        QStringLiteral("Unselect all columns. If columns are filtered, it only unselects visible columns."));
    m_criteriaButton = addIconButton(this, tools, QStringLiteral("magic-wand@1x.png"),
                                     QStringLiteral("Select/unselect columns according to criteria."));
    // Hidden by default, because this class connects nothing to it; a derived class that handles
    // criteria shows and connects it through criteriaButton().
    m_criteriaButton->hide();
    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"));
    m_filterEdit->setToolTip(
        QStringLiteral("Temporarily hide columns whose name do not contains this text.\nNot case sensitive. Does "
                       "*not* change column selection.\nCheck 'has header' in input dataset items to use the first "
                       "row as a column header."));
    tools->addWidget(m_filterEdit);
    tools->addStretch();
    layout->addLayout(tools);

    m_list = new ColumnsListWidget(this);
    m_list->setToolTip(QStringLiteral("Select columns. If no columns are selected a red border will be shown."));
    m_list->setSizePolicy(stretchingPolicy());
    layout->addWidget(m_list);

    m_countLabel = new QLabel(this);
    m_countLabel->setToolTip(QStringLiteral("Number of columns selected."));
    m_countLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_countLabel);
    setSizePolicy(stretchingPolicy());

    connect(m_selectAllButton, &QToolButton::clicked, this, &MultipleColumnsWidget::onSelectAll);
    connect(m_unselectAllButton, &QToolButton::clicked, this, &MultipleColumnsWidget::onUnselectAll);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &MultipleColumnsWidget::onFilterChanged);
    connect(m_list, &ColumnsListWidget::itemToggled, this, &MultipleColumnsWidget::onItemClicked);
    updateCount();
}

void MultipleColumnsWidget::setColumns(const QStringList &names, const QStringList &samples,
                                       const QList<int> &checkedNumbers)
{
    // Filling the list updates the count but does not call onChanged(), so it does not count as a
    // change of the selection.
    m_list->setColumns(names, samples, checkedNumbers);
    updateCount();
}

QList<int> MultipleColumnsWidget::checkedColumns() const
{
    return m_list->checkedNumbers();
}

void MultipleColumnsWidget::setCheckedColumns(const QList<int> &numbers)
{
    {
        // While blocked, the list cannot reach onItemClicked() for single entries, so the whole
        // selection is reported by the one onChanged() below.
        const QSignalBlocker blocker(m_list);
        m_list->setCheckedNumbers(numbers);
    }
    // Called after the blocker's scope has ended, and also when the numbers equal the present
    // selection.
    onChanged();
}

void MultipleColumnsWidget::updateCount()
{
    const int entries = m_list->count();
    const int checked = m_list->checkedCount();
    m_countLabel->setText(entries == 0 ? QStringLiteral("No columns")
                                       : QStringLiteral("%1 of %2 columns selected").arg(checked).arg(entries));
    // The counts include rows hidden by the filter. With 4 of 10 checked both buttons are enabled,
    // with 10 of 10 only unselecting is; an empty list disables all three buttons and hides the
    // label.
    m_selectAllButton->setEnabled(entries > checked);
    m_unselectAllButton->setEnabled(checked > 0);
    m_criteriaButton->setEnabled(entries > 0);
    m_countLabel->setVisible(entries > 0);
}

void MultipleColumnsWidget::updateIcons()
{
    reloadIconButtons(this);
    m_filterEdit->updateIcons();
}

void MultipleColumnsWidget::onChanged()
{
    updateCount();
    emit checkedChanged();
}

void MultipleColumnsWidget::onItemClicked(QListWidgetItem *)
{
    onChanged();
}

void MultipleColumnsWidget::onSelectAll()
{
    checkVisible(true);
}

void MultipleColumnsWidget::onUnselectAll()
{
    checkVisible(false);
}

void MultipleColumnsWidget::checkVisible(bool checked)
{
    {
        const QSignalBlocker blocker(m_list);
        const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem *entry = m_list->item(row);
            // With 10 entries of which the filter shows 3, at most those 3 change, so "Select all"
            // can stay enabled afterwards because of unchecked hidden entries.
            if (!m_list->isRowHidden(row) && entry->checkState() != state)
                entry->setCheckState(state);
        }
    }
    onChanged();
}

void MultipleColumnsWidget::onFilterChanged()
{
    const BusyCursor busy;
    // Hiding and showing many rows is done with repainting held back and the list's signals
    // blocked until the function returns.
    const UpdateBlocker frozen(this);
    SignalBlockerList blockers;
    blockers.add(m_list);
    m_list->filter(m_filterEdit->text());
}

void MultipleColumnsWidget::onShowTip()
{
    // Checked when the timer fires rather than when the widget is shown: by then the user may have
    // selected something or the list may be empty, and the tip would be pointless.
    if (m_list->count() == 0 || m_list->checkedCount() > 0)
        return;
    showTipOnce(this, nullptr, TipKeys::selectColumns, QStringLiteral("Select columns"),
                QStringLiteral("Select the columns to transform."), TipKeys::editTransform, tipDurationMs);
}

void MultipleColumnsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Passing this as the context drops the pending call if the widget is destroyed within the 5
    // seconds.
    QTimer::singleShot(tipDelayMs, this, &MultipleColumnsWidget::onShowTip);
}
