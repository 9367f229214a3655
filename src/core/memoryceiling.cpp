#include "core/memoryceiling.h"

#include "core/appaccess.h"
#include "core/maxmemoryexception.h"
#include "core/memoryusage.h"
#include "core/settings.h"

#include <QApplication>
#include <QCursor>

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
    if (used <= limit)
        return false;
    Answer answer;
    if (dialog()) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        answer = dialog()(used, limit);
        QApplication::restoreOverrideCursor();
    }
    if (answer.exitChosen) {
        exceededFlag = true;
        return true;
    }
    store->setMaxMemoryUsage(answer.newLimitGB);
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
