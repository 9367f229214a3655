/*
 * Finds the icon for one of the program's picture names and picks an icon theme that suits the
 * light or dark look. themedIcon serves the program's own pictures from the resources; for other
 * names it calls applyIconTheme, which switches Qt's icon theme when the effective look has
 * changed, and then tries the freedesktop names listed in iconTable. The look last applied and the
 * desktop's original icon theme are remembered in file-level variables between calls.
 */
#include "core/theme.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/resources.h"
#include "core/settings.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

namespace {

// The strings are literals and the table is constant, so the pointers that findEntry returns stay
// valid for the whole run.
struct IconEntry
{
    const char *fileName;
    // Freedesktop names, preferred first, separated by blanks.
    const char *names;
    int size;
};

// The program's icon names and what stands for them in a freedesktop icon theme.
const IconEntry iconTable[] = {
    {"DFX_128.png", "x-office-spreadsheet", 128},
    {"DFX_16.png", "x-office-spreadsheet", 16},
    {"add-button@2x.png", "list-add", 16},
    {"arrow-down@2x.png", "go-down", 16},
    {"arrow-end@2x.png", "go-bottom", 16},
    {"arrow-left@2x.png", "go-previous", 16},
    {"arrow-right@2x.png", "go-next", 16},
    {"arrow-top@2x.png", "go-top", 16},
    {"arrow-up@2x.png", "go-up", 16},
    {"arrow-xleft@2x.png", "go-first", 16},
    {"arrow-xright@2x.png", "go-last", 16},
    {"cancel@2x.png", "edit-clear", 16},
    {"clipboard-arrow-right-circle@2x.png", "edit-paste", 16},
    {"clipboard-arrow-right-circle_2@2x.png", "edit-copy", 16},
    {"close_18.png", "window-close", 18},
    {"cloud-download@1x.png", "cloud-download download", 16},
    {"cloud-download@2x.png", "cloud-download download", 32},
    {"column@2x.png", "object-columns", 16},
    {"command-redo@2x.png", "edit-redo", 16},
    {"command-undo@2x.png", "edit-undo", 16},
    {"contract-tree@2x.png", "collapse go-up", 16},
    {"document-corner-arrow-right-circle@2x.png", "document-export", 16},
    {"document-corner-arrow-right-circle_2@2x.png", "document-import", 16},
    {"document-corner@2x.png", "document-new", 16},
    {"edit@2x.png", "document-edit", 16},
    {"execute@2x.png", "system-run", 16},
    {"expand-tree@2x.png", "expand go-down", 16},
    {"expand@2x.png", "transform-scale view-fullscreen", 16},
    {"eye@2x.png", "view-visible", 16},
    {"filter@2x.png", "view-filter", 16},
    {"fingerprint@2x.png", "fingerprint tag", 16},
    {"folder-open-time@2x.png", "document-open-recent", 16},
    {"folder-open@2x.png", "document-open", 16},
    {"folder@2x.png", "folder-open folder", 16},
    {"fullscreen@2x.png", "view-fullscreen", 16},
    {"gears+table@2x.png", "view-split-top-bottom", 16},
    {"gears@2x.png", "configure preferences-other", 16},
    {"grid@2x.png", "view-grid", 16},
    {"heart_24px_0.png", "favorite emblem-favorite", 24},
    {"heart_24px_1.png", "love emblem-favorite", 24},
    {"heart_24px_2.png", "emblem-favorite", 24},
    {"help-button@2x.png", "help-contents", 16},
    {"info-button@1x.png", "dialog-information", 16},
    {"locale@2x.png", "preferences-desktop-locale", 16},
    {"lower@2x.png", "format-text-lowercase", 16},
    {"magic-wand@1x.png", "tools-wizard", 16},
    {"mail-back@2x.png", "mail-send", 16},
    {"menu_button_arrow.png", "arrow-down go-down", 16},
    {"movie@2x.png", "video-x-generic", 16},
    {"movie_red@2x.png", "video-x-generic", 16},
    {"note@2x.png", "view-list-text", 16},
    {"page-text@2x.png", "edit-select-all", 16},
    {"pages-stack@1x.png", "document-multiple", 16},
    {"pages-stack@2x.png", "document-multiple", 16},
    {"prefix@2x.png", "insert-text", 16},
    {"question-mark-button@2x.png", "question help-contents", 16},
    {"refresh@2x.png", "view-refresh", 16},
    {"remove-button@2x.png", "edit-delete list-remove", 16},
    {"replace@2x.png", "edit-find-replace", 16},
    {"row@2x.png", "object-rows", 16},
    {"run-all@2x.png", "media-playback-start", 16},
    {"run-auto@2x.png", "media-playlist-repeat view-refresh", 16},
    {"run-selected@2x.png", "media-skip-forward", 16},
    {"run-stop@2x.png", "media-playback-stop process-stop", 16},
    {"save@2x.png", "document-save", 16},
    {"screens@2x.png", "video-display", 16},
    {"search.png", "edit-find", 16},
    {"search_cancel.png", "edit-clear-locationbar-rtl edit-clear", 16},
    {"select-all@1x.png", "edit-select-all", 16},
    {"settings@2x.png", "configure preferences-system", 16},
    {"sort-down@2x.png", "view-sort-ascending", 16},
    {"sort-up@2x.png", "view-sort-descending", 16},
    {"space-to-underscore@2x.png", "format-text-underline", 16},
    {"summary@2x.png", "view-list-details", 16},
    {"swap@2x.png", "exchange-positions object-flip-horizontal", 16},
    {"table@2x.png", "table x-office-spreadsheet", 16},
    {"theme@2x.png", "preferences-desktop-theme color-management", 16},
    {"time@2x.png", "chronometer player-time", 16},
    {"title@2x.png", "format-text-capitalize", 16},
    {"uncheck@2x.png", "edit-select-none", 16},
    {"unselect-all@1x.png", "edit-select-none", 16},
    {"upper@2x.png", "format-text-uppercase", 16},
    {"warning-button@1x.png", "dialog-warning", 16},
    {"zoom-cursor@2x.png", "zoom-draw zoom-in", 16},
    {"zoom-in@2x.png", "zoom-in", 16},
    {"zoom-item@2x.png", "edit-find", 16},
    {"zoom-out@2x.png", "zoom-out", 16},
    {"zoom-selected@2x.png", "zoom-select", 16},
    {"zoom@2x.png", "zoom-fit-best", 16},
};

// Our own pictures, where no themed icon fits.
const char *const ownPictures[] = {"cross.png", "join.png", "stack.png"};

const IconEntry *findEntry(const QString &fileName)
{
    // The name must match exactly, with its case and ending. An unknown name gives null, which
    // callers have to handle.
    for (const IconEntry &entry : iconTable) {
        if (fileName == QLatin1String(entry.fileName))
            return &entry;
    }
    return nullptr;
}

bool isOwnPicture(const QString &fileName)
{
    for (const char *picture : ownPictures) {
        if (fileName == QLatin1String(picture))
            return true;
    }
    return false;
}

// The look of the last switch; while effectiveUiTheme keeps returning it, applyIconTheme has
// nothing to do.
int syncedTheme = 0;
// A flag of its own, because the desktop's theme name can be empty even after it has been read.
bool desktopThemeKnown = false;
QString desktopIconTheme;

// Qt looks for icon themes where the desktop's integration tells it; without
// one (no desktop session, the offscreen platform) only in the resources.
void addSystemIconFolders()
{
    QStringList dataFolders = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The defaults that the XDG base directory standard gives for an unset or empty variable;
    // skipping empty parts above makes both cases look alike.
    if (dataFolders.isEmpty())
        dataFolders = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    dataFolders.prepend(dataHome);
    QStringList paths = QIcon::themeSearchPaths();
    // Candidates run from the user's own folders to the system's, after the paths Qt already has,
    // since earlier paths are searched first.
    QStringList candidates{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString &folder : qAsConst(dataFolders))
        candidates.append(folder + QStringLiteral("/icons"));
    for (const QString &candidate : qAsConst(candidates)) {
        // Folders that Qt already searches are not added twice, and missing ones are left out.
        if (!paths.contains(candidate) && QDir(candidate).exists())
            paths.append(candidate);
    }
    QIcon::setThemeSearchPaths(paths);
}

} // namespace

bool paletteIsDark()
{
    // The palette belongs to a GUI application; before one exists, or in a program with only a
    // core application, the answer is "not dark".
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255, so this is the darker half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

int effectiveUiTheme()
{
    // Widgets can exist before the application's settings (tests, early start-up).
    const Settings *store = settings();
    const int chosen = store ? store->uiTheme() : int(UiTheme::Automatic);
    // Automatic, and any unexpected stored value, falls through to the desktop's setting, so
    // callers only ever get Light or Dark.
    if (chosen == int(UiTheme::Light) || chosen == int(UiTheme::Dark))
        return chosen;
    return Settings::desktopUsesDarkMode() ? int(UiTheme::Dark) : int(UiTheme::Light);
}

bool uiThemeChoiceAvailable()
{
    return true;
}

QString programIconThemeName(bool dark)
{
    // Breeze comes as two separate icon themes, so the look is chosen by name.
    return dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze");
}

QStringList freedesktopIconNames(const QString &fileName)
{
    const IconEntry *entry = findEntry(fileName);
    if (!entry)
        return QStringList();
    return QString::fromLatin1(entry->names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList themedIconFileNames()
{
    QStringList names;
    for (const IconEntry &entry : iconTable)
        names.append(QString::fromLatin1(entry.fileName));
    // Own pictures have no row in iconTable and are added here, so the list covers both kinds of
    // name that themedIcon knows.
    for (const char *picture : ownPictures)
        names.append(QString::fromLatin1(picture));
    return names;
}

void applyIconTheme()
{
    const int theme = effectiveUiTheme();
    // themedIcon comes through here for each themed icon, so the usual case must end early. The
    // look is worked out anew on each call, so a changed setting takes effect with the next icon.
    if (theme == syncedTheme)
        return;
    // Done once and before the first setThemeName below, after which QIcon::themeName would return
    // the name set here instead of the desktop's.
    if (!desktopThemeKnown) {
        desktopIconTheme = QIcon::themeName();
        desktopThemeKnown = true;
        addSystemIconFolders();
    }
    const bool dark = theme == int(UiTheme::Dark);
    const QString ours = programIconThemeName(dark);
    // Icons that the desktop's theme lacks are then taken from the Breeze variant of the same
    // look.
    QIcon::setFallbackThemeName(ours);
    // The desktop's icons drawn for a light look would vanish on a dark one, and the other way round.
    const bool desktopSuits = !desktopIconTheme.isEmpty() && desktopIconTheme != QLatin1String("hicolor")
                              && Settings::desktopUsesDarkMode() == dark;
    // A dark look on a light desktop gets "breeze-dark". So does a dark desktop that names no
    // theme or only "hicolor", the common fallback theme, which is not a full set of its own.
    QIcon::setThemeName(desktopSuits ? desktopIconTheme : ours);
    syncedTheme = theme;
}

QIcon themedIcon(const QString &fileName)
{
    // Comes first because the ":/images/" path below is read from the compiled-in resources.
    initDartfoldResources();
    if (isOwnPicture(fileName))
        return QIcon(QStringLiteral(":/images/") + fileName);
    // Must precede the lookups, since hasThemeIcon and fromTheme search the theme that is current
    // at that moment.
    applyIconTheme();
    const QStringList names = freedesktopIconNames(fileName);
    for (const QString &name : names) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    // A file name without a table row gives a null icon. If none of the listed names was found, Qt
    // is still asked for the preferred one.
    return names.isEmpty() ? QIcon() : QIcon::fromTheme(names.first());
}

QPixmap themedPixmap(const QString &fileName)
{
    const IconEntry *entry = findEntry(fileName);
    // Own pictures have no table row and so are drawn at 16, like unknown names, whose pixmap is
    // null.
    const int size = entry ? entry->size : 16;
    return themedIcon(fileName).pixmap(size, size);
}
