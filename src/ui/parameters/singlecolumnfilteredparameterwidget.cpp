#include "ui/parameters/singlecolumnfilteredparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/parameters/sourcecolumns.h"

SingleColumnFilteredParameterWidget::SingleColumnFilteredParameterWidget(QWidget *parent, Parameter *parameter)
    : SingleColumnFilteredWidget(parent, false), ParameterWidget(parameter)
{
    refresh();
    updateIcons();
    connect(this, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &SingleColumnFilteredParameterWidget::onChanged);
}

void SingleColumnFilteredParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setHighlight(parameter()->highlightNoColumn());
    const SourceColumns columns = processedSourceColumns(parameter()->source());
    // The empty choice has a sample text too, so it stays in the filter box
    // and filter rows map one to one onto the combo's entries.
    setColumns(QStringList{parameter()->placeholderText()} + columns.names, QStringList{QString()} + columns.samples,
               parameter()->toColumnIndex());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant SingleColumnFilteredParameterWidget::value() const
{
    return parameter() ? parameter()->valueForColumnNumber(currentIndex()) : QVariant();
}
