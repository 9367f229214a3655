/*
 * Connects the split-rows controls to a parameter: refresh loads the stored settings into them,
 * value turns their settings into a variant, and onChanged commits what the user edits.
 */
#include "ui/parameters/splitrowsparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/comboboxpopup.h"
#include "ui_splitrowswidget.h"

SplitRowsParameterWidget::SplitRowsParameterWidget(QWidget *parent, Parameter *parameter)
    : SplitRowsWidget(parent), ParameterWidget(parameter)
{
    refresh();
    connect(this, &SplitRowsWidget::changed, this, &SplitRowsParameterWidget::onChanged);
}

void SplitRowsParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_ui->m_startColComboBox);
    const SourceColumns columns = processedSourceColumns(parameter()->source());
    // The entry for no column takes index 0, so a column's 1-based number is also its index in
    // this list.
    m_ui->m_startColComboBox->setItems(QStringList{QStringLiteral("<None selected>")} + columns.names,
                                       QStringList{QString()} + columns.samples, 0);
    // Without a processed source the map is empty; setSettings then shows a stored start column as
    // missing and keeps its identity.
    const QHash<ColumnId, int> numbers =
        isSourceProcessed(parameter()->source()) ? parameter()->sourceColumnIndexes() : QHash<ColumnId, int>();
    setSettings(parameter()->toSplitRowsSettings(), numbers);
}

bool SplitRowsParameterWidget::isPopupOpen() const
{
    return isComboBoxListOpen(m_ui->m_matchOperationComboBox) || isComboBoxListOpen(m_ui->m_startColComboBox);
}

QVariant SplitRowsParameterWidget::value() const
{
    return splitRowsSettingsToVariant(settings());
}
