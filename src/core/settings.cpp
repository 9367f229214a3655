/*
 * Reads and changes preferences through a QSettings store, mostly by way of m_cache, where a key
 * once read or set is answered without asking the store again. Setters put the new value in the
 * cache and in the store, and sync() later brings it to the file under a SettingsFileGuard. The
 * factories test the file before a store is made on it, because QSettings reads it during
 * construction, and fall back to a store held in memory. Defaults that depend on the application
 * sit in function-local statics shared by all stores, so they have to be handed in before the
 * getters that use them run: several of those getters cache or even store what they find.
 */
#include "core/settings.h"

#include "core/colorutils.h"
#include "core/paths.h"
#include "core/settingsfileguard.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// The static is built on the first call and already holds a probe that answers false, so
// desktopUsesDarkMode() works before the application has set its own.
std::function<bool()> &darkModeProbe()
{
    static std::function<bool()> probe = [] { return false; };
    return probe;
}

QFont &defaultUiFont()
{
    static QFont font;
    return font;
}

QFont &defaultDataFont()
{
    static QFont font;
    return font;
}

// Empty until a listener is set, so it has to be tested before it is called; calling an empty
// std::function throws.
std::function<void(const QString &)> &writeFailureListener()
{
    static std::function<void(const QString &)> listener;
    return listener;
}

FileFormatCatalog &catalogInstance()
{
    static FileFormatCatalog catalog;
    return catalog;
}

// Without a name function in the catalog the number itself stands in, so type 10 becomes "10". The
// result is part of the keys of remembered options: a key built before the catalog is set can
// differ from the one built after it, and the option would then not be found.
QString formatName(int fileType)
{
    const FileFormatCatalog &catalog = catalogInstance();
    return catalog.formatName ? catalog.formatName(fileType) : QString::number(fileType);
}

// Builds the path under which an option is remembered. Group "inputs", mode 0, type 10 without a
// name function, extension "csv" and option "x" give "defaults/inputs/10/csv/x"; with mode 1 the
// same call gives "defaults/inputs/10/clipboard/x", whatever the extension. Readers and writers
// both come through here, so a change to the pattern loses the options already stored.
QString rememberedOptionKey(const QString &group, int mode, int fileType, const QString &extension,
                            const QString &optionName)
{
    // A file without an extension still needs a segment of its own in the key.
    QString place = extension.isEmpty() ? QStringLiteral("(Empty)") : extension;
    if (mode == 1)
        place = QStringLiteral("clipboard");
    // One arg() call with four strings fills the places in a single pass, so a "%1" inside a name
    // or extension is not taken for a place to fill.
    return QStringLiteral("defaults/%1/%2/%3/%4").arg(group, formatName(fileType), place, optionName);
}

QString transformDefaultKey(const QString &typeName, const QString &parameterName)
{
    return QStringLiteral("defaults/transforms/%1/%2").arg(typeName, parameterName);
}

// The text after the last dot of the file name, trimmed and lower-cased.
QString fileExtension(const QString &filePath)
{
    // The folder part goes first, or a dot in it would count: "/data.v2/report" has no extension,
    // not "v2/report". Without any separator both searches give -1, and the name starts at 0.
    const QString fileName = filePath.mid(std::max(filePath.lastIndexOf(QLatin1Char('/')),
                                                   filePath.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // No dot and a dot at the very end both give an empty extension. A leading dot counts like any
    // other, so ".profile" gives "profile".
    if (dot < 0)
        return QString();
    return fileName.mid(dot + 1).trimmed().toLower();
}

// Compares the file's extension with each entry of a comma-separated list. Entries may be written
// loosely: " .EXE" is reduced to "exe", the form fileExtension() returns.
bool isExtensionBlocked(const QString &blockedList, const QString &filePath)
{
    const QString extension = fileExtension(filePath);
    // Skipping empty parts matters for files without an extension: in "exe,,bat" the gap would
    // otherwise equal their empty extension and block them.
    const QStringList parts = blockedList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.trimmed().toLower().remove(QLatin1Char('.')) == extension)
            return true;
    }
    return false;
}

const QString inputExtensionsKey = QStringLiteral("input_file_extensions");
const QString outputExtensionsKey = QStringLiteral("output_file_extensions");
const QString plainTextAddedKey = QStringLiteral("added_plaintext_output");
const QString dateFormatsKey = QStringLiteral("date_formats");
// The format number outputFileExtensions() gives to "txt" and "log"; it ends up in the stored map,
// so it has to stay in step with the catalog's numbering.
const int plainTextFormat = 10;

} // namespace

Settings::Settings(const QString &iniFilePath)
    : QSettings(iniFilePath, QSettings::IniFormat), m_storage(IniFileStorage)
{
}

// Nothing is read or written: the store lives in memory for the session.
// Its file is named where no file can be made (the toolkit's process file
// system), so that not even a write of the toolkit's own finds a place.
Settings::Settings(int storage, const QString &unusablePath, const QString &reason)
    : QSettings(QStringLiteral("/proc/self/dartfold-unused/Dartfold.conf"), QSettings::IniFormat),
      m_storage(storage),
      m_unusablePath(unusablePath),
      m_unusableReason(reason)
{
}

// The organisation and application names decide which file QSettings opens. nativeStorePath()
// spells out the same place by hand for the test made beforehand, so the two have to change
// together.
Settings::Settings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Penwick"),
                QStringLiteral("Dartfold")),
      m_storage(NativeStorage)
{
}

Settings::~Settings()
{
    // Before the toolkit's own write at its end, which would go unchecked.
    sync();
}

// Ends in one of four ways: an unusable store only reports, a store without a plain file goes to
// the toolkit unguarded, a file that is not ready leaves the changes pending in memory, and
// otherwise the write is made under the guard and judged afterwards. It is not virtual in
// QSettings, so event() and the destructor have to call it explicitly.
void Settings::sync()
{
    // A reason is present just when the store was made in memory for want of a usable file.
    // Marking it blocked makes discard() keep the store instead of destroying it.
    if (!m_unusableReason.isEmpty()) {
        m_writeBlocked = true;
        reportWriteFailure(m_unusablePath, m_unusableReason);
        return;
    }
    const QString path = fileName();
    if (path.isEmpty() || (format() != QSettings::IniFormat && format() != QSettings::NativeFormat)) {
        QSettings::sync();
        return;
    }
    // The toolkit's write waits without end on a lock it cannot take, and
    // on a pipe: the changes wait for a later write instead.
    QString blocked;
    // Asked anew on every call, so a store that was blocked once writes again as soon as its file
    // and lock allow it.
    m_writeBlocked = !SettingsFileGuard::readyToWrite(path, &blocked);
    if (m_writeBlocked) {
        reportWriteFailure(path, blocked);
        return;
    }
    // The toolkit keeps the first error it met: only a new one tells.
    const bool failedBefore = status() != QSettings::NoError;
    // The keys of a write that was put back go again with this one, as they are now.
    for (const QString &key : qAsConst(m_unwritten)) {
        // A key removed since the failed write is left out, or it would come back. Setting a key
        // to its own value marks it as changed, which is what makes the toolkit write it again.
        if (contains(key))
            setValue(key, value(key));
    }
    // Cleared before the attempt, and filled again below if this write fails too.
    m_unwritten.clear();
    // The guard has to stand before the toolkit touches the file, and finish() is asked after it,
    // as the toolkit's own status does not show every failed write.
    SettingsFileGuard guard(path);
    QSettings::sync();
    // Written just now: what the values set above asked for is done.
    QCoreApplication::removePostedEvents(this, QEvent::UpdateRequest);
    // The keys of this file alone, without those of the system-wide files.
    const bool fallbacks = fallbacksEnabled();
    setFallbacksEnabled(false);
    const QStringList keys = allKeys();
    QString reason;
    // With an error from an earlier write still in status(), the status says nothing about this
    // one. The first argument is then true, and the verdict is left to the guard and the number of
    // keys.
    const bool written = guard.finish(failedBefore || status() == QSettings::NoError, keys.size(), &reason);
    // The toolkit takes a write cut short for done; the old file is back.
    if (!written) {
        // Takes the store's whole key list, because after its own sync the toolkit no longer
        // regards the changed keys as pending and would not write them again by itself.
        m_unwritten = keys;
    }
    setFallbacksEnabled(fallbacks);
    if (written) {
        // Lets the next failure be reported again after this success.
        m_writeFailureReported = false;
        return;
    }
    reportWriteFailure(path, reason);
}

void Settings::reportWriteFailure(const QString &path, const QString &reason)
{
    // Once, until a write succeeds again.
    if (m_writeFailureReported)
        return;
    // Set before the report goes out, so a listener that itself causes another sync() does not
    // start a second report.
    m_writeFailureReported = true;
    reportSettingsFileFailure(QStringLiteral("preferences"), path, reason);
}

// Holds no state about earlier reports, being static: each call speaks, and the limit to one
// message per run of failures is kept by reportWriteFailure(). With a reason the text reads
// "Cannot write preferences to '/x/y.conf': disk full. The file was left as it was."
void Settings::reportSettingsFileFailure(const QString &what, const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Cannot write %1 to '%2'").arg(what, QDir::toNativeSeparators(path));
    text += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(reason);
    text += QStringLiteral(" The file was left as it was.");
    // Without noquote() the debug stream would put the text in quotes and escape the backslashes
    // of native paths.
    qWarning().noquote() << text;
    if (writeFailureListener())
        writeFailureListener()(text);
}

// Takes ownership, so the caller has no store left afterwards. The sync() comes first because it
// is what brings m_writeBlocked up to date; if the store is not blocked, it is destroyed on
// return.
void Settings::discard(std::unique_ptr<Settings> store)
{
    if (!store)
        return;
    store->sync();
    if (!store->m_writeBlocked)
        return;
    // The toolkit's own write at the store's end would wait without end: the
    // store is kept, unwritten, until the program ends.
    static auto *kept = new QList<Settings *>;
    // release() keeps the unique_ptr from deleting the store here. The list is made with new and
    // not deleted, so the end of the program runs no destructor on the stores in it.
    kept->append(store.release());
}

// Replaces the earlier listener for every store; an empty function turns the notice off, leaving
// the line on standard error.
void Settings::setWriteFailureListener(const std::function<void(const QString &)> &listener)
{
    writeFailureListener() = listener;
}

// QSettings posts itself an UpdateRequest after a change. Passing it to the base class would write
// the file without the guard, so it is answered here and reported as handled.
bool Settings::event(QEvent *event)
{
    // The toolkit's delayed write of changed keys.
    if (event->type() == QEvent::UpdateRequest) {
        sync();
        return true;
    }
    return QSettings::event(event);
}

// The file is tested before a Settings object exists for it, since construction already opens and
// reads it, and a pipe could hold the program up there.
std::unique_ptr<Settings> Settings::createForFolder(const QString &applicationFolder)
{
    const QString iniPath = QDir(applicationFolder).absoluteFilePath(iniFileName());
    if (!QFileInfo::exists(iniPath))
        return createNative();
    QString reason;
    if (SettingsFileGuard::readable(iniPath, &reason))
        return std::make_unique<Settings>(iniPath);
    // Plain new is needed because the constructor is private and std::make_unique cannot reach it.
    return std::unique_ptr<Settings>(new Settings(IniFileStorage, iniPath, reason));
}

std::unique_ptr<Settings> Settings::createNative()
{
    // The toolkit reads a store's file as it makes the store.
    const QString path = nativeStorePath();
    QString reason;
    if (SettingsFileGuard::readable(path, &reason))
        return std::make_unique<Settings>();
    return std::unique_ptr<Settings>(new Settings(NativeStorage, path, reason));
}

// A QSettings made with the organisation alone names a file directly in the user's settings
// folder, for instance "/home/u/.config/Org.conf", and its folder is the answer. nativeStorePath()
// builds on this.
QString Settings::userSettingsFolder()
{
    // Found without reading a store: the organisation's own file, which the
    // program's store reads too, is in that folder.
    const QSettings organisation(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Penwick"));
    return QFileInfo(organisation.fileName()).absolutePath();
}

QString Settings::nativeStorePath()
{
    return userSettingsFolder() + QStringLiteral("/Penwick/Dartfold.conf");
}

// Tells the outcome of the latest sync(); it stays false until one has run.
bool Settings::isWriteBlocked() const
{
    return m_writeBlocked;
}

QString Settings::iniFileName()
{
    return QStringLiteral("dartfold.ini");
}

QString Settings::nativeStorageText()
{
    return QDir::toNativeSeparators(nativeStorePath());
}

// An empty function is replaced by one that answers false, so desktopUsesDarkMode() can call the
// probe without a test.
void Settings::setDesktopDarkModeProbe(const std::function<bool()> &probe)
{
    darkModeProbe() = probe ? probe : [] { return false; };
}

bool Settings::desktopUsesDarkMode()
{
    return darkModeProbe()();
}

// uiFont() and dataFont() read these on each call and do not cache the result, so new defaults
// show at once wherever the user has stored no font.
void Settings::setDefaultFonts(const QFont &uiFont, const QFont &dataFont)
{
    defaultUiFont() = uiFont;
    defaultDataFont() = dataFont;
}

// Copies the catalog, so later changes to the caller's object have no effect. It belongs before
// the first use of file types or remembered options: formatName() and outputFileExtensions() turn
// its contents into stored keys and values.
void Settings::setFileFormatCatalog(const FileFormatCatalog &catalog)
{
    catalogInstance() = catalog;
}

const FileFormatCatalog &Settings::fileFormatCatalog()
{
    return catalogInstance();
}

// The default is cached too when the store has no value, so the first caller's default answers
// later callers until the key is set. The cache is not refreshed by a plain setValue() or by
// changes that arrive from the file, so a key should be used either through the cache or directly,
// not both ways.
QVariant Settings::cachedValue(const QString &key, const QVariant &defaultValue) const
{
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it.value();
    const QVariant result = value(key, defaultValue);
    m_cache.insert(key, result);
    return result;
}

// Updates the cache as well as the store, so the next cachedValue() sees the new value; the file
// follows with a later sync().
void Settings::setCachedValue(const QString &key, const QVariant &value)
{
    m_cache.insert(key, value);
    setValue(key, value);
}

// A hit in the store is copied to the cache, so the read that usually follows costs one lookup.
bool Settings::cachedContains(const QString &key) const
{
    if (m_cache.contains(key))
        return true;
    if (!contains(key))
        return false;
    m_cache.insert(key, value(key));
    return true;
}

bool Settings::boolValue(const QString &key) const
{
    return cachedValue(key, false).toBool();
}

void Settings::setBoolTrue(const QString &key)
{
    setCachedValue(key, true);
}

// Returns the state before the call: false the first time, while setting the flag, and true from
// then on. That lets a caller do something once by testing a single result.
bool Settings::testAndSetFlag(const QString &key)
{
    if (boolValue(key))
        return true;
    setBoolTrue(key);
    return false;
}

// A missing key gives an empty map, and a value that is not a number becomes 0.
QMap<QString, int> Settings::intMap(const QString &key) const
{
    const QVariantMap stored = cachedValue(key, QVariant()).toMap();
    QMap<QString, int> result;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        result.insert(it.key(), it.value().toInt());
    return result;
}

// Converted to a QVariantMap because QSettings can store that type itself, while QMap<QString,
// int> would need stream operators registered first.
void Settings::setIntMap(const QString &key, const QMap<QString, int> &map)
{
    QVariantMap stored;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        stored.insert(it.key(), it.value());
    setCachedValue(key, stored);
}

int Settings::storage() const
{
    return m_storage;
}

// Index 0 is daily, 1 weekly and 2 every 30 days; any other index, negative ones included, gives
// 0.
int Settings::updateIntervalDays(int intervalIndex)
{
    switch (intervalIndex) {
    case 0: return 1;
    case 1: return 7;
    case 2: return 30;
    default: return 0;
    }
}

// Reads past the cache. The store may hand back a QFont or its text form: the first is returned as
// it is, the second converted in place. A value that cannot be converted gives the application's
// standard font, not defaultFont.
QFont Settings::fontValue(const QString &key, const QFont &defaultFont) const
{
    QVariant stored = value(key, defaultFont);
    if (stored.userType() == QMetaType::QFont)
        return stored.value<QFont>();
    if (stored.convert(QMetaType::QFont))
        return stored.value<QFont>();
    return QFont();
}

QFont Settings::uiFont() const
{
    return fontValue(QStringLiteral("ui_font"), defaultUiFont());
}

void Settings::setUiFont(const QFont &font)
{
    setValue(QStringLiteral("ui_font"), font);
}

QFont Settings::dataFont() const
{
    return fontValue(QStringLiteral("data_font"), defaultDataFont());
}

void Settings::setDataFont(const QFont &font)
{
    setValue(QStringLiteral("data_font"), font);
}

QLocale Settings::locale() const
{
    return value(QStringLiteral("locale"), QLocale::system()).toLocale();
}

void Settings::setLocale(const QLocale &locale)
{
    setValue(QStringLiteral("locale"), locale);
}

// One format per line, and the order counts: firstDateFormat() takes the first line.
QString Settings::defaultDayFirstDateFormats()
{
    return QStringLiteral("d/M/yyyy\nM/d/yyyy\nyyyy/M/d\nd/M/yy\nM/d/yy\nyy/M/d\n"
                          "d-M-yyyy\nM-d-yyyy\nyyyy-M-d\nd-M-yy\nM-d-yy\nyy-M-d");
}

// The same twelve formats as in the day-first list, with the month-first format ahead of its
// day-first partner.
QString Settings::defaultMonthFirstDateFormats()
{
    return QStringLiteral("M/d/yyyy\nd/M/yyyy\nyyyy/M/d\nM/d/yy\nd/M/yy\nyy/M/d\n"
                          "M-d-yyyy\nd-M-yyyy\nyyyy-M-d\nM-d-yy\nd-M-yy\nyy-M-d");
}

// The default is built from the locale when the cache has no list yet, and then cached. A later
// setLocale() therefore does not change the list within the session unless setDateFormats() is
// called.
QString Settings::dateFormats() const
{
    return cachedValueOr(dateFormatsKey, [this] {
        const QLocale locale = this->locale();
        QString formats = locale.country() == QLocale::UnitedStates ? defaultMonthFirstDateFormats()
                                                                     : defaultDayFirstDateFormats();
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        // Split into lines first, because a search in the whole text would find "d/M/yy" inside
        // "d/M/yyyy". A short format such as "dd.MM.yy" is not in the list and goes to the front,
        // which makes it the first date format; "M/d/yy" is there already and leaves the order
        // alone.
        if (!formats.split(QLatin1Char('\n')).contains(shortFormat))
            formats = shortFormat + QLatin1Char('\n') + formats;
        return formats;
    }).toString();
}

void Settings::setDateFormats(const QString &formats)
{
    setCachedValue(dateFormatsKey, formats);
}

QStringList Settings::dateFormatList() const
{
    return dateFormats().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives a null string when the list has no lines other than empty ones.
QString Settings::firstDateFormat() const
{
    const QStringList formats = dateFormatList();
    return formats.isEmpty() ? QString() : formats.first();
}

// With nothing stored, the desktop's mode picks the scheme at the first call and the choice is
// cached, so the dark mode probe has to be set earlier, and a desktop that changes mode later has
// no effect in this session.
int Settings::colorScheme() const
{
    const int stored = cachedValueOr(QStringLiteral("color_scheme"), [] {
        return defaultColorScheme(desktopUsesDarkMode());
    }).toInt();
    return toColorScheme(stored);
}

void Settings::setColorScheme(int scheme)
{
    setCachedValue(QStringLiteral("color_scheme"), scheme);
}

QString Settings::customColorKey(int role)
{
    return QStringLiteral("custom_color_") + colorRoleKey(role);
}

QColor Settings::customColor(int role, const QString &defaultColorText) const
{
    return stringToColor(cachedValue(customColorKey(role), defaultColorText).toString());
}

void Settings::setCustomColor(int role, const QColor &color)
{
    setCachedColor(customColorKey(role), color);
}

// Colours are kept as text. The default makes the same trip through text as a stored colour, so
// both come back in the same form.
QColor Settings::cachedColor(const QString &key, const QColor &defaultColor) const
{
    return stringToColor(cachedValue(key, colorToString(defaultColor)).toString());
}

void Settings::setCachedColor(const QString &key, const QColor &color)
{
    setCachedValue(key, colorToString(color));
}

int Settings::autoUpdateInterval() const
{
    return value(QStringLiteral("auto_update_interval"), 1).toInt();
}

QList<int> Settings::splitterWidths() const
{
    const QList<int> defaults = defaultSplitterWidths();
    return { cachedValue(QStringLiteral("splitter_width_1"), defaults.at(0)).toInt(),
             cachedValue(QStringLiteral("splitter_width_2"), defaults.at(1)).toInt(),
             cachedValue(QStringLiteral("splitter_width_3"), defaults.at(2)).toInt() };
}

QList<int> Settings::defaultSplitterWidths()
{
    return {100, 600, 300};
}

// Stops at the shorter of the list and the three keys: {50, 700} changes the first two widths and
// leaves the third as it was, and a fourth number is ignored.
void Settings::setSplitterWidths(const QList<int> &widths)
{
    static const char *const keys[] = { "splitter_width_1", "splitter_width_2", "splitter_width_3" };
    for (int i = 0; i < 3 && i < widths.size(); ++i)
        setCachedValue(QString::fromLatin1(keys[i]), widths.at(i));
}

int Settings::sessions() const
{
    return value(QStringLiteral("sessions"), 0).toInt();
}

void Settings::incrementSessions()
{
    setValue(QStringLiteral("sessions"), sessions() + 1);
}

// The version is part of the key, so the false stored by 1.2.3 under "show_install_page_v123" does
// not answer for 1.2.4, which looks under "show_install_page_v124" and finds the default true.
bool Settings::takeShowInstallPage()
{
    const QString key =
        QStringLiteral("show_install_page_v%1%2%3").arg(versionMajor()).arg(versionMinor()).arg(versionPatch());
    const bool show = cachedValue(key, true).toBool();
    if (show)
        setCachedValue(key, false);
    return show;
}

// Reads back the QVariantList that setCachedIntList() stores; a missing key gives an empty list,
// which callers have to expect for a new user.
QList<int> Settings::cachedIntList(const QString &key) const
{
    const QVariantList stored = cachedValue(key, QVariantList()).toList();
    QList<int> result;
    result.reserve(stored.size());
    for (const QVariant &element : stored)
        result.append(element.toInt());
    return result;
}

void Settings::setCachedIntList(const QString &key, const QList<int> &list)
{
    QVariantList stored;
    stored.reserve(list.size());
    for (int element : list)
        stored.append(element);
    setCachedValue(key, stored);
}

QList<int> Settings::itemSummaryColOrder() const
{
    return cachedIntList(QStringLiteral("item_summary_col_order"));
}

void Settings::setItemSummaryColOrder(const QList<int> &order)
{
    setCachedIntList(QStringLiteral("item_summary_col_order"), order);
}

QList<int> Settings::itemSummaryColWidths() const
{
    return cachedIntList(QStringLiteral("item_summary_col_widths"));
}

void Settings::setItemSummaryColWidths(const QList<int> &widths)
{
    setCachedIntList(QStringLiteral("item_summary_col_widths"), widths);
}

// The caller's default is cached on the first call if no column is stored, and later calls with
// another default get that first one.
int Settings::itemSummarySortCol(int defaultColumn) const
{
    return cachedValue(QStringLiteral("item_summary_sort_col"), defaultColumn).toInt();
}

void Settings::setItemSummarySortCol(int column)
{
    setCachedValue(QStringLiteral("item_summary_sort_col"), column);
}

quint64 Settings::totalRowsProcessed() const
{
    return cachedValue(QStringLiteral("total_rows_processed"), 0).toULongLong();
}

void Settings::setTotalRowsProcessed(quint64 rows)
{
    setCachedValue(QStringLiteral("total_rows_processed"), rows);
}

// The date is kept as ISO text such as "2024-03-09", independent of the locale. A missing or
// unreadable text gives an invalid date, so test isValid() before calculating with it.
QDate Settings::lastUpdatedCheck() const
{
    return QDate::fromString(value(QStringLiteral("last_updated_check"), QString()).toString(),
                             Qt::ISODate);
}

void Settings::setLastUpdatedCheck(const QDate &date)
{
    setValue(QStringLiteral("last_updated_check"), date.toString(Qt::ISODate));
}

// Gives an invalid QVariant when nothing is remembered, which differs from a remembered false, 0
// or empty text.
QVariant Settings::inputDefault(int mode, int fileType, const QString &extension,
                                const QString &optionName) const
{
    return cachedValue(rememberedOptionKey(QStringLiteral("inputs"), mode, fileType, extension, optionName),
                       QVariant());
}

bool Settings::hasInputDefault(int mode, int fileType, const QString &extension,
                               const QString &optionName) const
{
    return cachedContains(rememberedOptionKey(QStringLiteral("inputs"), mode, fileType, extension, optionName));
}

void Settings::setInputDefault(int mode, int fileType, const QString &extension,
                               const QString &optionName, const QVariant &value)
{
    setCachedValue(rememberedOptionKey(QStringLiteral("inputs"), mode, fileType, extension, optionName),
                   value);
}

// Works like inputDefault() but under the "outputs" group, so the same format and extension can
// have different options for reading and writing.
QVariant Settings::outputDefault(int mode, int fileType, const QString &extension,
                                 const QString &optionName) const
{
    return cachedValue(rememberedOptionKey(QStringLiteral("outputs"), mode, fileType, extension, optionName),
                       QVariant());
}

bool Settings::hasOutputDefault(int mode, int fileType, const QString &extension,
                                const QString &optionName) const
{
    return cachedContains(rememberedOptionKey(QStringLiteral("outputs"), mode, fileType, extension, optionName));
}

void Settings::setOutputDefault(int mode, int fileType, const QString &extension,
                                const QString &optionName, const QVariant &value)
{
    setCachedValue(rememberedOptionKey(QStringLiteral("outputs"), mode, fileType, extension, optionName),
                   value);
}

QVariant Settings::transformDefault(const QString &typeName, const QString &parameterName) const
{
    return cachedValue(transformDefaultKey(typeName, parameterName), QVariant());
}

bool Settings::hasTransformDefault(const QString &typeName, const QString &parameterName) const
{
    return cachedContains(transformDefaultKey(typeName, parameterName));
}

void Settings::setTransformDefault(const QString &typeName, const QString &parameterName,
                                   const QVariant &value)
{
    setCachedValue(transformDefaultKey(typeName, parameterName), value);
}

// A stored map replaces the catalog's defaults as a whole and is not merged with them. An empty
// one counts as nothing stored, so saving an empty map brings the defaults back.
QMap<QString, int> Settings::inputFileExtensions() const
{
    const QMap<QString, int> stored = intMap(inputExtensionsKey);
    return stored.isEmpty() ? catalogInstance().defaultInputExtensions : stored;
}

void Settings::setInputFileExtensions(const QMap<QString, int> &map)
{
    setIntMap(inputExtensionsKey, map);
}

// Not const, because the first call may also write: it adds "txt" and "log" once and sets a
// marker. A stored {csv: 3} becomes {csv: 3, log: 10, txt: 10}. With the marker set, an extension
// the user removes later stays removed. The map is saved whole, defaults included, so the catalog
// has to be set before: otherwise just "log" and "txt" would be stored and would hide its defaults
// from then on.
QMap<QString, int> Settings::outputFileExtensions()
{
    const QMap<QString, int> stored = intMap(outputExtensionsKey);
    QMap<QString, int> map = stored.isEmpty() ? catalogInstance().defaultOutputExtensions : stored;
    if (!value(plainTextAddedKey, false).toBool()) {
        bool added = false;
        for (const QString &extension : { QStringLiteral("txt"), QStringLiteral("log") }) {
            // An extension that already has an entry keeps its type.
            if (!map.contains(extension)) {
                map.insert(extension, plainTextFormat);
                added = true;
            }
        }
        // Kept with the marker, or the additions would be gone on the next call.
        if (added)
            setIntMap(outputExtensionsKey, map);
        setValue(plainTextAddedKey, true);
    }
    return map;
}

void Settings::setOutputFileExtensions(const QMap<QString, int> &map)
{
    setIntMap(outputExtensionsKey, map);
}

// Falls back to defaultType when asking is not wanted or the catalog has no chooser. The result
// can be noFileType, which both callers take as no choice made.
int Settings::chooseFileType(QWidget *parent, const QString &extension, const QList<int> &formats,
                             int defaultType, bool ask) const
{
    const FileFormatCatalog &catalog = catalogInstance();
    if (!ask || !catalog.chooseFileType)
        return defaultType;
    return catalog.chooseFileType(parent, extension, formats, defaultType);
}

// Looks the extension up, and otherwise settles on a type and remembers it, even when it is the
// default taken without asking; the next file with this extension then gets that type with no
// question. An entry with noFileType counts as unknown.
int Settings::inputFileType(QWidget *parent, const QString &filePath, int defaultType, bool ask)
{
    const QString extension = fileExtension(filePath);
    QMap<QString, int> map = inputFileExtensions();
    const int known = map.value(extension, FileFormatCatalog::noFileType);
    if (map.contains(extension) && known != FileFormatCatalog::noFileType)
        return known;

    const int type = chooseFileType(parent, extension, catalogInstance().inputFormats, defaultType, ask);
    // Returned without being stored, so the question comes again for the next such file.
    if (type == FileFormatCatalog::noFileType)
        return type;
    map.insert(extension, type);
    setInputFileExtensions(map);

    // Carries the choice over to the output side if the format can be written as well. An
    // extension that already has a real type for output keeps it.
    if (catalogInstance().outputFormats.contains(type)) {
        const QMap<QString, int> outputMap = outputFileExtensions();
        if (outputMap.value(extension, -1) == FileFormatCatalog::noFileType)
            setOutputExtensionType(extension, type);
    }
    return type;
}

// The counterpart of inputFileType() for writing; a choice made here does not change the input
// map.
int Settings::outputFileType(QWidget *parent, const QString &filePath, int defaultType, bool ask)
{
    const QString extension = fileExtension(filePath);
    const QMap<QString, int> map = outputFileExtensions();
    const int known = map.value(extension, FileFormatCatalog::noFileType);
    if (map.contains(extension) && known != FileFormatCatalog::noFileType)
        return known;

    const int type = chooseFileType(parent, extension, catalogInstance().outputFormats, defaultType, ask);
    if (type == FileFormatCatalog::noFileType)
        return type;
    setOutputExtensionType(extension, type);
    return type;
}

// Changes a full copy of the map and stores it again. Starting from outputFileExtensions() brings
// in the defaults and the one-time additions, so they are not lost by storing a single entry.
void Settings::setOutputExtensionType(const QString &extension, int fileType)
{
    QMap<QString, int> map = outputFileExtensions();
    map.insert(extension, fileType);
    setOutputFileExtensions(map);
}

// QMap is ordered by key, so the alphabetically first extension wins when several share a type:
// with just "log" and "txt" on format 10, the answer is "log". No match gives a null string.
QString Settings::outputExtensionForType(int fileType)
{
    const QMap<QString, int> map = outputFileExtensions();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value() == fileType)
            return it.key();
    }
    return QString();
}

QString Settings::defaultBlockedExtensions()
{
    // Windows program and archive kinds, and the Linux ones: a flow must not write programs.
    QStringList extensions = {
        QStringLiteral("7z"), QStringLiteral("arj"), QStringLiteral("arx"), QStringLiteral("bat"),
        QStringLiteral("bpl"), QStringLiteral("bsh"), QStringLiteral("chm"), QStringLiteral("cmd"),
        QStringLiteral("com"), QStringLiteral("csh"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("drv"), QStringLiteral("exe"), QStringLiteral("hlp"), QStringLiteral("jpeg"),
        QStringLiteral("jpg"), QStringLiteral("js"), QStringLiteral("mui"), QStringLiteral("ocx"),
        QStringLiteral("png"), QStringLiteral("py"), QStringLiteral("scr"), QStringLiteral("sys"),
        QStringLiteral("vcl"), QStringLiteral("zip"), QStringLiteral("zsh"),
        QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("desktop"), QStringLiteral("so"),
        QStringLiteral("AppImage"), QStringLiteral("run")
    };
    // The sort goes by character code, which puts digits and capitals first: "7z", "AppImage",
    // "arj". The capitals do no harm to matching, as isExtensionBlocked() lower-cases each entry.
    std::sort(extensions.begin(), extensions.end());
    return extensions.join(QLatin1Char(','));
}

// A stored list replaces the default one completely, so extensions added to the default later do
// not reach users who have saved their own. Input and output have separate keys.
QString Settings::blockedInputExtensions() const
{
    return cachedValue(QStringLiteral("blocked_input_extensions"), defaultBlockedExtensions()).toString();
}

void Settings::setBlockedInputExtensions(const QString &extensions)
{
    setCachedValue(QStringLiteral("blocked_input_extensions"), extensions);
}

QString Settings::blockedOutputExtensions() const
{
    return cachedValue(QStringLiteral("blocked_output_extensions"), defaultBlockedExtensions()).toString();
}

void Settings::setBlockedOutputExtensions(const QString &extensions)
{
    setCachedValue(QStringLiteral("blocked_output_extensions"), extensions);
}

bool Settings::isInputExtensionBlocked(const QString &filePath) const
{
    return isExtensionBlocked(blockedInputExtensions(), filePath);
}

// The check for hidden places does not depend on the list, so shortening or emptying the list does
// not lift it.
bool Settings::isOutputExtensionBlocked(const QString &filePath) const
{
    // Dot-files in the home folder run programs or grant access on Linux, as
    // the blocked kinds of file do elsewhere.
    return isExtensionBlocked(blockedOutputExtensions(), filePath) || isHiddenHomePlace(filePath);
}

// For "csv" and "txt" the result is "Input data files (*.csv *.txt);;All Files (*.*)"; Qt's file
// dialogs take ";;" as the separator between filters.
QString Settings::inputFileDialogFilter() const
{
    QStringList patterns;
    const QStringList extensions = inputFileExtensions().keys();
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.%1").arg(extension));
    return QStringLiteral("Input data files (%1);;All Files (*.*)").arg(patterns.join(QLatin1Char(' ')));
}

// Makes one filter for each extension, such as "Text file (*.txt)" for a format named "Text", then
// sorts them by their text. It is not const because outputFileExtensions() may write.
QString Settings::outputFileDialogFilter()
{
    // These two numbers are compared with the types in the map, so they have to follow the
    // catalog's numbering.
    const int excelXlsx = 1;
    const int excelXls = 2;
    QStringList entries;
    QString xlsxEntry;
    QString xlsEntry;
    const QMap<QString, int> map = outputFileExtensions();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString entry = QStringLiteral("%1 file (*.%2)").arg(formatName(it.value()), it.key());
        entries.append(entry);
        // The entry's text is remembered rather than its position, since the sort below moves it.
        // If several extensions have this type, the last one in key order is kept.
        if (it.value() == excelXlsx)
            xlsxEntry = entry;
        else if (it.value() == excelXls)
            xlsEntry = entry;
    }
    std::sort(entries.begin(), entries.end());

    // The newer workbook format goes first even though its name sorts after the older one.
    const int xlsxIndex = xlsxEntry.isEmpty() ? -1 : entries.indexOf(xlsxEntry);
    // Both positions are looked up after the sort; -1 means that the format has no extension in
    // the map, and the order then stays as sorted.
    const int xlsIndex = xlsEntry.isEmpty() ? -1 : entries.indexOf(xlsEntry);
    // Moves the newer format just in front of the older one and shifts what lies between back by
    // one: with the older at 3 and the newer at 4, they swap places.
    if (xlsxIndex >= 0 && xlsIndex >= 0 && xlsIndex < xlsxIndex)
        entries.move(xlsxIndex, xlsIndex);
    return entries.join(QStringLiteral(";;"));
}
