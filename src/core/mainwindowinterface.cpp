/*
 * The undo and clearing hooks do nothing unless an implementer overrides them.
 */
#include "core/mainwindowinterface.h"

MainWindowInterface::~MainWindowInterface() = default;

void MainWindowInterface::onPrepareUndo(const QString &)
{
}

void MainWindowInterface::onFinishUndo()
{
}

void MainWindowInterface::clearDocument()
{
}
