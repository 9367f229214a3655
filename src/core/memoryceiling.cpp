#include "core/memoryceiling.h"

#include "core/appaccess.h"
#include "core/maxmemoryexception.h"
#include "core/memoryusage.h"
#include "core/parallelparts.h"
#include "core/settings.h"

#include <QApplication>
#include <QCursor>

#include <limits>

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
    const double used = usedGB();
    const double limit = store->maxMemoryUsage();
    // Parts on other threads look at the process's memory themselves too.
    setPartMemoryCeiling(limit);
    if (used <= limit)
        return false;
    Answer answer;
    if (dialog()) {
        // The item waits for the answer: its work on other threads too.
        const PartsHold hold;
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        answer = dialog()(used, limit);
        QApplication::restoreOverrideCursor();
    }
    if (answer.exitChosen) {
        exceededFlag = true;
        return true;
    }
    store->setMaxMemoryUsage(answer.newLimitGB);
    setPartMemoryCeiling(answer.newLimitGB);
    return false;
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

bool MemoryCeiling::allowsDataset(qint64 rows, qint64 columns)
{
    constexpr qint64 largestIndex = std::numeric_limits<int>::max();
    if (rows < 0 || columns < 0 || rows > largestIndex || columns > largestIndex)
        return false;
    constexpr double bytesPerCell = 8.0;
    constexpr double bytesPerRow = 32.0;
    constexpr double bytesPerColumn = 64.0;
    return allowsBytes(double(rows) * double(columns) * bytesPerCell + double(rows) * bytesPerRow
                       + double(columns) * bytesPerColumn);
}

bool MemoryCeiling::allowsBytes(double bytes)
{
    return usedGB() + bytes / double(1ull << 30) <= limitGB();
}

QString MemoryCeiling::exceededText()
{
    return QStringLiteral("Maximum memory exceeded: the item needed more than the %1 GB allowed in 'Preferences'.")
        .arg(QString::number(limitGB()));
}
