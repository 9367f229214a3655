#pragma once

#include "core/fileformatcatalog.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

class QWidget;

// The persistent store of preferences and remembered state, with a write-through
// value cache so that keys read while painting or processing cost one map lookup.
class Settings : public QSettings
{
public:
    enum Storage { NativeStorage = 0, IniFileStorage = 1 };
    static constexpr double defaultMaxMemoryUsageGB = 4.0;
    // Setters take numbers by value and everything else by const reference.
    template<typename T>
    using Argument = std::conditional_t<std::is_scalar<T>::value, T, const T &>;

    explicit Settings(const QString &iniFilePath);
    Settings();
    ~Settings() override;

    // The portable "dartfold.ini" in the folder when it exists (also read-only), else the native store.
    // A store whose file is there but is not a regular file (a pipe, a
    // folder) is neither read nor written: the session's settings live in
    // memory, and the first write says so.
    static std::unique_ptr<Settings> createForFolder(const QString &applicationFolder);
    static std::unique_ptr<Settings> createNative();
    // Writes the store one last time and deletes it; a store whose file must
    // not be written now is kept, unwritten, until the program ends (the
    // toolkit's own write at its end would wait without end).
    static void discard(std::unique_ptr<Settings> store);
    // The last write did not happen: the file or its lock may not be used now.
    bool isWriteBlocked() const;
    // Says once, on standard error and to the listener, that a settings file
    // of the program (what: "preferences") could not be written.
    static void reportSettingsFileFailure(const QString &what, const QString &path, const QString &reason);
    // Writes what changed to the store's file whole, or leaves the file as it
    // was and reports the failure once (standard error and the listener)
    // until a write succeeds again. Hides QSettings::sync, which does not
    // notice a failed last write.
    void sync();
    // Told of a failed write of the store; the main window shows it in its log pane.
    static void setWriteFailureListener(const std::function<void(const QString &)> &listener);
    static QString iniFileName();
    // The folder of the user's settings files of every program of the toolkit.
    static QString userSettingsFolder();
    // Where the native store really is, for the texts that name it.
    static QString nativeStorageText();

    // Defaults that only the application knows; it hands them in at start-up.
    static void setDesktopDarkModeProbe(const std::function<bool()> &probe);
    static bool desktopUsesDarkMode();
    static void setDefaultFonts(const QFont &uiFont, const QFont &dataFont);
    static void setFileFormatCatalog(const FileFormatCatalog &catalog);
    static const FileFormatCatalog &fileFormatCatalog();

    // Generic cached access.
    QVariant cachedValue(const QString &key, const QVariant &defaultValue) const;
    void setCachedValue(const QString &key, const QVariant &value);
    bool cachedContains(const QString &key) const;
    bool boolValue(const QString &key) const;
    void setBoolTrue(const QString &key);
    bool testAndSetFlag(const QString &key);
    QMap<QString, int> intMap(const QString &key) const;
    void setIntMap(const QString &key, const QMap<QString, int> &map);
    int storage() const; // Storage
    static int updateIntervalDays(int intervalIndex);

    // Typed accessors: cached ones go through the value cache, direct ones straight to the store.
#define DARTFOLD_CACHED(Type, getter, Name, key, defaultValue) \
    Type getter() const { return cachedValue(QStringLiteral(key), defaultValue).value<Type>(); } \
    void set##Name(Argument<Type> value) { setCachedValue(QStringLiteral(key), QVariant::fromValue(value)); }
#define DARTFOLD_DIRECT(Type, getter, Name, key, defaultValue) \
    Type getter() const { return value(QStringLiteral(key), defaultValue).value<Type>(); } \
    void set##Name(Argument<Type> value) { setValue(QStringLiteral(key), QVariant::fromValue(value)); }
#define DARTFOLD_COLOR(getter, Name, key, red, green, blue) \
    QColor getter() const { return cachedColor(QStringLiteral(key), QColor(red, green, blue)); } \
    void set##Name(const QColor &color) { setCachedColor(QStringLiteral(key), color); }

    // Preferences
    DARTFOLD_CACHED(double, processingDelay, ProcessingDelay, "processing_delay", 2.0)
    DARTFOLD_CACHED(double, maxMemoryUsage, MaxMemoryUsage, "max_memory_usage", defaultMaxMemoryUsageGB)
    DARTFOLD_CACHED(int, optimizeFor, OptimizeFor, "optimize_for", 0)
    DARTFOLD_CACHED(int, openPreviousAtStart, OpenPreviousAtStart, "open_previous_at_start", 2)
    DARTFOLD_CACHED(int, openAutoRun, OpenAutoRun, "open_auto_run", 1)
    DARTFOLD_DIRECT(bool, beepAfterProcessing, BeepAfterProcessing, "beep_after_processing", false)
    DARTFOLD_DIRECT(bool, warnOnLocaleChange, WarnOnLocaleChange, "warn_on_locale_change", true)
    DARTFOLD_DIRECT(bool, grayLeftPaneButtons, GrayLeftPaneButtons, "gray_left_pane_buttons", false)
    DARTFOLD_DIRECT(bool, useNativeFileDialogs, UseNativeFileDialogs, "use_native_file_dialogs", true)
    DARTFOLD_DIRECT(int, toolbarIconSize, ToolbarIconSize, "toolbar_icon_size", 1)
    DARTFOLD_DIRECT(int, uiTheme, UiTheme, "ui_theme", 0)
    QFont uiFont() const;
    void setUiFont(const QFont &font);
    QFont dataFont() const;
    void setDataFont(const QFont &font);
    DARTFOLD_DIRECT(int, dataFontVerticalPadding, DataFontVerticalPadding, "data_font_vertical_padding", 10)
    QLocale locale() const;
    void setLocale(const QLocale &locale);
    QString dateFormats() const;
    void setDateFormats(const QString &formats);
    QStringList dateFormatList() const;
    QString firstDateFormat() const;
    static QString defaultDayFirstDateFormats();
    static QString defaultMonthFirstDateFormats();
    DARTFOLD_CACHED(int, copyDataAs, CopyDataAs, "copy_data_as", 0)
    DARTFOLD_CACHED(int, mouseWheelBehaviour, MouseWheelBehaviour, "mouse_wheel_behaviour", 0)
    DARTFOLD_CACHED(bool, autoMoveNotes, AutoMoveNotes, "auto_move_notes", true)
    int colorScheme() const; // ColorScheme
    void setColorScheme(int scheme);
    DARTFOLD_CACHED(int, customGradientEffect, CustomGradientEffect, "custom_gradient_effect", 0)
    DARTFOLD_CACHED(double, customConnectionThickness, CustomConnectionThickness, "custom_connection_thickness", 2.0)
    QColor customColor(int role, const QString &defaultColorText) const;
    void setCustomColor(int role, const QColor &color);
    static QString customColorKey(int role);
    DARTFOLD_COLOR(changedDataColor, ChangedDataColor, "changed_data_color", 77, 138, 255)
    DARTFOLD_COLOR(verifyFailErrorColor, VerifyFailErrorColor, "verify_fail_error_color", 231, 64, 91)
    DARTFOLD_COLOR(verifyFailWarningColor, VerifyFailWarningColor, "verify_fail_warning_color", 234, 143, 6)
    DARTFOLD_COLOR(verifyFailInfoColor, VerifyFailInfoColor, "verify_fail_info_color", 237, 180, 5)
    DARTFOLD_DIRECT(QString, defaultOutputExtension, DefaultOutputExtension, "default_output_extension", QStringLiteral("csv"))
    DARTFOLD_DIRECT(QString, defaultExportExtension, DefaultExportExtension, "default_export_extension", QStringLiteral("csv"))
    int autoUpdateInterval() const;
    // Where the update check asks; https only.
    DARTFOLD_DIRECT(QString, updateCheckUrl, UpdateCheckUrl, "update_check_url",
                    QStringLiteral("https://www.dartfold.com/updates.php"))

    // Main window state and usage counts
    DARTFOLD_CACHED(bool, showComments, ShowComments, "show_comments", true)
    DARTFOLD_CACHED(bool, showChanges, ShowChanges, "show_changes", false)
    DARTFOLD_CACHED(bool, showWarnings, ShowWarnings, "show_warnings", true)
    DARTFOLD_CACHED(int, showCenterPaneTips, ShowCenterPaneTips, "show_center_pane_tips", 2)
    DARTFOLD_CACHED(bool, showAdvancedTransforms, ShowAdvancedTransforms, "show_advanced_transforms", true)
    DARTFOLD_DIRECT(QStringList, recentTransformsAdded, RecentTransformsAdded, "recent_transforms_added", QStringList())
    DARTFOLD_DIRECT(QStringList, allTransformsAddedCount, AllTransformsAddedCount, "all_transforms_added_count", QStringList())
    DARTFOLD_DIRECT(bool, logPaneShown, LogPaneShown, "log_pane_shown", false)
    QList<int> splitterWidths() const;
    void setSplitterWidths(const QList<int> &widths);
    // The widths of the left, centre and right panes of a new user.
    static QList<int> defaultSplitterWidths();
    DARTFOLD_CACHED(QString, previousPath, PreviousPath, "previous_path", QString())
    int sessions() const;
    void incrementSessions();

    // Dialog and panel states
    DARTFOLD_CACHED(QString, findText, FindText, "find_text", QString())
    DARTFOLD_CACHED(int, findAllAny, FindAllAny, "find_all_any", 0)
    DARTFOLD_CACHED(bool, findInNames, FindInNames, "find_in_names", true)
    DARTFOLD_CACHED(bool, findInIds, FindInIds, "find_in_ids", false)
    DARTFOLD_CACHED(bool, findInComments, FindInComments, "find_in_comments", false)
    DARTFOLD_CACHED(bool, findInOptions, FindInOptions, "find_in_options", false)
    DARTFOLD_CACHED(bool, findInColNames, FindInColNames, "find_in_col_names", false)
    DARTFOLD_CACHED(bool, findInData, FindInData, "find_in_data", false)
    DARTFOLD_CACHED(bool, findOfInputs, FindOfInputs, "find_of_inputs", true)
    DARTFOLD_CACHED(bool, findOfTransforms, FindOfTransforms, "find_of_transforms", true)
    DARTFOLD_CACHED(bool, findOfOutputs, FindOfOutputs, "find_of_outputs", true)
    DARTFOLD_CACHED(bool, findOfNotes, FindOfNotes, "find_of_notes", true)
    DARTFOLD_CACHED(bool, findCaseSenstive, FindCaseSenstive, "find_case_senstive", false)
    DARTFOLD_CACHED(bool, findZoomSelected, FindZoomSelected, "find_zoom_selected", false)
    DARTFOLD_CACHED(int, compareDataByIndex, CompareDataByIndex, "compare_data_by_index", 0)
    DARTFOLD_CACHED(int, compareDataShowIndex, CompareDataShowIndex, "compare_data_show_index", 0)
    DARTFOLD_CACHED(bool, compareDataSyncVert, CompareDataSyncVert, "compare_data_sync_vert", true)
    DARTFOLD_CACHED(bool, compareDataSyncHoriz, CompareDataSyncHoriz, "compare_data_sync_horiz", true)
    DARTFOLD_CACHED(bool, compareDataCaseSensitive, CompareDataCaseSensitive, "compare_data_case_sensitive", true)
    DARTFOLD_CACHED(bool, compareDataSortByKey, CompareDataSortByKey, "compare_data_sort_by_key", false)
    DARTFOLD_CACHED(int, compareHeadersByIndex, CompareHeadersByIndex, "compare_headers_by_index", 0)
    DARTFOLD_CACHED(int, compareHeadersShowIndex, CompareHeadersShowIndex, "compare_headers_show_index", 0)
    DARTFOLD_CACHED(int, exploreKeysWindowIndex, ExploreKeysWindowIndex, "explore_keys_window_index", 0)
    DARTFOLD_CACHED(bool, exploreKeysShowDuplicates, ExploreKeysShowDuplicates, "explore_keys_show_duplicates", true)
    DARTFOLD_CACHED(int, numColFrequences, NumColFrequences, "num_col_frequences", 20)
    DARTFOLD_CACHED(bool, showBarsInColFrequencies, ShowBarsInColFrequencies, "show_bars_in_col_frequencies", true)
    DARTFOLD_CACHED(bool, showPercentagesInColFrquencies, ShowPercentagesInColFrquencies, "show_percentages_in_col_frquencies", true)
    DARTFOLD_CACHED(bool, showBarsInCharsTable, ShowBarsInCharsTable, "show_bars_in_chars_table", true)
    DARTFOLD_CACHED(bool, showWhitespaceValueWindow, ShowWhitespaceValueWindow, "show_whitespace_value_window", false)
    QList<int> itemSummaryColOrder() const;
    void setItemSummaryColOrder(const QList<int> &order);
    QList<int> itemSummaryColWidths() const;
    void setItemSummaryColWidths(const QList<int> &widths);
    int itemSummarySortCol(int defaultColumn) const;
    void setItemSummarySortCol(int column);
    DARTFOLD_CACHED(int, itemSummarySortOrder, ItemSummarySortOrder, "item_summary_sort_order", 1)
    DARTFOLD_CACHED(int, filterDataIndex, FilterDataIndex, "filter_data_index", 0)
    DARTFOLD_CACHED(int, sampleComboIndex, SampleComboIndex, "sample_combo_index", 1)
    DARTFOLD_CACHED(int, openRecentFilter, OpenRecentFilter, "open_recent_filter", 0)
    DARTFOLD_CACHED(bool, batchShowTips, BatchShowTips, "batch_show_tips", true)
    DARTFOLD_CACHED(bool, batchClearBeforeAppend, BatchClearBeforeAppend, "batch_clear_before_append", false)
    DARTFOLD_CACHED(bool, batchCompletionSound, BatchCompletionSound, "batch_completion_sound", false)

    // Counters and once-only flags
    quint64 totalRowsProcessed() const;
    void setTotalRowsProcessed(quint64 rows);
    DARTFOLD_CACHED(QDate, totalRowsProcessedStartDate, TotalRowsProcessedStartDate, "total_rows_processed_start_date", QDate())
    DARTFOLD_CACHED(int, totalNextExpRowsToNotify, TotalNextExpRowsToNotify, "total_next_exp_rows_to_notify", 6)
    QDate lastUpdatedCheck() const;
    void setLastUpdatedCheck(const QDate &date);
    DARTFOLD_CACHED(bool, firstHelpShow, FirstHelpShow, "first_help_show", true)
    DARTFOLD_CACHED(bool, introVideoClicked, IntroVideoClicked, "intro_video_clicked", false)
    DARTFOLD_CACHED(bool, howDoIClicked, HowDoIClicked, "how_do_i_clicked", false)
    DARTFOLD_CACHED(bool, showGettingStarted, ShowGettingStarted, "show_getting_started", true)
    // True the first time it is asked in this version of the program, false ever after.
    bool takeShowInstallPage();

#undef DARTFOLD_CACHED
#undef DARTFOLD_DIRECT
#undef DARTFOLD_COLOR

    // Remembered options of input and output items and of transforms
    QVariant inputDefault(int mode, int fileType, const QString &extension, const QString &optionName) const;
    bool hasInputDefault(int mode, int fileType, const QString &extension, const QString &optionName) const;
    void setInputDefault(int mode, int fileType, const QString &extension, const QString &optionName,
                         const QVariant &value);
    QVariant outputDefault(int mode, int fileType, const QString &extension, const QString &optionName) const;
    bool hasOutputDefault(int mode, int fileType, const QString &extension, const QString &optionName) const;
    void setOutputDefault(int mode, int fileType, const QString &extension, const QString &optionName,
                          const QVariant &value);
    QVariant transformDefault(const QString &typeName, const QString &parameterName) const;
    bool hasTransformDefault(const QString &typeName, const QString &parameterName) const;
    void setTransformDefault(const QString &typeName, const QString &parameterName, const QVariant &value);

    // File types by extension
    QMap<QString, int> inputFileExtensions() const;
    void setInputFileExtensions(const QMap<QString, int> &map);
    QMap<QString, int> outputFileExtensions();
    void setOutputFileExtensions(const QMap<QString, int> &map);
    int inputFileType(QWidget *parent, const QString &filePath, int defaultType, bool ask);
    int outputFileType(QWidget *parent, const QString &filePath, int defaultType, bool ask);
    void setOutputExtensionType(const QString &extension, int fileType);
    QString outputExtensionForType(int fileType);

    // Extensions never read or written
    QString blockedInputExtensions() const;
    void setBlockedInputExtensions(const QString &extensions);
    QString blockedOutputExtensions() const;
    void setBlockedOutputExtensions(const QString &extensions);
    static QString defaultBlockedExtensions();
    bool isInputExtensionBlocked(const QString &filePath) const;
    // Also true for the hidden places of the home folder (isHiddenHomePlace).
    bool isOutputExtensionBlocked(const QString &filePath) const;

    // File dialog filters
    QString inputFileDialogFilter() const;
    QString outputFileDialogFilter();

protected:
    bool event(QEvent *event) override;

private:
    // Builds the default only when the cache cannot answer: some defaults cost more than a lookup.
    template<typename MakeDefault>
    QVariant cachedValueOr(const QString &key, MakeDefault makeDefault) const
    {
        const auto it = m_cache.constFind(key);
        return it != m_cache.constEnd() ? it.value() : cachedValue(key, makeDefault());
    }
    QColor cachedColor(const QString &key, const QColor &defaultColor) const;
    void setCachedColor(const QString &key, const QColor &color);
    QList<int> cachedIntList(const QString &key) const;
    void setCachedIntList(const QString &key, const QList<int> &list);
    QFont fontValue(const QString &key, const QFont &defaultFont) const;
    int chooseFileType(QWidget *parent, const QString &extension, const QList<int> &formats,
                       int defaultType, bool ask) const;

    Settings(int storage, const QString &unusablePath, const QString &reason);
    static QString nativeStorePath();
    void reportWriteFailure(const QString &path, const QString &reason);

    mutable QMap<QString, QVariant> m_cache;
    int m_storage;
    // Set when the store's file is not a regular file: nothing is read or written.
    QString m_unusablePath;
    QString m_unusableReason;
    bool m_writeBlocked = false;
    bool m_writeFailureReported = false;
    // The keys of a write that was put back, written again with the next one.
    QStringList m_unwritten;
};
