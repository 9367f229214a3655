// The input item's file watch: a change of the watched file waits a few
// seconds, so that a program writing the file in several steps causes one
// re-read, and never starts a run inside a run.
#include "io/inputnode.h"

#include "graph/graphscene.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

int changeDelayMs = InputNode::defaultChangeDelayMs;
int busyRetryMs = InputNode::defaultBusyRetryMs;

} // namespace

void InputNode::setWatchDelays(int changeDelay, int busyRetry)
{
    changeDelayMs = changeDelay > 0 ? changeDelay : defaultChangeDelayMs;
    busyRetryMs = busyRetry > 0 ? busyRetry : defaultBusyRetryMs;
}

void InputNode::setWatching(bool on)
{
    m_watching = on;
    if (on)
        watchFile(path());
    else
        stopWatching();
}

void InputNode::setWatchActive(bool active)
{
    if (!m_watching)
        return;
    if (active)
        watchFile(path());
    else
        stopWatching();
}

void InputNode::watchFile(const QString &path)
{
    stopWatching();
    // A missing file is simply not watched; the next read tries again.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(path);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &InputNode::onFileChanged);
}

void InputNode::stopWatching()
{
    if (!m_watcher)
        return;
    const QStringList files = m_watcher->files();
    if (!files.isEmpty())
        m_watcher->removePaths(files);
    delete m_watcher;
    m_watcher = nullptr;
}

void InputNode::onFileChanged()
{
    // Every notice starts the wait again: one re-read after the last of a burst.
    startDelayedImport(changeDelayMs);
}

void InputNode::onDelayedImport()
{
    const GraphScene *scene = graphScene();
    if (scene && scene->isRunning()) {
        startDelayedImport(busyRetryMs);
        return;
    }
    emit sourceChanged(this);
}

void InputNode::startDelayedImport(int delayMs)
{
    if (!m_delayedImportTimer) {
        m_delayedImportTimer = new QTimer(this);
        m_delayedImportTimer->setSingleShot(true);
        connect(m_delayedImportTimer, &QTimer::timeout, this, &InputNode::onDelayedImport);
    }
    m_delayedImportTimer->start(delayMs);
}
