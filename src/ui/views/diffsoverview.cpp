/*
 * Paints a narrow strip that maps all rows of a table view onto its height, with bands where rows
 * differ and a frame around the rows in view. The bands are kept in a pixmap, rebuilt on a colour
 * change or resize, or when painting finds none; scrolling the view only repaints the frame over
 * it. A click or drag goes the other way, from a y position to a row that the view is scrolled to.
 * Until setView has supplied a view with a model, only the outer border is drawn over the label.
 */
#include "ui/views/diffsoverview.h"

#include "core/enums.h"
#include "core/theme.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

DiffsOverview::DiffsOverview(QWidget *parent) : QLabel(parent)
{
    setText(QString());
    setFixedWidth(30);
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    // The dark theme keeps the inherited palette. Otherwise the Window colour becomes white, which
    // needs autoFillBackground to show and which updatePixmap also uses as the ground of the
    // picture.
    if (effectiveUiTheme() != int(UiTheme::Dark)) {
        QPalette white = palette();
        white.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
        setPalette(white);
        setAutoFillBackground(true);
    }
    setToolTip(QStringLiteral("Difference overview. Click or drag to navigate."));
}

DiffsOverview::~DiffsOverview() = default;

void DiffsOverview::setView(DataTableView *view)
{
    m_view = view;
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiffsOverview::onViewScrolled);
}

void DiffsOverview::setColor(const QColor &color)
{
    m_color = color;
    updatePixmap();
    repaint();
}

int DiffsOverview::modelRowCount() const
{
    return m_view && m_view->dataModel() ? m_view->dataModel()->rowCount() : 0;
}

// Pixels per row, 0.0 without rows: a height of 201 and 1000 rows give 0.2.
double DiffsOverview::rowScale() const
{
    const int rows = modelRowCount();
    return rows > 0 ? double(height() - 1) / rows : 0.0;
}

int DiffsOverview::rowToY(int row) const
{
    return qRound(row * rowScale());
}

// The inverse of rowScale: with height 201 and 1000 rows, y 50 gives row 250. The bottom pixel, y
// 200, gives 1000 and is cut to 999. A drag can leave the widget, so a negative result becomes -1,
// which scrollToY ignores.
int DiffsOverview::rowAtY(int y) const
{
    const int rows = modelRowCount();
    if (rows == 0 || height() <= 1)
        return -1;
    const int row = qRound(double(rows) * y / (height() - 1));
    if (row < 0)
        return -1;
    return qMin(row, rows - 1);
}

void DiffsOverview::updatePixmap()
{
    if (!m_view || !m_view->dataModel())
        return;
    const DataTableModel *model = m_view->dataModel();
    m_pixmap = QPixmap(qMax(1, width() - 1), qMax(1, height() - 1));
    m_pixmap.fill(palette().color(QPalette::Window));
    QPainter painter(&m_pixmap);
    painter.setPen(QPen(m_color));
    painter.setBrush(m_color);
    const double scale = rowScale();
    const int rows = model->rowCount();
    auto drawRun = [&](int first, int count) {
        // At least one pixel high, or a lone differing row at scale 0.2 would round to nothing.
        const int height = qMax(1, qRound(count * scale));
        // A rectangle filled and outlined in one colour, the full width of the picture.
        painter.fillRect(QRect(0, qRound(first * scale), width() - 1, height), m_color);
    };
    // Neighbouring differing rows are joined into one band; -1 means no run is open. If rows 3 to
    // 5 differ, row 6 closes the run with drawRun(3, 3).
    int runStart = -1;
    for (int row = 0; row < rows; ++row) {
        if (model->rowHasDifferences(row)) {
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            drawRun(runStart, row - runStart);
            runStart = -1;
        }
    }
    // A run that reaches the last row has no equal row after it to close it.
    if (runStart >= 0)
        drawRun(runStart, rows - runStart);
}

void DiffsOverview::onViewScrolled()
{
    repaint();
}

void DiffsOverview::resizeEvent(QResizeEvent *)
{
    updatePixmap();
    repaint();
}

void DiffsOverview::scrollToY(int y)
{
    if (!m_view || !m_view->dataModel())
        return;
    const int row = rowAtY(y);
    if (row < 0)
        return;
    // When this moves the vertical scroll bar, its valueChanged signal leads to onViewScrolled,
    // which repaints the frame at the new place.
    m_view->scrollTo(m_view->dataModel()->index(row, 0), QAbstractItemView::EnsureVisible);
}

void DiffsOverview::mousePressEvent(QMouseEvent *event)
{
    scrollToY(event->pos().y());
}

void DiffsOverview::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry the held buttons in buttons(); button() is always NoButton for them.
    if (event->buttons() & Qt::LeftButton)
        scrollToY(event->pos().y());
}

void DiffsOverview::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_pixmap.isNull())
        updatePixmap();
    const QColor marker = effectiveUiTheme() == int(UiTheme::Dark) ? Qt::white : Qt::black;
    const QRect inner = rect().adjusted(0, 0, -1, -1);
    QPainter painter(this);
    if (m_view && m_view->dataModel()) {
        if (!m_pixmap.isNull())
            painter.drawPixmap(inner, m_pixmap);
        const int rows = modelRowCount();
        const QWidget *viewport = m_view->viewport();
        if (viewport && rows > 0) {
            const int top = m_view->indexAt(QPoint(0, 0)).row();
            // This point lies just below the viewport. No row there means the table ends earlier,
            // so the frame runs to the last row.
            const QModelIndex bottomIndex = m_view->indexAt(QPoint(0, viewport->height()));
            const int bottom = bottomIndex.isValid() ? bottomIndex.row() : rows - 1;
            if (top >= 0) {
                const double scale = rowScale();
                painter.setPen(QPen(marker, 1));
                painter.setBrush(Qt::NoBrush);
                // Both end rows count, hence the + 1: rows 250 to 299 at scale 0.2 give a frame at
                // y 50, 10 pixels high.
                painter.drawRect(QRect(1, qRound(top * scale), width() - 4,
                                       qMax(1, qRound((bottom - top + 1) * scale))));
            }
        }
    }
    painter.setPen(QPen(marker, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner);
}
