/*
 * Constructor and destructor only change a shared count, then let one function match the override
 * cursor to it.
 */
#include "core/busycursor.h"

#include <QCursor>
#include <QGuiApplication>

int BusyCursor::s_busyCount = 0;
bool BusyCursor::s_ownsOverrideCursor = false;

BusyCursor::BusyCursor()
{
    ++s_busyCount;
    refreshCursor();
}

BusyCursor::~BusyCursor()
{
    --s_busyCount;
    refreshCursor();
}

void BusyCursor::refreshCursor()
{
    // Headless runs have no cursor to change; the count still has to balance.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;

    if (s_busyCount >= 1) {
        // Qt stacks override cursors: a nested guard finds one set and pushes nothing, so counts
        // 1, 2, 1, 0 give one push and one restore.
        if (!QGuiApplication::overrideCursor()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            s_ownsOverrideCursor = true;
        }
    } else if (s_ownsOverrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        s_ownsOverrideCursor = false;
    }
}
