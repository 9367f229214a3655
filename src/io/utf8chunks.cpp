#include "io/utf8chunks.h"

#include "core/memoryceiling.h"
#include "core/parallelparts.h"
#include "core/utf8text.h"
#include "io/utf8output.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Rows per chunk at most: a multiple of the progress step. Rows of long
// lines take fewer, so that the chunks in flight stay small.
constexpr int chunkRows = 2000;
constexpr int progressStep = 1000;
constexpr qsizetype chunkBytes = 1 << 20;
// Rows formatted to judge how long the lines are.
constexpr int sampleRows = 16;
constexpr int mostThreads = 8;
int fewestRowsForThreads = 65536;
int threadLimit = 0;

struct Slot
{
    Utf8Chunk chunk;
    int number = -1; // the chunk it holds or is being made into; -1 free
    bool ready = false;
    std::exception_ptr error;
};

// Chunks are taken in order by the threads and written in order by the
// caller; each slot holds one chunk at a time, so at most as many chunks as
// slots exist at once.
class ChunkQueue
{
public:
    ChunkQueue(int rows, int rowsPerChunk, int slotCount, const std::function<void(Utf8Chunk &, int)> &formatLine)
        : m_rows(rows), m_rowsPerChunk(rowsPerChunk), m_chunks((rows + rowsPerChunk - 1) / rowsPerChunk),
          m_slots(std::size_t(slotCount)), m_formatLine(formatLine)
    {
    }
    ~ChunkQueue() { stop(); }

    int chunkCount() const { return m_chunks; }
    int firstRowOf(int number) const { return number * m_rowsPerChunk; }
    int threadCount() const { return int(m_threads.size()); }

    void start(int threadCount)
    {
        for (int i = 0; i < threadCount; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    // The chunk once it is made, or null when the wait timed out first.
    Slot *waitFor(int number, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Slot &slot = slotOf(number);
        if (!m_changed.wait_for(lock, timeout, [&] { return slot.number == number && slot.ready; }))
            return nullptr;
        return &slot;
    }
    void release(Slot &slot)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.number = -1;
            slot.ready = false;
            slot.error = nullptr;
        }
        m_changed.notify_all();
    }

private:
    Slot &slotOf(int number) { return m_slots[std::size_t(number) % m_slots.size()]; }

    void work()
    {
        for (;;) {
            Slot *slot = nullptr;
            int number = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stopping || m_next >= m_chunks || slotOf(m_next).number == -1;
                });
                if (m_stopping || m_next >= m_chunks)
                    return;
                number = m_next++;
                slot = &slotOf(number);
                slot->number = number;
            }
            std::exception_ptr error;
            slot->chunk.clear();
            try {
                const int end = qMin(m_rows, (number + 1) * m_rowsPerChunk);
                const int first = number * m_rowsPerChunk;
                for (int row = first; row < end; ++row) {
                    // Ended soon by a stop, and held while the memory question
                    // is open or the memory is past the ceiling: asked at the
                    // start of a chunk (of long lines, a few) and every 64 rows.
                    if (((row - first) & 63) == 0 && threadShouldStop(m_stopping))
                        break;
                    m_formatLine(slot->chunk, row);
                }
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot->error = error;
                slot->ready = true;
            }
            m_changed.notify_all();
        }
    }

    const int m_rows;
    const int m_rowsPerChunk;
    const int m_chunks;
    std::vector<Slot> m_slots;
    const std::function<void(Utf8Chunk &, int)> &m_formatLine;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;
    std::atomic<bool> m_stopping{false};
};

int threadsFor(int rows)
{
    if (rows < fewestRowsForThreads)
        return 0;
    const int threads = threadLimit > 0 ? threadLimit : qMin(QThread::idealThreadCount(), mostThreads);
    return threads > 1 ? threads : 0;
}

} // namespace

void Utf8Chunk::append(const QChar *text, qsizetype size)
{
    if (size > 0)
        setEnd(writeUtf8(room(utf8Room(text, size)), text, size));
}

void Utf8Chunk::grow(qsizetype needed)
{
    // Room to spare after one long text, so that the rest of its line does
    // not copy it into a block twice its size.
    const qsizetype capacity = qMax(needed + needed / 8, qMax(m_capacity * 2, qsizetype(1) << 16));
    // One long line grows a chunk far between two progress reports.
    MemoryCeiling::requireCopy(double(capacity));
    std::unique_ptr<char[]> bytes(new char[std::size_t(capacity)]);
    if (m_size > 0)
        memcpy(bytes.get(), m_bytes.get(), std::size_t(m_size));
    m_bytes = std::move(bytes);
    m_capacity = capacity;
}

namespace {

// The progress step at or before row.
int progressRow(int row)
{
    return row - row % progressStep;
}

int writeOnThisThread(Utf8Output &output, int rows, const std::function<void(Utf8Chunk &, int)> &formatLine,
                      const std::function<void(int)> &progress)
{
    int changed = 0;
    Utf8Chunk chunk;
    for (int row = 0; row < rows; ++row) {
        // Long lines report more often, so that the ceiling is looked at.
        if (row % progressStep == 0 || chunk.size() >= chunkBytes)
            progress(progressRow(row));
        if (chunk.size() >= chunkBytes || (row > 0 && row % chunkRows == 0)) {
            output.appendBytes(chunk.data(), chunk.size());
            changed += chunk.changedValues;
            chunk.clear();
        }
        formatLine(chunk, row);
    }
    output.appendBytes(chunk.data(), chunk.size());
    return changed + chunk.changedValues;
}

// As many rows as make about chunkBytes, judged by the first rows, at most chunkRows.
int rowsPerChunk(int rows, const std::function<void(Utf8Chunk &, int)> &formatLine)
{
    Utf8Chunk sample;
    const int sampled = qMin(rows, sampleRows);
    for (int row = 0; row < sampled; ++row)
        formatLine(sample, row);
    if (sampled == 0 || sample.size() == 0)
        return chunkRows;
    const qsizetype perRow = qMax<qsizetype>(1, sample.size() / sampled);
    return int(qBound<qsizetype>(1, chunkBytes / perRow, chunkRows));
}

} // namespace

int writeLinesInChunks(Utf8Output &output, int rows, const std::function<void(Utf8Chunk &, int)> &formatLine,
                       const std::function<void(int)> &progress)
{
    const int threads = threadsFor(rows);
    if (threads == 0)
        return writeOnThisThread(output, rows, formatLine, progress);
    ChunkQueue queue(rows, rowsPerChunk(rows, formatLine), 4 * threads, formatLine);
    try {
        queue.start(threads);
    } catch (const std::system_error &) {
        // Fewer threads than wanted still do; none, and this one does it all.
        if (queue.threadCount() == 0)
            return writeOnThisThread(output, rows, formatLine, progress);
    }
    int changed = 0;
    for (int number = 0; number < queue.chunkCount(); ++number) {
        const int firstRow = progressRow(queue.firstRowOf(number));
        Slot *slot = nullptr;
        while (!(slot = queue.waitFor(number, std::chrono::milliseconds(50)))) {
            progress(firstRow);
            // The memory was looked at there: threads that waited for it go on.
            memoryChecked();
        }
        if (slot->error)
            std::rethrow_exception(slot->error);
        output.appendBytes(slot->chunk.data(), slot->chunk.size());
        changed += slot->chunk.changedValues;
        queue.release(*slot);
        progress(firstRow);
        memoryChecked();
    }
    return changed;
}

void setLineChunking(int fewestRows, int mostThreadsWanted)
{
    fewestRowsForThreads = qMax(1, fewestRows);
    threadLimit = qMax(0, mostThreadsWanted);
}
