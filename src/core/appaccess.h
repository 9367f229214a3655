#pragma once

class Application;
class MainWindowInterface;
class QMainWindow;
class Settings;

// The running application object; null when it is not an Application.
Application *app();
// The settings store in use. Fetch it at each use: the store may be replaced.
Settings *settings();
// The first top-level window that implements MainWindowInterface; null when none.
QMainWindow *mainWindow();
MainWindowInterface *mainWindowInterface();
// Whether the main window's Auto Run action ("m_runAutoAction") is checked.
bool isAutoRunChecked();
