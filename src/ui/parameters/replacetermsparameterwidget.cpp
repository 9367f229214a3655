/*
 * Ties a table of replace terms and its row of tool buttons to a parameter. Refreshing loads the
 * parameter's terms into the table with signals blocked; a change in the table goes the other way,
 * through onChanged, which commits the value and then announces it. The tool buttons act on the
 * table alone, so their edits reach the parameter by the same path as typing.
 */
#include "ui/parameters/replacetermsparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/parameters/replacetablewidget.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

ReplaceTermsParameterWidget::ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    QHBoxLayout *row = nullptr;
    // addEditorLayout hands back the button row through the pointer, which must be set before the
    // first button is added.
    QVBoxLayout *layout = addEditorLayout(this, &row);
    m_addButton = m_buttons.add(this, row, QStringLiteral("Add a replace term. (%1)").arg(keyName(Qt::Key_Insert)),
                                QStringLiteral("add-button@2x.png"));
    m_upButton = m_buttons.add(this, row, QStringLiteral("Move selected replace term(s) up."),
                               QStringLiteral("arrow-up@2x.png"));
    m_downButton = m_buttons.add(this, row, QStringLiteral("Move selected replace term(s) down."),
                                 QStringLiteral("arrow-down@2x.png"));
    m_removeButton = m_buttons.add(
        this, row, QStringLiteral("Remove selected replace term(s). (%1)").arg(keyName(Qt::Key_Delete)),
        QStringLiteral("remove-button@2x.png"));
    m_copyButton = m_buttons.add(this, row, QStringLiteral("Copy replacement terms to the clipboard."),
                                 QStringLiteral("clipboard-arrow-right-circle_2@2x.png"));
    m_pasteButton = m_buttons.add(
        this, row, QStringLiteral("Paste in replacement terms from the clipboard. Click the ? button for details."),
        QStringLiteral("clipboard-arrow-right-circle@2x.png"));
    m_clearButton = m_buttons.add(this, row, QStringLiteral("Remove all replacement term(s)."),
                                  QStringLiteral("cancel@2x.png"));
    row->addStretch();
    updateIcons();

    // The table has to exist before refresh(), which fills it and reads its row count and
    // selection for the button states.
    m_table = new ReplaceTableWidget(this);
    layout->addWidget(m_table);

    // Runs before the connections below, so loading the stored terms cannot come back as a change.
    refresh();
    m_copyButton->setEnabled(m_table->rowCount() > 0);

    connect(m_addButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onAdd);
    connect(m_upButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDown);
    connect(m_removeButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDel);
    connect(m_copyButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onCopy);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onPaste);
    connect(m_clearButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onClear);
    connect(m_table, &ReplaceTableWidget::contentChanged, this, &ReplaceTermsParameterWidget::onChanged);
    connect(m_table, &ReplaceTableWidget::itemSelectionChanged, this,
            &ReplaceTermsParameterWidget::onSelectionChanged);
    // Signal to signal: the table's user interaction is passed on as this editor's own.
    connect(m_table, &ReplaceTableWidget::userInteraction, this, &ReplaceTermsParameterWidget::userInteraction);
}

void ReplaceTermsParameterWidget::refresh()
{
    if (!parameter())
        return;
    // Without the blocks, the table's signals while it is refilled could reach onChanged and
    // commit a value that was only being loaded.
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_table);
    m_table->setTerms(parameter()->toReplaceTerms());
    updateButtons();
}

bool ReplaceTermsParameterWidget::isPopupOpen() const
{
    // Column 0 holds the match type combo boxes, the only cells here with a drop-down list.
    return m_table->isColumnPopupOpen(0);
}

QVariant ReplaceTermsParameterWidget::value() const
{
    // Built from the cell widgets on each call, so it includes text still being typed.
    return replaceTermsToVariant(m_table->terms());
}

void ReplaceTermsParameterWidget::onChanged()
{
    // The value is committed before the signal goes out, so a listener that reads the parameter
    // finds the new terms.
    commitValue();
    updateButtons();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    // True asks for the processing delay to start, so a run follows the edit without a button
    // press.
    emit parameterValueChanged(true);
}

void ReplaceTermsParameterWidget::updateButtons()
{
    // Depends on both the selection and the rows, so it runs after a selection change as well as
    // after an edit or a reload.
    m_removeButton->setEnabled(m_table->selectedRowCount() > 0);
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
    m_clearButton->setEnabled(m_table->rowCount() > 0);
}
