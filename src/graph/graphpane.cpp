/*
 * Shows a graph scene and turns pointer, wheel, gesture, key and drop input into zooming,
 * selection changes and signals. One flag remembers whether the drawing should stay fitted: a
 * manual zoom clears it, and while it is set, resizing and added or deleted nodes fit the drawing
 * again. The pointer handlers record the position and invalidate the lens area, and the paint
 * handler then draws the lens over the finished view. Holding Shift can make the view
 * non-interactive for hand scrolling, so many handlers test for that first.
 */
#include "graph/graphpane.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "graph/graphpanetooltip.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/panewidgetfactory.h"
#include "graph/positionorder.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The lens is at most this large; its picture shows what lies under it
// magnified at least minimumMagnification times.
constexpr int lensWidth = 450;
constexpr int lensHeight = 225;
constexpr double lensScaleBase = 247.5;
constexpr double minimumMagnification = 3.0;
// The area a pointer move repaints around the lens (its outline included).
const QRect lensRepaintArea(-226, -113, 452, 227);

constexpr int visibleMargin = 50;

} // namespace

// The action table gets one null slot per role, sized from the last enumerator; a role added after
// Delete would fall outside it.
GraphPane::GraphPane(QWidget *parent)
    : QGraphicsView(parent), m_toolTip(std::make_unique<GraphPaneToolTip>(this)),
      m_windowActions(int(WindowAction::Delete) + 1, nullptr)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::RubberBandDrag);
    setMouseTracking(true);
    // The viewport is what grabs the pinch, so the gesture arrives in viewportEvent().
    viewport()->grabGesture(Qt::PinchGesture);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

GraphPane::~GraphPane() = default;

// Null when no scene is set or the scene is of another type, so callers test the result or first
// obtain a node through it.
GraphScene *GraphPane::graphScene() const
{
    return qobject_cast<GraphScene *>(scene());
}

// Keeps the bare pointer without owning it; a role left null is skipped when the context menu is
// built.
void GraphPane::setWindowAction(WindowAction role, QAction *action)
{
    m_windowActions[int(role)] = action;
}

QAction *GraphPane::windowAction(WindowAction role) const
{
    return m_windowActions.at(int(role));
}

bool GraphPane::canZoomIn() const
{
    return zoomFactor() < maximumZoom;
}

bool GraphPane::canZoomOut() const
{
    return zoomFactor() > minimumZoom;
}

// The horizontal scale stands for the zoom because both axes are always scaled alike here, by
// scaleBy() and by fits that keep the aspect ratio.
double GraphPane::zoomFactor() const
{
    return transform().m11();
}

void GraphPane::scaleBy(double factor)
{
    scale(factor, factor);
}

void GraphPane::onZoomIn()
{
    // Without clearing the flag, the next resize or node change would fit the drawing again and
    // undo this step.
    m_zoomToFit = false;
    scaleBy(zoomInStep);
    emit zoomButtonClicked();
}

void GraphPane::onZoomOut()
{
    m_zoomToFit = false;
    scaleBy(zoomOutStep);
    emit zoomButtonClicked();
}

// Widens a small drawing to the minimum size before fitting, so that a few items are not blown up.
// Setting a width keeps the left edge, hence the move back to the old centre: an area from x = 0
// to 100 first becomes 0 to 658.8, then -279.4 to 379.4, again centred on 50.
void GraphPane::onZoomToFit()
{
    m_zoomToFit = true;
    QRectF area = scene() ? sceneRect() : QRectF();
    const QPointF centre = area.center();
    if (area.width() < minimumFitWidth) {
        area.setWidth(minimumFitWidth);
        area.moveCenter(QPointF(centre.x(), area.center().y()));
    }
    if (area.height() < minimumFitHeight) {
        area.setHeight(minimumFitHeight);
        area.moveCenter(QPointF(area.center().x(), centre.y()));
    }
    fitInView(area, Qt::KeepAspectRatio);
    emit zoomButtonClicked();
}

// Fits again only while the flag is set, so a zoom chosen by hand survives resizing and edits.
void GraphPane::onAutoZoom()
{
    if (m_zoomToFit)
        onZoomToFit();
}

void GraphPane::setZoomToFit(bool on)
{
    m_zoomToFit = on;
    onAutoZoom();
}

void GraphPane::fitRect(const QRectF &rect)
{
    m_zoomToFit = false;
    fitInView(rect, Qt::KeepAspectRatio);
    emit zoomButtonClicked();
}

// Leaves half a box of margin around the selection and clips the result to the scene, so the fit
// shows no space beyond the drawing's edge.
void GraphPane::zoomSelected()
{
    const QList<QGraphicsItem *> selected = scene() ? scene()->selectedItems() : QList<QGraphicsItem *>();
    if (selected.isEmpty())
        return;
    QRectF area;
    for (const QGraphicsItem *item : selected)
        area |= item->sceneBoundingRect();
    fitRect(area.adjusted(-Node::boxWidth / 2, -Node::boxHeight / 2, Node::boxWidth / 2, Node::boxHeight / 2)
                .intersected(sceneRect()));
}

// Unlike zoomSelected(), this leaves a full box of margin and does not clip to the scene. An empty
// selection yields an area without size, which the check below turns away together with flat ones.
void GraphPane::fitSelectedItems()
{
    const QList<QGraphicsItem *> selected = scene() ? scene()->selectedItems() : QList<QGraphicsItem *>();
    QRectF area;
    for (const QGraphicsItem *item : selected)
        area |= item->sceneBoundingRect();
    if (area.width() == 0.0 || area.height() == 0.0)
        return;
    fitRect(area.adjusted(-Node::boxWidth, -Node::boxHeight, Node::boxWidth, Node::boxHeight));
}

// The fit comes first because it changes the transform; scrolling to the selected node then works
// with the final zoom, and matters chiefly when fitting is off.
void GraphPane::onNodesAdded()
{
    onAutoZoom();
    if (Node *node = firstSelectedNode())
        ensureVisible(node, visibleMargin, visibleMargin);
    viewport()->update();
}

void GraphPane::onNodesDeleted()
{
    clearToolTip();
    onAutoZoom();
    viewport()->update();
}

void GraphPane::onMagnifyUnderCursor(bool on)
{
    // Both pictures are dropped even when the state stays the same. The empty mask no longer
    // matches the lens size, so the next drawing rebuilds the two.
    m_lensMask = QBitmap();
    m_lensPicture = QPixmap();
    if (on != m_magnifierOn) {
        m_magnifierOn = on;
        viewport()->update();
    }
}

void GraphPane::clearToolTip()
{
    m_toolTip->clear();
}

Node *GraphPane::firstSelectedNode() const
{
    const GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Null leaves the selection untouched, so stepping past the end of a chain does nothing. A
// non-null node came from the graph scene, hence scene() is used without a test.
void GraphPane::selectAndShow(Node *node)
{
    if (!node)
        return;
    scene()->clearSelection();
    node->setSelected(true);
    ensureVisible(node, visibleMargin, visibleMargin);
    QToolTip::hideText();
}

void GraphPane::selectUpstream()
{
    if (Node *node = firstSelectedNode()) {
        const QList<Node *> upstream = node->upstreamNodes(true);
        selectAndShow(upstream.isEmpty() ? nullptr : upstream.first());
    }
}

void GraphPane::selectDownstream()
{
    if (Node *node = firstSelectedNode()) {
        const QList<Node *> downstream = node->downstreamNodes(true);
        selectAndShow(downstream.isEmpty() ? nullptr : downstream.first());
    }
}

void GraphPane::selectPreviousSibling()
{
    if (Node *node = firstSelectedNode())
        selectAndShow(graphScene()->previousSibling(node));
}

void GraphPane::selectNextSibling()
{
    if (Node *node = firstSelectedNode())
        selectAndShow(graphScene()->nextSibling(node));
}

void GraphPane::onCopyDataSelected()
{
    const GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    if (selected.size() != 1)
        return;
    const Dataset &dataset = selected.first()->dataset();
    // Held as 64-bit values so that the product below cannot overflow an int: 100,000 rows by
    // 50,000 columns are 5,000,000,000 cells. The question appears from 1,000,000 cells on, for
    // example 10,000 rows by 100 columns.
    const qint64 rows = dataset.rowCount();
    const qint64 columns = dataset.columnCount();
    if (rows * columns >= copyQuestionCells) {
        const QString question = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                     .arg(rows)
                                     .arg(columns);
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    QApplication::clipboard()->setMimeData(dataset.toMimeData(settings()->copyDataAs()));
}

bool GraphPane::isPointerOverPane() const
{
    return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void GraphPane::showDataPreviewUnderCursor()
{
    // Beside the pane the pointer is over no item, even where the scene goes on.
    if (!isPointerOverPane())
        return;
    const QPoint screenPosition = QCursor::pos();
    // Qt lists the items topmost first. The loop passes over anything that is not a node, and the
    // first node found decides alone: if it has no up-to-date data, nothing beneath it is
    // previewed.
    const QList<QGraphicsItem *> underPointer = items(viewport()->mapFromGlobal(screenPosition));
    for (QGraphicsItem *item : underPointer) {
        const auto *node = dynamic_cast<const Node *>(item);
        if (!node)
            continue;
        if (!isDataNode(node) || node->state() != int(ItemStatus::UpToDate))
            return;
        if (PaneWidgetFactory *factory = PaneWidgetFactory::instance()) {
            const QString title = QStringLiteral("%1 (%2)").arg(node->displayName(), node->sizeText());
            factory->showDataPreview(this, screenPosition, title, node->dataset());
        }
        return;
    }
}

// The limit is tested before the step, and a refused step leaves the fit flag as it was and emits
// nothing.
bool GraphPane::zoomStep(bool in)
{
    if (in ? !canZoomIn() : !canZoomOut())
        return false;
    scaleBy(in ? zoomInStep : zoomOutStep);
    m_zoomToFit = false;
    emit zoomButtonClicked();
    return true;
}

void GraphPane::wheelEvent(QWheelEvent *event)
{
    if (!isInteractive()) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const bool modifier = (event->modifiers() & Qt::ControlModifier) || (event->buttons() & Qt::MiddleButton);
    bool zoom = false;
    bool forwardIn = true;
    // Mode 0 zooms only with Ctrl or the middle button held. Modes 1 and 2 zoom without them and
    // scroll with them, and mode 2 reverses the direction. Any other value swallows the wheel
    // event.
    switch (settings()->mouseWheelBehaviour()) {
    case 0:
        zoom = modifier;
        break;
    case 1:
        zoom = !modifier;
        break;
    case 2:
        zoom = !modifier;
        forwardIn = false;
        break;
    default:
        event->accept();
        return;
    }
    if (!zoom) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Keeps the scene point under the pointer in place during this step; the centre anchor is
    // restored below for the other ways of zooming.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    const int delta = event->angleDelta().y();
    // A purely horizontal turn has a zero delta and does not zoom. With forwardIn false, a delta
    // of 120 gives true == false and so zooms out, while -120 zooms in.
    if (delta != 0)
        zoomStep((delta > 0) == forwardIn);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    event->accept();
}

bool GraphPane::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Tool tips reach the viewport, not the view. The scene's own help
        // handling would hide the tip again at once (no item has a tool tip
        // of its own), so the event stops here when the pane shows tips.
        const int tips = settings()->showCenterPaneTips();
        if (tips != 0 && isInteractive()) {
            const auto *help = static_cast<QHelpEvent *>(event);
            m_toolTip->show(help->pos(), help->globalPos(), tips == 2);
            return true;
        }
    }
    if (event->type() == QEvent::Gesture && isInteractive()) {
        auto *gestureEvent = static_cast<QGestureEvent *>(event);
        auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture));
        // The pinch is null when the gesture event carries only other gestures. Each change of
        // scale makes one fixed step, and the factor merely gives its direction.
        if (pinch && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) {
            const double factor = pinch->property("scaleFactor").toReal();
            zoomStep(factor > 1.0);
        }
    }
    return QGraphicsView::viewportEvent(event);
}

bool GraphPane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const int tips = settings()->showCenterPaneTips();
        if (tips != 0 && isInteractive()) {
            const auto *help = static_cast<QHelpEvent *>(event);
            // Here the event position is relative to the view, while the tool tip is given
            // viewport coordinates, as in viewportEvent().
            m_toolTip->show(viewport()->mapFrom(this, help->pos()), help->globalPos(), tips == 2);
        }
    }
    return QGraphicsView::event(event);
}

// Space and the letters open the quick-add menu at the selection, and Shift starts hand scrolling.
// Shift is left out of the command keys so that it gets past the first test.
void GraphPane::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!isInteractive() || (event->modifiers() & commandKeys)) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        const GraphScene *graph = graphScene();
        QPointF anchor;
        bool anchored = false;
        // A selected node takes precedence over a selected connection as the place for the menu;
        // with neither selected, no menu opens.
        if (Node *node = firstSelectedNode()) {
            anchor = node->centre();
            anchored = true;
        } else if (graph && !graph->connections(true).isEmpty()) {
            anchor = graph->connections(true).first()->sceneBoundingRect().center();
            anchored = true;
        }
        if (anchored) {
            const QPoint screenPosition = viewport()->mapToGlobal(mapFromScene(anchor));
            // For Space and A to Z the Qt key code equals the character code, so 65 becomes "A";
            // the text is upper case whether or not Shift is held.
            showQuickAddMenu(QString(QChar(key)), screenPosition);
        }
    } else if (key == Qt::Key_Shift) {
        const bool canScroll = horizontalScrollBar()->minimum() != horizontalScrollBar()->maximum()
                               || verticalScrollBar()->minimum() != verticalScrollBar()->maximum();
        // Hand scrolling needs a scroll bar with some range, and no pressed button, so that a drag
        // already under way does not change its mode halfway.
        if (canScroll && QApplication::mouseButtons() == Qt::NoButton) {
            setInteractive(false);
            setDragMode(QGraphicsView::ScrollHandDrag);
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphPane::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
    // Non-interactive together with hand dragging is the state keyPressEvent() sets up, so a pane
    // that is non-interactive for another reason stays that way. The key itself is not tested.
    if (!isInteractive() && dragMode() == QGraphicsView::ScrollHandDrag) {
        setDragMode(QGraphicsView::RubberBandDrag);
        setInteractive(true);
    } else if (event->key() == Qt::Key_Menu) {
        if (Node *node = firstSelectedNode())
            showContextMenu(mapFromScene(node->centre()));
    }
}

void GraphPane::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (m_magnifierOn)
        updateLensArea(m_lastPointerPosition);
}

void GraphPane::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && isEnabled()) {
        showContextMenu(event->pos());
        if (m_magnifierOn)
            updateLensArea(m_lastPointerPosition);
    }
}

void GraphPane::mouseMoveEvent(QMouseEvent *event)
{
    // The old position must be saved before it is overwritten: its area is repainted to erase the
    // lens there, and the new area to show it.
    const QPoint previous = m_lastPointerPosition;
    m_lastPointerPosition = event->pos();
    if (m_magnifierOn) {
        updateLensArea(previous);
        updateLensArea(m_lastPointerPosition);
    }
    QGraphicsView::mouseMoveEvent(event);
}

void GraphPane::enterEvent(QEvent *event)
{
    QGraphicsView::enterEvent(event);
    m_pointerInside = true;
    if (m_magnifierOn)
        updateLensArea(m_lastPointerPosition);
}

void GraphPane::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    // paintEvent() reads this flag, so the repaint requested below removes the lens from the pane.
    m_pointerInside = false;
    if (m_magnifierOn)
        updateLensArea(m_lastPointerPosition);
}

void GraphPane::updateLensArea(const QPoint &centre)
{
    viewport()->update(lensRepaintArea.translated(centre));
}

// Scrolling may shift pixels that are already painted, the lens among them, so the whole viewport
// is drawn again while the magnifier is on.
void GraphPane::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (m_magnifierOn)
        viewport()->update();
}

void GraphPane::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    onAutoZoom();
}

void GraphPane::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    const GraphScene *graph = graphScene();
    if (!graph || graph->nodes().isEmpty()) {
        drawTextInRect(viewport(),
                       QStringLiteral("ADD YOUR DATA\ndrag files here; or\nclick [%1] or [%2] buttons")
                           .arg(QStringLiteral("From File"), QStringLiteral("From Clipboard")),
                       false);
    }
    // Drawn after the base class has painted, so the lens lies over the items.
    if (m_magnifierOn && m_pointerInside)
        drawMagnifier();
}

void GraphPane::drawMagnifier()
{
    int width = lensWidth;
    int height = lensHeight;
    const QSize area = viewport()->size();
    if (area.height() < lensHeight)
        height = area.height();
    // A narrow viewport sets both sides, keeping the lens twice as wide as high: 300 pixels of
    // width give a height of 150.
    if (area.width() < lensWidth) {
        width = area.width();
        height = width / 2;
    }
    if (width <= 0 || height <= 0)
        return;
    // At full height this is 225 / 247.5, about 0.91. Dividing by the zoom lets the lens make up
    // for a shrunken drawing: at zoom 0.25 it becomes about 3.64, while at 0.5 it is about 1.82
    // and is raised to the minimum of 3. The lower bound on the scale keeps the division away from
    // zero.
    double magnification = height / lensScaleBase;
    const double scale = zoomFactor();
    if (scale > 0.001 && scale < 1.0)
        magnification /= scale;
    magnification = qMax(magnification, minimumMagnification);

    QRect target(0, 0, width, height);
    target.moveCenter(m_lastPointerPosition);
    // At magnification 3 a lens of 450 by 225 shows a source of 150 by 75 viewport pixels around
    // the pointer.
    QRect source(0, 0, qRound(width / magnification), qRound(height / magnification));
    source.moveCenter(m_lastPointerPosition);

    // The mask depends only on the size, so it is kept between paints and rebuilt with the picture
    // when the size changes.
    if (m_lensMask.size() != QSize(width, height)) {
        m_lensMask = QBitmap(width, height);
        m_lensMask.clear();
        QPainter maskPainter(&m_lensMask);
        maskPainter.setPen(Qt::NoPen);
        maskPainter.setBrush(Qt::color1);
        // Qt caps each corner radius at half the side, so at 450 by 225 the lens is a full
        // ellipse.
        maskPainter.drawRoundedRect(QRect(0, 0, width, height), height, height, Qt::AbsoluteSize);
        m_lensPicture = QPixmap(width, height);
    }
    // The picture is reused, so the previous contents must be cleared before the scene is rendered
    // into it.
    m_lensPicture.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the picture is copied and drawn.
        QPainter picturePainter(&m_lensPicture);
        picturePainter.setRenderHint(QPainter::Antialiasing);
        // render() draws the scene directly instead of going through paintEvent(), so the lens
        // neither appears inside itself nor recurses.
        render(&picturePainter, QRectF(0, 0, width, height), source, Qt::KeepAspectRatio);
    }
    // The mask is set on a copy, which leaves the reusable picture unmasked for the next
    // rendering.
    QPixmap masked = m_lensPicture;
    masked.setMask(m_lensMask);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(target, masked);
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(target, height, height, Qt::AbsoluteSize);
}

// Decides by the kind of data alone and does not call the base class, which would leave the answer
// to the items under the pointer.
void GraphPane::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphPane::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphPane::dropEvent(QDropEvent *event)
{
    if (!isInteractive())
        return;
    QGraphicsView::dropEvent(event);
    const QMimeData *data = event->mimeData();
    const QPointF position = mapToScene(event->pos());
    // URLs are tested first because dragged files often carry a text form as well; such a drop is
    // reported once, as files.
    if (data->hasUrls()) {
        event->acceptProposedAction();
        emit filesDropped(data->urls(), position);
    } else if (data->hasText()) {
        event->acceptProposedAction();
        emit textDropped(data->text(), position);
    }
}
