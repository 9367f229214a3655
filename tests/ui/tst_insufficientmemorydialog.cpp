#include <QtTest>

#include "../core/testapplication.h"
#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "core/parallelparts.h"
#include "core/settings.h"
#include "core/mainwindowinterface.h"
#include "ui/widgets/insufficientmemorydialog.h"
#include "ui/widgets/statusbar.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>

#include <thread>

// A main window with the status bar that shows the ceiling.
class StatusWindow : public QMainWindow, public MainWindowInterface
{
public:
    StatusWindow() { setStatusBar(statusBarWidget = new StatusBar(this)); }
    QString documentPath() const override { return QString(); }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }

    StatusBar *statusBarWidget = nullptr;
};

class TestInsufficientMemoryDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void texts();
    void textsOfASizedResult();
    void sizedResultAsksWithTheUsageNow();
    void sizedDatasetWithinATenth_data();
    void sizedDatasetWithinATenth();
    void ceilingAsksThroughTheDialog_data();
    void ceilingAsksThroughTheDialog();
    void partsPastTheCeilingAreCheckedWithoutReports();

private:
    TestApplication m_application;
};

void TestInsufficientMemoryDialog::cleanup()
{
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::reset();
}

void TestInsufficientMemoryDialog::texts()
{
    InsufficientMemoryDialog dialog(nullptr, 4.3, 4.0);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text(),
             QStringLiteral("You have exceed the maximum process memory set in 'Preferences'.\n\n"
                            "Maximum memory usage=4.0 GB. Current memory usage=4.3 GB.\n\nWould you like to?:"));
    QCOMPARE(dialog.findChild<QRadioButton *>(QStringLiteral("m_exitNowRadioButton"))->text(),
             QStringLiteral("Exit now (no changes to save)"));
    auto *spinBox = dialog.findChild<QDoubleSpinBox *>();
    QCOMPARE(spinBox->value(), 4.5);
    spinBox->setValue(4.0);
    QCOMPARE(spinBox->value(), 4.5);
    QVERIFY(!dialog.exitChosen());
    QCOMPARE(dialog.maxMemoryGB(), 4.5);
}

// A result sized before it is built and refused: the label shows what the
// process holds now and what the result would add, and the ceiling offered
// holds both, with a tenth of the result to spare.
void TestInsufficientMemoryDialog::textsOfASizedResult()
{
    InsufficientMemoryDialog dialog(nullptr, 0.12, 0.5, 32.8);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text(),
             QStringLiteral("You have exceed the maximum process memory set in 'Preferences'.\n\n"
                            "Maximum memory usage=0.5 GB. Current memory usage=0.1 GB.\n\n"
                            "The result would need 32.8 GB more.\n\nWould you like to?:"));
    QCOMPARE(dialog.maxMemoryGB(), 36.5);
    InsufficientMemoryDialog small(nullptr, 0.3, 0.5, 0.25);
    QVERIFY(small.findChild<QLabel *>(QStringLiteral("m_label"))->text().contains(
        QStringLiteral("Current memory usage=0.3 GB.\n\nThe result would need 0.25 GB more.")));
    QCOMPARE(small.maxMemoryGB(), 1.0);
}

// A result refused by its size asks with what the process holds now, and the
// ceiling offered, taken as it stands, lets the result be built.
void TestInsufficientMemoryDialog::sizedResultAsksWithTheUsageNow()
{
    Settings *store = m_application.application()->settings();
    store->setMaxMemoryUsage(0.5);
    MemoryCeiling::setReader([] { return 0.12; });
    StatusWindow window;
    window.show();
    InsufficientMemoryDialog::install();
    QString label;
    QTimer::singleShot(0, [&label] {
        auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        label = dialog->findChild<QLabel *>(QStringLiteral("m_label"))->text();
        dialog->accept();
    });
    QVERIFY(MemoryCeiling::allowsBytes(32.8 * (1 << 30)));
    QVERIFY2(label.contains(QStringLiteral("Current memory usage=0.1 GB.\n\nThe result would need 32.8 GB more.")),
             qPrintable(label));
    QCOMPARE(store->maxMemoryUsage(), 36.5);
}

void TestInsufficientMemoryDialog::sizedDatasetWithinATenth_data()
{
    QTest::addColumn<double>("neededGB");
    QTest::addColumn<bool>("allowed");
    // 0.5 GB in use under a ceiling of 1 GB, without a window: nothing is asked.
    QTest::newRow("under the ceiling") << 0.45 << true;
    QTest::newRow("a twentieth past, left to the checks as it is built") << 0.55 << true;
    QTest::newRow("just under a tenth past") << 0.59 << true;
    QTest::newRow("more than a tenth past") << 0.62 << false;
}

void TestInsufficientMemoryDialog::sizedDatasetWithinATenth()
{
    QFETCH(double, neededGB);
    QFETCH(bool, allowed);
    m_application.application()->settings()->setMaxMemoryUsage(1.0);
    MemoryCeiling::setReader([] { return 0.5; });
    // One column of shared texts: a 4-byte slot and a 16-byte row reference a row.
    const qint64 rows = qint64(neededGB * double(1 << 30) / 20.0);
    QCOMPARE(MemoryCeiling::allowsDataset(rows, 1, true), allowed);
    // A block made at once has no checks while it is made: it fits or is refused.
    QCOMPARE(MemoryCeiling::allowsBytes(neededGB * double(1 << 30)), neededGB <= 0.5);
}

void TestInsufficientMemoryDialog::ceilingAsksThroughTheDialog_data()
{
    QTest::addColumn<double>("used");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<double>("ceilingAfter");

    QTest::newRow("at the ceiling nothing is asked") << 2.0 << false << false << false << 2.0;
    QTest::newRow("raised") << 2.1 << false << true << false << 2.5;
    QTest::newRow("exit") << 2.1 << true << true << true << 2.0;
}

void TestInsufficientMemoryDialog::ceilingAsksThroughTheDialog()
{
    QFETCH(double, used);
    QFETCH(bool, exit);
    QFETCH(bool, asked);
    QFETCH(bool, stops);
    QFETCH(double, ceilingAfter);

    Settings *store = m_application.application()->settings();
    store->setMaxMemoryUsage(2.0);
    MemoryCeiling::setReader([used] { return used; });
    StatusWindow window;
    window.show();
    InsufficientMemoryDialog::install();
    bool shown = false;
    // Answers the modal dialog once it runs.
    QTimer::singleShot(0, [&shown, exit] {
        auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        if (exit)
            dialog->findChild<QRadioButton *>(QStringLiteral("m_exitNowRadioButton"))->setChecked(true);
        dialog->reject();
    });
    QCOMPARE(MemoryCeiling::check(), stops);
    if (!asked)
        QCoreApplication::processEvents();
    QCOMPARE(shown, asked);
    QCOMPARE(store->maxMemoryUsage(), ceilingAfter);
    // A raised ceiling shows in the status bar before the run goes on.
    QString tip;
    bool warn = false;
    if (asked && !stops)
        QCOMPARE(window.statusBarWidget->memoryLabel()->text(), StatusBar::memoryText(used, ceilingAfter, &tip, &warn));
}

// Parts that find the process past the ceiling wait for a check. Work that
// reports no progress of its own (a sort inside an item) still makes one as
// it waits: without a window the run ends with the ceiling's stop, instead
// of the parts waiting 50 ms at a time for a question never asked.
void TestInsufficientMemoryDialog::partsPastTheCeilingAreCheckedWithoutReports()
{
    Settings *store = m_application.application()->settings();
    // Any process passes a ceiling of a millionth of a GB.
    store->setMaxMemoryUsage(0.000001);
    setPartMemoryCeiling(0.000001);
    bool stopped = false;
    try {
        // Parts that would go on until the run ends.
        runParts(
            4,
            [](int) {
                while (!partShouldStop())
                    std::this_thread::yield();
            },
            [] {});
    } catch (const MaxMemoryException &) {
        stopped = true;
    }
    setPartMemoryCeiling(0.0);
    store->setMaxMemoryUsage(Settings::defaultMaxMemoryUsageGB);
    QVERIFY(stopped);
    QVERIFY(!MemoryCeiling::exceeded());
}

DARTFOLD_TEST_APPLESS_MAIN(TestInsufficientMemoryDialog)
#include "tst_insufficientmemorydialog.moc"
