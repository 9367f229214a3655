/*
 * Shows one balloon at a time, a frameless window whose arrow points at the centre of a widget.
 * showBalloon() removes the previous balloon, builds a new one and has it placed: place() picks
 * the side, moves the window and paints its outline once into a mask and a pixmap, which
 * paintEvent() then just copies. A click, the close button, the timeout or a timer that watches
 * the parent closes the balloon, and closing deletes it. The pointer current tracks the live
 * balloon and is cleared by the destructor.
 */
#include "ui/widgets/balloontip.h"

#include "core/enums.h"
#include "core/theme.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>

namespace {

BalloonTip *current = nullptr;

const int cornerRadius = 7;
const int arrowHeight = 36;
// Distance of the arrow's tip from the balloon's left or right edge; place() shifts the window by
// the same amount so that the tip meets the point.
const int arrowOffset = 18;
const int arrowWidth = 18;

bool isDarkTheme()
{
    return effectiveUiTheme() == int(UiTheme::Dark);
}

} // namespace

// The widget must not be null, as its centre is read at once. A negative timeout means 10 seconds,
// and 0 means no time limit.
void BalloonTip::showBalloon(QWidget *widget, const QString &title, const QString &message,
                             int timeoutMs, bool showArrow)
{
    hideBalloon();
    current = new BalloonTip(widget, title, message);
    connect(widget, &QObject::destroyed, current, &QWidget::hide);
    const QPoint point = widget->mapToGlobal(widget->rect().center());
    current->balloon(point, timeoutMs < 0 ? 10000 : timeoutMs, showArrow);
}

void BalloonTip::hideBalloon()
{
    if (!current)
        return;
    current->hide();
    // Deletes at once rather than through the event loop, so this must not be called from one of
    // the balloon's own event handlers. The destructor resets current.
    delete current;
}

bool BalloonTip::isBalloonVisible()
{
    return current != nullptr;
}

BalloonTip *BalloonTip::currentBalloon()
{
    return current;
}

void hideBalloonTip()
{
    BalloonTip::hideBalloon();
}

BalloonTip::BalloonTip(QWidget *parent, const QString &title, const QString &message)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // Every close() ends in deletion, so nothing may rely on the balloon after closing it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        connect(parent, &QObject::destroyed, this, &QWidget::close);

    auto *titleLabel = new QLabel(this);
    titleLabel->installEventFilter(this);
    titleLabel->setText(title);
    QFont bold = titleLabel->font();
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);
    // Plain text shows any markup in the title or the message literally.
    titleLabel->setTextFormat(Qt::PlainText);

    auto *messageLabel = new QLabel(this);
    messageLabel->installEventFilter(this);
    messageLabel->setText(message);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto *closeButton = new QPushButton(this);
    closeButton->setIcon(themedIcon(QStringLiteral("close_18.png")));
    closeButton->setIconSize(QSize(18, 18));
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    closeButton->setFixedSize(18, 18);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(15, 15));
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    iconLabel->setMargin(2);

    auto *layout = new QGridLayout(this);
    layout->addWidget(iconLabel, 0, 0);
    layout->addWidget(titleLabel, 0, 1);
    layout->addWidget(closeButton, 0, 2);
    layout->addWidget(messageLabel, 1, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(10, 10, 10, 10);

    // Only the light theme gets the pale yellow; the dark one keeps its own window colour. place()
    // fills the outline from this palette.
    if (!isDarkTheme()) {
        QPalette pale = palette();
        pale.setColor(QPalette::Window, QColor(255, 255, 225));
        setPalette(pale);
    }
    m_parentPos = parentGlobalPos();
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &BalloonTip::onCheckParentVis);
    // The parent's moves and hiding are found by polling four times a second, so the balloon
    // follows with a delay of up to about 250 ms.
    watch->start(250);
    setAccessibleName(title);
    setAccessibleDescription(message);
}

// However the balloon ends, current is cleared here, so hideBalloon() cannot delete it twice.
BalloonTip::~BalloonTip()
{
    if (current == this)
        current = nullptr;
}

QPoint BalloonTip::parentGlobalPos() const
{
    const QWidget *parent = parentWidget();
    return parent ? parent->mapToGlobal(parent->pos()) : QPoint(0, 0);
}

void BalloonTip::balloon(const QPoint &point, int timeoutMs, bool showArrow)
{
    // Set before place(), whose outline depends on it.
    m_showArrow = showArrow;
    if (!place(point))
        return;
    if (timeoutMs > 0)
        m_timerId = startTimer(timeoutMs);
    show();
}

// Works out side, position and shape afresh, so it serves both the first showing and a parent that
// has moved. Returns false, changing nothing, when the point lies on no screen.
bool BalloonTip::place(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    // Measured with its margins: the arrow's side moves them, never their sum.
    setContentsMargins(4, arrowHeight + 3, 4, 3);
    QSize size = sizeHint();
    // The balloon extends to the right of the point if it fits there. With the point at 500, a
    // width of 200 and a right edge of 1919, 682 fits, so x is 482 and the tip, 18 pixels in, lies
    // at 500. Otherwise the layout is mirrored.
    const bool arrowAtLeft = point.x() + size.width() - arrowOffset < area.right();
    int x = arrowAtLeft ? point.x() - arrowOffset : point.x() - size.width() + arrowOffset;
    // A balloon larger than the room on either side still stays on the screen.
    x = qBound(area.left() + 2, x, qMax(area.left() + 2, area.right() - size.width() - 2));
    const QRect below(QPoint(x, point.y()), size);
    const QRect above(QPoint(x, point.y() - size.height()), size);
    const bool fitsBelow = below.bottom() < area.bottom();
    const bool fitsAbove = above.top() >= area.top();
    bool arrowAtTop = fitsBelow;
    // The control a person is using stays in sight.
    const QRect inUse = focusArea();
    // Changes sides only if both fit and the change really uncovers the focus widget. If neither
    // side fits, the balloon stays above the point and is pushed back onto the screen below.
    if (fitsBelow && fitsAbove && (arrowAtTop ? below : above).intersects(inUse)
        && !(arrowAtTop ? above : below).intersects(inUse))
        arrowAtTop = !arrowAtTop;
    setContentsMargins(4, arrowAtTop ? arrowHeight + 3 : 3, 4, arrowAtTop ? 3 : arrowHeight + 3);
    updateGeometry();
    size = sizeHint();
    resize(size);

    const QPainterPath path = outline(size, arrowAtTop, arrowAtLeft);
    int y = arrowAtTop ? point.y() : point.y() - size.height();
    // The inner qMax keeps the upper bound from falling under the lower one: a balloon taller than
    // the screen area starts at its top.
    y = qBound(area.top(), y, qMax(area.top(), area.bottom() - size.height()));
    move(x, y);

    // The mask cuts the window to the outline, which removes the strip reserved for the arrow
    // beside its tip, or the whole strip when no arrow is shown.
    QBitmap mask(size);
    mask.clear();
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(Qt::color1);
        painter.drawPath(path);
    }
    setMask(mask);

    m_pixmap = QPixmap(size);
    m_pixmap.fill(Qt::transparent);
    {
        QPainter painter(&m_pixmap);
        painter.setPen(QPen(isDarkTheme() ? Qt::white : Qt::black, 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPath(path);
    }
    update();
    return true;
}

// An empty result intersects nothing, so place() then keeps the side it chose first.
QRect BalloonTip::focusArea() const
{
    // The widget the balloon points at, or one holding it, is meant to be covered.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *target = parentWidget();
    if (!focus || !target || focus == target || focus->isAncestorOf(target))
        return QRect();
    return QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size());
}

// Runs clockwise from the top left corner, adding the arrow on the one edge that has it; the last
// arc ends where the path began. For a width of 200 an arrow at the right has its tip at x 181 and
// its base from 163 to 181.
QPainterPath BalloonTip::outline(const QSize &size, bool arrowAtTop, bool arrowAtLeft) const
{
    const int left = 0;
    const int right = size.width() - 1;
    const int top = arrowAtTop ? arrowHeight : 0;
    const int bottom = arrowAtTop ? size.height() - 1 : size.height() - arrowHeight - 1;
    const int corner = 2 * cornerRadius;

    QPainterPath path;
    path.moveTo(left + cornerRadius, top);
    if (m_showArrow && arrowAtTop && arrowAtLeft) {
        path.lineTo(left + arrowOffset, top);
        path.lineTo(left + arrowOffset, top - arrowHeight);
        path.lineTo(left + arrowOffset + arrowWidth, top);
    } else if (m_showArrow && arrowAtTop) {
        path.lineTo(right - arrowOffset - arrowWidth, top);
        path.lineTo(right - arrowOffset, top - arrowHeight);
        path.lineTo(right - arrowOffset, top);
    }
    path.lineTo(right - cornerRadius, top);
    path.arcTo(QRect(right - corner, top, corner, corner), 90, -90);
    path.lineTo(right, bottom - cornerRadius);
    path.arcTo(QRect(right - corner, bottom - corner, corner, corner), 0, -90);
    if (m_showArrow && !arrowAtTop && !arrowAtLeft) {
        path.lineTo(right - arrowOffset, bottom);
        path.lineTo(right - arrowOffset, bottom + arrowHeight);
        path.lineTo(right - arrowOffset - arrowWidth, bottom);
    } else if (m_showArrow && !arrowAtTop) {
        path.lineTo(left + arrowOffset + arrowWidth, bottom);
        path.lineTo(left + arrowOffset, bottom + arrowHeight);
        path.lineTo(left + arrowOffset, bottom);
    }
    path.lineTo(left + cornerRadius, bottom);
    path.arcTo(QRect(left, bottom - corner, corner, corner), -90, -90);
    path.lineTo(left, top + cornerRadius);
    path.arcTo(QRect(left, top, corner, corner), 180, -90);
    return path;
}

void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
}

void BalloonTip::mousePressEvent(QMouseEvent *)
{
    close();
}

void BalloonTip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_timerId);
    m_timerId = -1;
    // The timer runs out only once. A balloon under the mouse at that moment stays open until
    // something else closes it.
    if (!underMouse())
        close();
}

void BalloonTip::onCheckParentVis()
{
    QWidget *parent = parentWidget();
    const QWidget *modal = QApplication::activeModalWidget();
    // A modal window that neither is nor contains the parent blocks it, so the balloon goes rather
    // than float over that window.
    if (modal && parent && !modal->isAncestorOf(parent) && modal != parent) {
        close();
        return;
    }
    if (parent && !parent->isVisible()) {
        close();
        return;
    }
    if (!parent)
        return;
    // The position serves only to notice a move; the new place comes from the parent's centre.
    const QPoint position = parentGlobalPos();
    if (position == m_parentPos)
        return;
    // Pointing at the parent again, as when shown, rather than lying over it.
    place(parent->mapToGlobal(parent->rect().center()));
    m_parentPos = position;
}
