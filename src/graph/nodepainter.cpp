// How an item draws its box.
#include "graph/graphscene.h"
#include "graph/node.h"

#include "core/colorutils.h"
#include "core/enums.h"

#include <QPainter>

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool plain = state() != int(ItemStatus::NeedsUpdating);
    const GraphScene *scene = graphScene();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(isSelected() && scene ? scene->selectionColor() : borderColor(plain));
    pen.setWidthF(isSelected() ? frameWidth
                  : isHighlighted() ? highlightBorderWidth
                  : isHovered() ? hoverBorderWidth : borderWidth);
    painter->setPen(pen);
    painter->setBrush(fillColor(plain));
    const double half = pen.widthF() / 2;
    const QRectF box = boundingRect().adjusted(half, half, -half, -half);
    if (boxShape() == 1)
        painter->drawRoundedRect(box, 6.0, 6.0);
    else
        painter->drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter->setPen(textColor(plain));
    const QRectF textArea = box.adjusted(12.0, 8.0, -12.0, -8.0);
    painter->drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, displayName());
    painter->drawText(textArea, Qt::AlignHCenter | Qt::AlignBottom, shortSizeText());
    painter->restore();
}
