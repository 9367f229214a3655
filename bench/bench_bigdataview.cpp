// The item pane on the datasets of a ".transform" document (DARTFOLD_BENCH_DOCUMENT,
// one of the documents of bench/run_cli.sh on a 10M-row file, say) as a person
// uses it after a run: how long selecting each item takes until its data is
// shown, and how long the data view takes for Ctrl+End, Ctrl+Home, a click on
// a column header, a few pages of scrolling at the bottom, a shift+click from
// the second row to the last and the summary of the cells so selected. Run
// with QT_QPA_PLATFORM=offscreen; an argument names the one item to measure.
#include "app/itempane.h"
#include "core/appaccess.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "ui/panels/itemwidget.h"
#include "ui/views/datatableview.h"

#include "../tests/core/testapplication.h"
#include "benchdocument.h"
#include "../tests/graph/testnodes.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QThread>
#include <QtTest/QtTest>

#include <mimalloc.h>

#include <cstdio>
#include <functional>

namespace {

qint64 timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    return clock.elapsed();
}

void measureView(DataTableView *view)
{
    view->setFocus();
    const int rows = view->model()->rowCount();
    std::printf("    Ctrl+End: %lld ms\n",
                timed([view] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }));
    std::printf("    at row %d of %d\n", view->currentIndex().row() + 1, rows);
    std::printf("    page up x5 at the bottom: %lld ms\n", timed([view] {
                    for (int i = 0; i < 5; ++i) {
                        QTest::keyClick(view, Qt::Key_PageUp);
                        view->viewport()->repaint();
                    }
                }));
    std::printf("    Ctrl+Home: %lld ms\n",
                timed([view] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); }));
    std::printf("    scroll bar to the bottom: %lld ms\n", timed([view] {
                    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
                    view->viewport()->repaint();
                }));
    QHeaderView *header = view->horizontalHeader();
    const QPoint column(header->sectionViewportPosition(1) + 5, header->height() / 2);
    std::printf("    click on a column header: %lld ms\n",
                timed([header, column] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, column); }));
    std::printf("    click on a cell of the second row: %lld ms\n", timed([view] {
                    view->scrollToTop();
                    QCoreApplication::processEvents();
                    const QPoint cell = view->visualRect(view->model()->index(1, 0)).center();
                    // A press and release in one go would count as the second click of a double click.
                    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell);
                    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell, 10);
                }));
    std::printf("    shift+click on the last row: %lld ms\n", timed([view] {
                    view->scrollToBottom();
                    QCoreApplication::processEvents();
                    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 3);
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                      view->visualRect(last).center());
                }));
    for (const QItemSelectionRange &range : view->selectionModel()->selection())
        std::printf("    selected rows %d-%d, columns %d-%d\n", range.top() + 1, range.bottom() + 1, range.left() + 1,
                    range.right() + 1);
    QString summary;
    std::printf("    summary of the selected cells: %lld ms", timed([view, &summary] { summary = view->selectionSummary(); }));
    std::printf(" (%s)\n", qPrintable(summary));
}

} // namespace

int main(int argc, char **argv)
{
    mi_option_enable(mi_option_large_os_pages);
    TestApplication application;
    UndoRecorder window;
    TransformRegistry registry;
    GraphScene scene;
    if (!loadBenchDocument(registry, scene))
        return 2;
    QElapsedTimer clock;
    clock.start();
    scene.run(GraphScene::Everything, true);
    std::printf("run: %lld ms\n", clock.elapsed());
    std::fflush(stdout);
    // A profiler can attach meanwhile (perf record -p).
    if (qEnvironmentVariableIsSet("DARTFOLD_BENCH_PAUSE_S"))
        QThread::sleep(qEnvironmentVariableIntValue("DARTFOLD_BENCH_PAUSE_S"));
    const int repeat = 3;

    ItemPane pane;
    pane.resize(700, 900);
    pane.show();
    QTest::qWaitForWindowExposed(&pane);
    const QStringList only = argc > 1 ? QStringList{QString::fromLocal8Bit(argv[1])} : QStringList();
    for (Node *node : scene.nodes()) {
        if (!only.isEmpty() && !only.contains(node->displayName()))
            continue;
        qint64 longest = 0;
        for (int i = 0; i < repeat; ++i) {
            pane.closePanel();
            QCoreApplication::processEvents();
            longest = qMax(longest, timed([&pane, node] { pane.showNode(node); }));
        }
        std::printf("%s: panel with its data shown in at most %lld ms\n", qPrintable(node->displayName()),
                    longest);
        if (DataTableView *view = pane.panel() ? pane.panel()->dataView() : nullptr) {
            if (view->model()->rowCount() > 0)
                measureView(view);
        }
    }
    return 0;
}
