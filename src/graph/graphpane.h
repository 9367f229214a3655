#pragma once

#include <QBitmap>
#include <QGraphicsView>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QUrl>
#include <QVector>

#include <memory>

class GraphPaneToolTip;
class GraphScene;
class Node;
class QMenu;

// The centre pane: the view on the scene of the open document. It zooms
// (buttons, wheel, pinch, fit), magnifies under the pointer, takes dropped
// files and text, opens the context and quick-add menus (graphpanemenus.cpp),
// moves the selection along connections and shows tool tips.
//
// Commands that belong to the main window leave the pane as signals; the
// window's own actions shown in the context menu are handed in.
class GraphPane : public QGraphicsView
{
    Q_OBJECT

public:
    // The main window's actions that the context menu shows as they are.
    enum class WindowAction { RunChanged, RunSelected, ZoomSelected, CompareHeaders, CompareData, Delete };

    static constexpr double maximumZoom = 3.0;
    static constexpr double minimumZoom = 0.1;
    static constexpr double zoomInStep = 1.25;
    static constexpr double zoomOutStep = 0.8;
    // Fitting the drawing shows at least three columns and three rows of items.
    static constexpr double minimumFitWidth = 658.8;
    static constexpr double minimumFitHeight = 329.4;
    static constexpr qint64 copyQuestionCells = 1000000;

    explicit GraphPane(QWidget *parent = nullptr);
    ~GraphPane() override;

    GraphScene *graphScene() const;
    void setWindowAction(WindowAction role, QAction *action);

    bool canZoomIn() const;
    bool canZoomOut() const;
    double zoomFactor() const;
    void scaleBy(double factor);
    bool isZoomToFit() const { return m_zoomToFit; }
    void setZoomToFit(bool on);
    void zoomSelected();
    void fitSelectedItems();
    bool isMagnifierOn() const { return m_magnifierOn; }

    void clearToolTip();
    void selectUpstream();
    void selectDownstream();
    void selectPreviousSibling();
    void selectNextSibling();
    void showDataPreviewUnderCursor();
    bool isPointerOverPane() const;

    // Menus (graphpanemenus.cpp). The create functions build what the show
    // functions run, so that the entries can be checked without a user.
    void showContextMenu(const QPoint &viewportPosition);
    std::unique_ptr<QMenu> createContextMenu(const QPoint &viewportPosition);
    void showQuickAddMenu(const QString &text, const QPoint &screenPosition);
    // Null when the selection takes no transform.
    std::unique_ptr<QMenu> createQuickAddMenu(const QString &text, const QPoint &screenPosition);

signals:
    void zoomButtonClicked();
    // Commands of the main window; positions are in scene coordinates.
    void showNodeFullscreenRequested();
    void helpRequested();
    void inputFromFileRequested(const QPointF &position);
    void inputFromClipboardRequested(const QPointF &position);
    void outputToFileRequested();
    void addNoteRequested(const QPointF &position);
    // mode: a GraphScene::DisconnectMode.
    void disconnectRequested(int mode);
    void filesDropped(const QList<QUrl> &urls, const QPointF &position);
    void textDropped(const QString &text, const QPointF &position);

public slots:
    void onNodesAdded();
    void onNodesDeleted();
    void onAutoZoom();
    void onZoomToFit();
    void onZoomIn();
    void onZoomOut();
    void onCopyDataSelected();
    void onMagnifyUnderCursor(bool on);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // One zoom step of the wheel or a pinch; false when the limit refuses it.
    bool zoomStep(bool in);
    void fitRect(const QRectF &rect);
    void selectAndShow(Node *node);
    Node *firstSelectedNode() const;
    void drawMagnifier();
    void updateLensArea(const QPoint &centre);
    QAction *windowAction(WindowAction role) const;

    bool m_zoomToFit = true;
    std::unique_ptr<GraphPaneToolTip> m_toolTip;
    bool m_magnifierOn = false;
    QPoint m_lastPointerPosition;
    bool m_pointerInside = true;
    QBitmap m_lensMask;
    QPixmap m_lensPicture;
    QVector<QAction *> m_windowActions;
};
