// Runs the ".transform" document named by DARTFOLD_BENCH_DOCUMENT (one of
// the documents of bench/run_cli.sh, say) in a scene, as the window runs it,
// and tells how responsive the window stays: the longest time between two
// rounds of event processing during the run, and, when DARTFOLD_BENCH_STOP_MS
// is set, how long the run goes on after Stop is pressed at that time.
#include "core/appaccess.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../tests/core/testapplication.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main()
{
    TestApplication application;
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*app());
    ItemFactory::install(std::make_unique<IOItemFactory>());

    const QString path = qEnvironmentVariable("DARTFOLD_BENCH_DOCUMENT");
    if (path.isEmpty()) {
        std::fprintf(stderr, "Set DARTFOLD_BENCH_DOCUMENT to a .transform document.\n");
        return 2;
    }
    GraphScene scene;
    DocumentContent content;
    QString error;
    if (!loadTransformDocument(&scene, path, &content, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // A timer ticks only while events are processed: the gaps between its
    // ticks are the times the window could not answer.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 gapEnd = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            gapEnd = now;
        }
        lastTick = now;
    });
    const qint64 stopAt = qEnvironmentVariableIntValue("DARTFOLD_BENCH_STOP_MS");
    qint64 stoppedAt = -1;
    QTimer stopper;
    stopper.setSingleShot(true);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        stoppedAt = clock.elapsed();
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
    std::printf("run: %lld ms; longest time without events: %lld ms (ending at %lld ms)\n", ended,
                longestGap, gapEnd);
    if (stoppedAt >= 0)
        std::printf("Stop at %lld ms: the run ended %lld ms later\n", stoppedAt, ended - stoppedAt);
    for (const Node *node : scene.nodes())
        std::printf("  %s: %lld ms\n", qPrintable(node->displayName()), node->processingMsecs());
    return 0;
}
