/*
 * Keeps a single help window usable beside modal dialogs and within the screen. For showing,
 * followModalWindow() sets the owner first, then placeForShowing() picks a place if the viewer is
 * hidden. The viewer watches its owner through eventFilter() and changes owner again when that one
 * hides. hideEvent() stores the geometry that placeForShowing() later restores.
 */
#include "ui/widgets/helpviewer.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/windowutils.h"

#include <QApplication>
#include <QHideEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

namespace {

const QString geometryKey = QStringLiteral("help_window_geometry");

} // namespace

HelpViewer::HelpViewer()
{
    setWindowTitle(QStringLiteral("Dartfold Help"));
    setOpenExternalLinks(true);
    // Never what keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

HelpViewer *HelpViewer::instance()
{
    // An owner deletes its child windows, and the QPointer then becomes null, so the next call
    // makes a new viewer instead of returning a dangling pointer.
    static QPointer<HelpViewer> viewer;
    if (!viewer)
        viewer = new HelpViewer;
    return viewer;
}

void HelpViewer::placeForShowing()
{
    // A viewer already open stays where the user put it.
    if (isVisible())
        return;
    Settings *store = settings();
    const QByteArray stored = store ? store->value(geometryKey).toByteArray() : QByteArray();
    if (stored.isEmpty() || !restoreGeometry(stored))
        placeInsideMainWindow();
    keepOnScreen();
}

void HelpViewer::followModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A hidden modal window does not count, so the viewer is not tied again to one that is
    // closing. Null makes it a window without an owner.
    QWidget *owner = modal && modal != this && modal->isVisible() ? modal->window() : nullptr;
    if (parentWidget() == owner)
        return;
    // The event filter moves along with the ownership, so that a former owner's closing no longer
    // affects the viewer.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Both are read before setParent(), which hides the widget and would spoil the answers.
    const bool shown = isVisible();
    const QRect place = geometry();
    // Taken out of its old owner, the viewer is hidden: it comes back where it was.
    setParent(owner, Qt::Window);
    setGeometry(place);
    if (owner)
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool HelpViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The modal window that owns the viewer closes (not merely minimised):
    // the viewer stays, and is not deleted with it.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous())
        followModalWindow();
    return QTextBrowser::eventFilter(watched, event);
}

void HelpViewer::hideEvent(QHideEvent *event)
{
    QTextBrowser::hideEvent(event);
    // Spontaneous events come from the window system, such as minimising, and store nothing.
    if (settings() && !event->spontaneous())
        saveWindowGeometry(this, geometryKey);
}

void HelpViewer::placeInsideMainWindow()
{
    const QMainWindow *window = mainWindow();
    if (!window)
        return;
    const QPoint position = window->pos();
    const QSize size = window->size();
    // A tenth of the window's width, at most 200: a window of 1500 by 1000 gives a margin of 150
    // and a viewer of 1200 by 700. At 900 wide, 900 - 180 = 720 is raised to 800.
    const int margin = qMin(size.width() / 10, 200);
    setGeometry(qMax(position.x() + margin, 0), qMax(position.y() + margin, 0),
                qMax(size.width() - 2 * margin, 800), qMax(size.height() - 2 * margin, 600));
    if (Settings *store = settings())
        store->setFirstHelpShow(false);
}

void HelpViewer::keepOnScreen()
{
    const QRect frame = geometry();
    // The screen under the viewer's centre counts. A place stored on a monitor since removed has
    // none, and falls back to the primary screen.
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Its title bar too: until it is shown, the main window's tells its size.
    QMargins decoration;
    if (const QMainWindow *window = mainWindow()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        decoration = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
    }
    // geometry() leaves out the window frame, so the area is shrunk by it: 1040 available pixels
    // under a 30 pixel title bar leave 1010, starting 30 lower.
    const QRect area = screen->availableGeometry() - decoration;
    // Cut to the area first, so that the upper bounds below cannot fall under the lower ones.
    const QSize size = frame.size().boundedTo(area.size());
    // QRect's right() is the last pixel inside: an area from 0 to 1919 and a width of 800 allow x
    // up to 1120.
    const int x = qBound(area.left(), frame.x(), area.right() + 1 - size.width());
    const int y = qBound(area.top(), frame.y(), area.bottom() + 1 - size.height());
    setGeometry(x, y, size.width(), size.height());
}
