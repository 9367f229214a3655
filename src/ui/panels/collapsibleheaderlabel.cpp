/*
 * Makes a header label that shows or hides a set of widgets when pressed. A press flips the open
 * state through setOpen, which updates the widgets and requests a repaint, and painting draws a
 * matching arrow over the base label.
 */
#include "ui/panels/collapsibleheaderlabel.h"

#include "core/colorutils.h"

#include <QMouseEvent>
#include <QPainter>

CollapsibleHeaderLabel::CollapsibleHeaderLabel(const QString &text, const QColor &background,
                                               const QColor &textColor, const QColor &frameColor, QWidget *parent)
    : HeaderLabel(text, background, textColor, frameColor, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CollapsibleHeaderLabel::addWidget(QWidget *widget)
{
    // The widget keeps its present visibility until the next change of state.
    m_widgets.append(widget);
}

void CollapsibleHeaderLabel::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    for (const QPointer<QWidget> &widget : qAsConst(m_widgets)) {
        // A widget deleted elsewhere leaves a null QPointer and is skipped.
        if (widget)
            widget->setVisible(m_open);
    }
    // Emitted after the widgets have been switched, and only on opening.
    if (m_open)
        emit opened();
    update();
}

void CollapsibleHeaderLabel::mousePressEvent(QMouseEvent *event)
{
    HeaderLabel::mousePressEvent(event);
    setOpen(!m_open);
}

QPixmap CollapsibleHeaderLabel::openMark(int height, bool open, bool lightBackground)
{
    // The size comes out even, so two middle pixels exist to mirror around: heights 20 and 21 both
    // give 18.
    const int size = qMax(2, height % 2 == 0 ? height - 2 : height - 3);
    QPixmap mark(size, size);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey = lightBackground ? QColor(108, 108, 108) : QColor(154, 154, 154);
    painter.setPen(QPen(grey, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const int half = size / 2;
    const int m = half - 1;
    const int a = int(size * 0.12);
    const int b = int(size * 0.22);
    if (open) {
        // With size 18, the strokes run (5,6) to (8,10) and (9,10) to (12,6), pointing down; the
        // closed mark swaps the axes and points right.
        painter.drawLine(m - b, m - a, m, m + a);
        painter.drawLine(half, m + a, half + b, m - a);
    } else {
        painter.drawLine(m - a, m - b, m + a, m);
        painter.drawLine(m + a, half, m - a, half + b);
    }
    return mark;
}

void CollapsibleHeaderLabel::paintEvent(QPaintEvent *event)
{
    HeaderLabel::paintEvent(event);
    const QPixmap mark = openMark(height(), m_open, isLightColor(palette().color(backgroundRole())));
    QPainter painter(this);
    painter.drawPixmap(3, (height() - mark.height()) / 2, mark);
}
