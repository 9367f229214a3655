#include "core/memoryusage.h"

#include "core/workermemory.h"

#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fcntl.h>
#include <unistd.h>

namespace {

// "size resident shared text lib data dt" of a "statm" file, in pages; the
// first three are read into pages. Asked at every progress report of a run,
// so it must stay cheap in a large process: a short line of numbers, read by
// one system call into the stack, with nothing allocated on the heap.
bool readStatm(const char *path, unsigned long long pages[3])
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[128];
    const ssize_t size = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (size <= 0)
        return false;
    text[size] = '\0';
    char *field = text;
    for (int i = 0; i < 3; ++i) {
        char *after = nullptr;
        pages[i] = std::strtoull(field, &after, 10);
        if (after == field)
            return false;
        field = after;
    }
    return true;
}

} // namespace

double processMemoryUsageGB()
{
    unsigned long long pages[3];
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!readStatm("/proc/self/statm", pages) || pageSize <= 0)
        return 0.0;
    const double workers = double(WorkerMemory::heldBytes());
    return (double(pages[1]) * double(pageSize) + workers) / double(1ull << 30);
}

qint64 privateResidentBytes(qint64 processId)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(processId));
    unsigned long long pages[3];
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!readStatm(path, pages) || pageSize <= 0 || pages[2] > pages[1])
        return 0;
    return qint64(pages[1] - pages[2]) * pageSize;
}

namespace {

std::function<void()> &freedMemoryReturn()
{
    static std::function<void()> instance;
    return instance;
}

} // namespace

void setFreedMemoryReturn(const std::function<void()> &giveBack)
{
    freedMemoryReturn() = giveBack;
}

void returnFreedMemory()
{
    if (freedMemoryReturn())
        freedMemoryReturn()();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
