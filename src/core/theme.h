#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Whether the desktop's palette is dark (a dark window colour); the application
// hands this to the settings as the desktop's dark-mode probe.
bool paletteIsDark();
// The theme to show, Light or Dark (UiTheme): the setting, or the desktop's choice when automatic.
int effectiveUiTheme();
// Whether the user may choose the theme here: always, on this desktop.
bool uiThemeChoiceAvailable();

// ":/icons/dark/<fileName>" in the dark theme, else ":/icons/light/<fileName>".
QString themedIconPath(const QString &fileName);
QPixmap themedPixmap(const QString &fileName);
// In the dark theme the disabled image is dimmed, so that it reads as disabled.
QIcon themedIcon(const QString &fileName);
