/*
 * Sends each message either to an installed handler or to a modal box. The three public functions
 * differ only in the icon they pass to one shared function, which adds the title and picks the
 * route. Code that shows a box of its own can first offer its message to the same handler, held in
 * a single static object for the whole process.
 */
#include "core/messagebox.h"

#include "core/systeminfo.h"

namespace {

// Built on first use, so a handler can be set even while other static objects are still being
// initialised.
MessageBoxHandler &messageBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::StandardButton showMessage(QMessageBox::Icon icon, QWidget *parent, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    const QString title = productName();
    // An empty handler tests false and falls through to the boxes.
    if (const MessageBoxHandler &handler = messageBoxHandler())
        return handler(icon, parent, title, text, buttons, defaultButton);
    switch (icon) {
    case QMessageBox::Critical:
        return QMessageBox::critical(parent, title, text, buttons, defaultButton);
    case QMessageBox::Warning:
        return QMessageBox::warning(parent, title, text, buttons, defaultButton);
    // Any icon other than critical or warning gets the information box.
    default:
        return QMessageBox::information(parent, title, text, buttons, defaultButton);
    }
}

} // namespace

QMessageBox::StandardButton criticalMessage(QWidget *parent, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    return showMessage(QMessageBox::Critical, parent, text, buttons, defaultButton);
}

QMessageBox::StandardButton informationBox(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return showMessage(QMessageBox::Information, parent, text, buttons, defaultButton);
}

QMessageBox::StandardButton warningBox(QWidget *parent, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    return showMessage(QMessageBox::Warning, parent, text, buttons, defaultButton);
}

void setMessageBoxHandler(const MessageBoxHandler &handler)
{
    messageBoxHandler() = handler;
}

bool handleMessageInstead(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                          const QString &text, QMessageBox::StandardButton *answer)
{
    const MessageBoxHandler &handler = messageBoxHandler();
    // Without a handler, answer is left untouched, so the caller must look at the return value
    // first.
    if (!handler)
        return false;
    // The handler is offered Ok alone and no default button, whatever buttons the caller's own box
    // would show.
    const QMessageBox::StandardButton button = handler(icon, parent, title, text, QMessageBox::Ok,
                                                       QMessageBox::NoButton);
    if (answer)
        *answer = button;
    return true;
}
