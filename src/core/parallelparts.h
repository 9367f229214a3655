#pragma once

#include <atomic>
#include <functional>

// Work split into parts that do not depend on each other (ranges of rows, as
// a rule), done on several threads while this one waits and keeps reporting.
// Parts must only read shared data and write what is theirs.

// How many parts a run of `count` items is worth: one below `fewest`, else
// one per processor, at most 8.
int parallelPartCount(int count, int fewest);

// Runs work(part) for every part in [0, parts). With more than one part the
// parts run on other threads, and waiting() is called on this one about every
// 50 ms until all are done. Whatever a part or waiting() throws ends the run:
// the parts not started are skipped, the threads are joined and the first
// exception is thrown again here. Fewer threads than wanted still do; when
// none can start, this thread runs the parts one by one and calls waiting()
// after each.
void runParts(int parts, const std::function<void(int part)> &work,
              const std::function<void()> &waiting);

// Like runParts, but even a single part runs on another thread, so that a
// long part (the last merge of a sort) still lets waiting() be called.
void runPartsAside(int parts, const std::function<void(int part)> &work,
                   const std::function<void()> &waiting);

// The first item of a part when `count` items are split into `parts`.
inline int partStart(int count, int parts, int part)
{
    return int((long long)count * part / parts);
}

// Asked by a part now and then (every few thousand rows) on its way: true
// when the run is ending (waiting() threw, for Stop or the memory ceiling),
// so that the part ends now rather than at its end. While the memory question
// is open (a PartsHold lives) the part waits here for the answer. Elsewhere
// than in a part it answers false at once.
bool partShouldStop();
// A part also keeps to the memory ceiling between the checks of the thread
// that waits: one that finds the process above it waits here until that
// thread has had its next chance to check (and to ask the question, or to
// end the run), so that parts on many threads do not go far past it.
void setPartMemoryCeiling(double gigabytes); // 0: none
// A part about to take a large block (a table that doubles) asks for room
// first: when the block would take the process past the ceiling, the part
// waits, as at the ceiling, until the thread that waits has checked the
// memory with the block counted (and asked the question, or ended the run).
// True when the run is ending; elsewhere than in a part, false at once.
bool partWaitsForRoom(double bytes);
// What the parts waiting for room are about to take, in GB.
double partRoomWantedGB();
// partShouldStop for a thread of a pool of its own, whose stop flag is
// stopping: it waits as a part does; the pool's waiting thread calls
// memoryChecked after each of its checks of the memory.
bool threadShouldStop(const std::atomic<bool> &stopping);
// When parts wait for a check that the waiting thread's own reports did not
// make, memoryChecked makes it (asks the question, or throws
// MaxMemoryException when the run must end); then the parts go on.
void memoryChecked();
// Whether this thread is doing a part of a run of parts.
bool onPartThread();
// partShouldStop for work in nested loops: throws PartStopped to end the part.
struct PartStopped
{
};
void stopPartIfAsked();

// While one lives, the parts of every run wait at their next partShouldStop:
// the user's answer to the memory question decides whether they go on.
class PartsHold
{
public:
    PartsHold();
    ~PartsHold();
    PartsHold(const PartsHold &) = delete;
    PartsHold &operator=(const PartsHold &) = delete;
};

// For tests: at most `count` threads start in a run, as if the system had no
// more to give; a negative count lifts the limit.
void setPartThreadLimit(int count);
