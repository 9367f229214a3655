// The example command line of the open document and the summary of the
// outputs it writes.
#include "app/mainwindow.h"

#include "app/commandlinedialog.h"
#include "app/commandlineexample.h"
#include "graph/graphscene.h"

#include <QCoreApplication>

QString MainWindow::commandLineText(QString *warnings) const
{
    QStringList lines;
    const QString text = CommandLineExample::text(*m_scene, QCoreApplication::arguments(), documentPath(), &lines);
    *warnings = lines.join(QLatin1Char('\n'));
    return text;
}

QStringList MainWindow::enabledOutputsSummary(int maxLines) const
{
    return CommandLineExample::enabledOutputsSummary(*m_scene, maxLines);
}

void MainWindow::onCommandLineAction()
{
    if (m_scene->isRunning())
        return;
    QString warnings;
    const QString text = commandLineText(&warnings);
    CommandLineDialog dialog(this, text, warnings);
    dialog.exec();
}
