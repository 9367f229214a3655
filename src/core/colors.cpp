/*
 * Answers which colour, gradient strength and connection thickness belong to a scheme: the values
 * Modern to Sapphire are looked up in constant tables, and every other value, Custom included, is
 * answered from the settings. Calls without a scheme ask the settings for the current one and pass
 * it to the overload that takes a scheme. That inner call is virtual, so a derived class that
 * overrides it changes both. The setters write to the settings and leave the tables alone.
 */
#include "core/colors.h"

#include "core/colorutils.h"
#include "core/settings.h"

#include <cmath>

namespace {

// Negative, so it cannot clash with a real entry: 0x000000 is black, not a missing colour. A role
// row left out of the table would be filled with zeros and so read as black, not as None.
constexpr int None = -1;
constexpr int firstBuiltInScheme = int(ColorScheme::Modern);
constexpr int lastBuiltInScheme = int(ColorScheme::Sapphire);
// Ten columns, for the scheme values 1 to 10. Custom is 0 and has no column, so each lookup
// subtracts firstBuiltInScheme: Dark is 7 and sits in column 6.
constexpr int builtInSchemeCount = lastBuiltInScheme - firstBuiltInScheme + 1;

// Red, green and blue as 0xRRGGBB per role and scheme (Modern to Sapphire); None: no colour.
const int builtInColors[int(ColorRole::Count)][builtInSchemeCount] = {
    { None, None, None, None, None, None, None, 0xf6a102, None, 0xf6a102 }, // selection
    { 0xfbfbfb, 0xffffff, 0xf1f7fc, 0x20364e, 0x2c2c2c, 0x171819, 0x1d1e1e, 0x414241, 0x1d1e1e, 0x203658 }, // background
    { 0x5a5a5a, 0x141414, 0x888888, 0x5c768d, 0xd4d4d4, 0xc0c0c0, 0x7f7f7f, 0xdddddd, 0x7f7f7f, 0x8ca7be }, // arrow
    { 0xffe0ea, 0xffe0ea, 0xf8d4f8, 0x354a67, 0xab358d, 0x171819, 0x333336, 0x7a3a7a, 0x333336, 0x354a7d }, // input_box
    { 0xc0c0c0, 0x808080, 0xff00ff, 0xaa007f, 0xab358d, 0xf4002e, 0xaa007f, 0x7a3a7a, 0xaa007f, 0xaa007f }, // input_border
    { 0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2 }, // input_text
    { 0xd6eaff, 0xd6eaff, 0xd8efff, 0x354a67, 0x0076bf, 0x171819, 0x333336, 0x315fa9, 0x333336, 0x354a7d }, // transform_box
    { 0xc0c0c0, 0x808080, 0x00aaff, 0x55aaff, 0x0076bf, 0x006cff, 0x55aaff, 0x315fa9, 0x55aaff, 0x55aaff }, // transform_border
    { 0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2 }, // transform_text
    { 0xd6ffea, 0xd6ffea, 0xcaf0ec, 0x354a67, 0x058c71, 0x171819, 0x333336, 0x10621b, 0x333336, 0x354a7d }, // output_box
    { 0xc0c0c0, 0x808080, 0x00d200, 0x00aa00, 0x058c71, 0x08a146, 0x00aa00, 0x10621b, 0x00aa00, 0x00aa00 }, // output_border
    { 0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2 }, // output_text
    { 0xc0c0c0, 0x808080, 0xc0c0c0, 0x20364e, 0x2c2c2c, 0x171819, 0x1d1e1e, 0x414241, 0x1d1e1e, 0x203658 }, // note_border
    { 0x3c3c3c, 0x323232, 0x3c3c3c, 0x20364e, 0x323232, 0x171819, 0x1d1e1e, 0x000000, 0x1d1e1e, 0x203658 }, // note_text
    { 0xa0a0a0, 0x3f3f3f, None, 0x000000, None, None, 0x000000, 0x000000, 0x000000, 0x000000 }, // shadow
};

// Same column order as builtInColors; only Quartzite (5), Obsidian (9) and Sapphire (6) differ
// from 0.
const int builtInGradientEffects[builtInSchemeCount] = { 0, 0, 0, 0, 0, 0, 0, 5, 9, 6 };
const double builtInConnectionThicknesses[builtInSchemeCount] = {
    2.0, 2.0, 2.0, 4.0, 2.0, 2.0, 4.0, 2.0, 4.0, 4.0
};

bool isBuiltInScheme(int scheme)
{
    return scheme >= firstBuiltInScheme && scheme <= lastBuiltInScheme;
}

} // namespace

Colors::Colors(const std::function<Settings *()> &settingsSource)
    : m_settingsSource(settingsSource)
{
}

Colors::~Colors() = default;

// The source must be callable and return a live object, as the callers here use the pointer
// unchecked.
Settings *Colors::settings() const
{
    return m_settingsSource();
}

QColor Colors::builtInColor(int scheme, int role)
{
    if (!isBuiltInScheme(scheme) || role < 0 || role >= int(ColorRole::Count))
        return QColor();
    const int rgb = builtInColors[role][scheme - firstBuiltInScheme];
    // Turned into an invalid QColor, which a caller can tell from black with isValid().
    if (rgb == None)
        return QColor();
    // This constructor ignores the alpha bits, so the six-digit entries come out opaque: 0xf6a102
    // is red 246, green 161, blue 2.
    return QColor(QRgb(rgb));
}

QColor Colors::color(int scheme, int role) const
{
    if (!isBuiltInScheme(scheme))
        return customColor(role);
    return builtInColor(scheme, role);
}

QColor Colors::color(int role) const
{
    return color(settings()->colorScheme(), role);
}

QColor Colors::customColor(int role) const
{
    // An unset custom colour follows the default scheme of the desktop's current mode.
    const int scheme = defaultColorScheme(Settings::desktopUsesDarkMode());
    // The default is handed over as text. For Selection both possible schemes hold None, so that
    // text is empty.
    return settings()->customColor(role, colorToString(builtInColor(scheme, role)));
}

void Colors::setCustomColor(int role, const QColor &color)
{
    settings()->setCustomColor(role, color);
}

int Colors::gradientEffect(int scheme) const
{
    if (!isBuiltInScheme(scheme))
        return customGradientEffect();
    return builtInGradientEffects[scheme - firstBuiltInScheme];
}

int Colors::gradientEffect() const
{
    return gradientEffect(settings()->colorScheme());
}

int Colors::customGradientEffect() const
{
    return settings()->customGradientEffect();
}

void Colors::setCustomGradientEffect(int value)
{
    settings()->setCustomGradientEffect(value);
}

double Colors::connectionThickness(int scheme) const
{
    // A custom value loses its fraction here, so 2.7 is used as 2.0, while
    // customConnectionThickness() still returns 2.7.
    if (!isBuiltInScheme(scheme))
        return std::trunc(customConnectionThickness());
    return builtInConnectionThicknesses[scheme - firstBuiltInScheme];
}

double Colors::connectionThickness() const
{
    return connectionThickness(settings()->colorScheme());
}

double Colors::customConnectionThickness() const
{
    return settings()->customConnectionThickness();
}

void Colors::setCustomConnectionThickness(double value)
{
    settings()->setCustomConnectionThickness(value);
}
