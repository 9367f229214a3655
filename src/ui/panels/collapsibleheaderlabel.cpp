#include "ui/panels/collapsibleheaderlabel.h"

#include <QMouseEvent>

CollapsibleHeaderLabel::CollapsibleHeaderLabel(const QString &text, const QColor &background,
                                               const QColor &textColor, const QColor &thirdColor, QWidget *parent)
    : HeaderLabel(text, background, textColor, thirdColor, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CollapsibleHeaderLabel::addWidget(QWidget *widget)
{
    m_widgets.append(widget);
}

void CollapsibleHeaderLabel::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    for (const QPointer<QWidget> &widget : qAsConst(m_widgets)) {
        if (widget)
            widget->setVisible(m_open);
    }
    if (m_open)
        emit opened();
    update();
}

void CollapsibleHeaderLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    setOpen(!m_open);
}
