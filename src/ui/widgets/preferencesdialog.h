#pragma once

#include "core/colors.h"

#include <QDialog>
#include <QFont>

#include <memory>

class ColorButton;
class GraphScene;
class QPushButton;

namespace Ui {
class PreferencesDialog;
}

// The "Preferences" window: the application-wide settings on five tabs. Nothing
// is stored before OK, except the choice of where the settings live, which
// applies at once. The "Colors" tab previews the centre pane: for that the
// window answers the colour questions of its preview scene itself.
class PreferencesDialog : public QDialog, public Colors
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent);
    ~PreferencesDialog() override;

    void accept() override;

    // Colors, for the scheme chosen in the window.
    using Colors::color;
    using Colors::connectionThickness;
    using Colors::gradientEffect;
    QColor color(int role) const override;
    int gradientEffect() const override;
    double connectionThickness() const override;

    Ui::PreferencesDialog *form() const { return m_ui.get(); }
    GraphScene *previewScene() const { return m_previewScene; }
    QFont uiFont() const { return m_uiFont; }
    QFont dataFont() const { return m_dataFont; }
    // The six Add, Remove and Default buttons: input tab first.
    QList<QPushButton *> extensionButtons() const { return m_extensionButtons; }

public slots:
    void onHelpRequested();
    void onUiFontChange();
    void onDataFontChange();
    void onDefaultUiFontChange();
    void onDefaultDataFontChange();
    void onDefaultUSDateFormats();
    void onDefaultNonUSDateFormats();
    void onColorSchemeChanged();
    void onSelectedFromOSChanged();
    void onCustomSchemeColorChange();
    void onSetCustomButtonClicked();
    void onPrefsLocationChanged();

private:
    void fillCombos();
    void loadValues();
    void buildExtensionTabs();
    void buildColorsTab();
    void buildPreview();
    void updateUiFontLabel();
    void updateDataFontLabel();
    void setCustomColors(int scheme);
    int chosenScheme() const;
    // The colour buttons of the roles from selection to note text, in role order.
    QList<ColorButton *> roleButtons() const;
    void saveColors();
    // A font chosen in the font window; false when the user cancelled.
    bool chooseFont(QFont *font, const QString &title);

    std::unique_ptr<Ui::PreferencesDialog> m_ui;
    QFont m_uiFont;
    QFont m_dataFont;
    QList<QPushButton *> m_extensionButtons;
    GraphScene *m_previewScene = nullptr;
};
