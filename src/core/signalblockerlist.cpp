/*
 * Keeps its objects through QPointer, which turns null when an object is destroyed, so the
 * destructor can skip the dead ones and unblock the rest.
 */
#include "core/signalblockerlist.h"

SignalBlockerList::~SignalBlockerList()
{
    for (const QPointer<QObject> &object : qAsConst(m_objects)) {
        if (object)
            object->blockSignals(false);
    }
}

void SignalBlockerList::add(QObject *object)
{
    // An object blocked by somebody else stays theirs to unblock.
    if (!object || object->signalsBlocked())
        return;
    for (const QPointer<QObject> &known : qAsConst(m_objects)) {
        if (known == object)
            return;
    }
    m_objects.append(object);
    object->blockSignals(true);
}
