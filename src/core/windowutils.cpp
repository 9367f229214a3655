/*
 * Small helpers for widgets: screen and size queries, window geometry kept in the settings,
 * painted messages and table column widths. They share no state of their own; saveWindowGeometry()
 * and restoreWindowGeometry() meet only through the settings key, so both need the same one.
 * drawTextInRect() paints on the widget directly and so belongs inside its paint event.
 */
#include "core/windowutils.h"

#include "core/appaccess.h"
#include "core/mousewheeleventfilter.h"
#include "core/settings.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

int availableScreenHeight(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen->availableGeometry().height() : 0;
}

int sizeHintHeight(const QWidget *widget)
{
    return widget->sizeHint().height();
}

void installMouseWheelFilter(QWidget *widget)
{
    // Strong focus covers Tab and click but not the wheel.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new MouseWheelEventFilter(widget));
}

void disconnectChildren(QWidget *widget)
{
    // findChildren() descends the whole tree, so grandchildren are cut off too; connections among
    // the children themselves stay.
    for (QObject *child : widget->findChildren<QObject *>())
        child->disconnect(widget);
}

void saveWindowGeometry(const QWidget *widget, const QString &key)
{
    settings()->setValue(key, widget->saveGeometry());
}

void restoreWindowGeometry(QWidget *widget, const QString &key, bool onlyIfStored)
{
    if (!widget)
        return;
    const QVariant stored = settings()->value(key);
    // Without onlyIfStored, an empty value goes to restoreGeometry(), which rejects it, and the
    // on-screen check still runs.
    if (onlyIfStored && stored.toString().isEmpty()) {
        widget->adjustSize();
        return;
    }
    widget->restoreGeometry(stored.toByteArray());
    const QScreen *screen = widget->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = widget->geometry();
    const bool inside = frame.left() >= area.left() && frame.top() >= area.top()
        && frame.right() <= area.right() && frame.bottom() <= area.bottom();
    if (inside)
        return;
    // The maximum shrinks a larger window at once, so the geometry is read again for centring: on
    // an area 1920 wide the limit is 1824, which leaves 48 on each side.
    widget->setMaximumSize(int(area.width() * 0.95), int(area.height() * 0.95));
    const QRect limited = widget->geometry();
    widget->move(area.left() + (area.width() - limited.width()) / 2,
                 area.top() + (area.height() - limited.height()) / 2);
}

QFont fontAtLeast12Points(const QWidget *widget)
{
    QFont font = widget->font();
    // A font sized in pixels reports a point size of -1 and is left alone.
    if (font.pointSizeF() > 0 && font.pointSizeF() < 12)
        font.setPointSize(12);
    return font;
}

void drawTextInRect(QWidget *widget, const QString &text, bool withBox)
{
    if (text.isEmpty())
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.resetTransform();
    painter.setFont(fontAtLeast12Points(widget));
    const QRect rect = widget->rect();
    const int marginX = int(rect.width() * 0.1);
    const int marginY = int(rect.height() * 0.1);
    if (withBox) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        const qreal textWidth = metrics.horizontalAdvance(text);
        const qreal lineHeight = metrics.height();
        // A line height of 20 gives a box 28 high and 8 wider than the text, with corners of
        // radius 9.
        const int boxWidth = int(lineHeight * 0.4 + textWidth);
        const int boxHeight = int(lineHeight * 1.4);
        const QPoint centre = rect.center();
        const QRect box(centre.x() - boxWidth / 2, centre.y() - boxHeight / 2, boxWidth, boxHeight);
        QColor fill(Qt::lightGray);
        fill.setAlpha(200);
        painter.setBrush(fill);
        painter.setPen(QPen(Qt::darkGray, 1, Qt::SolidLine));
        const int radius = boxHeight / 3;
        painter.drawRoundedRect(box, radius, radius);
    }
    painter.setPen(Qt::darkGray);
    painter.drawText(rect.adjusted(marginX, marginY, -marginX, -marginY),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void fitColumnWidths(QTableWidget *table, int maxRows)
{
    const QFontMetricsF metrics(table->font());
    const int rows = std::min(maxRows, table->rowCount());
    // A text 100 wide asks for (100 + 16) * 1.1, cut to 127. The running width can only grow, up
    // to 300.
    auto widen = [&metrics](int width, const QString &text) {
        return std::min(300, std::max(width, int((metrics.horizontalAdvance(text) + 16) * 1.1)));
    };
    for (int column = 0; column < table->columnCount(); ++column) {
        int width = 30;
        if (const QTableWidgetItem *header = table->horizontalHeaderItem(column))
            width = widen(width, header->text());
        for (int row = 0; row < rows; ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                width = widen(width, item->text());
        }
        table->horizontalHeader()->resizeSection(column, width);
    }
}
