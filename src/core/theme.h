#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Whether the desktop's palette is dark (a dark window colour); the application
// hands this to the settings as the desktop's dark-mode probe.
bool paletteIsDark();
// The theme to show, Light or Dark (UiTheme): the setting, or the desktop's choice when automatic.
int effectiveUiTheme();
// Whether the user may choose the theme here: always, on this desktop.
bool uiThemeChoiceAvailable();

// Icons are named by the file names the program has always used ("close_18.png");
// one table gives each the freedesktop icon names that stand for it. They come
// from the desktop's icon theme while it suits the light or dark look, else
// from the icon theme this program installs (and falls back to).
QString programIconThemeName(bool dark);
// The freedesktop names of an icon, the preferred one first; empty for our own pictures.
QStringList freedesktopIconNames(const QString &fileName);
// Every icon file name of the table, for the tests.
QStringList themedIconFileNames();
// The icon for the effective theme; our own pictures (join, cross, stack) from the resources.
QIcon themedIcon(const QString &fileName);
// The icon as a picture, at the size the name stands for (16 pixels unless it says otherwise).
QPixmap themedPixmap(const QString &fileName);
// Makes the icon themes follow the effective theme; themedIcon does this itself.
void applyIconTheme();
