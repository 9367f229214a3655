#pragma once

#include <QtGlobal>

#include <functional>
#include <new>

// Reading a file is where memory grows fastest, and on Linux an allocation
// rarely fails: long before it would, the system runs out of memory for
// everyone. A read therefore checks the memory ceiling as it goes and, when
// the ceiling holds with no one to ask, gives up as a read that ran out of
// memory. When the user chose in the window to close the program, the stop
// is theirs: it ends the run, as it does in any other item.
class ReadMemoryCheck
{
public:
    // Thrown out of the reader. It is a std::bad_alloc, so the readers give
    // their "too big to read" result for it.
    class CeilingReached : public std::bad_alloc
    {
    public:
        const char *what() const noexcept override { return "Memory ceiling reached while reading"; }
    };

    // How far a read goes between two checks, in the units of its progress
    // (characters or lines): often enough to stop early, rarely enough to cost
    // nothing next to the reading.
    static constexpr qint64 defaultStep = 1 << 18;

    // fromStart: the first check comes at the first call, else after a step
    // (for work done many times over small texts).
    explicit ReadMemoryCheck(qint64 step = defaultStep, bool fromStart = true)
        : m_step(step), m_lastChecked(fromStart ? -1 : 0)
    {
    }

    // Called with the progress of the read: checks the ceiling at the first
    // call and then once per step. The user may raise the ceiling and go on,
    // or close the program (MaxMemoryException); a ceiling with no one to ask
    // makes the read throw CeilingReached.
    void check(qint64 done)
    {
        if (m_lastChecked < 0 || done < m_lastChecked || done - m_lastChecked >= m_step)
            checkNow(done);
    }

    // Checks as a value grows by appending, as a long line or field does
    // between two checks of its read: before it takes a larger block, and
    // once per step of what was appended. An instance used for this checks
    // nothing else.
    template <typename Array>
    void checkAppending(const Array &value, qsizetype added)
    {
        checkBeforeAppending(value, added);
        m_appended += added;
        check(m_appended);
    }

    // Checks at once with a block about to be taken counted as taken: a list
    // that grows copies itself whole, between two checks.
    void checkBeforeTaking(double bytes);

    // Checked before one value is copied whole (a line, a cell, a string):
    // a long one grows memory by several times its size at once, between
    // two checks of the read. The copy check of every item
    // (MemoryCeiling::allowsCopy), with the read given up when the copy
    // does not fit and, near the ceiling, freed blocks handed back before a
    // long copy. On a thread of a read split into parts, the part waits for
    // the reading thread's check instead, and ends with the read.
    static void checkBeforeCopy(double bytes);
    // Before `added` units are appended to a value that grows (a QString,
    // QByteArray or QVarLengthArray): when they take it past its room, what
    // it holds is copied into a larger block.
    template <typename Array>
    static void checkBeforeAppending(const Array &value, qsizetype added)
    {
        if (qsizetype(value.size()) + added >= qsizetype(value.capacity()))
            checkBeforeCopy(double(value.size()) * double(sizeof(*value.constData())));
    }

    // While one lives, each check of a read on its thread first reports to
    // the item that reads: the window answers and Stop is heard also where a
    // read has no progress of its own (the whole text of a JSON or XML file,
    // its parse, the lines of a fixed-width file).
    class ItemReport
    {
    public:
        explicit ItemReport(std::function<void()> report);
        ~ItemReport();
        ItemReport(const ItemReport &) = delete;
        ItemReport &operator=(const ItemReport &) = delete;

    private:
        friend class ReadMemoryCheck;
        std::function<void()> m_report;
        ItemReport *m_outer;
    };

private:
    void checkNow(qint64 done);
    // The ceiling has been passed: the user's choice to close ends the run,
    // anything else the read.
    [[noreturn]] static void stopRead();

    qint64 m_step;
    qint64 m_lastChecked;
    qint64 m_appended = 0;
};
