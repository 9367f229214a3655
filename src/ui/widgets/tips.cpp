/*
 * Decides whether a one-time tip may appear now and records in the settings that it has. The
 * checks all come before the key is written, so a tip refused here keeps its chance for a later
 * call.
 */
#include "ui/widgets/tips.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/noticequeue.h"

#include <QApplication>
#include <QScrollArea>

bool showTipOnce(QWidget *widget, QScrollArea *scrollArea, const QString &key, const QString &title,
                 const QString &message, const QString &requiredKey, int timeoutMs, bool showArrow,
                 bool skipModalCheck, bool allowDisabled)
{
    Settings *store = settings();
    // One notice or tip at a time: a tip waits for the windows a person has yet to close.
    if (!store || BalloonTip::isBalloonVisible() || NoticeQueue::isBusy())
        return false;
    if (!requiredKey.isEmpty() && !store->boolValue(requiredKey))
        return false;
    if (!skipModalCheck) {
        const QWidget *modal = QApplication::activeModalWidget();
        // A null widget passes here and is caught by the next check.
        if (modal && widget && modal != widget && !modal->isAncestorOf(widget))
            return false;
    }
    if (!widget || !widget->isVisible())
        return false;
    if (!allowDisabled && !widget->isEnabled())
        return false;
    if (widget->width() < 1 || widget->height() < 1)
        return false;
    if (store->boolValue(key))
        return false;
    store->setBoolTrue(key);
    // Scrolling comes first, so that the widget is already in view when the balloon is placed at
    // it.
    if (scrollArea)
        scrollArea->ensureWidgetVisible(widget, 50, 50);
    BalloonTip::showBalloon(widget, title, message, timeoutMs, showArrow);
    return true;
}

// Writes the key that showTipOnce() tests, so it also satisfies a tip that names this key as its
// requiredKey.
void markTipShown(const QString &key)
{
    if (Settings *store = settings())
        store->setValue(key, true);
}
