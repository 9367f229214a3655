/*
 * Paints a colour swatch and lets the user replace its colour. A mouse release emits clicked(),
 * which the constructor connects to onChangeColor(); the keys call that slot directly, without
 * clicked(). The slot runs the dialog and passes the result through setColor(), which keeps the
 * style sheet and m_color in step, before it emits colorChanged().
 */
#include "ui/widgets/colorbutton.h"

#include "core/colorutils.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ColorButton::ColorButton(QWidget *parent, const QColor &color) : QLabel(parent)
{
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(50);
    setAutoFillBackground(true);
    if (color.isValid())
        setColor(color);
    connect(this, &ColorButton::clicked, this, &ColorButton::onChangeColor);
}

void ColorButton::setColor(const QColor &color)
{
    const QColor text = contrastingTextColor(color, false);
    setStyleSheet(QStringLiteral("ColorButton{background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6); }")
                      .arg(color.red())
                      .arg(color.green())
                      .arg(color.blue())
                      .arg(text.red())
                      .arg(text.green())
                      .arg(text.blue()));
    m_color = color;
}

void ColorButton::onChangeColor()
{
    QColorDialog dialog(m_color, parentWidget() ? parentWidget() : this);
    // A cancelled dialog yields the present colour: if unset, the check below ends the slot; if
    // set, it is applied and reported again.
    const QColor chosen = dialog.exec() == QDialog::Accepted ? dialog.currentColor() : m_color;
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit colorChanged(chosen);
}

void ColorButton::mousePressEvent(QMouseEvent *event)
{
    setFrameShadow(QFrame::Plain);
    event->accept();
}

void ColorButton::mouseReleaseEvent(QMouseEvent *)
{
    // Raised before the signal, because clicked() runs the modal dialog and returns only when that
    // closes; the frame would look pressed until then.
    setFrameShadow(QFrame::Raised);
    emit clicked();
}

void ColorButton::keyPressEvent(QKeyEvent *event)
{
    QLabel::keyPressEvent(event);
    // Return with the keypad modifier is left out; Space counts with or without it.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space || (event->key() == Qt::Key_Return && !keypad))
        onChangeColor();
}

void ColorButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // Without a valid colour there is nothing to contrast with, so the palette's text colour is
    // used.
    painter.setPen(m_color.isValid() ? contrastingTextColor(m_color, false) : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignHCenter, QString(QChar(0x2026)));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
