#include "core/memoryceiling.h"

#include "core/appaccess.h"
#include "core/cellstore.h"
#include "core/maxmemoryexception.h"
#include "core/memoryusage.h"
#include "core/parallelparts.h"
#include "core/settings.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <cmath>
#include <limits>
#include <new>

namespace {

MemoryCeiling::Reader &reader()
{
    static MemoryCeiling::Reader instance;
    return instance;
}

MemoryCeiling::Dialog &dialog()
{
    static MemoryCeiling::Dialog instance;
    return instance;
}

bool exceededFlag = false;

} // namespace

void MemoryCeiling::setReader(const Reader &newReader)
{
    reader() = newReader;
}

void MemoryCeiling::setDialog(const Dialog &newDialog)
{
    dialog() = newDialog;
}

double MemoryCeiling::usedGB()
{
    return reader() ? reader()() : processMemoryUsageGB();
}

bool MemoryCeiling::check()
{
    if (exceededFlag)
        return true;
    Settings *store = app() ? settings() : nullptr;
    if (!store)
        return false;
    // What parts are about to take counts as taken: they wait for this check.
    const double used = usedGB() + partRoomWantedGB();
    const double limit = store->maxMemoryUsage();
    // Parts on other threads look at the process's memory themselves too.
    setPartMemoryCeiling(limit);
    if (used <= limit)
        return false;
    return !askToRaise(used, limit);
}

bool MemoryCeiling::askToRaise(double usedGB, double limitGB, double neededGB)
{
    Answer answer;
    if (dialog()) {
        // The item waits for the answer: its work on other threads too.
        const PartsHold hold;
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        answer = dialog()(usedGB, limitGB, neededGB);
        QApplication::restoreOverrideCursor();
    }
    if (answer.exitChosen) {
        exceededFlag = true;
        return false;
    }
    if (Settings *store = app() ? settings() : nullptr)
        store->setMaxMemoryUsage(answer.newLimitGB);
    setPartMemoryCeiling(answer.newLimitGB);
    return true;
}

void MemoryCeiling::recordStop()
{
    exceededFlag = true;
}

bool MemoryCeiling::exceeded()
{
    return exceededFlag;
}

void MemoryCeiling::throwIfExceeded()
{
    if (!exceededFlag)
        return;
    exceededFlag = false;
    throw MaxMemoryException();
}

void MemoryCeiling::reset()
{
    exceededFlag = false;
}

bool MemoryCeiling::asksUser()
{
    return bool(dialog());
}

void MemoryCeiling::throwIfUserStopped()
{
    if (asksUser())
        throwIfExceeded();
    else
        reset();
}

double MemoryCeiling::limitGB()
{
    const Settings *store = app() ? settings() : nullptr;
    return store ? store->maxMemoryUsage() : Settings::defaultMaxMemoryUsageGB;
}

bool MemoryCeiling::allowsDataset(qint64 rows, qint64 columns, bool textsShared, double workBytesPerRow)
{
    constexpr qint64 largestIndex = std::numeric_limits<int>::max();
    if (rows < 0 || columns < 0 || rows > largestIndex || columns > largestIndex)
        return false;
    // A cell is a 4-byte slot in a block of rows, and a row a 16-byte
    // reference to its slots (CellStore); texts shared with the sources cost
    // nothing more, others their bytes.
    const double bytesPerRow = CellStore::slotBytesPerRow(columns) + (textsShared ? 0.0 : 4.0 * double(columns))
        + 16.0 + workBytesPerRow;
    constexpr double bytesPerColumn = 64.0;
    // A dataset is built row by row, the ceiling checked as it grows, and it
    // reuses what earlier work freed and the process still holds, so it may
    // take less than its size: one that would pass the ceiling by no more
    // than those checks let a run pass is left to them rather than refused.
    constexpr double allowance = 0.1;
    return allowsRoom(double(rows) * bytesPerRow + double(columns) * bytesPerColumn, allowance);
}

bool MemoryCeiling::allowsBytes(double bytes)
{
    return allowsRoom(residentBlockBytes(bytes), 0.0);
}

void MemoryCeiling::requireBytes(double bytes)
{
    if (!allowsBytes(bytes))
        throw MaxMemoryException();
}

bool MemoryCeiling::allowsCopy(double bytes)
{
    thread_local double uncheckedBytes = 0.0;
    uncheckedBytes += bytes;
    if (uncheckedBytes < copyCheckBytes)
        return true;
    uncheckedBytes = 0.0;
    if (onPartThread())
        return !partWaitsForRoom(residentBlockBytes(bytes));
    return allowsBytes(bytes);
}

void MemoryCeiling::requireCopy(double bytes)
{
    if (allowsCopy(bytes))
        return;
    if (onPartThread())
        throw PartStopped();
    // The window asks on its own thread only: a copy refused on another
    // (a writer's helper) ends the item as when the system has no more to
    // give, and the program goes on.
    if (asksUser() && !exceeded())
        throw std::bad_alloc();
    throw MaxMemoryException();
}

double MemoryCeiling::residentBlockBytes(double bytes)
{
    if (bytes < largePageBytes)
        return bytes;
    return (std::ceil(bytes / largePageBytes) + 1.0) * largePageBytes;
}

double MemoryCeiling::stringListBytes(qint64 pieces, qint64 characters)
{
    constexpr double pieceBytes = 48.0;
    return double(pieces) * pieceBytes + double(characters) * sizeof(QChar);
}

bool MemoryCeiling::allowsRoom(double bytes, double allowance)
{
    const double neededGB = bytes / double(1ull << 30);
    for (bool returned = false;;) {
        const double used = usedGB();
        const double limit = limitGB();
        if (used + neededGB <= limit * (1.0 + allowance))
            return true;
        // What earlier work freed counts until the allocator hands it back.
        if (!returned) {
            returned = true;
            returnFreedMemory();
            continue;
        }
        // In the window the person is asked, as when the process passes the
        // ceiling, with what the process holds and what it would take; the
        // question is the window's own and is asked on its thread only.
        const bool windowThread = qApp && QThread::currentThread() == qApp->thread();
        if (!dialog() || exceededFlag || !windowThread || !askToRaise(used, limit, neededGB))
            return false;
    }
}

QString MemoryCeiling::exceededText()
{
    return QStringLiteral("Maximum memory exceeded: the item needed more than the %1 GB allowed in 'Preferences'.")
        .arg(QString::number(limitGB()));
}
