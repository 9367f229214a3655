#pragma once

#include <QString>

class QScrollArea;
class QWidget;

// One-time tips: each is shown at most once per settings store, under its key.
namespace TipKeys {
inline const QString inputButton = QStringLiteral("tip_input_button");
inline const QString filterTransform = QStringLiteral("tip_filter_transform");
inline const QString advancedTransform = QStringLiteral("tip_advanced_transform");
inline const QString outputButton = QStringLiteral("tip_output_button");
inline const QString selectMultiple = QStringLiteral("tip_select_multiple");
inline const QString howDoI = QStringLiteral("tip_how_do_I");
inline const QString restartAutoRun = QStringLiteral("tip_restart_auto_run");
inline const QString runUnprocessed = QStringLiteral("tip_run_unprocessed");
inline const QString centerPaneColors = QStringLiteral("top_center_pane_colors");
inline const QString transformShortcut = QStringLiteral("tip_transform_shortcut");
inline const QString deleteConnection = QStringLiteral("tip_delete_connection");
inline const QString editTransform = QStringLiteral("tip_edit_transform");
inline const QString helpTransform = QStringLiteral("tip_help_transform");
inline const QString dataTransform = QStringLiteral("tip_data_transform");
inline const QString exploreDuplicates = QStringLiteral("tip_explore_duplicates");
inline const QString exploreKeys = QStringLiteral("tip_explore_keys");
inline const QString selectColumns = QStringLiteral("tip_select_columns");
inline const QString columnSelectApply = QStringLiteral("column_select_apply");
inline const QString filterAllAny = QStringLiteral("tip_filter_all_any");
inline const QString autoOutput = QStringLiteral("tip_auto_output");
inline const QString longOrWide = QStringLiteral("tip_long_or_wide");
inline const QString useSchema = QStringLiteral("tip_use_schema");
inline const QString clickDataPane = QStringLiteral("click_data_pane");
inline const QString hoverVerification = QStringLiteral("tip_hover_verification");
inline const QString drilldown = QStringLiteral("tip_drilldown");
inline const QString closeDataPreview = QStringLiteral("close_data_preview");
inline const QString colMetrics = QStringLiteral("tip_col_metrics");
inline const QString exploreDupesRun = QStringLiteral("tip_explore_dupes_run");
inline const QString explorerDupesTable = QStringLiteral("tip_explorer_dupes_table");
inline const QString summaryHover = QStringLiteral("tip_summary_hover");
inline const QString summaryDoubleClick = QStringLiteral("tip_summary_double_click");
inline const QString monospaceFont = QStringLiteral("tip_monospace_font");
inline const QString transformButton = QStringLiteral("tip_transform_button");
} // namespace TipKeys

// Shows the tip at the widget unless a balloon is open, notices are held back
// or waiting (NoticeQueue), the required tip was
// not shown yet, a modal window does not hold the widget, the widget cannot
// show it, or the tip was shown before. True when shown now; the key is set
// before the balloon shows.
bool showTipOnce(QWidget *widget, QScrollArea *scrollArea, const QString &key,
                 const QString &title, const QString &message,
                 const QString &requiredKey = QString(), int timeoutMs = 20000, bool showArrow = true,
                 bool skipModalCheck = true, bool allowDisabled = false);
// The user found the feature alone: the tip need not be shown.
void markTipShown(const QString &key);
