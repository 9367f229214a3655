// How an item draws its box, its texts and its status icon.
#include "graph/graphscene.h"
#include "graph/node.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/settings.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Icons 1 and 5 share the light gray of the default case. The QColor constructor for QRgb ignores
// alpha, so the hex values give opaque colours.
QColor iconColor(int icon)
{
    switch (icon) {
    case 0:
        return QColor(Qt::gray);
    case 2:
        return QColor(QRgb(0x00AA00));
    case 3:
        return QColor(QRgb(0xFD9A00));
    case 4:
        return QColor(QRgb(0xAA0000));
    default:
        return QColor(Qt::lightGray);
    }
}

// Draws a dot centred on the bottom edge of inner, filled in the pen's own colour. The pen's
// outline adds to the size, so the dot grows with the icon: with a pen 2 wide it is about 3
// across.
void drawDot(QPainter *painter, const QRectF &inner)
{
    painter->save();
    painter->setBrush(painter->pen().color());
    painter->drawEllipse(QRectF(inner.center().x() - 0.5, inner.bottom() - 0.5, 1.0, 1.0));
    painter->restore();
}

// The size is left to the caller; paint() sets it in pixels for each text. Without an application
// object the Qt default font is the base.
QFont nameFont()
{
    QFont font = app() ? app()->defaultFont() : QFont();
    font.setFamily(QStringLiteral("Verdana"));
    font.setWeight(QFont::Normal);
    font.setUnderline(false);
    font.setStyle(QFont::StyleNormal);
    return font;
}

} // namespace

// Does nothing if the item has no effect or one of another kind, as the cast then gives null. A
// role colour that is not valid switches the shadow off instead of drawing it in a wrong colour.
void Node::updateShadow()
{
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    if (!shadow)
        return;
    QColor shadowColor = roleColor(int(ColorRole::Shadow), true);
    if (shadowColor.isValid()) {
        shadowColor.setAlpha(180);
        shadow->setColor(shadowColor);
    }
    shadow->setEnabled(shadowColor.isValid());
}

// Selection wins over highlighting, and highlighting over hovering. The caller must inset the box
// by half the resulting width, which differs between these states.
QPen Node::framePen(const QPen &base, const QColor &selection) const
{
    QPen pen = base;
    pen.setJoinStyle(Qt::MiterJoin);
    if (isSelected()) {
        pen.setColor(selection);
        pen.setWidthF(frameWidth);
    } else {
        pen.setColor(borderColor(true));
        pen.setWidthF(isHighlighted() ? highlightBorderWidth : isHovered() ? hoverBorderWidth : borderWidth);
    }
    return pen;
}

// The side is 9% of the box width: in a box 100 wide the icon is 9 wide and starts at 2.7. The x
// position is counted from 0, so it relies on a bounding rectangle whose left edge is 0.
QRectF Node::statusIconRect() const
{
    const QRectF box = boundingRect();
    const double side = 0.09 * box.width();
    return QRectF(0.3 * side, box.center().y() - side / 2, side, side);
}

// The icon's width is taken off on both sides, although the icon is only on the left, so that
// centred texts stay in the middle of the box.
QRectF Node::contentRect() const
{
    const double iconWidth = statusIconRect().width();
    return boundingRect().adjusted(frameWidth + iconWidth, frameWidth, -frameWidth - iconWidth, -frameWidth);
}

// The content is split by height: 60% for the name, then 20% for the comment and 20% for the size.
// These shares must agree with those in commentRect() and sizeRect().
QRectF Node::nameRect() const
{
    const QRectF content = contentRect();
    return QRectF(content.left(), content.top(), content.width(), 0.6 * content.height());
}

QRectF Node::commentRect() const
{
    const QRectF content = contentRect();
    return QRectF(content.left(), content.top() + 0.6 * content.height(), content.width(), 0.2 * content.height());
}

// Without a comment the size text also gets the comment's strip, so it has 40% of the height
// instead of 20%.
QRectF Node::sizeRect(bool commentShown) const
{
    const QRectF content = contentRect();
    const double from = commentShown ? 0.8 : 0.6;
    return QRectF(content.left(), content.top() + from * content.height(), content.width(),
                  (1.0 - from) * content.height());
}

// The bar is centred in the size area, leaving 10% free at the left and right and 40% above and
// below.
QRectF Node::progressRect(bool commentShown) const
{
    const QRectF size = sizeRect(commentShown);
    return QRectF(size.left() + 0.1 * size.width(), size.top() + 0.4 * size.height(), 0.8 * size.width(),
                  0.2 * size.height());
}

// Parts 0, 1 and 2 are the upper, middle and lower half-height port, any other value the whole
// one. In a box 100 wide the whole port is 8 by 16; parts 0 and 2 are 8 high and moved 1.6 up and
// down, which leaves a gap of 3.2 between them.
QRectF Node::portRect(int part) const
{
    const QRectF box = boundingRect();
    const double w8 = 0.08 * box.width();
    const QRectF whole(box.width() - 1.33 * w8, box.center().y() - w8, w8, 2 * w8);
    const double half = whole.height() / 2;
    switch (part) {
    case 0:
        return QRectF(whole.left(), whole.top() - 0.2 * w8, w8, half);
    case 1:
        return QRectF(whole.left(), whole.top() + half / 2, w8, half);
    case 2:
        return QRectF(whole.left(), whole.top() + half + 0.2 * w8, w8, half);
    default:
        return whole;
    }
}

// The upper half is lightened and the lower half darkened, in proportion to effect, where 5 is
// full strength. With effect 5 and a fill value of 200, a is 100, c 40, e 40 and g 10, so the
// values run from 255 (capped) to 240, then from 190 to 160.
QLinearGradient Node::boxGradient(const QRectF &box, const QColor &fill, int effect)
{
    const double f = effect / 5.0;
    const int v = fill.value();
    const int a = std::min(int(std::lround(100 * f)), int(std::lround(0.5 * v * f)));
    const int c = int(std::lround(0.4 * a * f));
    const int e = std::min(int(std::lround(40 * f)), int(std::lround(0.2 * v * f)));
    const int g = int(std::lround(0.25 * e * f));
    auto withValue = [&fill](int value) { return QColor::fromHsv(fill.hsvHue(), fill.hsvSaturation(), value, 255); };
    QLinearGradient gradient(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
    gradient.setColorAt(0.0, withValue(std::min(255, v + a)));
    // The two stops next to each other at the middle make a hard edge there instead of a smooth
    // passage.
    gradient.setColorAt(0.4999, withValue(std::min(255, v + c)));
    gradient.setColorAt(0.5, withValue(std::max(0, v - g)));
    // Clamped to 0 to 255, because fromHsv() gives an invalid colour for a value outside that
    // range.
    gradient.setColorAt(1.0, withValue(std::max(0, v - e)));
    return gradient;
}

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool plain = state() != int(ItemStatus::NeedsUpdating);
    const GraphScene *scene = graphScene();
    const QColor selection = scene ? scene->selectionColor() : highlightColor();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    updateShadow();

    const QPen pen = framePen(painter->pen(), selection);
    painter->setPen(pen);
    // A pen is drawn half on each side of its path, so the box is inset by half its width to keep
    // even the thick selection frame inside the bounding rectangle.
    const double half = pen.widthF() / 2;
    const QRectF box = boundingRect().adjusted(half, half, -half, -half);
    const QColor fill = fillColor(plain);
    const int effect = gradientEffect();
    if (effect == 0)
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
    else
        painter->setBrush(boxGradient(box, fill, effect));
    const double radius = boxShape() == 0 ? boundingRect().width() / 6 : boundingRect().width() / 24;
    if (boxShape() == 0 || boxShape() == 1) {
        painter->drawRoundedRect(box, radius, radius);
        if (isSelected() || isHighlighted()) {
            QColor tint = selection;
            const bool light = isLightColor(fill);
            // The tint is a translucent second layer over the fill. It is twice as strong on light
            // fills as on dark ones, and twice as strong for selected items as for highlighted
            // ones.
            tint.setAlpha(isSelected() ? (light ? 128 : 64) : (light ? 64 : 32));
            painter->setBrush(QBrush(tint, Qt::SolidPattern));
            painter->drawRoundedRect(box, radius, radius);
        }
    }

    QPen textPen = pen;
    textPen.setColor(textColor(plain));
    painter->setPen(textPen);
    QFont font = nameFont();
    const QRectF nameArea = nameRect();
    // Half the height of the name area leaves room for two lines. The lower bound of 1 is needed
    // because QFont rejects pixel sizes of 0 or less.
    int pixelSize = std::min(int(nameArea.height() * 0.5), int(boundingRect().height() / 3));
    font.setPixelSize(std::max(pixelSize, 1));
    const QString name = displayName();
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(name);
    if (nameWidth > nameArea.width()) {
        // A name too wide is shrunk to 95% of the area, but at most to half size: 250 wide in an
        // area of 200 gives the factor 0.76, and 30 pixels become 22. What is still too wide is
        // cut with an ellipsis below.
        pixelSize = int(pixelSize * std::max(0.5, nameArea.width() * 0.95 / nameWidth));
        font.setPixelSize(std::max(pixelSize, 1));
    }
    painter->setFont(font);
    QStringList lines;
    // A name such as "Sort[a]" is split into "Sort" and "[a]". A bracket at the very start does
    // not split, since the first line would be empty.
    const int bracket = name.indexOf(QLatin1Char('['));
    if (bracket > 0)
        lines << name.left(bracket) << name.mid(bracket);
    else
        lines << name;
    // Measured anew, because the font may have been shrunk since the name was first measured.
    const QFontMetricsF nameMetrics(font);
    for (QString &line : lines)
        line = nameMetrics.elidedText(line, Qt::ElideRight, nameArea.width());
    painter->drawText(nameArea, Qt::AlignCenter, lines.join(QLatin1Char('\n')));

    bool commentShown = false;
    const QString note = comment().trimmed();
    if (!note.isEmpty()) {
        // With comments switched off, a star in the top right corner tells that there is one.
        // commentShown stays false then, so the size area keeps its larger share.
        if (app() && !settings()->showComments()) {
            const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('*'));
            painter->drawText(QPointF(boundingRect().right() - 2 * advance, boundingRect().top() + 2 * advance),
                              QStringLiteral("*"));
        } else {
            const QRectF area = commentRect();
            font.setPixelSize(std::max(int(area.height() / 1.5), 1));
            painter->setFont(font);
            QString text = note;
            // The comment has a single line, so its line breaks become spaces before it is elided.
            text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter->drawText(area, Qt::AlignCenter,
                              QFontMetricsF(font).elidedText(text, Qt::ElideRight, area.width()));
            commentShown = true;
        }
    }

    const int current = state();
    if (current == int(ItemStatus::Updating)) {
        const QRectF bar = progressRect(commentShown);
        QPen barPen{QColor(Qt::lightGray)};
        barPen.setCosmetic(true);
        barPen.setCapStyle(Qt::SquareCap);
        barPen.setJoinStyle(Qt::BevelJoin);
        painter->setPen(barPen);
        painter->setBrush(QColor(Qt::lightGray));
        painter->drawRect(bar);
        painter->setBrush(QColor(Qt::green));
        painter->drawRect(QRectF(bar.topLeft(), QSizeF(bar.width() * std::clamp(progress(), 0.0, 1.0), bar.height())));
    } else if (current == int(ItemStatus::UpToDate) || current == int(ItemStatus::Error)) {
        const QRectF area = sizeRect(commentShown);
        // The divisors make up for the different strip heights: of a content height of 100, both
        // 20 / 1.25 and 40 / 2.5 give 16 pixels.
        int size = int(area.height() / (commentShown ? 1.25 : 2.5));
        font.setPixelSize(std::max(size, 1));
        const QString text = shortSizeText();
        while (QFontMetricsF(font).horizontalAdvance(text) > area.width()) {
            // Shrinks by a fifth each time, for example 16, 12, 9. Rounding down makes the size
            // fall at each step, and the loop ends before it reaches 0 even if the text never
            // fits.
            const int smaller = int(size * 0.8);
            if (smaller >= size || smaller < 1)
                break;
            size = smaller;
            font.setPixelSize(size);
        }
        painter->setFont(font);
        painter->drawText(area, Qt::AlignCenter, text);
    }
    drawStatusIcon(painter, statusIconRect(), statusIcon());
    painter->restore();
}

// Needs nothing but its arguments, so paint() and statusIconPixmap() share it. Numbers outside 0
// to 5 draw nothing. The symbol fills the middle half of the disc, and its white pen is a ninth of
// the icon's height, so all scales together.
void Node::drawStatusIcon(QPainter *painter, const QRectF &r, int icon)
{
    if (icon < 0 || icon > 5)
        return;
    painter->save();
    const double m = r.width() / 4;
    const QRectF inner = r.adjusted(m, m, -m, -m);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(iconColor(icon), Qt::SolidPattern));
    painter->drawEllipse(r);
    painter->setPen(QPen(QBrush(Qt::white), r.height() / 9, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    switch (icon) {
    case 0:
        painter->drawEllipse(inner);
        painter->drawLine(inner.bottomLeft(), inner.topRight());
        break;
    case 1:
        painter->drawLine(inner.topLeft(), inner.topRight());
        painter->drawLine(inner.topRight(), inner.bottomLeft());
        painter->drawLine(inner.bottomLeft(), inner.bottomRight());
        painter->drawLine(inner.bottomRight(), inner.topLeft());
        break;
    case 2:
        painter->drawPolyline(QPolygonF({QPointF(inner.left(), inner.bottom() - 0.33 * inner.height()),
                                         QPointF(inner.left() + 0.33 * inner.width(), inner.bottom()),
                                         inner.topRight()}));
        break;
    case 3:
        painter->drawLine(QPointF(inner.center().x(), inner.top()), inner.center());
        drawDot(painter, inner);
        break;
    case 4: {
        const double shrink = 0.1 * inner.width();
        const QRectF cross = inner.adjusted(shrink, shrink, -shrink, -shrink);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.bottomLeft(), cross.topRight());
        break;
    }
    default: {
        const double side = inner.height() / 2;
        // Angles are in sixteenths of a degree, counted counterclockwise from three o'clock. The
        // arc starts at its lowest point, which is the centre of inner, and runs 230 degrees over
        // the right side and the top. With the stem and the dot it forms a question mark.
        painter->drawArc(QRectF(inner.center().x() - side / 2, inner.top(), side, side), -90 * 16, 230 * 16);
        painter->drawLine(inner.center(), QPointF(inner.center().x(), inner.top() + 0.66 * inner.height()));
        drawDot(painter, inner);
        break;
    }
    }
    painter->restore();
}

QPixmap Node::statusIconPixmap(int icon, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be made transparent before the disc is drawn.
    // For an icon number out of range it stays that way.
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawStatusIcon(&painter, QRectF(0, 0, size, size), icon);
    return pixmap;
}
