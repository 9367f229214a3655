/*
 * Shows sample text in a read-only edit and paints a position ruler's shade, column boundaries and
 * selections over it. setLines puts ruler digits and sample into one document, so both scroll
 * together, while setWidths and setSelectedColumns only store lists and ask for a repaint.
 * Painting and click handling both turn widths in characters into pixels with the character width
 * measured in the constructor, and both correct for horizontal scrolling, so the two must stay in
 * step.
 */
#include "ui/panels/fixedwidthpreviewwidget.h"

#include "core/colorutils.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

FixedWidthPreviewWidget::FixedWidthPreviewWidget(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // With no margin the first character starts at x = 0, so painting and hit testing need no
    // offset.
    document()->setDocumentMargin(0);
    QFont monospace = font();
    monospace.setFamily(QStringLiteral("Courier New"));
    monospace.setFixedPitch(true);
    monospace.setStyleHint(QFont::Monospace);
    setFont(monospace);
    const QFontMetricsF metrics(monospace);
    m_characterWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    m_lineHeight = metrics.height();
    // A tab then takes one cell like any other character and the text stays aligned with the
    // ruler.
    setTabStopDistance(m_characterWidth);
    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
}

void FixedWidthPreviewWidget::setLines(const QStringList &lines)
{
    m_longestLine = 0;
    for (const QString &line : lines)
        m_longestLine = qMax(m_longestLine, line.size());
    // A longest line of 12 skips the hundreds row and gives 000000000111 over 123456789012, so two
    // ruler rows. With no text there is no ruler.
    QStringList ruler;
    // One row per digit place: hundreds, tens, units of each 1-based position.
    for (const int place : {100, 10, 1}) {
        if (m_longestLine < place)
            continue;
        QString row;
        row.reserve(m_longestLine);
        for (int position = 1; position <= m_longestLine; ++position)
            row.append(QLatin1Char(char('0' + (position / place) % 10)));
        ruler.append(row);
    }
    m_rulerRows = ruler.size();
    setPlainText((ruler + lines).join(QLatin1Char('\n')));
}

void FixedWidthPreviewWidget::setWidths(const QList<int> &widths)
{
    if (widths == m_widths)
        return;
    m_widths = widths;
    viewport()->update();
}

void FixedWidthPreviewWidget::setSelectedColumns(const QList<int> &columns)
{
    if (columns == m_selectedColumns)
        return;
    m_selectedColumns = columns;
    viewport()->update();
}

void FixedWidthPreviewWidget::onScrolled()
{
    // Boundaries are painted at viewport positions, so a moved slider needs the whole viewport
    // redrawn.
    viewport()->update();
}

void FixedWidthPreviewWidget::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    const double x = event->pos().x() + horizontalScrollBar()->value();
    double left = 0;
    // Widths 5 and 3 at 8 pixels a character cover 0 to 40 and 40 to 64. Both ends count, so a
    // click at exactly 40 goes to the first column; a click past 64 emits nothing.
    for (int column = 0; column < m_widths.size(); ++column) {
        const double right = left + m_widths.at(column) * m_characterWidth;
        if (left <= x && x <= right) {
            emit colClicked(column, event->modifiers().testFlag(Qt::ShiftModifier));
            return;
        }
        left = right;
    }
}

void FixedWidthPreviewWidget::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const int width = viewport()->width();
    const int height = viewport()->height();
    QColor shade(Qt::lightGray);
    shade.setAlpha(100);
    if (m_rulerRows > 0) {
        // The vertical scroll bar counts lines, not pixels: two ruler rows scrolled by one leave
        // one line height of ruler in view.
        const double y = (m_rulerRows - verticalScrollBar()->value()) * m_lineHeight;
        QPen pen(Qt::darkGray);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.fillRect(QRectF(0, 0, width, y), shade);
        if (y >= 0 && y <= height)
            painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
    if (m_widths.isEmpty())
        return;
    const QColor highlight = highlightColor();
    QColor selected = highlight;
    selected.setAlpha(100);
    painter.setPen(highlight);
    double x = -horizontalScrollBar()->value();
    for (int column = 0; column < m_widths.size(); ++column) {
        const double x1 = x + m_widths.at(column) * m_characterWidth;
        if (m_selectedColumns.contains(column))
            painter.fillRect(QRectF(x, 0, x1 - x, height), selected);
        if (x1 >= 0 && x1 <= width)
            painter.drawLine(QPointF(x1, 0), QPointF(x1, height));
        x = x1;
    }
    // Beyond the last column nothing is read.
    painter.fillRect(QRectF(x, 0, width - x, height), shade);
}
