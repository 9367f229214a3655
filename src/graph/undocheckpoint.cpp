/*
 * Passes the start and end of an edit to the main window, with one file-wide flag shared by scoped
 * objects and static calls.
 */
#include "graph/undocheckpoint.h"

#include "core/appaccess.h"
#include "core/mainwindowinterface.h"

namespace {

bool open = false;

} // namespace

UndoCheckpoint::UndoCheckpoint(const QString &hint)
{
    begin(hint);
}

UndoCheckpoint::~UndoCheckpoint()
{
    end();
}

void UndoCheckpoint::begin(const QString &hint)
{
    // A nested begin keeps the first snapshot, and its own hint is dropped.
    if (open)
        return;
    if (MainWindowInterface *window = mainWindowInterface())
        window->onPrepareUndo(hint);
    open = true;
}

void UndoCheckpoint::end()
{
    // Cleared first, so isOpen() is already false while onFinishUndo runs.
    open = false;
    if (MainWindowInterface *window = mainWindowInterface())
        window->onFinishUndo();
}

bool UndoCheckpoint::isOpen()
{
    return open;
}
