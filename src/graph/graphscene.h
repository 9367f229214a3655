#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class Colors;
class Connection;
class ConnectionGuide;
class IONode;
class Node;
class NoteNode;
class Transform;
class TransformNode;

// The scene of one document's flow: it owns the items and connections, finds
// them, runs them in dependency order (graphscenerun.cpp), copies itself for
// undo (graphsceneundo.cpp), keeps items on its grid (graphscenegrid.cpp) and
// names and copies branches (graphscenebranch.cpp).
class GraphScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // The modes of a run.
    enum RunMode { Everything = 0, Changes = 1, Selected = 2, EverythingReleasing = 3 };
    // Which connections of the selected items a disconnection removes.
    enum class DisconnectMode : int { FromSelected = 0, ToSelected = 1, Selected = 2 };

    static constexpr double gridColumnSpacing = 239.4;
    static constexpr double gridRowSpacing = 119.7;
    static constexpr double snapTolerance = 0.2394;
    static constexpr double overlapDistance = 11.8503;
    static constexpr double pushStep = 11.97;
    static constexpr double sceneMargin = 45.0;

    explicit GraphScene(QObject *parent = nullptr);
    ~GraphScene() override;

    // Item lists in the scene's item order; selectedOnly keeps the selected ones.
    QList<Node *> nodes(bool selectedOnly = false) const;
    QList<IONode *> inputNodes(bool selectedOnly = false) const;
    QList<IONode *> outputNodes(bool selectedOnly = false) const;
    QList<TransformNode *> transformNodes(bool selectedOnly = false) const;
    QList<NoteNode *> noteNodes(bool selectedOnly = false) const;
    QList<Connection *> connections(bool selectedOnly = false) const;
    QList<Node *> nodesInState(int state, bool selectedOnly = false) const;
    QList<Node *> rootNodes() const;

    Node *findNodeById(int id) const;
    // The topmost item whose box holds the scene point: a click there means that item.
    Node *nodeAt(const QPointF &scenePoint) const;
    Node *findOutputNodeById(int id) const;
    QList<IONode *> inputNodesWithAlias(const QString &alias) const;
    // The files the inputs that read a file name, in the scene's order.
    QStringList inputFilePaths() const;
    virtual Node *previousSibling(Node *node) const;
    virtual Node *nextSibling(Node *node) const;
    bool isConnecting() const { return m_connectionGuide != nullptr; }
    Node *connectionStart() const { return m_connectionStart; }

    bool twoSelectedUpToDate() const;
    bool severalSelectedUpToDate() const;
    static bool isSingleSourceSelection(int inputs, int transforms, int outputs);

    void selectAll();
    void selectNthInput(int n);
    void selectNthOutput(int n);

    // Colours of the current scheme, or of the override (the preferences' preview).
    QColor color(int role, bool keepAlpha) const;
    QColor selectionColor() const;
    double connectionThickness() const;
    int gradientEffect() const;
    void setColors(Colors *colors) { m_colorsOverride = colors; }

    void deleteAllItems();
    void setInputWatchActive(bool active);
    // The files the flow reads and the single files it writes.
    QStringList filePaths() const;
    // Paths of the files in the folder, stopping once more than maxCount were found.
    static QStringList filesInFolder(const QString &folder, int maxCount, bool *tooMany, bool recursive);
    QList<Node *> findNodes(const QStringList &terms, bool matchAll, bool names, bool comments,
                            bool optionValues, bool ids, bool headers, bool data, bool inputs,
                            bool transforms, bool outputs, bool notes, Qt::CaseSensitivity cs) const;

    // The run engine.
    void run(int mode, bool silent);
    void runIfAutoRun();
    bool isRunning() const { return m_running; }
    int totalToProcess() const { return m_totalToProcess; }
    int processedCount() const { return m_processedCount; }
    // Rows counted by transform items are kept in memory and added to the
    // settings at most once a minute, and when the program ends.
    static void addRowsProcessed(qint64 rows);
    static void flushRowsProcessed();
    // The rows counted since the last flush, not yet in the settings.
    static quint64 pendingRowsProcessed();

    // Undo snapshots.
    GraphScene *clone() const;
    bool isSameAs(const GraphScene *other) const;
    void setUndoText(const QString &text) { m_undoText = text; }
    QString undoText() const { return m_undoText; }

    // Grid, snapping and placement.
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool on);
    QList<Node *> snapNodes(const QList<Node *> &items);
    void snapNode(Node *item);
    QList<Node *> collidingNodes(const Node *item) const;
    bool collides(const Node *item, const QList<Node *> &ignored) const;
    QRectF nodesBoundingRect() const;
    void updateSceneRect();
    void placeNote(NoteNode *note);
    QPointF newDownstreamPosition() const;

    // Adding items (graphsceneadd.cpp).
    void addInputFiles(const QStringList &paths, QPointF position = QPointF());
    IONode *createInputNode(const QString &path, const QString &sheet, QPointF base, double *offset);
    IONode *addClipboardInput(const QString &text, QPointF position = QPointF());
    void addNodeAt(Node *node, QPointF position);
    QPointF newNodePosition() const;
    NoteNode *addNote(QPointF position);
    IONode *addOutput(const QString &path, int fileType);
    static bool canAddTransform(const Transform *prototype, int inputs, int transforms, int outputs, int notes,
                                int connections);
    // Why a transform cannot be added to the selection.
    QString refusedTransformText(const Transform *prototype, int inputs, int transforms, int outputs,
                                 int connections) const;
    TransformNode *addTransform(const Transform *prototype);
    void placeAtFreeSpot(Node *item, const QList<Node *> &ignored);
    bool isInputPath(const QString &path) const;

    // Connecting, disconnecting, deleting (graphsceneedit.cpp).
    void startConnecting(Node *node);
    QList<Node *> connectionTargets(const Node *source) const;
    void connectTo(Node *end);
    int countAffectedColumnOptions(bool includeSelected) const;
    void disconnectSelected(DisconnectMode mode);
    void deleteSelected();

    // Aliases, branch copies and the connection being drawn. An alias is
    // made of the file's base name, its first 30 units cut on a whole character.
    static QString aliasBase(const QString &path);
    QString uniqueAlias(const QString &path) const;
    Node *branchRoot() const;
    void duplicateNodes(const QList<Node *> &items, QHash<Node *, Node *> *copies);
    void cancelConnecting();

    // The process is about to end: the items' cells are left for the system
    // to take back at once, instead of being freed one by one.
    void leaveDatasetsToExit();

signals:
    void nodesAdded();
    void nodesDeleted();
    void nodesPosChanged();
    void nodeDataChanged(Node *node);
    // Any item's state changed; several changes in a row come one by one.
    void nodeStateChanged(Node *node);
    void nodeParametersChanged(TransformNode *node);
    void completedTransforms();
    void fileOpen(const QString &path);
    void showStatusBarMessage(const QString &text);
    void showWarningMessage(const QString &text);
    void showCriticalMessage(const QString &text);
    void showTempMessage(const QString &text);
    void showLogMessage(const QString &text);
    void showNodeLogMessage(const QString &text);
    void showProgress(int percent);
    void showProgressBusyStart();
    void showProgressBusyEnd();
    void allowUserInteraction(bool allow);
    void doubleClickNode();
    void transformNodeAddedByUser(const QString &typeName);

public slots:
    void onConnectFromSelected();
    // Adds the transform whose prototype the triggering menu action carries.
    void onAddedTransformFromRightClick();
    void onDuplicateBranch();
    // With at least two items selected, all up to date: the comparison windows.
    void onCompareDatasets();
    void onCompareHeaders();
    void onHighlightTransformNodes(bool on, int transformType);
    void onPosChanged(const QList<Node *> &moved);
    void onSourceChanged(Node *node);
    void onProcessingStart(Node *node);
    void onProcessed(Node *node, double fractionProcessed);
    void onProcessingEnd(Node *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    static bool isReadableFormat(int fileType);
    void releaseDatasets();
    void runSelected();
    void runOnce(int mode, bool silent);
    void runFromRoots(bool releaseUpstream);
    void logRunSummary(qint64 elapsedMs);
    bool nodeMatches(const Node *node, const QString &term, bool names, bool comments,
                     bool optionValues, bool ids, bool headers, bool data,
                     Qt::CaseSensitivity cs) const;
    void selectNth(QList<Node *> items, int n);

    bool m_running = false;
    bool m_changesWaiting = false; // a run of changes asked for during a run
    ConnectionGuide *m_connectionGuide = nullptr;
    Node *m_connectionStart = nullptr;
    int m_totalToProcess = 0;
    int m_processedCount = 0;
    bool m_snapToGrid = true;
    QString m_undoText;
    Colors *m_colorsOverride = nullptr;
    bool m_doubleClickPending = false;
};
