// A document saved after its input lost its data (its file gone, its run
// stopped, all data let go when the program closes for lack of memory) keeps
// the columns its transforms name: it runs as before once the data is back,
// and so does the window's next run.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "io/autorecovery.h"

#include "../core/testapplication.h"
#include "ordersexample.h"
#include "programrun.h"
#include "windowfixture.h"
#include "testwaits.h"

#include <QTimer>

namespace {

// The stored "Columns" options of the document's transforms, in their order.
QStringList columnOptions(const QString &document)
{
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QStringList lines;
    // Read as text: stored lists hold U+001F, which an XML reader refuses.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<parameter name=\"Columns\"")))
            lines.append(line.trimmed());
    }
    return lines;
}

} // namespace

class TestKeptColumnChoices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedAfterTheInputLostItsData_data();
    void savedAfterTheInputLostItsData();

private:
    QAction *action(const char *name) const;
    void press(const QKeySequence &keys);

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<MainWindow> m_window;
};

void TestKeptColumnChoices::initTestCase()
{
    installWindowKinds(*m_application.application());
}

void TestKeptColumnChoices::init()
{
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
}

void TestKeptColumnChoices::cleanup()
{
    Node::setStopRequest(false);
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::reset();
    m_window->setWindowModified(false);
    m_window.reset();
}

QAction *TestKeptColumnChoices::action(const char *name) const
{
    return windowAction(*m_window, name);
}

void TestKeptColumnChoices::press(const QKeySequence &keys)
{
    pressKeys(*m_window, keys);
}

void TestKeptColumnChoices::savedAfterTheInputLostItsData_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("the input's file removed, run again") << "removed";
    QTest::newRow("Stop pressed while the input reads") << "stopped";
    QTest::newRow("closed for lack of memory in the next run") << "memory";
}

void TestKeptColumnChoices::savedAfterTheInputLostItsData()
{
    QFETCH(QString, loss);
    const QString document = copyOrdersExample(m_runner);
    QVERIFY(!document.isEmpty());
    QVERIFY(m_window->openDocument(document));
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), testWaitMs));
    press(QKeySequence(Qt::Key_F5));
    GraphScene *scene = m_window->scene();
    QCOMPARE(scene->nodesInState(int(ItemStatus::UpToDate)).size(), 4);
    press(QKeySequence::Save);
    // Amount (column 7) of 100 or more; amount descending.
    const QStringList chosen = columnOptions(document);
    const QString filter = QStringList{"1", "0", "7", "6", "100"}.join(QChar(0x1F));
    QCOMPARE(chosen, (QStringList{QStringLiteral("<parameter name=\"Columns\" type=\"3\" value=\"%1\"/>").arg(filter),
                                  QStringLiteral("<parameter name=\"Columns\" type=\"2\" value=\"-7\"/>")}));

    Node *input = scene->inputNodes().first();
    const QString data = m_runner.path(QStringLiteral("examples/orders.csv"));
    const QString aside = m_runner.path(QStringLiteral("orders.csv"));
    QString saved = document;
    if (loss == QLatin1String("removed")) {
        QVERIFY(QFile::rename(data, aside));
        press(QKeySequence(Qt::Key_F5));
        QCOMPARE(input->state(), int(ItemStatus::Error));
    } else if (loss == QLatin1String("stopped")) {
        // Pressed at the first moment the window answers while the input reads.
        QAction *stop = action("m_runStopAction");
        QTimer stopButton;
        stopButton.setInterval(0);
        connect(&stopButton, &QTimer::timeout, stop, [input, stop] {
            if (input->state() == int(ItemStatus::Updating) && stop->isEnabled())
                stop->trigger();
        });
        stopButton.start();
        press(QKeySequence(Qt::Key_F5));
        stopButton.stop();
        QCOMPARE(input->state(), int(ItemStatus::NeedsUpdating));
    } else {
        // With unsaved changes, the next run passes the memory ceiling and
        // the person chooses to exit: the program keeps a recovery copy.
        m_window->setWindowModified(true);
        settings()->setMaxMemoryUsage(2.0);
        MemoryCeiling::setReader([] { return 5.0; });
        MemoryCeiling::setDialog([](double, double, double) { return MemoryCeiling::Answer(); });
        m_application.messages.clear();
        press(QKeySequence(Qt::Key_F5));
        QCOMPARE(m_application.messages.size(), 1);
        QVERIFY(m_application.messages.first().text.contains(QStringLiteral("memory allocation")));
        saved = autoRecoveryFilePath();
        QVERIFY(QFile::exists(saved));
    }
    QCOMPARE(input->rowCount(), 0);
    if (saved == document) {
        // What the next save writes, not what the first left.
        QVERIFY(QFile::remove(document));
        press(QKeySequence::Save);
    }
    QCOMPARE(columnOptions(saved), chosen);

    if (loss == QLatin1String("removed"))
        QVERIFY(QFile::rename(aside, data));
    QCOMPARE(topOrdersWrittenBy(m_runner, saved), expectedTopOrders());

    if (loss == QLatin1String("memory"))
        return; // the program has closed

    // The window's own next run computes what the first did.
    const QString output = m_runner.path(QStringLiteral("examples/top-orders.csv"));
    QFile::remove(output);
    press(QKeySequence(Qt::Key_F5));
    QCOMPARE(scene->nodesInState(int(ItemStatus::UpToDate)).size(), 4);
    QCOMPARE(m_runner.readFile(output), expectedTopOrders());
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeptColumnChoices)
#include "tst_keptcolumnchoices.moc"
