/*
 * Draws a free-standing comment as a coloured box of wrapped text with an optional arrow on one
 * side. paint() takes the outline from shapePolygon() and fits the text into the box left beside
 * the arrow. The font size found there stays in m_cachedTextSize, which setArrow() and
 * setComment() reset to -1 because both change what has to fit. Processing does nothing, and
 * state() reports UpToDate at all times.
 */
#include "graph/notenode.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/textutilities.h"
#include "graph/graphscene.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

// Takes the first entry of noteColors(), so white must stay at the head of that list to remain the
// default, and the list must not be empty.
NoteNode::NoteNode() : NoteNode(-1, QString(), int(NoteArrow::None), noteColors().first().color)
{
}

NoteNode::NoteNode(int id, const QString &comment, int arrow, const QColor &color)
    : Node(id, comment, QString()), m_arrow(arrow), m_color(color)
{
    setStoredState(int(ItemStatus::UpToDate));
}

NoteNode::~NoteNode() = default;

void NoteNode::setArrow(int arrow)
{
    m_arrow = arrow;
    // The arrow takes space from the box and lowers the text limit from 128 to 100, so the font
    // size must be measured again.
    m_cachedTextSize = -1;
}

QList<NoteColor> NoteNode::noteColors()
{
    return {
        {QColor(QRgb(0xFFFFFF)), QStringLiteral("White")},
        {QColor(QRgb(0xFFFFB3)), QStringLiteral("Yellow")},
        {QColor(QRgb(0xBEBADA)), QStringLiteral("Mauve")},
        {QColor(QRgb(0xFB8072)), QStringLiteral("Red")},
        {QColor(QRgb(0xFDB462)), QStringLiteral("Orange")},
        {QColor(QRgb(0xBC80BD)), QStringLiteral("Magenta")},
        {QColor(QRgb(0x75C6FF)), QStringLiteral("Cyan")},
        {QColor(QRgb(0x71F5B7)), QStringLiteral("Turquoise")},
        {QColor(QRgb(0xD9D9D9)), QStringLiteral("Gray")},
        {QColor(QRgb(0xD50000)), QStringLiteral("Dark Red")},
        {QColor(QRgb(0x8E24AA)), QStringLiteral("Dark Magenta")},
        {QColor(QRgb(0x3288C1)), QStringLiteral("Dark Cyan")},
        {QColor(QRgb(0x25BDA8)), QStringLiteral("Dark Turquoise")},
        {QColor(QRgb(0x616161)), QStringLiteral("Dark Gray")},
        {QColor(QRgb(0x000000)), QStringLiteral("Black")},
    };
}

QString NoteNode::nameText(bool longForm) const
{
    return clipText(comment(), longForm ? 512 : 256, true);
}

Node *NoteNode::clone() const
{
    // The copy keeps the id of this note. Its font size is not carried over and is measured at its
    // first paint.
    auto *copy = new NoteNode(id(), comment(), m_arrow, m_color);
    copy->setPos(pos());
    return copy;
}

void NoteNode::setComment(const QString &comment)
{
    m_cachedTextSize = -1;
    Node::setComment(comment);
}

QString NoteNode::displayName() const
{
    return QStringLiteral("Note");
}

QColor NoteNode::borderColor(bool) const
{
    return roleColor(int(ColorRole::NoteBorder), true);
}

QColor NoteNode::fillColor(bool plain) const
{
    return plain ? m_color : lightenColor(m_color);
}

QColor NoteNode::textColor(bool) const
{
    return roleColor(int(ColorRole::NoteText), true);
}

int NoteNode::state() const
{
    return int(ItemStatus::UpToDate);
}

void NoteNode::process(bool, bool)
{
}

QVariantList NoteNode::stateValues() const
{
    // With arrow and colour appended, a change to either one alone also changes the list.
    return Node::stateValues() << m_arrow << m_color;
}

QString NoteNode::description() const
{
    return QStringLiteral("Add a useful comment.");
}

QString NoteNode::helpTopic() const
{
    return QStringLiteral("Comments");
}

// The arrow stays within box: the side it points to moves inwards by a, and the tip lands on the
// old edge. The reduced rectangle goes to shrunkBox, which may be null.
QPolygonF NoteNode::shapePolygon(const QRectF &box, int arrow, QRectF *shrunkBox)
{
    QRectF r = box;
    // The depth comes from the height for sideways arrows too: a box 60 high gives 10. Below a
    // height of 6 it is 0 and the tip lies on the edge itself.
    const int a = int(r.height() / 6);
    switch (NoteArrow(arrow)) {
    case NoteArrow::Up:
        r.setTop(r.top() + a);
        break;
    case NoteArrow::Right:
        r.setWidth(r.width() - a);
        break;
    case NoteArrow::Down:
        r.setHeight(r.height() - a);
        break;
    case NoteArrow::Left:
        r.setLeft(r.left() + a);
        break;
    case NoteArrow::None:
        break;
    }
    if (shrunkBox)
        *shrunkBox = r;
    QPolygonF polygon;
    // The corners run clockwise from the top left; the tip must go in between the two corners of
    // its own side, or the outline would cross itself.
    polygon << r.topLeft();
    if (arrow == int(NoteArrow::Up))
        polygon << QPointF(r.center().x(), r.top() - a);
    polygon << r.topRight();
    if (arrow == int(NoteArrow::Right))
        polygon << QPointF(r.right() + a, r.center().y());
    polygon << r.bottomRight();
    if (arrow == int(NoteArrow::Down))
        polygon << QPointF(r.center().x(), r.bottom() + a);
    polygon << r.bottomLeft();
    if (arrow == int(NoteArrow::Left))
        polygon << QPointF(r.left() - a, r.center().y());
    return polygon;
}

void NoteNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    const GraphScene *scene = graphScene();
    updateShadow();

    const QColor selection = scene ? scene->selectionColor() : highlightColor();
    const QPen pen = framePen(painter->pen(), selection);
    painter->setPen(pen);
    const double half = pen.widthF() / 2;
    // The pen is centred on the outline, so moving in by half its width keeps the stroke inside
    // boundingRect().
    const QRectF box = boundingRect().adjusted(half, half, -half, -half);
    painter->setBrush(QBrush(fillColor(true), Qt::SolidPattern));

    QRectF r;
    const QPolygonF shape = shapePolygon(box, m_arrow, &r);
    if (m_arrow == int(NoteArrow::None))
        painter->drawRect(r);
    else
        painter->drawPolygon(shape, Qt::OddEvenFill);
    if (isSelected() || isHighlighted()) {
        QColor overlay = selection;
        // The overlay is half opaque on a light fill and a quarter opaque on a dark one, so the
        // note's colour shows through.
        overlay.setAlpha(isLightColor(fillColor(true)) ? 128 : 64);
        painter->setBrush(QBrush(overlay, Qt::SolidPattern));
        painter->drawPolygon(shape, Qt::OddEvenFill);
    }

    const double inset = r.height() / 20;
    const QRectF textArea = r.adjusted(inset, inset, -inset, -inset);
    painter->setPen(textColor(true));
    QFont font = app() ? app()->defaultFont() : painter->font();
    font.setFamily(QStringLiteral("Verdana"));
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    const QString text = clipText(comment().trimmed(), m_arrow == int(NoteArrow::None) ? 128 : 100, true);
    const int flags = Qt::TextWordWrap | Qt::AlignCenter;
    // Starts at half the text height and shrinks by 15% until the wrapped text fits: a height of
    // 54 tries 27, 22, 18, 15, 12, 10, 8 and 6. The width is tested too, as a long word can't be
    // wrapped. At 7 or less the search ends even if the text still overflows.
    if (m_cachedTextSize < 0) {
        int size = int(textArea.height() / 2);
        for (;;) {
            font.setPixelSize(std::max(size, 1));
            const QRectF needed = QFontMetricsF(font).boundingRect(textArea, flags, text);
            if (size <= 7 || (needed.width() <= textArea.width() && needed.height() <= textArea.height()))
                break;
            size = int(size * 0.85);
        }
        m_cachedTextSize = size;
    }
    // The size can be 0 in a very low box, but a font's pixel size must be greater than 0.
    font.setPixelSize(std::max(m_cachedTextSize, 1));
    painter->setFont(font);
    painter->drawText(textArea, flags, text);
    painter->restore();
}
