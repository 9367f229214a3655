// The item pane on a 1,000,000-row dataset: how long selecting the item takes
// until its panel is shown (the data model is lazy, so this must not grow
// with the rows), and how long the window goes without processing events
// while the data filter works through the rows.
#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/application.h"
#include "ui/panels/itemwidget.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/delayedfilteredit.h"

#include "../tests/core/testapplication.h"
#include "../tests/graph/testnodes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QComboBox>
#include <QToolButton>
#include <QtTest/QtTest>

namespace {

// A multiple of five, the number of cities, so filterRows can expect exactly benchRows / 5
// matching rows.
constexpr int benchRows = 1000000;

// Each cell follows from its row number by a remainder, so what a filter must find is known
// beforehand. The cities repeat every five rows and Rome stands in rows 1, 6, 11 and so on; no
// other column can hold that text.
Dataset millionRows()
{
    Dataset dataset;
    dataset.setColumnCount(5);
    dataset.setHeader({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("city"),
                       QStringLiteral("amount"), QStringLiteral("code")});
    dataset.setHasHeader(true);
    const QStringList cities{QStringLiteral("Oslo"), QStringLiteral("Rome"), QStringLiteral("Lima"),
                             QStringLiteral("Kiev"), QStringLiteral("Bern")};
    for (int row = 0; row < benchRows; ++row) {
        dataset.appendRow({QString::number(row), QStringLiteral("name%1").arg(row % 5000), cities.at(row % 5),
                           QString::number(row % 977), QStringLiteral("C%1").arg(row % 131)},
                          true);
    }
    return dataset;
}

// The longest time between two timeouts of a 10 ms timer: how long the
// window went without handling events.
class EventGapMeter : public QObject
{
public:
    // The clock starts before the timer and m_last is 0, so the first gap counts from
    // construction. Timeouts arrive only while events are processed, and even an idle window shows
    // gaps of about 10 ms.
    EventGapMeter()
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(10);
    }
    // Adds the stretch since the last timeout, which no timeout has recorded yet. With m_longest
    // at 40, the last timeout at 200 and the clock at 900, the answer is 700.
    qint64 longestGap() const { return qMax(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

class BenchItemPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstShow();
    void showPanel();
    void filterRows();

private:
    // Filled once by initTestCase, which Qt Test runs first; the benchmarks then share one item
    // and its rows.
    std::unique_ptr<TestScene> m_scene;
    FakeInputNode *m_input = nullptr;
};

void BenchItemPane::initTestCase()
{
    m_scene = std::make_unique<TestScene>();
    m_input = m_scene->placeInput({0, 0});
    m_input->source = millionRows();
    m_scene->run(GraphScene::Everything, true);
    // The figures mean something only if the run brought the whole dataset into the item.
    QCOMPARE(m_input->rowCount(), benchRows);
}

// Reports the slowest of five openings instead of a mean, each starting from a closed panel. The
// target is printed, not checked.
void BenchItemPane::firstShow()
{
    ItemPane pane;
    pane.resize(700, 900);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QElapsedTimer timer;
    qint64 longest = 0;
    for (int i = 0; i < 5; ++i) {
        // Closing, and the events it leaves behind, come before the timer starts, so only the
        // opening is timed.
        pane.closePanel();
        QCoreApplication::processEvents();
        timer.start();
        pane.showNode(m_input);
        // Inside the timed stretch, so that layout and painting posted as events count too.
        QCoreApplication::processEvents();
        longest = qMax(longest, timer.elapsed());
    }
    qInfo("panel of a %d-row item shown in at most %lld ms (target: under 300 ms)", benchRows, longest);
}

// Unlike firstShow, the panel stays open between iterations, so after the first one the item is
// shown again over itself.
void BenchItemPane::showPanel()
{
    ItemPane pane;
    pane.resize(700, 900);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QBENCHMARK {
        pane.showNode(m_input);
        QCoreApplication::processEvents();
    }
}

void BenchItemPane::filterRows()
{
    ItemPane pane;
    pane.resize(700, 900);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.showNode(m_input);
    ItemWidget *panel = pane.panel();
    panel->filterButton()->click();
    QElapsedTimer timer;
    EventGapMeter meter;
    // The enum value serves as the combo's index, so the entries must stand in the enum's order.
    panel->filterModeCombo()->setCurrentIndex(int(DataTableFilterMode::RowData));
    {
        // Typed text reaches the filter once, through the edit's delay; here the slot runs at once.
        const QSignalBlocker blocker(panel->filterEdit());
        panel->filterEdit()->setText(QStringLiteral("rome"));
    }
    timer.start();
    panel->onDataFilterTextChanged();
    const qint64 elapsed = timer.elapsed();
    int shown = 0;
    for (int row = 0; row < benchRows; ++row)
        shown += panel->dataView()->isRowHidden(row) ? 0 : 1;
    QCOMPARE(shown, benchRows / 5);
    qInfo("row filter over %d rows: %lld ms, longest time without processing events %lld ms (target: 500 ms)",
          benchRows, elapsed, meter.longestGap());

    // A new meter, so that the longest gap of the filtering does not carry over.
    EventGapMeter clearing;
    timer.start();
    panel->filterButton()->click();
    panel->onDataFilterTextChanged();
    QVERIFY(!panel->dataView()->isRowHidden(1));
    qInfo("filter cleared in %lld ms, longest time without processing events %lld ms", timer.elapsed(),
          clearing.longestGap());
}

int main(int argc, char **argv)
{
    // Declared first and so destroyed last, after the bench with its scene.
    TestApplication application;
    UndoRecorder window;
    BenchItemPane bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_itempane.moc"
