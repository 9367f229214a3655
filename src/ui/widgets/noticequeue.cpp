/*
 * Puts unasked-for windows and tips in a line and shows them one at a time. The static post
 * functions reach the queue through one file-level pointer; add places each notice by kind and
 * showWaiting runs those waiting while no Hold is alive. The last Hold to go starts the showing
 * again.
 */
#include "ui/widgets/noticequeue.h"

namespace {

// Turns null by itself when the queue is destroyed; add then shows notices directly.
QPointer<NoticeQueue> currentQueue;

} // namespace

NoticeQueue::NoticeQueue(QObject *parent) : QObject(parent)
{
    currentQueue = this;
}

NoticeQueue::~NoticeQueue() = default;

NoticeQueue *NoticeQueue::current()
{
    return currentQueue;
}

void NoticeQueue::post(const QString &name, const std::function<void()> &show)
{
    add({name, show, Kind::Notice});
}

void NoticeQueue::postHint(const QString &name, const std::function<void()> &show)
{
    add({name, show, Kind::Hint});
}

void NoticeQueue::postTip(const QString &name, const std::function<void()> &show)
{
    add({name, show, Kind::Tip});
}

bool NoticeQueue::isBusy()
{
    return currentQueue
        && (currentQueue->m_holds > 0 || currentQueue->m_showing || !currentQueue->m_waiting.isEmpty());
}

void NoticeQueue::add(const Notice &notice)
{
    NoticeQueue *queue = currentQueue;
    if (!queue) {
        notice.show();
        return;
    }
    int position = queue->m_waiting.size();
    // Walks from the back to find the first later kind: with a notice and two tips waiting, a hint
    // gets position 1.
    for (int i = queue->m_waiting.size() - 1; i >= 0; --i) {
        const Notice &waiting = queue->m_waiting.at(i);
        if (waiting.name == notice.name)
            return;
        if (waiting.kind > notice.kind)
            position = i;
    }
    queue->m_waiting.insert(position, notice);
    queue->showWaiting();
}

void NoticeQueue::showWaiting()
{
    // A notice posted while another is on screen waits for the loop below.
    if (m_holds > 0 || m_showing)
        return;
    // A notice may run its own event loop, in which the queue can be destroyed.
    const QPointer<NoticeQueue> alive(this);
    while (alive && m_holds == 0 && !m_waiting.isEmpty()) {
        const Notice notice = m_waiting.takeFirst();
        // A tip is shown only when no window is left to cover it.
        m_showing = notice.kind != Kind::Tip;
        notice.show();
        if (alive)
            m_showing = false;
    }
}

NoticeQueue::Hold::Hold() : m_queue(currentQueue)
{
    if (m_queue)
        ++m_queue->m_holds;
}

NoticeQueue::Hold::~Hold()
{
    if (m_queue && --m_queue->m_holds == 0)
        m_queue->showWaiting();
}
