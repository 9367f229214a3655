#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QPalette;

// Colour roles of the graph, in role order; stored and passed as int.
enum class ColorRole : int {
    Selection,
    Background,
    Arrow,
    InputBox,
    InputBorder,
    InputText,
    TransformBox,
    TransformBorder,
    TransformText,
    OutputBox,
    OutputBorder,
    OutputText,
    NoteBorder,
    NoteText,
    Shadow,
    Count
};

// Colour schemes, stored and passed as int; 0 is the user's own, kept in the settings.
enum class ColorScheme : int {
    Custom,
    Modern,
    Original,
    Candy,
    TheBlues,
    Vivid,
    Hotblack,
    Dark,
    Quartzite,
    Obsidian,
    Sapphire
};

QString colorRoleKey(int role);
QString colorSchemeText(int scheme);
QList<int> colorSchemeValues();
int toColorScheme(int value);
int defaultColorScheme(bool desktopIsDark);

QString colorToString(const QColor &color);
QColor stringToColor(const QString &text);
QColor lightenColor(const QColor &color);
// The colour with full alpha.
QColor opaqueColor(const QColor &color);
// The highlight colour of the main window's palette (the application's without one).
QColor highlightColor();
bool isLightColor(const QColor &color);
QColor contrastingTextColor(const QColor &background, bool grey);

QColor paletteBrightText(const QPalette &palette);
QColor paletteMid(const QPalette &palette);
QColor paletteText(const QPalette &palette);
