/*
 * Helpers for colours and for the roles and schemes that travel as plain int: they range-check
 * such numbers, name them, and turn colours into text and back. Others derive a colour from a
 * given one, by lightening it or by weighing its brightness, or pick one from a palette. They keep
 * no state between calls beyond constant tables.
 */
#include "core/colorutils.h"

#include "core/appaccess.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPalette>
#include <QStringList>

#include <algorithm>

namespace {

// Shared by colorToString and stringToColor: text written with one separator cannot be read back
// with another.
const QChar unitSeparator(0x1F);

// The weights add up to 1000, so the result runs from 0 to 255000 and the limit of 128000 used
// below is the grey 128.
int weightedBrightness(const QColor &color)
{
    return 299 * color.red() + 587 * color.green() + 114 * color.blue();
}

int lightenComponent(int component)
{
    // Takes the smaller of two steps: about 30% of the way to 255, or 30 more. Below 155 the fixed
    // step wins (0 becomes 30), above it the share does (200 becomes 217), and 255 stays 255, so
    // the result never leaves the range.
    return std::min(255 - int((255 - component) * 0.7), component + 30);
}

} // namespace

QString colorRoleKey(int role)
{
    // Indexed by role, so the order must follow ColorRole. A key too many does not compile, but
    // one too few leaves a null entry.
    static const char *const keys[int(ColorRole::Count)] = {
        "selection", "background", "arrow",
        "input_box", "input_border", "input_text",
        "transform_box", "transform_border", "transform_text",
        "output_box", "output_border", "output_text",
        "note_border", "note_text", "shadow"
    };
    if (role < 0 || role >= int(ColorRole::Count))
        return QString();
    return QString::fromLatin1(keys[role]);
}

QString colorSchemeText(int scheme)
{
    static const char *const names[] = {
        "Custom", "Modern", "Original", "Candy", "The Blues", "Vivid",
        "Hotblack", "Dark", "Quartzite", "Obsidian", "Sapphire"
    };
    // An unknown number is named Custom here, while toColorScheme turns it into Modern.
    if (scheme < int(ColorScheme::Custom) || scheme > int(ColorScheme::Sapphire))
        return QStringLiteral("Custom");
    return QString::fromLatin1(names[scheme]);
}

QList<int> colorSchemeValues()
{
    // A position in this list is not a scheme value: the fourth entry is Dark, which is 7. A
    // scheme missing here is not offered in the result.
    static const ColorScheme menuOrder[] = {
        ColorScheme::Modern, ColorScheme::Original, ColorScheme::Candy, ColorScheme::Dark,
        ColorScheme::Vivid, ColorScheme::TheBlues, ColorScheme::Hotblack, ColorScheme::Quartzite,
        ColorScheme::Sapphire, ColorScheme::Obsidian, ColorScheme::Custom
    };
    QList<int> values;
    for (ColorScheme scheme : menuOrder)
        values.append(int(scheme));
    return values;
}

int toColorScheme(int value)
{
    if (value < int(ColorScheme::Custom) || value > int(ColorScheme::Sapphire))
        return int(ColorScheme::Modern);
    return value;
}

int defaultColorScheme(bool desktopIsDark)
{
    return desktopIsDark ? int(ColorScheme::Dark) : int(ColorScheme::Modern);
}

QString colorToString(const QColor &color)
{
    if (!color.isValid())
        return QString();
    // Alpha is not written, so a translucent colour reads back opaque.
    return QString::number(color.red()) + unitSeparator + QString::number(color.green())
            + unitSeparator + QString::number(color.blue());
}

QColor stringToColor(const QString &text)
{
    if (text.isEmpty())
        return QColor();
    const QStringList parts = text.split(unitSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QColor();
    // Parts after the third are ignored, a part that is no number counts as 0, and a number
    // outside 0 to 255 makes the colour invalid.
    return QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
}

QColor lightenColor(const QColor &color)
{
    return QColor(lightenComponent(color.red()), lightenComponent(color.green()),
                  lightenComponent(color.blue()), color.alpha());
}

QColor opaqueColor(const QColor &color)
{
    QColor result = color;
    if (result.isValid())
        result.setAlpha(255);
    return result;
}

QColor highlightColor()
{
    const QWidget *window = mainWindow();
    const QPalette palette = window ? window->palette() : QGuiApplication::palette();
    // The Active group keeps the colour the same when the window loses focus.
    return palette.color(QPalette::Active, QPalette::Highlight);
}

bool isLightColor(const QColor &color)
{
    return weightedBrightness(color) >= 128000;
}

QColor contrastingTextColor(const QColor &background, bool grey)
{
    const bool dark = weightedBrightness(background) < 128000;
    if (grey)
        return dark ? QColor(208, 208, 208) : QColor(64, 64, 64);
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor paletteBrightText(const QPalette &palette)
{
    // Unlike highlightColor, this follows the palette's own current group, as do the two functions
    // below.
    return palette.color(palette.currentColorGroup(), QPalette::BrightText);
}

QColor paletteMid(const QPalette &palette)
{
    return palette.color(palette.currentColorGroup(), QPalette::Mid);
}

QColor paletteText(const QPalette &palette)
{
    return palette.color(palette.currentColorGroup(), QPalette::Text);
}
