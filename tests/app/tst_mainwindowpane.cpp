// The main window with its centre pane: dropped files and text, zoom actions
// and disconnecting from the pane's menu.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "graph/notenode.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/itemwidget.h"

#include "../core/testapplication.h"

#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Looks the action up by its object name, through the window's whole tree of children. A name that
// matches nothing gives null, and the callers use the result unchecked, so the strings must match
// the object names exactly.
QAction *windowAction(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Compares the full text, including the ampersand that marks the shortcut letter. It looks at the
// menu's own actions and not inside submenus, and returns null when none matches.
QAction *findMenuAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Drops the mime data on the pane at a viewport point; returns the scene point.
QPointF dropOnPane(MainWindow &window, QMimeData *data, const QPoint &at)
{
    GraphPane *pane = window.graphPane();
    // Taken first: the pane fits the drawing again once an item is added.
    const QPointF position = pane->mapToScene(at);
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The viewport is the widget that receives drags in a graphics view, and the point is given in
    // its coordinates. sendEvent runs the handlers before it returns, so the scene can be checked
    // as soon as this helper is done. The mime data stays the caller's and must outlive both
    // events.
    QApplication::sendEvent(pane->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &drop);
    return position;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and each data
// row. A test builds its own window, acts on it through events, actions or addFiles, and then
// reads the scene, the undo count and the recorded messages. Message boxes never wait for a
// person: the handler from init records them and returns m_answer.
class TestMainWindowPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paneShowsTheScene();
    void droppedFileBecomesInputAtDropPoint();
    void droppedDocumentIsOpened();
    void dropFilesAsks_data();
    void dropFilesAsks();
    void dropNonLocalUrl();
    void droppedTextBecomesClipboardInput();
    void zoomActionsFollowThePane();
    void disconnectFromMenu();
    void clickInsideAnItemSelectsIt();

private:
    std::unique_ptr<MainWindow> makeWindow();
    QString writeFile(const QString &name, const QByteArray &content);

    // Declared first, so it is built before the other members and destroyed after them.
    TestApplication m_application;
    // One directory serves the whole run, so files written by one test are still there for the
    // next.
    QTemporaryDir m_dir;
    // Returned by the message box handler for whatever is asked. A test that wants another answer
    // sets it before the call that asks.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

void TestMainWindowPane::initTestCase()
{
    // The kinds have to be in the registry before it installs its prototypes on the application.
    // The join test later looks one up by its type name.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
}

void TestMainWindowPane::init()
{
    m_answer = QMessageBox::Ok;
    m_application.messages.clear();
    // The handler reads m_answer at the moment of the question, so a test may change it after
    // init. The offered buttons and the default button are ignored.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
    // A recovery file left by an earlier window must not reach the window of this test.
    removeAutoRecoveryFile();
}

void TestMainWindowPane::cleanup()
{
    m_application.recordMessages();
}

std::unique_ptr<MainWindow> TestMainWindowPane::makeWindow()
{
    // The list stands for a command line with the program name alone, so no document is opened.
    auto window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    window->resize(1200, 800);
    // With snapping on, an item could be moved to the grid, and its centre would no longer equal
    // the drop point that the tests compare it with.
    window->scene()->setSnapToGrid(false);
    return window;
}

// Returns an empty path when the file cannot be opened. A name used twice keeps the later content,
// because WriteOnly truncates. The QFile closes on return, so the content is on disk before a
// window reads it.
QString TestMainWindowPane::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

void TestMainWindowPane::paneShowsTheScene()
{
    auto window = makeWindow();
    QVERIFY(window->graphPane());
    QCOMPARE(window->graphPane()->scene(), window->scene());
    // A new window starts zoomed to fit, which is why dropOnPane maps its point before the drop
    // changes the drawing.
    QVERIFY(window->graphPane()->isZoomToFit());
}

void TestMainWindowPane::droppedFileBecomesInputAtDropPoint()
{
    auto window = makeWindow();
    const QString path = writeFile(QStringLiteral("people.csv"), "name,age\nAnn,31\nBob,42\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF position = dropOnPane(*window, &data, QPoint(300, 200));
    const QList<IONode *> inputs = window->scene()->inputNodes();
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs.first()->path(), path);
    // The item is centred on the drop point; its corner is not placed there. Adding the file
    // counts as one undo step.
    QCOMPARE(inputs.first()->centre(), position);
    QCOMPARE(window->undoCount(), 1);
    QVERIFY(m_application.messages.isEmpty());
}

void TestMainWindowPane::droppedDocumentIsOpened()
{
    const QString document = m_dir.filePath(QStringLiteral("flow.transform"));
    {
        // The writing window lives in its own block, so it is gone before the second window opens
        // the document.
        auto writer = makeWindow();
        writer->scene()->addNote(QPointF(0, 0));
        QVERIFY(writer->saveDocumentTo(document));
    }
    auto window = makeWindow();
    const QString csv = writeFile(QStringLiteral("other.csv"), "a\n1\n");
    QMimeData data;
    // The data file comes first in the list, yet the document decides the outcome: it is opened
    // with its one note, and the data file is not added as an input.
    data.setUrls({QUrl::fromLocalFile(csv), QUrl::fromLocalFile(document)});
    dropOnPane(*window, &data, QPoint(300, 200));
    QCOMPARE(window->documentPath(), document);
    QCOMPARE(window->scene()->noteNodes().size(), 1);
    QVERIFY(window->scene()->inputNodes().isEmpty());
}

// The rows lie on both sides of the limit. Four files are added without a question, five ask
// first, and Cancel then adds none of the five.
void TestMainWindowPane::dropFilesAsks_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("added");
    QTest::newRow("four files") << 4 << true << false << 4;
    QTest::newRow("five files, ok") << 5 << true << true << 5;
    QTest::newRow("five files, cancel") << 5 << false << true << 0;
}

void TestMainWindowPane::dropFilesAsks()
{
    QFETCH(int, files);
    QFETCH(bool, answerOk);
    auto window = makeWindow();
    QList<QUrl> urls;
    for (int index = 0; index < files; ++index)
        urls.append(QUrl::fromLocalFile(writeFile(QStringLiteral("f%1.csv").arg(index), "a\n1\n")));
    // Set before addFiles, because the question is asked and answered inside that call.
    m_answer = answerOk ? QMessageBox::Ok : QMessageBox::Cancel;
    window->addFiles(urls, QPointF(0, 0));
    QFETCH(bool, asks);
    QCOMPARE(m_application.messages.size(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(m_application.messages.first().text, QStringLiteral("Add %1 files?").arg(files));
    // QTEST compares with the "added" column of the current row, so that column needs no QFETCH.
    QTEST(window->scene()->inputNodes().size(), "added");
}

void TestMainWindowPane::dropNonLocalUrl()
{
    auto window = makeWindow();
    const QString path = writeFile(QStringLiteral("local.csv"), "a\n1\n");
    // The remote address stands first to show that it does not stop the local file after it from
    // being added. The message names the decoded path alone: %20 becomes a space, and scheme and
    // host are left out.
    window->addFiles({QUrl(QStringLiteral("https://example.invalid/data%20set.csv")), QUrl::fromLocalFile(path)},
                     QPointF(0, 0));
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text, QStringLiteral("'/data set.csv' is not a local file"));
    QCOMPARE(window->scene()->inputNodes().size(), 1);
}

void TestMainWindowPane::droppedTextBecomesClipboardInput()
{
    auto window = makeWindow();
    QMimeData data;
    data.setText(QStringLiteral("a,b\n1,2\n"));
    const QPointF position = dropOnPane(*window, &data, QPoint(400, 300));
    const QList<IONode *> inputs = window->scene()->inputNodes();
    QCOMPARE(inputs.size(), 1);
    // Dropped text has no file behind it, so the input is marked as clipboard, but it is placed
    // and counted for undo like a dropped file.
    QVERIFY(inputs.first()->isClipboard());
    QCOMPARE(inputs.first()->centre(), position);
    QCOMPARE(window->undoCount(), 1);
}

void TestMainWindowPane::zoomActionsFollowThePane()
{
    auto window = makeWindow();
    GraphPane *pane = window->graphPane();
    QAction *zoomIn = windowAction(*window, "m_viewZoomInAction");
    QAction *zoomOut = windowAction(*window, "m_viewZoomOutAction");
    QAction *fit = windowAction(*window, "m_viewZoomFitAction");
    // A plain 1:1 scale is a known start away from both limits, so after one step in, both zoom
    // actions must still be enabled.
    pane->setTransform(QTransform());
    pane->onZoomIn();
    QVERIFY(!fit->isChecked());
    QVERIFY(!pane->isZoomToFit());
    QVERIFY(zoomIn->isEnabled());
    QVERIFY(zoomOut->isEnabled());
    // Steps through the action up to the pane's own limit, where the action has to switch itself
    // off.
    while (pane->canZoomIn())
        zoomIn->trigger();
    QVERIFY(!zoomIn->isEnabled());
    // Fit and manual zoom exclude each other: checking the action turns fitting on in the pane,
    // and the next manual step unchecks it again.
    fit->setChecked(true);
    QVERIFY(pane->isZoomToFit());
    zoomOut->trigger();
    QVERIFY(!fit->isChecked());
}

void TestMainWindowPane::disconnectFromMenu()
{
    auto window = makeWindow();
    GraphScene *scene = window->scene();
    const QString path = writeFile(QStringLiteral("in.csv"), "a\n1\n");
    window->addFiles({QUrl::fromLocalFile(path)}, QPointF(0, 300));
    IONode *input = scene->inputNodes().first();
    const QString outPath = m_dir.filePath(QStringLiteral("out.csv"));
    scene->clearSelection();
    // The new output is connected to the selected item, so the input has to be the whole selection
    // at this point.
    input->setSelected(true);
    IONode *output = scene->addOutput(outPath, 0);
    QVERIFY(output);
    QCOMPARE(input->connections(Node::Outgoing).size(), 1);
    scene->clearSelection();
    input->setSelected(true);
    // Counted after the set-up, so that the comparison below sees the menu action alone: one step
    // for the disconnection.
    const int steps = window->undoCount();
    GraphPane *pane = window->graphPane();
    // The menu is held until the end of the test, so the action found in it can still be
    // triggered. Its point is in viewport pixels, hence the mapping from the scene.
    std::unique_ptr<QMenu> menu = pane->createContextMenu(pane->mapFromScene(input->centre()));
    QAction *downstream = findMenuAction(menu.get(), QStringLiteral("Disconnect Do&wnstream"));
    QVERIFY(downstream && downstream->isEnabled());
    downstream->trigger();
    QCOMPARE(input->connections(Node::Outgoing).size(), 0);
    QCOMPARE(window->undoCount(), steps + 1);
    QCOMPARE(scene->connections().size(), 0);
}

void TestMainWindowPane::clickInsideAnItemSelectsIt()
{
    // Two inputs feeding eight two-input transforms: the lines to the lower
    // transforms run across the boxes of the upper ones.
    auto window = makeWindow();
    window->show();
    GraphScene *scene = window->scene();
    window->addFiles({QUrl::fromLocalFile(writeFile(QStringLiteral("a.csv"), "k,a\n1,x\n")),
                      QUrl::fromLocalFile(writeFile(QStringLiteral("b.csv"), "k,b\n1,y\n"))},
                     QPointF(0, 0));
    const QList<IONode *> inputs = scene->inputNodes();
    QCOMPARE(inputs.size(), 2);
    for (int i = 0; i < 8; ++i) {
        // Both inputs are selected afresh in each round, so that each new transform is fed by the
        // two inputs and not by the transform added before it.
        scene->clearSelection();
        for (IONode *input : inputs)
            input->setSelected(true);
        QVERIFY(scene->addTransform(transformByTypeName(QStringLiteral("Join"))));
    }
    scene->clearSelection();
    // Lets pending layout and drawing work finish first. The pixel searched for below is valid
    // only while the view keeps its scale and position.
    QApplication::processEvents();

    // A pixel inside a box with a line drawn above the box.
    GraphPane *pane = window->graphPane();
    Node *target = nullptr;
    QPoint click;
    for (Node *node : scene->transformNodes()) {
        const QRect box = pane->mapFromScene(node->sceneBoundingRect()).boundingRect();
        for (int y = box.top(); y <= box.bottom() && !target; ++y) {
            for (int x = box.left(); x <= box.right() && !target; ++x) {
                const QPointF point = pane->mapToScene(QPoint(x, y));
                // The topmost item comes first. This query goes by bounding rectangles, so a
                // slanting line is listed even at points far from its stroke, and its real shape
                // is tested below.
                const QList<QGraphicsItem *> stack = scene->items(point, Qt::IntersectsItemBoundingRect,
                                                                  Qt::DescendingOrder);
                for (QGraphicsItem *item : stack) {
                    // Items after the box in the list lie beneath it and cannot cover it, so the
                    // search at this pixel ends here.
                    if (item == node)
                        break;
                    auto *line = dynamic_cast<Connection *>(item);
                    // shape() and contains() work in the item's own coordinates, so the scene
                    // point is mapped separately for the line and for the box.
                    if (line && line->shape().contains(line->mapFromScene(point))
                        && node->contains(node->mapFromScene(point))) {
                        target = node;
                        click = QPoint(x, y);
                        break;
                    }
                }
            }
        }
        if (target)
            break;
    }
    // Without such a pixel the checks below would prove nothing, so a layout with no crossing
    // fails here.
    QVERIFY2(target, "no line is drawn across a box");

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, click);
    QCOMPARE(scene->nodes(true), QList<Node *>{target});
    // The line is the upper item at this pixel, yet the click must go to the box and leave the
    // line unselected.
    QVERIFY(scene->connections(true).isEmpty());
    QVERIFY(window->itemPane()->panel());
    QCOMPARE(window->itemPane()->panel()->node(), target);

    // The same with the right button: the menu is the item's.
    scene->clearSelection();
    std::unique_ptr<QMenu> menu = pane->createContextMenu(click);
    // Building the menu selects the item under the point. The selection was cleared just before,
    // so this result comes from createContextMenu and not from the earlier click.
    QCOMPARE(scene->nodes(true), QList<Node *>{target});
    QVERIFY(scene->connections(true).isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowPane)
#include "tst_mainwindowpane.moc"
