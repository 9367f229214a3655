/*
 * Checks how the program looks and what it hands to the desktop: the effective light or dark
 * theme, icon lookup, file dialog options, clipboard text, mail and web links, and the locale and
 * system texts. Table-driven tests come in pairs, a _data method adding rows that its partner
 * fetches. initTestCase builds the application object and routes mailto and https links to a
 * UrlCatcher, so the link tests read what would have been opened. The settings and the dark mode
 * probe outlive a single test, so tests that replace the probe put paletteIsDark back at their
 * end.
 */
#include "testapplication.h"

#include "core/appaccess.h"
#include "core/clipboarddata.h"
#include "core/enums.h"
#include "core/locales.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "core/theme.h"
#include "core/weblinks.h"

#include <QDesktopServices>
#include <QMimeData>
#include <QUrlQuery>
#include <QtTest>

// Catches the links that would go to the browser or the mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this slot by its name at run time, so it must stay a slot called
    // openUrl that takes one QUrl; the compiler does not notice a rename.
    void openUrl(const QUrl &url) { urls.append(url); }
};

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void effectiveUiTheme_data();
    void effectiveUiTheme();
    void everyIconNameShowsAnIcon_data();
    void everyIconNameShowsAnIcon();
    void iconThemeFollowsTheLook();
    void fileDialogOptionsFollowSetting();
    void mimeDataText_data();
    void mimeDataText();
    void sendMail_data();
    void sendMail();
    void webLinkCarriesSourceAndVersion();
    void localeTexts();
    void systemTexts();

private:
    // Held by pointer so that it is built in initTestCase and destroyed in cleanupTestCase, not
    // together with the test object.
    std::unique_ptr<TestApplication> m_test;
    UrlCatcher m_catcher;
    bool m_desktopDark = false;
};

void TestTheme::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // A handler is registered for one scheme at a time. A link with another scheme would still go
    // to the real desktop.
    for (const QString &scheme : {QStringLiteral("mailto"), QStringLiteral("https")})
        QDesktopServices::setUrlHandler(scheme, &m_catcher, "openUrl");
}

void TestTheme::cleanupTestCase()
{
    // QDesktopServices keeps a pointer to the catcher, so the handlers go before the application
    // and the test object do.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    m_test.reset();
}

void TestTheme::effectiveUiTheme_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<int>("expected");
    // The rows fix the meaning of the stored number: 0 follows the desktop, 1 is light and 2 is
    // dark, whatever the probe answers.
    QTest::newRow("automatic, light desktop") << 0 << false << int(UiTheme::Light);
    QTest::newRow("automatic, dark desktop") << 0 << true << int(UiTheme::Dark);
    QTest::newRow("dark whatever the desktop") << 2 << false << int(UiTheme::Dark);
    QTest::newRow("light whatever the desktop") << 1 << true << int(UiTheme::Light);
    // 7 is no known setting and is treated like 0: the probe answers true, so the result is dark.
    QTest::newRow("unknown number follows the desktop") << 7 << true << int(UiTheme::Dark);
}

void TestTheme::effectiveUiTheme()
{
    QFETCH(int, setting);
    QFETCH(bool, desktopDark);
    QFETCH(int, expected);
    settings()->setUiTheme(setting);
    // The probe stands in for the real desktop. It captures the flag by value, so it does not
    // depend on this method's locals.
    Settings::setDesktopDarkModeProbe([desktopDark] { return desktopDark; });
    // The leading :: is needed because the test method of the same name hides the free function.
    QCOMPARE(::effectiveUiTheme(), expected);
    Settings::setDesktopDarkModeProbe(&paletteIsDark);
}

void TestTheme::everyIconNameShowsAnIcon_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("theme");
    for (const QString &name : themedIconFileNames()) {
        // The suffix keeps the two rows of one file apart in the test output, for example
        // "close_18.png light" and "close_18.png dark".
        QTest::newRow(qPrintable(name + QStringLiteral(" light"))) << name << int(UiTheme::Light);
        QTest::newRow(qPrintable(name + QStringLiteral(" dark"))) << name << int(UiTheme::Dark);
    }
}

// Icon-only buttons are blank without an icon: every name the program uses must give a picture.
void TestTheme::everyIconNameShowsAnIcon()
{
    QFETCH(QString, fileName);
    QFETCH(int, theme);
    settings()->setUiTheme(theme);
    const QIcon icon = themedIcon(fileName);
    QVERIFY2(!icon.isNull(), qPrintable(fileName));
    QVERIFY2(!themedPixmap(fileName).isNull(), qPrintable(fileName));
}

void TestTheme::iconThemeFollowsTheLook()
{
    // With the desktop fixed to light, a dark result can come only from the setting.
    Settings::setDesktopDarkModeProbe([] { return false; });
    settings()->setUiTheme(int(UiTheme::Dark));
    // The returned icon is dropped on purpose: the comparisons below read the theme names that
    // QIcon holds after a lookup.
    themedIcon(QStringLiteral("close_18.png"));
    QCOMPARE(QIcon::fallbackThemeName(), programIconThemeName(true));
    // A desktop icon theme drawn for the light look is not used for the dark one.
    QCOMPARE(QIcon::themeName(), programIconThemeName(true));
    // The switch back to light shows that the names follow a later change and are not settled by
    // the first lookup.
    settings()->setUiTheme(int(UiTheme::Light));
    themedIcon(QStringLiteral("close_18.png"));
    QCOMPARE(QIcon::fallbackThemeName(), programIconThemeName(false));
    // Freedesktop names only; our own pictures come from the resources.
    QVERIFY(freedesktopIconNames(QStringLiteral("join.png")).isEmpty());
    // value(0) gives an empty string for an empty list, so a missing name fails the comparison
    // instead of reading out of range.
    QCOMPARE(freedesktopIconNames(QStringLiteral("close_18.png")).value(0), QStringLiteral("window-close"));
    Settings::setDesktopDarkModeProbe(&paletteIsDark);
}

void TestTheme::fileDialogOptionsFollowSetting()
{
    settings()->setUseNativeFileDialogs(true);
    // With native dialogs the caller's options come back unchanged; without them one flag is added
    // and ShowDirsOnly must survive.
    QCOMPARE(fileDialogOptions(QFileDialog::ShowDirsOnly), QFileDialog::Options(QFileDialog::ShowDirsOnly));
    settings()->setUseNativeFileDialogs(false);
    QCOMPARE(fileDialogOptions(QFileDialog::ShowDirsOnly),
             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void TestTheme::mimeDataText_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Both formats are present and the CSV bytes win. They are read as UTF-8, so C3 A9 becomes one
    // character.
    QTest::newRow("csv preferred") << QByteArray("a,\xc3\xa9") << "a\tb" << QString::fromUtf8("a,\xc3\xa9");
    QTest::newRow("plain text") << QByteArray() << "a\tb" << "a\tb";
    QTest::newRow("nothing") << QByteArray() << "" << "";
}

void TestTheme::mimeDataText()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QMimeData data;
    // An empty column means that the format is absent from the mime data, not present with empty
    // content.
    if (!csv.isEmpty())
        data.setData(csvMimeType(), csv);
    if (!text.isEmpty())
        data.setText(text);
    QCOMPARE(::mimeDataText(&data), expected);
    QCOMPARE(::mimeDataText(nullptr), QString());
}

void TestTheme::sendMail_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QStringList>("queryKeys");
    QTest::newRow("subject only") << "Hello" << "" << "" << QStringList({"subject"});
    // Unescaped, the & in the body would end it after "a" and start a cc item. The expected keys
    // show that it stays inside the body.
    QTest::newRow("ampersand and question mark stay text")
        << "Q&A? x=1" << "a&cc=evil@example.com?&b" << "" << QStringList({"subject", "body"});
    QTest::newRow("all parts") << "Hi" << "Line 1\nLine 2 100%" << "c@example.com"
                               << QStringList({"subject", "body", "cc"});
}

void TestTheme::sendMail()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, cc);
    QFETCH(QStringList, queryKeys);
    // The catcher is shared by all rows and by the web link test, so links from earlier runs must
    // go first.
    m_catcher.urls.clear();
    QVERIFY(::sendMail(QStringLiteral("help@example.com"), cc, QString(), subject, body));
    QCOMPARE(m_catcher.urls.size(), 1);
    const QUrl url = m_catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("help@example.com"));
    const QUrlQuery query(url);
    QStringList keys;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        keys.append(item.first);
    // This checks the order of the items too, and that an empty body, cc or third argument leaves
    // no key behind.
    QCOMPARE(keys, queryKeys);
    // queryItemValue gives an empty string for a missing key, so these three comparisons also hold
    // for rows without a body or cc.
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), cc);
}

void TestTheme::webLinkCarriesSourceAndVersion()
{
    m_catcher.urls.clear();
    QVERIFY(makeWebLink(QStringLiteral("https://example.com/help/join")));
    QCOMPARE(m_catcher.urls.size(), 1);
    const QUrl url = m_catcher.urls.first();
    // With the query removed, the address must be just what was passed in.
    QCOMPARE(url.toString(QUrl::RemoveQuery), QStringLiteral("https://example.com/help/join"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("utm_source")), QStringLiteral("desktop"));
    QVERIFY(!query.queryItemValue(QStringLiteral("utm_campaign")).isEmpty());
    // The version with its dots turned into underscores. This text and the one in systemTexts must
    // change together with the program's version.
    QCOMPARE(query.queryItemValue(QStringLiteral("v")), QStringLiteral("2_9_0"));
}

void TestTheme::localeTexts()
{
    QCOMPARE(localeName(QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("English/United Kingdom"));
    const QMap<QString, QLocale::Language> languages = allLanguages();
    QCOMPARE(languages.value(QStringLiteral("German")), QLocale::German);
    const QMap<QString, QLocale::Country> countries = countriesForLanguage(QLocale::German);
    // Single countries are checked rather than the whole map, because the full list depends on
    // Qt's own locale data.
    QVERIFY(countries.contains(QStringLiteral("Austria")));
    QVERIFY(countries.contains(QStringLiteral("Germany")));
    QVERIFY(!countries.contains(QStringLiteral("France")));
}

void TestTheme::systemTexts()
{
    QCOMPARE(versionText(), QStringLiteral("v2.9.0"));
    // The expected prefix ties this test to a Linux machine.
    QVERIFY(osNameText().startsWith(QLatin1String("Linux")));
    QVERIFY(!buildDateTimeText().isEmpty());
}

// The moc output is included below because the Q_OBJECT classes are declared in this source file
// and not in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestTheme)
#include "tst_theme.moc"
