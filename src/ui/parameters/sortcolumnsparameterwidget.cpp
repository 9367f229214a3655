/*
 * Shows the sort or pivot levels of a parameter in a table with buttons to add, move and remove
 * them. The parameter names a column by identity and the table by its 1-based number: refresh
 * translates one way, value the other. An edit in the table arrives in onChanged, which commits
 * the value and then updates the buttons and, for pivots, the height. While refresh fills the
 * table, signals are blocked so that loading is not taken for an edit.
 */
#include "ui/parameters/sortcolumnsparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/parameters/iconbuttons.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/parameters/sourcecolumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString keyText(Qt::Key key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

SortColumnsParameterWidget::SortColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    // isPivot already works here, as the ParameterWidget base has been built with the parameter.
    const QString word = isPivot() ? QStringLiteral("pivot") : QStringLiteral("sort");
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *tools = new QHBoxLayout;
    m_addButton = addIconButton(this, tools, QStringLiteral("add-button@2x.png"),
                                QStringLiteral("Add a %1 level. (%2)").arg(word, keyText(Qt::Key_Insert)));
    m_upButton = addIconButton(this, tools, QStringLiteral("arrow-up@2x.png"),
                               QStringLiteral("Move selected %1 levels up.").arg(word));
    m_downButton = addIconButton(this, tools, QStringLiteral("arrow-down@2x.png"),
                                 QStringLiteral("Move selected %1 levels down.").arg(word));
    m_removeButton = addIconButton(this, tools, QStringLiteral("remove-button@2x.png"),
                                   QStringLiteral("Remove selected %1 levels. (%2)").arg(word, keyText(Qt::Key_Delete)));
    m_clearButton = addIconButton(this, tools, QStringLiteral("cancel@2x.png"),
                                  QStringLiteral("Remove all %1 levels.").arg(word));
    tools->addStretch();
    layout->addLayout(tools);

    m_table = new SortColumnsTableWidget(this, parameter ? parameter->kind() : ParameterKind::SortColumns);
    const QString capitalised = word.left(1).toUpper() + word.mid(1);
    m_table->setToolTip(QStringLiteral("Click the '+' to add a %1 level.\n%2s by column in level l, then column in "
                                       "level 2 etc.")
                            .arg(word, capitalised));
    layout->addWidget(m_table);

    // The table is filled before the connections are made, so filling it cannot reach onChanged.
    refresh();
    updateIcons();
    connect(m_addButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onAdd);
    connect(m_upButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onDown);
    connect(m_removeButton, &QToolButton::clicked, m_table, &TableWidget::onDel);
    connect(m_clearButton, &QToolButton::clicked, m_table, &TableWidget::onClear);
    connect(m_table, &TableWidget::contentChanged, this, &SortColumnsParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &SortColumnsParameterWidget::onSelectionChanged);
    connect(m_table, &TableWidget::userInteraction, this, &SortColumnsParameterWidget::userInteraction);
}

bool SortColumnsParameterWidget::isPivot() const
{
    return parameter() && parameter()->kind() == ParameterKind::PivotColumns;
}

void SortColumnsParameterWidget::refresh()
{
    if (!parameter())
        return;
    updateHighlight();
    {
        SignalBlockerList blockers;
        blockers.add(this);
        blockers.add(m_table);
        // The lists are empty unless the source is processed; setLevels then keeps the rows the
        // table has, and the add button is disabled.
        const SourceColumns columns = processedSourceColumns(parameter()->source());
        QList<SortColumnsTableWidget::Level> levels;
        const QList<SortLevel> stored = parameter()->toSortLevels();
        for (const SortLevel &level : stored) {
            if (level.column.isNull())
                continue;
            SortColumnsTableWidget::Level row;
            row.ascending = level.ascending;
            // A column number of 0 stands for a column the source does not have. The row then
            // carries the stored identity, so that value can return it unchanged and the level
            // survives a later edit.
            row.column = parameter()->columnNumber(level.column);
            if (row.column == 0)
                row.missing = level.column;
            levels.append(row);
        }
        m_table->setLevels(parameter()->kind(), columns.names, columns.samples, levels);
        m_addButton->setEnabled(!columns.names.isEmpty());
    }
    // The table's selection signal was blocked above, so the buttons are brought up to date by
    // hand.
    onSelectionChanged();
    fitPivotHeight();
}

void SortColumnsParameterWidget::setValueOptional(bool optional)
{
    m_valueOptional = optional;
    updateHighlight();
}

void SortColumnsParameterWidget::updateHighlight()
{
    // An optional value may be left empty, so then the empty table is not highlighted.
    m_table->setHighlightEmpty(parameter() && parameter()->highlightNoLevels() && !m_valueOptional);
}

bool SortColumnsParameterWidget::isPopupOpen() const
{
    return m_table->isColumnPopupOpen(0) || m_table->isColumnPopupOpen(1);
}

void SortColumnsParameterWidget::updateIcons()
{
    reloadIconButtons(this);
    m_table->updateCellWidgetIcons();
}

QVariant SortColumnsParameterWidget::value() const
{
    QList<SortLevel> levels;
    if (!parameter() || !parameter()->source())
        return sortLevelsToVariant(levels);
    const QList<SortColumnsTableWidget::Level> rows = m_table->levels();
    for (const SortColumnsTableWidget::Level &row : rows) {
        // The number decides: once the user picks a real column in a row that named a missing one,
        // row.column is no longer 0 and the old identity is dropped. Rows whose number yields no
        // identity are left out.
        const ColumnId id = row.column == 0 ? row.missing : parameter()->columnIdForNumber(row.column);
        if (!id.isNull())
            levels.append(SortLevel{id, row.ascending});
    }
    return sortLevelsToVariant(levels);
}

void SortColumnsParameterWidget::onChanged()
{
    commitValue();
    // The row count can change without a change of selection, and the clear button depends on it.
    onSelectionChanged();
    emit parameterValueChanged(true);
    fitPivotHeight();
}

void SortColumnsParameterWidget::onSelectionChanged()
{
    m_removeButton->setEnabled(m_table->selectedRowCount() > 0);
    m_clearButton->setEnabled(m_table->rowCount() > 0);
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
}

void SortColumnsParameterWidget::fitPivotHeight()
{
    if (!isPivot())
        return;
    // Pivot levels are few: they keep the height of all their rows also where
    // the pane is short (a maximised window on a small screen), and the data
    // tabs below give it up; only the spare row of a short table goes first.
    const int height = m_table->fullContentHeight();
    // An empty table still gets the height of one row.
    const int rows = std::max(m_table->rowCount(), 1);
    int least = 2 * m_table->frameWidth() + rows * m_table->verticalHeader()->defaultSectionSize();
    if (m_table->horizontalHeader()->isVisible())
        least += m_table->horizontalHeader()->height();
    // With 3 rows of 24 pixels, a frame of 1 and the header hidden, least is 2 * 1 + 3 * 24 = 74.
    // If the full height is 98, the table may shrink from 98 to 74 but no further. std::min keeps
    // the minimum from exceeding the maximum when the full height is the smaller one.
    m_table->setMinimumHeight(std::min(least, height));
    m_table->setMaximumHeight(height);
}
