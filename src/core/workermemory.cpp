/*
 * Keeps the registered worker process ids in one list under a mutex and sums their memory on
 * request.
 */
#include "core/workermemory.h"

#include "core/memoryusage.h"

#include <QMutex>
#include <QVector>

#include <atomic>

namespace {

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

QVector<qint64> &workers()
{
    static QVector<qint64> processIds;
    return processIds;
}

// Most runs start no worker: their memory checks then take no lock.
std::atomic<int> workerCount{0};

} // namespace

namespace WorkerMemory {

void add(qint64 processId)
{
    QMutexLocker locker(&lock());
    workers().append(processId);
    // Written under the lock, so the count follows the list; heldBytes() reads it before locking.
    workerCount = workers().size();
}

void remove(qint64 processId)
{
    QMutexLocker locker(&lock());
    // Also clears an id that was added twice.
    workers().removeAll(processId);
    workerCount = workers().size();
}

qint64 heldBytes(qint64 exceptProcessId)
{
    if (workerCount == 0)
        return 0;
    QMutexLocker locker(&lock());
    qint64 bytes = 0;
    for (const qint64 processId : qAsConst(workers())) {
        if (processId != exceptProcessId)
            bytes += privateResidentBytes(processId);
    }
    return bytes;
}

} // namespace WorkerMemory
