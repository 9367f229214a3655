// "Exit now" in the memory limit dialog closes the program in the same way
// whichever item passed the ceiling: the input while it reads its file, or a
// transform while it sorts. The person is told, the document is kept as a
// recovery copy, and the program ends with code 1.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "io/autorecovery.h"
#include "ui/widgets/insufficientmemorydialog.h"

#include "../core/testapplication.h"
#include "ordersexample.h"
#include "programrun.h"
#include "windowfixture.h"
#include "testwaits.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

class TestMemoryLimitExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exitNowClosesTheProgram_data();
    void exitNowClosesTheProgram();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

namespace {

Node *itemNamed(const GraphScene &scene, const QString &name)
{
    for (Node *node : scene.nodes()) {
        if (node->displayName() == name)
            return node;
    }
    return nullptr;
}

} // namespace

void TestMemoryLimitExit::initTestCase()
{
    installWindowKinds(*m_application.application());
}

void TestMemoryLimitExit::cleanup()
{
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::reset();
    Node::setStopRequest(false);
    settings()->setMaxMemoryUsage(Settings::defaultMaxMemoryUsageGB);
    removeAutoRecoveryFile();
}

void TestMemoryLimitExit::exitNowClosesTheProgram_data()
{
    QTest::addColumn<QString>("item"); // the item running when the process passes the ceiling
    QTest::newRow("while the input reads its file") << "orders.csv";
    QTest::newRow("while the Sort runs") << "Sort";
}

void TestMemoryLimitExit::exitNowClosesTheProgram()
{
    QFETCH(QString, item);
    removeAutoRecoveryFile();
    const QString document = copyOrdersExample(m_runner);
    QVERIFY(!document.isEmpty());
    MainWindow window(QStringList{QStringLiteral("dartfold")});
    QVERIFY(window.openDocument(document));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, testWaitMs));
    // Unsaved changes, which the recovery document keeps.
    window.setWindowModified(true);
    Node *running = itemNamed(*window.scene(), item);
    QVERIFY(running);
    Node *input = window.scene()->inputNodes().first();

    // The process holds more than the ceiling only while that item works.
    settings()->setMaxMemoryUsage(2.0);
    MemoryCeiling::setReader([running] { return running->state() == int(ItemStatus::Updating) ? 5.0 : 1.0; });
    InsufficientMemoryDialog::install();
    int asked = 0;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&asked] {
        auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++asked;
        // On the round button itself: the radio button is wider than its text.
        auto *exitNow = dialog->findChild<QRadioButton *>(QStringLiteral("m_exitNowRadioButton"));
        QTest::mouseClick(exitNow, Qt::LeftButton, Qt::NoModifier, QPoint(6, exitNow->height() / 2));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    answer.start();
    m_application.messages.clear();

    QTimer::singleShot(0, &window, [this, &window] {
        pressKeys(window, QKeySequence(Qt::Key_F5));
        // A run that ends without closing the program ends the wait.
        if (m_application.messages.isEmpty())
            QCoreApplication::exit(-1);
    });
    const int exitCode = m_application.application()->exec();
    answer.stop();

    QCOMPARE(asked, 1);
    QCOMPARE(exitCode, int(Application::MaxMemoryExitCode));
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Dartfold has exceeded the memory allocation set in 'Preferences' and will close."));
    QVERIFY(QFile::exists(autoRecoveryFilePath()));
    // All data let go, and no item blamed for what the person chose.
    QCOMPARE(input->rowCount(), 0);
    QCOMPARE(input->warnings(), QStringList());
    window.setWindowModified(false);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMemoryLimitExit)
#include "tst_memorylimitexit.moc"
