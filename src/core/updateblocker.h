#pragma once

#include <QPointer>

class QWidget;

// Stops a widget from repainting while it is refilled, and lets it repaint
// again at the end of the scope. Only the guard that disabled the updates
// enables them again, so nested guards and widgets kept frozen elsewhere work.
class UpdateBlocker
{
public:
    explicit UpdateBlocker(QWidget *widget);
    virtual ~UpdateBlocker();

private:
    Q_DISABLE_COPY_MOVE(UpdateBlocker)

    // Guarded so that a widget destroyed inside the scope is not touched.
    QPointer<QWidget> m_widget;
    bool m_disabledUpdates = false;
};
