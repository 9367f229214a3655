// Input and output items that exist only in the tests: an input that
// "reads" a dataset held in memory (or fails), and an output that keeps the
// dataset it was given instead of writing a file.
#pragma once

#include "core/enums.h"
#include "core/mainwindowinterface.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/transformnode.h"

#include "../transform/testtransforms.h"

#include <QMainWindow>

#include <functional>

// Nodes, a scene and a window for graph tests, so that a graph can be run without touching a file.
// Data starts in an input's source, is copied into its dataset() when the node computes, and an
// output copies the dataset() of its first upstream node in turn. Counters record how often each
// side computed, and public fields let a test steer an input's read. TestScene hands out placed
// and linked items, which it owns once they are added. UndoRecorder keeps the hints of opened undo
// steps and counts the closed ones.
class FakeInputNode : public IONode
{
public:
    explicit FakeInputNode(const QString &path = QStringLiteral("/data/in.csv"), int id = -1)
        : IONode(0, id, 0, QString(), QString(), path, QString(), 0, QChar(), QStringLiteral("UTF-8"))
    {
        // Two columns, a and b, and the single row 1, x. The pane's preview test expects this size
        // as "2 cols x 1 row".
        source.setColumnCount(2);
        source.setHeader({QStringLiteral("a"), QStringLiteral("b")});
        source.setHasHeader(true);
        source.appendRow({QStringLiteral("1"), QStringLiteral("x")}, true);
    }

    Node *clone() const override
    {
        // The copy gets this node's data but not its test switches: reads starts at 0, and fails,
        // watchActive and whileReading have their defaults.
        auto *copy = new FakeInputNode(path(), id());
        copy->setPos(pos());
        copy->setAlias(alias());
        copy->setComment(comment());
        copy->source = source;
        return copy;
    }
    QString displayName() const override { return QStringLiteral("in.csv"); }
    QColor borderColor(bool) const override { return Qt::black; }
    QColor fillColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    bool canProcess() const override { return true; }
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return unlimited; }
    QString description() const override { return QStringLiteral("Input from %1.").arg(path()); }
    QString helpTopic() const override { return QStringLiteral("Input_data"); }
    void refreshParameters() override {}
    void remapColumnIds(const QHash<int, int> &) override {}
    SummaryRows propertyRows(bool, bool) const override { return SummaryRows(); }
    SummaryRows optionRows() const override { return SummaryRows(); }
    QString resultText() const override { return QStringLiteral("read"); }
    int type() const override { return InputType; }
    void setWatchActive(bool active) override { watchActive = active; }

    // What a successful read delivers. A change made here reaches dataset() at the next
    // computeDataset(), not before.
    Dataset source;
    bool fails = false;
    bool watchActive = true;
    int reads = 0;
    // Optional hook that runs inside a read, before fails and source are looked at, so it can
    // still change the outcome of that same read.
    std::function<void(FakeInputNode *)> whileReading;

protected:
    bool computeDataset() override
    {
        // Counted before the outcome is known, so failed reads count too.
        ++reads;
        if (whileReading)
            whileReading(this);
        if (fails) {
            addWarning(QStringLiteral("File '%1' not found").arg(path()));
            return false;
        }
        // A copy, so that source stays intact for the next read.
        dataset() = source;
        return true;
    }
};

class FakeOutputNode : public IONode
{
public:
    explicit FakeOutputNode(const QString &path = QStringLiteral("/data/out.csv"), int id = -1)
        : IONode(0, id, 0, QString(), QString(), path, QString(), 0, QChar(), QStringLiteral("UTF-8"))
    {
    }

    Node *clone() const override
    {
        // enabled is carried over, so the copy of a disabled output stays disabled, while writes
        // starts again at 0.
        auto *copy = new FakeOutputNode(path(), id());
        copy->setPos(pos());
        copy->setAlias(alias());
        copy->multipleFiles = multipleFiles;
        copy->enabled = enabled;
        return copy;
    }
    QString displayName() const override { return QStringLiteral("out.csv"); }
    QColor borderColor(bool) const override { return Qt::black; }
    QColor fillColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    // Unlike an input, which can process at any time, an output has to wait for the nodes above
    // it.
    bool canProcess() const override { return upstreamUpToDate(); }
    int maxInputs() const override { return 1; }
    int maxOutputs() const override { return 0; }
    QString description() const override { return QStringLiteral("Output to %1.").arg(path()); }
    QString helpTopic() const override { return QStringLiteral("Output_data"); }
    void refreshParameters() override {}
    void remapColumnIds(const QHash<int, int> &) override {}
    SummaryRows propertyRows(bool, bool) const override { return SummaryRows(); }
    SummaryRows optionRows() const override { return SummaryRows(); }
    QString resultText() const override { return QStringLiteral("written"); }
    int type() const override { return OutputType; }
    bool writesMultipleFiles() const override { return multipleFiles; }
    void disableWriting() override { enabled = false; }
    // Appended after the base values, which keep their positions; disableWriting() therefore shows
    // up as a change in the last value.
    QVariantList stateValues() const override { return IONode::stateValues() << enabled; }

    bool multipleFiles = false;
    bool enabled = true;
    int writes = 0;

protected:
    bool computeDataset() override
    {
        ++writes;
        const QList<Node *> inputs = upstreamNodes(false);
        // With nothing connected, dataset() is left as it is and the computation still succeeds.
        if (!inputs.isEmpty())
            dataset() = inputs.first()->dataset();
        return true;
    }
};

// A scene with helpers that place and connect items the way the editing
// commands will.
class TestScene : public GraphScene
{
public:
    // Returns the concrete type, so that a test can go on to use fields such as fails or writes
    // without a cast.
    template<typename Kind>
    Kind *place(Kind *node, QPointF centre)
    {
        // The scene takes ownership here, so the caller must not delete the node while it is in
        // the scene.
        addItem(node);
        node->setCentre(centre);
        node->connectToScene(this);
        return node;
    }
    FakeInputNode *placeInput(QPointF centre, const QString &path = QStringLiteral("/data/in.csv"))
    {
        return place(new FakeInputNode(path), centre);
    }
    FakeOutputNode *placeOutput(QPointF centre, const QString &path = QStringLiteral("/data/out.csv"))
    {
        return place(new FakeOutputNode(path), centre);
    }
    TransformNode *placeTransform(QPointF centre, const TestKindInfo &info = TestKindInfo())
    {
        // The parameters are created while the transform is still held here; afterwards the node
        // takes it over and the pointer is empty.
        auto transform = std::make_unique<TestStackTransform>(info);
        transform->createParameters({}, false);
        return place(new TransformNode(std::move(transform)), centre);
    }
    Connection *link(Node *start, Node *end)
    {
        // start is the upstream end and end the downstream one. Both are passed to the update,
        // since the new line concerns each of them.
        auto *connection = new Connection(start, end);
        addItem(connection);
        Connection::updateConnections(QList<Node *>{start, end});
        return connection;
    }
};

// A main window that only records the undo steps the scene opens and closes.
class UndoRecorder : public QMainWindow, public MainWindowInterface
{
public:
    QString documentPath() const override { return QString(); }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }
    // One hint for each opened step, in order; when each step has been closed, finished equals the
    // length of this list.
    void onPrepareUndo(const QString &hint) override { prepared.append(hint); }
    void onFinishUndo() override { ++finished; }

    QStringList prepared;
    int finished = 0;
};
