#include "ui/views/workstopper.h"

#include "core/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Well inside the half second a person tolerates before a window looks hung.
int s_pauseInterval = 200;

} // namespace

WorkStopper::WorkStopper(QWidget *window) : QObject(window), m_window(window)
{
    m_sinceLastPause.start();
    qApp->installEventFilter(this);
}

WorkStopper::~WorkStopper()
{
    qApp->removeEventFilter(this);
    delete m_panel;
}

void WorkStopper::letEventsRun()
{
    // Without a window system, or between frames, pending events are all.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QCoreApplication::processEvents();
        return;
    }
    // Also hands what was painted to the window system, which otherwise
    // gets it only when the event loop next waits.
    QGuiApplication::sync();
}

int WorkStopper::pauseInterval()
{
    return s_pauseInterval;
}

void WorkStopper::setPauseInterval(int milliseconds)
{
    s_pauseInterval = milliseconds;
}

void WorkStopper::requestStop()
{
    m_stopped = true;
    if (m_label)
        m_label->setText(QStringLiteral("Stopping..."));
}

bool WorkStopper::pauseIfDue(double progress)
{
    if (m_stopped || m_sinceLastPause.elapsed() < s_pauseInterval)
        return !m_stopped;
    showPanel();
    if (progress >= 0.0 && !m_stopped)
        m_label->setText(QStringLiteral("Working... %1%").arg(int(progress * 100)));
    letEventsRun();
    m_sinceLastPause.restart();
    return !m_stopped;
}

void WorkStopper::showPanel()
{
    if (m_panel)
        return;
    // Over a shown window the panel is part of it; a window still being
    // built gets a small window of its own in the middle of the screen.
    const bool inWindow = m_window && m_window->isVisible();
    m_panel = inWindow ? new QFrame(m_window) : new QFrame(m_window, Qt::Tool | Qt::FramelessWindowHint);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(8, 6, 8, 6);
    m_label = new QLabel(QStringLiteral("Working..."), m_panel);
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(QStringLiteral("Working... 100%")));
    m_stopButton = new QPushButton(themedIcon(QStringLiteral("run-stop@2x.png")), QStringLiteral("Stop"), m_panel);
    m_stopButton->setToolTip(QStringLiteral("Stop and show what was found so far (Escape)."));
    connect(m_stopButton, &QPushButton::clicked, this, &WorkStopper::requestStop);
    layout->addWidget(m_label);
    layout->addWidget(m_stopButton);
    m_panel->adjustSize();
    const QSize size = m_panel->sizeHint();
    if (inWindow) {
        const QRect area = m_window->rect();
        m_panel->move(area.center().x() - size.width() / 2, area.bottom() - size.height() - 12);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        m_panel->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    m_panel->show();
    m_panel->raise();
}

bool WorkStopper::isInPanel(QObject *object) const
{
    for (QObject *item = object; item; item = item->parent()) {
        if (item == m_panel)
            return true;
    }
    return false;
}

bool WorkStopper::eventFilter(QObject *watched, QEvent *event)
{
    // Input reaches the native windows first and then their widgets, where
    // it is judged: only the widgets show whether it is meant for the panel.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            requestStop();
            return true;
        }
        return !isInPanel(watched);
    case QEvent::ShortcutOverride:
        // Accepted here, no shortcut fires; the key press then ends above.
        event->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return !isInPanel(watched);
    case QEvent::Close:
        if (watched == m_window) {
            requestStop();
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
