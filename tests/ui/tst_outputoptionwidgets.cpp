// The small editors of the output panel and the document's choosers: write
// header and write mode, the per-column formats and types, the locale
// dialog and the question for an unknown file extension.
#include <QtTest>

#include "../core/testapplication.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/fileformatcatalog.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "ui/panels/excelcolumnformats.h"
#include "ui/panels/jsoncolumntypes.h"
#include "ui/panels/localedialog.h"
#include "ui/panels/localewidget.h"
#include "ui/panels/writeheaderwidget.h"
#include "ui/panels/writemodecombobox.h"
#include "ui/panels/writemodewidget.h"
#include "ui/widgets/fileextensiontypedialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Drives the output option widgets directly, by setting combo indexes and check boxes and reading
// back getters, signal counts and hidden flags. Qt Test runs the private slots in declaration
// order, and a slot ending in _data supplies the rows for the slot it is named after. Visibility
// is read with isHidden(), which reports a widget's own hidden flag; isVisible() would be false
// for every child of a window that is not on screen. The locale and file type tests also write to
// shared settings, which outlive a single slot, so the order of slots can matter there.
class TestOutputOptionWidgets : public QObject
{
    Q_OBJECT

private slots:
    void ifEmptyShowsOnlyForAppendWithHeader_data();
    void ifEmptyShowsOnlyForAppendWithHeader();
    void overwriteChoiceOnlyForExcelOverwrite_data();
    void overwriteChoiceOnlyForExcelOverwrite();
    void writeModeSignalsApart();
    void disabledIsDrawnInWarningColour();
    void manualModeShowsTheButton_data();
    void manualModeShowsTheButton();
    void dialogRows_data();
    void dialogRows();
    void setButton_data();
    void setButton();
    void dialogKeepsItsGeometry();
    void germanListsItsCountries();
    void localeDialogMarksUserChangesOnly();
    void defaultFollowsTheMode();
    void extensionDialogOffersTheFormats();
    void headlessChooserTakesTheFallback();

private:
    // Being a member, it is built together with the test object, so it exists before the first
    // slot creates a widget and lasts until the test object goes.
    TestApplication m_application;
};

void TestOutputOptionWidgets::ifEmptyShowsOnlyForAppendWithHeader_data()
{
    // Modes travel as int, the type the widgets take. QFETCH must name the same type as addColumn,
    // so both have to change together.
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("writeHeader");
    QTest::addColumn<bool>("shown");
    QTest::newRow("append with header") << int(WriteMode::Append) << true << true;
    QTest::newRow("append without header") << int(WriteMode::Append) << false << false;
    QTest::newRow("overwrite") << int(WriteMode::Overwrite) << true << false;
    QTest::newRow("new") << int(WriteMode::New) << true << false;
    QTest::newRow("disabled") << int(WriteMode::Disabled) << true << false;
}

void TestOutputOptionWidgets::ifEmptyShowsOnlyForAppendWithHeader()
{
    QFETCH(int, writeMode);
    QFETCH(bool, writeHeader);
    QFETCH(bool, shown);
    // Built for one mode, then switched to the row's: the rule holds both ways.
    WriteHeaderWidget widget(nullptr, int(WriteMode::Append), true, true);
    QVERIFY(!widget.firstAppendOnlyCheckBox()->isHidden());
    QSignalSpy changed(&widget, &WriteHeaderWidget::changed);
    // The constructor already used Append with the header ticked, so the box starts visible. In
    // the "append without header" row this call leaves the mode as it was, and only the unticking
    // below hides the box.
    widget.setWriteMode(writeMode);
    widget.writeHeaderCheckBox()->setChecked(writeHeader);
    QCOMPARE(!widget.firstAppendOnlyCheckBox()->isHidden(), shown);
    // A hidden box keeps its state.
    QVERIFY(widget.isFirstAppendOnly());
    // Setting the write mode from code must not emit changed. Ticking a box that is already ticked
    // emits nothing either, so the count is 0 for rows with a header and 1 for the row that
    // unticks it.
    QCOMPARE(changed.count(), writeHeader ? 0 : 1);
}

void TestOutputOptionWidgets::overwriteChoiceOnlyForExcelOverwrite_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("shown");
    QTest::newRow("excel overwrite") << true << int(WriteMode::Overwrite) << true;
    QTest::newRow("excel append") << true << int(WriteMode::Append) << false;
    QTest::newRow("delimited overwrite") << false << int(WriteMode::Overwrite) << false;
}

void TestOutputOptionWidgets::overwriteChoiceOnlyForExcelOverwrite()
{
    QFETCH(bool, excel);
    QFETCH(int, writeMode);
    QFETCH(bool, shown);
    // The last argument is the opposite of the row's value, so it is setExcel() that has to bring
    // about the expected state. The overwrite choice starts at 1, not 0, so a reset to the first
    // entry would be noticed.
    WriteModeWidget widget(nullptr, int(WriteMode::Disabled), 1, !excel);
    widget.setExcel(excel);
    // The mode's number is used as the combo index, so the entries must stay in the order of the
    // WriteMode enum.
    widget.writeModeCombo()->setCurrentIndex(writeMode);
    QCOMPARE(!widget.overwriteCombo()->isHidden(), shown);
    // Hiding the overwrite combo must not lose its choice: the value is still 1 in the two rows
    // where it is hidden.
    QCOMPARE(widget.excelOverwriteMode(), 1);
}

void TestOutputOptionWidgets::writeModeSignalsApart()
{
    WriteModeWidget widget(nullptr, int(WriteMode::Overwrite), 0, true);
    QCOMPARE(widget.writeModeCombo()->itemText(0), QStringLiteral("Disabled"));
    QSignalSpy modes(&widget, &WriteModeWidget::writeModeChanged);
    QSignalSpy scopes(&widget, &WriteModeWidget::excelOverwriteModeChanged);
    // Index 0 was set by the constructor, so moving to 1 is a real change. Each combo must raise
    // its own signal only, which is why both counters are checked after each step.
    widget.overwriteCombo()->setCurrentIndex(1);
    QCOMPARE(scopes.count(), 1);
    QCOMPARE(modes.count(), 0);
    widget.writeModeCombo()->setCurrentIndex(int(WriteMode::New));
    QCOMPARE(modes.count(), 1);
    QCOMPARE(scopes.count(), 1);
    QCOMPARE(widget.writeMode(), int(WriteMode::New));
}

void TestOutputOptionWidgets::disabledIsDrawnInWarningColour()
{
    WriteModeWidget widget(nullptr, int(WriteMode::Disabled), 0, false);
    WriteModeComboBox *combo = widget.writeModeCombo();
    widget.resize(300, 40);
    // grab() renders the combo without showing it, so the style sheet is read after a paint has
    // taken place. Each change of state below is followed by another grab for the same reason.
    combo->grab();
    QCOMPARE(combo->styleSheet(), QStringLiteral("QComboBox{ color: #fc3300; }"));
    combo->setEnabled(false);
    combo->grab();
    QVERIFY(combo->styleSheet().isEmpty());
    // Enabled again before the mode changes, so that the empty style sheet at the end is due to
    // Overwrite and not to the combo being disabled.
    combo->setEnabled(true);
    combo->setCurrentIndex(int(WriteMode::Overwrite));
    combo->grab();
    QVERIFY(combo->styleSheet().isEmpty());
}

void TestOutputOptionWidgets::manualModeShowsTheButton_data()
{
    QTest::addColumn<bool>("excel");
    QTest::newRow("excel") << true;
    QTest::newRow("json") << false;
}

void TestOutputOptionWidgets::manualModeShowsTheButton()
{
    QFETCH(bool, excel);
    // Both kinds are handled through their common base class, so the same steps check the shared
    // behaviour; just the text of entry 1 differs.
    std::unique_ptr<ColumnChoicesWidget> widget;
    if (excel)
        widget = std::make_unique<ExcelColumnFormatsWidget>(nullptr, 0);
    else
        widget = std::make_unique<JsonColumnTypesWidget>(nullptr, 0);
    QCOMPARE(widget->comboBox()->itemText(1), excel ? QStringLiteral("General") : QStringLiteral("String"));
    QVERIFY(widget->manualButton()->isHidden());
    QSignalSpy changed(widget.get(), &ColumnChoicesWidget::comboChanged);
    QSignalSpy clicked(widget.get(), &ColumnChoicesWidget::manualEditClicked);
    // Entry 2 is the manual mode for both kinds. The button appears with it and goes again when
    // another entry is chosen.
    widget->comboBox()->setCurrentIndex(2);
    QVERIFY(!widget->manualButton()->isHidden());
    QCOMPARE(widget->manualButton()->text(), QString(QChar(0x2026)));
    widget->manualButton()->click();
    QCOMPARE(clicked.count(), 1);
    widget->comboBox()->setCurrentIndex(1);
    QVERIFY(widget->manualButton()->isHidden());
    // Two index changes, 0 to 2 and 2 to 1, give two signals. The click on the button in between
    // must not count as a change of the combo.
    QCOMPARE(changed.count(), 2);
}

void TestOutputOptionWidgets::dialogRows_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("title");
    // A value list shorter than the column list is filled up with 0: {4} for three columns reads
    // back as {4, 0, 0}.
    QTest::newRow("excel, fewer values") << true << QList<int>{4} << QList<int>{4, 0, 0} << "Excel Column Formats";
    QTest::newRow("json, all values") << false << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << "JSON Column Types";
}

void TestOutputOptionWidgets::dialogRows()
{
    QFETCH(bool, excel);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, shown);
    QFETCH(QString, title);
    const QStringList names{"a", "b", "c"};
    std::unique_ptr<ColumnChoicesDialog> dialog;
    if (excel)
        dialog = std::make_unique<ExcelColumnFormatsDialog>(nullptr, names, values);
    else
        dialog = std::make_unique<JsonColumnTypesDialog>(nullptr, names, values);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->table()->rowCount(), 3);
    QCOMPARE(dialog->table()->item(2, 0)->text(), QStringLiteral("c"));
    // The name column is read-only.
    QVERIFY(!(dialog->table()->item(2, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(dialog->values(), shown);
    // The counts are the number of choices for one column, so adding or removing a format or type
    // means changing them here.
    QCOMPARE(dialog->setValueCombo()->count(), excel ? 9 : 5);
}

void TestOutputOptionWidgets::setButton_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("after");
    const int text = int(ExcelCellFormat::Text);
    // Mode 0 applies the value to every row, mode 1 to the selected rows. With row 1 selected out
    // of three, the result is {0, text, 0}.
    QTest::newRow("all") << 3 << 0 << QList<int>{} << true << QList<int>{text, text, text};
    QTest::newRow("selected") << 3 << 1 << QList<int>{1} << true << QList<int>{0, text, 0};
    QTest::newRow("nothing selected") << 3 << 1 << QList<int>{} << false << QList<int>{0, 0, 0};
    QTest::newRow("no columns") << 0 << 0 << QList<int>{} << true << QList<int>{};
}

void TestOutputOptionWidgets::setButton()
{
    QFETCH(int, rows);
    QFETCH(int, mode);
    QFETCH(QList<int>, selected);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, after);
    const QStringList names = QStringList{"a", "b", "c"}.mid(0, rows);
    ExcelColumnFormatsDialog dialog(nullptr, names, {});
    // The button starts enabled even with no columns; that case is noticed only once it is
    // clicked.
    QVERIFY(dialog.setButton()->isEnabled());
    dialog.setModeCombo()->setCurrentIndex(mode);
    for (const int row : selected)
        dialog.table()->selectRow(row);
    QCOMPARE(dialog.setButton()->isEnabled(), enabled);
    dialog.setValueCombo()->setCurrentIndex(int(ExcelCellFormat::Text));
    if (enabled)
        dialog.setButton()->click();
    QCOMPARE(dialog.formats(), after);
    // Nothing left to set: an empty table disables the button.
    QCOMPARE(dialog.setButton()->isEnabled(), rows > 0 && enabled);
}

void TestOutputOptionWidgets::dialogKeepsItsGeometry()
{
    {
        // The inner block destroys the first dialog before the second is built, so the size has to
        // come from what the first one stored and not from a live object. The position is not
        // compared.
        JsonColumnTypesDialog dialog(nullptr, {"a"}, {});
        dialog.setGeometry(40, 50, 420, 333);
    }
    JsonColumnTypesDialog dialog(nullptr, {"a"}, {});
    QCOMPARE(dialog.size(), QSize(420, 333));
}

void TestOutputOptionWidgets::germanListsItsCountries()
{
    LocaleDialog dialog(nullptr, QLocale(QLocale::English, QLocale::UnitedStates));
    LocaleWidget *widget = dialog.localeWidget();
    // On a combo that is not editable, setCurrentText() selects the entry with that exact text and
    // does nothing if there is none. Choosing the language must refill the country list.
    widget->languageCombo()->setCurrentText(QStringLiteral("German"));
    QComboBox *countries = widget->countryCombo();
    QStringList names;
    for (int i = 0; i < countries->count(); ++i)
        names.append(countries->itemText(i));
    QVERIFY(names.contains(QStringLiteral("Austria")));
    QVERIFY(names.contains(QStringLiteral("Switzerland")));
    QVERIFY(!names.contains(QStringLiteral("France")));
    QStringList sorted = names;
    // QString's operator< compares character codes, not by language rules, so the widget's list
    // has to be in that plain order.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
    // The country picked for a new language is its main one, not the first of the list: Austria
    // sorts before Germany, yet Germany is current.
    QCOMPARE(countries->currentText(), QStringLiteral("Germany"));
    QCOMPARE(dialog.locale(), QLocale(QLocale::German, QLocale::Germany));
}

void TestOutputOptionWidgets::localeDialogMarksUserChangesOnly()
{
    // The stored locale differs from the one the dialog opens with, so onDefault() below has a
    // visible effect: English (United Kingdom) becomes French (France).
    settings()->setLocale(QLocale(QLocale::French, QLocale::France));
    LocaleDialog dialog(nullptr, QLocale(QLocale::English, QLocale::UnitedKingdom));
    // windowTitle() returns the raw text. Qt replaces the [*] mark with an asterisk on screen
    // while the window is flagged as modified.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Locale[*]"));
    QVERIFY(!dialog.isWindowModified());
    dialog.localeWidget()->onDefault();
    QVERIFY(!dialog.isWindowModified());
    QCOMPARE(dialog.locale(), QLocale(QLocale::French, QLocale::France));
    // A choice in the combo counts as a user change, unlike onDefault(). The language stays French
    // while the country changes.
    dialog.localeWidget()->countryCombo()->setCurrentText(QStringLiteral("Belgium"));
    QVERIFY(dialog.isWindowModified());
    QCOMPARE(dialog.locale(), QLocale(QLocale::French, QLocale::Belgium));
}

void TestOutputOptionWidgets::defaultFollowsTheMode()
{
    LocaleWidget widget;
    // With true as the second argument, onDefault() goes to the system's language and not to the
    // locale in the settings, as it did in the dialog test. The tooltip wording changes along with
    // it.
    widget.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands), true);
    widget.onDefault();
    QCOMPARE(widget.locale().language(), QLocale::system().language());
    QVERIFY(widget.languageCombo()->toolTip().startsWith(QStringLiteral("Choose the default language")));
}

void TestOutputOptionWidgets::extensionDialogOffersTheFormats()
{
    const QList<int> formats = outputFileFormats();
    FileExtensionTypeDialog dialog(nullptr, QStringLiteral("dat"), formats);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Default File Type"));
    // The label is found by its object name, so that name must be kept in step with this test.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text().contains(QStringLiteral("'dat'")));
    QCOMPARE(dialog.comboBox()->count(), formats.size());
    // The position in the list serves as the combo index, so the dialog must keep the order of the
    // formats it is given.
    dialog.comboBox()->setCurrentIndex(formats.indexOf(int(FileFormat::Json)));
    QCOMPARE(dialog.fileType(), int(FileFormat::Json));
}

void TestOutputOptionWidgets::headlessChooserTakesTheFallback()
{
    FileFormatCatalog catalog = fileFormatCatalog();
    catalog.chooseFileType = FileExtensionTypeDialog::chooser(false);
    // The catalog is set through a static function and so applies to the settings as a whole, not
    // to this test alone. That is why the last line of the test puts the standard one back.
    Settings::setFileFormatCatalog(catalog);
    QCOMPARE(settings()->outputFileType(nullptr, QStringLiteral("/tmp/x.qqq"), int(FileFormat::Xml), true),
             int(FileFormat::Xml));

    // In a window the question is asked; Cancel keeps the fallback.
    catalog.chooseFileType = FileExtensionTypeDialog::chooser(true);
    Settings::setFileFormatCatalog(catalog);
    // Queued before the call below, because the modal dialog blocks there in its own event loop.
    // The zero timer fires inside that loop, when the dialog is the active modal widget, picks
    // Yaml and accepts.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<FileExtensionTypeDialog *>(QApplication::activeModalWidget())) {
            dialog->comboBox()->setCurrentIndex(dialog->comboBox()->findData(int(FileFormat::Yaml)));
            dialog->accept();
        }
    });
    // A different extension from the first half keeps the two answers apart. The fallback is still
    // Xml, so Yaml can only come from the dialog.
    QCOMPARE(settings()->outputFileType(nullptr, QStringLiteral("/tmp/x.zzz"), int(FileFormat::Xml), true),
             int(FileFormat::Yaml));
    // The accepted answer is also remembered for the extension, under its name without the dot.
    QCOMPARE(settings()->outputFileExtensions().value(QStringLiteral("zzz")), int(FileFormat::Yaml));
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

// A Q_OBJECT class defined in a .cpp file needs its generated .moc file included after the class,
// or its meta-object would be missing when linking.
DARTFOLD_TEST_APPLESS_MAIN(TestOutputOptionWidgets)
#include "tst_outputoptionwidgets.moc"
