// The scene's queries, its undo snapshots and its branch services.
#include <QtTest>

#include "core/colors.h"
#include "core/colorutils.h"
#include "core/appaccess.h"
#include "graph/connection.h"
#include "graph/notenode.h"
#include "graph/undocheckpoint.h"
#include "testnodes.h"

#include "../core/testapplication.h"

#include <QTemporaryDir>

namespace {

// Builds small graphs and checks what the scene reports about them: queries and their order,
// selection, cloning and comparison, alias generation, duplication and deletion. A graph test
// creates its own TestScene, places nodes by position, links them where edges matter and compares
// the results; the folder tests work on temporary files and the checkpoint test on a recorder.
// Data-driven tests read their rows from the slot of the same name ending in _data. Two things
// outlast a single test: the application object held by the fixture and the static stop flag of
// Node, which init() clears.
class NoSelectionColor : public Colors
{
public:
    // The base receives a callable instead of a settings object, so settings() is looked up when
    // the base invokes it.
    NoSelectionColor() : Colors([] { return ::settings(); }) {}
    // Role 0 answers with an invalid QColor while other roles keep the scheme's colours. That puts
    // a scheme in place that has no selection colour, which selectionColorFallsBack() needs to
    // reach the fallback.
    QColor color(int role) const override { return role == 0 ? QColor() : Colors::color(role); }
};

// Keeps the order of the nodes, so comparing the returned list checks a query's sorting as well as
// its matches.
QStringList aliasesOf(const QList<Node *> &nodes)
{
    QStringList aliases;
    for (const Node *node : nodes)
        aliases.append(node->alias());
    return aliases;
}

} // namespace

class TestGraphScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void selectedConnectionIsNoNode();
    void notesCountAsUpToDate();
    void findNodes_data();
    void findNodes();
    void findNodesById();
    void findNodesInPositionOrder();
    void filesInFolderStopsAfterLimit();
    void filesInFolderListsFoldersLast();
    void selectNthInput();
    void selectionTests();
    void rootSiblingsInColumnOrder();
    void selectionColorFallsBack();
    void filePathsOfInputsAndSingleOutputs();
    void cloneCopiesItemsAndConnections();
    void sameAsAfterEdits();
    void undoCheckpointOpensOnce();
    void uniqueAlias_data();
    void uniqueAlias();
    void branchRoot();
    void duplicateCopiesJoinOnce();
    void cancelConnectingWithoutGuide();
    void deleteWithConnectionsMarksDownstream();
    void deleteAllItems();

private:
    // Being a member, it exists before the first test slot runs and outlives the scenes, which are
    // local to the slots.
    TestApplication m_application;
};

void TestGraphScene::init()
{
    // The flag belongs to the class, not to a node, so a value left set would carry over into the
    // tests that call run().
    Node::setStopRequest(false);
}

void TestGraphScene::selectedConnectionIsNoNode()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    FakeOutputNode *output = scene.placeOutput({240, 0});
    Connection *connection = scene.link(input, output);
    connection->setSelected(true);
    // A connection can be selected like a node, but the node query must leave it out.
    QVERIFY(scene.nodes(true).isEmpty());
    QCOMPARE(scene.connections(true), QList<Connection *>{connection});
    // The connection is selected and still counted here, so false means "no filter", not
    // "unselected ones".
    QCOMPARE(scene.connections(false).size(), 1);
    QCOMPARE(scene.rootNodes(), QList<Node *>{input});
    QCOMPARE(connection->node(0), input);
    QCOMPARE(connection->node(1), output);
    // Index 0 is the start and 1 the end; an index beyond them yields null instead of one of the
    // two ends.
    QCOMPARE(connection->node(2), nullptr);
}

void TestGraphScene::notesCountAsUpToDate()
{
    TestScene scene;
    scene.placeInput({0, 0});
    NoteNode *note = scene.place(new NoteNode, {0, 240});
    note->setState(int(ItemStatus::NeedsUpdating), false);
    // The note was just set to NeedsUpdating and is still listed as up to date. The single node
    // found in NeedsUpdating below is the input, which has not been processed yet.
    QCOMPARE(scene.nodesInState(int(ItemStatus::UpToDate)), QList<Node *>{note});
    QCOMPARE(scene.nodesInState(int(ItemStatus::NeedsUpdating)).size(), 1);
    QCOMPARE(scene.noteNodes().size(), 1);
    QCOMPARE(scene.inputNodes().size(), 1);
}

void TestGraphScene::findNodes_data()
{
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<bool>("matchAll");
    QTest::addColumn<QStringList>("found");
    // The rows rely on the texts set in findNodes(): "one" and "three" have the comment "apple",
    // "two" has "pear", and "three" also has a column called "pears".
    QTest::newRow("either term") << QStringList{QStringLiteral("apple"), QStringLiteral("pear")} << false
                                 << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // The terms may match in different fields: "three" has "apple" in its comment and "pear"
    // inside the column name "pears". The other two nodes hold one term each and drop out.
    QTest::newRow("both terms, any field") << QStringList{QStringLiteral("apple"), QStringLiteral("pear")} << true
                                           << QStringList{QStringLiteral("three")};
    // With no terms, "match all" holds for each node because nothing can fail, while "match any"
    // in the next row finds nothing because no term can succeed.
    QTest::newRow("no terms, all") << QStringList() << true
                                   << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    QTest::newRow("no terms, any") << QStringList() << false << QStringList();
    QTest::newRow("case-insensitive") << QStringList{QStringLiteral("APPLE")} << false
                                      << QStringList{QStringLiteral("one"), QStringLiteral("three")};
}

void TestGraphScene::findNodes()
{
    QFETCH(QStringList, terms);
    QFETCH(bool, matchAll);
    QFETCH(QStringList, found);
    TestScene scene;
    FakeInputNode *one = scene.placeInput({0, 0});
    FakeInputNode *two = scene.placeInput({240, 0});
    FakeInputNode *three = scene.placeInput({480, 0});
    one->setAlias(QStringLiteral("one"));
    two->setAlias(QStringLiteral("two"));
    three->setAlias(QStringLiteral("three"));
    one->setComment(QStringLiteral("apple"));
    two->setComment(QStringLiteral("pear"));
    three->setComment(QStringLiteral("apple"));
    three->source.setHeader({QStringLiteral("pears"), QStringLiteral("b")});
    // Processing comes after the header is set on the source, so that the column name "pears" is
    // part of the node's loaded data when the search runs.
    three->process(false, false);
    const QList<Node *> result = scene.findNodes(terms, matchAll, true, true, true, false, true, false, true,
                                                 true, true, true, Qt::CaseInsensitive);
    QCOMPARE(aliasesOf(result), found);
}

void TestGraphScene::findNodesById()
{
    TestScene scene;
    scene.place(new FakeInputNode(QStringLiteral("/a"), 12), {0, 0});
    scene.place(new FakeInputNode(QStringLiteral("/a"), 112), {240, 0});
    scene.place(new FakeInputNode(QStringLiteral("/a"), 120), {480, 0});
    scene.place(new FakeInputNode(QStringLiteral("/a"), 21), {720, 0});
    // Of the six field switches only the fourth, the id, is on. The id matches as text: 12, 112
    // and 120 contain "12" and 21 does not, which gives three results.
    const QList<Node *> result = scene.findNodes({QStringLiteral("12")}, false, false, false, false, true, false,
                                                 false, true, true, true, true, Qt::CaseSensitive);
    QCOMPARE(result.size(), 3);
    // Id 12 comes first because its node lies furthest left, at x = 0.
    QCOMPARE(result.first()->id(), 12);
    // Notes left out by kind.
    QVERIFY(scene.findNodes({}, true, true, true, true, true, true, true, false, true, true, true,
                            Qt::CaseSensitive).isEmpty());
}

void TestGraphScene::findNodesInPositionOrder()
{
    // Left to right; within the same unit of x, top to bottom.
    TestScene scene;
    // Placed in an order that is neither the expected one nor its reverse, so the result cannot
    // come from insertion order. "left" and "below" differ by 0.5 in x and count as one column,
    // where y 0.4 goes before y 120; x 240 and x 480 follow.
    const QList<QPair<QString, QPointF>> items{{QStringLiteral("right"), {480, 0}},
                                               {QStringLiteral("below"), {0.5, 120}},
                                               {QStringLiteral("left"), {0, 0.4}},
                                               {QStringLiteral("middle"), {240, 0}}};
    for (const auto &item : items)
        scene.placeInput(item.second)->setAlias(item.first);
    const QList<Node *> result = scene.findNodes({}, true, true, true, true, true, true, true, true, true, true,
                                                 true, Qt::CaseSensitive);
    QCOMPARE(aliasesOf(result), (QStringList{QStringLiteral("left"), QStringLiteral("below"),
                                             QStringLiteral("middle"), QStringLiteral("right")}));
}

void TestGraphScene::filesInFolderStopsAfterLimit()
{
    QTemporaryDir folder;
    for (int i = 0; i < 1500; ++i) {
        // Opening for writing creates an empty file, and the QFile closes it at the end of each
        // pass, so 1500 handles are not open at once.
        QFile file(folder.filePath(QStringLiteral("f%1.txt").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    bool tooMany = false;
    // The listing stops at the first file over the limit: with 1500 files and a limit of 1000 it
    // returns 1001 entries and sets the flag.
    QCOMPARE(GraphScene::filesInFolder(folder.path(), 1000, &tooMany, false).size(), 1001);
    QVERIFY(tooMany);
    // The flag is read as well as written. It is still true from the call above, so this call
    // returns nothing; a caller that lists several folders with one flag has to reset it to start
    // afresh.
    QVERIFY(GraphScene::filesInFolder(folder.path(), 1000, &tooMany, false).isEmpty());
}

void TestGraphScene::filesInFolderListsFoldersLast()
{
    QTemporaryDir folder;
    // The folder has to exist first, since opening a QFile for writing does not create missing
    // directories.
    QDir(folder.path()).mkdir(QStringLiteral("a"));
    for (const QString &name : {QStringLiteral("a/inner.txt"), QStringLiteral("b.txt")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    bool tooMany = false;
    // By name "a/inner.txt" would sort before "b.txt". The expected order shows that a folder's
    // own files are listed before the contents of its subfolders.
    QCOMPARE(GraphScene::filesInFolder(folder.path(), 1000, &tooMany, true),
             (QStringList{folder.filePath(QStringLiteral("b.txt")), folder.filePath(QStringLiteral("a/inner.txt"))}));
    // Without recursion the subfolder is skipped altogether; its name does not appear as an entry
    // either.
    QCOMPARE(GraphScene::filesInFolder(folder.path(), 1000, &tooMany, false),
             QStringList{folder.filePath(QStringLiteral("b.txt"))});
    QVERIFY(!tooMany);
}

void TestGraphScene::selectNthInput()
{
    TestScene scene;
    QList<FakeInputNode *> inputs;
    // Creates the nodes from the bottom up and prepends them, so inputs[i] lies at y = 120 * i
    // while the creation order is reversed. Counting by creation would therefore select the wrong
    // node.
    for (int i = 9; i >= 0; --i)
        inputs.prepend(scene.placeInput({0, 120.0 * i}));
    // The index is zero-based: 9 is the tenth input, the lowest one.
    scene.selectNthInput(9);
    QCOMPARE(scene.nodes(true), QList<Node *>{inputs.last()});
    // An index past the end leaves the selection as it was instead of clearing it.
    scene.selectNthInput(10);
    QCOMPARE(scene.nodes(true), QList<Node *>{inputs.last()});
    scene.selectNthInput(0);
    QCOMPARE(scene.nodes(true), QList<Node *>{inputs.first()});
    // The scene has no outputs, so even index 0 is out of range and the selected input stays
    // selected.
    scene.selectNthOutput(0);
    QCOMPARE(scene.nodes(true), QList<Node *>{inputs.first()});
}

void TestGraphScene::selectionTests()
{
    TestScene scene;
    QList<Node *> items;
    for (int i = 0; i < 3; ++i) {
        items.append(scene.placeInput({0, 120.0 * i}));
        items.last()->process(false, false);
        items.last()->setSelected(true);
    }
    // Three nodes are selected: too many for the test for two, which needs exactly that number,
    // but enough for the test for several.
    QVERIFY(!scene.twoSelectedUpToDate());
    QVERIFY(scene.severalSelectedUpToDate());
    items.last()->setSelected(false);
    QVERIFY(scene.twoSelectedUpToDate());
    // Two nodes remain selected, so the count still fits. One of them being in error is enough to
    // make both tests fail.
    items.first()->setState(int(ItemStatus::Error), false);
    QVERIFY(!scene.twoSelectedUpToDate());
    QVERIFY(!scene.severalSelectedUpToDate());
    // The first two counts must add up to one and the third must be zero: (1, 0, 0) and (0, 1, 0)
    // pass, (1, 1, 0) has two sources and (1, 0, 1) has something else selected.
    QVERIFY(GraphScene::isSingleSourceSelection(1, 0, 0));
    QVERIFY(GraphScene::isSingleSourceSelection(0, 1, 0));
    QVERIFY(!GraphScene::isSingleSourceSelection(1, 1, 0));
    QVERIFY(!GraphScene::isSingleSourceSelection(1, 0, 1));
}

void TestGraphScene::rootSiblingsInColumnOrder()
{
    TestScene scene;
    FakeInputNode *left = scene.placeInput({0, 0});
    FakeInputNode *right = scene.placeInput({240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    // The link does not take "right" out of the roots, because only incoming connections do that.
    // The two inputs therefore stay siblings, ordered by x.
    scene.link(right, output);
    QCOMPARE(scene.previousSibling(left), nullptr);
    QCOMPARE(scene.nextSibling(left), right);
    QCOMPARE(scene.previousSibling(right), left);
    // The output has an upstream node, so it is not a root, and it is the single child of "right".
    // At either end the result is null; the search does not wrap around.
    QCOMPARE(scene.nextSibling(output), nullptr);
}

void TestGraphScene::selectionColorFallsBack()
{
    TestScene scene;
    NoSelectionColor colors;
    scene.setColors(&colors);
    QCOMPARE(scene.selectionColor(), highlightColor());
    // The local colors object is destroyed before the scene, being declared after it, so the scene
    // should not go on pointing to it.
    scene.setColors(nullptr);
    // The test does not fix whether a colour is available without a scheme, so the expectation
    // below accepts the fallback only when this one is invalid.
    const QColor schemeColor = scene.color(0, true);
    QCOMPARE(scene.selectionColor(), schemeColor.isValid() ? schemeColor : highlightColor());
}

void TestGraphScene::filePathsOfInputsAndSingleOutputs()
{
    TestScene scene;
    scene.placeInput({0, 0}, QStringLiteral("/data/a.csv"));
    scene.placeOutput({240, 0}, QStringLiteral("/data/b.csv"));
    // An output that writes several files has no single path to report, and the next one has an
    // empty path. Both must be missing from the result.
    scene.placeOutput({240, 120}, QStringLiteral("/data/c.csv"))->multipleFiles = true;
    scene.placeOutput({240, 240}, QString());
    QStringList paths = scene.filePaths();
    QCOMPARE(paths, (QStringList{QStringLiteral("/data/a.csv"), QStringLiteral("/data/b.csv")}));
}

void TestGraphScene::cloneCopiesItemsAndConnections()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = scene.placeTransform({240, 0});
    scene.link(input, transform);
    // The option points to a node of this scene. The clone has to redirect it to its own copy, or
    // the snapshot would refer to a node it does not own.
    transform->transform()->optionByName(QStringLiteral("Column"))->setSource(input, false);

    // clone() returns a raw pointer that the caller owns.
    std::unique_ptr<GraphScene> copy(scene.clone());
    QCOMPARE(copy->nodes().size(), 2);
    QCOMPARE(copy->connections().size(), 1);
    // Cloning keeps the ids, which is how a copied node is matched with its original here.
    Node *inputCopy = copy->findNodeById(input->id());
    auto *transformCopy = static_cast<TransformNode *>(copy->findNodeById(transform->id()));
    QVERIFY(inputCopy && inputCopy != input);
    QCOMPARE(inputCopy->pos(), input->pos());
    QCOMPARE(transformCopy->pos(), transform->pos());
    QCOMPARE(copy->connections().first()->startNode(), inputCopy);
    QCOMPARE(copy->connections().first()->endNode(), transformCopy);
    QCOMPARE(transformCopy->transform()->optionByName(QStringLiteral("Column"))->source(), inputCopy);
    // The copied input must not have its watch active, so that a snapshot does not react to files.
    QVERIFY(!static_cast<FakeInputNode *>(inputCopy)->watchActive);
    // The scene rectangle is the box around the nodes plus 45 on each side, which makes it 90
    // wider and 90 higher.
    QCOMPARE(copy->sceneRect(), copy->nodesBoundingRect().adjusted(-45, -45, 45, 45));
}

void TestGraphScene::sameAsAfterEdits()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = scene.placeTransform({240, 0});
    scene.link(input, transform);
    QVERIFY(scene.isSameAs(&scene));

    std::unique_ptr<GraphScene> snapshot(scene.clone());
    // A run changes states and loaded data, and neither may count as a difference between the two
    // scenes.
    scene.run(GraphScene::Everything, true);
    QVERIFY2(scene.isSameAs(snapshot.get()), "a run changes no document");

    transform->moveBy(5, 0);
    QVERIFY(!scene.isSameAs(snapshot.get()));
    // Moving back by the same small whole number restores the exact coordinates, so the comparison
    // holds again without any tolerance.
    transform->moveBy(-5, 0);
    QVERIFY(scene.isSameAs(snapshot.get()));

    transform->transform()->optionByName(QStringLiteral("Value"))->setValue(QStringLiteral("x"));
    QVERIFY(!scene.isSameAs(snapshot.get()));
    transform->transform()->optionByName(QStringLiteral("Value"))->setValue(QString());
    QVERIFY(scene.isSameAs(snapshot.get()));

    NoteNode *note = scene.place(new NoteNode, {0, 240});
    // The extra note is checked from both sides. A comparison that looked up just one scene's
    // nodes in the other would miss it in one direction.
    QVERIFY(!scene.isSameAs(snapshot.get()));
    QVERIFY(!snapshot->isSameAs(&scene));
    // Destroying a graphics item also takes it out of its scene.
    delete note;
    QVERIFY(scene.isSameAs(snapshot.get()));
}

void TestGraphScene::undoCheckpointOpensOnce()
{
    // Created before the first checkpoint, so that it records each prepare and finish from the
    // start.
    UndoRecorder window;
    {
        UndoCheckpoint outer(QStringLiteral("add note"));
        QVERIFY(UndoCheckpoint::isOpen());
        {
            // A checkpoint is already open, so this one prepares nothing and its name is not
            // recorded. Its destructor still ends the open checkpoint, so by the check below
            // nothing is open although "outer" is still in scope.
            UndoCheckpoint inner(QStringLiteral("other"));
        }
        QVERIFY(!UndoCheckpoint::isOpen());
        QCOMPARE(window.finished, 1);
    }
    QCOMPARE(window.prepared, QStringList{QStringLiteral("add note")});
    // The destructor of "outer" reported an end too, after the one from "inner", which makes two
    // ends for one prepared snapshot.
    QCOMPARE(window.finished, 2);
    // Ending with no checkpoint open still notifies the window, so the count rises to 3.
    UndoCheckpoint::end();
    QCOMPARE(window.finished, 3);
    UndoCheckpoint::begin(QStringLiteral("move item(s)"));
    // Ignored because a checkpoint is open; the first name stays the last one recorded.
    UndoCheckpoint::begin(QStringLiteral("again"));
    QCOMPARE(window.prepared.last(), QStringLiteral("move item(s)"));
    // The open state is static, so it is closed here and does not reach later tests.
    UndoCheckpoint::end();
}

void TestGraphScene::uniqueAlias_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("alias");
    // The alias ends at the first dot, not the last: "sales.2024.csv" gives "sales".
    const QString sales = QStringLiteral("/data/sales.2024.csv");
    QTest::newRow("free") << QStringList() << sales << QStringLiteral("sales");
    QTest::newRow("taken once") << QStringList{QStringLiteral("sales")} << sales << QStringLiteral("sales1");
    QTest::newRow("taken twice") << QStringList{QStringLiteral("sales"), QStringLiteral("sales1")} << sales
                                 << QStringLiteral("sales2");
    const QString longName = QString(40, QLatin1Char('n'));
    QTest::newRow("long name") << QStringList() << longName + QStringLiteral(".csv") << QString(30, QLatin1Char('n'));
    // The name is cut to 30 characters before the number is added, so the alias with its suffix is
    // 31 long.
    QTest::newRow("long name taken") << QStringList{QString(30, QLatin1Char('n'))} << longName
                                     << QString(30, QLatin1Char('n')) + QStringLiteral("1");
}

void TestGraphScene::uniqueAlias()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, path);
    QFETCH(QString, alias);
    TestScene scene;
    for (const QString &name : taken)
        scene.placeInput({0, 0})->setAlias(name);
    QCOMPARE(scene.uniqueAlias(path), alias);
}

void TestGraphScene::branchRoot()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    FakeInputNode *other = scene.placeInput({0, 240});
    TransformNode *transform = scene.placeTransform({240, 0});
    Connection *connection = scene.link(input, transform);
    QCOMPARE(scene.branchRoot(), nullptr);
    // Selected before the input, to show that the root follows from the connections and not from
    // the order of selection.
    transform->setSelected(true);
    input->setSelected(true);
    QCOMPARE(scene.branchRoot(), input);
    // The second input is not linked to the others, so the selection has two starting points and
    // no single root.
    other->setSelected(true);
    QCOMPARE(scene.branchRoot(), nullptr);
    scene.clearSelection();
    // With nothing but a connection selected, the branch begins at the node where the connection
    // ends.
    connection->setSelected(true);
    QCOMPARE(scene.branchRoot(), transform);
}

void TestGraphScene::duplicateCopiesJoinOnce()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->setAlias(QStringLiteral("in"));
    TransformNode *upper = scene.placeTransform({240, 0});
    TransformNode *lower = scene.placeTransform({240, 120});
    // Both middle nodes lead here, so a walk down from the input arrives at this node twice.
    TransformNode *join = scene.placeTransform({480, 60});
    FakeOutputNode *output = scene.placeOutput({720, 60});
    output->setAlias(QStringLiteral("out"));
    scene.link(input, upper);
    scene.link(input, lower);
    scene.link(upper, join);
    scene.link(lower, join);
    scene.link(join, output);

    QHash<Node *, Node *> copies;
    scene.duplicateNodes({input}, &copies);
    // Five copies for five nodes: the join was reached along two paths and copied once. A second
    // copy would also push the scene's total above 10.
    QCOMPARE(copies.size(), 5);
    QCOMPARE(scene.nodes().size(), 10);
    auto *outputCopy = static_cast<FakeOutputNode *>(copies.value(output));
    // The copy of an output comes out disabled, so it writes nothing until it is switched on.
    QVERIFY(!outputCopy->enabled);
    // Named inputs and outputs get a fresh numbered alias, while the transform below keeps the
    // alias of its original. Ids are new for the copy in either case.
    QCOMPARE(outputCopy->alias(), QStringLiteral("out1"));
    QCOMPARE(copies.value(input)->alias(), QStringLiteral("in1"));
    QCOMPARE(copies.value(join)->alias(), join->alias());
    QVERIFY(copies.value(join)->id() != join->id());
    // The copies lie exactly on the originals; moving them apart is left to the caller.
    QCOMPARE(copies.value(join)->pos(), join->pos());
}

void TestGraphScene::cancelConnectingWithoutGuide()
{
    TestScene scene;
    scene.placeInput({0, 0});
    QVERIFY(!scene.isConnecting());
    scene.cancelConnecting();
    // No guide line exists yet, so cancelling must change nothing: the node remains the one item
    // in the scene.
    QCOMPARE(scene.items().size(), 1);
}

void TestGraphScene::deleteWithConnectionsMarksDownstream()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = scene.placeTransform({240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, transform);
    scene.link(transform, output);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    // Removes the node with its connection and marks everything downstream. The mark has to pass
    // through the transform to reach the output, and the link between those two survives. The
    // pointer is not used after this call.
    input->deleteWithConnections();
    QCOMPARE(transform->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(scene.connections().size(), 1);
    QCOMPARE(transform->connections(Node::BothDirections).size(), 1);
}

void TestGraphScene::deleteAllItems()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    scene.link(input, scene.placeOutput({240, 0}));
    // Attached before the deletion, because a spy records only signals sent after its creation.
    QSignalSpy deleted(&scene, &GraphScene::nodesDeleted);
    scene.deleteAllItems();
    QVERIFY(scene.items().isEmpty());
    // Clearing the whole scene does not announce deleted nodes, so listeners of nodesDeleted
    // cannot rely on it to notice an emptied scene.
    QCOMPARE(deleted.size(), 0);
}

// The test class is declared in a .cpp file, so its moc output has to be included at the end for
// the Q_OBJECT code to be compiled.
DARTFOLD_TEST_APPLESS_MAIN(TestGraphScene)
#include "tst_graphscene.moc"
