/*
 * Shows the settings in a tabbed dialog and writes them back when it is accepted. The constructor
 * fills the combo boxes, loads the stored values, then builds the extension and colour tabs;
 * accept checks the extension tables before it stores anything. The dialog is itself a Colors
 * source: its preview scene asks it for colours, and it answers from the unsaved controls when the
 * custom scheme is chosen. The place where settings are stored is the exception, as it switches at
 * once.
 */
#include "ui/widgets/preferencesdialog.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/colorutils.h"
#include "core/dataset.h"
#include "core/enumtexts.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/theme.h"
#include "core/windowutils.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/tips.h"
#include "ui_preferencesdialog.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int customScheme = int(ColorScheme::Custom);
// Fills the shadow colour button when a scheme has no shadow; the cleared check box is what says
// that there is none.
const QColor noShadowGrey(160, 160, 160);

// A scheme number outside the known ones counts as the first built-in scheme.
int knownScheme(int scheme)
{
    return scheme >= 0 && scheme <= 10 ? scheme : int(ColorScheme::Modern);
}

QString fontText(const QFont &font)
{
    return QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSize());
}

void selectData(QComboBox *combo, int value)
{
    // A value that no row carries gives -1, which leaves the combo without a current row. Its
    // current data then reads as 0.
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

// The Colors base gets a function that looks up the settings instead of a fixed pointer, since the
// store in use can change while the dialog is open.
PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Colors([] { return ::settings(); }),
      m_ui(std::make_unique<Ui::PreferencesDialog>())
{
    m_ui->setupUi(this);
    setWindowIcon(themedIcon(QStringLiteral("settings@2x.png")));
    // The slider counts half steps, so 2 to 10 stands for a thickness of 1.0 to 5.0.
    m_ui->m_connectionsThicknessSlider->setRange(2, 10);
    m_ui->m_gradientSlider->setRange(0, 10);
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_ui->m_delayDoubleSpinBox, m_ui->m_optimizeForComboBox, m_ui->m_maxMemorySpinBox,
             m_ui->m_startOpenComboBox, m_ui->m_copyToClipAsComboBox, m_ui->m_iconSizeComboBox,
             m_ui->m_mouseWheelComboBox, m_ui->m_uiThemeComboBox, m_ui->m_openAutoRunComboBox,
             m_ui->m_colorSchemeComboBox, m_ui->m_setCustomToCombo})
        installMouseWheelFilter(control);
    m_ui->m_tabWidget->setCurrentIndex(0);
    // The combos need their rows before loadValues runs, because choosing an index in an empty
    // combo has no effect.
    fillCombos();
    loadValues();
    updateUiFontLabel();
    updateDataFontLabel();
    connect(m_ui->m_uiFontButton, &QPushButton::clicked, this, &PreferencesDialog::onUiFontChange);
    connect(m_ui->m_defaultUiFontButton, &QPushButton::clicked, this, &PreferencesDialog::onDefaultUiFontChange);
    connect(m_ui->m_dataFontButton, &QPushButton::clicked, this, &PreferencesDialog::onDataFontChange);
    connect(m_ui->m_defaultDataFontButton, &QPushButton::clicked, this,
            &PreferencesDialog::onDefaultDataFontChange);
    // Connected after loading, so that showing the store in use does not switch it.
    connect(m_ui->m_prefsLocationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreferencesDialog::onPrefsLocationChanged);
    connect(m_ui->m_defaultUSDatesButton, &QPushButton::clicked, this, &PreferencesDialog::onDefaultUSDateFormats);
    connect(m_ui->m_defaultNonUSDatesButton, &QPushButton::clicked, this,
            &PreferencesDialog::onDefaultNonUSDateFormats);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &PreferencesDialog::onHelpRequested);
    buildExtensionTabs();
    buildColorsTab();
    restoreWindowGeometry(this, QStringLiteral("prefs_window_geometry"));
}

// The scene is also a child of this dialog, but the QObject base would delete it only after m_ui
// and this class's colour overrides are gone. Deleting it here lets its items still call color().
PreferencesDialog::~PreferencesDialog()
{
    if (settings())
        saveWindowGeometry(this, QStringLiteral("prefs_window_geometry"));
    // The preview's items ask this window for colours while they go.
    delete m_previewScene;
}

void PreferencesDialog::fillCombos()
{
    // The numbers are what gets stored, and they differ from the row positions: "Disable auto run"
    // is the third row but is saved as 4. Rows can be moved freely as long as each keeps its
    // number.
    const QList<QPair<QString, int>> autoRunChoices{{QStringLiteral("Leave auto run enabled"), 0},
                                                    {QStringLiteral("Prompt to disable auto run"), 1},
                                                    {QStringLiteral("Disable auto run"), 4},
                                                    {QStringLiteral("Prompt to disable outputs"), 2},
                                                    {QStringLiteral("Disable outputs"), 3}};
    for (const auto &choice : autoRunChoices)
        m_ui->m_openAutoRunComboBox->addItem(choice.first, choice.second);
    // This combo and the icon size, optimise, start-up and copy ones below are saved by row
    // position, so moving or inserting a row would change what an already stored number means.
    m_ui->m_uiThemeComboBox->addItems({QStringLiteral("Automatic"), QStringLiteral("Light"), QStringLiteral("Dark")});
    m_ui->m_uiThemeComboBox->setEnabled(uiThemeChoiceAvailable());
    m_ui->m_iconSizeComboBox->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    m_ui->m_optimizeForComboBox->addItems({QStringLiteral("Minimum memory use"), QStringLiteral("Maximum speed")});
    m_ui->m_startOpenComboBox->addItems({QStringLiteral("Don't open anything"), QStringLiteral("Open previous"),
                                         QStringLiteral("Show 'Open Recent' window")});
    m_ui->m_copyToClipAsComboBox->addItems({QStringLiteral("Comma Separated Value"),
                                            QStringLiteral("Tab Separated Value"), QStringLiteral("Plain text")});

    // The modifier that swaps zooming and scrolling is Ctrl on this desktop.
    QComboBox *wheel = m_ui->m_mouseWheelComboBox;
    // The rows come from the form, and only their wording changes here; their positions are what
    // is saved.
    for (int index = 0; index < wheel->count(); ++index)
        wheel->setItemText(index, wheel->itemText(index).replace(QLatin1String("Option"), QLatin1String("Ctrl")));
    wheel->setToolTip(wheel->toolTip().replace(QLatin1String("Option"), QLatin1String("Ctrl"))
                      + QStringLiteral("\nHold down the Alt key to scroll left/right instead of up/down."));
    m_ui->m_useNativeFileDialogsCheckBox->setToolTip(
        QStringLiteral("Check to use the native %1 file open/save windows.\nThis is generally recommended, unless "
                       "there is an issue with the native windows.")
            .arg(QStringLiteral("desktop")));
    // Row 0 is the registry and row 1 the .ini file, the order that onPrefsLocationChanged relies
    // on.
    m_ui->m_prefsLocationComboBox->addItems({settingsStorageText(0), settingsStorageText(1)});
    m_ui->m_prefsLocationComboBox->setToolTip(
        QStringLiteral("Storing these preferences in a .ini file can be useful if you want the application to be "
                       "portable (e.g. installed on a USB memory stick). \nThe .ini file location is: %1\nSee "
                       "'Portability' in the documentation for more details.")
            .arg(app() ? QDir::toNativeSeparators(app()->iniFilePath()) : QString()));
}

// Copies the stored settings into the controls. It needs a settings object and filled combos; the
// extension and colour tabs load their own values.
void PreferencesDialog::loadValues()
{
    const Settings *store = settings();
    m_ui->m_iconSizeComboBox->setCurrentIndex(store->toolbarIconSize());
    m_ui->m_uiThemeComboBox->setCurrentIndex(store->uiTheme());
    m_ui->m_startOpenComboBox->setCurrentIndex(store->openPreviousAtStart());
    // Chosen by the stored number, not by row, to match the data that accept reads back.
    selectData(m_ui->m_openAutoRunComboBox, store->openAutoRun());
    m_ui->m_maxMemorySpinBox->setValue(store->maxMemoryUsage());
    m_ui->m_delayDoubleSpinBox->setValue(store->processingDelay());
    m_ui->m_autoMoveNotesCheckBox->setChecked(store->autoMoveNotes());
    m_ui->m_grayLeftPaneButtonsCheckBox->setChecked(store->grayLeftPaneButtons());
    m_ui->m_makeSoundCheckBox->setChecked(store->beepAfterProcessing());
    m_ui->m_warnOnLocaleChangeCheckBox->setChecked(store->warnOnLocaleChange());
    m_ui->m_mouseWheelComboBox->setCurrentIndex(store->mouseWheelBehaviour());
    m_ui->m_dateTextEdit->setPlainText(store->dateFormats());
    // No control holds the chosen fonts, only labels that describe them, so these members carry
    // them until accept stores them.
    m_uiFont = store->uiFont();
    m_dataFont = store->dataFont();
    m_ui->m_dataFontPaddingSpinBox->setValue(store->dataFontVerticalPadding());
    m_ui->m_useNativeFileDialogsCheckBox->setChecked(store->useNativeFileDialogs());
    m_ui->m_copyToClipAsComboBox->setCurrentIndex(store->copyDataAs());
    m_ui->m_optimizeForComboBox->setCurrentIndex(store->optimizeFor());
    m_ui->m_defaultLocaleWidget->setLocale(store->locale(), true);
    m_ui->m_prefsLocationComboBox->setCurrentIndex(store->storage());
}

void PreferencesDialog::buildExtensionTabs()
{
    // Ties each button box to its table and to the word used in the tool tips, so that one loop
    // can set up both tabs.
    struct Page
    {
        QDialogButtonBox *box;
        FileExtensionsTableWidget *table;
        const char *what;
    };
    const Page pages[] = {{m_ui->m_inputExtensionsButtonBox, m_ui->m_inputExtensionsTableWidget, "input"},
                          {m_ui->m_outputExtensionsButtonBox, m_ui->m_outputExtensionsTableWidget, "output"}};
    Settings *store = settings();
    m_ui->m_inputExtensionsTableWidget->setFileFormats(inputFileFormats(false), extensionToFormatMap());
    m_ui->m_inputExtensionsTableWidget->setExtensionMap(store->inputFileExtensions());
    m_ui->m_outputExtensionsTableWidget->setFileFormats(outputFileFormats(), extensionToFormatMapForList());
    m_ui->m_outputExtensionsTableWidget->setExtensionMap(store->outputFileExtensions());
    for (const Page &page : pages) {
        const QString what = QLatin1String(page.what);
        // Buttons with the action role make the box emit neither accepted nor rejected, so each
        // needs its own connection, and none of them closes the dialog.
        QPushButton *add = page.box->addButton(QStringLiteral("Add"), QDialogButtonBox::ActionRole);
        add->setToolTip(QStringLiteral("Add a new %1 file extension.").arg(what));
        QPushButton *remove = page.box->addButton(QStringLiteral("Remove"), QDialogButtonBox::ActionRole);
        remove->setToolTip(QStringLiteral("Remove the selected %1 file extensions.").arg(what));
        QPushButton *reset = page.box->addButton(QStringLiteral("Default"), QDialogButtonBox::ActionRole);
        reset->setToolTip(QStringLiteral("Set the %1 file extensions back to the default.").arg(what));
        connect(add, &QPushButton::clicked, page.table, &FileExtensionsTableWidget::onAdd);
        connect(remove, &QPushButton::clicked, page.table, &FileExtensionsTableWidget::onDel);
        connect(reset, &QPushButton::clicked, page.table, &FileExtensionsTableWidget::onDefault);
        m_extensionButtons << add << remove << reset;
    }
    m_ui->m_blockedInputExtensionsTextEdit->setPlainText(store->blockedInputExtensions());
    m_ui->m_blockedOutputExtensionsTextEdit->setPlainText(store->blockedOutputExtensions());
}

void PreferencesDialog::buildColorsTab()
{
    // Both labels get the width of the wider one, so that the controls beside them start at the
    // same place.
    const int labelWidth = qMax(m_ui->m_selectionLabel->sizeHint().width(),
                                m_ui->m_colorSchemeLabel->sizeHint().width());
    m_ui->m_colorSchemeLabel->setMinimumWidth(labelWidth);
    m_ui->m_selectionLabel->setFixedWidth(labelWidth);
    // Each row carries its scheme number as data, so code reads that and not the row position.
    // Custom is left out of the second combo, which picks the scheme to copy into the custom one.
    for (int scheme : colorSchemeValues()) {
        m_ui->m_colorSchemeComboBox->addItem(colorSchemeText(scheme), scheme);
        if (scheme != customScheme)
            m_ui->m_setCustomToCombo->addItem(colorSchemeText(scheme), scheme);
    }
    // The number as stored: one that no scheme carries shows as "Custom".
    const int storedScheme =
        settings()->cachedValue(QStringLiteral("color_scheme"), settings()->colorScheme()).toInt();
    const int stored = m_ui->m_colorSchemeComboBox->findData(storedScheme);
    m_ui->m_colorSchemeComboBox->setCurrentIndex(
        stored >= 0 ? stored : m_ui->m_colorSchemeComboBox->findData(customScheme));
    // Loads the stored custom colours whichever scheme is chosen, so they are ready when the user
    // switches to Custom. This comes before the connections below, so filling the controls does
    // not set off their slots.
    setCustomColors(customScheme);
    buildPreview();

    connect(m_ui->m_colorSchemeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreferencesDialog::onColorSchemeChanged);
    connect(m_ui->m_selectedFromOSCheckBox, &QCheckBox::toggled, this, &PreferencesDialog::onSelectedFromOSChanged);
    // The two note colour buttons are not in this list; the preview contains no note that would
    // need repainting.
    for (ColorButton *button : {m_ui->m_selectedColorButton, m_ui->m_backgroundColorButton,
                                m_ui->m_connectionsColorButton, m_ui->m_inputBoxColorButton,
                                m_ui->m_inputBorderColorButton, m_ui->m_inputTextColorButton,
                                m_ui->m_transformBoxColorButton, m_ui->m_transformBorderColorButton,
                                m_ui->m_transformTextColorButton, m_ui->m_outputBoxColorButton,
                                m_ui->m_outputBorderColorButton, m_ui->m_outputTextColorButton,
                                m_ui->m_shadowColorButton})
        connect(button, &ColorButton::colorChanged, this, &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_ui->m_connectionsThicknessSlider, &QSlider::valueChanged, this,
            &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_ui->m_gradientSlider, &QSlider::valueChanged, this, &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_ui->m_shadowsCheckBox, &QCheckBox::toggled, this, &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_ui->m_setCustomToButton, &QPushButton::clicked, this, &PreferencesDialog::onSetCustomButtonClicked);
    // The scheme was chosen before its signal was connected, so the first state of the custom
    // controls and the preview is set by hand.
    m_ui->m_customColorsWidget->setVisible(chosenScheme() == customScheme);
    onCustomSchemeColorChange();
}

// Builds a small example graph of an input, a transform and an output in one row, joined by
// connections. The view shows it scaled to fit and does not react to the mouse.
void PreferencesDialog::buildPreview()
{
    m_previewScene = new GraphScene(this);
    // The scene takes its colours from this dialog and not from the application, which is how
    // choices not yet saved show up in it.
    m_previewScene->setColors(this);
    auto *input = new InputNode(int(FileFormat::DelimitedText), QString(), QString(), QString());
    input->setExample(true);
    input->setPos(0, 0);
    m_previewScene->addItem(input);
    QList<Node *> items{input};
    // Without a registered "Case" transform the preview has just the input and the output, still
    // two columns apart and joined directly.
    if (const Transform *prototype = transformByTypeName(QStringLiteral("Case"))) {
        // The registry's prototype stays untouched: the node gets a clone of its own and takes
        // over its ownership.
        std::unique_ptr<Transform> clone = prototype->clone();
        clone->createParameters({}, true);
        auto *transform = new TransformNode(std::move(clone));
        transform->setExample(true);
        transform->setPos(GraphScene::gridColumnSpacing, 0);
        m_previewScene->addItem(transform);
        items.append(transform);
    }
    auto *output = new OutputNode(int(FileFormat::DelimitedText), QString(), QString(), QString());
    output->setExample(true);
    output->setPos(2 * GraphScene::gridColumnSpacing, 0);
    m_previewScene->addItem(output);
    items.append(output);
    // Joins each item to the next: three items give the pairs 0-1 and 1-2.
    for (int k = 0; k + 1 < items.size(); ++k)
        m_previewScene->addItem(new Connection(items.at(k), items.at(k + 1)));
    for (Connection *connection : m_previewScene->connections())
        connection->updatePath();
    m_previewScene->updateSceneRect();
    GraphPane *view = m_ui->m_previewGraphView;
    view->setScene(m_previewScene);
    view->setInteractive(false);
    view->setZoomToFit(true);
}

// The combo's data and not its row gives the scheme; knownScheme then keeps the result within the
// numbers that the rest of the dialog handles.
int PreferencesDialog::chosenScheme() const
{
    return knownScheme(m_ui->m_colorSchemeComboBox->currentData().toInt());
}

// Copies the colours and effects of a scheme into the custom controls, and stores nothing. The
// source is the application's Colors and not this object, whose own color() would answer from the
// very buttons being filled whenever Custom is chosen.
void PreferencesDialog::setCustomColors(int scheme)
{
    const Colors *colors = app()->colors();
    const auto schemeColor = [colors, scheme](ColorRole role) { return colors->color(scheme, int(role)); };
    const QColor selection = schemeColor(ColorRole::Selection);
    // An invalid selection colour means that the system's highlight colour is used. The button
    // shows that colour but is disabled.
    m_ui->m_selectedFromOSCheckBox->setChecked(!selection.isValid());
    m_ui->m_selectedColorButton->setColor(selection.isValid() ? selection : highlightColor());
    // Set here as well as in onSelectedFromOSChanged, because toggled is not emitted when the
    // check box already had this state.
    m_ui->m_selectedColorButton->setEnabled(!m_ui->m_selectedFromOSCheckBox->isChecked());
    onCustomSchemeColorChange();
    m_ui->m_backgroundColorButton->setColor(schemeColor(ColorRole::Background));
    m_ui->m_connectionsColorButton->setColor(schemeColor(ColorRole::Arrow));
    // The custom thickness keeps its half steps; the built-in ones are whole or half numbers too.
    const double thickness = scheme == customScheme ? colors->customConnectionThickness()
                                                    : colors->connectionThickness(scheme);
    // Turns a thickness into half steps, 1.5 into 3; connectionThickness and saveColors halve it
    // again. The slider limits the value to its own range.
    m_ui->m_connectionsThicknessSlider->setValue(int(thickness * 2.0));
    const QList<ColorButton *> buttons = roleButtons();
    // Uses the role number as the index into roleButtons, so this range of roles must have no gaps
    // and must match the order there.
    for (int role = int(ColorRole::InputBox); role <= int(ColorRole::OutputText); ++role)
        buttons.at(role)->setColor(schemeColor(ColorRole(role)));
    m_ui->m_gradientSlider->setValue(colors->gradientEffect(scheme));
    m_ui->m_noteBorderColorButton->setColor(schemeColor(ColorRole::NoteBorder));
    m_ui->m_noteTextColorButton->setColor(schemeColor(ColorRole::NoteText));
    // An invalid shadow colour means no shadow, the same rule that color() and saveColors follow.
    const QColor shadow = schemeColor(ColorRole::Shadow);
    m_ui->m_shadowsCheckBox->setChecked(shadow.isValid());
    m_ui->m_shadowColorButton->setColor(shadow.isValid() ? shadow : noShadowGrey);
}

// The position in this list is the ColorRole number: color, setCustomColors and saveColors all
// index it by role. A button added, removed or moved without the same change to the enum would
// make them use the wrong colours. The shadow is not here because its check box can switch it off,
// so they treat it apart.
QList<ColorButton *> PreferencesDialog::roleButtons() const
{
    return {m_ui->m_selectedColorButton,      m_ui->m_backgroundColorButton,   m_ui->m_connectionsColorButton,
            m_ui->m_inputBoxColorButton,      m_ui->m_inputBorderColorButton,  m_ui->m_inputTextColorButton,
            m_ui->m_transformBoxColorButton,  m_ui->m_transformBorderColorButton,
            m_ui->m_transformTextColorButton, m_ui->m_outputBoxColorButton,    m_ui->m_outputBorderColorButton,
            m_ui->m_outputTextColorButton,    m_ui->m_noteBorderColorButton,   m_ui->m_noteTextColorButton};
}

// Answers for the preview. A built-in scheme is passed on to the application's colours; Custom is
// read live from the buttons. A role that has no button and is not the shadow gives an invalid
// colour.
QColor PreferencesDialog::color(int role) const
{
    const int scheme = chosenScheme();
    if (scheme != customScheme)
        return app()->colors()->color(scheme, role);
    const QList<ColorButton *> buttons = roleButtons();
    if (role >= 0 && role < buttons.size())
        return buttons.at(role)->color();
    if (role == int(ColorRole::Shadow))
        return m_ui->m_shadowsCheckBox->isChecked() ? m_ui->m_shadowColorButton->color() : QColor();
    return QColor();
}

int PreferencesDialog::gradientEffect() const
{
    const int scheme = chosenScheme();
    return scheme == customScheme ? m_ui->m_gradientSlider->value() : app()->colors()->gradientEffect(scheme);
}

double PreferencesDialog::connectionThickness() const
{
    const int scheme = chosenScheme();
    // Undoes the half steps of the slider, so 5 gives 2.5.
    return scheme == customScheme ? m_ui->m_connectionsThicknessSlider->value() * 0.5
                                  : app()->colors()->connectionThickness(scheme);
}

void PreferencesDialog::onCustomSchemeColorChange()
{
    // buildColorsTab fills the custom controls before it builds the preview, so this can run with
    // no scene yet.
    if (!m_previewScene)
        return;
    for (QGraphicsItem *item : m_previewScene->items())
        item->update();
    // The scene keeps the background as a brush of its own, so repainting the items would not
    // change it.
    m_previewScene->setBackgroundBrush(color(int(ColorRole::Background)));
    m_ui->m_previewGraphView->viewport()->update();
}

void PreferencesDialog::onColorSchemeChanged()
{
    // The custom controls are only hidden, so their values survive a look at a built-in scheme and
    // are saved in any case.
    m_ui->m_customColorsWidget->setVisible(chosenScheme() == customScheme);
    onCustomSchemeColorChange();
}

// Runs for a click and also when setCustomColors changes the check box. Clearing the box leaves
// the system colour on the button as the starting point for a choice.
void PreferencesDialog::onSelectedFromOSChanged()
{
    const bool fromSystem = m_ui->m_selectedFromOSCheckBox->isChecked();
    m_ui->m_selectedColorButton->setEnabled(!fromSystem);
    if (fromSystem)
        m_ui->m_selectedColorButton->setColor(highlightColor());
    onCustomSchemeColorChange();
}

void PreferencesDialog::onSetCustomButtonClicked()
{
    setCustomColors(knownScheme(m_ui->m_setCustomToCombo->currentData().toInt()));
    // setCustomColors repaints before most of the buttons have their new colours, so the preview
    // is refreshed once more at the end.
    onCustomSchemeColorChange();
}

// Checks both extension tables before the first setting is written, so a failed check stores
// nothing and leaves the dialog open. Otherwise it stores all values and then closes.
void PreferencesDialog::accept()
{
    struct Table
    {
        FileExtensionsTableWidget *table;
        QWidget *tab;
    };
    for (const Table &page : {Table{m_ui->m_inputExtensionsTableWidget, m_ui->m_inputExtensionsTab},
                              Table{m_ui->m_outputExtensionsTableWidget, m_ui->m_outputExtensionsTab}}) {
        QString message;
        if (!page.table->validate(&message)) {
            const int index = m_ui->m_tabWidget->indexOf(page.tab);
            criticalMessage(this, QStringLiteral("%1 in '%2'.").arg(message, m_ui->m_tabWidget->tabText(index)));
            return;
        }
    }
    // Looked up here and not earlier, so that the values go to the store chosen last on the
    // location combo.
    Settings *store = settings();
    store->setUiTheme(m_ui->m_uiThemeComboBox->currentIndex());
    store->setToolbarIconSize(m_ui->m_iconSizeComboBox->currentIndex());
    store->setMaxMemoryUsage(m_ui->m_maxMemorySpinBox->value());
    store->setProcessingDelay(m_ui->m_delayDoubleSpinBox->value());
    store->setOpenPreviousAtStart(m_ui->m_startOpenComboBox->currentIndex());
    store->setOpenAutoRun(m_ui->m_openAutoRunComboBox->currentData().toInt());
    store->setAutoMoveNotes(m_ui->m_autoMoveNotesCheckBox->isChecked());
    store->setGrayLeftPaneButtons(m_ui->m_grayLeftPaneButtonsCheckBox->isChecked());
    store->setBeepAfterProcessing(m_ui->m_makeSoundCheckBox->isChecked());
    store->setWarnOnLocaleChange(m_ui->m_warnOnLocaleChangeCheckBox->isChecked());
    store->setMouseWheelBehaviour(m_ui->m_mouseWheelComboBox->currentIndex());
    store->setDateFormats(m_ui->m_dateTextEdit->toPlainText());
    store->setUiFont(m_uiFont);
    store->setDataFont(m_dataFont);
    store->setDataFontVerticalPadding(m_ui->m_dataFontPaddingSpinBox->value());
    store->setLocale(m_ui->m_defaultLocaleWidget->locale());
    store->setUseNativeFileDialogs(m_ui->m_useNativeFileDialogsCheckBox->isChecked());
    store->setCopyDataAs(m_ui->m_copyToClipAsComboBox->currentIndex());
    store->setOptimizeFor(m_ui->m_optimizeForComboBox->currentIndex());
    // Dataset is told directly as well, with the value that the store gives back.
    Dataset::setOptimizeFor(store->optimizeFor());
    store->setInputFileExtensions(m_ui->m_inputExtensionsTableWidget->extensionMap());
    store->setBlockedInputExtensions(m_ui->m_blockedInputExtensionsTextEdit->toPlainText());
    store->setOutputFileExtensions(m_ui->m_outputExtensionsTableWidget->extensionMap());
    store->setBlockedOutputExtensions(m_ui->m_blockedOutputExtensionsTextEdit->toPlainText());
    saveColors();
    // Comes after saveColors, so that the colours are part of what is synced.
    store->sync();
    QDialog::accept();
}

// Stores the custom colours even when a built-in scheme is chosen, so that edits made under Custom
// are not lost by switching away before accepting.
void PreferencesDialog::saveColors()
{
    Settings *store = settings();
    store->setColorScheme(chosenScheme());
    const QList<ColorButton *> buttons = roleButtons();
    for (int role = 0; role < buttons.size(); ++role) {
        // An invalid colour is stored in place of the button's, so that the selection keeps
        // following the system. Storing the colour shown would fix it at today's highlight.
        const bool fromSystem = role == int(ColorRole::Selection) && m_ui->m_selectedFromOSCheckBox->isChecked();
        store->setCustomColor(role, fromSystem ? QColor() : buttons.at(role)->color());
    }
    store->setCustomColor(int(ColorRole::Shadow),
                          m_ui->m_shadowsCheckBox->isChecked() ? m_ui->m_shadowColorButton->color() : QColor());
    store->setCustomConnectionThickness(m_ui->m_connectionsThicknessSlider->value() * 0.5);
    store->setCustomGradientEffect(m_ui->m_gradientSlider->value());
}

void PreferencesDialog::updateUiFontLabel()
{
    m_ui->m_uiFontLabel->setText(fontText(m_uiFont));
}

void PreferencesDialog::updateDataFontLabel()
{
    m_ui->m_dataFontLabel->setText(fontText(m_dataFont));
}

// Changes the font only when the user confirms; after a cancel *font keeps its value and the
// result is false, so the callers leave their labels alone.
bool PreferencesDialog::chooseFont(QFont *font, const QString &title)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, this, title);
    if (ok)
        *font = chosen;
    return ok;
}

void PreferencesDialog::onUiFontChange()
{
    if (chooseFont(&m_uiFont, QStringLiteral("User interface font")))
        updateUiFontLabel();
}

void PreferencesDialog::onDataFontChange()
{
    if (!chooseFont(&m_dataFont, QStringLiteral("Data table font")))
        return;
    updateDataFontLabel();
    // QFontInfo describes the font that is really used after matching, where QFont would only
    // repeat what was asked for. A fixed-pitch font needs no advice, so the tip is skipped.
    if (QFontInfo(m_dataFont).fixedPitch())
        return;
    // Lets pending events run first, such as repainting the label and the area the font window
    // covered, before the tip appears.
    QCoreApplication::processEvents();
    showTipOnce(m_ui->m_dataFontButton, nullptr, TipKeys::monospaceFont, QStringLiteral("Data table font choice"),
                QStringLiteral("Monospaced fonts, such as '%1' or 'Courier New',\nare generally recommended for data "
                               "tables.")
                    .arg(Application::defaultMonospaceFamily()),
                QString(), 20000, true, true);
}

void PreferencesDialog::onDefaultUiFontChange()
{
    // Changes just the member and the label; the font is stored by accept, so cancelling drops it.
    m_uiFont = app()->defaultFont();
    updateUiFontLabel();
}

void PreferencesDialog::onDefaultDataFontChange()
{
    m_dataFont = app()->monospaceFont();
    updateDataFontLabel();
}

void PreferencesDialog::onDefaultUSDateFormats()
{
    m_ui->m_dateTextEdit->clear();
    // Replaces whatever the user had typed, but the stored formats stay as they are until accept.
    m_ui->m_dateTextEdit->setPlainText(Settings::defaultMonthFirstDateFormats());
}

void PreferencesDialog::onDefaultNonUSDateFormats()
{
    m_ui->m_dateTextEdit->clear();
    m_ui->m_dateTextEdit->setPlainText(Settings::defaultDayFirstDateFormats());
}

void PreferencesDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Preferences_window"), this);
}

// Acts at once, so cancelling the dialog does not undo the switch. The controls are not reloaded
// from the new store; accepting writes the values shown into it.
void PreferencesDialog::onPrefsLocationChanged()
{
    if (m_ui->m_prefsLocationComboBox->currentIndex() == 0) {
        app()->useRegistrySettings();
        return;
    }
    if (app()->useIniFileSettings()) {
        // On disk at once: the switch stands whatever happens to the window.
        ::settings()->sync();
        return;
    }
    criticalMessage(this, QStringLiteral("Cannot write to '%1'.\nEnsure the file and folder have write permission or "
                                         "move the executable to a folder with write permission.")
                              .arg(QDir::toNativeSeparators(app()->iniFilePath())));
    // Without the blocker, going back to row 0 would call this slot again and switch to the
    // registry settings a second time.
    const QSignalBlocker blocker(m_ui->m_prefsLocationComboBox);
    m_ui->m_prefsLocationComboBox->setCurrentIndex(0);
}
