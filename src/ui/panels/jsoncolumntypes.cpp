/*
 * Builds the one set of texts that the JSON column type widgets share: labels, tool tips, titles
 * and the keys for the dialog. The table is built on the first call and then handed out by
 * reference, so callers must not change it or expect it to differ between calls.
 */
#include "ui/panels/jsoncolumntypes.h"

#include "core/enums.h"
#include "core/enumtexts.h"

const ColumnChoiceTexts &jsonColumnTypeTexts()
{
    static const ColumnChoiceTexts texts = [] {
        ColumnChoiceTexts t;
        // Both loops step through the enums as integers, so they need consecutive values with
        // Automatic first and Manual or RawData last. A value added after the last one needs a new
        // loop limit.
        for (int mode = int(JsonTypesMode::Automatic); mode <= int(JsonTypesMode::Manual); ++mode)
            t.modeTexts.append(autoManualStringText(mode));
        for (int type = int(JsonValueType::Automatic); type <= int(JsonValueType::RawData); ++type)
            t.valueTexts.append(valueTypeText(type));
        t.modeToolTip = QStringLiteral("Choose whether to set JSON value types automatically (based on column "
                                       "contents), all as strings or choose manually by column.");
        t.buttonToolTip = QStringLiteral("Set the JSON types by column.");
        t.windowTitle = QStringLiteral("JSON Column Types");
        t.tableToolTip = QStringLiteral("Set the JSON type for each column.");
        t.setToolTip = QStringLiteral("Quickly set the JSON type for multiple columns.");
        t.valueToolTip = QStringLiteral("JSON type to set.");
        t.valueHeader = QStringLiteral("JSON Type");
        t.geometryKey = QStringLiteral("json_col_types_window_geometry");
        t.dialogName = QStringLiteral("JsonColumnTypesDialog");
        return t;
    }();
    return texts;
}
