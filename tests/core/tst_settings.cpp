/*
 * Tests the settings store: which file it opens, which reads go through a cache, what defaults
 * apply and how values and keys look on disk. Nearly all of it works on numbered ini files in one
 * temporary folder, so no test sees another's values. Where persistence matters, a test writes in
 * an inner block, lets that store close and opens the same path again, so the checks do not depend
 * on the first object's cache. The dark mode probe and the default fonts are set through static
 * functions and outlive a store, so the tests that set them also reset them.
 */
#include "core/settings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storeChoice_data();
    void storeChoice();
    void cachedDefaultSurvivesAnotherDefault();
    void cachedContains();
    void testAndSetFlagOncePerStore();
    void intMap();
    void updateIntervalDays_data();
    void updateIntervalDays();
    void keysKeepTheirStoredSpelling_data();
    void keysKeepTheirStoredSpelling();
    void cachedAndDirectKeys();
    void colorScheme_data();
    void colorScheme();
    void dateFormatsDefault_data();
    void dateFormatsDefault();
    void dateFormatsStayUntilWritten();
    void fonts();
    void countersAndDates();
    void splitterWidths();
    void colourKeys();

private:
    QString freshIniPath();

    QTemporaryDir m_dir;
    // Raised by freshIniPath() for each new name, so two stores share a file only when a test
    // reuses the path on purpose.
    int m_fileCount = 0;
};

void TestSettings::initTestCase()
{
    // Never touch the real user's settings: the native store goes to the temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The paths must be set before the first store is made, because QSettings objects that already
    // exist keep their old location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("native")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("native")));
    Settings::setDesktopDarkModeProbe(nullptr);
}

// The first call gives store1.ini, the next store2.ini. Only the name is made here; the file does
// not exist yet, so a store opened on it starts out with defaults.
QString TestSettings::freshIniPath()
{
    return m_dir.filePath(QStringLiteral("store%1.ini").arg(++m_fileCount));
}

void TestSettings::storeChoice_data()
{
    QTest::addColumn<bool>("iniPresent");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("storage");

    QTest::newRow("ini file present") << true << false << int(Settings::IniFileStorage);
    // An ini file that cannot be written is still preferred to the native store.
    QTest::newRow("ini file read-only") << true << true << int(Settings::IniFileStorage);
    QTest::newRow("no ini file") << false << false << int(Settings::NativeStorage);
}

void TestSettings::storeChoice()
{
    QFETCH(bool, iniPresent);
    QFETCH(bool, readOnly);
    QFETCH(int, storage);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString iniPath = folder.filePath(QStringLiteral("dartfold.ini"));
    if (iniPresent) {
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings keeps keys without a group under [General] in an INI file, so this one is read
        // as plain show_comments.
        file.write("[General]\nshow_comments=false\n");
        file.close();
        if (readOnly)
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser));
    }

    // The choice depends on what is in the folder at this call, so the file and its permissions
    // have to be ready before it.
    const std::unique_ptr<Settings> store = Settings::createForFolder(folder.path());
    QCOMPARE(store->storage(), storage);
    if (iniPresent) {
        QCOMPARE(store->fileName(), iniPath);
        QCOMPARE(store->showComments(), false);
    } else {
        // The native store lies under m_dir because of the paths set in initTestCase().
        QVERIFY(store->fileName().startsWith(m_dir.path()));
        QCOMPARE(Settings::nativeStorageText(), QDir::toNativeSeparators(store->fileName()));
    }
    // Some platforms refuse to delete a read-only file, which would keep the temporary folder from
    // being removed.
    if (readOnly)
        QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestSettings::cachedDefaultSurvivesAnotherDefault()
{
    Settings store(freshIniPath());
    QCOMPARE(store.cachedValue(QStringLiteral("absent"), QStringLiteral("A")).toString(), QStringLiteral("A"));
    // The first read put its default "A" in the cache, so the new default "B" is ignored. The key
    // now counts as present in the cache while the store itself still lacks it.
    QCOMPARE(store.cachedValue(QStringLiteral("absent"), QStringLiteral("B")).toString(), QStringLiteral("A"));
    QVERIFY(store.cachedContains(QStringLiteral("absent")));
    QVERIFY(!store.contains(QStringLiteral("absent")));

    // A cached write replaces the remembered default and also reaches the store, as the two reads
    // below show.
    store.setCachedValue(QStringLiteral("absent"), QStringLiteral("C"));
    QCOMPARE(store.cachedValue(QStringLiteral("absent"), QStringLiteral("B")).toString(), QStringLiteral("C"));
    QCOMPARE(store.value(QStringLiteral("absent")).toString(), QStringLiteral("C"));
}

void TestSettings::cachedContains()
{
    Settings store(freshIniPath());
    store.setValue(QStringLiteral("stored"), 5);
    // Asking whether the key exists also loads its value, 5, into the cache.
    QVERIFY(store.cachedContains(QStringLiteral("stored")));
    // The value is cached now: a later direct write is not seen through the cache.
    store.setValue(QStringLiteral("stored"), 6);
    QCOMPARE(store.cachedValue(QStringLiteral("stored"), 0).toInt(), 5);

    // A miss must not be remembered as a value: the next read still gets its own default, 7.
    QVERIFY(!store.cachedContains(QStringLiteral("nowhere")));
    QCOMPARE(store.cachedValue(QStringLiteral("nowhere"), 7).toInt(), 7);
}

void TestSettings::testAndSetFlagOncePerStore()
{
    const QString path = freshIniPath();
    {
        Settings store(path);
        // The call returns the state from before it and leaves the flag set, so only the first
        // caller sees false.
        QCOMPARE(store.testAndSetFlag(QStringLiteral("warn_javascript_decimal")), false);
        QCOMPARE(store.testAndSetFlag(QStringLiteral("warn_javascript_decimal")), true);
        QCOMPARE(store.boolValue(QStringLiteral("warn_javascript_decimal")), true);
    }
    Settings restarted(path);
    // The flag is kept in the file, so a new store on the same path finds it already set.
    QCOMPARE(restarted.testAndSetFlag(QStringLiteral("warn_javascript_decimal")), true);
}

void TestSettings::intMap()
{
    const QString path = freshIniPath();
    {
        Settings store(path);
        QVERIFY(store.intMap(QStringLiteral("absent_map")).isEmpty());
        QVariantMap mixed;
        // A value that is no number keeps its key and reads as 0 instead of dropping the entry or
        // spoiling the rest of the map.
        mixed.insert(QStringLiteral("a"), QStringLiteral("not a number"));
        mixed.insert(QStringLiteral("b"), 3);
        store.setValue(QStringLiteral("mixed"), mixed);
        store.setIntMap(QStringLiteral("written"), { { QStringLiteral("csv"), 0 }, { QStringLiteral("xlsx"), 1 } });
    }
    Settings restarted(path);
    const QMap<QString, int> expectedMixed = { { QStringLiteral("a"), 0 }, { QStringLiteral("b"), 3 } };
    QCOMPARE(restarted.intMap(QStringLiteral("mixed")), expectedMixed);
    const QMap<QString, int> expectedWritten = { { QStringLiteral("csv"), 0 }, { QStringLiteral("xlsx"), 1 } };
    QCOMPARE(restarted.intMap(QStringLiteral("written")), expectedWritten);
}

void TestSettings::updateIntervalDays_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("days");
    QTest::newRow("daily") << 0 << 1;
    QTest::newRow("weekly") << 1 << 7;
    QTest::newRow("monthly") << 2 << 30;
    // Indexes outside 0 to 2 give 0 days instead of reading past the table of intervals.
    QTest::newRow("past the end") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestSettings::updateIntervalDays()
{
    QFETCH(int, index);
    QFETCH(int, days);
    QCOMPARE(Settings::updateIntervalDays(index), days);
}

using SettingWriter = std::function<void(Settings &)>;
// QTest columns hold their values as QVariant, which needs the function type to be known to the
// meta-type system.
Q_DECLARE_METATYPE(SettingWriter)

void TestSettings::keysKeepTheirStoredSpelling_data()
{
    // Each row pairs one setter with the exact key it must write and the value expected under that
    // key.
    QTest::addColumn<SettingWriter>("write");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");

    // The spelling is part of the stored format. Changing it in the key would cut users off from
    // values they have already saved.
    QTest::newRow("find_case_senstive")
            << SettingWriter([](Settings &s) { s.setFindCaseSenstive(true); })
            << "find_case_senstive" << QVariant(true);
    QTest::newRow("num_col_frequences")
            << SettingWriter([](Settings &s) { s.setNumColFrequences(35); })
            << "num_col_frequences" << QVariant(35);
    QTest::newRow("show_percentages_in_col_frquencies")
            << SettingWriter([](Settings &s) { s.setShowPercentagesInColFrquencies(false); })
            << "show_percentages_in_col_frquencies" << QVariant(false);
    QTest::newRow("total_next_exp_rows_to_notify")
            << SettingWriter([](Settings &s) { s.setTotalNextExpRowsToNotify(8); })
            << "total_next_exp_rows_to_notify" << QVariant(8);
    QTest::newRow("show_advanced_transforms")
            << SettingWriter([](Settings &s) { s.setShowAdvancedTransforms(false); })
            << "show_advanced_transforms" << QVariant(false);
    QTest::newRow("default_export_extension")
            << SettingWriter([](Settings &s) { s.setDefaultExportExtension(QStringLiteral("tsv")); })
            << "default_export_extension" << QVariant(QStringLiteral("tsv"));
    QTest::newRow("item_summary_col_widths")
            << SettingWriter([](Settings &s) { s.setItemSummaryColWidths({ 40, 90 }); })
            << "item_summary_col_widths" << QVariant(QVariantList { 40, 90 });
    // Index 2 selects the arrow color. The color is stored as its decimal red, green and blue
    // parts joined by the character 0x1f. The literal is split into pieces because a hex escape
    // takes every hex digit that follows, so the 2 after the first separator would otherwise
    // become part of the escape.
    QTest::newRow("custom_color_arrow")
            << SettingWriter([](Settings &s) { s.setCustomColor(2, QColor(1, 2, 3)); })
            << "custom_color_arrow" << QVariant(QStringLiteral("1\x1f" "2\x1f" "3"));
}

void TestSettings::keysKeepTheirStoredSpelling()
{
    QFETCH(SettingWriter, write);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);

    const QString path = freshIniPath();
    {
        // The block ends the store before the file is read again, so its pending writes are
        // flushed.
        Settings store(path);
        write(store);
    }
    // A plain QSettings bypasses the Settings accessors, so a wrong key cannot be hidden by a
    // getter that uses the same wrong key.
    QSettings plain(path, QSettings::IniFormat);
    QVERIFY2(plain.contains(key), qPrintable(plain.allKeys().join(QLatin1Char(' '))));
    QVariant actual = plain.value(key);
    // INI text has no types: 35 comes back as the string "35". It is converted to the type the row
    // expects before the two are compared.
    QVERIFY(actual.convert(stored.userType()));
    QCOMPARE(actual, stored);
}

void TestSettings::cachedAndDirectKeys()
{
    Settings store(freshIniPath());
    // Cached: once read, a write behind the cache's back is not seen.
    QCOMPARE(store.processingDelay(), 2.0);
    // setValue() goes straight to the store and leaves the cached 2.0 in place; only the setter
    // below updates both.
    store.setValue(QStringLiteral("processing_delay"), 5.0);
    QCOMPARE(store.processingDelay(), 2.0);
    store.setProcessingDelay(3.5);
    QCOMPARE(store.processingDelay(), 3.5);

    // Direct: always the store's value.
    QCOMPARE(store.beepAfterProcessing(), false);
    store.setValue(QStringLiteral("beep_after_processing"), true);
    QCOMPARE(store.beepAfterProcessing(), true);
    QCOMPARE(store.autoUpdateInterval(), 1);
    store.setValue(QStringLiteral("auto_update_interval"), 3);
    // The stored 3 is returned unchanged by the getter, and it is the conversion to days that
    // turns an unknown index into 0.
    QCOMPARE(Settings::updateIntervalDays(store.autoUpdateInterval()), 0);
}

void TestSettings::colorScheme_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<int>("scheme");

    // Only an unset key asks the desktop: 1 for light, 7 for dark. A stored 0 is a real choice and
    // wins over a dark desktop, while 11, 12 and -1 are out of range and give 1, even when the
    // desktop is dark.
    QTest::newRow("unset, light desktop") << QVariant() << false << 1;
    QTest::newRow("unset, dark desktop") << QVariant() << true << 7;
    QTest::newRow("stored 7") << QVariant(7) << false << 7;
    QTest::newRow("stored 0") << QVariant(0) << true << 0;
    QTest::newRow("stored 12") << QVariant(12) << true << 1;
    QTest::newRow("stored 11") << QVariant(11) << false << 1;
    QTest::newRow("stored -1") << QVariant(-1) << false << 1;
}

void TestSettings::colorScheme()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, desktopDark);
    QFETCH(int, scheme);

    // The probe is shared by all stores, so it is set before the read and cleared at the end. It
    // captures the flag by value and does not depend on this function's variables.
    Settings::setDesktopDarkModeProbe([desktopDark] { return desktopDark; });
    Settings store(freshIniPath());
    // An invalid QVariant in the row means that the key is left unset.
    if (stored.isValid())
        store.setValue(QStringLiteral("color_scheme"), stored);
    QCOMPARE(store.colorScheme(), scheme);
    Settings::setDesktopDarkModeProbe(nullptr);
}

void TestSettings::dateFormatsDefault_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("formats");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The expected row below holds only while Qt's own locale data gives this short format, so
    // that is checked first.
    QCOMPARE(us.dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yy"));
    QTest::newRow("United States") << us << Settings::defaultMonthFirstDateFormats();

    const QLocale germany(QLocale::German, QLocale::Germany);
    const QString germanShort = germany.dateFormat(QLocale::ShortFormat);
    // The German row tests a short format that the built-in list lacks. If the list already held
    // it, there would be no reason to expect it in front.
    QVERIFY(!Settings::defaultDayFirstDateFormats().split(QLatin1Char('\n')).contains(germanShort));
    QTest::newRow("Germany, unlisted short format")
            << germany << germanShort + QLatin1Char('\n') + Settings::defaultDayFirstDateFormats();
}

void TestSettings::dateFormatsDefault()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, formats);

    Settings store(freshIniPath());
    store.setLocale(locale);
    QCOMPARE(store.dateFormats(), formats);
    QCOMPARE(store.dateFormatList(), formats.split(QLatin1Char('\n')));
    QCOMPARE(store.firstDateFormat(), formats.section(QLatin1Char('\n'), 0, 0));
    // Eleven line breaks mean twelve formats in each list. For Germany the default therefore has
    // thirteen, with the locale's own format first.
    QCOMPARE(Settings::defaultMonthFirstDateFormats().count(QLatin1Char('\n')), 11);
    QCOMPARE(Settings::defaultDayFirstDateFormats().count(QLatin1Char('\n')), 11);
}

void TestSettings::dateFormatsStayUntilWritten()
{
    Settings store(freshIniPath());
    store.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString first = store.dateFormats();
    store.setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The default is worked out at the first read and then kept, so a later change of locale does
    // not alter the formats.
    QCOMPARE(store.dateFormats(), first);

    // Splitting this text at the line breaks gives four parts, two of them empty. The list keeps
    // only the two real formats.
    store.setDateFormats(QStringLiteral("yyyy-MM-dd\n\ndd.MM.yyyy\n"));
    QCOMPARE(store.dateFormatList(), QStringList({ QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy") }));
    QCOMPARE(store.firstDateFormat(), QStringLiteral("yyyy-MM-dd"));

    // An empty text that was written on purpose stays empty and does not bring the locale's
    // defaults back.
    store.setDateFormats(QString());
    QCOMPARE(store.firstDateFormat(), QString());
}

void TestSettings::fonts()
{
    QFont uiDefault(QStringLiteral("DejaVu Sans"), 11);
    QFont dataDefault(QStringLiteral("DejaVu Sans Mono"), 9);
    Settings::setDefaultFonts(uiDefault, dataDefault);

    const QString path = freshIniPath();
    {
        Settings store(path);
        QCOMPARE(store.uiFont(), uiDefault);
        QCOMPARE(store.dataFont(), dataDefault);
        QFont chosen(QStringLiteral("Liberation Serif"), 14);
        store.setDataFont(chosen);
        // The map does not describe a font. After the restart uiFont() therefore gives a plain
        // QFont(), and not the default set above, which applies only while the key is unset.
        store.setValue(QStringLiteral("ui_font"), QVariantMap { { QStringLiteral("x"), 1 } });
    }
    Settings restarted(path);
    QCOMPARE(restarted.dataFont().family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(restarted.dataFont().pointSize(), 14);
    QCOMPARE(restarted.uiFont(), QFont());
    // The default fonts are shared by all stores and would otherwise carry over into later tests.
    Settings::setDefaultFonts(QFont(), QFont());
}

void TestSettings::countersAndDates()
{
    const QString path = freshIniPath();
    // The number is larger than 4294967295, the 32-bit limit, so a detour through a 32-bit type
    // would change it.
    const quint64 manyRows = Q_UINT64_C(12345678901);
    {
        Settings store(path);
        QVERIFY(!store.lastUpdatedCheck().isValid());
        QVERIFY(store.totalRowsProcessedStartDate().isNull());
        QCOMPARE(store.totalRowsProcessed(), quint64(0));
        QCOMPARE(store.sessions(), 0);
        store.incrementSessions();
        store.incrementSessions();
        store.setTotalRowsProcessed(manyRows);
        store.setLastUpdatedCheck(QDate(2026, 3, 4));
        store.setTotalRowsProcessedStartDate(QDate(2025, 1, 2));
        store.setLocale(QLocale(QLocale::French, QLocale::Canada));
    }
    Settings restarted(path);
    QCOMPARE(restarted.sessions(), 2);
    QCOMPARE(restarted.totalRowsProcessed(), manyRows);
    QCOMPARE(restarted.lastUpdatedCheck(), QDate(2026, 3, 4));
    // Dates are stored as ISO text, which reads the same whatever locale is set.
    QCOMPARE(restarted.value(QStringLiteral("last_updated_check")).toString(), QStringLiteral("2026-03-04"));
    QCOMPARE(restarted.totalRowsProcessedStartDate(), QDate(2025, 1, 2));
    QCOMPARE(restarted.locale(), QLocale(QLocale::French, QLocale::Canada));
}

void TestSettings::splitterWidths()
{
    const QString path = freshIniPath();
    {
        Settings store(path);
        QCOMPARE(store.splitterWidths(), QList<int>({ 100, 600, 300 }));
        QCOMPARE(store.itemSummarySortCol(1), 1);
        QVERIFY(store.itemSummaryColOrder().isEmpty());
        store.setSplitterWidths({ 150, 500, 250 });
        store.setItemSummaryColOrder({ 2, 0, 1 });
    }
    Settings restarted(path);
    QCOMPARE(restarted.splitterWidths(), QList<int>({ 150, 500, 250 }));
    // Each width has its own key, numbered from 1, so the second of the three widths is found
    // under splitter_width_2.
    QCOMPARE(restarted.value(QStringLiteral("splitter_width_2")).toInt(), 500);
    // The list is a column order, so it must come back as written and not sorted.
    QCOMPARE(restarted.itemSummaryColOrder(), QList<int>({ 2, 0, 1 }));
}

void TestSettings::colourKeys()
{
    const QString path = freshIniPath();
    {
        Settings store(path);
        QCOMPARE(store.changedDataColor(), QColor(77, 138, 255));
        QCOMPARE(store.verifyFailErrorColor(), QColor(231, 64, 91));
        QCOMPARE(store.verifyFailWarningColor(), QColor(234, 143, 6));
        QCOMPARE(store.verifyFailInfoColor(), QColor(237, 180, 5));
        store.setVerifyFailInfoColor(QColor(1, 2, 3));
        // An invalid color is a value of its own: after the restart it is still invalid and does
        // not fall back to the default (77, 138, 255).
        store.setChangedDataColor(QColor());
    }
    Settings restarted(path);
    QCOMPARE(restarted.verifyFailInfoColor(), QColor(1, 2, 3));
    QVERIFY(!restarted.changedDataColor().isValid());
}

DARTFOLD_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
