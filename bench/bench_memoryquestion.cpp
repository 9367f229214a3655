// The memory question in the window, measured along the ways a person starts
// a run (see bench/memory_ceiling.sh): the document DARTFOLD_BENCH_DOCUMENT is
// opened in the main window under the ceiling DARTFOLD_BENCH_CEILING (GB),
// on the program's allocator, and each question is answered as a person who
// raises the ceiling to what it offers. DARTFOLD_BENCH_START says how the run
// starts:
//   opened   the document (auto run on) runs as it opens
//   changed  the document (auto run on) opens on the file DARTFOLD_BENCH_SMALL
//            copied to DARTFOLD_BENCH_FILE, then DARTFOLD_BENCH_BIG takes its
//            place and the watch runs it
//   runall   the document (auto run off) opens and Run All (F5) is pressed
// For "opened" and "runall" DARTFOLD_BENCH_BIG is copied to DARTFOLD_BENCH_FILE
// first. Prints one line: the questions asked, the memory in use and the
// ceiling at the first, what its label said the result would need, the
// ceiling offered, the peak of the process, and the state and rows of the
// output.
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enumtexts.h"
#include "core/memoryceiling.h"
#include "core/memoryusage.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "io/inputnode.h"
#include "ui/widgets/insufficientmemorydialog.h"

#include "../tests/app/windowfixture.h"
#include "../tests/core/testapplication.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <mimalloc.h>

#include <cstdio>

namespace {

double peakMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0.0;
}

bool replaceFile(const QString &from, const QString &to)
{
    // Written whole beside it and moved in: the watch sees one change.
    const QString fresh = to + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(from, fresh))
        return false;
    QFile::remove(to);
    return QFile::rename(fresh, to);
}

struct Asked
{
    int count = 0;
    double usedMB = 0.0;
    double limitGB = 0.0;
    double offeredGB = 0.0;
    QString needed;
    double resultMB = 0.0; // the memory in use once the result is made
};

} // namespace

int main()
{
    mi_option_enable(mi_option_large_os_pages);
    TestApplication application;
    installWindowKinds(*application.application());
    InputNode::setWatchDelays(500, 100);
    // As the program measures it: what the allocator keeps is handed back
    // before the ceiling is called passed. The first reading once the output
    // works is what the process holds with the transform's result made.
    Asked asked;
    MemoryCeiling::setReader([&asked] {
        const double used = processMemoryUsageGB();
        const auto *window = qobject_cast<MainWindow *>(mainWindow());
        if (asked.count > 0 && asked.resultMB == 0.0 && window && window->scene()) {
            for (const Node *node : window->scene()->outputNodes()) {
                if (node->state() == int(ItemStatus::Updating))
                    asked.resultMB = used * 1024.0;
            }
        }
        if (used <= MemoryCeiling::limitGB())
            return used;
        mi_collect(true);
        return processMemoryUsageGB();
    });
    setFreedMemoryReturn([] { mi_collect(true); });

    const QString document = qEnvironmentVariable("DARTFOLD_BENCH_DOCUMENT");
    const QString start = qEnvironmentVariable("DARTFOLD_BENCH_START", QStringLiteral("runall"));
    const QString file = qEnvironmentVariable("DARTFOLD_BENCH_FILE");
    const QString big = qEnvironmentVariable("DARTFOLD_BENCH_BIG");
    const double ceiling = qEnvironmentVariable("DARTFOLD_BENCH_CEILING", QStringLiteral("0.5")).toDouble();
    if (document.isEmpty() || (!file.isEmpty() && !replaceFile(start == QLatin1String("changed")
                                                                   ? qEnvironmentVariable("DARTFOLD_BENCH_SMALL")
                                                                   : big,
                                                               file))) {
        std::fprintf(stderr, "Set DARTFOLD_BENCH_DOCUMENT, and DARTFOLD_BENCH_FILE with its files.\n");
        return 2;
    }

    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
        auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (++asked.count == 1) {
            asked.usedMB = processMemoryUsageGB() * 1024.0;
            asked.limitGB = settings()->maxMemoryUsage();
            asked.offeredGB = dialog->maxMemoryGB();
            const QString label = dialog->findChild<QLabel *>(QStringLiteral("m_label"))->text();
            asked.needed = QRegularExpression(QStringLiteral("would need ([0-9.]+) GB")).match(label).captured(1);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    answer.start();

    settings()->setMaxMemoryUsage(ceiling);
    MainWindow window(QStringList{QStringLiteral("dartfold"), document});
    window.show();
    QApplication::setActiveWindow(&window);
    constexpr int longestRunMs = 600000;
    const auto ended = [&window] { return !window.scene()->isRunning(); };
    bool finished = QTest::qWaitForWindowActive(&window);
    if (start == QLatin1String("changed")) {
        // The run of the small file as the document opens, then the change.
        bool ran = false;
        const Node *first = window.scene()->inputNodes().value(0);
        finished = finished && first && QTest::qWaitFor([&] {
            return ended() && first->state() == int(ItemStatus::UpToDate);
        }, longestRunMs);
        QObject::connect(window.scene(), &GraphScene::completedTransforms, [&ran] { ran = true; });
        finished = finished && replaceFile(big, file) && QTest::qWaitFor([&ran] { return ran; }, longestRunMs);
    } else if (start == QLatin1String("runall")) {
        pressKeys(window, windowAction(window, "m_runEverythingAction")->shortcut());
    }
    finished = finished && QTest::qWaitFor(ended, longestRunMs);
    answer.stop();
    if (!finished) {
        std::printf("the run did not start or end\n");
        return 1;
    }

    const Node *out = window.scene()->outputNodes().value(0);
    const double peak = peakMB();
    // A size told before the result was built, against what the process
    // took for it after the answer.
    QString sizeError = QStringLiteral("-");
    if (!asked.needed.isEmpty() && asked.resultMB > asked.usedMB)
        sizeError = QString::asprintf("%+.0f%% of %.0f MB", (asked.needed.toDouble() * 1024.0 / (asked.resultMB - asked.usedMB) - 1.0) * 100.0,
                                      asked.resultMB - asked.usedMB);
    // And against what it took at its peak over what it held when asked.
    QString peakError = QStringLiteral("-");
    if (!asked.needed.isEmpty() && peak > asked.usedMB)
        peakError = QString::asprintf("%+.0f%% of %.0f MB", (asked.needed.toDouble() * 1024.0 / (peak - asked.usedMB) - 1.0) * 100.0,
                                      peak - asked.usedMB);
    std::printf("asked %d; at %.0f MB over %.2f GB (%+.1f%%), needs %s GB (error %s, at the peak %s), offered %.1f GB; "
                "peak %.0f MB; ceiling now %.1f GB; output %s, %d rows\n",
                asked.count, asked.usedMB, asked.limitGB,
                asked.count > 0 ? (asked.usedMB / (asked.limitGB * 1024.0) - 1.0) * 100.0 : 0.0,
                asked.needed.isEmpty() ? "-" : qPrintable(asked.needed), qPrintable(sizeError), qPrintable(peakError),
                asked.offeredGB, peak,
                settings()->maxMemoryUsage(), out ? qPrintable(itemStatusText(ItemStatus(out->state()))) : "none",
                out ? out->rowCount() : 0);
    window.setWindowModified(false);
    return 0;
}
