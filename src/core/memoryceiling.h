#pragma once

#include <QString>

#include <functional>

// The memory ceiling of a run. Items check it whenever they report progress;
// when the process holds more than the "max_memory_usage" setting, the user is
// asked (by the dialog the main window installs) whether to raise the ceiling
// or to stop. Stopping must not throw through Qt's signal delivery, so the
// check only records it, and the code that reported progress throws
// MaxMemoryException from its own frame (throwIfExceeded).
class MemoryCeiling
{
public:
    struct Answer
    {
        bool exitChosen = true;
        double newLimitGB = 0.0;
    };
    using Reader = std::function<double()>;
    // neededGB: what a result sized before it is built would add to the
    // memory in use; 0 when the process has passed the ceiling itself.
    using Dialog = std::function<Answer(double usedGB, double limitGB, double neededGB)>;

    // The process's memory in GB; processMemoryUsageGB unless replaced (tests).
    static void setReader(const Reader &reader);
    // Without a dialog (command-line runs, no window) exceeding the ceiling stops.
    static void setDialog(const Dialog &dialog);
    // The memory in use, through the reader.
    static double usedGB();

    // Compares the memory in use with the ceiling, asks when it is exceeded,
    // stores a raised ceiling, and records a stop. True when the run must stop.
    static bool check();
    // Asks (when a dialog is installed) whether to raise the ceiling for a
    // process holding usedGB, about to take neededGB more: true when it was
    // raised, false when the run must stop (recorded).
    static bool askToRaise(double usedGB, double limitGB, double neededGB = 0.0);
    // Records a stop without asking, as check does when the user chooses it.
    static void recordStop();
    static bool exceeded();
    // Throws MaxMemoryException once for a recorded stop, clearing the record.
    static void throwIfExceeded();
    static void reset();

    // Whether a stop is the user's answer in the window (which closes the
    // program) rather than the ceiling's own (which ends the item only).
    static bool asksUser();
    // Between the items of a run: throws for a stop the user chose; a stop of
    // the ceiling's own has ended its item already and is dropped.
    static void throwIfUserStopped();
    // The ceiling in GB: the setting, or its default without an application.
    static double limitGB();
    // Checked before a result is built: whether a dataset of rows x columns
    // fits under the ceiling beside what the process holds, counted as such a
    // dataset takes it (a slot per cell, a reference per row, and the cell's
    // bytes unless its text is shared with the sources), and within what a
    // dataset can index. One a tenth past the ceiling is left to the checks
    // made as it is built. workBytesPerRow: what the work that makes it
    // holds beside it at its peak, per row (a sort of its rows).
    static bool allowsDataset(qint64 rows, qint64 columns, bool textsShared = false, double workBytesPerRow = 0.0);
    // Checked before a large block is made: whether it fits under the ceiling
    // beside what the process holds, in the pages it takes
    // (residentBlockBytes). In the window the person may raise the ceiling
    // to hold it; a choice to close is recorded as check records it.
    static bool allowsBytes(double bytes);
    // allowsBytes for work that has no way to report a refusal: throws
    // MaxMemoryException when the block does not fit.
    static void requireBytes(double bytes);

    // Checked where work is about to copy one value whose size it knows (a
    // text escaped or encoded for a file, a result made from one cell): one
    // long value can take the process far past the ceiling between two
    // progress reports, which come only every so many rows. Each thread adds
    // up the copies it is told of; once they reach copyCheckBytes (one long
    // value at once) the memory is checked with this copy counted, as
    // allowsBytes checks it, so that in the window the person is asked
    // before the copy is made. A copy of a few bytes costs an addition.
    // False when the run must stop. In a part on another thread (runParts)
    // the part waits for the thread that reports to check and ask instead.
    // The one check for readers, transforms and writers alike.
    static bool allowsCopy(double bytes);
    // allowsCopy for work that has no way to report a refusal: throws
    // MaxMemoryException when the copy does not fit; in a part PartStopped
    // (the run ends from the thread that waits); off the window's thread,
    // where no one could be asked, std::bad_alloc (the item ends, the
    // program goes on).
    static void requireCopy(double bytes);
    // Copies that together reach this many bytes are checked.
    static constexpr double copyCheckBytes = double(1 << 20);
    // What a block of `bytes` made at once holds in memory: the allocator
    // gives a long block large pages of its own (the program asks for
    // them as it starts), whole ones, and it seldom begins where a page does (the
    // allocator's header comes first). Counted as the bytes, a long block
    // would pass the ceiling by up to two pages with the check passed.
    static double residentBlockBytes(double bytes);
    static constexpr double largePageBytes = double(2 << 20);
    // What a list of `pieces` strings cut from a text of `characters` takes:
    // each string's header and end, and its place in the list, beside the
    // characters (a text split into words, for one).
    static double stringListBytes(qint64 pieces, qint64 characters);
    // The warning of an item that the ceiling ended.
    static QString exceededText();

private:
    // Whether bytes fit under the ceiling raised by the given share.
    static bool allowsRoom(double bytes, double allowance);
};
