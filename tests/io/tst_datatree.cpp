/*
 * Tests the tree of named nodes that stands between a dataset and nested output. Some tests build
 * nodes by hand to check ownership, moving, serial numbers and paths; the others let
 * buildDataTree() split column names at their dots, print the result with describe() and compare
 * it with the expected text. A parent owns its children, so each test holds just the root in a
 * smart pointer. The live count and the serials are shared by all nodes, so a test that checks
 * them resets them before it makes its first node.
 */
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "structuredtesting.h"

#include <memory>

using namespace structured;

namespace {

// The tree as text: one line per node, indented by depth, "name=value".
QString describe(const DataTreeNode *node, int depth = 0)
{
    // In the expected texts the first line is the root and the second, indented by two spaces, a
    // record. Both have neither name nor value and so print as a lone equals sign.
    QString text = QString(depth * 2, QLatin1Char(' ')) + node->name() + QLatin1Char('=')
                   + node->value() + QLatin1Char('\n');
    for (const DataTreeNode *child : node->children())
        text += describe(child, depth + 1);
    return text;
}

} // namespace

class TestDataTree : public QObject
{
    Q_OBJECT

private slots:
    void nodeOperations();
    void destructionLeavesParent();
    void paths();
    void fromDataset_data();
    void fromDataset();
    void columnAndOrder();
    void removeEmpty_data();
    void removeEmpty();
};

void TestDataTree::nodeOperations()
{
    // Restarts the serials as well as the count, which is why root gets 0, a gets 1 and b gets 2.
    DataTreeNode::resetLiveCount();
    const std::unique_ptr<DataTreeNode> root(new DataTreeNode(nullptr, "root", "", -1));
    // The constructor adds the new node to its parent, which also frees it, so the plain pointers
    // here need no delete.
    auto *a = new DataTreeNode(root.get(), "a", "1", 3);
    auto *b = new DataTreeNode(root.get(), "b", "2", 3);
    QCOMPARE(root->serial(), qint64(0));
    QCOMPARE(b->serial(), qint64(2));
    QCOMPARE(DataTreeNode::liveCount(), qint64(3));
    // The 3 passed above is the node's kind, not its column: a node made by hand has no column,
    // and its order is then -1.
    QCOMPARE(a->columnIndex(), DataIndex());
    QCOMPARE(a->order(), -1);
    QCOMPARE(root->findChild("b"), b);
    QCOMPARE(root->findChild("B"), nullptr);
    QVERIFY(a->hasNextSibling());
    QVERIFY(!b->hasNextSibling());
    QVERIFY(!root->hasNextSibling());
    QCOMPARE(b->depth(), 1);

    // Taking the children empties root's list but leaves their parent pointer alone. Until
    // adoptChildren() puts them under holder, they are in no node's list.
    const QList<DataTreeNode *> taken = root->takeChildren();
    QVERIFY(!root->hasChildren());
    QCOMPARE(a->parent(), root.get());
    auto *holder = new DataTreeNode(root.get(), "holder", "", -1);
    holder->adoptChildren(taken);
    QCOMPARE(holder->children(), taken);
    // Adoption has to set the new parent, since depth and path are worked out from it: root 0,
    // holder 1, a 2.
    QCOMPARE(a->depth(), 2);
    QCOMPARE(a->fullPath(), QStringList({"root", "holder", "a"}));
}

void TestDataTree::destructionLeavesParent()
{
    DataTreeNode::resetLiveCount();
    const std::unique_ptr<DataTreeNode> root(new DataTreeNode(nullptr, "", "", -1));
    auto *a = new DataTreeNode(root.get(), "a", "", -1);
    new DataTreeNode(a, "x", "", -1);
    new DataTreeNode(root.get(), "b", "", -1);
    QCOMPARE(DataTreeNode::liveCount(), qint64(4));
    // Takes x along with a, so the count falls from 4 to 2. The node must also leave root's list,
    // or root would later delete it a second time.
    delete a;
    QCOMPARE(DataTreeNode::liveCount(), qint64(2));
    QCOMPARE(root->children().size(), 1);
    QCOMPARE(root->children().first()->name(), QStringLiteral("b"));
}

void TestDataTree::paths()
{
    const std::unique_ptr<DataTreeNode> root(new DataTreeNode(nullptr, "", "", -1));
    auto *record = new DataTreeNode(root.get(), "", "", DataTreeNode::JsonObject);
    auto *object = new DataTreeNode(record, "addr", "", DataTreeNode::JsonObject);
    auto *city = new DataTreeNode(object, "city", "Oslo", DataTreeNode::JsonString);
    auto *array = new DataTreeNode(record, "tags", "", DataTreeNode::JsonArray);
    auto *unnamed = new DataTreeNode(array, "", "x", DataTreeNode::JsonString);
    // A relative path starts below the nearest JSON object, the node itself included, so both
    // objects give an empty one. An array does not restart it, and nodes without a name add
    // nothing.
    QCOMPARE(record->relativePath(), QStringList());
    QCOMPARE(object->relativePath(), QStringList());
    QCOMPARE(city->relativePath(), QStringList({"city"}));
    QCOMPARE(array->relativePath(), QStringList({"tags"}));
    QCOMPARE(unnamed->relativePath(), QStringList({"tags"}));
    // The full path goes through the enclosing objects up to the root; the root and the record are
    // missing from it only because they have no name.
    QCOMPARE(city->fullPath(), QStringList({"addr", "city"}));
}

void TestDataTree::fromDataset_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("tree");

    QTest::newRow("shared parent") << QStringList{"a.b", "a.c"} << QStringList{"1", "2"}
                                   << "=\n  =\n    a=\n      b=1\n      c=2\n";
    // A column's last part always makes a new node, while the parts before it reuse one of the
    // same name. Hence two x here, but a single a in the row above.
    QTest::newRow("same name twice") << QStringList{"x", "x"} << QStringList{"1", "2"}
                                     << "=\n  =\n    x=1\n    x=2\n";
    QTest::newRow("value and child") << QStringList{"a", "a.b"} << QStringList{"1", "2"}
                                     << "=\n  =\n    a=1\n      b=2\n";
    // The order of the columns matters: a exists already as the parent of b, yet the column a adds
    // a second node for its own value.
    QTest::newRow("child first") << QStringList{"a.b", "a"} << QStringList{"1", "2"}
                                 << "=\n  =\n    a=\n      b=1\n    a=2\n";
    QTest::newRow("empty part") << QStringList{"a..b"} << QStringList{"1"}
                                << "=\n  =\n    a=\n      =\n        b=1\n";
    // The dataset names a column without a name by its number.
    QTest::newRow("empty name") << QStringList{"", "x"} << QStringList{"1", "2"}
                                << "=\n  =\n    1=1\n    x=2\n";
    QTest::newRow("no header") << QStringList() << QStringList{"p", "q"}
                               << "=\n  =\n    1=p\n    2=q\n";
}

void TestDataTree::fromDataset()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, row);
    QFETCH(QString, tree);
    const Dataset dataset = makeDataset(header, {row});
    // With false, empty values keep their nodes. The caller owns the returned root, and with it
    // the whole tree.
    const std::unique_ptr<DataTreeNode> root(buildDataTree(dataset, false));
    QCOMPARE(describe(root.get()), tree);
}

void TestDataTree::columnAndOrder()
{
    const Dataset dataset = makeDataset({"id", "a.x", "b", "a.y"}, {{"1", "2", "3", "4"}});
    const std::unique_ptr<DataTreeNode> root(buildDataTree(dataset, false));
    const DataTreeNode *record = root->children().first();
    const DataTreeNode *a = record->findChild("a");
    // An intermediate node ranks by the last column passing through it.
    QCOMPARE(a->columnIndex(), DataIndex(3));
    // The columns are id 0, a.x 1, b 2 and a.y 3. The node a is made at column 1 but moves on to 3
    // with a.y, and so ranks after b.
    QCOMPARE(a->order(), 3);
    QCOMPARE(a->findChild("x")->columnIndex(), DataIndex(1));
    QCOMPARE(record->findChild("b")->order(), 2);
}

void TestDataTree::removeEmpty_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("tree");

    // Emptiness climbs upwards: address goes once street and city have gone, and a record goes
    // once nothing is left in it. The root stays even when it has no records.
    QTest::newRow("empty row gives no record")
        << Rows{{"", "", ""}, {"n", "", ""}} << "=\n  =\n    name=n\n";
    QTest::newRow("empty object dropped")
        << Rows{{"n", "", ""}} << "=\n  =\n    name=n\n";
    QTest::newRow("half empty object kept")
        << Rows{{"", "s", ""}} << "=\n  =\n    address=\n      street=s\n";
    QTest::newRow("all empty") << Rows{{"", "", ""}} << "=\n";
}

void TestDataTree::removeEmpty()
{
    QFETCH(Rows, rows);
    QFETCH(QString, tree);
    const Dataset dataset = makeDataset({"name", "address.street", "address.city"}, rows);
    const std::unique_ptr<DataTreeNode> root(buildDataTree(dataset, true));
    QCOMPARE(describe(root.get()), tree);
}

DARTFOLD_TEST_GUILESS_MAIN(TestDataTree)
#include "tst_datatree.moc"
