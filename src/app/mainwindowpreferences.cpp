// The Preferences window seen from the main window: what changed is applied
// when the window closes with OK.
#include "app/mainwindow.h"

#include "app/actionpane.h"
#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/application.h"
#include "core/colorutils.h"
#include "core/settings.h"
#include "core/theme.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "ui/widgets/preferencesdialog.h"
#include "ui/widgets/statusbar.h"

#include <QApplication>

namespace {

// The settings whose change the window applies itself.
struct AppliedPreferences
{
    int uiTheme;
    int toolbarIconSize;
    QFont uiFont;
    QFont dataFont;
    int dataFontPadding;
    int colorScheme;
    bool grayLeftPaneButtons;
    double maxMemoryUsage;

    // Copies the values out of the store, so the snapshot taken before the dialog stays as it was
    // while the dialog changes the settings.
    static AppliedPreferences read(const Settings *store)
    {
        // The values are matched to the fields by position. Keep both orders the same: two swapped
        // ints, such as uiTheme and toolbarIconSize, would still compile.
        return {store->uiTheme(),          store->toolbarIconSize(),         store->uiFont(),
                store->dataFont(),         store->dataFontVerticalPadding(), store->colorScheme(),
                store->grayLeftPaneButtons(), store->maxMemoryUsage()};
    }
};

} // namespace

void MainWindow::onEditPreferences()
{
    if (m_scene->isRunning())
        return;
    const AppliedPreferences before = AppliedPreferences::read(settings());
    {
        // The inner block destroys the dialog before the settings are read again and the changes
        // applied. Any result but Accepted leaves the window untouched.
        PreferencesDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The dialog may have moved the settings to another store: read them anew.
    const AppliedPreferences after = AppliedPreferences::read(settings());
    if (after.toolbarIconSize != before.toolbarIconSize)
        applyToolbarIconSize();
    // A new interface font sets the data font again even if that did not change, and does so
    // second, so that the data font is the last one applied.
    if (after.uiFont != before.uiFont) {
        QApplication::setFont(after.uiFont);
        m_itemPane->setDataFont(after.dataFont);
    } else if (after.dataFont != before.dataFont || after.dataFontPadding != before.dataFontPadding) {
        m_itemPane->setDataFont(after.dataFont);
    }
    // With the custom scheme, its colours may have been edited while the scheme's number stayed
    // the same, so it is applied every time.
    if (after.colorScheme != before.colorScheme || after.colorScheme == int(ColorScheme::Custom)) {
        m_scene->setBackgroundBrush(app()->color(ColorRole::Background));
        for (Node *node : m_scene->nodes())
            node->update();
        m_scene->update();
        m_graphView->viewport()->update();
        if (m_actionPane)
            m_actionPane->updateColors();
        m_itemPane->updateColors();
    }
    if (after.grayLeftPaneButtons != before.grayLeftPaneButtons)
        onGraphSelectionChanged();
    if (!qFuzzyCompare(after.maxMemoryUsage, before.maxMemoryUsage))
        updateMemoryUsage();
    // The theme comes last, and only if no modal window is open and no theme is being applied. A
    // changed setting that resolves to the theme already in use does nothing.
    if (after.uiTheme != before.uiTheme && !QApplication::activeModalWidget() && !m_applyingTheme
        && effectiveUiTheme() != m_appliedUiTheme)
        applyTheme();
}

void MainWindow::updateMemoryUsage()
{
    m_statusBar->updateMemoryUsage();
}
