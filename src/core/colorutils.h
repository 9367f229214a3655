#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QPalette;

// Colour roles of the graph, in role order.
enum ColorRole {
    ColorRoleSelection,
    ColorRoleBackground,
    ColorRoleArrow,
    ColorRoleInputBox,
    ColorRoleInputBorder,
    ColorRoleInputText,
    ColorRoleTransformBox,
    ColorRoleTransformBorder,
    ColorRoleTransformText,
    ColorRoleOutputBox,
    ColorRoleOutputBorder,
    ColorRoleOutputText,
    ColorRoleNoteBorder,
    ColorRoleNoteText,
    ColorRoleShadow,
    ColorRoleCount
};

// Colour schemes; 0 is the user's own, kept in the settings.
enum ColorScheme {
    ColorSchemeCustom,
    ColorSchemeModern,
    ColorSchemeOriginal,
    ColorSchemeCandy,
    ColorSchemeTheBlues,
    ColorSchemeVivid,
    ColorSchemeHotblack,
    ColorSchemeDark,
    ColorSchemeQuartzite,
    ColorSchemeObsidian,
    ColorSchemeSapphire
};

QString colorRoleKey(int role);
QString colorSchemeText(int scheme);
QList<int> colorSchemeValues();
int toColorScheme(int value);
int defaultColorScheme(bool desktopIsDark);

QString colorToString(const QColor &color);
QColor stringToColor(const QString &text);
QColor lightenColor(const QColor &color);
bool isLightColor(const QColor &color);
QColor contrastingTextColor(const QColor &background, bool grey);

QColor paletteBrightText(const QPalette &palette);
QColor paletteMid(const QPalette &palette);
QColor paletteText(const QPalette &palette);
