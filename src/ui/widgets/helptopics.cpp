/*
 * Turns a topic name into a page among the program's resources and shows it in the one shared
 * HelpViewer. A missing page ends in a message and false, before the viewer is touched.
 */
#include "ui/widgets/helptopics.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/messagebox.h"
#include "core/resources.h"
#include "ui/widgets/helpviewer.h"

#include <QFile>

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
    // The topic File_formats becomes :/help/File_formats.html.
    const QString page = QStringLiteral("%1/%2.html").arg(path, topic);
    if (!QFile::exists(page)) {
        criticalMessage(parent, QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to "
                                               "unusual characters (such as '%') in the name of the folder where "
                                               "%3 is installed.")
                                    .arg(topic, path, QStringLiteral("Dartfold")));
        return false;
    }
    HelpViewer *viewer = HelpViewer::instance();
    // Comes before show(), since changing the owner hides the viewer.
    viewer->followModalWindow();
    // QFile takes the path as :/help, while a URL needs the scheme, qrc:/help.
    viewer->setSource(QUrl(QStringLiteral("qrc") + page));
    viewer->placeForShowing();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}
