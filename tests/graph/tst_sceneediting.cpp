// Editing the flow: adding inputs, notes, outputs and transforms, drawing
// connections, disconnecting, deleting and duplicating a branch, with the
// undo step each edit records and the mouse and keys that drive them.
#include <QtTest>

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/settings.h"
#include "graph/connectionguide.h"
#include "graph/itemfactory.h"
#include "graph/nodeoverlayitem.h"
#include "graph/notenode.h"
#include "graph/undocheckpoint.h"
#include "testnodes.h"
#include "testview.h"

#include "../core/testapplication.h"

namespace {

// Positions in the tests are multiples of the grid spacing, written with these two, so they follow
// the grid if its constants change.
constexpr double column = GraphScene::gridColumnSpacing;
constexpr double row = GraphScene::gridRowSpacing;

// Makes the fake items and records what it was asked for.
class RecordingFactory : public ItemFactory
{
public:
    // Records type, path and sheet joined by bars, with the sheet last, so that a test can check
    // it with endsWith; the alias goes onto the item and is read back from there.
    IONode *createInput(int fileType, const QString &path, const QString &sheet, const QString &alias) override
    {
        // The two argument form of arg fills %2 and %3 in one pass, so a percent sign in a path is
        // not taken for the place of the sheet.
        inputs.append(QStringLiteral("%1|%2|%3").arg(fileType).arg(path, sheet));
        auto *input = new FakeInputNode(path);
        input->setAlias(alias);
        return input;
    }
    IONode *createTextInput(const QString &) override { return new FakeInputNode(QString()); }
    IONode *createOutput(int, const QString &path, const QString &sheet, const QString &alias) override
    {
        auto *output = new FakeOutputNode(path);
        output->setAlias(alias);
        // Stands for the dataset the output would have after a run.
        output->dataset().setColumnCount(outputColumns);
        sheets.append(sheet);
        return output;
    }
    // Answers in place of a dialog. An empty list is what a person who picks no sheet gives.
    QStringList chooseSheets(QWidget *, int, const QString &) override { return workbookSheets; }

    QStringList inputs;
    QStringList sheets;
    QStringList workbookSheets;
    // Column count given to the outputs made next, set by a test to go just up to or over a file
    // type's limit.
    int outputColumns = 0;
};

// The grid spacing is not a whole number, so sums of it are compared within a millionth per axis
// instead of exactly.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

// Prints up to six significant digits. Besides failure messages, duplicateBranch compares
// positions as these texts, where the rounding hides small floating point differences.
QString pointText(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Items of a small flow named by letters: A, B inputs; T, U, D transforms
// taking any number of inputs; J a transform of one input; O, P outputs.
Node *makeItem(TestScene &scene, QChar name)
{
    // Inputs stand in column 0, transforms in 1 and 2, outputs in 3, with two rows between
    // neighbours, so no two letters share a spot.
    static const QHash<QChar, QPointF> where = {
        {QLatin1Char('A'), {0, 0}},          {QLatin1Char('B'), {0, 2 * row}},
        {QLatin1Char('T'), {column, 0}},     {QLatin1Char('U'), {column, 2 * row}},
        {QLatin1Char('J'), {column, 4 * row}}, {QLatin1Char('D'), {2 * column, 0}},
        {QLatin1Char('O'), {3 * column, 0}}, {QLatin1Char('P'), {3 * column, 2 * row}},
    };
    // A letter missing from the table would get the origin, as value returns a default point, and
    // become a transform by the last branch below.
    const QPointF centre = where.value(name);
    Node *node = nullptr;
    if (name == QLatin1Char('A') || name == QLatin1Char('B')) {
        node = scene.placeInput(centre, QStringLiteral("/data/%1.csv").arg(name.toLower()));
    } else if (name == QLatin1Char('O') || name == QLatin1Char('P')) {
        node = scene.placeOutput(centre, QStringLiteral("/data/%1.csv").arg(name.toLower()));
    } else {
        TestKindInfo info;
        if (name == QLatin1Char('J'))
            info.maximumInputs = 1;
        node = scene.placeTransform(centre, info);
    }
    // The alias is the letter itself, which lets connectionsText and aliases print a flow in the
    // notation buildFlow reads.
    node->setAlias(QString(name));
    return node;
}

// links: "A>T T>O"; items: letters of further items without connections.
QHash<QString, Node *> buildFlow(TestScene &scene, const QString &links, const QString &items = QString())
{
    QHash<QString, Node *> flow;
    // Makes an item on its first mention and returns the same one later, so T in "A>T T>O" is one
    // transform with an input and an output.
    auto item = [&](QChar name) {
        if (!flow.contains(QString(name)))
            flow.insert(QString(name), makeItem(scene, name));
        return flow.value(QString(name));
    };
    for (QChar name : items)
        item(name);
    // Reads the characters at 0 and 2, so names are one letter and links are separated by blanks.
    // Empty parts are skipped, which lets an empty string mean no connections.
    for (const QString &link : links.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        scene.link(item(link.at(0)), item(link.at(2)));
    return flow;
}

// Sorted, so the order in which connections were made does not matter, while a doubled connection
// would show as a doubled entry.
QStringList connectionsText(const GraphScene &scene)
{
    QStringList links;
    for (const Connection *connection : scene.connections())
        links.append(connection->startNode()->alias() + QLatin1Char('>') + connection->endNode()->alias());
    links.sort();
    return links;
}

// Takes a list of any item type that has an alias. Sorting frees the checks from the order in
// which the scene returns its items.
template<typename Item>
QStringList aliases(const QList<Item *> &items)
{
    QStringList names;
    for (const Item *item : items)
        names.append(item->alias());
    names.sort();
    return names;
}

QStringList namesInState(const GraphScene &scene, ItemStatus state)
{
    return aliases(scene.nodesInState(int(state)));
}

// Adds to the selection and clears nothing. Each letter has to be in the flow, since value gives
// null for a missing one and the result is used at once.
void selectNames(const QHash<QString, Node *> &flow, const QString &names)
{
    for (QChar name : names)
        flow.value(QString(name))->setSelected(true);
}

} // namespace

// Tests call the scene's editing methods directly, or through a TestView for mouse and keys, and
// compare the connections, positions, states and selection that result. The factory lives for the
// whole class and supplies fake items; the undo recorder is made anew per test and shows whether
// an edit opened and finished one step or left that to its caller.
class TestSceneEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void addInputFiles_data();
    void addInputFiles();
    void newNodePosition_data();
    void newNodePosition();
    void addClipboardInputBelowTheRest();
    void isInputPath_data();
    void isInputPath();
    void addNoteIsOneStep();
    void addOutput_data();
    void addOutput();
    void canAddTransform_data();
    void canAddTransform();
    void refusedTransform_data();
    void refusedTransform();
    void addTransformJoinsSelection();
    void insertIntoConnection_data();
    void insertIntoConnection();
    void placeAtFreeSpot_data();
    void placeAtFreeSpot();

    void connectionTargets_data();
    void connectionTargets();
    void drawAndFinishConnection();
    void connectToRefusesNonTarget_data();
    void connectToRefusesNonTarget();
    void countAffectedColumnOptions();
    void disconnectSelected_data();
    void disconnectSelected();
    void deleteSelected_data();
    void deleteSelected();
    void deleteBridgeTakesOverOptionSources();
    void deleteStartItemWhileConnecting();
    void duplicateBranch_data();
    void duplicateBranch();
    void duplicateJoinKeepsOutsideInput();

    void connectWithMouse_data();
    void connectWithMouse();
    void escapeEndsDrawingAndPassesKeyOn();
    void doubleClick_data();
    void doubleClick();

private:
    TestApplication m_application;
    // Not owned: the factory was handed to ItemFactory, and this pointer only serves to set its
    // answers and read its records. It must not be used after cleanupTestCase.
    RecordingFactory *m_factory = nullptr;
    std::unique_ptr<UndoRecorder> m_undo;
};

void TestSceneEditing::initTestCase()
{
    auto factory = std::make_unique<RecordingFactory>();
    m_factory = factory.get();
    ItemFactory::install(std::move(factory));
}

void TestSceneEditing::init()
{
    Node::setStopRequest(false);
    // The factory is shared by the tests, so its records and prepared answers are emptied before
    // each of them.
    m_factory->inputs.clear();
    m_factory->sheets.clear();
    m_factory->workbookSheets.clear();
    m_factory->outputColumns = 0;
    m_undo = std::make_unique<UndoRecorder>();
    // With only csv and xlsx known, the exe and zip files of addInputFiles count as blocked.
    settings()->setInputFileExtensions({{QStringLiteral("csv"), int(FileFormat::DelimitedText)},
                                        {QStringLiteral("xlsx"), int(FileFormat::ExcelXlsx)}});
}

void TestSceneEditing::cleanup()
{
    m_undo.reset();
    // Checked after each test and each data row, so an edit that leaves its step open fails at the
    // row that made it.
    QVERIFY2(!UndoCheckpoint::isOpen(), "every edit closes its undo step");
}

void TestSceneEditing::cleanupTestCase()
{
    ItemFactory::install(nullptr);
}

void TestSceneEditing::addInputFiles_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QPointF>("drop");
    QTest::addColumn<QList<QPointF>>("centres");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("warning");
    const QStringList three = {QStringLiteral("/d/a.csv"), QStringLiteral("/d/b.csv"), QStringLiteral("/d/c.csv")};
    const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Inputs stand two rows apart, so three files fill y = 0, 2 and 4 rows.
    QTest::newRow("column below the origin") << three << QStringList() << QPointF()
                                             << QList<QPointF>{{0, 0}, {0, 2 * row}, {0, 4 * row}} << abc
                                             << QString();
    QTest::newRow("column from the drop point")
        << three << QStringList() << QPointF(column, row)
        << QList<QPointF>{{column, row}, {column, 3 * row}, {column, 5 * row}} << abc << QString();
    QTest::newRow("one input per chosen sheet")
        << QStringList{QStringLiteral("/d/book.xlsx")} << QStringList{QStringLiteral("S1"), QStringLiteral("S2")}
        << QPointF() << QList<QPointF>{{0, 0}, {0, 2 * row}}
        << QStringList{QStringLiteral("book"), QStringLiteral("book1")} << QString();
    QTest::newRow("no sheet chosen") << QStringList{QStringLiteral("/d/book.xlsx")} << QStringList() << QPointF()
                                     << QList<QPointF>() << QStringList() << QString();
    const QString blocked = QStringLiteral(
        "The files extensions of the following are blocked in 'Preferences>Input Extensions':\n");
    QTest::newRow("only blocked files")
        << QStringList{QStringLiteral("/d/run.exe"), QStringLiteral("/d/pack.zip")} << QStringList() << QPointF()
        << QList<QPointF>() << QStringList() << blocked + QStringLiteral("/d/run.exe\n/d/pack.zip");
    // A blocked file does not hold back the others: a.csv is added at the first place, as if it
    // were dropped alone.
    QTest::newRow("blocked among readable")
        << QStringList{QStringLiteral("/d/run.exe"), QStringLiteral("/d/a.csv")} << QStringList() << QPointF()
        << QList<QPointF>{{0, 0}} << QStringList{QStringLiteral("a")} << blocked + QStringLiteral("/d/run.exe");
}

void TestSceneEditing::addInputFiles()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, sheets);
    QFETCH(QPointF, drop);
    QFETCH(QList<QPointF>, centres);
    QFETCH(QStringList, aliases);
    QFETCH(QString, warning);
    m_factory->workbookSheets = sheets;
    TestScene scene;
    QSignalSpy added(&scene, &GraphScene::nodesAdded);
    QSignalSpy warnings(&scene, &GraphScene::showWarningMessage);
    scene.addInputFiles(paths, drop);

    const QList<IONode *> inputs = scene.inputNodes();
    QCOMPARE(inputs.size(), centres.size());
    // Sorted from top to bottom to match the order in which the rows list their centres; the
    // aliases are compared separately, in sorted order.
    QList<Node *> byPosition(inputs.begin(), inputs.end());
    std::sort(byPosition.begin(), byPosition.end(),
              [](const Node *a, const Node *b) { return a->centre().y() < b->centre().y(); });
    for (int i = 0; i < centres.size(); ++i) {
        QVERIFY2(near(byPosition.at(i)->centre(), centres.at(i)), qPrintable(pointText(byPosition.at(i)->centre())));
        QVERIFY(byPosition.at(i)->isSelected());
    }
    // The qualifier is needed because the fetched column of the same name hides the function.
    QCOMPARE(::aliases(byPosition), aliases);
    // A margin of 45 goes round all items on each side; with no input added the rect is not
    // checked.
    if (!centres.isEmpty())
        QCOMPARE(scene.sceneRect(), scene.nodesBoundingRect().adjusted(-45, -45, 45, 45));
    for (int i = 0; i < sheets.size(); ++i)
        QVERIFY(m_factory->inputs.at(i).endsWith(QLatin1Char('|') + sheets.at(i)));
    QCOMPARE(added.size(), centres.isEmpty() ? 0 : 1);
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(warnings.first().first().toString(), warning);
    QVERIFY2(m_undo->prepared.isEmpty(), "the callers open the undo step");
}

void TestSceneEditing::newNodePosition_data()
{
    QTest::addColumn<QList<QPointF>>("existing");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("empty scene") << QList<QPointF>() << QPointF(0, 0);
    QTest::newRow("below the only item") << QList<QPointF>{{100, 50}} << QPointF(100, 50 + 2 * row);
    // x comes from the leftmost item, 100, and y from the lowest, 600, although these are two
    // different items.
    QTest::newRow("below the lowest, level with the leftmost")
        << QList<QPointF>{{300, 600}, {100, 0}, {500, 100}} << QPointF(100, 600 + 2 * row);
}

void TestSceneEditing::newNodePosition()
{
    QFETCH(QList<QPointF>, existing);
    QFETCH(QPointF, expected);
    TestScene scene;
    for (const QPointF &centre : existing)
        scene.placeInput(centre);
    QVERIFY2(near(scene.newNodePosition(), expected), qPrintable(pointText(scene.newNodePosition())));
}

// The same rule as newNodePosition, seen through an edit: an item at (column, 0) puts the new one
// at (column, 2 * row). The new input also takes over the selection.
void TestSceneEditing::addClipboardInputBelowTheRest()
{
    TestScene scene;
    FakeInputNode *first = scene.placeInput({column, 0});
    first->setSelected(true);
    QSignalSpy added(&scene, &GraphScene::nodesAdded);
    IONode *input = scene.addClipboardInput(QStringLiteral("a,b\n1,2\n"));
    QVERIFY(input);
    QVERIFY2(near(input->centre(), QPointF(column, 2 * row)), qPrintable(pointText(input->centre())));
    QCOMPARE(scene.nodes(true), QList<Node *>{input});
    QCOMPARE(added.size(), 1);
}

void TestSceneEditing::isInputPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("read");
    QTest::newRow("the file an input reads") << QStringLiteral("/data/a.csv") << true;
    // Paths are compared after resolving the dots: /data/x/../a.csv names /data/a.csv.
    QTest::newRow("the same file, another spelling") << QStringLiteral("/data/x/../a.csv") << true;
    QTest::newRow("the file an output writes") << QStringLiteral("/data/o.csv") << false;
    QTest::newRow("another file") << QStringLiteral("/data/c.csv") << false;
}

void TestSceneEditing::isInputPath()
{
    QFETCH(QString, path);
    QFETCH(bool, read);
    TestScene scene;
    // The fake files are /data/a.csv for A and /data/o.csv for O, so the row with o.csv shows that
    // writing a file does not make it an input path.
    buildFlow(scene, QStringLiteral("A>O"));
    QCOMPARE(scene.isInputPath(path), read);
}

void TestSceneEditing::addNoteIsOneStep()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->setSelected(true);
    QSignalSpy added(&scene, &GraphScene::nodesAdded);
    // (10, 10) lies on the input centred at the origin, so the note cannot stay where it is
    // dropped.
    NoteNode *note = scene.addNote({10, 10});
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("add note")});
    QCOMPARE(m_undo->finished, 1);
    QCOMPARE(scene.nodes(true), QList<Node *>{note});
    QCOMPARE(added.size(), 1);
    // Moved off the input it was dropped on, pointing at it.
    QVERIFY(!scene.collides(note, {}));
    QVERIFY(note->arrow() != int(NoteArrow::None));
}

void TestSceneEditing::addOutput_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("warning");
    const QString xlsx = QStringLiteral("The output dataset exceeds the maximum size for an Excel .xlsx file of "
                                        "1048576 rows x 16384 columns. It may be truncated by Excel.");
    const QString xls = QStringLiteral("The output dataset exceeds the maximum size for an Excel .xls file of "
                                       "65536 rows x 256 columns. It may be truncated by Excel. The Excel .xlsx "
                                       "format supports larger files.");
    const int text = int(FileFormat::DelimitedText);
    const int excel = int(FileFormat::ExcelXlsx);
    const int oldExcel = int(FileFormat::ExcelXls);
    QTest::newRow("nothing selected") << 0 << text << 0 << QString() << QString();
    QTest::newRow("two selected") << 2 << text << 0 << QString() << QString();
    // 20000 columns are more than either Excel type takes, so this row shows that the check
    // depends on the file type.
    QTest::newRow("delimited text has no limit") << 1 << text << 20000 << QString() << QString();
    // Each limit is tested at the last count that fits and at the next one: 16384 and 16385, then
    // 256 and 257.
    QTest::newRow("xlsx at its limit") << 1 << excel << 16384 << QStringLiteral("Dartfold") << QString();
    QTest::newRow("xlsx above its limit") << 1 << excel << 16385 << QStringLiteral("Dartfold") << xlsx;
    QTest::newRow("xls at its limit") << 1 << oldExcel << 256 << QStringLiteral("Dartfold") << QString();
    QTest::newRow("xls above its limit") << 1 << oldExcel << 257 << QStringLiteral("Dartfold") << xls;
}

void TestSceneEditing::addOutput()
{
    QFETCH(int, selected);
    QFETCH(int, fileType);
    QFETCH(int, columns);
    QFETCH(QString, sheet);
    QFETCH(QString, warning);
    m_factory->outputColumns = columns;
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    FakeInputNode *other = scene.placeInput({0, 2 * row});
    // Takes the spot right of the input: the output moves on to a free one.
    scene.placeTransform({column, 0});
    input->setSelected(selected > 0);
    other->setSelected(selected > 1);
    QSignalSpy warnings(&scene, &GraphScene::showWarningMessage);
    IONode *output = scene.addOutput(QStringLiteral("/d/out.csv"), fileType);
    // An output takes exactly one item as its source; otherwise the call returns null, leaves the
    // three placed items alone and opens no undo step.
    if (selected != 1) {
        QCOMPARE(output, nullptr);
        QCOMPARE(scene.nodes().size(), 3);
        QVERIFY(m_undo->prepared.isEmpty());
        return;
    }
    QVERIFY(output);
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("add output")});
    QCOMPARE(m_undo->finished, 1);
    QCOMPARE(m_factory->sheets, QStringList{sheet});
    QCOMPARE(output->alias(), QStringLiteral("out"));
    QCOMPARE(output->upstreamNodes(false), QList<Node *>{input});
    QCOMPARE(scene.nodes(true), QList<Node *>{output});
    // The free spot is looked for up and down the column before the next column is tried, as in
    // placeAtFreeSpot, so x stays at one column.
    QVERIFY(!scene.collides(output, {}));
    QVERIFY(qAbs(output->centre().x() - column) < 1e-6);
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(warnings.first().first().toString(), warning);
}

void TestSceneEditing::canAddTransform_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("counts"); // inputs, transforms, outputs, notes, connections
    QTest::addColumn<bool>("accepted");
    const int any = Transform::unlimitedInputs;
    QTest::newRow("one input") << 1 << 1 << QList<int>{1, 0, 0, 0, 0} << true;
    QTest::newRow("one transform") << 1 << 1 << QList<int>{0, 1, 0, 0, 0} << true;
    QTest::newRow("a connection alone") << 1 << 1 << QList<int>{0, 0, 0, 0, 1} << true;
    // A single connection selected alone is accepted even with a minimum of 2, since the new
    // transform is inserted into it.
    QTest::newRow("a connection alone, two needed") << 2 << 2 << QList<int>{0, 0, 0, 0, 1} << true;
    QTest::newRow("two connections") << 1 << any << QList<int>{0, 0, 0, 0, 2} << false;
    // As soon as items are selected too, the connection no longer counts: one input satisfies 1 to
    // 1 here, but is too few for exactly 2 in the next row.
    QTest::newRow("connection beside an input") << 1 << 1 << QList<int>{1, 0, 0, 0, 1} << true;
    QTest::newRow("connection beside too few") << 2 << 2 << QList<int>{1, 0, 0, 0, 1} << false;
    QTest::newRow("nothing") << 1 << any << QList<int>{0, 0, 0, 0, 0} << false;
    // An output or a note in the selection refuses the transform even though the input beside it
    // would be enough alone.
    QTest::newRow("an output") << 1 << any << QList<int>{1, 0, 1, 0, 0} << false;
    QTest::newRow("a note") << 1 << any << QList<int>{1, 0, 0, 1, 0} << false;
    QTest::newRow("three for exactly two") << 2 << 2 << QList<int>{3, 0, 0, 0, 0} << false;
    QTest::newRow("inputs and transforms together") << 2 << any << QList<int>{1, 1, 0, 0, 0} << true;
}

void TestSceneEditing::canAddTransform()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<int>, counts);
    QFETCH(bool, accepted);
    TestKindInfo info;
    info.minimumInputs = minimum;
    info.maximumInputs = maximum;
    // Only the kind's limits are asked, so the check needs neither scene nor items; the counts go
    // in the order named in the data function.
    const TestStackTransform prototype(info);
    QCOMPARE(GraphScene::canAddTransform(&prototype, counts.at(0), counts.at(1), counts.at(2), counts.at(3),
                                         counts.at(4)),
             accepted);
}

void TestSceneEditing::refusedTransform_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("selection"); // i input, t transform, o output, n note, c connection
    QTest::addColumn<bool>("otherTransform");
    QTest::addColumn<QString>("message");
    const int any = Transform::unlimitedInputs;
    // The second half of the message is shared; %1 takes the part that depends on the limits and
    // on what the scene holds.
    const QString tail = QStringLiteral("\nTo add a 'Test Stack' transform you need to first select %1 in the Center pane.");
    QTest::newRow("an output") << 1 << 1 << QStringLiteral("o") << false
                               << QStringLiteral("Selected: 1 output.") + tail.arg(QStringLiteral("just 1 input item"));
    // With a transform in the scene the text also offers transforms and, as one item is enough,
    // connections; without one, only inputs are named.
    QTest::newRow("an output, transforms in the scene")
        << 1 << 1 << QStringLiteral("o") << true
        << QStringLiteral("Selected: 1 output.") + tail.arg(QStringLiteral("just 1 input, transform or connection item"));
    QTest::newRow("three for exactly two") << 2 << 2 << QStringLiteral("iii") << false
                                           << QStringLiteral("Selected: 3 inputs.") + tail.arg(QStringLiteral("just 2 input items"));
    QTest::newRow("three for exactly two, transforms in the scene")
        << 2 << 2 << QStringLiteral("iii") << true
        << QStringLiteral("Selected: 3 inputs.") + tail.arg(QStringLiteral("just 2 input or transform items"));
    // Notes are not counted as a selection, so the message says that nothing is selected.
    QTest::newRow("nothing, only notes") << 1 << any << QStringLiteral("n") << false
                                         << QStringLiteral("No items selected.") + tail.arg(QStringLiteral("at least 1 input item"));
    // The selected transform is itself in the scene, so transforms are offered without placing
    // another.
    QTest::newRow("too few for at least two")
        << 2 << any << QStringLiteral("t") << false
        << QStringLiteral("Selected: 1 transform.") + tail.arg(QStringLiteral("at least 2 input or transform items"));
    // The kinds are listed as connections, inputs, outputs although outputs are selected first.
    // The two connections bring ends of their own, which are not selected and so not counted.
    QTest::newRow("a range, every kind named in order")
        << 2 << 3 << QStringLiteral("ooiicc") << false
        << QStringLiteral("Selected: 2 connections, 2 inputs, 2 outputs.")
               + tail.arg(QStringLiteral("2 to 3 input items"));
}

void TestSceneEditing::refusedTransform()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, selection);
    QFETCH(bool, otherTransform);
    QFETCH(QString, message);
    TestScene scene;
    double y = 0;
    // Each call goes two rows further down before it returns, so the first item is at 2 * row,
    // clear of the transform that otherTransform places at y 0.
    auto next = [&y] { return QPointF(0, y += 2 * row); };
    if (otherTransform)
        scene.placeTransform({3 * column, 0});
    for (QChar kind : selection) {
        QGraphicsItem *item = nullptr;
        if (kind == QLatin1Char('i'))
            item = scene.placeInput(next());
        else if (kind == QLatin1Char('t'))
            item = scene.placeTransform(next());
        else if (kind == QLatin1Char('o'))
            item = scene.placeOutput(next());
        else if (kind == QLatin1Char('n'))
            item = scene.place(new NoteNode, next());
        else
            item = scene.link(scene.placeInput(next() + QPointF(5 * column, 0)),
                              scene.placeOutput(next() + QPointF(6 * column, 0)));
        // For a connection this selects the connection alone, as item then holds what link
        // returned.
        item->setSelected(true);
    }
    // Taken before the attempt, so the checks after it show that a refusal changes neither items
    // nor connections.
    const int items = scene.nodes().size();
    const QStringList links = connectionsText(scene);
    TestKindInfo info;
    info.minimumInputs = minimum;
    info.maximumInputs = maximum;
    const TestStackTransform prototype(info);
    QSignalSpy warnings(&scene, &GraphScene::showWarningMessage);
    QCOMPARE(scene.addTransform(&prototype), nullptr);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(), message);
    QCOMPARE(scene.nodes().size(), items);
    QCOMPARE(connectionsText(scene), links);
    QVERIFY(m_undo->prepared.isEmpty());
}

void TestSceneEditing::addTransformJoinsSelection()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QString(), QStringLiteral("AB"));
    // Selected bottom first: the transform still takes the top input first.
    selectNames(flow, QStringLiteral("BA"));
    TestKindInfo info;
    info.minimumInputs = 2;
    const TestStackTransform prototype(info);
    QSignalSpy added(&scene, &GraphScene::nodesAdded);
    QSignalSpy byUser(&scene, &GraphScene::transformNodeAddedByUser);
    TransformNode *node = scene.addTransform(&prototype);
    QVERIFY(node);
    node->setAlias(QStringLiteral("N"));
    // One column right of the inputs and halfway between them: y is the mean of 0 and 2 * row, so
    // one row.
    QVERIFY2(near(node->centre(), QPointF(column, row)), qPrintable(pointText(node->centre())));
    QCOMPARE(connectionsText(scene), (QStringList{QStringLiteral("A>N"), QStringLiteral("B>N")}));
    // The Column option reads from the transform's first input, which makes the order of the
    // inputs visible.
    QCOMPARE(node->transform()->optionByName(QStringLiteral("Column"))->source(),
             static_cast<SourceItem *>(flow.value(QStringLiteral("A"))));
    QCOMPARE(scene.nodes(true), QList<Node *>{node});
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("add 'Test Stack'")});
    QCOMPARE(m_undo->finished, 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(byUser.size(), 1);
    QCOMPARE(byUser.first().first().toString(), QStringLiteral("Test_Stack"));
}

void TestSceneEditing::insertIntoConnection_data()
{
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("expectedEndX");
    // The new transform wants the spot at one column. An end item standing there moves to two
    // columns, while one that is already at two leaves the spot free and stays.
    QTest::newRow("spot taken: the rest shifts right") << column << 2 * column;
    QTest::newRow("spot free: nothing shifts") << 2 * column << 2 * column;
}

void TestSceneEditing::insertIntoConnection()
{
    QFETCH(double, endX);
    QFETCH(double, expectedEndX);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->setAlias(QStringLiteral("A"));
    TransformNode *end = scene.placeTransform({endX, 0});
    end->setAlias(QStringLiteral("E"));
    FakeOutputNode *output = scene.placeOutput({endX + column, 0});
    output->setAlias(QStringLiteral("O"));
    // The note stands a row above the end item and points down at it, which attaches the two: it
    // has to move along when the end item shifts.
    auto *note = scene.place(new NoteNode, {endX, -row});
    note->setArrow(int(NoteArrow::Down));
    Connection *selected = scene.link(input, end);
    scene.link(end, output);
    // Makes the end item read from the input, so that the handover to the new transform can be
    // seen afterwards.
    end->transform()->optionByName(QStringLiteral("Column"))->setSource(input, false);
    // Brings all items up to date first, so what needs updating at the end was marked by the
    // insertion.
    scene.run(GraphScene::Everything, true);
    selected->setSelected(true);

    const TestStackTransform prototype;
    TransformNode *node = scene.addTransform(&prototype);
    QVERIFY(node);
    node->setAlias(QStringLiteral("N"));
    QCOMPARE(connectionsText(scene),
             (QStringList{QStringLiteral("A>N"), QStringLiteral("E>O"), QStringLiteral("N>E")}));
    QVERIFY2(near(node->centre(), QPointF(column, 0)), qPrintable(pointText(node->centre())));
    QVERIFY2(near(end->centre(), QPointF(expectedEndX, 0)), qPrintable(pointText(end->centre())));
    QVERIFY(near(output->centre(), QPointF(expectedEndX + column, 0)));
    QVERIFY2(near(note->centre(), QPointF(expectedEndX, -row)), "the attached note keeps its place at its item");
    // The end item now reads the new transform.
    QCOMPARE(end->transform()->optionByName(QStringLiteral("Column"))->source(), static_cast<SourceItem *>(node));
    // The input lies above the insertion and stays up to date; the new transform and all below it
    // must run.
    QCOMPARE(namesInState(scene, ItemStatus::NeedsUpdating),
             (QStringList{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("O")}));
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("add 'Test Stack'")});
    QCOMPARE(m_undo->finished, 1);
}

void TestSceneEditing::placeAtFreeSpot_data()
{
    QTest::addColumn<QList<QPointF>>("taken");
    QTest::addColumn<bool>("ignoreTaken");
    QTest::addColumn<QPointF>("expected");
    const QPointF p(column, 2 * row);
    QTest::newRow("free spot stays") << QList<QPointF>() << false << p;
    QTest::newRow("taken: one row down") << QList<QPointF>{p} << false << p + QPointF(0, row);
    QTest::newRow("taken below too: one row up") << QList<QPointF>{p, p + QPointF(0, row)} << false
                                                 << p - QPointF(0, row);
    // The order of tries is the spot itself, one row down, one row up, then the next column at the
    // first height.
    QTest::newRow("column full: the next column")
        << QList<QPointF>{p, p + QPointF(0, row), p - QPointF(0, row)} << false << p + QPointF(column, 0);
    QTest::newRow("ignored items do not count") << QList<QPointF>{p} << true << p;
}

void TestSceneEditing::placeAtFreeSpot()
{
    QFETCH(QList<QPointF>, taken);
    QFETCH(bool, ignoreTaken);
    QFETCH(QPointF, expected);
    TestScene scene;
    QList<Node *> others;
    for (const QPointF &centre : taken)
        others.append(scene.placeInput(centre));
    FakeInputNode *item = scene.placeInput(QPointF(column, 2 * row));
    // The list names items that may be overlapped; with all the taken ones in it the item stays
    // where it is.
    scene.placeAtFreeSpot(item, ignoreTaken ? others : QList<Node *>());
    QVERIFY2(near(item->centre(), expected), qPrintable(pointText(item->centre())));
}

void TestSceneEditing::connectionTargets_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("canStart");
    // A>T>O, T>U, B>J (J full); D and P wait for input.
    QTest::newRow("input: connected, full and other inputs left out")
        << QStringLiteral("A") << QStringList{QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("U")} << true;
    // A and T feed U, so a connection back to them would close a cycle; O already has its one
    // input and J is full.
    QTest::newRow("transform: nothing upstream of it")
        << QStringLiteral("U") << QStringList{QStringLiteral("D"), QStringLiteral("P")} << true;
    // The input limit restricts only what comes in: J cannot be a target, but can be a start.
    QTest::newRow("full transform may still feed others")
        << QStringLiteral("J") << QStringList{QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("U")}
        << true;
    // The list of targets does not depend on whether the item may start a connection; canAddOutput
    // answers that separately, and connectTo has to respect both, as connectToRefusesNonTarget
    // shows.
    QTest::newRow("output starts nothing")
        << QStringLiteral("O") << QStringList{QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("U")} << false;
}

void TestSceneEditing::connectionTargets()
{
    QFETCH(QString, source);
    QFETCH(QStringList, targets);
    QFETCH(bool, canStart);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T T>O T>U B>J"), QStringLiteral("DP"));
    scene.place(new NoteNode, {4 * column, 6 * row});
    Node *start = flow.value(source);
    QCOMPARE(aliases(scene.connectionTargets(start)), targets);
    QCOMPARE(start->canAddOutput(), canStart);
}

void TestSceneEditing::drawAndFinishConnection()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T"), QStringLiteral("BO"));
    Node *start = flow.value(QStringLiteral("B"));
    Node *end = flow.value(QStringLiteral("T"));
    scene.run(GraphScene::Everything, true);
    // Only a single selected item starts a connection.
    selectNames(flow, QStringLiteral("BO"));
    scene.onConnectFromSelected();
    QVERIFY(!scene.isConnecting());
    flow.value(QStringLiteral("O"))->setSelected(false);
    scene.onConnectFromSelected();
    QVERIFY(scene.isConnecting());
    QCOMPARE(scene.connectionStart(), start);
    // The start item is held in place while the line is drawn from its edge, and ending the
    // drawing has to make it movable again.
    QVERIFY(!(start->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(scene.nodes(true).isEmpty());
    ConnectionGuide *guide = nullptr;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *found = dynamic_cast<ConnectionGuide *>(item))
            guide = found;
    }
    QVERIFY(guide);
    // The middle of the right edge, the same point that connectWithMouse clicks to start a
    // connection.
    const QPointF anchor = start->mapToScene(QPointF(Node::boxWidth, Node::boxHeight / 2));
    // Start and end coincide until the mouse moves, so the line has no length yet.
    QCOMPARE(guide->line(), QLineF(anchor, anchor));
    QCOMPARE(guide->zValue(), 99999.0);
    QCOMPARE(guide->pen().widthF(), scene.connectionThickness() + 2.0);
    // T and the output O get a handle; the input A takes no connection and B is the start itself.
    for (Node *node : scene.nodes())
        QCOMPARE(node->hasConnectToOverlay(), node == end || node == flow.value(QStringLiteral("O")));

    QSignalSpy parameters(&scene, &GraphScene::nodeParametersChanged);
    scene.connectTo(end);
    QCOMPARE(connectionsText(scene), (QStringList{QStringLiteral("A>T"), QStringLiteral("B>T")}));
    QCOMPARE(end->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(parameters.size(), 1);
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("add connection")});
    QCOMPARE(m_undo->finished, 1);
    QVERIFY(!scene.isConnecting());
    QCOMPARE(scene.connectionStart(), nullptr);
    QVERIFY(start->flags() & QGraphicsItem::ItemIsMovable);
    for (Node *node : scene.nodes())
        QVERIFY(!node->hasConnectToOverlay());
}

void TestSceneEditing::connectToRefusesNonTarget_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("itself") << QStringLiteral("T") << QStringLiteral("T");
    QTest::newRow("closing a cycle") << QStringLiteral("O") << QStringLiteral("A");
    // T already feeds U, so a connection from U to T would let data run in a circle.
    QTest::newRow("closing a cycle between transforms") << QStringLiteral("U") << QStringLiteral("T");
    QTest::newRow("already connected") << QStringLiteral("A") << QStringLiteral("T");
    QTest::newRow("end item full") << QStringLiteral("B") << QStringLiteral("J");
    QTest::newRow("from an item that feeds nothing") << QStringLiteral("O") << QStringLiteral("D");
}

// Only items that may take the connection accept it, whoever asks.
void TestSceneEditing::connectToRefusesNonTarget()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T T>U U>O A>J"), QStringLiteral("BD"));
    const QStringList before = connectionsText(scene);
    // startConnecting takes each start of the rows, even O, which may feed nothing; the refusal
    // comes from connectTo.
    scene.startConnecting(flow.value(start));
    scene.connectTo(flow.value(end));
    QCOMPARE(connectionsText(scene), before);
    QVERIFY(m_undo->prepared.isEmpty());
    // A refused target does not end the drawing, so the person can still choose another.
    // cancelConnecting ends it and makes the item movable again.
    QVERIFY(scene.isConnecting());
    scene.cancelConnecting();
    QVERIFY(flow.value(start)->flags() & QGraphicsItem::ItemIsMovable);
}

void TestSceneEditing::countAffectedColumnOptions()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T T>D D>O"));
    auto *first = static_cast<TransformNode *>(flow.value(QStringLiteral("T")));
    auto *second = static_cast<TransformNode *>(flow.value(QStringLiteral("D")));
    first->transform()->optionByName(QStringLiteral("Column"))->setValue(ColumnId(1, 1).toVariant());
    second->transform()->optionByName(QStringLiteral("Column"))->setValue(ColumnId(1, 2).toVariant());
    first->setSelected(true);
    // T is selected. False counts the options of items below the selection, here that of D; true
    // adds the option of T itself, which makes 2.
    QCOMPARE(scene.countAffectedColumnOptions(false), 1);
    QCOMPARE(scene.countAffectedColumnOptions(true), 2);
    // An option that names no column loses nothing.
    second->transform()->optionByName(QStringLiteral("Column"))->setValue(QVariant());
    // T's own option still names a column, but false leaves it out, so nothing remains to count.
    QCOMPARE(scene.countAffectedColumnOptions(false), 0);
    scene.clearSelection();
    // For a selected connection the item at its end counts as below: A>T puts the option of T at
    // stake.
    flow.value(QStringLiteral("A"))->connections(Node::Outgoing).first()->setSelected(true);
    QCOMPARE(scene.countAffectedColumnOptions(false), 1);
}

void TestSceneEditing::disconnectSelected_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("needUpdating");
    QTest::newRow("downstream") << int(GraphScene::DisconnectMode::FromSelected)
                                << QStringList{QStringLiteral("A>T"), QStringLiteral("B>T")}
                                << QStringList{QStringLiteral("O")};
    QTest::newRow("upstream") << int(GraphScene::DisconnectMode::ToSelected) << QStringList{QStringLiteral("T>O")}
                              << QStringList{QStringLiteral("O"), QStringLiteral("T")};
    // With all connections gone T and O are marked; the inputs do not depend on anything and stay
    // up to date.
    QTest::newRow("all") << int(GraphScene::DisconnectMode::Selected) << QStringList()
                         << QStringList{QStringLiteral("O"), QStringLiteral("T")};
}

void TestSceneEditing::disconnectSelected()
{
    QFETCH(int, mode);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, needUpdating);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T B>T T>O"));
    scene.run(GraphScene::Everything, true);
    selectNames(flow, QStringLiteral("T"));
    scene.disconnectSelected(GraphScene::DisconnectMode(mode));
    QCOMPARE(connectionsText(scene), remaining);
    QCOMPARE(namesInState(scene, ItemStatus::NeedsUpdating), needUpdating);
    // Both ends must forget a removed connection. A letter occurs in the joined text once per
    // connection: with A>T and B>T left, T counts 2, A and B 1 and O 0.
    for (Node *node : scene.nodes())
        QCOMPARE(node->connections(Node::BothDirections).size(), remaining.join(QString()).count(node->alias()));
    QVERIFY2(m_undo->prepared.isEmpty(), "the main window opens the step");
}

void TestSceneEditing::deleteSelected_data()
{
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("selected"); // letters; "T>O" a connection
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("needUpdating");
    // T has a single input, so its neighbours A and O are joined directly.
    QTest::newRow("transform in a chain") << QStringLiteral("A>T T>O") << QStringLiteral("T")
                                          << QStringList{QStringLiteral("A>O")} << QStringList{QStringLiteral("O")};
    QTest::newRow("transform and its upstream item") << QStringLiteral("A>T T>O") << QStringLiteral("AT")
                                                     << QStringList() << QStringList{QStringLiteral("O")};
    // Two inputs give no single item to take T's place, so O is left without a connection.
    QTest::newRow("join: nothing bridged") << QStringLiteral("A>T B>T T>O") << QStringLiteral("T")
                                           << QStringList() << QStringList{QStringLiteral("O")};
    // The bridge would be A>D, which exists; it must not be made a second time.
    QTest::newRow("bridge onto an existing connection")
        << QStringLiteral("A>T T>D A>D D>O") << QStringLiteral("T")
        << QStringList{QStringLiteral("A>D"), QStringLiteral("D>O")} << QStringList{QStringLiteral("D"), QStringLiteral("O")};
    // T feeds D and P, and each gets its own connection from A. O is selected and goes, and with
    // it D>O.
    QTest::newRow("bridge to every unselected downstream item")
        << QStringLiteral("A>T T>D T>P D>O") << QStringLiteral("TO")
        << QStringList{QStringLiteral("A>D"), QStringLiteral("A>P")} << QStringList{QStringLiteral("D"), QStringLiteral("P")};
    QTest::newRow("a connection alone") << QStringLiteral("A>T T>O") << QStringLiteral("T>O")
                                        << QStringList{QStringLiteral("A>T")} << QStringList{QStringLiteral("O")};
    QTest::newRow("an input") << QStringLiteral("A>T T>O") << QStringLiteral("A") << QStringList{QStringLiteral("T>O")}
                              << QStringList{QStringLiteral("O"), QStringLiteral("T")};
}

void TestSceneEditing::deleteSelected()
{
    QFETCH(QString, links);
    QFETCH(QString, selected);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, needUpdating);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, links);
    scene.run(GraphScene::Everything, true);
    QCOMPARE(scene.nodesInState(int(ItemStatus::NeedsUpdating)).size(), 0);
    // A value with an arrow names one connection, found by the aliases of its ends; other values
    // are letters of items.
    if (selected.contains(QLatin1Char('>'))) {
        for (Connection *connection : scene.connections()) {
            if (connection->startNode()->alias() + QLatin1Char('>') + connection->endNode()->alias() == selected)
                connection->setSelected(true);
        }
    } else {
        selectNames(flow, selected);
    }
    QSignalSpy deleted(&scene, &GraphScene::nodesDeleted);
    scene.deleteSelected();
    QCOMPARE(connectionsText(scene), remaining);
    QCOMPARE(namesInState(scene, ItemStatus::NeedsUpdating), needUpdating);
    for (Node *node : scene.nodes()) {
        // Deleted items must be gone. If a connection was selected, the letters in the text name
        // items that stay, so the check is passed over.
        QVERIFY(!selected.contains(node->alias()) || selected.contains(QLatin1Char('>')));
        QCOMPARE(node->connections(Node::BothDirections).size(), remaining.join(QString()).count(node->alias()));
    }
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("delete")});
    QCOMPARE(m_undo->finished, 1);
    QCOMPARE(deleted.size(), 1);
    // After a deletion the rect is fitted to what is left, with the same margin of 45 as after
    // adding.
    QCOMPARE(scene.sceneRect(), scene.nodesBoundingRect().adjusted(-45, -45, 45, 45));
}

void TestSceneEditing::deleteBridgeTakesOverOptionSources()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T T>D"));
    auto *downstream = static_cast<TransformNode *>(flow.value(QStringLiteral("D")));
    // The option belongs to D, which is not deleted, so the pointer stays usable after the
    // deletion.
    Parameter *option = downstream->transform()->optionByName(QStringLiteral("Column"));
    option->setSource(flow.value(QStringLiteral("T")), false);
    option->setValue(ColumnId(1, 1).toVariant());
    selectNames(flow, QStringLiteral("T"));
    scene.deleteSelected();
    QCOMPARE(option->source(), static_cast<SourceItem *>(flow.value(QStringLiteral("A"))));
    QCOMPARE(option->value(), ColumnId(1, 1).toVariant());
}

// Deleting the item a connection is being drawn from must not leave the
// scene pointing at it.
void TestSceneEditing::deleteStartItemWhileConnecting()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QString(), QStringLiteral("AT"));
    scene.startConnecting(flow.value(QStringLiteral("A")));
    // selectAll takes in the start item, so the deletion hits it in the middle of drawing.
    scene.selectAll();
    scene.deleteSelected();
    QVERIFY(!scene.isConnecting());
    QCOMPARE(scene.connectionStart(), nullptr);
    // The drawing's own items have to go as well, not just A and T.
    QVERIFY(scene.items().isEmpty());
    // A late cancel with nothing being drawn has to pass without touching the deleted item.
    scene.cancelConnecting();
}

void TestSceneEditing::duplicateBranch_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<double>("offset");
    // A>T>O at the top (y 0), B>U lowest (y 239.4): the drawing spans -45 to 284.4.
    QTest::newRow("root at the top: copy above") << QStringLiteral("T") << -(45 + 0 + row);
    // B stands at 239.4 and its copy moves by 45 + 119.7 = 164.7 to 404.1, which is one row below
    // the lower edge at 284.4.
    QTest::newRow("lowest root: copy below") << QStringLiteral("B") << 45 + 0 + row;
    // A selected connection stands for the branch that begins at its end item, here T, so the
    // result equals that of the first row.
    QTest::newRow("branch of a selected connection") << QStringLiteral("A>T") << -(45 + 0 + row);
}

void TestSceneEditing::duplicateBranch()
{
    QFETCH(QString, selected);
    QFETCH(double, offset);
    TestScene scene;
    // With snapping on, the copies could be moved to the grid and miss the exact offset.
    scene.setSnapToGrid(false);
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T T>O B>U"));
    if (selected.contains(QLatin1Char('>'))) {
        flow.value(QStringLiteral("A"))->connections(Node::Outgoing).first()->setSelected(true);
        selected = QStringLiteral("T");
    } else {
        selectNames(flow, selected);
    }
    Node *root = flow.value(selected);
    // Snapshots before the edit: copies are recognised by not being among the originals, and the
    // branch, root included, gives the number expected.
    const QList<Node *> originals = scene.nodes();
    const QSet<Node *> branch = root->allDownstreamNodes(true);
    QSignalSpy added(&scene, &GraphScene::nodesAdded);
    scene.onDuplicateBranch();

    QList<Node *> copies;
    for (Node *node : scene.nodes()) {
        if (!originals.contains(node))
            copies.append(node);
    }
    QCOMPARE(copies.size(), branch.size());
    // The branch is a set and has no order, so both lists are compared as sorted texts.
    QStringList expected;
    QStringList actual;
    for (const Node *node : branch)
        expected.append(pointText(node->centre() + QPointF(0, offset)));
    for (const Node *copy : copies)
        actual.append(pointText(copy->centre()));
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
    // The copies and their connections are the new selection.
    QCOMPARE(scene.nodes(true).size(), copies.size());
    for (Connection *connection : scene.connections(true))
        QVERIFY(copies.contains(connection->startNode()) || copies.contains(connection->endNode()));
    // The flow has 3 connections. A copy of T adds one from A and one to the copy of O, making 5;
    // a copy of B adds only the one to the copy of U, making 4. All added ones must be selected.
    QCOMPARE(scene.connections().size(), 3 + scene.connections(true).size());
    // The copy of the root is fed by the root's upstream items.
    Node *rootCopy = nullptr;
    for (Node *copy : copies) {
        if (near(copy->centre(), root->centre() + QPointF(0, offset)))
            rootCopy = copy;
    }
    QVERIFY(rootCopy);
    // The copy of T is fed by A itself, not by a copy; B has no upstream item, so both lists are
    // empty there.
    QCOMPARE(rootCopy->upstreamNodes(false), root->upstreamNodes(false));
    // Inputs and outputs keep their aliases unique.
    QStringList names;
    for (const Node *node : scene.nodes()) {
        if (node->type() == Node::InputType || node->type() == Node::OutputType)
            names.append(node->alias());
    }
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QCOMPARE(m_undo->prepared, QStringList{QStringLiteral("duplicate branch")});
    QCOMPARE(m_undo->finished, 1);
    QCOMPARE(added.size(), 1);
}

void TestSceneEditing::duplicateJoinKeepsOutsideInput()
{
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QStringLiteral("A>T B>T T>D D>O"));
    auto *join = static_cast<TransformNode *>(flow.value(QStringLiteral("T")));
    auto *downstream = static_cast<TransformNode *>(flow.value(QStringLiteral("D")));
    join->transform()->optionByName(QStringLiteral("Column"))->setSource(flow.value(QStringLiteral("A")), false);
    downstream->transform()->optionByName(QStringLiteral("Column"))->setSource(join, false);
    selectNames(flow, QStringLiteral("T"));
    scene.onDuplicateBranch();
    // The copies are selected after the edit, so the selected transforms are those of T and D; the
    // copy of O is no transform.
    const QList<TransformNode *> copies = scene.transformNodes(true);
    QCOMPARE(copies.size(), 2);
    // Told apart by their inputs: the join has two, D one.
    TransformNode *joinCopy = copies.first()->connections(Node::Incoming).size() == 2 ? copies.first() : copies.last();
    TransformNode *downstreamCopy = joinCopy == copies.first() ? copies.last() : copies.first();
    QCOMPARE(aliases(joinCopy->upstreamNodes(true)), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(downstreamCopy->upstreamNodes(false), QList<Node *>{joinCopy});
    // Options follow the copies inside the branch and stay on items outside it.
    QCOMPARE(joinCopy->transform()->optionByName(QStringLiteral("Column"))->source(),
             static_cast<SourceItem *>(flow.value(QStringLiteral("A"))));
    QCOMPARE(downstreamCopy->transform()->optionByName(QStringLiteral("Column"))->source(),
             static_cast<SourceItem *>(joinCopy));
}

void TestSceneEditing::connectWithMouse_data()
{
    QTest::addColumn<QString>("pressOn"); // where the second press lands
    QTest::addColumn<QStringList>("connections");
    QTest::newRow("target's handle") << QStringLiteral("handle") << QStringList{QStringLiteral("A>O")};
    QTest::newRow("empty space") << QStringLiteral("empty") << QStringList();
    QTest::newRow("an item that is no target") << QStringLiteral("item") << QStringList();
}

void TestSceneEditing::connectWithMouse()
{
    QFETCH(QString, pressOn);
    QFETCH(QStringList, connections);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QString(), QStringLiteral("ABO"));
    Node *start = flow.value(QStringLiteral("A"));
    Node *end = flow.value(QStringLiteral("O"));
    TestView view(&scene);
    start->onUpdateConnectionGuide();
    QVERIFY(start->hasConnectFromOverlay());
    const QPointF fromHandle = start->mapToScene(QPointF(Node::boxWidth, Node::boxHeight / 2));
    view.click(fromHandle);
    QVERIFY(scene.isConnecting());
    QCOMPARE(scene.connectionStart(), start);
    QVERIFY(end->hasConnectToOverlay());

    ConnectionGuide *guide = nullptr;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *found = dynamic_cast<ConnectionGuide *>(item))
            guide = found;
    }
    QVERIFY(guide);
    const QPointF pointer(300, 200);
    // No button is held during the move, since drawing goes from click to click and is not a drag.
    view.mouse(QEvent::MouseMove, pointer, Qt::NoButton);
    // The free end may be off by less than one unit, while the fixed end must match the handle
    // closely.
    QVERIFY(qAbs(guide->line().p2().x() - pointer.x()) < 1.0 && qAbs(guide->line().p2().y() - pointer.y()) < 1.0);
    QVERIFY(near(guide->line().p1(), fromHandle));

    QPointF target(500, -250);
    if (pressOn == QLatin1String("handle"))
        target = end->mapToScene(QPointF(0, Node::boxHeight / 2));
    else if (pressOn == QLatin1String("item"))
        target = flow.value(QStringLiteral("B"))->centre();
    view.click(target);
    QCOMPARE(connectionsText(scene), connections);
    // The drawing ends in all three rows. A press that misses ends it too, unlike a direct
    // connectTo on a wrong item, which leaves it running.
    QVERIFY(!scene.isConnecting());
    QVERIFY(start->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!end->hasConnectToOverlay());
    QCOMPARE(m_undo->prepared.size(), connections.size());
}

void TestSceneEditing::escapeEndsDrawingAndPassesKeyOn()
{
    // Takes the keys the scene hands on.
    class KeyTaker : public QGraphicsRectItem
    {
    public:
        // An item must be focusable for setFocusItem to take effect, and the scene passes keys on
        // to the item with focus.
        KeyTaker() : QGraphicsRectItem(0, 0, 10, 10) { setFlag(ItemIsFocusable); }
        int keys = 0;

    protected:
        void keyPressEvent(QKeyEvent *) override { ++keys; }
    };
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QString(), QStringLiteral("AO"));
    auto *taker = new KeyTaker;
    scene.addItem(taker);
    TestView view(&scene);
    scene.setFocusItem(taker);
    // Without a drawing Escape does nothing in the scene itself and reaches the taker; the two
    // items stay.
    view.key(Qt::Key_Escape);
    QCOMPARE(taker->keys, 1);
    QCOMPARE(scene.nodes().size(), 2);

    scene.startConnecting(flow.value(QStringLiteral("A")));
    // Focus is given again, so the second count does not depend on what starting a connection does
    // to it.
    scene.setFocusItem(taker);
    view.key(Qt::Key_Escape);
    // Ending the drawing does not use up the key: the taker gets it as well.
    QCOMPARE(taker->keys, 2);
    QVERIFY(!scene.isConnecting());
    QVERIFY(flow.value(QStringLiteral("A"))->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!flow.value(QStringLiteral("O"))->hasConnectToOverlay());
    for (QGraphicsItem *item : scene.items())
        QVERIFY(!dynamic_cast<ConnectionGuide *>(item));
}

void TestSceneEditing::doubleClick_data()
{
    QTest::addColumn<QString>("where"); // "item", "empty"
    QTest::addColumn<bool>("keepBothSelected");
    QTest::addColumn<int>("emitted");
    QTest::newRow("one item") << QStringLiteral("item") << false << 1;
    QTest::newRow("empty space") << QStringLiteral("empty") << false << 0;
    // Double clicking with Ctrl held on empty space keeps both items selected, and two selected
    // items emit nothing.
    QTest::newRow("two items selected") << QStringLiteral("empty") << true << 0;
}

void TestSceneEditing::doubleClick()
{
    QFETCH(QString, where);
    QFETCH(bool, keepBothSelected);
    QFETCH(int, emitted);
    TestScene scene;
    QHash<QString, Node *> flow = buildFlow(scene, QString(), QStringLiteral("AB"));
    TestView view(&scene);
    QSignalSpy doubleClicked(&scene, &GraphScene::doubleClickNode);
    if (keepBothSelected)
        selectNames(flow, QStringLiteral("AB"));
    const QPointF point = where == QLatin1String("item") ? flow.value(QStringLiteral("A"))->centre() : QPointF(500, -250);
    // Without Ctrl a click on empty space would clear the selection, and the row would test the
    // same as the one before.
    const Qt::KeyboardModifiers modifiers = keepBothSelected ? Qt::ControlModifier : Qt::NoModifier;
    // The events come as a real double click sends them: press, release, double click in place of
    // the second press, release.
    view.click(point, modifiers);
    view.mouse(QEvent::MouseButtonDblClick, point, Qt::LeftButton, modifiers);
    // Nothing is sent yet: the signal waits for the release.
    QCOMPARE(doubleClicked.size(), 0);
    view.release(point, modifiers);
    QCOMPARE(doubleClicked.size(), emitted);
    // The double click is used up by its release.
    scene.clearSelection();
    view.click(flow.value(QStringLiteral("B"))->centre());
    QCOMPARE(doubleClicked.size(), emitted);
}

DARTFOLD_TEST_APPLESS_MAIN(TestSceneEditing)
#include "tst_sceneediting.moc"
