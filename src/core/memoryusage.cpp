#include "core/memoryusage.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fcntl.h>
#include <unistd.h>

double processMemoryUsageGB()
{
    // Asked at every progress report of a run, so it must stay cheap in a
    // large process: "statm" is a short line of numbers, read by one system
    // call into the stack, with nothing allocated on the heap.
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0.0;
    char text[128];
    const ssize_t size = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (size <= 0)
        return 0.0;
    text[size] = '\0';
    // "size resident shared text lib data dt", counted in pages.
    char *afterSize = nullptr;
    std::strtoull(text, &afterSize, 10);
    char *afterResident = nullptr;
    const unsigned long long pages = std::strtoull(afterSize, &afterResident, 10);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (afterResident == afterSize || pageSize <= 0)
        return 0.0;
    return double(pages) * double(pageSize) / double(1ull << 30);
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
