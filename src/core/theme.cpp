#include "core/theme.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

bool paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

int effectiveUiTheme()
{
    // Widgets can exist before the application's settings (tests, early start-up).
    const Settings *store = settings();
    const int chosen = store ? store->uiTheme() : int(UiTheme::Automatic);
    if (chosen == int(UiTheme::Light) || chosen == int(UiTheme::Dark))
        return chosen;
    return Settings::desktopUsesDarkMode() ? int(UiTheme::Dark) : int(UiTheme::Light);
}

bool uiThemeChoiceAvailable()
{
    return true;
}

QString themedIconPath(const QString &fileName)
{
    const bool dark = effectiveUiTheme() == int(UiTheme::Dark);
    return QStringLiteral(":/icons/%1/%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), fileName);
}

QPixmap themedPixmap(const QString &fileName)
{
    return QPixmap(themedIconPath(fileName));
}

QIcon themedIcon(const QString &fileName)
{
    const QPixmap pixmap = themedPixmap(fileName);
    QIcon icon(pixmap);
    if (effectiveUiTheme() == int(UiTheme::Dark) && !pixmap.isNull()) {
        QPixmap disabled = pixmap;
        QPainter painter(&disabled);
        painter.fillRect(disabled.rect(), QColor(48, 47, 47, 128));
        painter.end();
        icon.addPixmap(disabled, QIcon::Disabled);
    }
    return icon;
}
