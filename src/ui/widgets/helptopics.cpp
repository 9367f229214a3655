#include "ui/widgets/helptopics.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/messagebox.h"
#include "core/resources.h"
#include "core/settings.h"

#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>

namespace {

// The help viewer, made on first use and kept for the run.
QTextBrowser *helpViewer()
{
    static QPointer<QTextBrowser> viewer;
    if (!viewer) {
        viewer = new QTextBrowser;
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
        viewer->setWindowTitle(QStringLiteral("Dartfold Help"));
        viewer->setOpenExternalLinks(true);
    }
    return viewer;
}

// The first topic ever shown places the viewer inside the main window.
void placeFirstTime(QTextBrowser *viewer)
{
    Settings *store = settings();
    const QMainWindow *window = mainWindow();
    if (!store || !store->firstHelpShow() || !window)
        return;
    const QPoint position = window->pos();
    const QSize size = window->size();
    const int margin = qMin(size.width() / 10, 200);
    viewer->setGeometry(qMax(position.x() + margin, 0), qMax(position.y() + margin, 0),
                        qMax(size.width() - 2 * margin, 800), qMax(size.height() - 2 * margin, 600));
    store->setFirstHelpShow(false);
}

} // namespace

QString helpFilePath()
{
    initDartfoldResources();
    return QStringLiteral(":/help");
}

bool showHelpTopic(const QString &topic, QWidget *parent)
{
    const QString path = helpFilePath();
    if (path.isEmpty())
        return false;
    const BusyCursor busy;
    const QString page = QStringLiteral("%1/%2.html").arg(path, topic);
    if (!QFile::exists(page)) {
        criticalMessage(parent, QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to "
                                               "unusual characters (such as '%') in the name of the folder where "
                                               "%3 is installed.")
                                    .arg(topic, path, QStringLiteral("Dartfold")));
        return false;
    }
    QTextBrowser *viewer = helpViewer();
    viewer->setSource(QUrl(QStringLiteral("qrc") + page));
    placeFirstTime(viewer);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}
