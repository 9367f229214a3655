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

    // Checks at once with a block about to be taken counted as taken: a list
    // that grows copies itself whole, between two checks.
    void checkBeforeTaking(double bytes);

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

    qint64 m_step;
    qint64 m_lastChecked;
};
