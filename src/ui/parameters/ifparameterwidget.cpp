/*
 * Puts a row of buttons above an IfTableWidget and ties both to one parameter. Rules go from the
 * parameter into the table in refresh, and come back through value when contentChanged reaches
 * onChanged. The buttons call the table's slots directly, so adding, moving and deleting take the
 * same way back as typing. The table also decides which buttons are enabled.
 */
#include "ui/parameters/ifparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/sourcecolumns.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

IfParameterWidget::IfParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    QHBoxLayout *row = nullptr;
    QVBoxLayout *layout = addEditorLayout(this, &row);
    m_addIfButton = m_buttons.add(this, row, QStringLiteral("Add an ELSE IF. (%1)").arg(keyName(Qt::Key_Insert)),
                                  QStringLiteral("add-button@2x.png"));
    m_addIfButton->setText(QStringLiteral("ELSE IF"));
    m_addAndButton = m_buttons.add(
        this, row,
        QStringLiteral("Add an AND to an IF/ELSE IF. (%1)").arg(keyName(Qt::CTRL | Qt::Key_Insert)),
        QStringLiteral("add-button@2x.png"));
    m_addAndButton->setText(QStringLiteral("AND"));
    for (QToolButton *button : {m_addIfButton, m_addAndButton})
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_upButton = m_buttons.add(this, row, QStringLiteral("Move selected IF/ELSE IF(s) up."),
                               QStringLiteral("arrow-up@2x.png"));
    m_downButton = m_buttons.add(this, row, QStringLiteral("Move selected IF/ELSE IF(s) down."),
                                 QStringLiteral("arrow-down@2x.png"));
    m_deleteButton = m_buttons.add(
        this, row,
        QStringLiteral("Remove the selected IF/ELSE IF(s) or AND(s). (%1)").arg(keyName(Qt::Key_Delete)),
        QStringLiteral("remove-button@2x.png"));
    row->addStretch();

    m_table = new IfTableWidget(this);
    layout->addWidget(m_table);

    // Filled before the connections are made, so building the editor does not run onChanged.
    refresh();
    updateIcons();

    connect(m_addIfButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddIf);
    connect(m_addAndButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddAnd);
    connect(m_upButton, &QToolButton::clicked, m_table, &IfTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &IfTableWidget::onDown);
    connect(m_deleteButton, &QToolButton::clicked, m_table, &IfTableWidget::onDel);
    connect(m_table, &IfTableWidget::contentChanged, this, &IfParameterWidget::onChanged);
    connect(m_table, &IfTableWidget::itemSelectionChanged, this, &IfParameterWidget::onSelectionChanged);
    connect(m_table, &IfTableWidget::userInteraction, this, &IfParameterWidget::userInteraction);
}

void IfParameterWidget::refresh()
{
    if (!parameter())
        return;
    {
        // Blocking the table matters: addClause emits contentChanged for each clause it puts in,
        // and through onChanged that would commit a half-filled table.
        SignalBlockerList blockers;
        blockers.add(this);
        blockers.add(m_table);
        const SourceItem *source = parameter()->source();
        const SourceColumns columns = processedSourceColumns(source);
        // Column numbers are passed on only for a processed source; otherwise the table gets an
        // empty map.
        const QHash<ColumnId, int> numbers =
            isSourceProcessed(source) ? parameter()->sourceColumnIndexes() : QHash<ColumnId, int>();
        m_table->setRules(columns.names, columns.samples, parameter()->toIfRules(), numbers);
    }
    // itemSelectionChanged was blocked during the refill, so the buttons are brought up to date by
    // hand.
    onSelectionChanged();
    m_table->updateGeometry();
}

bool IfParameterWidget::isPopupOpen() const
{
    return m_table->isColumnPopupOpen(IfTableWidget::ColumnColumn)
        || m_table->isColumnPopupOpen(IfTableWidget::OperatorColumn);
}

void IfParameterWidget::updateIcons()
{
    m_buttons.updateIcons();
    m_table->updateCellWidgetIcons();
}

QVariant IfParameterWidget::value() const
{
    // Read from the table's rows, not from the parameter, so it includes edits that are not
    // committed yet.
    return ifRulesToVariant(m_table->rules());
}

void IfParameterWidget::onChanged()
{
    // The commit comes first, so slots on parameterValueChanged run after it. The buttons are
    // checked again because a change of rows can alter what is possible while the selection stays
    // the same.
    commitValue();
    onSelectionChanged();
    emit parameterValueChanged(true);
}

// With the ELSE row in the selection all four buttons go off; ELSE IF is not touched here and
// stays usable.
void IfParameterWidget::onSelectionChanged()
{
    m_addAndButton->setEnabled(m_table->canAddAnd());
    m_deleteButton->setEnabled(m_table->canDelete());
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
}
