/*
 * Checks the colour schemes with their gradients and line thicknesses, the custom scheme kept in
 * Settings, and the free functions that turn colours into text or pick lighter and contrasting
 * ones. A Colors object is given a function that returns the Settings, so it follows whatever
 * store m_settings holds when asked. init() opens a new file in a temporary directory before each
 * test, and cleanup() closes the store. The dark mode probe is set through a static function and
 * would outlast a test, so both of them clear it.
 */
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/settings.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the preferences dialog does: answer the current questions with the scheme being chosen.
class PreviewColors : public Colors
{
public:
    using Colors::Colors;
    using Colors::connectionThickness;
    // This override would hide the overload that takes a scheme, which is why the using
    // declaration above brings it back.
    double connectionThickness() const override { return customConnectionThickness(); }
};

} // namespace

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void builtInColors_data();
    void builtInColors();
    void customSchemeColors();
    void customColorFollowsDesktopMode();
    void currentSchemeFromSettings();
    void gradientAndThickness();
    void colorText_data();
    void colorText();
    void colorToStringOfInvalid();
    void lightenColor_data();
    void lightenColor();
    void isLightColor_data();
    void isLightColor();
    void contrastingTextColor_data();
    void contrastingTextColor();
    void schemeAndRoleNames();

private:
    // Declared before m_settings and so destroyed after it: the store is gone before its directory
    // is removed.
    QTemporaryDir m_dir;
    // Qt Test calls init() again for each data row, so the number keeps rows from reading what an
    // earlier one stored: colors1.ini, colors2.ini and so on.
    int m_fileCount = 0;
    std::unique_ptr<Settings> m_settings;
};

void TestColors::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Sends settings opened without a file path to the temporary directory instead of the user's
    // own configuration. Qt ignores this path for the native format on Windows and macOS.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

void TestColors::init()
{
    Settings::setDesktopDarkModeProbe(nullptr);
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("colors%1.ini").arg(++m_fileCount)));
}

void TestColors::cleanup()
{
    m_settings.reset();
    Settings::setDesktopDarkModeProbe(nullptr);
}

void TestColors::builtInColors_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("color");

    QTest::newRow("Quartzite selection") << 8 << int(ColorRole::Selection) << QColor(246, 161, 2);
    // An invalid QColor is the expected answer where a scheme has no colour for a role, and also
    // for a role out of range.
    QTest::newRow("Modern selection") << 1 << int(ColorRole::Selection) << QColor();
    QTest::newRow("Candy shadow") << 3 << int(ColorRole::Shadow) << QColor();
    QTest::newRow("Vivid input box") << 5 << int(ColorRole::InputBox) << QColor(171, 53, 141);
    QTest::newRow("Vivid input border") << 5 << int(ColorRole::InputBorder) << QColor(171, 53, 141);
    QTest::newRow("Modern background") << 1 << int(ColorRole::Background) << QColor(251, 251, 251);
    QTest::newRow("Sapphire note text") << 10 << int(ColorRole::NoteText) << QColor(32, 54, 88);
    QTest::newRow("Hotblack input border") << 6 << int(ColorRole::InputBorder) << QColor(244, 0, 46);
    QTest::newRow("Original shadow") << 2 << int(ColorRole::Shadow) << QColor(63, 63, 63);
    QTest::newRow("role past the end") << 1 << 15 << QColor();
    QTest::newRow("negative role") << 7 << -1 << QColor();
}

void TestColors::builtInColors()
{
    QFETCH(int, scheme);
    QFETCH(int, role);
    QFETCH(QColor, color);

    Colors colors([this] { return m_settings.get(); });
    QCOMPARE(colors.color(scheme, role), color);
    if (color.isValid())
        QCOMPARE(colors.color(scheme, role).alpha(), 255);
}

void TestColors::customSchemeColors()
{
    Colors colors([this] { return m_settings.get(); });
    colors.setCustomColor(int(ColorRole::Arrow), QColor(10, 20, 30));
    QCOMPARE(colors.color(0, int(ColorRole::Arrow)), QColor(10, 20, 30));
    // Scheme 11 does not exist, and colours asked for it come from the custom scheme, just as for
    // 0.
    QCOMPARE(colors.color(11, int(ColorRole::Arrow)), QColor(10, 20, 30));
    // The parts are joined by the character 0x1F. The literal is split because a hex escape takes
    // in all hex digits that follow, so "\x1f20" would not be the separator and "20".
    QCOMPARE(m_settings->value(QStringLiteral("custom_color_arrow")).toString(),
             QStringLiteral("10\x1f" "20\x1f" "30"));

    // Schemes 7 and 9 share their colours.
    for (int role = 0; role < int(ColorRole::Count); ++role)
        QCOMPARE(colors.color(7, role), colors.color(9, role));
}

void TestColors::customColorFollowsDesktopMode()
{
    // The lambda must ask m_settings on each call: the store is replaced further down, and a
    // pointer captured here would dangle.
    Colors colors([this] { return m_settings.get(); });
    Settings::setDesktopDarkModeProbe([] { return true; });
    // No custom colour has been stored, so the answer follows the desktop: a dark one here, and
    // Modern's once the probe is cleared. A role without a colour stays invalid.
    QCOMPARE(colors.customColor(int(ColorRole::Background)), QColor(29, 30, 30));
    QVERIFY(!colors.customColor(int(ColorRole::Selection)).isValid());

    // A fresh store asked in light mode follows Modern.
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("light.ini")));
    Settings::setDesktopDarkModeProbe(nullptr);
    QCOMPARE(colors.customColor(int(ColorRole::Shadow)), QColor(160, 160, 160));
}

void TestColors::currentSchemeFromSettings()
{
    Colors colors([this] { return m_settings.get(); });
    // Written as a raw value, past setColorScheme(). An unknown scheme in the settings is read as
    // 1, unlike an unknown scheme passed straight to color(), which gives the custom colours.
    m_settings->setValue(QStringLiteral("color_scheme"), 12);
    QCOMPARE(m_settings->colorScheme(), 1);
    QCOMPARE(colors.color(int(ColorRole::Background)), QColor(251, 251, 251));

    m_settings->setColorScheme(10);
    QCOMPARE(colors.color(int(ColorRole::Selection)), QColor(246, 161, 2));
    QCOMPARE(colors.gradientEffect(), 6);
    QCOMPARE(colors.connectionThickness(), 4.0);
}

void TestColors::gradientAndThickness()
{
    Colors colors([this] { return m_settings.get(); });
    QCOMPARE(colors.gradientEffect(10), 6);
    QCOMPARE(colors.gradientEffect(9), 9);
    QCOMPARE(colors.gradientEffect(1), 0);
    QCOMPARE(colors.connectionThickness(7), 4.0);
    QCOMPARE(colors.connectionThickness(8), 2.0);

    // The custom gradient is 0 until one is stored; afterwards unknown schemes such as 42 get the
    // stored value too.
    QCOMPARE(colors.gradientEffect(0), 0);
    colors.setCustomGradientEffect(3);
    QCOMPARE(colors.gradientEffect(0), 3);
    QCOMPARE(colors.gradientEffect(42), 3);

    colors.setCustomConnectionThickness(2.5);
    // Asking for scheme 0 still gives 2.0 after 2.5 was stored. The stored number is seen through
    // customConnectionThickness(), which PreviewColors returns, and it reaches that second object
    // by way of the settings.
    QCOMPARE(colors.connectionThickness(0), 2.0);
    PreviewColors preview([this] { return m_settings.get(); });
    QCOMPARE(preview.connectionThickness(), 2.5);
}

void TestColors::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    const auto joined = [](const QStringList &parts) { return parts.join(QChar(0x1F)); };
    QTest::newRow("three parts") << joined({ "255", "0", "12" }) << QColor(255, 0, 12);
    QTest::newRow("two parts") << joined({ "10", "20" }) << QColor();
    QTest::newRow("empty") << QString() << QColor();
    // Empty parts are dropped before the parts are counted, so these six leave 1, 2 and 3.
    QTest::newRow("empty parts dropped") << joined({ "", "1", "", "2", "3", "" }) << QColor(1, 2, 3);
    QTest::newRow("extra parts ignored") << joined({ "4", "5", "6", "7" }) << QColor(4, 5, 6);
    // A part that is no number reads as 0 and does not make the whole colour invalid.
    QTest::newRow("non-number part") << joined({ "x", "5", "6" }) << QColor(0, 5, 6);
}

void TestColors::colorText()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(stringToColor(text), color);
    // The round trip starts from the colour, not the text, since "4, 5, 6, 7" loses its last part
    // on reading.
    if (color.isValid())
        QCOMPARE(stringToColor(colorToString(color)), color);
}

void TestColors::colorToStringOfInvalid()
{
    // An invalid colour becomes an empty text, which stringToColor() reads back as invalid.
    QCOMPARE(colorToString(QColor()), QString());
    QCOMPARE(colorToString(QColor(255, 0, 12)), QStringLiteral("255\x1f" "0\x1f" "12"));
}

void TestColors::lightenColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("lighter");
    // The step shrinks towards white: 0 and 100 gain 30, 200 gains 17, 250 gains 2 and 255
    // nothing, so no channel passes 255.
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(30, 30, 30);
    QTest::newRow("light grey") << QColor(200, 200, 200) << QColor(217, 217, 217);
    QTest::newRow("near white") << QColor(250, 250, 250) << QColor(252, 252, 252);
    QTest::newRow("alpha kept") << QColor(0, 100, 255, 80) << QColor(30, 130, 255, 80);
}

void TestColors::lightenColor()
{
    QFETCH(QColor, color);
    QFETCH(QColor, lighter);
    // The leading :: is needed because the test method of the same name hides the free function;
    // the same goes for the two tests below.
    QCOMPARE(::lightenColor(color), lighter);
}

void TestColors::isLightColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("light");
    // The threshold itself counts as light, and taking one off red alone is enough to fall below
    // it.
    QTest::newRow("mid grey, exactly the threshold") << QColor(128, 128, 128) << true;
    QTest::newRow("just below") << QColor(127, 128, 128) << false;
    QTest::newRow("white") << QColor(255, 255, 255) << true;
    QTest::newRow("pure blue") << QColor(0, 0, 255) << false;
}

void TestColors::isLightColor()
{
    QFETCH(QColor, color);
    QFETCH(bool, light);
    QCOMPARE(::isLightColor(color), light);
}

void TestColors::contrastingTextColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<QColor>("text");
    QTest::newRow("dark") << QColor(20, 20, 20) << false << QColor(Qt::white);
    QTest::newRow("light") << QColor(240, 240, 240) << false << QColor(Qt::black);
    QTest::newRow("dark, grey") << QColor(20, 20, 20) << true << QColor(208, 208, 208);
    // With grey set, white softens to 208 and black to 64. At exactly 128 the background counts as
    // light, as in isLightColor(), so the text is the dark grey.
    QTest::newRow("threshold, grey") << QColor(128, 128, 128) << true << QColor(64, 64, 64);
}

void TestColors::contrastingTextColor()
{
    QFETCH(QColor, background);
    QFETCH(bool, grey);
    QFETCH(QColor, text);
    QCOMPARE(::contrastingTextColor(background, grey), text);
}

void TestColors::schemeAndRoleNames()
{
    QCOMPARE(colorRoleKey(int(ColorRole::Arrow)), QStringLiteral("arrow"));
    QCOMPARE(colorRoleKey(int(ColorRole::Shadow)), QStringLiteral("shadow"));
    QCOMPARE(colorRoleKey(15), QString());
    QCOMPARE(colorSchemeText(4), QStringLiteral("The Blues"));
    // The text for an unknown scheme is that of the custom one, while toColorScheme() below turns
    // an unknown number into 1.
    QCOMPARE(colorSchemeText(12), QStringLiteral("Custom"));
    // The order is part of the result: it is not numeric, holds each scheme from 0 to 10 once and
    // ends with the custom one.
    QCOMPARE(colorSchemeValues(), QList<int>({ 1, 2, 3, 7, 5, 4, 6, 8, 10, 9, 0 }));
    QCOMPARE(toColorScheme(10), 10);
    QCOMPARE(toColorScheme(11), 1);
    QCOMPARE(defaultColorScheme(true), 7);
    QCOMPARE(Settings::customColorKey(int(ColorRole::TransformBox)), QStringLiteral("custom_color_transform_box"));
}

DARTFOLD_TEST_MAIN(TestColors)
#include "tst_colors.moc"
