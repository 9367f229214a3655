// The main window's item commands: inputs from files and the clipboard, outputs,
// deleting, selecting by position and the state that follows the selection.
#include <QtTest>

#include "app/actionpane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"

#include "../core/testapplication.h"

#include <QClipboard>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Looks an action up by its object name, searching the window's children recursively. The result
// is null if no action has that name, and callers dereference it directly, so the strings passed
// in must match the names set in the window.
QAction *itemsWindowAction(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Compares whole key sequences, so Ctrl+2 does not match Ctrl+Shift+2. Returns null when the
// window has no such shortcut, which nthInputShortcut() relies on for its checks.
QShortcut *itemsShortcut(MainWindow &window, const QKeySequence &keys)
{
    for (QShortcut *shortcut : window.findChildren<QShortcut *>()) {
        if (shortcut->key() == keys)
            return shortcut;
    }
    return nullptr;
}

} // namespace

// Each test builds its own window, fills it through addInputs() or the clipboard, and then checks
// the scene, the actions, the status bar or the recorded messages. The temporary directory, the
// settings and the application object outlive a single test, so a test that changes a shared
// setting has to put it back. QtTest runs init() and cleanup() around every data row, not just
// around every function.
class TestMainWindowItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectionText_data();
    void selectionText();
    void inputsFromChosenFiles();
    void emptyChoiceAddsNothing();
    void outputNeedsSingleSource_data();
    void outputNeedsSingleSource();
    void outputPaneSignalsReachTheWindow();
    void proposedOutputPath();
    void outputAddedToSelection();
    void outputOntoInputAsks_data();
    void outputOntoInputAsks();
    void blockedOutputExtension();
    void pasteText();
    void pasteLongCsv();
    void pasteWithoutText();
    void pasteUrls();
    void compareActionsFollowSelection_data();
    void compareActionsFollowSelection();
    void itemAndConnectionSelected();
    void deleteRemovesSelection();
    void selectAllSelectsEveryItem();
    void nthInputShortcut_data();
    void nthInputShortcut();
    void upToDateItemShowsInStatusBar();

private:
    std::unique_ptr<MainWindow> makeWindow();
    // Returns the full path inside m_dir, or an empty string if the file can't be opened.
    QString writeFile(const QString &name, const QByteArray &content);
    // Input items of the named files, in their order.
    QList<IONode *> addInputs(MainWindow &window, const QStringList &names);

    TestApplication m_application;
    // One directory serves the whole run, so files written by one test are still there for later
    // ones. It is removed together with the test object.
    QTemporaryDir m_dir;
    // The button that every message box "presses". The handler reads it at the moment a box is
    // raised, so a test may change it after init().
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

// Runs once, before any window exists: the file format catalog and the factory for input and
// output items are global and are shared by all tests.
void TestMainWindowItems::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
}

void TestMainWindowItems::init()
{
    m_answer = QMessageBox::Ok;
    m_application.messages.clear();
    // Stands in for real message boxes, which would block the run waiting for a click. Each box is
    // recorded with its icon, title and text, then answered with m_answer.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
    removeAutoRecoveryFile();
    // The clipboard belongs to the system and survives between tests; pasteWithoutText() needs it
    // to start out empty.
    QApplication::clipboard()->clear();
}

void TestMainWindowItems::cleanup()
{
    m_application.recordMessages();
}

std::unique_ptr<MainWindow> TestMainWindowItems::makeWindow()
{
    // The list plays the role of argv: a program name and no file to open.
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    window->resize(1200, 800);
    window->scene()->setSnapToGrid(false);
    return window;
}

// Overwrites a file of the same name, so tests can reuse names such as a.csv. The QFile is closed,
// and its content flushed, when it goes out of scope on return, before any caller reads the path.
QString TestMainWindowItems::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

// Gives every file the same small content and adds them in a single call. It returns all inputs of
// the scene, so the list matches the names only when the window had no inputs before.
QList<IONode *> TestMainWindowItems::addInputs(MainWindow &window, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(writeFile(name, "name,age\nAnn,31\nBob,42\n"));
    window.inputDataFromFiles(paths, QPointF());
    return window.scene()->inputNodes();
}

void TestMainWindowItems::selectionText_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("connections");
    QTest::addColumn<QString>("expected");
    // A count of zero drops its part of the text, and two zeros give an empty string.
    QTest::newRow("nothing") << 0 << 0 << QString();
    QTest::newRow("one item") << 1 << 0 << QStringLiteral("1 item selected");
    QTest::newRow("items and a connection") << 2 << 1 << QStringLiteral("2 items + 1 conection selected");
    QTest::newRow("connections only") << 0 << 3 << QStringLiteral("3 connections selected");
    // The expected number is formatted with the default locale, for example "1,200" in US English,
    // so the row holds whatever the machine's separator is.
    QTest::newRow("grouped count") << 1200 << 0 << QStringLiteral("%1 items selected").arg(QLocale().toString(1200));
}

void TestMainWindowItems::selectionText()
{
    QFETCH(int, items);
    QFETCH(int, connections);
    QFETCH(QString, expected);
    QCOMPARE(MainWindow::selectionText(items, connections), expected);
}

void TestMainWindowItems::inputsFromChosenFiles()
{
    auto window = makeWindow();
    // Taken as a baseline, so the test doesn't depend on how many undo steps a new window starts
    // with.
    const int steps = window->undoCount();
    const QList<IONode *> inputs = addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv")});
    QCOMPARE(inputs.size(), 2);
    // Comparing QDir objects rather than strings keeps differences in how the path is written from
    // failing the test.
    QCOMPARE(QDir(m_application.application()->inputFolder()), QDir(m_dir.path()));
    // Both files are one undo step.
    QCOMPARE(window->undoCount(), steps + 1);
}

void TestMainWindowItems::emptyChoiceAddsNothing()
{
    auto window = makeWindow();
    const int steps = window->undoCount();
    // An empty list, as when a file dialog is cancelled, must leave neither an item nor an undo
    // step behind.
    window->inputDataFromFiles({}, QPointF());
    QVERIFY(window->scene()->nodes().isEmpty());
    QCOMPARE(window->undoCount(), steps);
    QVERIFY(!window->addOutputToFile(QString()));
    QVERIFY(window->scene()->outputNodes().isEmpty());
}

void TestMainWindowItems::outputNeedsSingleSource_data()
{
    QTest::addColumn<int>("selectedInputs");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("nothing selected") << 0 << false;
    QTest::newRow("one input") << 1 << true;
    QTest::newRow("two inputs") << 2 << false;
}

void TestMainWindowItems::outputNeedsSingleSource()
{
    QFETCH(int, selectedInputs);
    QFETCH(bool, allowed);
    auto window = makeWindow();
    const QList<IONode *> inputs = addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv")});
    // Adding items may leave them selected, so the selection is emptied first and then holds
    // exactly the number of inputs the row asks for.
    window->scene()->clearSelection();
    for (int i = 0; i < selectedInputs; ++i)
        inputs.at(i)->setSelected(true);
    QCOMPARE(window->canAddOutputToSelection(), allowed);
    if (allowed)
        return;
    // Drops anything recorded while the inputs were added, so the count below covers the refusal
    // alone.
    m_application.messages.clear();
    // Refused before any dialog opens.
    window->onOutputDataToFile();
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("To add an output you need to first select a single transform or input item in the "
                            "Center pane."));
    // The same rule holds when the path is already known: addOutputToFile() checks the selection
    // itself and returns false.
    QVERIFY(!window->addOutputToFile(m_dir.filePath(QStringLiteral("out.csv"))));
    QVERIFY(window->scene()->outputNodes().isEmpty());
}

// With nothing selected, each signal ends in the refusal message instead of a file dialog. One
// more message per signal therefore shows that it reached the window.
void TestMainWindowItems::outputPaneSignalsReachTheWindow()
{
    auto window = makeWindow();
    auto *actionPane = window->findChild<ActionPane *>();
    QVERIFY(actionPane);
    emit actionPane->outputFileClicked();
    QCOMPARE(m_application.messages.size(), 1);
    emit window->graphPane()->outputToFileRequested();
    QCOMPARE(m_application.messages.size(), 2);
    QVERIFY(m_application.messages.last().text.startsWith(QStringLiteral("To add an output")));
}

void TestMainWindowItems::proposedOutputPath()
{
    auto window = makeWindow();
    // The last part of this path is treated as a file name: the checks below need the output
    // folder to be m_dir itself, because output.tsv is written there and has to collide.
    m_application.application()->setOutputFolder(m_dir.filePath(QStringLiteral("x")));
    settings()->setDefaultOutputExtension(QStringLiteral("tsv"));
    QCOMPARE(QFileInfo(window->proposedOutputPath()).fileName(), QStringLiteral("output.tsv"));
    writeFile(QStringLiteral("output.tsv"), "a\n");
    // With output.tsv taken, a number is appended to the base name, giving output1.tsv.
    QCOMPARE(QFileInfo(window->proposedOutputPath()).fileName(), QStringLiteral("output1.tsv"));
    // The setting is shared, and blockedOutputExtension() expects to find csv.
    settings()->setDefaultOutputExtension(QStringLiteral("csv"));
}

void TestMainWindowItems::outputAddedToSelection()
{
    auto window = makeWindow();
    IONode *input = addInputs(*window, {QStringLiteral("a.csv")}).first();
    window->scene()->clearSelection();
    input->setSelected(true);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    // The extension is in upper case on purpose: it must be remembered as "tsv". The subfolder
    // differs from the input folder, so the output folder check can't pass by accident.
    const QString path = m_dir.filePath(QStringLiteral("sub/result.TSV"));
    QVERIFY(window->addOutputToFile(path));
    const QList<IONode *> outputs = window->scene()->outputNodes();
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(outputs.first()->connections(Node::Incoming).size(), 1);
    // The connection runs from the selected input to the new output. The cast gives both sides the
    // same type, as QCOMPARE requires.
    QCOMPARE(outputs.first()->connections(Node::Incoming).first()->startNode(), static_cast<Node *>(input));
    QCOMPARE(settings()->defaultOutputExtension(), QStringLiteral("tsv"));
    QCOMPARE(QDir(m_application.application()->outputFolder()), QDir(m_dir.filePath(QStringLiteral("sub"))));
    QVERIFY(m_application.messages.isEmpty());
    settings()->setDefaultOutputExtension(QStringLiteral("csv"));
}

void TestMainWindowItems::outputOntoInputAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outputs");
    // Cancel must leave the scene without an output, while Ok adds it despite the warning.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 0;
    QTest::newRow("ok") << int(QMessageBox::Ok) << 1;
}

void TestMainWindowItems::outputOntoInputAsks()
{
    QFETCH(int, answer);
    QFETCH(int, outputs);
    auto window = makeWindow();
    IONode *input = addInputs(*window, {QStringLiteral("same.csv")}).first();
    window->scene()->clearSelection();
    input->setSelected(true);
    m_application.messages.clear();
    // Set only after the inputs are in place, so it answers the question about the output. init()
    // puts Ok back before the next row.
    m_answer = QMessageBox::StandardButton(answer);
    const QString path = m_dir.filePath(QStringLiteral("same.csv"));
    // The expected count doubles as the expected return value: 0 outputs means false, 1 means
    // true.
    QCOMPARE(window->addOutputToFile(path), outputs == 1);
    QCOMPARE(window->scene()->outputNodes().size(), outputs);
    QVERIFY(!m_application.messages.isEmpty());
    // Only the first message is compared, so further boxes after the question would not fail the
    // test.
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Outputting to '%1' (which Dartfold is also inputting from) could cause a rip in the "
                            "space-time continuum. Are you sure you want to do that?")
                 .arg(path));
}

void TestMainWindowItems::blockedOutputExtension()
{
    auto window = makeWindow();
    IONode *input = addInputs(*window, {QStringLiteral("a.csv")}).first();
    window->scene()->clearSelection();
    // With a single input selected the selection rule is met, leaving the extension as the reason
    // for the refusal.
    input->setSelected(true);
    m_application.messages.clear();
    const QString path = m_dir.filePath(QStringLiteral("tool.bat"));
    QVERIFY(!window->addOutputToFile(path));
    QVERIFY(window->scene()->outputNodes().isEmpty());
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1").arg(path));
    // A refused file must not change the remembered extension, so "bat" is not stored as the new
    // default.
    QCOMPARE(settings()->defaultOutputExtension(), QStringLiteral("csv"));
}

void TestMainWindowItems::pasteText()
{
    auto window = makeWindow();
    QApplication::clipboard()->setText(QStringLiteral("a,b\n1,2\n"));
    auto *actionPane = window->findChild<ActionPane *>();
    QVERIFY(actionPane);
    emit actionPane->inputClipboardClicked();
    QCOMPARE(window->scene()->inputNodes().size(), 1);
    // Pasting does not use up the clipboard: the same text gives a second input, this time through
    // the graph pane's signal, which carries a position.
    emit window->graphPane()->inputFromClipboardRequested(QPointF(300, 200));
    QCOMPARE(window->scene()->inputNodes().size(), 2);
    QVERIFY(m_application.messages.isEmpty());
}

// A long CSV whose middle rows hold runs of spaces in one column is still a
// CSV: its start and end have no such runs.
void TestMainWindowItems::pasteLongCsv()
{
    auto window = makeWindow();
    QString text = QStringLiteral("id,city,note\n");
    // Rows 2001 to 3000 carry the runs of spaces, far from both the start and the end of the 5000
    // rows.
    for (int row = 1; row <= 5000; ++row)
        text += QStringLiteral("%1,Paris,%2\n").arg(row).arg(row > 2000 && row <= 3000 ? "see   note   below" : "ok");
    QApplication::clipboard()->setText(text);
    emit window->findChild<ActionPane *>()->inputClipboardClicked();
    const QList<IONode *> inputs = window->scene()->inputNodes();
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs.first()->fileType(), int(FileFormat::DelimitedText));
    // The data is not ready as soon as the item exists. This keeps the event loop running until
    // the state changes or the wait times out, and the dataset is read only afterwards.
    QTRY_COMPARE(inputs.first()->state(), int(ItemStatus::UpToDate));
    const Dataset &dataset = inputs.first()->dataset();
    QCOMPARE(dataset.columnCount(), 3);
    // The text has 5001 lines; the first one supplies the column names and is not counted as a
    // row.
    QCOMPARE(dataset.rowCount(), 5000);
    // Rows count from zero, so index 2499 is the row with id 2500, inside the stretch with spaces.
    // The spaces must come through unchanged.
    QCOMPARE(dataset.constRow(2499), QStringList({"2500", "Paris", "see   note   below"}));
    QVERIFY(m_application.messages.isEmpty());
}

void TestMainWindowItems::pasteWithoutText()
{
    auto window = makeWindow();
    // An empty clipboard is ignored silently, unlike the unknown data below, which raises a
    // message.
    window->pasteFromClipboard(QPointF());
    QVERIFY(m_application.messages.isEmpty());
    auto *data = new QMimeData;
    // Binary data with neither text nor URLs. The length is passed explicitly so the array holds
    // exactly these two bytes.
    data->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    window->pasteFromClipboard(QPointF());
    QVERIFY(window->scene()->nodes().isEmpty());
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text, QStringLiteral("Data type pasted not recognized."));
}

void TestMainWindowItems::pasteUrls()
{
    auto window = makeWindow();
    const QString path = writeFile(QStringLiteral("copied.csv"), "x,y\n1,2\n");
    auto *data = new QMimeData;
    // A local file URL becomes an input that reads the file itself, which is why the item's path
    // keeps the name copied.csv.
    data->setUrls({QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(data);
    window->pasteFromClipboard(QPointF());
    const QList<IONode *> inputs = window->scene()->inputNodes();
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(QFileInfo(inputs.first()->path()).fileName(), QStringLiteral("copied.csv"));
}

void TestMainWindowItems::compareActionsFollowSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("oneNeedsUpdate");
    QTest::addColumn<bool>("headers");
    QTest::addColumn<bool>("data");
    // Comparing headers works for two or more items, comparing data for exactly two, and both need
    // every selected item to be up to date.
    QTest::newRow("two up to date") << 2 << false << true << true;
    QTest::newRow("three up to date") << 3 << false << true << false;
    QTest::newRow("two, one needs updating") << 2 << true << false << false;
    QTest::newRow("one") << 1 << false << false << false;
}

void TestMainWindowItems::compareActionsFollowSelection()
{
    QFETCH(int, selected);
    QFETCH(bool, oneNeedsUpdate);
    QFETCH(bool, headers);
    QFETCH(bool, data);
    auto window = makeWindow();
    const QList<IONode *> inputs =
        addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")});
    window->scene()->clearSelection();
    // States are set by hand before anything is selected, so the actions are worked out from known
    // states and not from how far loading has got.
    for (IONode *input : inputs)
        input->setState(int(ItemStatus::UpToDate), false);
    // The selection loop starts at index 0, so the first input is part of every selection and its
    // state counts.
    if (oneNeedsUpdate)
        inputs.first()->setState(int(ItemStatus::NeedsUpdating), false);
    for (int i = 0; i < selected; ++i)
        inputs.at(i)->setSelected(true);
    QCOMPARE(itemsWindowAction(*window, "m_viewCompareHeadersAction")->isEnabled(), headers);
    QCOMPARE(itemsWindowAction(*window, "m_viewCompareDataAction")->isEnabled(), data);
    // Zooming needs only a selection, whatever the states; every row selects at least one item.
    QVERIFY(itemsWindowAction(*window, "m_viewZoomSelectedAction")->isEnabled());
}

void TestMainWindowItems::itemAndConnectionSelected()
{
    auto window = makeWindow();
    IONode *input = addInputs(*window, {QStringLiteral("a.csv")}).first();
    window->scene()->clearSelection();
    QVERIFY(!itemsWindowAction(*window, "m_editDeleteAction")->isEnabled());
    QVERIFY(!itemsWindowAction(*window, "m_viewZoomSelectedAction")->isEnabled());
    // No selection text is left; the end of the input's run may still show.
    QVERIFY(!static_cast<QMainWindow *>(window.get())->statusBar()->currentMessage().endsWith(QLatin1String("selected")));
    input->setSelected(true);
    QVERIFY(window->addOutputToFile(m_dir.filePath(QStringLiteral("out.csv"))));
    // Adding the output may change the selection, so it is rebuilt to hold exactly one item and
    // one connection.
    window->scene()->clearSelection();
    input->setSelected(true);
    window->scene()->connections().first()->setSelected(true);
    QVERIFY(itemsWindowAction(*window, "m_editDeleteAction")->isEnabled());
    // The cast calls QMainWindow's own statusBar(), whatever MainWindow declares under that name.
    QCOMPARE(static_cast<QMainWindow *>(window.get())->statusBar()->currentMessage(), QStringLiteral("1 item + 1 conection selected"));
}

void TestMainWindowItems::deleteRemovesSelection()
{
    auto window = makeWindow();
    const QList<IONode *> inputs = addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv")});
    window->scene()->clearSelection();
    inputs.first()->setSelected(true);
    itemsWindowAction(*window, "m_editDeleteAction")->trigger();
    QCOMPARE(window->scene()->inputNodes().size(), 1);
    // The list was taken before the deletion, so only its last pointer still refers to an item in
    // the scene.
    QCOMPARE(window->scene()->inputNodes().first(), inputs.last());
}

void TestMainWindowItems::selectAllSelectsEveryItem()
{
    auto window = makeWindow();
    addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")});
    window->scene()->clearSelection();
    itemsWindowAction(*window, "m_editSelectAllAction")->trigger();
    // With true, nodes() returns just the selected items.
    QCOMPARE(window->scene()->nodes(true).size(), 3);
    QCOMPARE(static_cast<QMainWindow *>(window.get())->statusBar()->currentMessage(),
             QStringLiteral("3 items selected"));
}

void TestMainWindowItems::nthInputShortcut_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<bool>("selects");
    QTest::newRow("Ctrl+2") << 2 << true;
    // The shortcut exists for digits beyond the number of inputs, but using it then selects
    // nothing.
    QTest::newRow("Ctrl+4 with three inputs") << 4 << false;
}

void TestMainWindowItems::nthInputShortcut()
{
    QFETCH(int, digit);
    QFETCH(bool, selects);
    auto window = makeWindow();
    const QList<IONode *> inputs =
        addInputs(*window, {QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")});
    window->scene()->clearSelection();
    // The digit keys have consecutive codes, so Key_0 + 2 is Key_2.
    QShortcut *shortcut = itemsShortcut(*window, QKeySequence(Qt::CTRL | (Qt::Key_0 + digit)));
    QVERIFY(shortcut);
    // Emitting the signal directly avoids simulated key presses, which would need the window to
    // have focus.
    emit shortcut->activated();
    const QList<Node *> selected = window->scene()->nodes(true);
    QCOMPARE(selected.size(), selects ? 1 : 0);
    // Each digit also has a variant with Shift; here only its existence is checked.
    QVERIFY(itemsShortcut(*window, QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + digit))));
}

void TestMainWindowItems::upToDateItemShowsInStatusBar()
{
    auto window = makeWindow();
    IONode *input = addInputs(*window, {QStringLiteral("a.csv")}).first();
    input->setState(int(ItemStatus::UpToDate), false);
    // Called directly with an item already marked up to date, so the message appears without
    // waiting for the file to load.
    window->onNodeDataChanged(input);
    QCOMPARE(static_cast<QMainWindow *>(window.get())->statusBar()->currentMessage(), QStringLiteral("%1 updated").arg(input->displayName()));
    // A null item must be accepted; the check is simply that the call returns.
    window->onNodeDataChanged(nullptr);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it;
// without that the meta-object code would be missing at link time.
DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowItems)
#include "tst_mainwindowitems.moc"
