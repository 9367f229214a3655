/*
 * Ties a line edit to a text parameter: refresh() copies the parameter's text into the edit,
 * typing commits it back, and painting adds a frame while isHighlighted() holds.
 */
#include "ui/parameters/textparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/widgets/attentioncolor.h"

TextParameterWidget::TextParameterWidget(QWidget *parent, Parameter *parameter)
    : LineEditWithInsertControlChars(parent), ParameterWidget(parameter)
{
    refresh();
    // textEdited() follows the user's edits but not setText(), so refresh() does not commit what
    // it has just loaded.
    connect(this, &QLineEdit::textEdited, this, &TextParameterWidget::onChanged);
}

void TextParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setText(parameter()->toString());
    showToolTipOn(this);
}

bool TextParameterWidget::isHighlighted() const
{
    return parameter() && parameter()->highlightText() && isEnabled() && text().isEmpty();
}

void TextParameterWidget::paintEvent(QPaintEvent *event)
{
    LineEditWithInsertControlChars::paintEvent(event);
    if (isHighlighted())
        drawAttentionFrame(this, rect().adjusted(2, 2, -2, -2));
}
