/*
 * Shows the parameter's text in a plain text editor and commits on textChanged; refresh() blocks
 * that signal, so loading the stored text is not taken for an edit.
 */
#include "ui/parameters/longtextparameterwidget.h"

#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "ui/widgets/attentioncolor.h"

LongTextParameterWidget::LongTextParameterWidget(QWidget *parent, Parameter *parameter)
    : QPlainTextEdit(parent), ParameterWidget(parameter)
{
    refresh();
    connect(this, &QPlainTextEdit::textChanged, this, &LongTextParameterWidget::onChanged);
}

void LongTextParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    setPlainText(parameter()->toString());
    showToolTipOn(this);
}

bool LongTextParameterWidget::isHighlighted() const
{
    return parameter() && parameter()->highlightText() && isEnabled() && document()->isEmpty();
}

void LongTextParameterWidget::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // Drawn after the base class has painted the text, so the frame lies on top, 2 pixels inside
    // the viewport.
    if (isHighlighted())
        drawAttentionFrame(viewport(), viewport()->rect().adjusted(2, 2, -2, -2));
}
