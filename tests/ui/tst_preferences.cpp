// The Preferences window with its colour scheme editor, and the extension
// table and locale chooser it is made of.
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "ui/panels/localewidget.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/fileextensionstablewidget.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/preferencesdialog.h"
#include "ui/widgets/tips.h"
#include "ui_preferencesdialog.h"
#include "testwaits.h"

#include <QComboBox>
#include <QFontDialog>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The combo keeps each scheme's number as item data, so the row is searched for by that number and
// does not depend on the order of the list. findData() gives -1 when the scheme is not listed.
int schemeIndex(const Ui::PreferencesDialog *form, ColorScheme scheme)
{
    return form->m_colorSchemeComboBox->findData(int(scheme));
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void okWritesWhatTheWindowShows();
    void cancelWritesNothing();
    void storedDatesNoLongerFollowTheLocale();
    void zoomWheelTextsSayCtrl();
    void duplicateExtensionKeepsWindowOpen_data();
    void duplicateExtensionKeepsWindowOpen();
    void unknownStoredSchemeIsCustom();
    void setCustomToScheme_data();
    void setCustomToScheme();
    void customColorsStored();
    void previewFollowsChosenScheme();
    void storeLocationSwitchesAtOnce();
    void storeLocationsOfThisPlatform();
    void proportionalDataFontTipOnce();
    void extensionTable();
    void localeChooser();

private:
    // One settings store serves the whole class. What a test writes is still there for the next
    // one unless init() or the test itself sets it again.
    Settings *store() const { return m_application.application()->settings(); }

    TestApplication m_application;
};

// Runs before each test and each data row. The scheme and the recorded messages are put back
// because later checks compare against Modern and count messages from zero.
void TestPreferences::init()
{
    store()->setColorScheme(int(ColorScheme::Modern));
    m_application.messages.clear();
}

// A balloon left open by one test would make a later check of isBalloonVisible() meaningless.
void TestPreferences::cleanup()
{
    BalloonTip::hideBalloon();
}

void TestPreferences::okWritesWhatTheWindowShows()
{
    // These have to be stored before the dialog is built, as the checks below read the form right
    // after its constructor. The delay, for example, must come up as 1.5.
    store()->setProcessingDelay(1.5);
    store()->setOpenAutoRun(4);
    store()->setBlockedInputExtensions(QStringLiteral("exe, bat"));
    PreferencesDialog dialog(nullptr);
    const Ui::PreferencesDialog *form = dialog.form();
    QCOMPARE(form->m_delayDoubleSpinBox->value(), 1.5);
    // The auto-run choice is found by its value, not its place.
    QCOMPARE(form->m_openAutoRunComboBox->currentText(), QStringLiteral("Disable auto run"));
    QCOMPARE(form->m_blockedInputExtensionsTextEdit->toPlainText(), QStringLiteral("exe, bat"));

    form->m_delayDoubleSpinBox->setValue(3.0);
    // The text is looked up for the same reason as above: "Disable outputs" stands for the stored
    // value 3 and "Disable auto run" for 4, whatever rows they are in.
    form->m_openAutoRunComboBox->setCurrentIndex(form->m_openAutoRunComboBox->findText(QStringLiteral("Disable outputs")));
    // The button only has to fill the form. The day-first formats are looked for in the store
    // after accept().
    form->m_defaultNonUSDatesButton->click();
    // The odd spacing and the blank line are deliberate: the text must come back from the store
    // exactly as typed, with no tidying on the way.
    form->m_blockedInputExtensionsTextEdit->setPlainText(QStringLiteral(" exe,\n\nbat "));
    form->m_iconSizeComboBox->setCurrentIndex(2);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(store()->processingDelay(), 3.0);
    QCOMPARE(store()->openAutoRun(), 3);
    QCOMPARE(store()->dateFormats(), Settings::defaultDayFirstDateFormats());
    QCOMPARE(store()->blockedInputExtensions(), QStringLiteral(" exe,\n\nbat "));
    QCOMPARE(store()->toolbarIconSize(), 2);
}

void TestPreferences::cancelWritesNothing()
{
    store()->setProcessingDelay(2.0);
    // The custom background is remembered first, because the Candy button below changes the custom
    // colours in the form and the store must not follow.
    const QColor background = store()->customColor(int(ColorRole::Background), QString());
    {
        PreferencesDialog dialog(nullptr);
        dialog.form()->m_delayDoubleSpinBox->setValue(4.5);
        dialog.form()->m_colorSchemeComboBox->setCurrentIndex(schemeIndex(dialog.form(), ColorScheme::Dark));
        dialog.form()->m_setCustomToCombo->setCurrentIndex(
            dialog.form()->m_setCustomToCombo->findData(int(ColorScheme::Candy)));
        dialog.form()->m_setCustomToButton->click();
        // The dialog is also destroyed at the end of this block, before the store is read, so a
        // write from its destructor would be noticed as well as one from reject().
        dialog.reject();
    }
    QCOMPARE(store()->processingDelay(), 2.0);
    QCOMPARE(store()->colorScheme(), int(ColorScheme::Modern));
    QCOMPARE(store()->customColor(int(ColorRole::Background), QString()), background);
}

// What the Locale help page says of the date formats, done as a person does
// it: OK stores the list; a new default locale later leaves it as it is.
void TestPreferences::storedDatesNoLongerFollowTheLocale()
{
    // The default locale lives in the shared store, so it is kept here and put back once the date
    // checks are done.
    const QLocale before = store()->locale();
    store()->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QString stored;
    QString usButton;
    QString nonUsButton;
    {
        PreferencesDialog dialog(nullptr);
        // Taken from the form while the locale is US English. This exact text must survive both
        // the first OK and the later change to German.
        stored = dialog.form()->m_dateTextEdit->toPlainText();
        usButton = dialog.form()->m_defaultUSDatesButton->text();
        nonUsButton = dialog.form()->m_defaultNonUSDatesButton->text();
        dialog.accept();
    }
    QCOMPARE(store()->dateFormats(), stored);
    {
        PreferencesDialog dialog(nullptr);
        // Only the locale is touched in this second window. Its OK writes the date list again, and
        // that list must be the stored one and not one derived from German.
        dialog.form()->m_defaultLocaleWidget->setLocale(QLocale(QLocale::German, QLocale::Germany), true);
        dialog.accept();
    }
    QCOMPARE(store()->locale(), QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(store()->dateFormats(), stored);
    store()->setLocale(before);

    QFile page(helpFilePath() + QStringLiteral("/Locale.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The help page has to name both buttons in bold with the very text they carry in the form.
    // Renaming a button therefore means changing Locale.html too.
    for (const QString &button : {usButton, nonUsButton})
        QVERIFY2(html.contains(QStringLiteral("<b>%1</b>").arg(button)), qPrintable(button));
    QVERIFY(html.contains(QLatin1String("no longer changes it")));
}

void TestPreferences::zoomWheelTextsSayCtrl()
{
    PreferencesDialog dialog(nullptr);
    const QComboBox *wheel = dialog.form()->m_mouseWheelComboBox;
    // Option is the macOS name of a modifier key, so no entry may mention it where the texts are
    // expected to speak of Ctrl and Alt.
    for (int index = 0; index < wheel->count(); ++index)
        QVERIFY(!wheel->itemText(index).contains(QLatin1String("Option")));
    QCOMPARE(wheel->itemText(0), QStringLiteral("Forward=Scroll up (+Ctrl=Zoom in)"));
    QVERIFY(!wheel->toolTip().contains(QLatin1String("Option")));
    QVERIFY(wheel->toolTip().endsWith(QLatin1String("\nHold down the Alt key to scroll left/right instead of up/down.")));
}

// Both rows use the same steps. What differs is the table that gets the duplicate and the tab
// title the message must name.
void TestPreferences::duplicateExtensionKeepsWindowOpen_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("tab");
    QTest::newRow("input") << false << "Input Extensions";
    QTest::newRow("output") << true << "Output Extensions";
}

void TestPreferences::duplicateExtensionKeepsWindowOpen()
{
    QFETCH(bool, output);
    QFETCH(QString, tab);
    store()->setProcessingDelay(2.0);
    const QMap<QString, int> extensions{{QStringLiteral("csv"), int(FileFormat::DelimitedText)}};
    // Both tables start with "csv", so a single added row is enough to make a duplicate in
    // whichever one is tested.
    store()->setInputFileExtensions(extensions);
    store()->setOutputFileExtensions(extensions);
    PreferencesDialog dialog(nullptr);
    FileExtensionsTableWidget *table = output ? dialog.form()->m_outputExtensionsTableWidget
                                              : dialog.form()->m_inputExtensionsTableWidget;
    dialog.form()->m_delayDoubleSpinBox->setValue(0.5);
    table->onAdd();
    // The check works on the cleaned extension: without the dot, the capitals and the trailing
    // space, ".CSV " is "csv" and collides with the row already there.
    table->item(table->lastRow(), 0)->setText(QStringLiteral(".CSV "));
    dialog.accept();
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Extension 'csv' appears more than once in '%1'.").arg(tab));
    QVERIFY(dialog.result() != QDialog::Accepted);
    // The delay was set to 0.5 in the form but the store still holds 2.0. The tables are therefore
    // checked before anything is written, and a refused OK leaves no half-saved settings.
    QCOMPARE(store()->processingDelay(), 2.0);
    // Mended, OK writes everything once.
    table->item(table->lastRow(), 0)->setText(QStringLiteral("csv2"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(store()->processingDelay(), 0.5);
    const QMap<QString, int> stored = output ? store()->outputFileExtensions() : store()->inputFileExtensions();
    QVERIFY(stored.contains(QStringLiteral("csv2")));
}

void TestPreferences::unknownStoredSchemeIsCustom()
{
    // No scheme in the combo has this number. The window must fall back to Custom instead of
    // showing an empty choice.
    store()->setColorScheme(12);
    PreferencesDialog dialog(nullptr);
    QCOMPARE(dialog.form()->m_colorSchemeComboBox->currentData().toInt(), int(ColorScheme::Custom));
    // isHidden() is asked because the dialog is never shown: isVisible() would be false for each
    // of its children, whatever the dialog had decided.
    QVERIFY(!dialog.form()->m_customColorsWidget->isHidden());
}

void TestPreferences::setCustomToScheme_data()
{
    QTest::addColumn<int>("scheme");
    // Thickness is in slider steps, which are half units of the drawn line: Dark's 8 steps are the
    // 4.0 that previewFollowsChosenScheme() reads from connectionThickness().
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("gradient");
    QTest::addColumn<bool>("shadows");
    QTest::newRow("Dark") << int(ColorScheme::Dark) << 8 << 0 << true;
    QTest::newRow("Quartzite") << int(ColorScheme::Quartzite) << 4 << 5 << true;
    QTest::newRow("Obsidian") << int(ColorScheme::Obsidian) << 8 << 9 << true;
    QTest::newRow("Sapphire") << int(ColorScheme::Sapphire) << 8 << 6 << true;
    // The one row without shadows. It also reaches the extra check that the shadow button then
    // shows a plain grey, as there is no scheme colour to show.
    QTest::newRow("Candy, without shadows") << int(ColorScheme::Candy) << 4 << 0 << false;
}

void TestPreferences::setCustomToScheme()
{
    QFETCH(int, scheme);
    QFETCH(int, thickness);
    QFETCH(int, gradient);
    QFETCH(bool, shadows);
    PreferencesDialog dialog(nullptr);
    const Ui::PreferencesDialog *form = dialog.form();
    form->m_setCustomToCombo->setCurrentIndex(form->m_setCustomToCombo->findData(scheme));
    form->m_setCustomToButton->click();
    QCOMPARE(form->m_connectionsThicknessSlider->value(), thickness);
    QCOMPARE(form->m_gradientSlider->value(), gradient);
    QCOMPARE(form->m_shadowsCheckBox->isChecked(), shadows);
    if (!shadows)
        QCOMPARE(form->m_shadowColorButton->color(), QColor(160, 160, 160));
    // The background stands for the copied colours: the button must show the same value the
    // built-in scheme uses.
    QCOMPARE(form->m_backgroundColorButton->color(), Colors::builtInColor(scheme, int(ColorRole::Background)));
}

void TestPreferences::customColorsStored()
{
    {
        PreferencesDialog dialog(nullptr);
        const Ui::PreferencesDialog *form = dialog.form();
        // Custom has to be the chosen scheme when OK is pressed, since the stored scheme number is
        // checked below along with the colours.
        form->m_colorSchemeComboBox->setCurrentIndex(schemeIndex(form, ColorScheme::Custom));
        // Candy is picked because it has no shadows, which gives the empty shadow entry checked
        // after OK.
        form->m_setCustomToCombo->setCurrentIndex(form->m_setCustomToCombo->findData(int(ColorScheme::Candy)));
        form->m_setCustomToButton->click();
        form->m_selectedFromOSCheckBox->setChecked(true);
        // While the selection colour follows the system, its button is only a display: it is
        // disabled and shows the current highlight colour.
        QVERIFY(!form->m_selectedColorButton->isEnabled());
        QCOMPARE(form->m_selectedColorButton->color(), highlightColor());
        form->m_connectionsThicknessSlider->setValue(5);
        form->m_noteTextColorButton->setColor(QColor(1, 2, 3));
        dialog.accept();
    }
    QCOMPARE(store()->colorScheme(), int(ColorScheme::Custom));
    // Two choices are stored as an empty colour: no shadows, and a selection colour taken from the
    // system. Writing the system's present colour instead would freeze it and lose the tick when
    // the window opens again.
    QCOMPARE(store()->value(Settings::customColorKey(int(ColorRole::Shadow))).toString(), QString());
    QCOMPARE(store()->value(Settings::customColorKey(int(ColorRole::Selection))).toString(), QString());
    QCOMPARE(store()->customColor(int(ColorRole::NoteText), QString()), QColor(1, 2, 3));
    // The slider moves in whole steps of half a unit, so step 5 is stored as 2.5 and must come
    // back below as step 5.
    QCOMPARE(store()->customConnectionThickness(), 2.5);
    // Shown again as it was stored.
    PreferencesDialog again(nullptr);
    QCOMPARE(again.form()->m_connectionsThicknessSlider->value(), 5);
    QVERIFY(again.form()->m_selectedFromOSCheckBox->isChecked());
    QVERIFY(!again.form()->m_shadowsCheckBox->isChecked());
}

void TestPreferences::previewFollowsChosenScheme()
{
    PreferencesDialog dialog(nullptr);
    const Ui::PreferencesDialog *form = dialog.form();
    QVERIFY(dialog.previewScene());
    // A connection needs two ends, so a preview with fewer nodes could not show the line
    // thickness.
    QVERIFY(dialog.previewScene()->nodes().size() >= 2);
    form->m_colorSchemeComboBox->setCurrentIndex(schemeIndex(form, ColorScheme::Dark));
    QVERIFY(form->m_customColorsWidget->isHidden());
    // Dark's slider value is 8, and 8 / 2 gives 4.0.
    QCOMPARE(dialog.connectionThickness(), 4.0);
    QCOMPARE(dialog.previewScene()->backgroundBrush().color(),
             Colors::builtInColor(int(ColorScheme::Dark), int(ColorRole::Background)));
    form->m_colorSchemeComboBox->setCurrentIndex(schemeIndex(form, ColorScheme::Custom));
    QVERIFY(!form->m_customColorsWidget->isHidden());
    form->m_backgroundColorButton->setColor(QColor(10, 20, 30));
    // The signal is sent by hand, as if a person had picked the colour, and the preview must have
    // the new background once it has been delivered.
    emit form->m_backgroundColorButton->colorChanged(QColor(10, 20, 30));
    QCOMPARE(dialog.previewScene()->backgroundBrush().color(), QColor(10, 20, 30));
    form->m_connectionsThicknessSlider->setValue(7);
    // 7 steps are 3.5, so odd steps must not be rounded to whole units.
    QCOMPARE(dialog.connectionThickness(), 3.5);
}

void TestPreferences::storeLocationSwitchesAtOnce()
{
    const QString ini = m_application.application()->iniFilePath();
    {
        PreferencesDialog dialog(nullptr);
        // Row 1 is the .ini file and row 0 the native store. Changing the row moves the settings
        // there and then, without waiting for OK.
        dialog.form()->m_prefsLocationComboBox->setCurrentIndex(1);
        dialog.reject();
    }
    // Cancel does not undo the switch.
    QVERIFY(QFile::exists(ini));
    QCOMPARE(store()->storage(), int(Settings::IniFileStorage));
    {
        PreferencesDialog dialog(nullptr);
        QCOMPARE(dialog.form()->m_prefsLocationComboBox->currentIndex(), 1);
        // Going back removes the .ini file, and it also leaves the shared store in its native
        // place for the tests that follow.
        dialog.form()->m_prefsLocationComboBox->setCurrentIndex(0);
    }
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(store()->storage(), int(Settings::NativeStorage));
}

void TestPreferences::storeLocationsOfThisPlatform()
{
    PreferencesDialog dialog(nullptr);
    const QComboBox *location = dialog.form()->m_prefsLocationComboBox;
    // The rows are used by number in storeLocationSwitchesAtOnce(), so their count and the place
    // of the .ini entry are fixed here.
    QCOMPARE(location->count(), 2);
    QCOMPARE(location->itemText(1), QStringLiteral("portable .ini file"));
#ifndef Q_OS_WIN
    // No registry here: the native store is a file of the user's.
    QVERIFY(!location->itemText(0).contains(QLatin1String("Registry")));
    QVERIFY(!location->itemText(0).contains(QLatin1String("Windows")));
#endif
}

void TestPreferences::proportionalDataFontTipOnce()
{
    // Marks the tip as not yet shown. Without this, an earlier showing recorded in the store would
    // keep the balloon away.
    store()->setCachedValue(TipKeys::monospaceFont, false);
    PreferencesDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testWaitMs));
    // The click on the font button does not return until the font dialog closes, so the answer has
    // to be queued beforehand. The zero timer fires inside the dialog's own event loop, finds it
    // as the active modal window and accepts it. The font is captured by value because the timer
    // runs after this lambda has returned.
    const auto chooseFont = [](const QFont &font) {
        QTimer::singleShot(0, [font] {
            if (auto *fonts = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
                fonts->setCurrentFont(font);
                fonts->accept();
            }
        });
    };
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setFixedPitch(false);
    chooseFont(proportional);
    dialog.form()->m_dataFontButton->click();
    // QFontInfo tells which font was really matched. A machine without the requested one may
    // substitute a fixed-pitch font, and then there is no reason for a tip to appear.
    if (QFontInfo(dialog.dataFont()).fixedPitch())
        QSKIP("No proportional font on this machine");
    QVERIFY(BalloonTip::isBalloonVisible());
    QVERIFY(store()->boolValue(TipKeys::monospaceFont));
    QVERIFY(dialog.form()->m_dataFontLabel->text().endsWith(QLatin1String(" pt")));
    // The first balloon is closed so that the last check can only see a new one.
    BalloonTip::hideBalloon();
    chooseFont(proportional);
    // The same choice again: the flag stored by the first tip must now suppress it.
    dialog.form()->m_dataFontButton->click();
    QVERIFY(!BalloonTip::isBalloonVisible());
}

void TestPreferences::extensionTable()
{
    FileExtensionsTableWidget table;
    // The second argument is the default map, the one onDefault() brings back at the end of this
    // test.
    table.setFileFormats(inputFileFormats(false), extensionToFormatMap());
    table.setExtensionMap({});
    QCOMPARE(table.rowCount(), 0);
    table.onAdd();
    QCOMPARE(table.rowCount(), 1);
    // The new row must become the current one, so that the user can go on in it at once.
    QCOMPARE(table.currentRow(), 0);
    auto *combo = qobject_cast<QComboBox *>(table.cellWidget(0, 1));
    QVERIFY(combo);
    // Listed by character codes: the stored value is the format, not the place.
    QCOMPARE(combo->itemText(0), QStringLiteral("Delimited text"));
    QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("vCard"));
    table.item(0, 0)->setText(QStringLiteral(".CSV "));
    // JSON is chosen against the usual format of "csv", which shows that the map takes the format
    // from the combo and does not work it out from the extension.
    combo->setCurrentIndex(combo->findText(QStringLiteral("JSON")));
    QCOMPARE(table.extensionMap(), (QMap<QString, int>{{QStringLiteral("csv"), int(FileFormat::Json)}}));
    table.onAdd();
    table.item(1, 0)->setText(QStringLiteral("csv"));
    QString message;
    QVERIFY(!table.validate(&message));
    // The table's message has no tab name and no full stop. The dialog's message for the same
    // fault goes on with the tab, as in duplicateExtensionKeepsWindowOpen().
    QCOMPARE(message, QStringLiteral("Extension 'csv' appears more than once"));
    // onDel() works on the selected row. Removing row 1 leaves a single "csv", so validate()
    // passes again, and the removal counts as one change.
    table.selectRow(1);
    QSignalSpy changed(&table, &TableWidget::contentChanged);
    table.onDel();
    QCOMPARE(changed.size(), 1);
    QVERIFY(table.validate(&message));
    table.onDefault();
    QCOMPARE(table.extensionMap(), extensionToFormatMap());
}

void TestPreferences::localeChooser()
{
    LocaleWidget chooser;
    QSignalSpy changed(&chooser, &LocaleWidget::changed);
    // The flag picks the wording: false gives the tooltip for setting a locale, true the one for
    // choosing the default. Setting a locale from code must not send changed(), or a form being
    // filled would look edited.
    chooser.setLocale(QLocale(QLocale::German, QLocale::Austria), false);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(chooser.locale(), QLocale(QLocale::German, QLocale::Austria));
    QVERIFY(chooser.languageCombo()->toolTip().startsWith(QLatin1String("Set the language locale")));
    // A new language offers its own countries, starting on its main one.
    chooser.languageCombo()->setCurrentText(QLocale::languageToString(QLocale::French));
    // Switching language changes the country as well, so the number of signals is left open and
    // only their absence is a failure.
    QVERIFY(changed.size() >= 1);
    QCOMPARE(chooser.locale(), QLocale(QLocale::French, QLocale::France));
    chooser.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom), true);
    QVERIFY(chooser.languageCombo()->toolTip().startsWith(QLatin1String("Choose the default language locale")));
    // Showing another locale does not alter the default the chooser offers, which stays the
    // system's.
    QCOMPARE(chooser.defaultLocale(), QLocale::system());
}

DARTFOLD_TEST_APPLESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
