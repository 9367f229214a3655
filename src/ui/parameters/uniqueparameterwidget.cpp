/*
 * Builds the editor for the aggregates of the source's columns and keeps it in step with its
 * parameter. refresh() fills the table from the source's columns and the stored options, and
 * value() turns the table's options back into records. Edits in the table and the Apply button
 * both end in commitAndUpdate(). Table rows have to stay in the order of the source's columns,
 * because value() finds a column's id by its row number.
 */
#include "ui/parameters/uniqueparameterwidget.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/columnoption.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/parameters/uniquetablewidget.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 30;

QLabel *fixedLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // Fixed to the width of its text, so that spare width in the row goes to the stretching combo
    // boxes.
    label->setFixedWidth(label->sizeHint().width());
    return label;
}

QComboBox *setRowCombo(QWidget *parent, const QString &toolTip)
{
    auto *combo = new QComboBox(parent);
    QSizePolicy policy = combo->sizePolicy();
    policy.setHorizontalStretch(1);
    combo->setSizePolicy(policy);
    combo->setMaximumHeight(rowHeight);
    combo->setToolTip(toolTip);
    installMouseWheelFilter(combo);
    return combo;
}

bool isListOpen(const QComboBox *combo)
{
    return combo->view() && combo->view()->isVisible();
}

} // namespace

UniqueParameterWidget::UniqueParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    const QString keepUnique = aggregateText(Aggregate::KeepUnique);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"));
    m_filterEdit->stretchUpTo(300);
    m_filterEdit->setMinimumHeight(rowHeight);
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide columns whose name do not contains this text.\nHidden "
                                            "columns are unselected.\nSensitive to whitespace, but not case. Does "
                                            "*not* change the dataset."));
    layout->addWidget(m_filterEdit);

    m_table = new UniqueTableWidget(this);
    m_table->setToolTip(QStringLiteral("Only 1 row is kept from those where *all* the values in '%1' columns "
                                       "match.\nAt least one column must be set to '%1' for the transform to do "
                                       "anything.\nClick the ? button for more details.")
                            .arg(keepUnique));
    layout->addWidget(m_table);

    auto *setRow = new QHBoxLayout;
    setRow->setSpacing(2);
    setRow->setContentsMargins(0, 0, 0, 0);
    setRow->addWidget(fixedLabel(this, QStringLiteral("Set:")));
    m_modeCombo = setRowCombo(this, QStringLiteral("Columns to set."));
    // The order has to match SetMode: index 0 is AllRows, and rowsToSet() takes any other index as
    // the selected rows.
    m_modeCombo->addItems({QStringLiteral("All"), QStringLiteral("Selected")});
    setRow->addWidget(m_modeCombo);
    setRow->addWidget(fixedLabel(this, QStringLiteral(" to ")));
    m_optionCombo = setRowCombo(this, QStringLiteral("Option to set."));
    const QList<int> values = aggregateValues();
    // The aggregate's value travels as item data, so onSetClicked() does not depend on the order
    // of the list.
    for (int value : values)
        m_optionCombo->addItem(aggregateText(value), value);
    setRow->addWidget(m_optionCombo);
    m_setButton = new QPushButton(QStringLiteral("Apply"), this);
    m_setButton->setMaximumHeight(rowHeight);
    m_setButton->setToolTip(QStringLiteral("Quickly set multiple column options."));
    setRow->addWidget(m_setButton);
    layout->addLayout(setRow);

    m_summaryLabel = new QLabel(this);
    QFont font = m_summaryLabel->font();
    font.setItalic(true);
    m_summaryLabel->setFont(font);
    m_summaryLabel->setAlignment(Qt::AlignHCenter);
    m_summaryLabel->setToolTip(QStringLiteral("Summary of '%1' options.").arg(keepUnique));
    layout->addWidget(m_summaryLabel);

    // The first fill comes before the connections, so loading the stored options does not reach
    // the slots that commit.
    refresh();
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &UniqueParameterWidget::onFilterChanged);
    connect(m_table, &TableWidget::contentChanged, this, &UniqueParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &UniqueParameterWidget::onSelectionChanged);
    connect(m_setButton, &QPushButton::clicked, this, &UniqueParameterWidget::onSetClicked);
    connect(m_modeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &UniqueParameterWidget::onModeComboChanged);
    connect(m_table, &TableWidget::userInteraction, this, &UniqueParameterWidget::userInteraction);
}

void UniqueParameterWidget::refresh()
{
    {
        // Emptying and refilling the table would otherwise look like an edit and commit the
        // options while they are being loaded.
        SignalBlockerList blockers;
        blockers.add(this);
        blockers.add(m_table);
        // Emptied first, so that without a processed source no columns of an earlier one stay
        // behind.
        m_table->setRowCount(0);
        const SourceItem *source = parameter() ? parameter()->source() : nullptr;
        if (isSourceProcessed(source)) {
            const Dataset &dataset = source->dataset();
            const QHash<ColumnId, int> stored = columnOptionsToHash(parameter()->toColumnOptions());
            QList<int> options;
            options.reserve(dataset.columnCount());
            for (int column = 0; column < dataset.columnCount(); ++column)
                options.append(stored.value(dataset.columnId(column), int(Aggregate::KeepFirst)));
            m_table->setColumns(dataset.columnNames(), options);
        }
    }
    // The table's signals were blocked, so onSelectionChanged() did not run and the button has to
    // be updated here.
    updateSetButton();
    updateSummary();
}

bool UniqueParameterWidget::isPopupOpen() const
{
    return isListOpen(m_modeCombo) || isListOpen(m_optionCombo) || m_table->isColumnPopupOpen(1);
}

void UniqueParameterWidget::updateIcons()
{
    m_filterEdit->updateIcons();
    update();
}

QVariant UniqueParameterWidget::value() const
{
    QList<ColumnOption> records;
    const QList<int> options = m_table->options();
    // Rows count from 0 and column numbers from 1, so row 0 asks for the id of column 1. Without a
    // parameter the records carry a default ColumnId.
    for (int row = 0; row < options.size(); ++row)
        records.append(ColumnOption(parameter() ? parameter()->columnIdForNumber(row + 1) : ColumnId(),
                                    options.at(row)));
    return columnOptionsToVariant(records);
}

void UniqueParameterWidget::paintEvent(QPaintEvent *event)
{
    // The label calls for attention while the enabled editor has columns but none counts as a key
    // column. This is decided at each paint, so a change of the key count needs update(), which
    // updateSummary() calls.
    showAttentionText(m_summaryLabel, QStringLiteral("QLabel"),
                      isEnabled() && m_table->rowCount() > 0 && m_table->keyColumnCount() == 0);
    QWidget::paintEvent(event);
}

QList<int> UniqueParameterWidget::rowsToSet() const
{
    return m_modeCombo->currentIndex() == AllRows ? m_table->allRows() : m_table->selectedRows();
}

void UniqueParameterWidget::updateSetButton()
{
    // Disabled when Apply would have nothing to act on: no selected rows in Selected mode, or an
    // empty table in All mode.
    m_setButton->setEnabled(!rowsToSet().isEmpty());
}

void UniqueParameterWidget::updateSummary()
{
    const int rows = m_table->rowCount();
    m_summaryLabel->setText(QStringLiteral("'%1' for %2 of %3 columns")
                                .arg(aggregateText(Aggregate::KeepUnique))
                                .arg(m_table->keyColumnCount())
                                .arg(rows));
    // Hidden for an empty table, where it would read 0 of 0 columns.
    m_summaryLabel->setVisible(rows > 0);
    update();
}

void UniqueParameterWidget::commitAndUpdate()
{
    // Committed before the signal goes out, so that its receivers find the new value in the
    // parameter.
    commitValue();
    updateSummary();
    updateSetButton();
    emit parameterValueChanged(true);
}

void UniqueParameterWidget::onChanged()
{
    commitAndUpdate();
}

void UniqueParameterWidget::onFilterChanged()
{
    m_table->setFilter(m_filterEdit->text());
    // The filter can change which rows are selected, and with it whether there is anything to set.
    updateSetButton();
}

void UniqueParameterWidget::onSelectionChanged()
{
    updateSetButton();
}

void UniqueParameterWidget::onSetClicked()
{
    const QList<int> rows = rowsToSet();
    // With nothing to set, nothing is committed and no change is reported.
    if (rows.isEmpty())
        return;
    const int option = m_optionCombo->currentData().toInt();
    {
        // Otherwise each changed row could emit contentChanged() and commit on its own; blocked,
        // setting ten columns ends in the single commitAndUpdate() below.
        SignalBlockerList blockers;
        blockers.add(m_table);
        for (int row : rows)
            m_table->setRowOption(row, option);
    }
    commitAndUpdate();
}

void UniqueParameterWidget::onModeComboChanged()
{
    // Switching the mode changes which rows Apply acts on without any change of the selection, so
    // the button is checked again here.
    updateSetButton();
}
