// dartfold-script: the worker in which the Javascript transform runs its
// scripts. The program starts one per transform item and may end it at any
// moment; the worker's memory is capped, so that a script that takes too
// much of it ends the worker and not the program. It reads nothing but what
// the program sends on its input.
#include "scriptworker/replywriter.h"
#include "scriptworker/scriptserver.h"

#include <QCoreApplication>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ScriptProtocol;

namespace {

struct WorkerOptions
{
    qint64 memoryBytes = 0;
    int callMilliseconds = 0;
    qint64 parent = 0;
};

qint64 memoryCap = 0;

bool readOptions(int argc, char *argv[], WorkerOptions &options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const qint64 value = std::strtoll(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--memory-limit") == 0)
            options.memoryBytes = value;
        else if (std::strcmp(argv[i], "--time-limit") == 0)
            options.callMilliseconds = int(value);
        else if (std::strcmp(argv[i], "--parent") == 0)
            options.parent = value;
    }
    return options.memoryBytes > 0 && options.callMilliseconds > 0 && options.parent > 0;
}

void applyLimits(const WorkerOptions &options)
{
    // Ends with the program, even in the middle of a call.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != options.parent)
        _exit(1);
    // RLIMIT_DATA rather than RLIMIT_AS: the engine reserves address space
    // that it never uses, and only what can be written counts here. Only the
    // soft limit: the program moves it while the worker lives, as the memory
    // the program and its other workers hold changes; a script cannot.
#ifndef __SANITIZE_ADDRESS__
    rlimit data = {};
    getrlimit(RLIMIT_DATA, &data);
    data.rlim_cur = std::min(rlim_t(options.memoryBytes), data.rlim_max);
    setrlimit(RLIMIT_DATA, &data);
#endif
    memoryCap = options.memoryBytes;
    // A worker that runs out of memory leaves no core file of that size.
    const rlimit core = {0, 0};
    setrlimit(RLIMIT_CORE, &core);
}

// The engine does not always survive running out of memory: some of its
// allocations are used without a test and fault. A fault in a worker that
// came near its cap is taken for running out of memory.
EndReason reasonOfFault()
{
    qint64 cap = memoryCap;
    rlimit data = {};
    if (getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY)
        cap = qint64(data.rlim_cur);
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024 >= cap / 4 ? EndReason::Memory : EndReason::Failure;
}

void onFault(int)
{
    ReplyWriter::endWithLastWords(Reply::Ended, reasonOfFault());
}

void onTerminate()
{
    EndReason reason = EndReason::Failure;
    if (const std::exception_ptr exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::bad_alloc &) {
            reason = EndReason::Memory;
        } catch (...) {
        }
    }
    ReplyWriter::endWithLastWords(Reply::Ended, reason);
}

void installEndHandlers()
{
    std::set_terminate(onTerminate);
    // A fault from an exhausted stack needs a stack of its own to be reported.
    static char alternateStack[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    WorkerOptions options;
    if (!readOptions(argc, argv, options))
        return 2;
    applyLimits(options);
    installEndHandlers();
    QCoreApplication application(argc, argv);
    ScriptServer server(options.callMilliseconds);
    server.serve();
    return 0;
}
