/*
 * A line edit that paints its own search icon and hint, and carries a child tool button for
 * clearing. updateIcons() loads the pixmaps and works out m_frameInset, which the style sheet's
 * padding, paintEvent() and resizeEvent() share, so text, icon and button stay in step. Text
 * changes reach updateCloseButton(), which shows or hides the button.
 */
#include "ui/widgets/filteredit.h"

#include "core/enums.h"
#include "core/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

FilterEdit::FilterEdit(QWidget *parent, const QString &hintText, bool small)
    : QLineEdit(parent), m_hintText(hintText), m_clearButton(new QToolButton(this)), m_small(small)
{
    m_clearButton->setCursor(Qt::ArrowCursor);
    // Tab passes it by, as it passes a field's own clear button; Escape in
    // the field clears it.
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setAutoFillBackground(false);
    m_clearButton->hide();
    connect(m_clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &FilterEdit::updateCloseButton);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    if (m_small)
        setAttribute(Qt::WA_MacSmallSize);
    updateIcons();
}

void FilterEdit::updateIcons()
{
    m_searchPixmap = themedPixmap(QStringLiteral("search.png"));
    m_clearPixmap = themedPixmap(QStringLiteral("search_cancel.png"));
    m_clearButton->setIcon(QIcon(m_clearPixmap));
    m_clearButton->setMaximumSize(m_clearPixmap.size());
    m_clearButton->setStyleSheet(
        QStringLiteral("QToolButton{ border: none; padding: 0px; height: %1px; width: %2px; margin: 0px; }")
            .arg(m_clearPixmap.height())
            .arg(m_clearPixmap.width()));

    // Rounded ends: a size hint 24 pixels high gives a radius of 11, and one of 3 pixels or less
    // gives 0.
    int radius = sizeHint().height() / 2 - 1;
    if (radius < 1)
        radius = 0;
    m_frameInset = radius;
    const bool dark = effectiveUiTheme() == int(UiTheme::Dark);
    const QString border = dark ? QStringLiteral("#201F1F") : QStringLiteral("gray");
    const QString background = dark ? QStringLiteral("#201F1F") : QStringLiteral("white");
    // The padding keeps the text clear of both icons: an inset of 11 and a 16 pixel icon leave 27
    // pixels. The two-string arg() fills %3 and %4 in one pass.
    setStyleSheet(QStringLiteral("QLineEdit{ padding-left: %1px;padding-right: %2px;background-color: %3;"
                                 "border-width: 1px;border-style: solid;border-color: %4;border-radius: %5px; }")
                      .arg(m_frameInset + m_searchPixmap.width())
                      .arg(m_frameInset + m_clearPixmap.width())
                      .arg(background, border)
                      .arg(radius));

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int button = m_clearButton->sizeHint().height();
    // Room for the button, the frame on both sides and 2 spare pixels: a 16 pixel button with a 1
    // pixel frame needs 20.
    setMinimumSize(qMax(minimumSizeHint().width(), button + 2 * frame + 2),
                   qMax(minimumSizeHint().height(), button + 2 * frame + 2));
}

void FilterEdit::stretchUpTo(int maximumWidth)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    setMaximumWidth(maximumWidth);
}

void FilterEdit::setHintText(const QString &text)
{
    m_hintText = text;
    // The hint is not part of the field's text, so changing it would not cause a repaint by
    // itself.
    update();
}

void FilterEdit::updateCloseButton(const QString &text)
{
    m_clearButton->setVisible(!text.isEmpty());
}

void FilterEdit::keyPressEvent(QKeyEvent *event)
{
    // The event is not accepted here for Escape, so the key may travel on to the parent, as
    // FindItemsDialog expects.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        clear();
}

void FilterEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints the background, so it must go first or it would cover the icon and the
    // hint.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(m_frameInset - 4, (height() - m_searchPixmap.height()) / 2, m_searchPixmap);
    if (text().isEmpty() && !hasFocus()) {
        painter.setPen(Qt::darkGray);
        const QRect hintRect = rect().adjusted(m_frameInset + 2 + m_searchPixmap.width(), 0, 0, 0);
        painter.drawText(hintRect, Qt::AlignLeft | Qt::AlignVCenter, m_hintText);
    }
}

void FilterEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // In a field 200 pixels wide, with an inset of 11 and a 16 pixel icon, the button starts at
    // 199 - 11 - 16 + 6 = 178. QRect's bottom() is the height less one, hence the + 1.
    m_clearButton->move(rect().right() - m_frameInset - m_clearPixmap.width() + 6,
                        (rect().bottom() + 1 - m_clearPixmap.height()) / 2);
}
