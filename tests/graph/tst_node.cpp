// Items of the flow: ids, states, neighbours, the process protocol of
// transform items, progress, and the file part of inputs and outputs.
#include <QtTest>

#include "graph/connection.h"
#include "graph/positionorder.h"
#include "graph/progressthrottle.h"
#include "testnodes.h"

#include "../core/testapplication.h"

// Checks nodes alone and in short chains, from ids, aliases and neighbours to processing,
// warnings, progress reports and the file details of inputs. Chains are placed in a TestScene and
// linked, then driven by setState() or process(); tests of one node's own values use a
// FakeInputNode without a scene. In process(), the first argument passes the call on downstream
// and the second lets upstream data be released. The id counter and the stop flag are static and
// shared by the tests, so ids are compared relative to one another and init() resets the flag.
class TestNode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void idsComeFromOneCounter();
    void aliasIsTrimmed();
    void stateSpreadsDownstream();
    void neighboursInRowOrder_data();
    void neighboursInRowOrder();
    void siblingsAtTheEnds();
    void releaseKeepsDataStillNeeded();
    void columnIdsOfNewColumns();
    void reportProgressScalesToRange_data();
    void reportProgressScalesToRange();
    void progressThrottle_data();
    void progressThrottle();
    void upstreamCountWarnings_data();
    void upstreamCountWarnings();
    void transformErrorStopsTheBranch();
    void upToDateTransformPassesCallOn();
    void removingConnectionClearsItsSources();
    void transformWarningsJoinBothLists();
    void optionRowsLeaveOutDisabledAndLabels();
    void duplicateHeaders_data();
    void duplicateHeaders();
    void displayPathAndLogName_data();
    void displayPathAndLogName();
    void stateValuesHoldCustomDelimiter();
    void statusIconKinds();

private:
    TestApplication m_application;
};

void TestNode::init()
{
    // Needed because transformErrorStopsTheBranch() ends with the flag set; without the reset,
    // transforms in the following tests would not be processed.
    Node::setStopRequest(false);
}

void TestNode::idsComeFromOneCounter()
{
    FakeInputNode first;
    FakeInputNode second;
    QCOMPARE(second.id(), first.id() + 1);
    // Raising the counter keeps later ids clear of a known range: with first at n, the counter
    // goes to n + 40 and the next node gets at least n + 41.
    Node::raiseNodeIdCounter(first.id() + 40);
    FakeInputNode third;
    QVERIFY(third.id() >= first.id() + 41);
    // An id passed in, as for a stored node, is taken as it is and not drawn from the counter.
    FakeInputNode stored(QStringLiteral("/a.csv"), 7);
    QCOMPARE(stored.id(), 7);
    // A value of -1 asks for a new id from the counter, which is why the result lies above the
    // latest one handed out.
    stored.setId(-1);
    QVERIFY(stored.id() > third.id());
}

void TestNode::aliasIsTrimmed()
{
    FakeInputNode node;
    node.setAlias(QStringLiteral("  sales \t"));
    QCOMPARE(node.alias(), QStringLiteral("sales"));
}

void TestNode::stateSpreadsDownstream()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *middle = scene.placeTransform({240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, middle);
    scene.link(middle, output);
    // Sets the input alone, so the next call finds it already in the target state.
    input->setState(int(ItemStatus::UpToDate), false);
    // Already in the state: the downstream items are still set.
    input->setState(int(ItemStatus::UpToDate), true);
    QCOMPARE(middle->state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    // The change travels downstream only: the output follows, the input keeps its state.
    middle->setState(int(ItemStatus::NeedsUpdating), true);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
}

void TestNode::neighboursInRowOrder_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<bool>("aFirst");
    // The y values differ by 0.5, less than one unit, so both count as one row and x decides: 0
    // comes before 300, and b is first.
    QTest::newRow("y within a unit: by x") << QPointF(300, 100.5) << QPointF(0, 100.0) << false;
    QTest::newRow("y within a unit, reversed") << QPointF(0, 100.0) << QPointF(300, 100.5) << true;
    // A difference of exactly 1.0 is no longer the same row, so y decides and the item at x = 900
    // still comes first.
    QTest::newRow("higher row first whatever x") << QPointF(900, 99.0) << QPointF(0, 100.0) << true;
    QTest::newRow("lower row last") << QPointF(0, 300.0) << QPointF(900, 100.0) << false;
}

void TestNode::neighboursInRowOrder()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(bool, aFirst);
    TestScene scene;
    FakeInputNode *input = scene.placeInput({-500, 0});
    FakeOutputNode *first = scene.placeOutput({0, 0});
    FakeOutputNode *second = scene.placeOutput({0, 0});
    first->setPos(a);
    second->setPos(b);
    // Linked in reverse, so a result in order of connection would not pass for one sorted by
    // position.
    scene.link(input, second);
    scene.link(input, first);
    const QList<Node *> sorted = input->downstreamNodes(true);
    QCOMPARE(sorted.first() == first, aFirst);
    // The comparison function must agree with the sorted list, and swapping its arguments must
    // give the opposite answer, as sorting requires for items at different places.
    QCOMPARE(rowsFirstLess(first, second), aFirst);
    QCOMPARE(rowsFirstLess(second, first), !aFirst);
}

void TestNode::siblingsAtTheEnds()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    FakeOutputNode *top = scene.placeOutput({240, 0});
    FakeOutputNode *bottom = scene.placeOutput({240, 120});
    // The lower output is linked first, so the siblings have to come from the positions.
    scene.link(input, bottom);
    scene.link(input, top);
    QCOMPARE(top->previousSibling(), nullptr);
    QCOMPARE(top->nextSibling(), bottom);
    QCOMPARE(bottom->previousSibling(), top);
    QCOMPARE(bottom->nextSibling(), nullptr);
    // The input has no upstream node and is the only root, so it has no sibling either.
    QCOMPARE(input->nextSibling(), nullptr);
}

void TestNode::releaseKeepsDataStillNeeded()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *first = scene.placeTransform({240, 0});
    TransformNode *second = scene.placeTransform({240, 120});
    scene.link(input, first);
    scene.link(input, second);
    input->process(false, false);
    QVERIFY(input->dataset().hasRows());
    // The second argument asks for upstream data to be released. The rows must survive this call
    // because the second transform has not read them yet; they go once it has been processed too.
    first->process(false, true);
    QVERIFY(input->dataset().hasRows());
    second->process(false, true);
    QVERIFY(!input->dataset().hasRows());
    // The columns stay, for the options that name them.
    QCOMPARE(input->columnNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestNode::columnIdsOfNewColumns()
{
    FakeInputNode node(QStringLiteral("/a.csv"), 12);
    Dataset &dataset = node.dataset();
    dataset.setColumnCount(3);
    // This column arrives with an id from node 7, as if passed on from another node, and must keep
    // it.
    dataset.setColumnId(DataIndex(1), ColumnId(7, 3));
    node.assignColumnIds();
    // Only columns without an id are numbered, counting from 1 under the node's own id 12. Column
    // 0 gets (12, 1), column 1 is passed over without using up a number, and column 2 gets (12,
    // 2).
    QCOMPARE(dataset.columnId(DataIndex(0)), ColumnId(12, 1));
    QCOMPARE(dataset.columnId(DataIndex(1)), ColumnId(7, 3));
    QCOMPARE(dataset.columnId(DataIndex(2)), ColumnId(12, 2));
    QCOMPARE(dataset.columnIndex(ColumnId(12, 2)), DataIndex(2));
}

void TestNode::reportProgressScalesToRange_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<double>("expected"); // -1: no report
    // A total of zero gives no fraction to compute, so nothing is reported.
    QTest::newRow("no total") << qint64(10) << qint64(0) << qint64(1) << -1.0;
    // 500 is a multiple of 100 and halfway to 1000. In the range 0.2 to 0.8 that gives 0.2 + 0.5 *
    // 0.6 = 0.5.
    QTest::newRow("on a step") << qint64(500) << qint64(1000) << qint64(100) << 0.5;
    // 550 is not a multiple of 100, so the call stays silent.
    QTest::newRow("between steps") << qint64(550) << qint64(1000) << qint64(100) << -1.0;
    // Zero counts as a step, so the lower end of the range is reported at the start.
    QTest::newRow("start") << qint64(0) << qint64(1000) << qint64(100) << 0.2;
}

void TestNode::reportProgressScalesToRange()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, every);
    QFETCH(double, expected);
    FakeInputNode node;
    QSignalSpy spy(&node, &Node::processed);
    node.reportProgress(done, total, every, 0.2, 0.8);
    QCOMPARE(spy.size(), expected < 0 ? 0 : 1);
    // The fraction is the second argument of the signal. QCOMPARE compares doubles with a relative
    // tolerance, so rounding in the scaling does no harm.
    if (expected >= 0)
        QCOMPARE(spy.first().at(1).toDouble(), expected);
}

void TestNode::progressThrottle_data()
{
    QTest::addColumn<QList<double>>("fractions");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("decisions");
    // Copied into plain ints because the decisions travel through a QList<int> column.
    const int skip = ProgressThrottle::Skip;
    const int stamp = ProgressThrottle::StampOnly;
    const int show = ProgressThrottle::Show;
    // The step of 0.1 is large enough, but 100 ms after the last display is too soon.
    QTest::newRow("twice within 250 ms") << QList<double>{0.5, 0.6} << QList<int>{0, 100} << QList<int>{show, skip};
    // After 300 ms the wait is over, but a step of 0.01 is too small to show; the time is stamped
    // without a display.
    QTest::newRow("small step later") << QList<double>{0.5, 0.51} << QList<int>{0, 300} << QList<int>{show, stamp};
    // The stamp at 300 becomes the new reference time. At 400 only 100 ms have passed since then,
    // so 0.6 is skipped, although 400 ms have gone by since the last display.
    QTest::newRow("small step does not reset the wait")
        << QList<double>{0.5, 0.51, 0.6} << QList<int>{0, 300, 400} << QList<int>{show, stamp, skip};
    // Completion is shown after a single millisecond, so a finished bar does not stop short of the
    // end.
    QTest::newRow("end always shows") << QList<double>{0.5, 1.0} << QList<int>{0, 1} << QList<int>{show, show};
    // Falling back from 0.5 to 0.0 is shown as well once the wait is over, so a restart becomes
    // visible.
    QTest::newRow("start after a wait") << QList<double>{0.5, 0.0} << QList<int>{0, 300} << QList<int>{show, show};
}

void TestNode::progressThrottle()
{
    QFETCH(QList<double>, fractions);
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, decisions);
    ProgressThrottle throttle;
    double shown = 0.0;
    for (int i = 0; i < fractions.size(); ++i) {
        const int decision = throttle.decide(fractions.at(i), shown, times.at(i));
        QCOMPARE(decision, decisions.at(i));
        // The step is measured against the value last shown, not the one last offered. Small steps
        // therefore add up until they are large enough to display.
        if (decision == ProgressThrottle::Show)
            shown = fractions.at(i);
    }
}

void TestNode::upstreamCountWarnings_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("connections");
    QTest::addColumn<QString>("warning");
    const int unlimited = Transform::unlimitedInputs;
    // Equal limits give the plain wording, with a singular noun for one. An unlimited maximum
    // gives "At least", whose noun stays plural even for 1.
    QTest::newRow("exactly one, none") << 1 << 1 << 0 << QStringLiteral("1 upstream connection expected");
    QTest::newRow("exactly two, one") << 2 << 2 << 1 << QStringLiteral("2 upstream connections expected");
    QTest::newRow("two or more, none") << 2 << unlimited << 0 << QStringLiteral("At least 2 upstream connections expected");
    QTest::newRow("one or more, none") << 1 << unlimited << 0 << QStringLiteral("At least 1 upstream connections expected");
    // The empty string means that no message about upstream connections is expected.
    QTest::newRow("enough") << 2 << 2 << 2 << QString();
}

void TestNode::upstreamCountWarnings()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, connections);
    QFETCH(QString, warning);
    TestScene scene;
    TestKindInfo info;
    info.minimumInputs = minimum;
    info.maximumInputs = maximum;
    TransformNode *transform = scene.placeTransform({240, 0}, info);
    for (int i = 0; i < connections; ++i) {
        FakeInputNode *input = scene.placeInput({0, 120.0 * i});
        scene.link(input, transform);
        // Processed before the transform, so that the linked inputs already have data when it
        // runs.
        input->process(false, false);
    }
    transform->process(false, false);
    // For the row without a warning this asks for no empty entry in the list; the check after it
    // makes sure that no differently worded message about upstream connections slipped in.
    QCOMPARE(transform->warnings().contains(warning), !warning.isEmpty());
    if (warning.isEmpty())
        QVERIFY(!transform->warnings().join(QString()).contains(QStringLiteral("upstream")));
}

void TestNode::transformErrorStopsTheBranch()
{
    TestScene scene;
    TransformNode *transform = scene.placeTransform({0, 0});
    FakeOutputNode *output = scene.placeOutput({240, 0});
    scene.link(transform, output);
    // Without inputs the stacking kind sets its error flag.
    transform->process(true, false);
    QCOMPARE(transform->state(), int(ItemStatus::Error));
    // The call was meant to be passed on, but the error ends it at the transform: the output is
    // not written and still needs updating.
    QCOMPARE(output->writes, 0);
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));

    // With a stop requested, the call that just led to an error must leave the state alone. The
    // flag stays set when the test ends, and init() clears it for the next one.
    Node::setStopRequest(true);
    transform->setState(int(ItemStatus::NeedsUpdating), false);
    transform->process(true, false);
    QCOMPARE(transform->state(), int(ItemStatus::NeedsUpdating));
}

void TestNode::upToDateTransformPassesCallOn()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    TransformNode *transform = scene.placeTransform({240, 0});
    FakeOutputNode *output = scene.placeOutput({480, 0});
    scene.link(input, transform);
    scene.link(transform, output);
    Node::beginRun();
    input->process(false, false);
    // Not passed on, so the transform gets up to date while the output is not written.
    transform->process(false, false);
    QCOMPARE(transform->state(), int(ItemStatus::UpToDate));
    QCOMPARE(output->writes, 0);
    Node::beginRun();
    // The transform has nothing left to do, yet it must still pass the call on, or an output below
    // finished nodes would not be written in a later run.
    transform->process(true, false);
    QCOMPARE(output->writes, 1);
    // The row shows that the output received the data kept from the earlier run, not just the
    // call.
    QCOMPARE(output->dataset().rowCount(), 1);
}

void TestNode::removingConnectionClearsItsSources()
{
    TestScene scene;
    FakeInputNode *first = scene.placeInput({0, 0});
    FakeInputNode *second = scene.placeInput({0, 120});
    TransformNode *transform = scene.placeTransform({240, 0});
    scene.link(first, transform);
    Connection *fromSecond = scene.link(second, transform);
    Parameter *fromFirst = transform->transform()->optionByName(QStringLiteral("Column"));
    // Bound to the second input from the start through the last constructor argument, so this
    // option loses its source below.
    auto extra = std::make_unique<Parameter>(ParameterKind::SingleColumn, QStringLiteral("Other"),
                                             QStringLiteral("Other"), second);
    // addOption() takes over ownership; the pointer it returns is what the checks use, as "extra"
    // is empty after the move.
    Parameter *other = transform->transform()->addOption(std::move(extra));
    fromFirst->setSource(first, false);
    // Removing the link detaches it from both ends and clears the options that read from its start
    // node. The option bound to the first input must keep its source, because that link remains.
    fromSecond->remove();
    QCOMPARE(other->source(), nullptr);
    QCOMPARE(fromFirst->source(), first);
    QCOMPARE(transform->connections(Node::Incoming).size(), 1);
    QCOMPARE(second->connections(Node::BothDirections).size(), 0);
}

void TestNode::transformWarningsJoinBothLists()
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    // Three columns here against two in the other input provoke the warning about differing
    // widths.
    input->source.setColumnCount(3);
    FakeInputNode *narrow = scene.placeInput({0, 120});
    TransformNode *transform = scene.placeTransform({240, 0});
    scene.link(input, transform);
    scene.link(narrow, transform);
    input->process(false, false);
    narrow->process(false, false);
    transform->process(false, false);
    // The kind warns about the narrower input and about its unset options.
    QVERIFY(transform->hasWarnings());
    // The node's own list is empty, so hasWarnings() must also look at the list kept by the
    // transform. The joined text then holds just those lines, without a blank line for the empty
    // list.
    QVERIFY(transform->warnings().isEmpty());
    const QString joined = transform->warningsText(false);
    QCOMPARE(joined, transform->transform()->warnings().join(QLatin1Char('\n')));
    // The narrower input is number 2, counted from one; it is both the lower one and the one
    // linked second.
    QVERIFY(joined.contains(QStringLiteral("Input 2 has 2 columns")));
}

void TestNode::optionRowsLeaveOutDisabledAndLabels()
{
    TestScene scene;
    TransformNode *transform = scene.placeTransform({0, 0});
    // A label has no value to show, so it must not add a row to the summary.
    transform->transform()->addOption(std::make_unique<Parameter>(ParameterKind::Label, QStringLiteral("Note"),
                                                                  QStringLiteral("A note")));
    QStringList labels;
    for (const SummaryRow &row : transform->optionRows())
        labels.append(row.first);
    QCOMPARE(labels, (QStringList{QStringLiteral("Column"), QStringLiteral("use value"), QStringLiteral("Value")}));
    // Switching this option off disables "Value", whose row disappears. The switch keeps its own
    // row, since it is still enabled. Options are looked up by name, "Use_Value", while the rows
    // carry the label "use value".
    transform->transform()->optionByName(QStringLiteral("Use_Value"))->setValue(false);
    labels.clear();
    for (const SummaryRow &row : transform->optionRows())
        labels.append(row.first);
    QCOMPARE(labels, (QStringList{QStringLiteral("Column"), QStringLiteral("use value")}));
}

void TestNode::duplicateHeaders_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QStringList>("earlierWarnings");
    QTest::addColumn<QStringList>("warnings");
    // Names are compared with regard to case: "a" occurs three times and "b" twice, while the
    // single "B" is no repeat and is missing from the report.
    const QStringList mixed{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                            QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("a")};
    const QString report = QStringLiteral("Duplicate column header names:\n'a' occurs 3 times\n'b' occurs 2 times\n");
    QTest::newRow("repeats") << mixed << true << QStringList() << QStringList{report};
    // When warnings already exist, an empty entry is put in before the report to separate them, so
    // one check adds two entries.
    QTest::newRow("after a warning") << mixed << true << QStringList{QStringLiteral("w")}
                                     << QStringList{QStringLiteral("w"), QString(), report};
    // Without a header the names do not count as column titles, and the repeats go unreported.
    QTest::newRow("no header") << mixed << false << QStringList() << QStringList();
    QTest::newRow("distinct") << QStringList{QStringLiteral("a"), QStringLiteral("A")} << true << QStringList()
                              << QStringList();
}

void TestNode::duplicateHeaders()
{
    QFETCH(QStringList, header);
    QFETCH(bool, hasHeader);
    QFETCH(QStringList, earlierWarnings);
    QFETCH(QStringList, warnings);
    FakeInputNode node;
    node.dataset().setColumnCount(header.size());
    node.dataset().setHeader(header);
    node.dataset().setHasHeader(hasHeader);
    for (const QString &warning : earlierWarnings)
        node.addWarning(warning);
    node.checkDuplicateHeaders();
    QCOMPARE(node.warnings(), warnings);
}

void TestNode::displayPathAndLogName_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("withSheet");
    // The sheet is added in brackets only for a workbook type with a sheet name. The text type
    // ignores the name, and a workbook without one shows the bare path.
    QTest::newRow("workbook with sheet") << 1 << QStringLiteral("Sales") << QStringLiteral("/data/book.xlsx[Sales]");
    QTest::newRow("text with sheet") << 0 << QStringLiteral("Sales") << QStringLiteral("/data/book.xlsx");
    QTest::newRow("workbook without sheet") << 2 << QString() << QStringLiteral("/data/book.xlsx");
}

void TestNode::displayPathAndLogName()
{
    QFETCH(int, fileType);
    QFETCH(QString, sheet);
    QFETCH(QString, withSheet);
    FakeInputNode node(QStringLiteral("/data/book.xlsx"));
    node.setFileType(fileType);
    // Passes the node's own path back in, so that just the sheet changes.
    node.setPathAndSheet(node.path(), sheet);
    QCOMPARE(node.displayPath(true), withSheet);
    QCOMPARE(node.displayPath(false), QStringLiteral("/data/book.xlsx"));
    // The log uses the long form, so entries for two sheets of one workbook can be told apart.
    QCOMPARE(node.logName(), withSheet);
}

void TestNode::stateValuesHoldCustomDelimiter()
{
    FakeInputNode node;
    node.setDelimiterType(int(DelimiterType::Custom));
    node.setDelimiterChar(QStringLiteral("#"));
    const QVariantList values = node.stateValues();
    // With a custom delimiter the next-to-last value is the character itself, because the type
    // alone would not tell which one is in use. Other types store their number, as the last check
    // shows for Tab.
    QCOMPARE(values.at(values.size() - 2), QVariant(QChar(QLatin1Char('#'))));
    QCOMPARE(values.last().toString(), QStringLiteral("UTF-8"));
    node.setDelimiterType(int(DelimiterType::Tab));
    // The index comes from the earlier list, so the number of values has to stay the same
    // whichever delimiter is set.
    QCOMPARE(node.stateValues().at(values.size() - 2), QVariant(int(DelimiterType::Tab)));
}

void TestNode::statusIconKinds()
{
    FakeInputNode node;
    // A new node still needs updating, which has an icon of its own; processing it without trouble
    // leads to 2.
    QCOMPARE(node.statusIcon(), 5);
    node.process(false, false);
    QCOMPARE(node.statusIcon(), 2);
    // A warning changes the icon while the state remains up to date.
    node.addWarning(QStringLiteral("careful"));
    QCOMPARE(node.statusIcon(), 3);
    node.source = Dataset();
    // Set back by hand, as the node is up to date and has to be processed again to pick up the
    // emptied source.
    node.setState(int(ItemStatus::NeedsUpdating), false);
    node.process(false, false);
    // Having no data gets its own icon, different from the one for a normal result.
    QCOMPARE(node.statusIcon(), 0);
    // The source is still empty, so icon 4 shows that a failure takes precedence over missing
    // data.
    node.fails = true;
    node.setState(int(ItemStatus::NeedsUpdating), false);
    node.process(false, false);
    QCOMPARE(node.statusIcon(), 4);
}

// As the class with Q_OBJECT is defined in this .cpp, the generated moc code is included after the
// main macro.
DARTFOLD_TEST_APPLESS_MAIN(TestNode)
#include "tst_node.moc"
