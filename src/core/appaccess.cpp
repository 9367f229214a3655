/*
 * Finds the application, settings and main window from anywhere by asking Qt at each call. Nothing
 * is cached here, so a replaced settings store or a closed window is noticed at the next call.
 */
#include "core/appaccess.h"

#include "core/application.h"
#include "core/mainwindowinterface.h"

#include <QAction>
#include <QMainWindow>

Application *app()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

Settings *settings()
{
    // Items built alone (tests, tools) have no application: their callers
    // take null as "the defaults".
    Application *application = app();
    return application ? application->settings() : nullptr;
}

QMainWindow *mainWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        // The first window with the interface ends the search, even if it is no QMainWindow and
        // the result is therefore null.
        if (dynamic_cast<MainWindowInterface *>(widget))
            return qobject_cast<QMainWindow *>(widget);
    }
    return nullptr;
}

MainWindowInterface *mainWindowInterface()
{
    return dynamic_cast<MainWindowInterface *>(mainWindow());
}

bool isAutoRunChecked()
{
    const QMainWindow *window = mainWindow();
    // Found by object name, so renaming the action makes this report false without any error.
    const QAction *action = window ? window->findChild<QAction *>(QStringLiteral("m_runAutoAction")) : nullptr;
    return action && action->isChecked();
}
