#include "core/parallelparts.h"
#include "core/roomabouttobetaken.h"

#include "core/memoryceiling.h"
#include "core/memoryusage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int mostThreads = 8;
int threadLimit = -1;

// The stop flag of the run whose part this thread is doing, if any.
thread_local const std::atomic<bool> *runStopping = nullptr;

std::atomic<int> holds{0};
std::mutex holdMutex;
std::condition_variable holdReleased;

// The ceiling the parts keep to, and whether they wait for the next check.
std::atomic<double> memoryCeilingGB{0.0};
std::atomic<bool> memoryWait{false};
std::atomic<qint64> lastMemoryLook{0};
// The blocks the parts waiting for room are about to take.
std::atomic<qint64> roomWantedBytes{0};
constexpr qint64 memoryLookMicroseconds = 1000;

qint64 microsecondsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// At most once a millisecond over all threads: a look costs a few microseconds.
bool aboveMemoryCeiling()
{
    const double ceiling = memoryCeilingGB.load(std::memory_order_relaxed);
    if (ceiling <= 0.0)
        return false;
    const qint64 now = microsecondsNow();
    qint64 last = lastMemoryLook.load(std::memory_order_relaxed);
    if (now - last < memoryLookMicroseconds || !lastMemoryLook.compare_exchange_strong(last, now))
        return false;
    if (processMemoryUsageGB() <= ceiling)
        return false;
    // What this thread freed still counts until it is handed back, as the
    // waiting thread does for its own before it judges.
    returnFreedMemory();
    return processMemoryUsageGB() > ceiling;
}

void checkMemoryForParts()
{
    // Work that reports no progress (a sort inside another item's work)
    // makes no check of its own: without this one, parts past the ceiling
    // would wait for a question never asked, run after run of 50 ms.
    const bool appThread = QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!memoryWait.load() || !appThread)
        return;
    if (MemoryCeiling::check())
        MemoryCeiling::throwIfExceeded();
}

} // namespace

void memoryChecked()
{
    checkMemoryForParts();
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        memoryWait = false;
    }
    holdReleased.notify_all();
}

namespace {

class PartRun
{
public:
    PartRun(int parts, const std::function<void(int)> &work) : m_parts(parts), m_work(work) {}
    ~PartRun() { stop(); }

    // Takes parts until none is left or the run stops.
    void takeParts()
    {
        const std::atomic<bool> *outer = runStopping;
        runStopping = &m_stopping;
        for (;;) {
            const int part = m_next.fetch_add(1);
            if (part >= m_parts || m_stopping)
                break;
            try {
                m_work(part);
            } catch (const PartStopped &) {
                // Asked by the run itself, which knows why it ends.
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
                m_stopping = true;
            }
        }
        runStopping = outer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_finished;
        }
        m_changed.notify_all();
    }

    void start(int threads)
    {
        for (int i = 0; i < threads; ++i) {
            if (threadLimit >= 0 && i >= threadLimit)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            m_threads.emplace_back([this] { takeParts(); });
        }
    }
    int threadCount() const { return int(m_threads.size()); }

    bool waitForAll(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_finished == int(m_threads.size()); });
    }

    void stop()
    {
        m_stopping = true;
        for (std::thread &thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    std::exception_ptr error() const { return m_error; }

private:
    const int m_parts;
    const std::function<void(int)> &m_work;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_finished = 0;
    std::exception_ptr m_error;
};

} // namespace

int parallelPartCount(int count, int fewest)
{
    if (count < fewest)
        return 1;
    return qBound(1, QThread::idealThreadCount(), mostThreads);
}

namespace {

void runOnThreads(int parts, const std::function<void(int part)> &work, const std::function<void()> &waiting)
{
    PartRun run(parts, work);
    try {
        run.start(qMin(parts, qBound(1, QThread::idealThreadCount(), mostThreads)));
    } catch (const std::system_error &) {
        // Fewer threads than wanted still do; with none, this one does it
        // all and keeps reporting.
        if (run.threadCount() == 0) {
            for (int part = 0; part < parts; ++part) {
                work(part);
                if (waiting)
                    waiting();
            }
            return;
        }
    }
    while (!run.waitForAll(std::chrono::milliseconds(50))) {
        if (waiting)
            waiting();
        // The memory had its check there: the parts that waited for it go on,
        // unless it ended the run.
        memoryChecked();
    }
    run.stop();
    if (run.error())
        std::rethrow_exception(run.error());
}

} // namespace

void runParts(int parts, const std::function<void(int part)> &work,
              const std::function<void()> &waiting)
{
    if (parts <= 1) {
        if (parts == 1)
            work(0);
        return;
    }
    runOnThreads(parts, work, waiting);
}

void runPartsAside(int parts, const std::function<void(int part)> &work,
                   const std::function<void()> &waiting)
{
    if (parts > 0)
        runOnThreads(parts, work, waiting);
}

bool onPartThread()
{
    return runStopping != nullptr;
}

bool partShouldStop()
{
    const std::atomic<bool> *stopping = runStopping;
    return stopping && threadShouldStop(*stopping);
}

bool threadShouldStop(const std::atomic<bool> &stopping)
{
    if (!memoryWait.load(std::memory_order_relaxed) && aboveMemoryCeiling())
        memoryWait = true;
    if (holds.load(std::memory_order_relaxed) > 0 || memoryWait.load(std::memory_order_relaxed)) {
        std::unique_lock<std::mutex> lock(holdMutex);
        // The run may end while the question is open: a Stop seen by the
        // window's events, or a part that failed.
        while ((holds > 0 || memoryWait) && !stopping)
            holdReleased.wait_for(lock, std::chrono::milliseconds(50));
    }
    return stopping.load(std::memory_order_relaxed);
}

bool partWaitsForRoom(double bytes)
{
    const std::atomic<bool> *stopping = runStopping;
    const double ceiling = memoryCeilingGB.load(std::memory_order_relaxed);
    if (!stopping || ceiling <= 0.0)
        return false;
    const double gigabyte = double(1ull << 30);
    if (processMemoryUsageGB() + bytes / gigabyte <= ceiling)
        return *stopping;
    const qint64 wanted = qint64(bytes);
    roomWantedBytes += wanted;
    {
        std::unique_lock<std::mutex> lock(holdMutex);
        memoryWait = true;
        while ((holds > 0 || memoryWait) && !*stopping)
            holdReleased.wait_for(lock, std::chrono::milliseconds(50));
    }
    roomWantedBytes -= wanted;
    return *stopping;
}

RoomAboutToBeTaken::RoomAboutToBeTaken(double bytes) : m_bytes(qint64(bytes))
{
    roomWantedBytes += m_bytes;
}

RoomAboutToBeTaken::~RoomAboutToBeTaken()
{
    roomWantedBytes -= m_bytes;
}

double partRoomWantedGB()
{
    return double(roomWantedBytes.load(std::memory_order_relaxed)) / double(1ull << 30);
}

void setPartMemoryCeiling(double gigabytes)
{
    memoryCeilingGB = gigabytes;
}

void stopPartIfAsked()
{
    if (partShouldStop())
        throw PartStopped();
}

PartsHold::PartsHold()
{
    ++holds;
}

PartsHold::~PartsHold()
{
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        --holds;
    }
    holdReleased.notify_all();
}

void setPartThreadLimit(int count)
{
    threadLimit = count;
}
