// The main window's status bar: progress and heart, memory figure, locale,
// selection statistics taking turns with memory and locale, item counts,
// the feedback button's width and the button for new users.
#include <QtTest>

#include "core/appaccess.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "ui/widgets/nodestatuswidget.h"
#include "ui/widgets/statusbar.h"

#include "../core/testapplication.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

// Each test builds a bar of its own, but the memory reader, the default locale and settings() are
// shared by all of them. cleanup() resets the first two; settings() it leaves alone, so a test
// that depends on a setting writes it before it checks anything.
class TestStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void progress_data();
    void progress();
    void newRunKeepsBar();
    void memoryText_data();
    void memoryText();
    void memoryColour_data();
    void memoryColour();
    void heartBeat();
    void selectionTakesTurnsWithMemory();
    void messageHidesSelection();
    void localeLabel();
    void nodeCounts();
    void feedbackButtonWidth();
    void introVideoButton_data();
    void introVideoButton();

private:
    // Lives as long as the test object, so it is there before any test function builds a widget.
    TestApplication m_application;
};

namespace {

// Ends a wait without waiting: the timer, found by its object name, must be running, is stopped so
// that it can't run out a second time, and then has its signal sent by name. QTimer::timeout is a
// private signal that outside code can't emit directly, hence the call through the meta object.
void fire(QObject *bar, const char *timerName)
{
    auto *timer = bar->findChild<QTimer *>(QLatin1String(timerName));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

} // namespace

// QtTest calls this after each test function and each data row, also after a failed check, so no
// reader or locale reaches the next one.
void TestStatusBar::cleanup()
{
    MemoryCeiling::setReader(nullptr);
    QLocale::setDefault(QLocale::c());
}

void TestStatusBar::progress_data()
{
    QTest::addColumn<int>("percentage");
    QTest::addColumn<bool>("heart");
    QTest::addColumn<bool>("ending");
    QTest::newRow("start") << 0 << true << false;
    QTest::newRow("under way") << 50 << true << false;
    QTest::newRow("done at once") << 100 << false << true;
}

// The bar is never shown here, so isVisible() would be false for all its children. isHidden()
// tells whether a child itself was hidden, which is what the checks need. The selection summary is
// set first so that its label has something to lose when progress starts.
void TestStatusBar::progress()
{
    QFETCH(int, percentage);
    QFETCH(bool, heart);
    QFETCH(bool, ending);
    StatusBar bar;
    bar.setSelectionSummary(QStringLiteral("Sum: 3"));
    bar.setProgress(percentage);
    QCOMPARE(bar.progressBar()->value(), percentage);
    QVERIFY(!bar.progressBar()->isHidden());
    QVERIFY(bar.selectionLabel()->isHidden());
    QCOMPARE(!bar.heartLabel()->isHidden(), heart);
    auto *hideTimer = bar.findChild<QTimer *>(QStringLiteral("hideProgressTimer"));
    auto *labelsTimer = bar.findChild<QTimer *>(QStringLiteral("showLabelsTimer"));
    QCOMPARE(hideTimer->isActive(), ending);
    QCOMPARE(labelsTimer->isActive(), ending);
    if (!ending)
        return;
    // The progress bar goes after 500 ms and the labels return after 600 ms. In the 100 ms
    // between, neither is on show, which is why the memory label must still be hidden after the
    // first timer. Firing the timers the other way round would test a state that the intervals
    // rule out.
    QCOMPARE(hideTimer->interval(), 500);
    QCOMPARE(labelsTimer->interval(), 600);
    fire(&bar, "hideProgressTimer");
    QVERIFY(bar.progressBar()->isHidden());
    QVERIFY(bar.memoryLabel()->isHidden());
    fire(&bar, "showLabelsTimer");
    QVERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(!bar.memorySpacer()->isHidden());
    QVERIFY(!bar.localeLabel()->isHidden());
}

void TestStatusBar::newRunKeepsBar()
{
    // A run that starts within half a second of the last one keeps its bar.
    StatusBar bar;
    bar.setProgress(100);
    // The call with 100 has started both timers. This one has to stop both, or the hide timer left
    // over would take the bar away from the new run.
    bar.setProgress(0);
    QVERIFY(!bar.findChild<QTimer *>(QStringLiteral("hideProgressTimer"))->isActive());
    QVERIFY(!bar.findChild<QTimer *>(QStringLiteral("showLabelsTimer"))->isActive());
    QVERIFY(!bar.progressBar()->isHidden());
    QVERIFY(!bar.heartLabel()->isHidden());
}

// The text shows at most one decimal and drops a zero one: 0.5 of 4 is 12.5%, 1 of 2.5 is 40%. The
// warning starts at exactly 75%, and a figure above the maximum isn't capped, so 5 of 4 reads
// 125%.
void TestStatusBar::memoryText_data()
{
    QTest::addColumn<double>("used");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warn");
    QTest::newRow("eighth") << 0.5 << 4.0 << QStringLiteral(" Memory usage: 12.5% of 4GB") << false;
    QTest::newRow("whole percent") << 1.0 << 2.5 << QStringLiteral(" Memory usage: 40% of 2.5GB") << false;
    QTest::newRow("just under three quarters") << 2.996 << 4.0 << QStringLiteral(" Memory usage: 74.9% of 4GB")
                                               << false;
    QTest::newRow("three quarters") << 3.0 << 4.0 << QStringLiteral(" Memory usage: 75% of 4GB") << true;
    // 0.001 of 4 is 0.025%, too little for one decimal, so a lower bound stands in place of a
    // zero.
    QTest::newRow("tiny") << 0.001 << 4.0 << QStringLiteral(" Memory usage: <0.1% of 4GB") << false;
    QTest::newRow("over") << 5.0 << 4.0 << QStringLiteral(" Memory usage: 125% of 4GB") << true;
}

void TestStatusBar::memoryText()
{
    QFETCH(double, used);
    QFETCH(double, maximum);
    QFETCH(QString, text);
    QFETCH(bool, warn);
    QString toolTip;
    // Starts as the opposite of the expected value, so the check passes only if memoryText()
    // writes the flag in both cases.
    bool warned = !warn;
    QCOMPARE(StatusBar::memoryText(used, maximum, &toolTip, &warned), text);
    QCOMPARE(warned, warn);
    // The text begins with a space, so section 0 is empty. In " Memory usage: 12.5% of 4GB"
    // section 3 is "12.5%" and section 5 is "4GB", and the tool tip must repeat both.
    const QString percentage = text.section(QLatin1Char(' '), 3, 3);
    QCOMPARE(toolTip, QStringLiteral("%1 memory used of %2 maximum. You can increase maximum memory in 'Preferences'.")
                          .arg(percentage, text.section(QLatin1Char(' '), 5, 5)));
}

void TestStatusBar::memoryColour_data()
{
    QTest::addColumn<double>("used");
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("normal") << 2.996 << QString();
    QTest::newRow("attention") << 3.0 << QStringLiteral("QLabel{ color: #fc3300; }");
}

void TestStatusBar::memoryColour()
{
    QFETCH(double, used);
    QFETCH(QString, styleSheet);
    settings()->setMaxMemoryUsage(4.0);
    StatusBar bar;
    // Hides the memory label first, so the checks below prove that updateMemoryUsage() itself
    // takes the place back from the selection.
    bar.setSelectionSummary(QStringLiteral("Sum: 3"));
    MemoryCeiling::setReader([used] { return used; });
    bar.updateMemoryUsage();
    QCOMPARE(bar.memoryLabel()->styleSheet(), styleSheet);
    QVERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(bar.selectionLabel()->isHidden());
    // A new ceiling shows at once.
    settings()->setMaxMemoryUsage(8.0);
    // Against 8 the same use is about 37%, so a label that was in the attention colour has to lose
    // it along with the old maximum.
    bar.updateMemoryUsage();
    QVERIFY(bar.memoryLabel()->styleSheet().isEmpty());
    QVERIFY(bar.memoryLabel()->text().endsWith(QStringLiteral(" of 8GB")));
    settings()->setMaxMemoryUsage(4.0);
}

void TestStatusBar::heartBeat()
{
    MemoryCeiling::setReader([] { return 1.0; });
    settings()->setMaxMemoryUsage(4.0);
    StatusBar bar;
    const QList<int> frames{1, 2, 3, 0, 1};
    for (int frame : frames) {
        // Emptied before each beat, so any text found afterwards was written by that beat. The
        // frame runs from 0 through 3 and wraps; of the five beats only the second, which arrives
        // at frame 2, refreshes the figure.
        bar.memoryLabel()->clear();
        bar.onHeartBeat();
        QCOMPARE(bar.heartbeatFrame(), frame);
        // The memory figure follows a run at every fourth beat.
        QCOMPARE(bar.memoryLabel()->text().isEmpty(), frame != 2);
    }
}

void TestStatusBar::selectionTakesTurnsWithMemory()
{
    // The tool tip compared at the end contains 100,000 with a comma, which is how US English
    // groups digits.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    StatusBar bar;
    bar.setSelectionSummary(QStringLiteral("Sum: 10  Average: 5"));
    QCOMPARE(bar.selectionLabel()->text(), QStringLiteral("Sum: 10  Average: 5"));
    QVERIFY(!bar.selectionLabel()->isHidden());
    QVERIFY(bar.memoryLabel()->isHidden());
    QVERIFY(bar.memorySpacer()->isHidden());
    QVERIFY(bar.localeLabel()->isHidden());
    // An empty summary ends the selection's turn: its label goes, and memory, spacer and locale
    // all come back.
    bar.setSelectionSummary(QString());
    QVERIFY(bar.selectionLabel()->isHidden());
    QVERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(!bar.memorySpacer()->isHidden());
    QVERIFY(!bar.localeLabel()->isHidden());
    QCOMPARE(bar.selectionLabel()->toolTip(),
             QStringLiteral("Simple statistics on up to 100,000 selected cells in the data table."));
}

void TestStatusBar::messageHidesSelection()
{
    StatusBar bar;
    bar.setSelectionSummary(QStringLiteral("Sum: 3"));
    bar.showMessage(QStringLiteral("Processing completed"));
    QVERIFY(bar.selectionLabel()->isHidden());
    QVERIFY(bar.selectionLabel()->text().isEmpty());
    QVERIFY(!bar.memoryLabel()->isHidden());
    // The end of a message changes nothing.
    bar.setSelectionSummary(QStringLiteral("Sum: 4"));
    // QStatusBar announces the end of a message through the same signal as its start, with an
    // empty text. A handler that didn't tell them apart would wipe "Sum: 4" here.
    bar.clearMessage();
    QVERIFY(!bar.selectionLabel()->isHidden());
}

void TestStatusBar::localeLabel()
{
    StatusBar bar;
    bar.setSelectionSummary(QStringLiteral("Sum: 3"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The label takes language and country from the default locale at the time of the call, not
    // from when the bar was built. The call also ends the selection's turn, as updateMemoryUsage()
    // does.
    bar.updateLocaleLabel();
    QCOMPARE(bar.localeLabel()->text(), QStringLiteral("German/Germany"));
    QVERIFY(!bar.localeLabel()->isHidden());
    QVERIFY(!bar.memorySpacer()->isHidden());
}

void TestStatusBar::nodeCounts()
{
    StatusBar bar;
    // Needed because this test asks isVisible(), which is false as long as the bar itself isn't
    // shown.
    bar.show();
    // Kinds with a count of zero are left out of the sentence: 3, 1, 0, 2, 0 gives ok, needs
    // update and errors only.
    bar.setNodeStatusCounts(3, 1, 0, 2, 0);
    QVERIFY(bar.nodeStatusWidget()->isVisible());
    QVERIFY(bar.nodeStatusWidget()->toolTip().startsWith(QStringLiteral("Item status: 3 ok, 1 needs update, 2 errors.")));
    bar.updateNodeStatus();
    QVERIFY(!bar.nodeStatusWidget()->isVisible());
}

void TestStatusBar::feedbackButtonWidth()
{
    // Keeps the intro video button out of the bar, so it takes no part in the widths.
    settings()->setIntroVideoClicked(true);
    QWidget window;
    auto *bar = new StatusBar(&window);
    bar->setNodeStatusCounts(3, 1, 0, 2, 0);
    bar->updateLocaleLabel();
    bar->updateMemoryUsage();
    bar->resize(3000, 30);
    window.show();
    QCOMPARE(bar->feedbackButton()->text(), QStringLiteral("Email us questions/feedback"));
    // The measured widgets: item status, locale, memory and the last three action buttons.
    const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 4);
    int measured = bar->nodeStatusWidget()->width() + bar->localeLabel()->width() + bar->memoryLabel()->width();
    // findChildren() lists the buttons in the order they were added to the bar, so a change in
    // that order changes which one is left out here. Index 0 is skipped, as its width isn't part
    // of the measure.
    for (int i = 1; i < 4; ++i)
        measured += buttons[i]->width();
    // The limit tested next must not lie below the bar's minimum width, or the widths measured at
    // 3000 might not hold there.
    QVERIFY(2 * measured >= bar->minimumSizeHint().width());
    // The text needs more than twice the measured width. If the widgets add up to 600, a bar of
    // 1200 shows no text and one of 1201 does.
    bar->resize(2 * measured, 30);
    QVERIFY(bar->feedbackButton()->text().isEmpty());
    bar->resize(2 * measured + 1, 30);
    QCOMPARE(bar->feedbackButton()->text(), QStringLiteral("Email us questions/feedback"));
    QCOMPARE(bar->feedbackButton()->toolTip(),
             QStringLiteral("Email questions or feedback on Dartfold to support@dartfold.com."));
    settings()->setIntroVideoClicked(false);
}

// The button needs both fewer than four earlier sessions and a video not yet opened. The count is
// of sessions before this one, so 3 stands for the fourth run and 4 for the fifth.
void TestStatusBar::introVideoButton_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("created");
    QTest::newRow("first run") << 0 << false << true;
    QTest::newRow("fourth run") << 3 << false << true;
    QTest::newRow("fifth run") << 4 << false << false;
    QTest::newRow("video opened") << 0 << true << false;
}

void TestStatusBar::introVideoButton()
{
    QFETCH(int, sessions);
    QFETCH(bool, clicked);
    QFETCH(bool, created);
    // Both settings have to be in place before the bar is built, since the test expects its
    // constructor to decide whether the button exists; otherwise introVideoButton() is null.
    settings()->setValue(QStringLiteral("sessions"), sessions);
    settings()->setIntroVideoClicked(clicked);
    StatusBar bar;
    QCOMPARE(bar.introVideoButton() != nullptr, created);
    if (created) {
        QCOMPARE(bar.introVideoButton()->text(), QStringLiteral("Watch intro video"));
        QCOMPARE(bar.introVideoButton()->styleSheet(), QStringLiteral("QPushButton{ color: #fc3300; }"));
    }
    settings()->setValue(QStringLiteral("sessions"), 0);
    settings()->setIntroVideoClicked(false);
}

DARTFOLD_TEST_APPLESS_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
