#pragma once

#include "core/dataset.h"
#include "graph/progressthrottle.h"
#include "transform/sourceitem.h"

#include <QColor>
#include <QDateTime>
#include <QGraphicsObject>
#include <QHash>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QVariantList>

class Connection;
class ConnectFromNodeOverlayItem;
class ConnectToNodeOverlayItem;
class GraphScene;
class NoteNode;
class QGraphicsDropShadowEffect;
class QTimer;
class TimingBar;
enum class ItemStatus : int;

// One (label, value HTML) row of an item's summary.
using SummaryRow = QPair<QString, QString>;
using SummaryRows = QList<SummaryRow>;

// The base of every item of the flow: a box of the scene, and the unit of
// work of the run engine. Each item owns the dataset its last processing
// produced, its state and messages; connections are owned by the scene and
// only listed here.
//
// The run logic (states, neighbours, the process protocol, progress) lives
// in node.cpp, the texts in nodetexts.cpp and the drawing in nodepainter.cpp.
class Node : public QGraphicsObject, public SourceItem
{
    Q_OBJECT

public:
    enum ItemType {
        InputType = UserType + 1,
        TransformType = UserType + 2,
        OutputType = UserType + 3,
        NoteType = UserType + 4
    };
    enum Direction { Outgoing = 0, Incoming = 1, BothDirections = 2 };
    static constexpr int unlimited = 2147483647;
    static constexpr double boxWidth = 180.0;
    static constexpr double boxHeight = 90.0;

    // id -1 takes the next value of the process-wide counter.
    Node(int id, const QString &comment, const QString &alias);
    ~Node() override;

    // Same kind, id, comment, position and options; no dataset, "Needs updating".
    virtual Node *clone() const = 0;
    virtual QString toolTipHtml(bool longer) const;
    void setId(int id);
    int id() const override { return m_id; }
    QString comment() const { return m_comment; }
    virtual void setComment(const QString &comment);
    // The centre of the box in the parent's coordinates.
    QPointF centre() const;
    void setCentre(const QPointF &centre);
    QString displayName() const override = 0;
    virtual QString logName() const;
    virtual QString typeName() const;
    QString typeLabel() const;
    QString logLine() const;
    QString summaryTableHtml(bool forToolTip, bool longer, int wrapAt, int cellLimit,
                             int totalLimit) const;
    virtual QString headerName() const;
    // plain: the colour as the scheme has it; otherwise lightened (items that need updating).
    virtual QColor borderColor(bool plain) const = 0;
    virtual QColor fillColor(bool plain) const = 0;
    virtual QColor textColor(bool plain) const = 0;
    int gradientEffect() const;
    // Where a connection meets the box: side 0 the output (right) edge, 1 the input edge.
    QPointF anchorPoint(int side, double dy, double gap) const;
    static constexpr double frameWidth = 6.0;
    static constexpr double borderWidth = 2.0;
    static constexpr double hoverBorderWidth = 4.0;
    static constexpr double highlightBorderWidth = 3.0;

    void addLinkedItem(Connection *connection);
    QList<Connection *> connections(int which) const;
    virtual void removeLinkedItem(Connection *connection);
    void deleteConnections(int which);
    // Marks everything downstream "Needs updating", deletes the connections, then the item.
    void deleteWithConnections();
    void setMoved(bool moved) { m_moved = moved; }
    bool isMoved() const { return m_moved; }

    // An ItemStatus value; with propagate the whole downstream branch takes it too.
    void setState(int state, bool propagate);
    int state() const override;
    bool isFinished() const;
    bool upstreamUpToDate() const;
    virtual bool canProcess() const = 0;
    QString shortSizeText() const;
    // "<rows> row(s) x <columns> col(s)", the size of the result in full.
    QString resultSizeText() const;
    virtual int boxShape() const { return 0; }

    const Dataset &dataset() const override { return m_dataset; }
    Dataset &dataset() { return m_dataset; }
    QStringList columnNames() const;
    QStringList columnValuesText(int maxRows, int maxLength) const;
    int columnCount() const override { return m_dataset.columnCount(); }
    int rowCount() const { return m_dataset.rowCount(); }
    bool hasHeader() const override { return m_dataset.hasHeader(); }

    virtual int maxInputs() const = 0;
    virtual int maxOutputs() const = 0;
    // Direct neighbours; sorted: by position, rows first (see positionorder.h).
    QList<Node *> upstreamNodes(bool sorted) const;
    QList<Node *> downstreamNodes(bool sorted) const;
    QList<Node *> siblingNodes(bool includeSelf) const;
    Node *previousSibling() const;
    Node *nextSibling() const;
    // Every item up or down the graph, each once.
    QSet<Node *> allUpstreamNodes(bool includeSelf) const;
    QSet<Node *> allUpstreamNodesOfType(int type, bool includeSelf) const;
    QSet<Node *> allDownstreamNodes(bool includeSelf) const;
    QSet<Node *> allDownstreamNodesOfType(int type, bool includeSelf) const;
    QSet<Node *> downstreamTransformNodes(bool recursive) const;
    bool isUpstreamOf(const Node *other) const;
    bool isDirectlyDownstreamOf(const Node *other) const;

    void setProgress(double progress) { m_progress = progress; }
    double progress() const { return m_progress; }
    // Computes the item when it can, then with recurse passes the call on to
    // the downstream items. Items that compute something implement
    // computeDataset; the protocol itself is the same for every kind.
    virtual void process(bool recurse, bool releaseUpstream);
    QString alias() const { return m_alias; }
    void setAlias(const QString &alias);
    virtual void connectToScene(GraphScene *scene);
    // Progress of done out of total when done is a multiple of every; may end
    // the run for lack of memory by throwing MaxMemoryException.
    void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to);

    virtual bool hasWarnings() const;
    virtual QString warningsText(bool skipEmpty) const;
    virtual bool hasInformation() const;
    virtual QString informationText(bool skipEmpty) const;
    QStringList warnings() const { return m_warnings; }
    QStringList information() const { return m_information; }
    void addWarning(const QString &text) { m_warnings.append(text); }
    void addInformation(const QString &text) { m_information.append(text); }
    // Values that change when the document changes; compared by the undo snapshots.
    virtual QVariantList stateValues() const;
    QString resultSummary() const;
    // A NodeStatusIcon kind; outside 0-5 no icon is drawn.
    virtual int statusIcon() const;
    virtual QString description() const = 0;
    virtual QString helpTopic() const = 0;
    GraphScene *graphScene() const;
    virtual bool showsTiming() const { return true; }
    qint64 processingMsecs() const { return m_processingTime; }
    QDateTime lastProcessed() const { return m_processedAt; }
    // The run (currentRunNumber) in which the item last computed; 0 before
    // its first. An item set to "Error" by a failure before it computes nothing.
    quint64 processedInRun() const { return m_processedInRun; }
    QStringList optionValues() const;
    virtual void refreshParameters() = 0;
    virtual void remapColumnIds(const QHash<int, int> &itemIds) = 0;
    SummaryRows generalRows(bool forToolTip) const;
    virtual SummaryRows propertyRows(bool forToolTip, bool longer) const = 0;
    SummaryRows noteRows(bool forToolTip, bool longer) const;
    SummaryRows fileRows(const QString &path, bool readable, bool writable) const;
    virtual SummaryRows optionRows() const = 0;
    virtual QString resultText() const = 0;

    // Lets the rows go; the columns stay.
    void clearDataset();
    void assignColumnIds();
    void releaseUpstreamDatasets();
    void setExample(bool example) { m_example = example; }
    bool isExample() const { return m_example; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    bool isHovered() const { return m_hovered; }

    // Interaction (nodeinteraction.cpp): handles, timing bar, moving with notes.
    // Whether a connection may start here: room for one more, and a target.
    bool canAddOutput() const;
    void showConnectToOverlay();
    void hideConnectFromOverlay();
    void hideConnectToOverlay();
    bool hasConnectFromOverlay() const { return m_connectFromOverlay != nullptr; }
    bool hasConnectToOverlay() const { return m_connectToOverlay != nullptr; }
    void showTiming(double share);
    void hideTiming();
    TimingBar *timingBar() const { return m_timingBar; }
    // How long the pointer rests on an item before its handle shows.
    static void setGuideDelay(int milliseconds);

    // The notes lying against a side of the item whose arrows point at it,
    // with their offsets (item position minus note position).
    QHash<NoteNode *, QPointF> attachedNotes(bool includeSelected) const;
    void refreshAttachedNotes();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
    // The layout of the box (nodepainter.cpp).
    QRectF statusIconRect() const;
    QRectF contentRect() const;
    QRectF nameRect() const;
    QRectF commentRect() const;
    QRectF sizeRect(bool commentShown) const;
    QRectF progressRect(bool commentShown) const;
    QRectF portRect(int part) const;
    // One NodeStatusIcon kind drawn into a rectangle; other kinds draw nothing.
    static void drawStatusIcon(QPainter *painter, const QRectF &rect, int icon);
    static QPixmap statusIconPixmap(int icon, int size);
    // The gradient of a box filled with the colour at the scheme's effect strength.
    static QLinearGradient boxGradient(const QRectF &box, const QColor &fill, int effect);

    // Process-wide: set by the stop action, read by every process call.
    static bool stopRequest();
    static void setStopRequest(bool stop);
    static int nodeIdCounter();
    // Raises the counter above a loaded id, so new ids never repeat one.
    static void raiseNodeIdCounter(int usedId);
    // Starts a new run: each up-to-date item passes the call on once per run.
    static void beginRun();

signals:
    void nodePosChanged(const QList<Node *> &nodes);
    void processingStart(Node *node);
    void processingEnd(Node *node);
    void processed(Node *node, double fraction);
    // The item's state (ItemStatus) became another one.
    void stateChanged(Node *node);

public slots:
    // Progress of the item's work: the memory check and a throttled repaint.
    void onProcessed(double fractionProcessed);
    void onUpdateConnectionGuide();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // Fills the dataset and the messages; false puts the item in "Error".
    virtual bool computeDataset() = 0;
    // After the state is set and processingEnd emitted.
    virtual void finishProcessing() {}
    void setStoredState(int state);
    int storedState() const { return m_storedState; }
    // For items that end a run before computing (no input, nothing to do).
    void clearMessages()
    {
        m_warnings.clear();
        m_information.clear();
    }
    // The colour of a role in the item's scene (the application's without one).
    QColor roleColor(int role, bool plain) const;
    // The drop shadow in the scheme's shadow colour; none without one.
    void updateShadow();
    // The frame: the selection colour when selected, else the border colour,
    // wider when highlighted or hovered.
    QPen framePen(const QPen &base, const QColor &selection) const;

private:
    void runProcessing(bool releaseUpstream);
    // computeDataset and the state it leaves: the memory ceiling's own stop
    // (no one in a window to ask) ends this item in error rather than the
    // whole program; the user's Stop ends it unfinished, "Needs updating".
    ItemStatus computeUntilEnded();
    void releaseUnfinishedResult();
    QSet<Node *> reachableNodes(bool upstream, bool includeSelf) const;

    Dataset m_dataset;
    int m_storedState = 0;
    qint64 m_processingTime = 0;
    QDateTime m_processedAt;
    quint64 m_processedInRun = 0;
    QStringList m_warnings;
    QStringList m_information;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    bool m_hovered = false;
    bool m_highlighted = false;
    QString m_alias;
    QList<Connection *> m_linkedItems;
    int m_id = -1;
    bool m_moved = false;
    QString m_comment;
    double m_progress = 0.0;
    bool m_example = false;
    ProgressThrottle m_progressThrottle;
    QHash<NoteNode *, QPointF> m_attachedNoteOffsets;
    quint64 m_passedOnInRun = 0;
    ConnectFromNodeOverlayItem *m_connectFromOverlay = nullptr;
    ConnectToNodeOverlayItem *m_connectToOverlay = nullptr;
    TimingBar *m_timingBar = nullptr;
    QTimer *m_guideTimer = nullptr;
};

// The item kinds of the graph.
bool isDataNodeType(int type);
bool isDataNode(const QGraphicsItem *item);
QString nodeTypeName(int type, bool withAmpersand);
