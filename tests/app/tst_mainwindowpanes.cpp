// The widths of the main window's left, centre and right panes, kept from one
// start to the next: however the last window ended, and whatever the settings
// hold, the next start shows every pane, and a selected item its panel.
#include <QtTest>

#include "app/actionpane.h"
#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/itemwidget.h"

#include "../core/testapplication.h"
#include "scenedescription.h"
#include "testwaits.h"

#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>

// The widths make a round trip here: a test puts them in the settings, a window reads them at its
// start, and closing it stores them again. To bring up the right pane, the tests click the
// document's one input, then check the splitter. The settings outlive each window, so init
// restores the default widths before each test and data row.
class TestMainWindowPanes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyPaneShowsAtTheNextStart_data();
    void everyPaneShowsAtTheNextStart();
    void rightPaneCannotBeDraggedShut();
    void paneBackFromTheSecondScreenKeepsItsWidth();

private:
    // Starts the window as a person does, with the document or without.
    std::unique_ptr<MainWindow> start(const QString &document = QString());
    // Clicks the document's one input in the centre pane.
    void clickInput(MainWindow &window);
    // The pane shows the item's panel, and the other two panes are in sight too.
    void verifyPanesShown(MainWindow &window);
    static QSplitter *splitter(MainWindow &window);

    TestApplication m_application;
    QTemporaryDir m_dir;
    QString m_document;
};

void TestMainWindowPanes::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    // Written once and opened by all the tests. It holds exactly one input, which clickInput
    // relies on.
    m_document = writeDescribedDocument(m_dir.path(), QStringLiteral("one"), QStringLiteral("I:in"), false);
}

void TestMainWindowPanes::init()
{
    removeAutoRecoveryFile();
    settings()->setSplitterWidths(Settings::defaultSplitterWidths());
}

void TestMainWindowPanes::cleanup()
{
    removeAutoRecoveryFile();
}

// Returns null when the window is not exposed within testWaitMs, so callers check the result
// first. Nothing here calls show(): the wait succeeds only if the window shows itself.
std::unique_ptr<MainWindow> TestMainWindowPanes::start(const QString &document)
{
    QStringList arguments{QStringLiteral("dartfold")};
    if (!document.isEmpty())
        arguments.append(document);
    auto window = std::make_unique<MainWindow>(arguments);
    window->resize(1400, 900);
    if (!QTest::qWaitForWindowExposed(window.get(), testWaitMs))
        return nullptr;
    return window;
}

// The cast reaches centralWidget() of QMainWindow, whatever MainWindow declares under that name.
// The result is null if the central widget is not a splitter.
QSplitter *TestMainWindowPanes::splitter(MainWindow &window)
{
    return qobject_cast<QSplitter *>(static_cast<QMainWindow &>(window).centralWidget());
}

// A failed QCOMPARE leaves this helper but not the test that called it. The final check makes sure
// the click really selected the input, since the panel follows the selection.
void TestMainWindowPanes::clickInput(MainWindow &window)
{
    QCOMPARE(window.scene()->inputNodes().size(), 1);
    Node *input = window.scene()->inputNodes().first();
    GraphPane *view = window.graphPane();
    const QPoint centre = view->mapFromScene(input->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(window.scene()->nodes(true), QList<Node *>{input});
}

void TestMainWindowPanes::verifyPanesShown(MainWindow &window)
{
    ItemPane *pane = window.itemPane();
    QVERIFY(pane->isVisible());
    QVERIFY(pane->panel());
    QVERIFY(pane->panel()->isVisible());
    // A splitter can squeeze a pane to 0 even though it has a minimum width, so visibility alone
    // would not prove that the pane can be used.
    QVERIFY2(pane->width() >= pane->minimumWidth(), qPrintable(QString::number(pane->width())));
    // The order is left, centre, right. A collapsed pane has size 0, and on failure the message
    // gives the three widths together.
    const QList<int> sizes = splitter(window)->sizes();
    QCOMPARE(sizes.size(), 3);
    for (int width : sizes)
        QVERIFY2(width > 0, qPrintable(QStringLiteral("pane widths %1 %2 %3")
                                           .arg(sizes.at(0)).arg(sizes.at(1)).arg(sizes.at(2))));
    QVERIFY(window.findChild<ActionPane *>()->isVisible());
}

// Stored widths are left, centre, right, and a 0 stands for a collapsed pane. With the second
// column true, a window without a document is opened and closed first, so the widths it stores are
// the ones the next start reads.
void TestMainWindowPanes::everyPaneShowsAtTheNextStart_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<bool>("closedWithoutDocument");

    QTest::newRow("first window closed without a document") << Settings::defaultSplitterWidths() << true;
    QTest::newRow("right pane stored at 0") << QList<int>{100, 600, 0} << false;
    QTest::newRow("left pane stored at 0") << QList<int>{0, 600, 300} << false;
    QTest::newRow("both side panes stored at 0") << QList<int>{0, 1000, 0} << false;
    QTest::newRow("right pane stored at 0, then a window without a document")
        << QList<int>{100, 600, 0} << true;
}

void TestMainWindowPanes::everyPaneShowsAtTheNextStart()
{
    QFETCH(QList<int>, stored);
    QFETCH(bool, closedWithoutDocument);

    // Has to come before the first window, which takes its widths from the settings.
    settings()->setSplitterWidths(stored);
    if (closedWithoutDocument) {
        std::unique_ptr<MainWindow> empty = start();
        QVERIFY(empty);
        // Without a document the right pane is hidden, so this window closes with no width in use
        // for it. That must not be stored as a pane to keep shut.
        QVERIFY(!empty->itemPane()->isVisible());
        // An unmodified window has nothing to save, so close() is not held up by a question.
        empty->setWindowModified(false);
        QVERIFY(empty->close());
    }
    // The first round starts from the widths of the data row, the second from those the first
    // window stored. With {100, 600, 0}, round one must open the right pane and store a width
    // above 0, and round two must start well from that.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<MainWindow> window = start(m_document);
        QVERIFY(window);
        clickInput(*window);
        verifyPanesShown(*window);
        // The checks in clickInput and verifyPanesShown return from the helpers alone, so the test
        // has to stop itself here.
        if (QTest::currentTestFailed())
            return;
        window->setWindowModified(false);
        QVERIFY(window->close());
        // The window is destroyed before the settings are read, so widths it stores as late as
        // that are covered too.
        window.reset();
        for (int width : settings()->splitterWidths())
            QVERIFY(width > 0);
    }
}

void TestMainWindowPanes::rightPaneCannotBeDraggedShut()
{
    std::unique_ptr<MainWindow> window = start(m_document);
    QVERIFY(window);
    clickInput(*window);
    // The handle between the centre and the right pane, dragged to the window's right edge.
    QSplitterHandle *handle = splitter(*window)->handle(2);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    // Events sent to the handle carry positions in its own coordinates, so the window's edge is
    // mapped to the screen and back into the handle.
    const QPoint edge = handle->mapFromGlobal(window->mapToGlobal(QPoint(window->width(), grip.y())));
    // A mouse event tells the button that caused it apart from the buttons held. The move is
    // caused by none but has the left one held, without which the handle would not drag; the
    // release is the reverse.
    const auto send = [handle](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, at, handle->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
    // Dragged as far as it goes, the pane must stop at its minimum width and not collapse.
    verifyPanesShown(*window);
}

void TestMainWindowPanes::paneBackFromTheSecondScreenKeepsItsWidth()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("the second screen needs a desktop of two screens");
    std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    // Sent to the second screen and back while the document is empty.
    window->viewTwoScreensAction()->setChecked(true);
    // The window was started without a document, so the right pane leaves and returns without
    // having shown a panel. Opening the document afterwards must still give it a usable width.
    QVERIFY(window->isItemPaneDetached());
    window->viewTwoScreensAction()->setChecked(false);
    QVERIFY(!window->isItemPaneDetached());
    QVERIFY(!window->itemPane()->isVisible());
    QVERIFY(window->openDocument(m_document));
    clickInput(*window);
    verifyPanesShown(*window);
    window->setWindowModified(false);
    QVERIFY(window->close());
    window.reset();
    for (int width : settings()->splitterWidths())
        QVERIFY(width > 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowPanes)
#include "tst_mainwindowpanes.moc"
