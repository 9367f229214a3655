// The right pane of the main window: a panel per selected item, the tab it
// keeps, the processing delay that runs an edit with exactly the items it
// affects, undo that puts the value and the panel back, the selected-cells
// summary and the widths of the three panes.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "core/verifyrules.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/itemwidget.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/verifyrulesparameterwidget.h"
#include "ui/parameters/verifyruleswidget.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/statusbar.h"

#include "../core/testapplication.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>

// Drives a whole MainWindow over a small flow and checks which panel the right pane shows and when
// a pending edit is run. The window is built afresh by init() with the flow already run and the
// Sort item selected, so a test can edit straight away. Selection steers both halves: it decides
// the panel, and a new transform or output is attached to what is selected. Runs are counted with
// spies on Node::processingStart. Settings and the temporary folder outlive each window, so a test
// that changes a transform default puts it back.
class TestItemPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row too, not just around each test
    // function, so rows can't lean on one another's window.
    void init();
    void cleanup();
    void panelOfEachKind_data();
    void panelOfEachKind();
    void noPanelUnlessOneItem();
    void switchingKeepsTheTab();
    void delayCountsFromTheLastEdit();
    void editRunsTheItemAndDownstreamAfterTheDelay();
    void undoPutsValueAndPanelBack();
    void selectingAnotherItemAppliesThePendingEdit();
    void flushRunsAnItemThatNeedsIt();
    void deletingTheItemWithAPendingEdit();
    void closingThePanelRunsAPendingScript();
    void selectedCellsSummaryInStatusBar();
    void paneWidthsAreKept();
    void messageTabsShowTheItemAsItRan_data();
    void messageTabsShowTheItemAsItRan();
    void longMessagesFitThePane_data();
    void longMessagesFitThePane();
    void verifyRulesWaitingForTheirUpstreamShowAsStored();
    void columnsFittedWhenThePanelIsBuilt_data();
    void columnsFittedWhenThePanelIsBuilt();

private:
    // in.csv -> Sort (amount, descending) -> out.csv, run once; the Sort item selected.
    void buildFlow();
    // Null unless the pane shows a transform's panel with a check box of that name. The tests use
    // the result unchecked, so the Sort item has to be the only item selected.
    QCheckBox *sortCheckBox(const QString &name) const;
    QAction *action(const char *name) const;

    // Declared first so that it is destroyed last: members go in reverse order, and widgets must
    // not outlive the application.
    TestApplication m_application;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    // These three point into the scene of the current window. buildFlow() sets them again for each
    // new window; they must not be used once m_window is reset, or for nodes that undo or opening
    // a document may have replaced.
    IONode *m_input = nullptr;
    TransformNode *m_sort = nullptr;
    IONode *m_output = nullptr;
};

// Runs once, before the first init(): the transform kinds, the file format catalog and the item
// factory have to be in place before a window can build a flow.
void TestItemPane::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
    QFile csv(m_dir.filePath(QStringLiteral("in.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The amounts 30, 5, 12 are not in order, so sorting them descending (30, 12, 5) really moves
    // rows. The file is flushed and closed when csv goes out of scope, before a window reads it.
    csv.write("id,name,amount\n1,Ann,30\n2,Bob,5\n3,Cid,12\n");
}

void TestItemPane::init()
{
    // In seconds. Two seconds is long enough for a test to look at a pending edit before the timer
    // fires; tests that wait for the timer set a shorter delay.
    settings()->setProcessingDelay(2.0);
    // Done before the window is made, so that a recovery copy left behind by an earlier window
    // plays no part in this one.
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
    m_window->scene()->setSnapToGrid(false);
    action("m_runAutoAction")->setChecked(true);
    buildFlow();
}

// Needs a live window: a test that resets m_window itself has to call init() again before it
// returns, as paneWidthsAreKept() does.
void TestItemPane::cleanup()
{
    // The flow built by init() and the test's edits count as unsaved changes; the flag is cleared
    // so that the window goes as an unmodified one.
    m_window->setWindowModified(false);
    m_window.reset();
}

// Looks the action up by its object name. The result is null if there is none, and callers use it
// unchecked, so a renamed action shows up as a crash here.
QAction *TestItemPane::action(const char *name) const
{
    return m_window->findChild<QAction *>(QLatin1String(name));
}

// The order matters: each item is added while the one before it is the only selection, which is
// how it gets its connection. Ends with the Sort alone selected, so its panel is open when a test
// starts.
void TestItemPane::buildFlow()
{
    GraphScene *scene = m_window->scene();
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    m_input = scene->inputNodes().first();
    scene->clearSelection();
    m_input->setSelected(true);
    m_sort = scene->addTransform(transformByTypeName(QStringLiteral("Sort")));
    scene->clearSelection();
    m_sort->setSelected(true);
    QVERIFY(m_window->addOutputToFile(m_dir.filePath(QStringLiteral("out.csv"))));
    m_output = scene->outputNodes().first();
    // A first run gives the Sort its input columns, which the stored text read next refers to.
    scene->run(GraphScene::Everything, true);
    // Read in the form a document stores it: 3 is the third column, amount, and the minus sign
    // means descending.
    m_sort->transform()->optionByName(QStringLiteral("Columns"))->readValue(QStringLiteral("-3"),
                                                                            transformDocumentVersion);
    // Runs again with the column chosen, so that every item is up to date and out.csv is written
    // before any test begins to count runs.
    scene->run(GraphScene::Everything, true);
    // Clearing first makes the pane build the Sort's panel after the run, from its final state.
    scene->clearSelection();
    m_sort->setSelected(true);
}

QCheckBox *TestItemPane::sortCheckBox(const QString &name) const
{
    auto *panel = qobject_cast<TransformItemWidget *>(m_window->itemPane()->panel());
    return panel ? qobject_cast<QCheckBox *>(panel->parameterWidgetByName(name)) : nullptr;
}

void TestItemPane::panelOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("panelClass");
    QTest::newRow("input") << int(Node::InputType) << "InputItemWidget";
    QTest::newRow("transform") << int(Node::TransformType) << "TransformItemWidget";
    QTest::newRow("output") << int(Node::OutputType) << "OutputItemWidget";
    QTest::newRow("note") << int(Node::NoteType) << "NoteItemWidget";
}

// Selects one item of the row's kind and checks both the class of the panel and the item it
// belongs to.
void TestItemPane::panelOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, panelClass);
    GraphScene *scene = m_window->scene();
    // The branches have different pointer types, so each is cast to Node. The note is made only in
    // the row that asks for it, as the conditional evaluates just the branch it takes.
    Node *node = kind == Node::InputType       ? static_cast<Node *>(m_input)
                 : kind == Node::TransformType ? static_cast<Node *>(m_sort)
                 : kind == Node::OutputType    ? static_cast<Node *>(m_output)
                                               : scene->addNote(QPointF(0, 300));
    scene->clearSelection();
    node->setSelected(true);
    ItemWidget *panel = m_window->itemPane()->panel();
    QVERIFY(panel);
    // Compares the class name rather than using qobject_cast, which would also accept a subclass
    // or be satisfied by a shared base.
    QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), panelClass);
    QCOMPARE(panel->node(), node);
}

// Starts from one selected item. Adding the input makes two, which closes the panel, and clearing
// the selection makes none, which must leave it closed.
void TestItemPane::noPanelUnlessOneItem()
{
    GraphScene *scene = m_window->scene();
    QVERIFY(m_window->itemPane()->panel());
    m_input->setSelected(true);
    QVERIFY(!m_window->itemPane()->panel());
    scene->clearSelection();
    QVERIFY(!m_window->itemPane()->panel());
}

void TestItemPane::switchingKeepsTheTab()
{
    ItemWidget *panel = m_window->itemPane()->panel();
    // The tab is changed on the Sort's panel and then looked for on the output's, a different
    // panel class, so the choice has to be kept outside the panel. The old panel pointer is not
    // used after the selection changes.
    panel->tabWidget()->setCurrentIndex(ItemWidget::InfoTab);
    m_window->scene()->clearSelection();
    m_output->setSelected(true);
    QCOMPARE(m_window->itemPane()->panel()->tabWidget()->currentIndex(), int(ItemWidget::InfoTab));
}

// Works on the timer directly, without an edit: starting, not starting, stopping, and the delay of
// zero.
void TestItemPane::delayCountsFromTheLastEdit()
{
    settings()->setProcessingDelay(1.5);
    ItemPane *pane = m_window->itemPane();
    QTimer *timer = pane->processingTimer();
    // With no edit pending this must leave the timer idle; only onRestartTimer() may start it from
    // rest.
    pane->onRestartTimerIfActive();
    QVERIFY(!timer->isActive());
    pane->onRestartTimer();
    QVERIFY(timer->isActive());
    // The setting is in seconds and the timer in milliseconds: 1.5 gives 1500. The window was
    // built while the setting was 2.0, so the interval has to follow later changes.
    QCOMPARE(timer->interval(), 1500);
    QVERIFY(timer->isSingleShot());
    pane->onStopTimer();
    QVERIFY(!timer->isActive());
    // A delay of 0 runs at the next pass of the event loop.
    settings()->setProcessingDelay(0.0);
    QSignalSpy sortRuns(m_sort, &Node::processingStart);
    // An item that is up to date would not be run when the timer fires, so it is marked first to
    // give the timeout something to do.
    m_sort->setState(int(ItemStatus::NeedsUpdating), true);
    pane->onRestartTimer();
    QTRY_COMPARE_WITH_TIMEOUT(sortRuns.size(), 1, testWaitMs);
}

// Follows one click through the whole path: the document is marked changed, the timer starts, the
// new value becomes the default for later Sort items, and the run covers the Sort and the output
// but not the input.
void TestItemPane::editRunsTheItemAndDownstreamAfterTheDelay()
{
    QSignalSpy inputRuns(m_input, &Node::processingStart);
    QSignalSpy sortRuns(m_sort, &Node::processingStart);
    QSignalSpy outputRuns(m_output, &Node::processingStart);
    settings()->setProcessingDelay(0.2);
    // Cleared so that the check after the click shows the click itself modified the document, not
    // the building of the flow.
    m_window->setWindowModified(false);
    sortCheckBox(QStringLiteral("Rank_Add"))->click();
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->itemPane()->processingTimer()->isActive());
    QCOMPARE(m_window->itemPane()->processingTimer()->interval(), 200);
    QCOMPARE(settings()->transformDefault(QStringLiteral("Sort"), QStringLiteral("Rank_Add")).toBool(), true);
    // Nothing since the click has returned to the event loop, so the timer can't have fired yet,
    // however slow the machine.
    QCOMPARE(sortRuns.size(), 0);
    // The output is last in the flow, so once it has started the Sort has had its turn, and the
    // counts of the other two can be compared without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(outputRuns.size(), 1, testWaitMs);
    QCOMPARE(sortRuns.size(), 1);
    QCOMPARE(inputRuns.size(), 0);
    QFile out(m_dir.filePath(QStringLiteral("out.csv")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The first line is the header; the rank column in it shows that the run used the new value
    // and not merely that a run took place.
    QVERIFY(out.readLine().contains("Rank"));
    // Defaults are kept in the settings, not in the window. Left on, a Sort made for a later test
    // would start with the rank already added and a click would turn it off.
    settings()->setTransformDefault(QStringLiteral("Sort"), QStringLiteral("Rank_Add"), false);
}

void TestItemPane::undoPutsValueAndPanelBack()
{
    sortCheckBox(QStringLiteral("Rank_Add"))->click();
    // Applies the edit at once instead of waiting out the two seconds, so there is a finished
    // change to undo.
    m_window->itemPane()->onFlushTimer();
    QCOMPARE(action("m_editUndoAction")->text(), QStringLiteral("&Undo 'add rank' change"));
    action("m_editUndoAction")->trigger();
    // Undo leaves nothing selected; the Sort selected again shows the value as it was.
    QVERIFY(!m_window->itemPane()->panel());
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    QCOMPARE(m_window->scene()->transformNodes().size(), 1);
    // The item is taken from the scene again, since m_sort can't be counted on to survive an undo.
    // The size check before it keeps first() off an empty list.
    m_window->scene()->transformNodes().first()->setSelected(true);
    ItemWidget *panel = m_window->itemPane()->panel();
    QVERIFY(panel);
    auto *sort = qobject_cast<TransformNode *>(panel->node());
    QVERIFY(sort);
    QCOMPARE(sort->transform()->typeName(), QStringLiteral("Sort"));
    QCOMPARE(sort->transform()->optionByName(QStringLiteral("Rank_Add"))->toBool(), false);
    QVERIFY(!sortCheckBox(QStringLiteral("Rank_Add"))->isChecked());
    settings()->setTransformDefault(QStringLiteral("Sort"), QStringLiteral("Rank_Add"), false);
}

void TestItemPane::selectingAnotherItemAppliesThePendingEdit()
{
    QSignalSpy sortRuns(m_sort, &Node::processingStart);
    sortCheckBox(QStringLiteral("Case_Sensitive"))->click();
    QVERIFY(m_window->itemPane()->processingTimer()->isActive());
    m_window->scene()->clearSelection();
    // Compared without waiting: the run has to happen inside clearSelection(), as the panel
    // closes, not on a later timeout.
    QCOMPARE(sortRuns.size(), 1);
    QVERIFY(!m_window->itemPane()->processingTimer()->isActive());
    // The click stored the flipped value as the default. Here the value to return to is true,
    // while for Rank_Add it is false.
    settings()->setTransformDefault(QStringLiteral("Sort"), QStringLiteral("Case_Sensitive"), true);
}

// No edit is pending in either half, so it is the item's state that decides: a flush leaves an
// up-to-date item alone and runs one that needs updating.
void TestItemPane::flushRunsAnItemThatNeedsIt()
{
    QSignalSpy sortRuns(m_sort, &Node::processingStart);
    ItemPane *pane = m_window->itemPane();
    pane->onFlushTimer();
    QCOMPARE(sortRuns.size(), 0);
    m_sort->setState(int(ItemStatus::NeedsUpdating), true);
    pane->onFlushTimer();
    QCOMPARE(sortRuns.size(), 1);
}

void TestItemPane::deletingTheItemWithAPendingEdit()
{
    sortCheckBox(QStringLiteral("Case_Sensitive"))->click();
    QVERIFY(m_window->itemPane()->processingTimer()->isActive());
    // The timer still has most of its two seconds to go. It has to stop with the deletion, or it
    // would fire for an item that is no longer in the scene.
    action("m_editDeleteAction")->trigger();
    QVERIFY(!m_window->itemPane()->panel());
    QVERIFY(!m_window->itemPane()->processingTimer()->isActive());
    QCOMPARE(m_window->scene()->transformNodes().size(), 0);
    settings()->setTransformDefault(QStringLiteral("Sort"), QStringLiteral("Case_Sensitive"), true);
}

// Typing in the script does not start a run by itself; leaving the panel does, before
// clearSelection() returns.
void TestItemPane::closingThePanelRunsAPendingScript()
{
    GraphScene *scene = m_window->scene();
    scene->clearSelection();
    m_input->setSelected(true);
    TransformNode *script = scene->addTransform(transformByTypeName(QStringLiteral("Javascript")));
    scene->clearSelection();
    script->setSelected(true);
    auto *edit = m_window->itemPane()->panel()->findChild<QPlainTextEdit *>(QStringLiteral("m_scriptEdit"));
    QVERIFY(edit);
    // Made after the item was added and selected, so that only runs following the key press are
    // counted.
    QSignalSpy scriptRuns(script, &Node::processingStart);
    QTest::keyClick(edit, Qt::Key_Space);
    QCOMPARE(scriptRuns.size(), 0);
    scene->clearSelection();
    QVERIFY(!m_window->itemPane()->panel());
    QCOMPARE(scriptRuns.size(), 1);
}

void TestItemPane::selectedCellsSummaryInStatusBar()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));
    DataTableView *view = m_window->itemPane()->panel()->dataView();
    // Indexes count from 0: column 2 is amount and rows 0 to 2 are all the rows, so the cells hold
    // 30, 12 and 5.
    view->selectionModel()->select(QItemSelection(view->model()->index(0, 2), view->model()->index(2, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QLabel *label = m_window->findChild<StatusBar *>()->selectionLabel();
    const QString summary = label->text();
    QVERIFY2(summary.contains(QStringLiteral("3")), qPrintable(summary));
    QCOMPARE(summary, view->selectionSummary());
    // Another item's panel has no selection; the summary goes without widening the window.
    const int width = m_window->width();
    m_window->scene()->clearSelection();
    m_input->setSelected(true);
    // isHidden() is true only for a widget hidden explicitly, so the label must have been put away
    // and not just left empty.
    QVERIFY(label->isHidden());
    QCOMPARE(m_window->width(), width);
}

void TestItemPane::paneWidthsAreKept()
{
    // The cast calls QMainWindow's own centralWidget().
    auto *splitter = qobject_cast<QSplitter *>(static_cast<QMainWindow *>(m_window.get())->centralWidget());
    QCOMPARE(splitter->count(), 3);
    QCOMPARE(splitter->widget(2), m_window->itemPane());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));
    splitter->setSizes({150, 600, 640});
    // A splitter may adjust the sizes it is asked for to the room and the minimum widths it has,
    // so the widths it settled on are read back and used for the comparisons.
    const QList<int> sizes = splitter->sizes();
    // Destroying the window is what stores the widths, so the settings are read only after this.
    m_window.reset();
    QCOMPARE(settings()->splitterWidths(), sizes);
    // Builds a second window, which has to take up the stored widths, and gives cleanup() a window
    // to work on.
    init();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));
    QCOMPARE(qobject_cast<QSplitter *>(static_cast<QMainWindow *>(m_window.get())->centralWidget())->sizes(), sizes);
}

void TestItemPane::messageTabsShowTheItemAsItRan_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("first selection after opening") << "open";
    QTest::newRow("selected again") << "reselect";
    QTest::newRow("upstream ran while the panel was closed") << "upstream ran";
}

// The panel is made after the item ran: it reads the messages from the item.
void TestItemPane::messageTabsShowTheItemAsItRan()
{
    QFETCH(QString, path);
    GraphScene *scene = m_window->scene();
    scene->clearSelection();
    m_input->setSelected(true);
    TransformNode *filter = scene->addTransform(transformByTypeName(QStringLiteral("Filter")));
    // A disabled filter warns that it is disabled, which gives the test a message with known text.
    filter->transform()->optionByName(QStringLiteral("Disable"))->setValue(true);
    scene->run(GraphScene::Everything, true);
    QVERIFY(filter->hasWarnings());
    scene->clearSelection();
    // Opening a document replaces the items, so the pointer is of no use afterwards; the id is
    // kept in the document and finds the same item again.
    int filterId = filter->id();
    if (path == QLatin1String("open")) {
        const QString document = m_dir.filePath(QStringLiteral("messages.transform"));
        QVERIFY(m_window->saveDocumentTo(document));
        // With this setting the document opens with auto run on, so the filter has already run,
        // with no panel open, by the time it is selected. The checks below hold the test to that.
        settings()->setOpenAutoRun(0);
        QVERIFY(m_window->openDocument(document));
        QVERIFY(m_window->isAutoRun());
        filter = qobject_cast<TransformNode *>(m_window->scene()->findNodeById(filterId));
        QVERIFY(filter && filter->state() == int(ItemStatus::UpToDate));
    } else if (path == QLatin1String("reselect")) {
        filter->setSelected(true);
        scene->clearSelection();
    } else {
        // The filter's panel is opened and closed once, then the input is marked and run while the
        // input's own panel is showing, so no filter panel is there to receive the messages.
        filter->setSelected(true);
        scene->clearSelection();
        m_input->setSelected(true);
        m_input->setState(int(ItemStatus::NeedsUpdating), true);
        scene->run(GraphScene::Changes, true);
        scene->clearSelection();
    }
    m_window->scene()->clearSelection();
    filter->setSelected(true);
    ItemWidget *panel = m_window->itemPane()->panel();
    QVERIFY(panel && panel->node() == filter);
    QCOMPARE(panel->warningsPane()->toPlainText(), filter->warningsText(false));
    QVERIFY(panel->warningsPane()->toPlainText().contains(QStringLiteral("Filtering is disabled")));
    QVERIFY(!panel->tabWidget()->tabIcon(ItemWidget::WarningsTab).isNull());
    const QString information = filter->informationText(false);
    // An empty tab shows a placeholder, so the expected text depends on whether the item has any
    // information. The icon checked next follows the same condition: it is there only when there
    // are messages.
    QCOMPARE(panel->infoPane()->toPlainText(), information.isEmpty() ? QStringLiteral("No messages") : information);
    QCOMPARE(panel->tabWidget()->tabIcon(ItemWidget::InfoTab).isNull(), information.isEmpty());
}

void TestItemPane::longMessagesFitThePane_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("transform");
    // No transform is made for this row, so its name stays empty and is not looked up.
    QTest::newRow("input") << "input" << QString();
    // The longest description of all.
    QTest::newRow("Join") << "transform" << "Join";
    // The widest options.
    QTest::newRow("Split Rows") << "transform" << "Split_Rows";
    QTest::newRow("output") << "output" << "Join";
}

// At the pane's width every line of the Warnings and Info tabs shows whole:
// wrapped at the tab's width, and a word longer than that broken anywhere.
void TestItemPane::longMessagesFitThePane()
{
    QFETCH(QString, item);
    QFETCH(QString, transform);
    const QString folder = m_dir.filePath(
        QStringLiteral("a_folder_whose_name_has_no_spaces_and_goes_on_well_beyond_the_width_of_the_item_pane"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/names.csv");
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in valid UTF-8. Read as UTF-8, as set below, they make the
    // input warn about invalid byte sequences.
    csv.write("key,name\n1,Ann\n2,Cy\xff\xfe\n");
    csv.close();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));
    GraphScene *scene = m_window->scene();
    scene->clearSelection();
    m_window->inputDataFromFiles({path}, QPointF(0, 300));
    InputNode *names = nullptr;
    // The scene already holds the flow's own input, so the new one is recognised by not being
    // m_input.
    for (Node *node : scene->inputNodes()) {
        if (node != m_input)
            names = qobject_cast<InputNode *>(node);
    }
    QVERIFY(names);
    names->setEncoding(QStringLiteral("UTF-8"));
    // The file may have been read under another encoding when it was added, so the item is marked
    // to be read again in the run below.
    names->setState(int(ItemStatus::NeedsUpdating), false);
    Node *shown = names;
    if (item != QLatin1String("input")) {
        scene->clearSelection();
        names->setSelected(true);
        // Join takes two inputs, so the flow's own input is selected as well and both become its
        // upstream items.
        if (transform == QLatin1String("Join"))
            m_input->setSelected(true);
        shown = scene->addTransform(transformByTypeName(transform));
        QVERIFY(shown);
    }
    if (item == QLatin1String("output")) {
        scene->clearSelection();
        shown->setSelected(true);
        QVERIFY(m_window->addOutputToFile(folder + QStringLiteral("/joined.csv")));
        shown = scene->outputNodes().last();
    }
    scene->run(GraphScene::Everything, true);
    scene->clearSelection();
    shown->setSelected(true);
    ItemWidget *panel = m_window->itemPane()->panel();
    QVERIFY(panel && panel->node() == shown);
    QVERIFY2(names->warningsText(false).contains(QStringLiteral("byte sequence(s) are not valid")),
             qPrintable(names->warningsText(false)));
    QWidget *pane = m_window->itemPane();
    for (const int tab : {int(ItemWidget::WarningsTab), int(ItemWidget::InfoTab)}) {
        QTabBar *tabs = panel->tabWidget()->tabBar();
        // A real click on the tab, so that the page is shown and laid out as it is for a person
        // using it.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        QPlainTextEdit *messages = tab == ItemWidget::WarningsTab ? panel->warningsPane() : panel->infoPane();
        // And a word wider than the tab, as a path can be.
        messages->setPlainText(messages->toPlainText() + QLatin1Char('\n') + path);
        QTRY_VERIFY_WITH_TIMEOUT(messages->isVisible(), testWaitMs);
        QWidget *view = messages->viewport();
        // Maps the right edge of the text area into the pane's coordinates. A tab that was wider
        // than the pane would wrap its text neatly and still be cut off, which the line check
        // below would not notice.
        QVERIFY2(view->mapTo(pane, QPoint(view->width(), 0)).x() <= pane->width(),
                 qPrintable(QStringLiteral("%1 wide in a pane of %2").arg(view->width()).arg(pane->width())));
        for (QTextBlock block = messages->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            // A block is one paragraph and its layout holds the lines it was wrapped into.
            // naturalTextWidth() is the width the text really takes, so a line that could not be
            // broken comes out wider than the view.
            for (int line = 0; line < layout->lineCount(); ++line)
                QVERIFY2(layout->lineAt(line).naturalTextWidth() <= view->width(), qPrintable(block.text()));
        }
    }
}

// Opened with auto run off, the rules wait as text for the upstream item's columns.
void TestItemPane::verifyRulesWaitingForTheirUpstreamShowAsStored()
{
    GraphScene *scene = m_window->scene();
    scene->clearSelection();
    m_input->setSelected(true);
    TransformNode *verify = scene->addTransform(transformByTypeName(QStringLiteral("Verify")));
    scene->run(GraphScene::Everything, true);
    // This is the number that identifies the rule, not a count of rows. The count the rule asks
    // for is the 2 passed with it below.
    const int minimumRows = 3;
    VerifyRules rules;
    rules.setDatasetRule(minimumRows, 2, 2, true);
    // Needs the input's column ids, which is why the flow is run before the rules are made.
    rules.setColumnRule(m_input->dataset().columnIds().first(), 6, QVariant(), 1, true);
    verify->transform()->optionByName(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    // Saved with auto run off, so that opening the document leaves the Verify item without its
    // upstream columns.
    action("m_runAutoAction")->setChecked(false);
    const QString document = m_dir.filePath(QStringLiteral("verify.transform"));
    QVERIFY(m_window->saveDocumentTo(document));
    const int verifyId = verify->id();
    QVERIFY(m_window->openDocument(document));
    QVERIFY(!m_window->isAutoRun());

    verify = qobject_cast<TransformNode *>(m_window->scene()->findNodeById(verifyId));
    QVERIFY(verify);
    const Parameter *parameter = verify->transform()->optionByName(QStringLiteral("Rules"));
    QVERIFY(parameter->pendingValue());
    // Kept to compare with what the parameter writes once the panel has been shown.
    const QString storedText = parameter->pendingText();
    m_window->scene()->clearSelection();
    verify->setSelected(true);
    ItemWidget *panel = m_window->itemPane()->panel();
    QVERIFY(panel && panel->node() == verify);
    auto *editor = panel->findChild<VerifyRulesParameterWidget *>();
    QVERIFY(editor);
    // Of the two rules stored, only the one on the whole dataset can be shown yet. The column rule
    // waits for its column, and the note tells the user so.
    QCOMPARE(editor->countLabel()->text(), QStringLiteral("1 rule checked"));
    QTreeWidgetItem *minimumRow = nullptr;
    for (int row = 0; row < editor->tree()->datasetRow()->childCount(); ++row) {
        QTreeWidgetItem *child = editor->tree()->datasetRow()->child(row);
        // Rows are matched by the rule number they carry, so the test depends neither on their
        // order nor on their captions.
        if (child->data(0, Qt::UserRole).toInt() == minimumRows)
            minimumRow = child;
    }
    QVERIFY(minimumRow);
    QCOMPARE(minimumRow->checkState(0), Qt::Checked);
    QCOMPARE(editor->tree()->editorValue(minimumRow).toInt(), 2);
    // The window is never shown in this test, so isVisible() would be false regardless;
    // isVisibleTo() tells whether the note would show along with the editor.
    QVERIFY(editor->columnRulesNote()->isVisibleTo(editor));
    // Showing them changes nothing: the column rule is still in the text a save writes.
    QVERIFY(parameter->pendingValue());
    QCOMPARE(parameter->writeValue(), storedText);

    // Once the upstream item has run, the column rules are there and the note goes.
    m_window->scene()->run(GraphScene::Everything, true);
    m_window->scene()->clearSelection();
    verify->setSelected(true);
    // The selection was cleared and set again, so the pane has a new panel and the editor has to
    // be fetched from it.
    editor = m_window->itemPane()->panel()->findChild<VerifyRulesParameterWidget *>();
    QVERIFY(editor);
    QCOMPARE(editor->countLabel()->text(), QStringLiteral("2 rules checked"));
    QVERIFY(!editor->columnRulesNote()->isVisibleTo(editor));
}

void TestItemPane::columnsFittedWhenThePanelIsBuilt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sort") << QStringLiteral("Sort");
    QTest::newRow("filter") << QStringLiteral("Filter");
}

// Ctrl+click on a connection adds it to the selection as the button is
// released, and the item's panel is built again then: its columns are
// fitted as they were when the item alone was clicked, not left at the
// table's default width with the long names cut.
void TestItemPane::columnsFittedWhenThePanelIsBuilt()
{
    // Records the column widths after a plain click on the item, adds the connection with
    // Ctrl+click, and expects the rebuilt panel to show the same widths.
    QFETCH(QString, kind);
    const QString longName = QStringLiteral("Smith & Sons Hardware and Timber Supplies");
    QFile csv(m_dir.filePath(QStringLiteral("names.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("n,company\n1," + longName.toUtf8() + "\n2,Bell\n");
    csv.close();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testWaitMs));
    GraphScene *scene = m_window->scene();
    scene->clearSelection();
    m_window->inputDataFromFiles({csv.fileName()}, QPointF(0, 400));
    // The new input is the one selected.
    QCOMPARE(scene->inputNodes(true).size(), 1);
    Node *input = scene->inputNodes(true).first();
    QVERIFY(input != m_input);
    // The new input is still selected, so it becomes the item's upstream node; the check after the
    // run confirms it.
    TransformNode *item = scene->addTransform(transformByTypeName(kind));
    QVERIFY(item);
    scene->clearSelection();
    scene->run(GraphScene::Everything, true);
    QCOMPARE(item->state(), int(ItemStatus::UpToDate));
    QCOMPARE(item->upstreamNodes(false), QList<Node *>{input});
    Connection *connection = item->connections(Node::Incoming).value(0);
    QVERIFY(connection);
    QCOMPARE(connection->endNode(), item);

    GraphPane *pane = m_window->graphPane();
    // The clicks below go to viewport positions, so the item is brought into view and pending
    // events are handled before any position is mapped.
    pane->centerOn(item);
    QApplication::processEvents();
    auto widthsShown = [this] {
        ItemWidget *panel = m_window->itemPane()->panel();
        QList<int> widths;
        // With no panel or no data view the list stays empty, so the comparisons fail cleanly
        // instead of reading through a null pointer.
        if (DataTableView *view = panel ? panel->dataView() : nullptr) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                widths.append(view->columnWidth(column));
        }
        return widths;
    };

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pane->mapFromScene(item->sceneBoundingRect().center()));
    QCOMPARE(scene->nodes(true), QList<Node *>{item});
    const QList<int> fitted = widthsShown();
    QCOMPARE(fitted.size(), 2);
    const int nameWidth = m_window->itemPane()->panel()->dataView()->fontMetrics().horizontalAdvance(longName);
    // The column must be wider than the bare text, as a cell has margins around it; a width equal
    // to the text would still cut the name.
    QVERIFY2(fitted.at(1) > nameWidth, qPrintable(QStringLiteral("%1 <= %2").arg(fitted.at(1)).arg(nameWidth)));

    // A point on the line and on nothing else.
    const QPointF onLine = connection->mapToScene(connection->path().pointAtPercent(0.5));
    QCOMPARE(scene->itemAt(onLine, pane->transform()), static_cast<QGraphicsItem *>(connection));
    // A QPointer turns null when the panel is deleted, which tells a rebuilt panel from one that
    // was merely kept, even if the new one had the same address.
    const QPointer<ItemWidget> before = m_window->itemPane()->panel();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, pane->mapFromScene(onLine));
    // The selected connection does not count as a second item: the node is still the only one
    // selected, so the pane goes on showing its panel.
    QCOMPARE(scene->nodes(true), QList<Node *>{item});
    QCOMPARE(scene->connections(true), QList<Connection *>{connection});
    // The panel was built again.
    QVERIFY(!before);
    QVERIFY(m_window->itemPane()->panel());
    QCOMPARE(widthsShown(), fitted);
}

// The test object holds the application as a member, so the main function must not make one of its
// own.
DARTFOLD_TEST_APPLESS_MAIN(TestItemPane)
#include "tst_itempane.moc"
