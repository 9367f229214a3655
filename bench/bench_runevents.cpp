// Runs the ".transform" document named by DARTFOLD_BENCH_DOCUMENT (one of
// the documents of bench/run_cli.sh, say) in a scene, as the window runs it,
// and tells how responsive the window stays: the longest time between two
// rounds of event processing during the run and the item at work then, and,
// when DARTFOLD_BENCH_STOP_MS is set, how long the run goes on after Stop is
// pressed at that time and which item it stopped.
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "graph/graphscene.h"
#include "graph/node.h"

#include "../tests/core/testapplication.h"
#include "benchdocument.h"

#include <QElapsedTimer>
#include <QTimer>

#include <mimalloc.h>

#include <cstdio>

int main()
{
    // The program's allocator, on large pages as the program asks for them.
    mi_option_enable(mi_option_large_os_pages);
    TestApplication application;
    TransformRegistry registry;
    GraphScene scene;
    if (!loadBenchDocument(registry, scene))
        return 2;

    auto itemAtWork = [&scene] {
        for (const Node *node : scene.nodes()) {
            if (node->state() == int(ItemStatus::Updating))
                return node->displayName();
        }
        return QStringLiteral("none");
    };
    // A timer ticks only while events are processed: the gaps between its
    // ticks are the times the window could not answer.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 gapEnd = 0;
    QString gapItem;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            gapEnd = now;
            gapItem = itemAtWork();
        }
        lastTick = now;
    });
    const qint64 stopAt = qEnvironmentVariableIntValue("DARTFOLD_BENCH_STOP_MS");
    qint64 stoppedAt = -1;
    QString stoppedItem;
    QTimer stopper;
    stopper.setSingleShot(true);
    stopper.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        stoppedAt = clock.elapsed();
        stoppedItem = itemAtWork();
        Node::setStopRequest(true);
    });

    clock.start();
    ticker.start();
    if (stopAt > 0)
        stopper.start(int(stopAt));
    scene.run(GraphScene::Everything, true);
    const qint64 ended = clock.elapsed();
    if (ended - lastTick > longestGap) {
        longestGap = ended - lastTick;
        gapEnd = ended;
    }
    std::printf("run: %lld ms; longest time without events: %lld ms (ending at %lld ms, during %s)\n", ended,
                longestGap, gapEnd, qPrintable(gapItem.isEmpty() ? itemAtWork() : gapItem));
    // A click waits for the next round of event processing, then for the run to end.
    if (stoppedAt >= 0)
        std::printf("Stop clicked at %lld ms, seen at %lld ms during %s: the run ended %lld ms later, "
                    "%lld ms after the click\n",
                    stopAt, stoppedAt, qPrintable(stoppedItem), ended - stoppedAt, ended - stopAt);
    for (const Node *node : scene.nodes())
        std::printf("  %s: %lld ms, %s\n", qPrintable(node->displayName()), node->processingMsecs(),
                    qPrintable(itemStatusText(ItemStatus(node->state()))));
    return 0;
}
